#pragma once
// The painted elements of the timer screen: the dial, the play button and the
// Pomodoro steps.

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <optional>
#include <utility>

namespace ui {
class AnimationController;
}

namespace timerui {

// The radial dial: progress ring, glow while counting, and on a disc the
// status tag, the time and the subject.
class TimerDial : public QWidget {
    Q_OBJECT
public:
    explicit TimerDial(QWidget* parent = nullptr);
    void setLarge(bool large);
    bool isLarge() const { return m_large; }
    // The height the dial may take (none: its full size); a short window
    // gets a smaller ring, never below the smallest, so that the controls
    // under it stay in view.
    void setRoom(std::optional<int> height);
    // The ring's diameter now.
    qreal ringDiameter() const;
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
    std::optional<int> m_room;
    std::pair<qreal, int> fitted() const;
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

}  // namespace timerui
