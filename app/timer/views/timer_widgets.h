#pragma once
// The painted elements of the timer screen: the dial, the play button, the
// subject and preset chips, the Pomodoro steps, the figure cards and the rows
// of today's sessions.

#include <QAbstractButton>
#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;
namespace ui {
class AnimationController;
}
#include "ui/surface.h"

namespace timerui {

// Draws `text` centred in `rect` with every digit in a cell of the widest
// digit's width, so that the time does not jitter as it counts. The font is
// scaled down when the text does not fit.
void paintTabularText(QPainter& p, const QRectF& rect, const QString& text, QFont font, const QColor& color);

// The radial dial: progress ring, glow while counting, and on a disc the
// status tag, the time and the subject.
class TimerDial : public QWidget {
    Q_OBJECT
public:
    explicit TimerDial(QWidget* parent = nullptr);
    void setLarge(bool large);
    bool isLarge() const { return m_large; }
    void setContent(double progress, const QColor& color, bool counting, const QString& tag, const QString& time,
                    const QString& subject);
    double progress() const { return m_progress; }
    QString tag() const { return m_tag; }
    QString time() const { return m_time; }
    QString subject() const { return m_subject; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_large = false;
    double m_progress = 0;
    QColor m_color;
    bool m_counting = false;
    QString m_tag, m_time, m_subject;
    ui::AnimationController* m_glow;
};

// The round play or pause button, 68 across, glowing in its own colour.
class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayButton(QWidget* parent = nullptr);
    void setState(bool counting, const QColor& color);
    bool showsPause() const { return m_counting; }
    QColor color() const { return m_shown; }
    QSize sizeHint() const override { return {112, 112}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_counting = false;
    QColor m_from, m_to, m_shown;
    ui::AnimationController* m_fade;
};

// A subject chip with its coloured dot; a long press (or a right click)
// asks to delete it.
class SubjectChip : public QAbstractButton {
    Q_OBJECT
public:
    SubjectChip(const QString& name, const QColor& color, QWidget* parent = nullptr);
    QString name() const { return m_name; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString m_name;
    QColor m_color;
    QTimer m_hold;
    bool m_held = false;
};

// A focus-length preset chip ("25m").
class PresetChip : public QAbstractButton {
    Q_OBJECT
public:
    PresetChip(int minutes, QWidget* parent = nullptr);
    int minutes() const { return m_minutes; }
    void setAccent(const QColor& color);
    QSize sizeHint() const override { return {58, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minutes;
    QColor m_accent;
};

// The four steps of the Pomodoro cycle.
class PomodoroSteps : public QWidget {
    Q_OBJECT
public:
    explicit PomodoroSteps(QWidget* parent = nullptr);
    void setCurrent(int set);
    int current() const { return m_current; }
    QSize sizeHint() const override { return {300, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_current = 1;
};

// One figure of today's statistics.
class StatCard : public ui::Card {
    Q_OBJECT
public:
    StatCard(const QString& title, const QString& icon, const QColor& color, QWidget* parent = nullptr);
    void setFigure(const QString& figure, const QString& caption);
    QString figure() const { return m_figure; }
    QString caption() const { return m_caption; }
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title, m_icon, m_figure, m_caption;
    QColor m_color;
};

}  // namespace timerui
