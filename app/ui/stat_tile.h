#pragma once
// A stat tile: one figure on a card, with its icon on a tinted square, an
// optional trend or note at the top right ("+12%", "2h goal") and its label
// under the figure. Use it for the figures of a dashboard or a summary row.
// However narrow the tile (four in a row at 370 px), nothing is cut: the
// figure shrinks to fit and the label wraps onto a second line, shrinking
// only when one of its words is wider than the tile.
//
//   auto* focus = new ui::StatTile(tr("Today's Focus"), "timer", QColor::fromRgba(AppColors::success), this);
//   focus->setValue("1h 20m");
//   focus->setTrend(tr("+12%"), ui::StatTile::Trend::Up);

#include "ui/surface.h"

#include <QColor>
#include <QStringList>

namespace ui {

// How a tile's texts fit `width` pixels of text room: the figure's and the
// label's sizes and the label's lines (every line within the width).
struct StatTileFit {
    qreal valuePx = 0;
    qreal labelPx = 0;
    QStringList labelLines;
};
StatTileFit fitStatTile(const QString& value, const QString& label, qreal width);

class StatTile : public Card {
    Q_OBJECT
public:
    enum class Trend { None, Up, Down };

    StatTile(const QString& label, const QString& icon, const QColor& color, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return m_value; }
    void setLabel(const QString& label);
    QString label() const { return m_label; }
    // The note at the top right; Up and Down colour it and lead with an arrow.
    void setTrend(const QString& text, Trend trend = Trend::None);
    QString trend() const { return m_trend; }
    Trend trendDirection() const { return m_direction; }
    QColor color() const { return m_color; }

    // The fit of the texts at the tile's present width.
    StatTileFit fit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label, m_icon, m_value, m_trend;
    Trend m_direction = Trend::None;
    QColor m_color;
};

}  // namespace ui
