#pragma once
// The bottom navigation bar of the narrow frame: six coloured destinations
// around a raised, breathing hub button that leads home.
//
// The bar widget covers the bar itself. The hub button and its glows stick
// out above it: the button is a sibling widget over the bar, and the glows
// are painted by a sibling layer that lets clicks through to the screen
// under it. The bar places and removes both with itself.

#include "shell/frame_layout.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {
class AnimationController;
}

struct NavItemData {
    int index;
    QString activeIcon;
    QString icon;
    QString label;
    QRgb darkColor;
    QRgb lightColor;
};

// The six destinations, left to right (the hub sits between the third and the fourth).
const std::vector<NavItemData>& bottomNavItems();

class AnimatedHubFab : public QAbstractButton {
    Q_OBJECT
public:
    AnimatedHubFab(bool isActive, bool isCompact, bool isLandscape, std::function<void()> onTap, QWidget* parent = nullptr);
    ~AnimatedHubFab() override;

    void setState(bool isActive, bool isCompact, bool isLandscape);
    bool isActive() const { return m_active; }
    qreal diameter() const;
    qreal iconSize() const;
    // The breathing values: scale 0.98 to 1.06, glow 0.45 to 0.95, eased in
    // and out over a 2 s controller running forward and back.
    qreal scaleValue() const;
    qreal glowValue() const;
    // The scale the button is drawn at: the breathing scale while active, 1 otherwise.
    qreal drawnScale() const { return m_active ? scaleValue() : 1.0; }
    ui::AnimationController* controller() const { return m_controller; }

    // The glows around the button, centred on `centre` (the glow layer paints them).
    void paintGlows(QPainter& p, QPointF centre) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void ticked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_active;
    bool m_compact;
    bool m_landscape;
    std::function<void()> m_onTap;
    ui::AnimationController* m_controller;
};

class CustomBottomNavBar : public QWidget {
    Q_OBJECT
public:
    CustomBottomNavBar(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                       QWidget* parent = nullptr);
    ~CustomBottomNavBar() override;

    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }
    // Sizes by window class; the frame sets them on every layout.
    void setWindowClass(bool compact, bool landscape, qreal bottomInset = 0);
    const shell::BottomBarMetrics& metrics() const { return m_metrics; }
    // The bar's height including the bottom inset.
    int barHeight() const;

    AnimatedHubFab* hub() const { return m_hub; }
    QAbstractButton* itemButton(int position) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeOverlays();
    QRectF haloRect() const;
    int m_currentIndex;
    std::function<void(int)> m_onTap;
    std::function<void()> m_onHubTap;
    shell::BottomBarMetrics m_metrics;
    bool m_compact = false;
    bool m_landscape = false;
    qreal m_bottomInset = 0;
    QList<QAbstractButton*> m_items;
    QPointer<AnimatedHubFab> m_hub;
    QPointer<QWidget> m_glow;
    friend class HubGlowLayer;
};
