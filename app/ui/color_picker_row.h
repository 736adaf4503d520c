#pragma once
// A row of colour swatches to choose one from (a slot's or a habit's
// colour). The chosen swatch has a ring of the surface around it, an outer
// ring and a soft glow of its own colour, and a check mark. Swatches wrap
// onto more lines when the row is narrow.
//
// The row is one Tab stop; arrows move the choice, Home/End go to the ends,
// Space or Enter choose the swatch under the keyboard (the choice already
// follows the arrows).
//
//   auto* colours = new ui::ColorPickerRow({QColor(0x38BDF8), QColor(0x8B5CF6), QColor(0x10B981)}, this);
//   colours->setCurrentIndex(0);
//   connect(colours, &ui::ColorPickerRow::colorChanged, this, [](const QColor& c) { ... });

#include "ui/focus_ring.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace ui {

class ColorPickerRow : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerRow(const QList<QColor>& colors, QWidget* parent = nullptr);

    int count() const { return int(m_colors.size()); }
    QColor colorAt(int index) const { return m_colors.value(index); }
    // -1 while none is chosen.
    int currentIndex() const { return m_current; }
    QColor currentColor() const { return m_colors.value(m_current); }
    void setCurrentIndex(int index);
    // Chooses the swatch of `color` (compared without alpha); false when
    // the row has none.
    bool setCurrentColor(const QColor& color);
    // Names read out for each swatch ("Sky blue").
    void setColorNames(const QStringList& names);
    void setSwatchSize(int px);

    QRectF swatchRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void currentChanged(int index);
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int perLine(int width) const;
    int indexAt(const QPointF& pos) const;
    QList<QColor> m_colors;
    QStringList m_names;
    int m_current = -1;
    int m_hover = -1;
    int m_pressed = -1;
    int m_swatch = 30;
    FocusRingState m_ring;
};

}  // namespace ui
