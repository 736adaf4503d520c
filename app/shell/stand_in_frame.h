#pragma once
// A plain navigation frame: the hub button and a row of the destinations
// over the screen. It stands in until the responsive scaffold is in place.

#include "core/navigation_frame.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

class StandInFrame : public NavigationFrame {
    Q_OBJECT
public:
    StandInFrame(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                 ScreenBuilder screens, QWidget* parent = nullptr);
    void setCurrentIndex(int index) override;
    int currentIndex() const override { return m_index; }
    QWidget* currentScreen() const override { return m_screen.data(); }

private:
    void markSelected();
    int m_index;
    std::function<void(int)> m_onTap;
    std::function<void()> m_onHubTap;
    ScreenBuilder m_screens;
    QList<QAbstractButton*> m_slots;
    QScrollArea* m_strip;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_screen;
};
