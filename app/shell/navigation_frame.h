#pragma once
// The frame the main navigation shows its screens in (the responsive
// scaffold with rail, bars and drawer; a plain stand-in until then).
//
// The main navigation makes it once with the selected index, what a pick of
// a destination does (onTap), what the hub button does (onHubTap) and the
// builder of a screen by index. On every switch it calls setCurrentIndex,
// and the frame builds the screen afresh through the builder; it may call the
// builder again whenever it needs the screen anew (a change between its wide
// and narrow layouts). The frame owns the screen it shows and disposes of it
// (ui::dispose) when it replaces it.

#include <QWidget>
#include <functional>

class NavigationFrame : public QWidget {
    Q_OBJECT
public:
    using ScreenBuilder = std::function<QWidget*(int index)>;
    using QWidget::QWidget;

    // Shows screen `index`, built afresh (also for the index already shown).
    virtual void setCurrentIndex(int index) = 0;
    virtual int currentIndex() const = 0;
    virtual QWidget* currentScreen() const = 0;
};

// The frame the main navigation uses (the one place to swap it).
NavigationFrame* createNavigationFrame(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                                       NavigationFrame::ScreenBuilder screens, QWidget* parent);
