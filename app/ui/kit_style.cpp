/*
 * Wraps the Fusion style and replaces its scroll bars and tooltip panel, passing other elements on
 * to it. For scroll bars, subControlRect is the single source of geometry: hit testing and drawing
 * both ask it, so the handle on screen is the one the mouse grabs. The handle's colour follows the
 * brightness and the hover state, which reaches the painting because polish turns hover tracking
 * on for each scroll bar.
 */
#include "ui/kit_style.h"

#include "ui/app_colors.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

namespace ui {

namespace {
// A bar 8 px thick less 2 px on both sides leaves a 4 px handle, which the corner radius of 2
// rounds fully at its ends.
constexpr int kBarExtent = 8;
constexpr int kBarMargin = 2;
constexpr int kMinHandle = 24;
}  // namespace

KitStyle::KitStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("kitStyle"));
}

QColor KitStyle::handleColor(bool dark, bool hovered) {
    if (hovered) return dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1);
    return dark ? QColor(0x1E, 0x26, 0x3B) : QColor(0xE2, 0xE8, 0xF0);
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent: return kBarExtent;
    case PM_ScrollBarSliderMin: return kMinHandle;
    case PM_ToolTipLabelFrameWidth: return 5;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int KitStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTipLabel_Opacity) return 255;
    // Keeps the bars in place instead of letting them fade out when scrolling stops.
    if (hint == SH_ScrollBar_Transient) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) return QProxyStyle::subControlRect(control, option, sub, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    // No step buttons: the groove is the bar less its margin.
    const QRect groove = bar->rect.adjusted(kBarMargin, kBarMargin, -kBarMargin, -kBarMargin);
    const int length = horizontal ? groove.width() : groove.height();
    const int range = bar->maximum - bar->minimum;
    // The handle takes the page's share of the whole content: a 196 px groove with range 300 and
    // page 100 gives 196 * 100 / 400 = 49. With nothing to scroll it fills the groove. The 64-bit
    // product avoids overflow on long documents.
    int handle = range <= 0 ? length : int(qint64(length) * bar->pageStep / (range + bar->pageStep));
    // The lower bound shrinks with the groove, because std::clamp needs it no greater than the
    // upper one. A 10 px groove gets a 10 px handle, not 24.
    handle = std::clamp(handle, std::min(kMinHandle, length), std::max(0, length));
    // Maps onto the travel left beside the handle, 147 px in the example above, so the maximum
    // ends flush with the groove. It reads sliderPosition rather than the value, so the handle
    // follows a drag even when tracking is off.
    const int start =
        sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle, bar->upsideDown);
    const QRect slider = horizontal ? QRect(groove.left() + start, groove.top(), handle, groove.height())
                                    : QRect(groove.left(), groove.top() + start, groove.width(), handle);
    switch (sub) {
    case SC_ScrollBarGroove: return groove;
    case SC_ScrollBarSlider: return slider;
    case SC_ScrollBarSubPage:
        return horizontal ? QRect(groove.left(), groove.top(), slider.left() - groove.left(), groove.height())
                          : QRect(groove.left(), groove.top(), groove.width(), slider.top() - groove.top());
    case SC_ScrollBarAddPage:
        // QRect::right() is the last pixel inside, hence the + 1. A groove over 2 to 197 with its
        // handle over 2 to 50 leaves a page area from 51, 147 px wide.
        return horizontal ? QRect(slider.right() + 1, groove.top(), groove.right() - slider.right(), groove.height())
                          : QRect(groove.left(), slider.bottom() + 1, groove.width(), groove.bottom() - slider.bottom());
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
    case SC_ScrollBarFirst:
    case SC_ScrollBarLast: return {};
    default: return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

QStyle::SubControl KitStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                   const QPoint& pos, const QWidget* widget) const {
    if (control != CC_ScrollBar) return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    // The three parts tile the groove without overlapping, so their order does not change the
    // answer. A point in the margin hits none of them.
    for (SubControl sub : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, sub, widget).contains(pos)) return sub;
    }
    return SC_None;
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    if (control != CC_ScrollBar) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A transparent track and a rounded handle, lighter or darker under the pointer.
    const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
    if (handle.isEmpty()) return;
    const bool dark = AppColors::isDark(widget);
    const bool hovered = (option->state & State_MouseOver) && (option->activeSubControls & SC_ScrollBarSlider);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A pressed bar takes the hover colour too, even if the pointer is not on the handle.
    painter->setBrush(handleColor(dark, hovered || (option->state & State_Sunken)));
    painter->drawRoundedRect(QRectF(handle), 2, 2);
    painter->restore();
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_PanelTipLabel) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(AppColors::getCardBorder(widget), 1));
        painter->setBrush(option->palette.toolTipBase());
        // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the
        // panel.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->restore();
        // Without this return the base style would paint its own panel over the rounded one.
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // The handle lights up under the pointer.
    if (qobject_cast<QScrollBar*>(widget)) widget->setAttribute(Qt::WA_Hover);
}

void KitStyle::unpolish(QWidget* widget) {
    QProxyStyle::unpolish(widget);
}

}  // namespace ui
