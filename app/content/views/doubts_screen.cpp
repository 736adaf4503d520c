/*
 * Lists the community's doubts by subject and lets the student add one through a sheet. The sheet
 * only collects text and emits postRequested; the screen checks it, puts the doubt at the head of
 * the feed, stores it and closes the sheet. Each change to the feed or the category is followed by
 * render, which builds the cards again from the feed. While a post is being handled, the sheet's
 * posting flag blocks a second one.
 */
#include "content/views/doubts_screen.h"

#include "base/clock.h"
#include "base/log.h"
#include "content/domain/content_error.h"
#include "content/domain/learning_content.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "core/screen_catalogue.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/root_navigator.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/sheet_widgets.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"
#include "ui/window_class.h"

#include <QBoxLayout>

namespace pal = content::palette;

// --- The ask sheet -------------------------------------------------------------------

AskDoubtSheet::AskDoubtSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("askDoubtSheet"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, ui::Space::md, 20, 20);
    col->setSpacing(ui::Space::inset);
    col->addWidget(ui::sheetHandle(), 0, Qt::AlignHCenter);
    auto* heading = new ui::Label(QStringLiteral("Ask Community Doubt"), ui::TextStyles::Title);
    col->addWidget(heading);
    m_title = new ui::TextField({.label = QStringLiteral("Doubt Title / Question"), .hint = {}, .password = false, .prefixIcon = {}, .lines = 1});
    m_title->setObjectName(QStringLiteral("askDoubtTitle"));
    col->addWidget(m_title);
    m_details = new ui::TextField({.label = QStringLiteral("Detailed Explanation / Context"), .hint = {}, .password = false, .prefixIcon = {}, .lines = 3});
    m_details->setObjectName(QStringLiteral("askDoubtDetails"));
    col->addWidget(m_details);
    m_post = new ui::Button(QStringLiteral("Post Doubt"));
    m_post->setObjectName(QStringLiteral("askDoubtPost"));
    m_post->setColors(AppColors::getAccent(this), AppColors::getOnPrimary(this));
    col->addWidget(m_post);
    // The texts go out as typed, without a check for an empty title; DoubtsScreen::post makes that
    // check.
    connect(m_post, &QAbstractButton::clicked, this, [this] {
        if (m_posting) return;
        Q_EMIT postRequested(m_title->text(), m_details->text());
    });
    // Submitting the title clicks the button, so it passes the same posting test as a tap.
    connect(m_title, &ui::TextField::submitted, m_post, &QAbstractButton::click);
    // Focus given to the sheet lands in the title field, ready for typing.
    setFocusProxy(m_title);
}

// Flag and busy look change together here, so the button cannot look free while clicks are being
// ignored.
void AskDoubtSheet::setPosting(bool posting) {
    m_posting = posting;
    m_post->setBusy(posting);
}

// --- The screen ----------------------------------------------------------------------

DoubtsScreen::DoubtsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_feed(std::make_shared<ContentFeed<DoubtItem>>(content::doubtsKind())) {
    setObjectName(QStringLiteral("DoubtsScreen"));
    m_scaffold = content::listScaffold(this, QStringLiteral("Doubt Solver Community"), navigation::kDoubts, std::move(onBack));

    auto* page = new ui::PageColumn(720, QMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, 0));
    page->setObjectName(QStringLiteral("doubtsPage"));
    m_chips = content::categoryChips(DoubtItem::categories(), m_category, [this](const QString& c) { selectCategory(c); });
    page->addWidget(m_chips);
    page->addSpacing(ui::Space::block);
    m_cards = content::cardColumn(page);
    // Leaves room after the last card, so that it can be scrolled clear of the floating button.
    page->addSpacing(pal::kFabClearance);
    page->addStretch();
    m_scaffold->setContent(page);

    // Shown and usable in every state, loading included.
    m_ask = new ui::Button(QStringLiteral("Ask a Doubt"), ui::Button::Variant::Primary, this);
    m_ask->setObjectName(QStringLiteral("doubtsAsk"));
    m_ask->setIconName(QStringLiteral("add_comment"));
    m_ask->setColors(AppColors::getAccent(this), AppColors::getOnPrimary(this));
    m_ask->setRadius(ui::Radius::tile);
    connect(m_ask, &QAbstractButton::clicked, this, [this] { openAskSheet(); });
    ui::AboveNavFabLocation::attach(m_ask);
    m_ask->raise();

    ui::onThemeChange(this, [this] { render(); });
    m_feed->readStore();
    render();
    loadDoubts();
}

void DoubtsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scaffold fills the screen, so the button is put back on top of it after each change of
    // size.
    m_ask->raise();
}

// The cards are built before the signal goes out, so a listener that asks for shownCount gets the
// new number.
ui::ViewTask DoubtsScreen::loadDoubts() {
    co_await ContentFeed<DoubtItem>::load(m_feed);
    render();
    Q_EMIT loaded();
}

void DoubtsScreen::selectCategory(const QString& category) {
    if (category == m_category) return;
    m_category = category;
    m_chips->setSelected(category);
    render();
}

// The column holds nothing but cards, so its item count is the number of doubts in the chosen
// category. Before the first render with content it is 0.
int DoubtsScreen::shownCount() const { return m_cards->count(); }

