#pragma once
// The kit's Qt style: Fusion with the app's thin scroll bars and rounded,
// bordered tooltips, drawn from the palette. It replaces an application-wide
// style sheet, which made every new widget match selectors as it was built
// (screens were built two to three times slower). Theme::install() sets it;
// nothing else needs to.

#include <QProxyStyle>

namespace ui {

class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    // The scroll bar's handle, normal and under the pointer, in a look.
    static QColor handleColor(bool dark, bool hovered);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::unpolish;
};

}  // namespace ui
