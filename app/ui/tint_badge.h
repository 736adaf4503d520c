#pragma once
// A small one-line text on a soft fill of its own colour, with rounded ends:
// a figure beside a card's title ("Total: 5h 20m", "March 2025").
//
//   auto* badge = new ui::TintBadge(QColor(0xFF38BDF8), this);
//   badge->setText("Total: 5h 20m");

#include <QColor>
#include <QString>
#include <QWidget>

namespace ui {

class TintBadge : public QWidget {
    Q_OBJECT
public:
    explicit TintBadge(const QColor& color, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kTextPx = 11;
    static constexpr int kWeight = 700;
    static constexpr int kPadH = 8;
    static constexpr int kPadV = 3;
    static constexpr qreal kFillOpacity = 0.14;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont badgeFont() const;
    QString m_text;
    QColor m_color;
};

}  // namespace ui