// While the feed loads, only the placeholder is switched on and the cards are left alone.
// Otherwise they are all replaced before the scaffold turns to its content, so the page appears
// already filled.
void DoubtsScreen::render() {
    if (m_feed->loading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    content::clearLayout(m_cards);
    for (const DoubtItem& d : m_feed->items) {
        if (content::inCategory(d.subject, m_category)) m_cards->addWidget(doubtCard(d));
    }
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
}

QWidget* DoubtsScreen::doubtCard(const DoubtItem& doubt) {
    auto* card = content::listCard(QStringLiteral("doubtCard"));
    auto* column = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    top->addWidget(content::accentBadge(doubt.subject, AppColors::getAccent(this), this));
    top->addStretch();
    if (doubt.isResolved) {
        auto* resolved = ui::Badge::tag(QStringLiteral("RESOLVED"), AppColors::get(AppColors::Role::Success, this),
                                        QStringLiteral("check_circle"));
        resolved->setObjectName(QStringLiteral("doubtResolved"));
        top->addWidget(resolved);
    }
    column->addLayout(top);
    auto* title = new ui::Label(doubt.title, ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("doubtTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    // A doubt without a description gets no label, which would otherwise leave an empty row in the
    // card.
    if (!doubt.description.isEmpty()) column->addWidget(content::paragraph(doubt.description));
    auto* foot = new QHBoxLayout;
    foot->setSpacing(ui::Space::sm);
    auto* asked = new ui::Label(QStringLiteral("Asked by ") + doubt.userName + QStringLiteral(" • ") +
                                    content::showDate(doubt.createdAt, QStringLiteral("MMM dd")),
                                ui::TextStyles::Caption);
    asked->setObjectName(QStringLiteral("doubtAskedBy"));
    asked->setRole(AppColors::Role::TextMuted);
    asked->setElide(Qt::ElideRight);
    // The name and date take all the spare width and are cut with dots when too long, so the
    // counters stay at the right edge.
    foot->addWidget(asked, 1);
    // Adds an icon and its text to the foot, and returns the text's label so that the caller can
    // name it.
    const auto counter = [&](const QString& icon, const QString& text) {
        auto* mark = new ui::Icon(icon, 16);
        mark->setRole(AppColors::Role::TextMuted);
        foot->addWidget(mark);
        auto* label = new ui::Label(text, ui::TextStyles::Caption);
        label->setRole(AppColors::Role::TextSecondary);
        foot->addWidget(label);
        return label;
    };
    counter(QStringLiteral("thumb_up"), QString::number(doubt.upvotes))->setObjectName(QStringLiteral("doubtUpvotes"));
    foot->addSpacing(ui::Space::sm);
    counter(QStringLiteral("chat_bubble_outline"), QString::number(doubt.answersCount) + QStringLiteral(" ans"))
        ->setObjectName(QStringLiteral("doubtAnswers"));
    column->addLayout(foot);
    return card;
}

ui::ViewTask DoubtsScreen::openAskSheet() { co_await showAskDoubtDialog(); }

QCoro::Task<void> DoubtsScreen::showAskDoubtDialog() {
    // Made before the wait, because the screen may be gone by the time the sheet closes.
    const ui::ViewGuard alive(this);
    auto* sheet = new AskDoubtSheet;
    // The pointer turns null when the sheet is deleted, so a late signal is not passed on to post
    // with a dead sheet.
    QPointer<AskDoubtSheet> guard(sheet);
    connect(sheet, &AskDoubtSheet::postRequested, this,
            [this, guard](const QString& title, const QString& details) {
                if (guard) post(guard, title, details);
            });
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    options.objectName = QStringLiteral("askDoubtRoute");
    // Waits until the sheet's route ends. Posting happens during this wait, through the connection
    // above, and the route's result is not read here.
    co_await ui::showSheet<QVariant>(this, sheet, options);
    if (!alive) co_return;
}

void DoubtsScreen::post(AskDoubtSheet* sheet, const QString& title, const QString& details) {
    // A title of nothing but spaces is ignored and the sheet stays open; the details may be empty.
    if (title.trimmed().isEmpty() || sheet->isPosting()) return;
    sheet->setPosting(true);
    const DoubtItem doubt = DoubtItem::asked(title, details, Clock::current().nowMs());
    // The doubt enters the feed before it is stored, so it is drawn at once and at the top. render
    // still filters by category, so the card shows only if its subject fits the chosen chip.
    m_feed->items.prepend(doubt);
    render();
    try {
        content::keepAskedDoubt(doubt);
    } catch (...) {
        // The doubt stays on screen and the sheet stays open.
        vlog::line(QStringLiteral("[Doubts] Post error: ") + content::currentErrorText());
        // Frees the button again, so that the student can go on using the open sheet.
        sheet->setPosting(false);
        return;
    }
    // Completing the route ends the wait in showAskDoubtDialog. The posting flag stays set, as the
    // sheet is closing, and the sheet is not touched after this. The message is shown over the
    // screen, which remains.
    if (auto* route = ui::Route::of(sheet)) route->complete(QVariant(true));
    ui::showSnackBar(this, ui::SnackBar::plain(QStringLiteral("Doubt saved locally & queued for sync! 🚀")).withDuration(4000));
    Q_EMIT doubtPosted();
}
