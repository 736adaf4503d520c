#pragma once
// The frame of a screen that shows data from the server. Use it for every
// page reached from the navigation that loads something: it gives the back
// bar (back arrow, title, optional subtitle, trailing actions), pull to
// refresh and F5, and the four states such a page is in:
//
//   Loading  the skeleton (a SkeletonSpec); only while there is nothing to show yet
//   Content  the screen's own content
//   Empty    an icon, a title and a line of text (EmptyStateView)
//   Error    the error text and "Retry"
//
// with a note above the content while what is shown came from the cache.
//
//   auto* scaffold = new ui::ScreenScaffold(tr("Notifications"), this);
//   scaffold->setOnBack(onBack);
//   scaffold->setSkeleton(skeleton::list(4));
//   scaffold->setContent(page);
//   scaffold->setEmpty("notifications_off", tr("No notifications yet"), tr("..."));
//   scaffold->setOnRefresh([this] { return load(); });
//   ...
//   scaffold->setState(list.isEmpty() ? ui::ScreenScaffold::State::Empty : ui::ScreenScaffold::State::Content);
//
// Content that is not a scroll area itself is put into one.

#include "ui/skeletons.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class EmptyStateView;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;

namespace ui {

class Button;
class IconButton;
class Label;
class PullToRefresh;

class ScreenScaffold : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Content, Empty, Error };
    Q_ENUM(State)

    explicit ScreenScaffold(const QString& title, QWidget* parent = nullptr);

    // The back bar.
    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);  // none: no second line
    // Shows the back arrow; pressing it calls `onBack`.
    void setOnBack(std::function<void()> onBack);
    // A trailing action of the bar (a text button, an icon button), after
    // the ones added before.
    void addAction(QWidget* action);
    // The bar lines up with a content column of this width (720 by default).
    void setContentWidth(int px);

    // The states.
    void setSkeleton(const SkeletonSpec& blocks);
    // Takes `content` over; a scroll area keeps its own scrolling and gets
    // the pull gesture, any other widget is put into a scroll area.
    void setContent(QWidget* content);
    void setEmpty(const QString& icon, const QString& title, const QString& text);
    // The error state's text, and what "Retry" does (none: a refresh).
    void setError(const QString& text, std::function<void()> retry = {});
    void setState(State state);
    State state() const { return m_state; }
    // Whether what is shown came from the cache (the offline note shows
    // with the content then).
    void setFromCache(bool fromCache);
    bool isFromCache() const { return m_fromCache; }

    // What a pull, F5 and "Retry" without a callback of its own run; the
    // spinner stays until it has finished. refreshRequested() is emitted
    // whether or not one is set.
    void setOnRefresh(std::function<QCoro::Task<void>()> onRefresh);
    // Refreshes unless a refresh is running; completes when it has finished.
    QCoro::Task<void> refresh();
    bool isRefreshing() const { return m_refreshing; }

    QWidget* backBar() const { return m_bar; }
    IconButton* backButton() const { return m_back; }
    Label* titleLabel() const { return m_title; }
    Label* subtitleLabel() const { return m_subtitle; }
    QWidget* content() const { return m_content; }
    SkeletonLoader* loader() const { return m_loader; }
    QWidget* skeleton() const;
    EmptyStateView* emptyView() const { return m_empty; }
    QWidget* errorView() const { return m_errorPage; }
    Label* errorLabel() const { return m_errorText; }
    Button* retryButton() const { return m_retry; }
    QWidget* offlineNote() const { return m_offline; }
    // The pull gesture of the content (nullptr before setContent()).
    PullToRefresh* pullToRefresh() const { return m_contentPull; }

Q_SIGNALS:
    void refreshRequested();
    void stateChanged(ui::ScreenScaffold::State state);

private:
    QCoro::Task<void> runRefresh();
    void retry();
    void updateOffline();

    State m_state = State::Loading;
    bool m_fromCache = false;
    bool m_refreshing = false;
    int m_contentWidth = 720;
    std::function<void()> m_onBack;
    std::function<void()> m_retryAction;
    std::function<QCoro::Task<void>()> m_onRefresh;

    QWidget* m_bar = nullptr;
    QHBoxLayout* m_actions = nullptr;
    IconButton* m_back = nullptr;
    Label* m_title = nullptr;
    Label* m_subtitle = nullptr;
    QWidget* m_offline = nullptr;
    QWidget* m_skeletonHolder = nullptr;
    SkeletonLoader* m_loader = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_emptyPage = nullptr;
    EmptyStateView* m_empty = nullptr;
    QWidget* m_errorPage = nullptr;
    Label* m_errorText = nullptr;
    Button* m_retry = nullptr;
    PullToRefresh* m_contentPull = nullptr;
    PullToRefresh* m_emptyPull = nullptr;
};

}  // namespace ui
