#pragma once
// The one divider: a hairline in the card-border colour between rows,
// sections or the columns of a bar. Use it wherever two parts of a card or
// a list need a line between them; never paint a line by hand.
//
//   column->addWidget(new ui::Divider(this));                       // across
//   row->addWidget(new ui::Divider(Qt::Vertical, this));            // upright
//   auto* soft = new ui::Divider(this); soft->setOpacity(0.7);      // fainter

#include <QWidget>

namespace ui {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);
    explicit Divider(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    // The line's opacity over the card-border colour (1 by default).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }
    // Its thickness in pixels (1 by default).
    void setThickness(int px);
    // The line's colour now (follows the brightness in force).
    QColor lineColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    qreal m_opacity = 1;
};

}  // namespace ui
