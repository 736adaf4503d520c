/*
 * Builds scrolling pages with a centred column and rows of tabs with a sliding pill, and offers
 * helpers that keep scroll positions and bottom margins right as things change. In the tabs,
 * clicks and arrow keys meet in activate(), which selects through setCurrentIndex() and then
 * reports the choice. The row paints the track and pill, and its child buttons paint the texts
 * above them from the row's state. The followers are children of the scroll bar or screen they
 * serve, so they end together with it and nobody has to delete them.
 */
#include "ui/layouts.h"

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/root_navigator.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

// ---------------------------------------------------------------------------
// PageColumn

PageColumn::PageColumn(int maxWidth, const QMargins& padding, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The canvas takes the viewport's width, so the text wraps to the window and no horizontal
    // scrolling is needed.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pageCanvas"));
    m_canvas->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(m_canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(m_canvas);
    m_column->setMaximumWidth(maxWidth);
    // Expanding lets the column grow to its maximum width, and the layout then centres it: 700 px
    // in a 1000 px viewport leaves 150 px on each side.
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centre->addWidget(m_column);
    m_body = new QVBoxLayout(m_column);
    m_body->setContentsMargins(padding);
    // Kept as the base to which keepClearOfBottomBar() adds the bar's height.
    m_padding = padding;
    m_body->setSpacing(0);
    // Card shadows fall on the canvas, under the column.
    ShadowHost::install(m_canvas);
    ShadowHost::install(m_column);
    setWidget(m_canvas);
    m_canvas->setAutoFillBackground(false);  // setWidget() turned it on
}

// Returns true for a scrolling key even when the bar is already at its end, so the key counts as
// used and does not travel on to a parent.
bool PageColumn::scrollByKey(QAbstractScrollArea* area, int key) {
    QScrollBar* bar = area->verticalScrollBar();
    switch (key) {
    case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
    case Qt::Key_End: bar->setValue(bar->maximum()); return true;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    default: return false;
    }
}

void PageColumn::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && scrollByKey(this, event->key())) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PageColumn::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    QWidget* focused = QApplication::focusWidget();
    // Takes the focus only when no visible widget of this window has it, so the scrolling keys
    // work at once without pulling the cursor out of a field.
    if (!focused || focused->window() != window() || !focused->isVisible()) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
}

void PageColumn::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment) {
    m_body->addWidget(widget, stretch, alignment);
}

void PageColumn::addSpacing(int px) { m_body->addSpacing(px); }
void PageColumn::addStretch() { m_body->addStretch(1); }
void PageColumn::setMaxWidth(int px) { m_column->setMaximumWidth(px); }

// ---------------------------------------------------------------------------
// SegmentedTabs

namespace {
constexpr int kTrackInset = 4;
}  // namespace

