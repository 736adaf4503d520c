#pragma once
// The frame around every signed-in screen. On a wide window: a navigation
// rail on the left, the top bar, and the screen centred at most 1200 wide. On
// a narrow one: the top bar, the screen, and the bottom bar with the hub
// button over the lower edge. Both carry the side drawer (menu button), the
// bell with its unread dot (the notification sheet) and the avatar (profile).
//
// The main navigation hosts its screens in it (createNavigationFrame):
//
//   auto* frame = new ResponsiveNavigationScaffold(
//       NavigationService::instance().currentTab,
//       [this](int index) { switchTo(index); },    // rail, bottom bar, drawer, bell sheet, wordmark, avatar
//       [this] { switchTo(0); },                   // the hub button
//       [this](int index) { return buildScreen(index); });
//   ...
//   frame->setCurrentIndex(index);                 // builds screen `index` afresh
//
// The frame calls the screen builder whenever it needs the current screen:
// on setCurrentIndex (even for the index already shown) and when the window
// crosses between the wide and the narrow layout (the screen's identity
// changes then). The frame owns the screen it shows and disposes of it
// (ui::dispose) when it replaces it.

#include "shell/navigation_frame.h"
#include "shell/frame_layout.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CustomBottomNavBar;
class QAbstractButton;
class UserAvatarWidget;

namespace ui {
class Route;
}

class ResponsiveNavigationScaffold : public NavigationFrame {
    Q_OBJECT
public:
    ResponsiveNavigationScaffold(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                                 ScreenBuilder screens, QWidget* parent = nullptr);
    ~ResponsiveNavigationScaffold() override;

    // Shows screen `index` (clamped to 0 ... 26), built afresh (also for the
    // index already shown).
    void setCurrentIndex(int index) override;
    int currentIndex() const override { return m_index; }
    QWidget* currentScreen() const override { return m_screen; }
    // "screen_wide_<i>" or "screen_mobile_<i>": the shown screen's identity.
    QString screenKey() const { return m_screenKey; }

    // The layout in force (worked out at the last resize).
    const shell::FrameLayout& frameLayout() const { return m_layout; }
    bool isWide() const { return m_layout.wide; }

    // The top bar's actions, as the menu button and the bell run them.
    ui::Route* openDrawer();
    ui::Route* openNotifications();

    // Parts, for tests.
    QWidget* rail() const { return m_rail; }
    QWidget* topBar() const { return m_topBar; }
    CustomBottomNavBar* bottomBar() const { return m_bottomBar; }
    QWidget* bodyArea() const { return m_body; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout(bool forceScreen);
    void buildScreen();
    void setScreen(QWidget* screen);
    void placeScreen();
    static QString keyFor(bool wide, int index);
    void tap(int index);

    int m_index;
    std::function<void(int)> m_onTap;
    std::function<void()> m_onHubTap;
    ScreenBuilder m_screens;
    shell::FrameLayout m_layout;
    bool m_shownLayout = false;
    QString m_screenKey;
    QPointer<QWidget> m_screen;
    QWidget* m_body;
    QWidget* m_rail;
    QWidget* m_topBar;
    CustomBottomNavBar* m_bottomBar;
};
