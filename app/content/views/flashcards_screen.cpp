/*
 * Steps a student through a deck of flashcards one at a time, turning a card from question to
 * answer and back. The state is small: the feed, the chosen category, a position and which side is
 * up. Methods that change it then call render(), which writes it into widgets the constructor
 * built once. The deck is filtered from the feed whenever it is needed, so the position counts
 * within the chosen category. The constructor draws what the feed holds after readStore(), then
 * starts the load, which draws again when it ends.
 */
#include "content/views/flashcards_screen.h"

#include "content/domain/learning_content.h"
#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "core/screen_catalogue.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/tap_card.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QStackedWidget>

namespace pal = content::palette;

namespace {
constexpr int kDeckColumn = 720;  // the top bar's column
}  // namespace

FlashcardsScreen::FlashcardsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_feed(std::make_shared<ContentFeed<FlashcardItem>>(content::flashcardsKind())) {
    setObjectName(QStringLiteral("FlashcardsScreen"));
    m_scaffold = content::listScaffold(this, QStringLiteral("Smart Flashcards"), navigation::kFlashcards, std::move(onBack));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("flashcardsPage"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, ui::Space::inset);
    // The deck's buttons stay above a bottom bar laid over the page.
    ui::followBottomBar(this, [column](int px) {
        // Sets the margins anew from the constants rather than adding to the current ones, so
        // repeated calls don't pile up: px 50 and then 0 leaves the plain inset.
        column->setContentsMargins(ui::Space::inset, ui::Space::block, ui::Space::inset, ui::Space::inset + px);
    });
    column->setSpacing(ui::Space::block);
    m_chips = content::categoryChips(FlashcardItem::categories(), m_category,
                                     [this](const QString& c) { selectCategory(c); });
    column->addWidget(m_chips);
    m_stack = new QStackedWidget;
    column->addWidget(m_stack, 1);

    m_empty = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextSecondary);
    m_empty->setObjectName(QStringLiteral("flashcardsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // Added first, so the empty message is page 0 and the deck view further down is page 1, the
    // index render() switches to.
    m_stack->addWidget(m_empty);

    auto* deckView = new QWidget;
    auto* deck = new QVBoxLayout(deckView);
    deck->setContentsMargins(0, 0, 0, 0);
    deck->setSpacing(ui::Space::block);
    auto* head = new QHBoxLayout;
    m_counter = new ui::Label(QString(), ui::TextStyles::Label);
    m_counter->setObjectName(QStringLiteral("flashcardsCounter"));
    head->addWidget(m_counter);
    head->addStretch();
    m_side = new ui::Label(QString(), ui::TextStyles::Caption);
    m_side->setObjectName(QStringLiteral("flashcardsSide"));
    head->addWidget(m_side);
    deck->addLayout(head);
    m_bar = new ui::ProgressBar;
    deck->addWidget(m_bar);

    m_card = new ui::TapCard;
    m_card->setObjectName(QStringLiteral("flashcardsCard"));
    // The callback reads m_flipped when it runs, not now, so one callback serves both sides of the
    // card.
    m_card->setDecoration([this](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(ui::Radius::card);
        if (m_flipped) {
            const QColor accent = AppColors::getAccent(w);
            d.color = AppColors::withOpacity(accent, pal::kFlippedTint);
            d.borderColor = accent;
            d.borderWidth = 1.5;
        }
        return d;
    });
    auto* inner = m_card->column(20, ui::Space::block);
    auto* top = new QHBoxLayout;
    m_badgeHolder = new QWidget;
    m_badgeRow = new QHBoxLayout(m_badgeHolder);
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_badgeHolder);
    top->addStretch();
    m_sideIcon = new ui::Icon(QStringLiteral("flip"), 20);
    top->addWidget(m_sideIcon);
    inner->addLayout(top);
    inner->addStretch();
    m_text = new ui::Label(QString(), ui::TextStyles::Title);
    m_text->setObjectName(QStringLiteral("flashcardsText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    inner->addWidget(m_text);
    m_mnemonicBox = new ui::Card;
    m_mnemonicBox->setObjectName(QStringLiteral("flashcardsMnemonicBox"));
    static_cast<ui::Card*>(m_mnemonicBox)->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        const QColor amber = AppColors::get(AppColors::Role::Amber, w);
        d.color = AppColors::withOpacity(amber, pal::kSoftTint);
        d.borderColor = AppColors::withOpacity(amber, pal::kCodeBorder);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(ui::Radius::inner);
        return d;
    });
    auto* mn = static_cast<ui::Card*>(m_mnemonicBox)->column(ui::Space::block);
    m_mnemonic = new ui::Label(QString(), ui::TextStyles::Label);
    m_mnemonic->setObjectName(QStringLiteral("flashcardsMnemonic"));
    m_mnemonic->setWordWrap(true);
    mn->addWidget(m_mnemonic);
    inner->addWidget(m_mnemonicBox);
    inner->addStretch();
    m_hint = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    m_hint->setObjectName(QStringLiteral("flashcardsHint"));
    m_hint->setAlignment(Qt::AlignHCenter);
    QFont italic = m_hint->font();
    italic.setItalic(true);
    m_hint->setFont(italic);
    inner->addWidget(m_hint);
    connect(m_card, &ui::TapCard::tapped, this, &FlashcardsScreen::flip);
    deck->addWidget(m_card, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(ui::Space::block);
    m_previous = new ui::Button(QStringLiteral("Previous"), ui::Button::Variant::Secondary);
    m_previous->setObjectName(QStringLiteral("flashcardsPrevious"));
    m_previous->setIconName(QStringLiteral("chevron_left"));
    connect(m_previous, &QAbstractButton::clicked, this, &FlashcardsScreen::previous);
    m_next = new ui::Button(QStringLiteral("Next Card"));
    m_next->setObjectName(QStringLiteral("flashcardsNext"));
    connect(m_next, &QAbstractButton::clicked, this, &FlashcardsScreen::next);
    actions->addWidget(m_previous, 1);
    actions->addWidget(m_next, 1);
    deck->addLayout(actions);
    m_stack->addWidget(deckView);

    // The deck keeps to the top bar's column.
    m_scaffold->setContent(ui::centredColumn(body, kDeckColumn));

    // render() hands fixed colours to the labels, icon and badge, so a theme change has to run it
    // again.
    ui::onThemeChange(this, [this] { render(); });
    m_feed->readStore();
    render();
    loadFlashcards();
}

// Waits for the feed, then redraws; loaded() goes out after render(), so a receiver finds the
// widgets up to date.
ui::ViewTask FlashcardsScreen::loadFlashcards() {
    co_await ContentFeed<FlashcardItem>::load(m_feed);
    render();
    Q_EMIT loaded();
}

// Filters on each call and keeps the feed's order, so there is no second list to keep in step. A
// card without a category is tested under an empty name.
QList<FlashcardItem> FlashcardsScreen::deck() const {
    QList<FlashcardItem> out;
    for (const FlashcardItem& c : m_feed->items) {
        if (content::inCategory(c.category.value_or(QString()), m_category)) out << c;
    }
    return out;
}

// Choosing the current category again leaves the student's place alone. A new one starts at its
// first question, since the old position counted cards of another deck.
void FlashcardsScreen::selectCategory(const QString& category) {
    if (category == m_category) return;
    m_category = category;
    m_chips->setSelected(category);
    m_position = 0;
    m_flipped = false;
    render();
}

void FlashcardsScreen::flip() {
    m_flipped = !m_flipped;
    render();
}

// Stops at the first card without wrapping round. A step back shows the question even if that card
// was left on its answer.
void FlashcardsScreen::previous() {
    if (m_position <= 0) return;
    --m_position;
    m_flipped = false;
    render();
}

void FlashcardsScreen::next() {
    const int n = int(deck().size());
    // With 3 cards, positions 0 and 1 step on; at 2 the sum is 3, which is not below 3, so
    // position and side stay and the message appears.
    if (m_position + 1 < n) {
        ++m_position;
        m_flipped = false;
        render();
        return;
    }
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Deck Completed! Great revision session! 🎉")).withDuration(4000));
}

// Changes none of the screen's state, so it can follow any change to the feed, category, position
// or side. Loading and an empty deck return early and leave the deck's widgets as they were.
void FlashcardsScreen::render() {
    if (m_feed->loading) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    const QList<FlashcardItem> cards = deck();
    const int n = int(cards.size());
    if (n == 0) {
        m_empty->setText(QStringLiteral("No flashcards found for ") + m_category);
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentIndex(1);
    // An empty deck has returned by now, so n - 1 is at least 0 and the two bounds are in order.
    const FlashcardItem& card = cards[qBound(0, m_position, n - 1)];
    const QColor accent = AppColors::getAccent(this);
    m_counter->setText(QStringLiteral("Card %1 of %2").arg(m_position + 1).arg(n));
    m_side->setText(m_flipped ? QStringLiteral("Answer Side") : QStringLiteral("Tap Card to Flip"));
    m_side->setColor(m_flipped ? pal::ink(accent, this) : AppColors::getTextMuted(this));
    m_bar->setColor(accent);
    // Counts the card on show as done: card 1 of 4 gives 0.25 and the last card 1.0. The cast
    // comes before the division, which would otherwise drop the fraction.
    m_bar->setValue(double(m_position + 1) / n);
    content::clearLayout(m_badgeRow);
    m_badgeRow->addWidget(content::accentBadge(card.badge(), accent, this));
    m_sideIcon->setName(m_flipped ? QStringLiteral("check_circle") : QStringLiteral("flip"));
    m_sideIcon->setColor(m_flipped ? accent : AppColors::getTextMuted(this));
    m_text->setText(m_flipped ? card.back : card.front);
    m_text->setTextStyle(m_flipped ? ui::TextStyles::Body : ui::TextStyles::Title);
    m_mnemonicBox->setVisible(m_flipped && card.mnemonic.has_value());
    // Set even while the box is hidden, so no earlier card's mnemonic stays behind in the label.
    m_mnemonic->setText(QStringLiteral("💡 Mnemonic: ") + card.mnemonic.value_or(QString()));
    m_mnemonic->setColor(pal::ink(AppColors::get(AppColors::Role::Amber, this), this));
    m_hint->setText(m_flipped ? QStringLiteral("Tap to view question") : QStringLiteral("Tap anywhere to reveal answer"));
    // The same test as in next(), so "Finish Deck" shows exactly when a press would end the deck
    // rather than step.
    m_next->setText(m_position + 1 < n ? QStringLiteral("Next Card") : QStringLiteral("Finish Deck"));
    m_next->setColors(accent, AppColors::getOnPrimary(this));
    // The tint and border come from the decoration callback, which reads m_flipped, so the card is
    // asked to repaint here.
    m_card->update();
}
