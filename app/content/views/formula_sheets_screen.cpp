/*
 * Lists formulas as cards, narrowed by a category chip and a search text. setQuery() and
 * selectCategory() each store one half of the filter and call render(), which clears the cards and
 * builds new ones from the feed's items. render() also records the ids it shows, in the same
 * order, so shownIds() answers without looking at widgets. The constructor builds the page once,
 * draws what the feed holds after readStore(), then starts the load, which draws again when it
 * ends.
 */
#include "content/views/formula_sheets_screen.h"

#include "content/domain/learning_content.h"
#include "content/views/answer_text.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "ui/badge.h"
#include "core/screen_catalogue.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>

namespace pal = content::palette;

FormulaSheetsScreen::FormulaSheetsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_feed(std::make_shared<ContentFeed<FormulaItem>>(content::formulasKind())) {
    setObjectName(QStringLiteral("FormulaSheetsScreen"));
    m_scaffold = content::listScaffold(this, QStringLiteral("Quick Formula Sheets"), navigation::kFormulaSheets, std::move(onBack));

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, 24));
    page->setObjectName(QStringLiteral("formulasPage"));
    page->keepClearOfBottomBar();
    m_search = new ui::TextField({.label = {}, .hint = QStringLiteral("Search formula or theorem..."), .password = false, .prefixIcon = QStringLiteral("search"), .lines = 1});
    m_search->setObjectName(QStringLiteral("formulasSearch"));
    // Runs on each change of the text, so every keystroke filters and rebuilds the cards.
    connect(m_search, &ui::TextField::textChanged, this, &FormulaSheetsScreen::setQuery);
    page->addWidget(m_search);
    page->addSpacing(ui::Space::block);
    m_chips = content::categoryChips(FormulaItem::categories(), m_category, [this](const QString& c) { selectCategory(c); });
    page->addWidget(m_chips);
    page->addSpacing(ui::Space::block);
    m_cards = content::cardColumn(page);
    // Stays in the page below the card column; render() shows it when no card passed the filter.
    m_empty = new ui::Label(QStringLiteral("No formulas matched your search."), ui::TextStyles::Body,
                            AppColors::Role::TextSecondary);
    m_empty->setObjectName(QStringLiteral("formulasEmpty"));
    m_empty->setAlignment(Qt::AlignHCenter);
    m_empty->setContentsMargins(0, 60, 0, 0);
    page->addWidget(m_empty);
    page->addStretch();
    m_scaffold->setContent(page);

    // The cards carry colours fixed when they were built, such as the badge's, so a theme change
    // rebuilds them.
    ui::onThemeChange(this, [this] { render(); });
    m_feed->readStore();
    render();
    loadFormulas();
}

// loaded() follows render(), so a receiver finds the page already redrawn.
ui::ViewTask FormulaSheetsScreen::loadFormulas() {
    co_await ContentFeed<FormulaItem>::load(m_feed);
    render();
    Q_EMIT loaded();
}

QStringList FormulaSheetsScreen::shownIds() const { return m_shown; }

// The early return spares a rebuild when the chosen chip is picked again. The search text is kept,
// so the new category is still filtered by it.
void FormulaSheetsScreen::selectCategory(const QString& category) {
    if (category == m_category) return;
    m_category = category;
    m_chips->setSelected(category);
    render();
}

// Trimmed so spaces at the ends don't count: " ohm " becomes "ohm", and spaces alone become an
// empty query.
void FormulaSheetsScreen::setQuery(const QString& text) {
    m_query = text.trimmed();
    render();
}

// Puts the formula text alone on the clipboard, without its title or example.
void FormulaSheetsScreen::copyFormula(const FormulaItem& formula) {
    QGuiApplication::clipboard()->setText(formula.formula);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Formula copied to clipboard! 📋")).withDuration(1000));
}

// While the feed loads, the old cards and ids are left as they were.
void FormulaSheetsScreen::render() {
    if (m_feed->loading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    // Cards and ids are cleared together and refilled in one loop, which keeps them equal in
    // number and order.
    content::clearLayout(m_cards);
    m_shown.clear();
    for (const FormulaItem& f : m_feed->items) {
        if (!f.passes(m_category, m_query)) continue;
        m_shown << f.id;
        m_cards->addWidget(formulaCard(f));
    }
    m_empty->setVisible(m_shown.isEmpty());
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

QWidget* FormulaSheetsScreen::formulaCard(const FormulaItem& formula) {
    auto* card = content::listCard(QStringLiteral("formulaCard"));
    auto* column = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    const QColor accent = AppColors::getAccent(this);
    top->addWidget(content::accentBadge(formula.subject, accent, this));
    top->addStretch();
    auto* copy = new ui::IconButton(QStringLiteral("content_copy"), QStringLiteral("Copy formula"), 18);
    copy->setObjectName(QStringLiteral("formulaCopy"));
    // Captures a copy of the item, because a reload can replace the feed's list while this card is
    // still on screen.
    connect(copy, &QAbstractButton::clicked, this, [this, formula] { copyFormula(formula); });
    top->addWidget(copy);
    column->addLayout(top);
    auto* title = new ui::Label(formula.title, ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("formulaTitle"));
    title->setWordWrap(true);
    column->addWidget(title);

    auto* box = new ui::Card;
    // Colours are looked up when the callback runs, from the widget it is given, so it captures
    // nothing from this screen.
    box->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::getAccent(w), pal::kFlippedTint);
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* bc = box->column(ui::Space::block);
    auto* text = new content::AnswerText;
    text->setObjectName(QStringLiteral("formulaText"));
    text->setMonospace(true);
    text->setPlain(formula.formula, ui::TextStyles::Body, AppColors::Role::TextPrimary, 600);
    bc->addWidget(text);
    column->addWidget(box);
    // The description and the example are optional; when one is absent its widget isn't made, so
    // it leaves no gap.
    if (formula.description) column->addWidget(content::paragraph(*formula.description));
    if (formula.example) {
        auto* ex = new ui::Card;
        ex->setObjectName(QStringLiteral("formulaExample"));
        ex->setDecoration([](const QWidget* w) {
            BoxDecoration d;
            d.color = AppColors::getCardSurfaceLight(w);
            d.borderColor = AppColors::getCardBorder(w);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(ui::Radius::inner);
            return d;
        });
        auto* ec = ex->column(ui::Space::block);
        auto* example = new ui::Label(QStringLiteral("e.g. ") + *formula.example, ui::TextStyles::Caption);
        example->setWordWrap(true);
        QFont italic = example->font();
        italic.setItalic(true);
        example->setFont(italic);
        ec->addWidget(example);
        column->addWidget(ex);
    }
    return card;
}
