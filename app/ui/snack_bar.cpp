/*
 * Queues snack bars and shows them one after another on the root navigator. show() appends to the
 * queue; showNext() builds the view, places it, and starts its fade-in and the timer. The timer, a
 * pressed action or clear() leads to hideCurrent(), which fades the view out, and the end of that
 * fade deletes it and calls showNext() again. m_current, m_view and m_leaving together say whether
 * a new bar has to wait. The view measures its own height and reports hover and focus, which pause
 * the timer through hold().
 */
#include "ui/snack_bar.h"

#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace ui {

namespace {
constexpr int kSideMargin = 15;
constexpr int kBottomMargin = 10;
constexpr int kMaxWidth = 600;
constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr int kIconSize = 20;
constexpr int kIconGap = 12;
constexpr int kSnackActionGap = 8;
}  // namespace

// The painted snack bar: box with shadow, optional icon, the text and the
// optional action button.
class SnackBarView : public QWidget {
public:
    SnackBarView(const SnackBar& bar, QWidget* parent) : QWidget(parent), m_bar(bar), m_fade(250, this) {
        setObjectName(QStringLiteral("snackBar"));
        connect(&m_fade, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        // Without an action the bar lets the mouse through to the page below, so it gets no hover
        // and its timer runs on.
        if (!bar.hasAction()) {
            setAttribute(Qt::WA_TransparentForMouseEvents);
            return;
        }
        m_action = new Button(bar.actionText, Button::Variant::Text, this);
        m_action->setObjectName(QStringLiteral("snackBarAction"));
        m_action->setTextStyle(13, 800);
        m_action->setPadding(QMargins(10, 6, 10, 6));
        m_action->setRadius(8);
        m_action->setColors(Qt::transparent, actionColor());
        m_action->installEventFilter(this);
    }
    const SnackBar& bar() const { return m_bar; }
    AnimationController& fade() { return m_fade; }
    Button* action() const { return m_action; }
    // Called with true while the pointer is over the bar or its action has
    // focus, with false when neither is so any more.
    std::function<void(bool)> onHold;

    BoxDecoration decoration() const {
        const ThemeData theme = AppTheme::of(this);
        BoxDecoration d;
        d.color = background();
        d.radius = CornerRadii::all(m_bar.radius.value_or(theme.snackBar.radius));
        d.borderColor = theme.snackBar.borderColor;
        d.borderWidth = theme.snackBar.borderWidth;
        d.shadows << BoxShadow{QColor(0, 0, 0, 64), {0, 3}, 8, 0};
        return d;
    }
    QColor background() const {
        if (m_bar.background) return *m_bar.background;
        switch (m_bar.kind) {
        case SnackBar::Kind::Success: return QColor::fromRgba(AppColors::success);
        case SnackBar::Kind::Failure: return QColor::fromRgba(AppColors::failure);
        case SnackBar::Kind::SavedForLater: return QColor::fromRgba(AppColors::savedForLater);
        case SnackBar::Kind::Plain: break;
        }
        return AppTheme::of(this).snackBar.background;
    }
    QColor textColor() const {
        if (m_bar.textColor) return *m_bar.textColor;
        // The theme's text colour goes only with the theme's own background; a plain bar given
        // another background gets white, as the coloured kinds do.
        if (m_bar.kind == SnackBar::Kind::Plain && !m_bar.background) return AppTheme::of(this).snackBar.content.color;
        return Qt::white;
    }
    QColor actionColor() const {
        if (m_bar.kind == SnackBar::Kind::Plain && !m_bar.background) return AppTheme::of(this).snackBar.actionText;
        return textColor();
    }
    int actionWidth() const { return m_action ? m_action->sizeHint().width() + kSnackActionGap : 0; }
    QFont textFont() const { return ui::font(13, m_bar.textWeight); }
    QMargins shadowMargins() const {
        const QMarginsF m = shadowExtent(decoration());
        return QMargins(int(std::ceil(m.left())), int(std::ceil(m.top())), int(std::ceil(m.right())),
                        int(std::ceil(m.bottom())));
    }
    int textWidthFor(int boxWidth) const {
        // Has to match the text rectangle in paintEvent(), or the height is measured for a
        // different wrapping than the one drawn. A 600 px box with an icon and a 60 px button
        // leaves 600 - 32 - 32 - 68 = 468 px.
        return std::max(10, boxWidth - 2 * kPadH - (m_bar.icon.isEmpty() ? 0 : kIconSize + kIconGap) - actionWidth());
    }
    int boxHeightFor(int boxWidth) const {
        const QFontMetrics fm(textFont());
        const QRect r = fm.boundingRect(QRect(0, 0, textWidthFor(boxWidth), 10000), Qt::TextWordWrap, m_bar.text);
        const int content = std::max(r.height(), m_bar.icon.isEmpty() ? 0 : kIconSize);
        // One 16 px line without an icon gives 16 + 28 = 44, raised to 48; 34 px of text gives 62.
        return std::max(48, content + 2 * kPadV);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!m_action) return;
        const QRect box = rect().marginsRemoved(shadowMargins());
        const QSize hint = m_action->sizeHint();
        m_action->setGeometry(box.right() - kPadH + 8 - hint.width(), box.center().y() - hint.height() / 2 + 1,
                              hint.width(), hint.height());
    }
    void enterEvent(QEnterEvent* e) override {
        m_hovered = true;
        reportHold();
        QWidget::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        m_hovered = false;
        reportHold();
        QWidget::leaveEvent(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_action && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) reportHold();
        return QWidget::eventFilter(watched, e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(transform(Curve::EaseOut, m_fade.value()));
        const QRectF box = QRectF(rect()).marginsRemoved(QMarginsF(shadowMargins()));
        paintBox(p, box, decoration());
        QRectF text = box.adjusted(kPadH, kPadV, -kPadH - actionWidth(), -kPadV);
        if (!m_bar.icon.isEmpty()) {
            const QRectF iconRect(text.left(), box.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
            Icon::paint(p, iconRect, m_bar.icon, kIconSize, m_bar.iconColor.value_or(textColor()));
            text.setLeft(text.left() + kIconSize + kIconGap);
        }
        p.setFont(textFont());
        p.setPen(textColor());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_bar.text);
    }

private:
    void reportHold() {
        const bool held = m_hovered || (m_action && m_action->hasFocus());
        // Hover and focus overlap: when the pointer leaves while the action has focus, nothing is
        // reported, as a release would restart the timer of a bar that is still held.
        if (held != m_held) {
            m_held = held;
            if (onHold) onHold(held);
        }
    }
    SnackBar m_bar;
    AnimationController m_fade;
    Button* m_action = nullptr;
    bool m_hovered = false;
    bool m_held = false;
};

// The cast holds because showNext() is the only place that puts a widget in m_view, and that is a
// SnackBarView.
SnackBarView* SnackBarMessenger::view() const { return static_cast<SnackBarView*>(m_view.data()); }

SnackBarMessenger::SnackBarMessenger(RootNavigator* navigator) : QObject(navigator), m_navigator(navigator) {
    setObjectName(QStringLiteral("snackBarMessenger"));
    m_timer.setSingleShot(true);
    m_timer.setObjectName(QStringLiteral("snackBarTimer"));
    connect(&m_timer, &QTimer::timeout, this, &SnackBarMessenger::hideCurrent);
}

void SnackBarMessenger::show(const SnackBar& bar) {
    m_queue.push_back(bar);
    // m_leaving counts too: a bar given during the fade-out waits, and the dismissed handler in
    // hideCurrent() picks it up.
    if (!m_current && !m_view && !m_leaving) showNext();
}

void SnackBarMessenger::showNext() {
    if (m_queue.empty() || !m_navigator) return;
    m_current = m_queue.front();
    m_queue.pop_front();
    auto* view = new SnackBarView(*m_current, m_navigator);
    m_view = view;
    if (view->action()) {
        connect(view->action(), &QAbstractButton::clicked, this, [this] { triggerAction(); });
        // The view and the messenger are both children of the navigator, so the view may be the
        // last to go; the QPointer makes a late call do nothing.
        view->onHold = [self = QPointer<SnackBarMessenger>(this)](bool held) {
            if (self) self->hold(held);
        };
    }
    relayout();
    view->show();
    view->raise();
    view->fade().forward();
    // A zero or negative duration still starts a 1 ms timer, so the bar leaves by the usual path.
    m_timer.start(std::max(1, m_current->durationMs));
    m_remainingMs = m_current->durationMs;
    Q_EMIT shown(m_current->text);
}

QAbstractButton* SnackBarMessenger::actionButton() const {
    return view() ? view()->action() : nullptr;
}

bool SnackBarMessenger::triggerAction() {
    if (!m_current || !m_current->hasAction()) return false;
    // The bar leaves first: the action may show the next one.
    const std::function<void()> action = m_current->onAction;
    // Tells a context that has gone from one never given: both leave the pointer null, but only
    // the first stops the action.
    const bool bound = m_current->actionBound;
    const QPointer<const QObject> context = m_current->actionContext;
    // This empties m_current, hence the copies above; a second press during the fade finds no
    // current bar and returns false.
    hideCurrent();
    if (action && (!bound || context)) action();
    return true;
}

void SnackBarMessenger::hold(bool held) {
    // A leaving view can still report hover or focus; with m_current empty that must not start the
    // timer again.
    if (!m_current) return;
    if (held) {
        m_remainingMs = m_timer.isActive() ? m_timer.remainingTime() : m_remainingMs;
        m_timer.stop();
    } else {
        // Of 4000 ms, a pointer entering after 1500 leaves 2500 to run once it goes. Entering
        // after 3600 leaves 400, raised to 1000 so that the bar does not vanish right after the
        // pointer.
        m_timer.start(std::max(1000, m_remainingMs));
    }
}

void SnackBarMessenger::hideCurrent() {
    m_timer.stop();
    m_current.reset();
    SnackBarView* leaving = view();
    m_view = nullptr;
    if (!leaving) {
        showNext();
        return;
    }
    m_leaving = leaving;
    // Connected before reverse(), so the end of the fade cannot be missed. Deletion is deferred
    // because the signal comes from a controller that is a member of the view.
    connect(&leaving->fade(), &AnimationController::dismissed, this, [this, leaving] {
        leaving->deleteLater();
        if (m_leaving == leaving) m_leaving = nullptr;
        if (!m_current && !m_view && !m_leaving) showNext();
    });
    leaving->fade().reverse();
}

void SnackBarMessenger::clear() {
    // The queue is emptied first, or hiding the current bar would bring up the next waiting one.
    m_queue.clear();
    hideCurrent();
}

void SnackBarMessenger::setBottomInset(int px) {
    const int inset = std::max(0, px);
    const bool changed = inset != m_bottomInset;
    m_bottomInset = inset;
    relayout();
    if (changed) Q_EMIT bottomInsetChanged(inset);
}

void SnackBarMessenger::raiseView() {
    if (m_view) m_view->raise();
}

void SnackBarMessenger::relayout() {
    if (!m_view || !m_navigator) return;
    const int navW = m_navigator->width(), navH = m_navigator->height();
    const int boxW = std::max(0, std::min(kMaxWidth, navW - 2 * kSideMargin));
    const int boxH = view()->boxHeightFor(boxW);
    // A 400 x 800 navigator with an inset of 56 and a 48 px high box gives width 370, x = 15 and y
    // = 800 - 10 - 56 - 48 = 686. At 1000 px wide the box stops at 600 and x is 200.
    const QRect box((navW - boxW) / 2, navH - kBottomMargin - m_bottomInset - boxH, boxW, boxH);
    // The widget is larger than the box by the shadow's extent; resizeEvent() and paintEvent()
    // take the same margins off to find the box again.
    m_view->setGeometry(box.marginsAdded(view()->shadowMargins()));
}

void showSnackBar(const QWidget* context, const SnackBar& bar) {
    // A null context passes this check and leaves the choice of navigator to RootNavigator::of().
    if (context && !isMounted(context)) return;
    RootNavigator* navigator = RootNavigator::of(context);
    if (!navigator || !navigator->messenger()) return;
    navigator->messenger()->show(bar);
}

}  // namespace ui