// One tab's text, icon and subtitle. It keeps no selection of its own: it finds its index in the
// row's list and reads the look, colours and current tab from the row each time it paints.
class SegmentButton : public QAbstractButton {
public:
    SegmentButton(const QString& text, SegmentedTabs* tabs) : QAbstractButton(tabs), m_tabs(tabs) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        m_ring.focusIn(e);
        QAbstractButton::focusInEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_ring.pointerPressed(this);
        QAbstractButton::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // The arrow keys select the neighbouring tab as well as moving the focus to it.
        const int index = m_tabs->m_segments.indexOf(this);
        int to = -1;
        switch (e->key()) {
        case Qt::Key_Left: to = index - 1; break;
        case Qt::Key_Right: to = index + 1; break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = m_tabs->count() - 1; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key repeats, and only its first press may count as a click.
            if (!e->isAutoRepeat()) click();
            e->accept();
            return;
        default: QAbstractButton::keyPressEvent(e); return;
        }
        // Accepted before the range check, so an arrow at either end stays here instead of
        // scrolling the page. There is no wrapping round: with three tabs, Right on the last gives
        // 3 and is dropped.
        e->accept();
        if (to < 0 || to >= m_tabs->count()) return;
        m_tabs->activate(to, true);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int index = m_tabs->m_segments.indexOf(this);
        const bool selected = index == m_tabs->m_current;
        const TabItem tab = m_tabs->m_tabs.value(index);
        QColor ink;
        QColor iconInk;
        // Tinted colours the selected tab's text and icon, Raised only its icon, and the remaining
        // look uses the text colour that goes with its pill.
        if (m_tabs->m_look == SegmentedTabs::Look::Tinted) {
            ink = selected ? m_tabs->tabColor(index) : AppColors::getTextPrimary(this);
        } else if (m_tabs->m_look == SegmentedTabs::Look::Raised) {
            ink = selected ? AppColors::getTextPrimary(this) : AppColors::getTextMuted(this);
            if (selected) iconInk = m_tabs->tabColor(index);
        } else {
            const QColor on = m_tabs->m_pillText.isValid() ? m_tabs->m_pillText : AppTheme::of(this).colorScheme.onPrimary;
            ink = selected ? on : AppColors::getTextSecondary(this);
        }
        // lighter() with a factor below 100 darkens, so hovering brightens the text in the dark
        // look and deepens it in the light one.
        if (underMouse() && !selected && isEnabled()) ink = ink.lighter(AppColors::isDark(this) ? 125 : 80);
        if (!iconInk.isValid()) iconInk = ink;
        const QFont font = TextStyles::font(m_tabs->m_textStyle, selected ? 700 : 600);
        const QFontMetricsF fm(font);
        const bool hasSub = !tab.subtitle.isEmpty();
        const qreal iconPx = 17, gap = 6;
        const qreal lineH = fm.height();
        const qreal subH = hasSub ? QFontMetricsF(ui::font(11, 500)).height() + 2 : 0;
        // Text line and subtitle are centred as one block: in a 50 px segment, an 18 px line with
        // 16 px for the subtitle starts 8 px down.
        const qreal top = (height() - lineH - subH) / 2;
        // Leaves 6 px at each side and, with an icon, its 17 px and the 6 px gap: a 100 px segment
        // has 65 px left for text.
        const qreal room = width() - 12 - (tab.icon.isEmpty() ? 0 : iconPx + gap);
        const QString text = fm.elidedText(tab.text, Qt::ElideRight, std::max<qreal>(0, room));
        const qreal textW = fm.horizontalAdvance(text);
        // Without text the gap goes too, so a lone icon sits exactly in the middle.
        const qreal lineW = textW + (tab.icon.isEmpty() ? 0 : iconPx + (text.isEmpty() ? 0 : gap));
        qreal x = (width() - lineW) / 2;
        if (!tab.icon.isEmpty()) {
            Icon::paint(p, QRectF(x, top + (lineH - iconPx) / 2, iconPx, iconPx), tab.icon, iconPx, iconInk);
            x += iconPx + (text.isEmpty() ? 0 : gap);
        }
        p.setFont(font);
        p.setPen(ink);
        // The spare pixel keeps rounding from cutting the last glyph.
        p.drawText(QRectF(x, top, textW + 1, lineH), Qt::AlignLeft | Qt::AlignVCenter, text);
        if (hasSub) {
            const QFont subFont = ui::font(11, 500);
            p.setFont(subFont);
            p.setPen(selected && m_tabs->m_look == SegmentedTabs::Look::Tinted ? ink : AppColors::getTextMuted(this));
            const QString sub = QFontMetricsF(subFont).elidedText(tab.subtitle, Qt::ElideRight, width() - 12);
            p.drawText(QRectF(4, top + lineH + 2, width() - 8, subH), Qt::AlignHCenter | Qt::AlignTop, sub);
        }
        if (m_ring.visible(this)) ui::paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), 11, this);
    }
    bool event(QEvent* e) override {
        // The text colour depends on underMouse(), so it has to be drawn again when the pointer
        // comes or goes.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
        return QAbstractButton::event(e);
    }

private:
    SegmentedTabs* m_tabs;
    FocusRingState m_ring;
};

SegmentedTabs::SegmentedTabs(const QStringList& labels, QWidget* parent)
    : SegmentedTabs(
          [&labels] {
              QList<TabItem> tabs;
              for (const QString& l : labels) tabs.append(TabItem{l, {}, {}, {}});
              return tabs;
          }(),
          parent) {}

