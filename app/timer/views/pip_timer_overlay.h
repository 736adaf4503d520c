#pragma once
// The compact timer shown instead of the whole application while
// picture-in-picture is on: subject, mode or pause tag, the time, a progress
// bar (not for the stopwatch), Pause or Resume, Stop, and a button back to the
// full application. It holds no state of its own: every publication of the
// timer engine redraws it.

#include <QColor>
#include <QWidget>

namespace ui {
class Button;
class IconButton;
}  // namespace ui

class PipTimerOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PipTimerOverlay(QWidget* parent = nullptr);

    // What it shows for the engine's current state.
    QColor accentColor() const;
    QString tagText() const;
    QString timeText() const;
    // Share of the countdown done, 0 … 1; nullopt for the stopwatch (no bar).
    std::optional<double> progress() const;
    // Below 140 px of height: smaller type and tighter spacing.
    bool isCompact() const { return height() < 140; }
    // Where the compact timer stands: the whole overlay up to 400 × 225,
    // centred in a larger window (which the native side may not shrink).
    QRect panelRect() const;
    static constexpr QSize kPanelMax{400, 225};

    QSize sizeHint() const override { return {320, 180}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutChildren();
    int sideMargin() const { return panelRect().width() > 300 ? 16 : 10; }
    QRectF timeRect() const;

    ui::Button* m_pauseResume;
    ui::Button* m_stop;
    ui::IconButton* m_expand;
};
