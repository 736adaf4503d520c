#pragma once
// The habit tracker's two painted parts: the matrix (a column of habits and
// a grid of tick cells, one column per shown day, with a totals row) and the
// strip of day tiles of one habit's card. Painted rather than built of one
// widget per cell, so that a month of thirty habits lays out in a frame.

#include "planner/domain/habits_month.h"

#include <QList>
#include <QWidget>

// Where the matrix's rows stand (the habit column and the day columns share
// them).
namespace habitgrid {
constexpr int kHeaderHeight = 38;
constexpr int kHeaderGap = 6;
constexpr int kRowHeight = 48;
constexpr int kRowGap = 6;
constexpr int kTotalsGap = 8;
constexpr int kTotalsHeight = 38;
int rowTop(int index);
int totalsTop(int rows);
int height(int rows);
}  // namespace habitgrid

// What both parts show: the habits, the shown days and today.
struct HabitGridData {
    QList<HabitView> habits;
    QList<QColor> colors;  // one per habit
    QList<int> days;
    int activeDay = 1;
    int year = 2026;
    int month = 1;
};

// The habit column: place, colour dot, name (two lines at most) and progress.
class HabitNamesColumn : public QWidget {
    Q_OBJECT
public:
    explicit HabitNamesColumn(QWidget* parent = nullptr);
    void setData(const HabitGridData& data);
    // The row under a point, or -1.
    int rowAt(QPoint point) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void habitTapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HabitGridData m_data;
};

// The day columns: header cells, tick cells and the totals.
class HabitDayColumns : public QWidget {
    Q_OBJECT
public:
    explicit HabitDayColumns(QWidget* parent = nullptr);
    void setData(const HabitGridData& data, qreal columnWidth);
    qreal columnWidth() const { return m_column; }
    // The tick cell of a habit and a shown day (its index among the shown days).
    QRectF cellRect(int habit, int dayIndex) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dayTapped(int habit, int day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HabitGridData m_data;
    qreal m_column = 32;
};

// One habit's day tiles (the cards view): weekday, day number and mark.
class HabitDayStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 40;
    static constexpr int kTileHeight = 58;
    static constexpr int kTileGap = 6;

    explicit HabitDayStrip(QWidget* parent = nullptr);
    void setData(const HabitView& habit, const QColor& color, const QList<int>& days, int activeDay, int year, int month);
    QRectF tileRect(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void dayTapped(int day);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    HabitView m_habit;
    QColor m_color;
    QList<int> m_days;
    int m_activeDay = 1;
    int m_year = 2026;
    int m_month = 1;
};
