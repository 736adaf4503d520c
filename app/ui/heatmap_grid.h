#pragma once
// A calendar heatmap: days as small squares in columns of weeks and rows of
// weekdays, coloured by a level the caller derives from each day's value,
// with month names above and an optional legend below. Use it for activity
// over many weeks (a year of study days). The last column holds the newest
// day; days after it stay empty. The columns follow the widget's width
// between a minimum and a maximum (or are fixed); when they need more room
// than there is, the grid scrolls sideways (sideways wheel, Shift with the
// wheel, the slim bar under it, or the keyboard) and starts at the newest
// week.
//
// Values come from a lookup called only for the cells on screen, once each
// until the range or the lookup changes, so a large data set or dates far
// outside the range cost nothing.
//
//   auto* heat = new ui::HeatmapGrid(this);
//   heat->setColumnsForWidth(22, 52);
//   heat->setLastDay(today);
//   heat->setValueLookup([hours](const QDate& d) { return hours.value(d); });
//   heat->setLevels({faint, dark, mid, bright}, [](qreal h) { return ui::HeatmapGrid::Band{...}; });

#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ui {

class HeatmapGrid : public ChartWidget {
    Q_OBJECT
public:
    // A cell's level (an index into the level colours) and whether it gets a
    // hairline border.
    struct Band {
        int level = 0;
        bool hairline = false;
    };
    using ValueLookup = std::function<qreal(const QDate&)>;
    using BandFunction = std::function<Band(qreal value)>;
    using TipFunction = std::function<QString(const QDate&, qreal value)>;

    explicit HeatmapGrid(QWidget* parent = nullptr);

    // The newest day (normally today). Without one, or without a lookup, the
    // grid shows its empty state.
    void setLastDay(const QDate& day);
    QDate lastDay() const { return m_lastDay; }
    void setWeekStart(Qt::DayOfWeek day);
    // A fixed number of columns, or columns that follow the width.
    void setColumnCount(int columns);
    void setColumnsForWidth(int min, int max);
    int columnCount() const { return m_columns; }
    QDate firstDay() const;

    void setCellSize(qreal cell, qreal gap);
    void setValueLookup(ValueLookup lookup);
    // Colours by level, lowest first; `band` maps a value to its level
    // (without one: 0 for values of 0 or less, the top level otherwise, and a
    // hairline on values of exactly 0).
    void setLevels(const QList<ColorPair>& colors, BandFunction band = {});
    // The tip of a cell (default: the ISO date and the value).
    void setTipText(TipFunction tip);
    // Month names above the columns (default: Jan … Dec).
    void setMonthName(std::function<QString(int month)> name);
    // How many columns apart month labels stand at least.
    void setMonthLabelSpacing(int columns);
    // The legend under the grid: `less`, the level squares, `more`, and
    // `note` at the right. Hidden while `less` and `more` are empty.
    void setLegend(const QString& less, const QString& more, const QString& note = {});

    // Lookups made so far (each cell on screen once until the range changes).
    int lookups() const { return m_lookups; }
    // The cell of a date, and the date of a cell, in the current range.
    std::optional<HeatCell> cellOf(const QDate& date) const;
    QDate dateOf(const HeatCell& cell) const;
    // Where the grid stands: its top-left corner in widget coordinates
    // (moves left as it scrolls).
    QPointF gridOrigin() const;
    // The sideways scroll in pixels, 0 (oldest weeks) to scrollMaximum()
    // (newest); the maximum is 0 when the grid fits.
    int scrollValue() const { return m_scroll; }
    int scrollMaximum() const { return m_scrollMax; }
    void setScrollValue(int value);
    // The slim scroll bar under the grid and its thumb (empty when the grid fits).
    QRectF scrollTrackRect() const;
    QRectF scrollThumbRect() const;
    std::optional<HeatCell> hoveredCell() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void relayout();
    void invalidate();
    qreal valueOf(int column, int row);
    Band bandFor(qreal value) const;
    QColor levelColor(int level) const;
    bool isShown(const QDate& date) const;
    qreal gridTop() const;
    qreal barTop() const;
    qreal legendTop() const;
    qreal contentHeight() const;
    void ensureVisible(int column);
    QString tipFor(const HeatCell& cell);

    QDate m_lastDay;
    Qt::DayOfWeek m_weekStart = Qt::Monday;
    int m_fixedColumns = 0;
    int m_minColumns = 22;
    int m_maxColumns = 52;
    int m_columns = 0;
    qreal m_cell = ChartStyle::heatCell;
    qreal m_gap = ChartStyle::heatGap;
    ValueLookup m_lookup;
    QList<ColorPair> m_levels;
    BandFunction m_band;
    TipFunction m_tip;
    std::function<QString(int)> m_monthName;
    int m_monthSpacing = ChartStyle::monthLabelsApart;
    QString m_less, m_more, m_note;
    QList<qreal> m_cache;   // NaN: not looked up yet
    int m_lookups = 0;
    std::optional<HeatCell> m_hover;
    std::optional<HeatCell> m_cursor;
    bool m_atEnd = true;
    int m_scroll = 0;
    int m_scrollMax = 0;
    std::optional<qreal> m_dragFrom;  // where on the thumb a drag holds it
    bool m_thumbHover = false;
};

}  // namespace ui
