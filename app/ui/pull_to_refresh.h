#pragma once
// Pull-to-refresh for a scrolling page on the desktop: scrolling further up
// while the page is already at its top (a wheel or touchpad "pull"), or F5,
// runs the refresh once; a spinner stands at the top of the page until it
// has finished. A second pull while one runs waits for nothing and starts
// nothing.

#include <QObject>
#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

class QAbstractScrollArea;
class QShortcut;

namespace ui {
class Spinner;
}

namespace ui {

class PullToRefresh : public QObject {
    Q_OBJECT
public:
    PullToRefresh(QAbstractScrollArea* area, std::function<QCoro::Task<void>()> onRefresh);

    // Runs the refresh unless one is running; completes when it has finished.
    QCoro::Task<void> refresh();
    bool isRefreshing() const { return m_refreshing; }
    QWidget* indicator() const;
    // F5 runs the refresh (by default); off where an enclosing view has the
    // one F5 of the screen.
    void setShortcutEnabled(bool enabled);

    // Upward wheel travel at the top that counts as a pull (in eighths of a degree).
    static constexpr int kPullDistance = 360;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<QAbstractScrollArea> m_area;
    std::function<QCoro::Task<void>()> m_onRefresh;
    ui::Spinner* m_spinner;
    QShortcut* m_shortcut;
    QWidget* m_badge;
    bool m_refreshing = false;
    int m_pulled = 0;
};

}  // namespace ui
