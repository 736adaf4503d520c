#pragma once
// The first screen of every start: the brand, brought in by one 2200 ms
// timeline, always in the dark look. When its time is up it calls
// `onComplete` (only while it is still shown).

#include "ui/animation.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

class BrandLogoImage;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 2200;

    explicit SplashScreen(std::function<void()> onComplete, QWidget* parent = nullptr);

    // The five values of the timeline at `t` (0 to 1 over the 2200 ms).
    struct Frame {
        qreal logoScale;    // 0.7 to 1.0 over 0 to 45 %, ease-out-back
        qreal logoOpacity;  // 0 to 1 over 0 to 35 %, ease-in
        qreal titleFade;    // 0 to 1 over 35 to 65 %, ease-out
        qreal mottoFade;    // 0 to 1 over 55 to 85 %, ease-out
        qreal progress;     // 0 to 1 over 20 to 95 %, ease-in-out
    };
    static Frame frameAt(qreal t);
    Frame frame() const { return frameAt(_controller.value()); }

    ui::AnimationController& controller() { return _controller; }
    BrandLogoImage* logo() const { return _logo; }
    const QTimer& completionTimer() const { return _timer; }
    // Ends the splash as its timer does.
    void expire();

    // Where the parts sit in the current size (for tests and the paint).
    struct Layout {
        QRectF logo, title, motto, progress, foot;
        qreal titleScale = 1;
    };
    Layout layoutFor(const QSizeF& size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintTitle(QPainter& p, const QRectF& box, qreal scale);
    std::function<void()> _onComplete;
    ui::AnimationController _controller;
    QTimer _timer;
    BrandLogoImage* _logo = nullptr;
    QImage _titleGlow;
    QPointF _titleGlowOrigin;
};
