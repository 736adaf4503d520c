#pragma once
// The timetable's dialogs' content: the slot form of "Schedule Class Slot"
// and "Edit Timetable Slot", and the exam form of "Add Target Exam
// Countdown". The screen shows them (timetable_screen.h) and reads their
// values when the student saves.

#include "ui/mounted.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QWidget>
#include <optional>

class QLabel;
namespace ui {
class Badge;
class ColorPickerRow;
class Label;
class Slider;
class TextField;
}  // namespace ui

class SlotForm : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    explicit SlotForm(Mode mode, QWidget* parent = nullptr);

    // What the student entered, as the dialog's save reads it.
    struct Values {
        QString subject;  // trimmed
        QString topic;
        QString room;
        QDateTime date;
        QString startLabel;  // 12-hour texts ("09:00 AM", "9:05 AM")
        QString endLabel;
        QColor color;
    };
    Values values() const;

    void setSubject(const QString& text);
    void setTopic(const QString& text);
    void setRoom(const QString& text);
    void setDate(const QDateTime& date);
    // Add: the clock times (their labels follow); edit: the labels alone.
    void setTimes(QTime start, QTime end);
    void setLabels(const QString& start, const QString& end);
    void setColor(const QColor& color);

    // Whether the class ends the next day, and the texts that say so.
    bool isOvernight() const;
    QString durationText() const;  // add only: "Duration: 1h 30m"
    ui::Label* durationPill() const { return m_duration; }
    QWidget* overnightNotice() const { return m_notice; }
    ui::Label* nextDayBadge() const { return m_plusDay; }

    // The pickers of the boxes (tests pick through the kit's pickers).
    ui::ViewTask pickDate();
    ui::ViewTask pickStart();
    ui::ViewTask pickEnd();

private:
    void refresh();
    Mode m_mode;
    ui::TextField* m_subject;
    ui::TextField* m_topic;
    ui::TextField* m_teacher;
    ui::TextField* m_room;
    ui::Label* m_dateText;
    ui::Label* m_startText;
    ui::Label* m_endText;
    ui::Label* m_duration = nullptr;
    ui::Label* m_plusDay;
    QWidget* m_notice;
    ui::Label* m_noticeText;
    ui::ColorPickerRow* m_colors = nullptr;
    QDateTime m_date;
    QTime m_start{9, 0};
    QTime m_end{10, 30};
    QString m_startLabel;
    QString m_endLabel;
    QColor m_color;
};

class ExamTargetForm : public QWidget {
    Q_OBJECT
public:
    explicit ExamTargetForm(QWidget* parent = nullptr);
    QString name() const;  // trimmed
    int days() const;      // 1 … 180
    ui::TextField* nameField() const { return m_name; }
    ui::Slider* slider() const { return m_slider; }

private:
    ui::TextField* m_name;
    ui::Slider* m_slider;
    ui::Label* m_daysText;
};
