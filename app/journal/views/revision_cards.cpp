/*
 * Builds a tracker's card as a tree of widgets in one pass and paints the stage tiles inside it.
 * The constructor makes the header, stops there for a folded card, and otherwise adds a row per
 * shown topic, which in turn adds its pills and, when open, its subtopic rows. Clicks leave as
 * signals carrying the card's tracker copy with list positions, or a fold key. No handler here
 * changes that copy or redraws the card, so a new state becomes visible only through a newly built
 * card.
 */
#include "journal/views/revision_cards.h"

#include "journal/domain/revision_rules.h"
#include "journal/views/journal_palette.h"
#include "ui/badge.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/focus_ring.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/menu.h"
#include "ui/progress_bar.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace journal {

namespace pal = journal::palette;

namespace {

// Used for the header's left margin and both sides of the body, so the chevron and the topic rows
// start on the same vertical line.
constexpr int kCardPad = 16;
constexpr int kPillGap = 6;

// The card's header: a click anywhere but on its buttons folds the card.
class FoldHeader : public QWidget {
public:
    // The callback is moved into the member and may be empty; the release handler tests for that
    // before calling it.
    FoldHeader(std::function<void()> onTap, QWidget* parent = nullptr) : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The fold happens on release, and only if the pointer is still inside, so dragging off the
    // header cancels it. Child buttons accept their own left clicks, which therefore do not arrive
    // here. The last test matters because calling an empty std::function throws.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// Subtopics stand behind a violet guide line.
class GuideColumn : public QWidget {
public:
    explicit GuideColumn(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    // The line covers x 6 to 8 and stops 2 px short of both ends: a column 100 px high gets a line
    // from y 2 to 98. The subtopic layout's left margin of 18 keeps the rows clear of it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(pal::violet(), 0.45));
        p.drawRoundedRect(QRectF(6, 2, 2, height() - 4), 1, 1);
    }
};

// The button is made without a parent, so the caller must add it to a layout, which hands it to
// the widget tree that deletes it.
ui::IconButton* smallIconButton(const QString& icon, const QString& tip, const QColor& color, const QString& name) {
    auto* b = new ui::IconButton(icon, tip, 19);
    b->setObjectName(name);
    b->setColor(color);
    b->setDiameter(30);
    return b;
}

}  // namespace

// --- Stage pill ----------------------------------------------------------------------

StagePill::StagePill(const QColor& color, bool done, const QString& label, const QString& subLabel, bool compact,
                     QWidget* parent)
    : QAbstractButton(parent), m_color(color), m_done(done), m_sub(subLabel), m_compact(compact) {
    // The label lives in the button's own text, and paintEvent reads it back through text(); only
    // the second line needs a member.
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by keyboard alone, so a mouse click does not leave a focus ring on the pill.
    setFocusPolicy(Qt::TabFocus);
    // The tick is only painted, so its state is also put into words for screen readers: a label
    // "Read" becomes "Read done" or "Read open".
    setAccessibleName(label + (done ? QStringLiteral(" done") : QStringLiteral(" open")));
    // Ignoring the width hint lets the strip's layout share the width evenly, whatever the length
    // of each label. The height stays at the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A repaint is enough for the neutral colours, since paintEvent asks for them each time. The
    // stage colour was fixed at construction.
    ui::onThemeChange(this, [this] { update(); });
}

// The 50 px tile is laid out for the fixed positions in paintEvent: icon from y 6 to 20, label
// from 21 to 35, second line from 34 to 47. Change the height and those numbers together.
QSize StagePill::sizeHint() const { return {56, m_compact ? 30 : 50}; }
QSize StagePill::minimumSizeHint() const { return {36, sizeHint().height()}; }

// Draws from m_done, not from the button's checked state, so a click does not flip the tile by
// itself. The order is body, icon, text and then focus ring, each over the one before.
void StagePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    BoxDecoration d;
    d.radius = CornerRadii::all(m_compact ? 8 : 10);
    if (m_done) {
        d.color = AppColors::withOpacity(m_color, 0.14);
        d.borderColor = m_color;
        d.borderWidth = 1.3;
    } else {
        d.color = AppColors::getCardSurfaceLight(this);
        d.borderColor = AppColors::getCardBorder(this);
        d.borderWidth = 1;
    }
    // The inset is half of the 1.3 px border used when done, so a stroke centred on this edge
    // still fits inside the widget. It is the same for the thinner open border, which keeps both
    // states equally large.
    const QRectF box = QRectF(rect()).adjusted(0.65, 0.65, -0.65, -0.65);
    ui::paintBoxBody(p, box, d);
    const QColor muted = AppColors::getTextMuted(this);
    const QColor ink = m_done ? m_color : muted;
    const QString icon = m_done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked");
    const QFont labelFont = ui::TextStyles::font(ui::TextStyles::Caption, m_done ? 800 : 500);
    if (m_compact) {
        // Icon and label on one line.
        const QFontMetrics fm(labelFont);
        const int iconPx = 12;
        // Icon, gap and label are centred as one group. In a pill 100 px wide with a 40 px label,
        // w is 12 + 3 + 40 = 55, x is 22.5 and the text starts at 37.5.
        const int w = iconPx + 3 + fm.horizontalAdvance(text());
        const qreal x = (width() - w) / 2.0;
        ui::Icon::paint(p, QRectF(x, (height() - iconPx) / 2.0, iconPx, iconPx), icon, iconPx, ink);
        p.setFont(labelFont);
        p.setPen(ink);
        // The rectangle is wider than the room left, which does no harm because the text is
        // left-aligned; x alone decides where it sits.
        p.drawText(QRectF(x + iconPx + 3, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    } else {
        const int iconPx = 14;
        ui::Icon::paint(p, QRectF((width() - iconPx) / 2.0, 6, iconPx, iconPx), icon, iconPx, ink);
        p.setFont(labelFont);
        p.setPen(ink);
        p.drawText(QRectF(0, 21, width(), 14), Qt::AlignCenter, text());
        // Without a second line the icon and label keep their places, so tiles in one strip stay
        // level.
        if (!m_sub.isEmpty()) {
            p.setFont(ui::TextStyles::font(ui::TextStyles::Caption, 500));
            p.setPen(AppColors::withOpacity(m_done ? m_color : muted, m_done ? 0.8 : 0.6));
            p.drawText(QRectF(0, 34, width(), 13), Qt::AlignCenter, m_sub);
        }
    }
    // The radii repeat those of the body above; the ring follows the corners only while both pairs
    // agree.
    if (hasFocus()) ui::paintFocusRing(p, box, m_compact ? 8 : 10, this);
}

// --- Tracker card --------------------------------------------------------------------

TrackerCard::TrackerCard(const TrackerCardView& view, QWidget* parent) : ui::Card(parent), m_tracker(view.tracker) {
    // m_tracker is the card's own copy, and the signals pass a reference to it. A receiver that
    // needs the tracker after the card is gone must copy it.
    setObjectName(QStringLiteral("revisionTrackerCard"));
    setProperty("trackerId", m_tracker.id);
    auto* column = this->column(0, 0);
    column->addWidget(buildHeader(view.collapsed));
    // A folded card has no body widgets at all, not hidden ones, so opening it takes a new card
    // built with collapsed false.
    if (view.collapsed) return;
    column->addWidget(new ui::Divider);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("revisionTrackerBody"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(kCardPad, 4, kCardPad, 10);
    rows->setSpacing(0);
    // With no shown topics the loop below adds nothing, and this message is the whole body.
    if (view.shownTopics.isEmpty()) {
        auto* none = new ui::Label(tr("No topics matching filters in this subject"), ui::TextStyles::Body,
                                   AppColors::Role::TextMuted);
        none->setObjectName(QStringLiteral("revisionNoTopics"));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        rows->addSpacing(12);
        rows->addWidget(none);
        rows->addSpacing(8);
    }
    // Dividers go between rows and not above the first: three topics get two lines.
    bool first = true;
    for (int index : view.shownTopics) {
        if (!first) {
            auto* line = new ui::Divider;
            line->setOpacity(0.5);
            rows->addWidget(line);
        }
        first = false;
        // The index is a position in the full topic list, not the row on screen. If shownTopics is
        // {0, 3}, the second row sends 3 in its signals. Each index must be valid for this
        // tracker, since at() does not accept one out of range.
        const RevisionTopic& topic = m_tracker.topics.at(index);
        // The key is made by the same call as the one the fold button sends, so a key stored from
        // topicFoldToggled is found again here.
        const bool expanded = view.expandedTopics.contains(revision::topicKey(m_tracker.id, topic.name));
        rows->addWidget(buildTopicRow(topic, index, expanded));
    }
    column->addWidget(body);
}

// Stacks two lines inside a FoldHeader: the names and badges, then the progress and buttons. The
// tap callback emits foldToggled with the id only; the chevron shows the state passed in and is
// not turned here.
QWidget* TrackerCard::buildHeader(bool collapsed) {
    const QString id = m_tracker.id;
    auto* header = new FoldHeader([this, id] { Q_EMIT foldToggled(id); });
    header->setObjectName(QStringLiteral("revisionTrackerHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(kCardPad, 12, 10, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* chevron = new ui::Icon(collapsed ? QStringLiteral("chevron_right") : QStringLiteral("expand_more"), 20);
    chevron->setObjectName(QStringLiteral("revisionFoldChevron"));
    chevron->setRole(AppColors::Role::TextSecondary);
    top->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* subject = new ui::Label(m_tracker.subject, ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
    subject->setObjectName(QStringLiteral("revisionTrackerSubject"));
    // The subject takes the spare width and is cut with dots when the badges leave too little, so
    // the line does not need to wrap.
    subject->setElide(Qt::ElideRight);
    top->addWidget(subject, 1);
    auto* count = ui::Badge::tinted(revision::topicCountText(int(m_tracker.topics.size())), pal::violet());
    count->setObjectName(QStringLiteral("revisionTopicCount"));
    top->addWidget(count, 0, Qt::AlignVCenter);
    if (!m_tracker.parentSubject.isEmpty()) {
        auto* parent = ui::Badge::tinted(m_tracker.parentSubject, pal::sky());
        parent->setObjectName(QStringLiteral("revisionParentBadge"));
        // The cap keeps a long parent name from taking the subject's room.
        parent->setMaximumWidth(160);
        top->addWidget(parent, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    auto* bar = new ui::ProgressBar;
    bar->setObjectName(QStringLiteral("revisionProgressBar"));
    bar->setThickness(4);
    bar->setColor(pal::green());
    // The bar takes a fraction while the text beside it shows the stored number: 45 gives 0.45
    // here and "45%" there. Dividing by 100.0 keeps a whole number from being cut to 0.
    bar->setValue(m_tracker.progress / 100.0);
    bottom->addWidget(bar, 1, Qt::AlignVCenter);
    auto* percent = new ui::Label(QString::number(m_tracker.progress) + QLatin1Char('%'), ui::TextStyles::Label, 800,
                                  AppColors::Role::TextPrimary);
    percent->setObjectName(QStringLiteral("revisionProgressText"));
    percent->setColor(pal::green());
    bottom->addWidget(percent, 0, Qt::AlignVCenter);
    auto* add = smallIconButton(QStringLiteral("add_circle_outline"), tr("Add Topic"), pal::violet(),
                                QStringLiteral("revisionCardAddTopic"));
    connect(add, &QAbstractButton::clicked, this, [this] { Q_EMIT addTopicClicked(m_tracker); });
    bottom->addWidget(add);
    auto* del = smallIconButton(QStringLiteral("delete_outline"), tr("Delete Tracker"), pal::red(),
                                QStringLiteral("revisionCardDelete"));
    connect(del, &QAbstractButton::clicked, this, [this] { Q_EMIT deleteClicked(m_tracker); });
    bottom->addWidget(del);
    column->addLayout(bottom);
    return header;
}

// Every handler in the row captures topicIndex by value, because the row has no other link back to
// its place in the list. The order of the list must therefore not change during the card's life.
QWidget* TrackerCard::buildTopicRow(const RevisionTopic& topic, int topicIndex, bool expanded) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("revisionTopicRow"));
    row->setProperty("topicName", topic.name);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // A topic without subtopics has no fold button, and its texts move left into that place.
    if (!topic.subtopics.isEmpty()) {
        const QString key = revision::topicKey(m_tracker.id, topic.name);
        auto* fold = new ui::IconButton(expanded ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"),
                                        expanded ? tr("Hide subtopics") : tr("Show subtopics"), 20);
        fold->setObjectName(QStringLiteral("revisionTopicFold"));
        fold->setDiameter(28);
        connect(fold, &QAbstractButton::clicked, this, [this, key] { Q_EMIT topicFoldToggled(key); });
        line->addWidget(fold, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ui::Label(topic.name, ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
    name->setObjectName(QStringLiteral("revisionTopicName"));
    name->setWordWrap(true);
    texts->addWidget(name);
    // A topic with no review date gets no line here, so formatDate is called only with a real
    // date.
    if (const auto last = topic.lastReviewed()) {
        auto* reviewed = new ui::Label(tr("Last reviewed: ") + revision::formatDate(last), ui::TextStyles::Caption,
                                       AppColors::Role::TextMuted);
        reviewed->setObjectName(QStringLiteral("revisionLastReviewed"));
        reviewed->setWordWrap(true);
        texts->addWidget(reviewed);
    }
    line->addLayout(texts, 1);

    const QColor tone = pal::confidenceColor(topic.confidence);
    auto* badge = new ui::Button(revision::confidenceLabel(topic.confidence), ui::Button::Variant::Secondary);
    badge->setObjectName(QStringLiteral("revisionConfidence"));
    badge->setToolTip(tr("Confidence"));
    badge->setColors(AppColors::withOpacity(tone, 0.14), tone, Qt::transparent);
    // A radius far above half the badge's height asks for fully round ends at any text size.
    badge->setRadius(999);
    badge->setPadding(QMargins(10, 4, 10, 4));
    badge->setTextStyle(ui::TextStyles::Caption, 800);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A copy for the handler, which runs long after this method and its topic reference have
    // ended.
    const QString current = topic.confidence;
    connect(badge, &QAbstractButton::clicked, this,
            [this, badge, current, topicIndex] { chooseConfidence(badge, current, topicIndex); });
    line->addWidget(badge, 0, Qt::AlignTop);
    auto* addSub = smallIconButton(QStringLiteral("playlist_add"), tr("Add Subtopic"), pal::violet(),
                                   QStringLiteral("revisionAddSubtopic"));
    connect(addSub, &QAbstractButton::clicked, this, [this, topicIndex] { Q_EMIT addSubtopicClicked(m_tracker, topicIndex); });
    line->addWidget(addSub, 0, Qt::AlignTop);
    auto* options = smallIconButton(QStringLiteral("more_vert"), tr("Topic Options"), AppColors::getTextMuted(this),
                                    QStringLiteral("revisionTopicOptions"));
    connect(options, &QAbstractButton::clicked, this, [this, topicIndex] { Q_EMIT editTopicClicked(m_tracker, topicIndex); });
    line->addWidget(options, 0, Qt::AlignTop);
    column->addLayout(line);

    // An empty subtopic index marks these pills as the topic's own; buildSubtopicRow passes a
    // position instead.
    column->addWidget(buildStagePills(topic, false, topicIndex, std::nullopt));

    // Both tests are needed: the key of a topic may still be among the expanded ones when it has
    // no subtopics, and an empty guide line would be drawn.
    if (expanded && !topic.subtopics.isEmpty()) {
        auto* guide = new GuideColumn;
        guide->setObjectName(QStringLiteral("revisionSubtopics"));
        auto* subs = new QVBoxLayout(guide);
        subs->setContentsMargins(18, 2, 0, 2);
        subs->setSpacing(10);
        for (int i = 0; i < topic.subtopics.size(); ++i) subs->addWidget(buildSubtopicRow(topic.subtopics.at(i), i, topicIndex));
        column->addWidget(guide);
    }
    return row;
}

// A coroutine that pauses until the menu closes. The text and index are taken by value so they
// outlast the pause; the badge is used only before it. Afterwards m_tracker is read and a signal
// sent, so the card must still exist then.
ui::ViewTask TrackerCard::chooseConfidence(QWidget* badge, QString current, int topicIndex) {
    QList<ui::MenuItem> items;
    for (const QString& value : revision::confidenceValues()) {
        ui::MenuItem item;
        item.id = value;
        item.text = revision::confidenceMenuText(value);
        // Tones are compared, not the strings, so a stored value written differently but sharing a
        // tone still ticks its entry.
        item.checked = revision::confidenceTone(current) == revision::confidenceTone(value);
        item.objectName = QStringLiteral("revisionConfidenceItem_") + value;
        items << item;
    }
    ui::MenuOptions options;
    options.within = this;
    options.objectName = QStringLiteral("revisionConfidenceMenu");
    ui::MenuRoute* menu = ui::showMenu(badge, items, options);
    // Without a menu there is nothing to wait for, and no signal is sent.
    if (!menu) co_return;
    ui::RouteResult answer = menu->result();
    const std::optional<QVariant> picked = co_await answer;
    // Also the current value: the list is stored again.
    if (picked) Q_EMIT confidenceChosen(m_tracker, picked->toString(), topicIndex);
}

// The order of the two indexes here is subtopic then topic, the reverse of the signals and
// buildStagePills. Both are plain ints, so the compiler accepts a swapped call.
QWidget* TrackerCard::buildSubtopicRow(const RevisionSubtopic& subtopic, int subtopicIndex, int topicIndex) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("revisionSubtopicRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* line = new QHBoxLayout;
    auto* name = new ui::Label(QStringLiteral("↳ ") + subtopic.name, ui::TextStyles::Label, 600,
                               AppColors::Role::TextSecondary);
    name->setObjectName(QStringLiteral("revisionSubtopicName"));
    name->setWordWrap(true);
    line->addWidget(name, 1);
    auto* remove = new ui::IconButton(QStringLiteral("close"), tr("Remove subtopic"), 16);
    remove->setObjectName(QStringLiteral("revisionRemoveSubtopic"));
    remove->setColor(pal::red());
    remove->setDiameter(26);
    connect(remove, &QAbstractButton::clicked, this,
            [this, topicIndex, subtopicIndex] { Q_EMIT removeSubtopicClicked(m_tracker, topicIndex, subtopicIndex); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    column->addLayout(line);
    column->addWidget(buildStagePills(subtopic, true, topicIndex, subtopicIndex));
    return row;
}

// Serves topics and subtopics alike, since both can be passed as RevisionStages. The size and the
// presence of subtopicIndex tell them apart, and the caller must keep the two in step.
QWidget* TrackerCard::buildStagePills(const RevisionStages& stages, bool compact, int topicIndex,
                                      std::optional<int> subtopicIndex) {
    auto* strip = new QWidget;
    strip->setObjectName(compact ? QStringLiteral("revisionSubtopicStages") : QStringLiteral("revisionTopicStages"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPillGap);
    for (RevisionStage stage : revision::kStages) {
        const QString key = revision::stageKey(stage);
        auto* pill = new StagePill(pal::stageColor(stage), stages.tick(stage), revision::stageLabel(stage),
                                   compact ? QString() : revision::stageSubLabel(stage), compact);
        pill->setObjectName(QStringLiteral("revisionStage_") + key);
        // The signal names the stage but not the wanted state; the receiver finds the present one
        // in the tracker it is handed.
        connect(pill, &QAbstractButton::clicked, this, [this, key, topicIndex, subtopicIndex] {
            Q_EMIT stageToggled(m_tracker, key, topicIndex, subtopicIndex);
        });
        // Equal stretch and the pills' ignored width hint give equal tiles. With five pills in 324
        // px, four gaps of 6 leave 300, so each is 60 wide.
        row->addWidget(pill, 1);
    }
    return strip;
}

}  // namespace journal