SegmentedTabs::SegmentedTabs(const QList<TabItem>& tabs, QWidget* parent) : QWidget(parent), m_tabs(tabs) {
    m_slide = new AnimationController(220, this);
    connect(m_slide, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    for (int i = 0; i < tabs.size(); ++i) {
        // Buttons are appended in the order of m_tabs, so one index serves both lists, and the
        // index captured for the click stays right.
        auto* b = new SegmentButton(tabs[i].text, this);
        b->setAttribute(Qt::WA_Hover);
        connect(b, &QAbstractButton::clicked, this, [this, i] { activate(i, false); });
        m_segments.append(b);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A finished slide puts the pill exactly on the current tab.
    m_slide->setValue(1);
    onThemeChange(this, [this] {
        update();
        for (auto* s : m_segments) s->update();
    });
}

// This hides QObject's function of the same name, which is not virtual, so a call through a
// QWidget pointer names only the row. With the name "views" the buttons become "viewsSegment0",
// "viewsSegment1" and so on.
void SegmentedTabs::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setObjectName(name + QStringLiteral("Segment") + QString::number(i));
}

// Null when the index is out of range.
QAbstractButton* SegmentedTabs::segment(int index) const { return m_segments.value(index); }

void SegmentedTabs::setTabIcon(int index, const QString& icon) {
    if (index < 0 || index >= m_tabs.size()) return;
    m_tabs[index].icon = icon;
    updateGeometry();
    m_segments[index]->update();
}

void SegmentedTabs::setLook(Look look) {
    m_look = look;
    updateGeometry();
    // The look decides the inset and the gaps, so the buttons must be placed again although the
    // size is unchanged. resizeEvent() does not read its argument, so null is allowed.
    resizeEvent(nullptr);
    update();
}

void SegmentedTabs::setTextStyle(TextStyles::Name style) {
    m_textStyle = style;
    updateGeometry();
    for (auto* s : m_segments) s->update();
}

void SegmentedTabs::setSelectedColors(const QColor& pill, const QColor& text) {
    m_pill = pill;
    m_pillText = text;
    update();
}

// An index out of range gets the primary colour, as does a tab without a colour of its own.
QColor SegmentedTabs::tabColor(int index) const {
    const QColor own = m_tabs.value(index).color;
    return own.isValid() ? own : AppColors::primary(this);
}

// activated() is emitted even when the tab was already current, while currentChanged() comes only
// with a change; setting the index from code emits just currentChanged(). With `moveFocus` the
// index must be valid, because the button is then used unchecked.
void SegmentedTabs::activate(int index, bool moveFocus) {
    setCurrentIndex(index);
    if (moveFocus) {
        m_segments[index]->setFocus(Qt::TabFocusReason);
        m_segments[index]->update();
    }
    Q_EMIT activated(index);
}

void SegmentedTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= m_segments.size() || index == m_current) return;
    // Slide from where the pill stands now.
    m_from = lerp(m_from, m_current, transform(Curve::EaseOutCubic, m_slide->value()));
    // Has to follow the line above, which still needs the old index and the old slide value. If a
    // slide from 0 to 2 is halfway when tab 0 is picked, the pill starts back from 1 instead of
    // jumping to 2 first.
    m_current = index;
    if (isVisible()) {
        m_slide->setValue(0);
        m_slide->forward();
    } else {
        // Not shown yet: the pill stands at its place from the start.
        m_from = index;
        m_slide->setValue(1);
    }
    for (auto* s : m_segments) s->update();
    Q_EMIT currentChanged(index);
}

QSize SegmentedTabs::sizeHint() const {
    int w = 0;
    bool subtitles = false;
    // Measured at the selected tab's heavy weight, so the hint does not depend on which tab is
    // selected.
    const QFontMetrics fm(ui::font(13, 700));
    const QFontMetrics subFm(ui::font(11, 500));
    for (const TabItem& t : m_tabs) {
        const int line = fm.horizontalAdvance(t.text) + (t.icon.isEmpty() ? 0 : 23);
        w = std::max({w, line + 28, subFm.horizontalAdvance(t.subtitle) + 20});
        subtitles = subtitles || !t.subtitle.isEmpty();
    }
    // All segments are as wide as the widest needs. A 60 px text with an icon needs 60 + 23 + 28 =
    // 111, so three tabs ask for 333 plus the 8 px of inset, 341.
    return {w * int(std::max<qsizetype>(1, m_segments.size())) + 2 * kTrackInset, subtitles ? 58 : 44};
}

