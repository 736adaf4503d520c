/*
 * Draws the small pieces that sheets and dialogs are built from, painting each by hand. The error
 * banner ties its visibility to its text, so setting the message is enough to show or hide it. The
 * two button types share one pattern: events and setters change a field and call update(), and
 * paintEvent() reads the current state again. GradientButton derives its ink from its two fill
 * colours, while TapBox leaves its content to a layout installed by the caller and paints only
 * what lies beneath and around it.
 */
#include "ui/sheet_widgets.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

class Handle : public QWidget {
public:
    explicit Handle(QWidget* parent) : QWidget(parent) {
        // As wide as the bar when centred in a column, across it otherwise;
        // the bar is drawn in the middle either way.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(16);
    }
    // The width is a hint under a Preferred policy, so a layout may stretch the widget; the height
    // is fixed at 16.
    QSize sizeHint() const override { return {kBarWidth, 16}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::getTextMuted(this), 0.45));
        // At a width of 100 the bar starts at x = 30 and ends at 70. Vertically it covers 6 to 10,
        // the middle of the 16 px height.
        p.drawRoundedRect(QRectF((width() - kBarWidth) / 2.0, 6, kBarWidth, 4), 2, 2);
    }

private:
    static constexpr int kBarWidth = 40;
};

}  // namespace

// Returns a plain QWidget so the class stays private to this file. With a null parent the caller
// owns the handle until a layout or parent takes it.
QWidget* sheetHandle(QWidget* parent) { return new Handle(parent); }

// ---------------------------------------------------------------------------
// ErrorBanner

ErrorBanner::ErrorBanner(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* icon = new ui::Icon(QStringLiteral("error_outline"), 18, this);
    icon->setColor(QColor::fromRgba(AppColors::failure));
    // Top alignment keeps the icon beside the first line when a long message wraps.
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new ui::Label(QString(), 12.5, 600, AppColors::Role::TextPrimary, this);
    m_text->setColor(QColor::fromRgba(AppColors::failure));
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("errorBannerText"));
    row->addWidget(m_text, 1);
    // Starts hidden to match the empty text; setMessage() keeps the two in step from here on.
    hide();
}

// An empty message hides the banner, any other one shows it, so callers need no separate show() or
// hide().
void ErrorBanner::setMessage(const QString& message) {
    m_text->setText(message);
    setVisible(!message.isEmpty());
}

// The label is the single store of the message; there is no second copy to keep in step.
QString ErrorBanner::message() const { return m_text->text(); }

void ErrorBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BoxDecoration d;
    d.color = AppColors::withOpacity(AppColors::failure, 0.1);
    d.borderColor = AppColors::withOpacity(AppColors::failure, 0.35);
    d.borderWidth = 1;
    d.radius = CornerRadii::all(12);
    ui::paintBoxBody(p, QRectF(rect()), d);
}

// ---------------------------------------------------------------------------
// GradientButton

GradientButton::GradientButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // A mouse click does not give the button focus under this policy, so the ring in paintEvent()
    // does not appear after a plain click.
    setFocusPolicy(Qt::TabFocus);
    setFont(ui::font(14, 800));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Equal ends give a plain fill until setColors() is called. This has to come before the
    // spinner is set up, because inkColor() reads both colours.
    m_from = m_to = QColor::fromRgba(AppColors::accent);
    auto* spinner = new ui::Spinner(18, this);
    spinner->setColor(inkColor());
    spinner->hide();
    m_spinner = spinner;
}

void GradientButton::setColors(const QColor& from, const QColor& to, const QColor& glow) {
    m_from = from;
    m_to = to;
    m_glow = glow;
    // The ink depends on the fill, so the spinner needs the new colour too. Text and icons pick it
    // up in paintEvent(). The cast is needed because the member is held as a plain QWidget
    // pointer.
    if (auto* spinner = qobject_cast<ui::Spinner*>(m_spinner)) spinner->setColor(inkColor());
    update();
}

void GradientButton::setHeight(int px) {
    m_height = px;
    // The vertical policy is Fixed, so the layout takes the height from sizeHint() and must be
    // told that it changed.
    updateGeometry();
}

// Changes the drawing only; enabling and disabling the button stays with the caller. The repaint
// also places the spinner, whose position is worked out in paintEvent().
void GradientButton::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

QSize GradientButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The 80 px cover icons and side padding: with a leading icon (18 + 8) and a trailing one (18
    // + 6) there are 30 px left, 15 on each side.
    return {fm.horizontalAdvance(text()) + 80, m_height};
}

QSize GradientButton::minimumSizeHint() const { return {120, m_height}; }

void GradientButton::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void GradientButton::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

// Averages the two ends channel by channel, which is the colour halfway along the gradient, where
// the centred text sits. Alpha is left out of the average.
QColor GradientButton::inkColor() const {
    return readableInkOn(QColor::fromRgbF((m_from.redF() + m_to.redF()) / 2, (m_from.greenF() + m_to.greenF()) / 2,
                                          (m_from.blueF() + m_to.blueF()) / 2));
}

void GradientButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painter opacity dims the fill, icons and text together. The spinner is a child widget with
    // its own painting, so this does not reach it.
    if (!isEnabled()) p.setOpacity(m_disabledOpacity);
    BoxDecoration d;
    LinearGradientSpec g;
    QColor from = m_from, to = m_to;
    // Pressed is tested first because the pointer is usually over a pressed button, and the darker
    // fill has to win over the hover one.
    if (isDown()) {
        from = from.darker(112);
        to = to.darker(112);
    } else if (m_hover && isEnabled()) {
        from = from.lighter(108);
        to = to.lighter(108);
    }
    g.stops = {{0.0, from}, {1.0, to}};
    d.gradient = g;
    d.radius = CornerRadii::all(m_radius);
    const QRectF box = QRectF(rect());
    ui::paintBoxBody(p, box, d);

    // White where it reads on the fill's middle, near-black on bright fills
    // (sky blue, amber).
    const QColor ink = inkColor();
    const QFontMetricsF fm(font());
    const qreal textW = fm.horizontalAdvance(text());
    const bool lead = m_busy || !m_icon.isEmpty();
    const qreal iconPx = 18;
    // Icon, text and trailing icon are centred as one group. With text 100 wide, both icons and a
    // button 300 wide, the total is 150: the group starts at 75, the text at 101 and the trailing
    // icon at 207, ending at 225.
    qreal total = textW + (lead ? iconPx + 8 : 0) + (m_trailing.isEmpty() ? 0 : iconPx + 6);
    qreal x = (width() - total) / 2;
    const qreal cy = height() / 2.0;
    if (m_busy) {
        // The spinner takes the leading icon's slot, which moves with the text width and button
        // size. Setting an unchanged geometry does nothing in Qt, so doing this while painting
        // does not cause endless repaints.
        m_spinner->setGeometry(int(x), int(cy - 9), 18, 18);
        x += iconPx + 8;
    } else if (!m_icon.isEmpty()) {
        ui::Icon::paint(p, QRectF(x, cy - iconPx / 2, iconPx, iconPx), m_icon, iconPx, ink);
        x += iconPx + 8;
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRectF(x, 0, textW + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textW + 6;
    if (!m_trailing.isEmpty()) {
        ui::Icon::paint(p, QRectF(x, cy - iconPx / 2, iconPx, iconPx), m_trailing, iconPx, ink);
    }
    if (hasFocus()) {
        // Undoes a disabled button's dimming for the ring.
        p.setOpacity(1);
        p.setPen(QPen(AppColors::withOpacity(ink, 0.8), 2));
        p.setBrush(Qt::NoBrush);
        // The radius shrinks by the same 2 px as the inset, so the ring runs parallel to the
        // button's corners: 14 becomes 12.
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), m_radius - 2, m_radius - 2);
    }
}

// ---------------------------------------------------------------------------
// TapBox

TapBox::TapBox(QWidget* parent) : QAbstractButton(parent) {
    // As narrow as its layout allows (a button would keep its whole hint).
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    ui::onThemeChange(this, [this] { update(); });
}

// The function is called again on each paint with this widget, so it can follow the theme or the
// widget's state, and should be cheap. An empty function brings back the card decoration.
void TapBox::setDecoration(std::function<BoxDecoration(const QWidget*)> decoration) {
    m_decoration = std::move(decoration);
    update();
}

// Size comes from the caller's layout; the constants serve a box that has none yet.
QSize TapBox::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(100, 40); }
QSize TapBox::minimumSizeHint() const { return layout() ? layout()->minimumSize() : QSize(40, 40); }

void TapBox::enterEvent(QEnterEvent* e) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(e);
}

void TapBox::leaveEvent(QEvent* e) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(e);
}

void TapBox::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractButton::focusInEvent(e);
}

void TapBox::mousePressEvent(QMouseEvent* e) {
    // Recorded before the base handler runs, since that emits pressed() and may run the caller's
    // code.
    m_ring.pointerPressed(this);
    QAbstractButton::mousePressEvent(e);
}

void TapBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = m_decoration ? m_decoration(this) : AppTheme::cardDecoration(this);
    ui::paintBox(p, QRectF(rect()), d);
    // The tint lies over the decoration but under the child widgets, which Qt paints afterwards.
    // It follows the decoration's own radius so it does not spill past rounded corners.
    if ((m_hover || isDown()) && isEnabled()) {
        const QColor tint = AppColors::withOpacity(AppColors::primary(this), isDown() ? 0.10 : 0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawPath(ui::roundedPath(QRectF(rect()), d.radius));
    }
    if (m_ring.visible(this)) {
        p.setPen(QPen(AppColors::primary(this), 1.5));
        p.setBrush(Qt::NoBrush);
        // The 1 px inset leaves room for the outer half of the 1.5 px stroke (0.75 px), which the
        // widget's edge would otherwise cut.
        p.drawPath(ui::roundedPath(QRectF(rect()).adjusted(1, 1, -1, -1), d.radius));
    }
}

}  // namespace ui
