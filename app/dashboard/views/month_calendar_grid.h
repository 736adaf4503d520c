#pragma once
// The month's study calendar: seven columns of day cells (Monday first), each
// filled by the day's study band, bordered for today and for a met goal, with
// the day's number, a star for a met goal and the day's hours.

#include "dashboard/domain/analytics_data.h"

#include <QDate>
#include <QWidget>

class MonthCalendarGrid : public QWidget {
    Q_OBJECT
public:
    explicit MonthCalendarGrid(QWidget* parent = nullptr);
    void setMonth(const AnalyticsData& data, QDate today);

    static constexpr qreal kGap = 6;
    static constexpr qreal kWidthToHeight = 0.8;

    // The place's cell in widget coordinates for the current width.
    QRectF placeRect(int place) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnalyticsData m_data;
    QDate m_today;
};