// `position` may lie between two tabs, which is how the pill slides. In a 308 px row of three with
// the 4 px inset, a segment is 100 px wide and position 1.5 starts at 154. The buttons and the
// pill share this function, so they line up at rest.
QRectF SegmentedTabs::segmentRect(qreal position) const {
    const int n = std::max<int>(1, int(m_segments.size()));
    const int inset = m_look == Look::Tinted ? 0 : kTrackInset;
    const qreal gap = m_look == Look::Tinted ? 6 : 0;
    const qreal w = (width() - 2.0 * inset - gap * (n - 1)) / n;
    return QRectF(inset + position * (w + gap), inset, w, height() - 2 * inset);
}

void SegmentedTabs::resizeEvent(QResizeEvent*) {
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setGeometry(segmentRect(i).toRect());
}

void SegmentedTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal t = transform(Curve::EaseOutCubic, m_slide->value());
    const qreal at = lerp(m_from, m_current, t);
    if (m_look == Look::Tinted) {
        // The tint slides and blends from the colour of the tab it left.
        const int from = std::clamp(int(std::lround(m_from)), 0, std::max(0, count() - 1));
        // An interrupted slide can leave m_from between tabs, so it was rounded to the nearest
        // one: 1.4 takes the colour of tab 1. The clamp gives 0 when there are no tabs.
        const QColor colour = lerp(tabColor(from), tabColor(m_current), t);
        BoxDecoration pill;
        pill.color = AppColors::withOpacity(colour, 0.15);
        pill.borderColor = AppColors::withOpacity(colour, 0.60);
        pill.borderWidth = 1.2;
        pill.radius = CornerRadii::all(14);
        paintBoxBody(p, segmentRect(at).adjusted(1, 1, -1, -1), pill);
        return;
    }
    if (m_look == Look::Raised) {
        const bool dark = AppColors::isDark(this);
        BoxDecoration track;
        track.color = AppColors::sunkenSurface.pick(dark);
        track.radius = CornerRadii::all(13);
        track.borderColor = AppColors::sunkenBorder.pick(dark);
        track.borderWidth = 1;
        paintBoxBody(p, QRectF(rect()), track);
        BoxDecoration pill;
        pill.color = AppColors::raisedSurface.pick(dark);
        pill.borderColor = AppColors::raisedBorder.pick(dark);
        pill.borderWidth = 0.8;
        pill.radius = CornerRadii::all(10);
        pill.shadows = {BoxShadow{AppColors::shade(dark ? 0.27 : 0.08), QPointF(0, 1), 3, 0}};
        paintBox(p, segmentRect(at), pill);
        return;
    }
    BoxDecoration track;
    track.color = AppColors::getCardSurfaceLight(this);
    track.radius = CornerRadii::all(14);
    track.borderColor = AppColors::getCardBorder(this);
    track.borderWidth = 1;
    paintBoxBody(p, QRectF(rect()), track);
    BoxDecoration pill;
    pill.color = m_pill.isValid() ? m_pill : AppColors::primary(this);
    pill.radius = CornerRadii::all(11);
    paintBoxBody(p, segmentRect(at), pill);
}

void scrollIntoView(QWidget* target, int xMargin, int yMargin) {
    if (!target) return;
    // Widgets just added or changed may not have been placed yet, so pending layouts up the whole
    // chain are carried out before any position is read.
    for (QWidget* w = target; w; w = w->parentWidget()) {
        if (w->layout()) w->layout()->activate();
    }
    // The target can be deleted before the delayed call runs.
    const QPointer<QWidget> guarded(target);
    const auto reveal = [guarded, xMargin, yMargin] {
        if (!guarded) return;
        // Goes on past the first scroll area, so a target inside nested ones is revealed in each,
        // from the inside out.
        for (QWidget* w = guarded->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (area && area->widget() && area->widget()->isAncestorOf(guarded)) {
                area->ensureWidgetVisible(guarded, xMargin, yMargin);
            }
        }
    };
    reveal();
    // Once more when control is back in the event loop, since sizes and scroll ranges may settle
    // only then.
    QTimer::singleShot(0, target, reveal);
}

