#pragma once
// Choosing a time of day, as a dialog on the root navigator: a help text,
// the time written out, and spinners for the hour, the minute and (on a
// 12-hour clock) AM/PM, then "Cancel" / "OK".
//
//   const ui::ViewGuard alive(this);
//   const std::optional<QTime> start = co_await ui::showTimePicker(this, {.initial = QTime(9, 0)});
//   if (!alive || !start) co_return;
//
// Keyboard: Tab moves between the spinners, Up/Down change the focused one
// (round past the ends), digits type a value, Enter picks, Escape cancels.
// The wheel turns a spinner only while it has focus. Tests pick without
// clicking: TimePicker::pickForTesting(time).

#include "ui/focus_ring.h"

#include <QStringList>
#include <QTime>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ui {

class Label;

// The hour of a 12-hour clock (1..12) and its half of the day (pure).
struct Hour12 {
    int hour = 12;
    bool pm = false;
    bool operator==(const Hour12&) const = default;
};
Hour12 toHour12(int hour24);
int toHour24(int hour12, bool pm);
// The time as the pickers write it: "9:05 AM", or "09:05" on a 24-hour clock.
QString formatTime(const QTime& time, bool use24Hour);

// One wheel of values: a chevron above, the value, a chevron below.
class TimeSpinner : public QWidget {
    Q_OBJECT
public:
    TimeSpinner(const QStringList& labels, QWidget* parent = nullptr);
    int index() const { return m_index; }
    void setIndex(int index);
    // Moves by `count` values, round past the ends.
    void stepBy(int count);
    QString currentLabel() const { return m_labels.value(m_index); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void indexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Part { None, Up, Value, Down };
    Part partAt(const QPointF& pos) const;
    QRectF partRect(Part part) const;
    QStringList m_labels;
    int m_index = 0;
    Part m_hover = Part::None;
    Part m_pressed = Part::None;
    QString m_typed;
    int m_wheel = 0;
    FocusRingState m_ring;
};

struct TimePickerOptions {
    QTime initial = QTime(9, 0);
    QString helpText;  // default: "Select time"
    bool use24Hour = false;
    int minuteStep = 1;  // the minutes offered: 0, step, 2 × step…
    QString confirmText;  // default: "OK"
    QString cancelText;   // default: "Cancel"
};

// The picker's content. Its route completes with the picked QTime.
class TimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TimePicker(const TimePickerOptions& options, QWidget* parent = nullptr);

    QTime time() const;
    // Shows `time` (its minute brought down to the step).
    void setTime(const QTime& time);
    TimeSpinner* hourSpinner() const { return m_hours; }
    TimeSpinner* minuteSpinner() const { return m_minutes; }
    TimeSpinner* periodSpinner() const { return m_period; }

    void confirm();
    // Picks `time` as turning the spinners and pressing "OK" do; false (and
    // nothing picked) for an invalid time or a minute off the step.
    bool pickForTesting(const QTime& time);

Q_SIGNALS:
    void picked(const QTime& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateTitle();
    bool m_24;
    int m_step;
    Label* m_title;
    TimeSpinner* m_hours;
    TimeSpinner* m_minutes;
    TimeSpinner* m_period = nullptr;
};

QCoro::Task<std::optional<QTime>> showTimePicker(const QWidget* context, TimePickerOptions options);

}  // namespace ui