namespace {

// Follows the end of a scroll bar's range while its value sits there.
class EndFollower : public QObject {
public:
    explicit EndFollower(QScrollBar* bar) : QObject(bar), m_bar(bar) {
        setObjectName(QStringLiteral("endFollower"));
        // When content grows, the range changes before the value does, so m_atEnd still tells
        // whether the view was at the end. At 500 of 500, growth to 620 moves it to 620; after
        // scrolling back to 300 the flag is false and the view stays put.
        connect(bar, &QAbstractSlider::rangeChanged, this, [this](int, int maximum) {
            if (m_atEnd) m_bar->setValue(maximum);
        });
        // Scrolling back down to the end turns the following on again.
        connect(bar, &QAbstractSlider::valueChanged, this, [this](int value) { m_atEnd = value >= m_bar->maximum(); });
    }
    void stick() {
        // Set directly, because setValue() emits nothing when the bar already stands at its
        // maximum.
        m_atEnd = true;
        m_bar->setValue(m_bar->maximum());
    }

private:
    QScrollBar* m_bar;
    bool m_atEnd = true;
};

}  // namespace

void scrollToEnd(QScrollArea* area) {
    if (!area) return;
    QScrollBar* bar = area->verticalScrollBar();
    // One follower per bar, however often this is called. The class has no Q_OBJECT, so its type
    // alone would match any QObject child; the name is what picks it out.
    auto* follower = bar->findChild<EndFollower*>(QStringLiteral("endFollower"), Qt::FindDirectChildrenOnly);
    if (!follower) follower = new EndFollower(bar);
    follower->stick();
}

}  // namespace ui

namespace ui {

namespace {

// Follows the messenger's bottom inset for one screen; a child of the screen.
class BottomBarFollower : public QObject {
public:
    BottomBarFollower(QWidget* screen, std::function<void(int)> apply)
        : QObject(screen), m_screen(screen), m_apply(std::move(apply)) {
        // A screen is often built before it is put under a navigator. Then the search is repeated
        // each time it is shown, until a messenger is found.
        if (!attach()) screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter goes once attached, so the signal is connected only once. Returning false
        // lets the screen handle its event as usual.
        if (watched == m_screen && event->type() == QEvent::Show && attach()) m_screen->removeEventFilter(this);
        return false;
    }

private:
    bool attach() {
        RootNavigator* navigator = RootNavigator::of(m_screen);
        SnackBarMessenger* messenger = navigator ? navigator->messenger() : nullptr;
        if (!messenger) return false;
        // Applies the present inset at once, as the signal reports only later changes.
        m_apply(messenger->bottomInset());
        connect(messenger, &SnackBarMessenger::bottomInsetChanged, this, [this](int px) { m_apply(px); });
        return true;
    }

    QWidget* m_screen;
    std::function<void(int)> m_apply;
};

}  // namespace

// Does nothing without a screen or a function. The screen owns the follower, so `apply` may safely
// capture the screen.
void followBottomBar(QWidget* screen, std::function<void(int)> apply) {
    if (screen && apply) new BottomBarFollower(screen, std::move(apply));
}

}  // namespace ui

void ui::PageColumn::keepClearOfBottomBar() {
    // Always counted from the original padding, so insets do not add up: 24 px of padding with a
    // 56 px bar gives 80, and 24 again when the bar goes.
    followBottomBar(this, [this](int px) { m_body->setContentsMargins(m_padding + QMargins(0, 0, 0, px)); });
}

// The holder comes back without a parent, so the caller has to place it; `inner` becomes its
// child.
QWidget* ui::centredColumn(QWidget* inner, int maxWidth) {
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    inner->setMaximumWidth(maxWidth);
    // Expanding makes the widget fill the room up to `maxWidth` instead of stopping at its size
    // hint. Its vertical policy stays as it was.
    inner->setSizePolicy(QSizePolicy::Expanding, inner->sizePolicy().verticalPolicy());
    row->addWidget(inner);
    return holder;
}
