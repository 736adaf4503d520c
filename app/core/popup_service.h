#pragma once
// Announcements for the signed-in student: fetches the pending one, shows it
// at most once per sign-in (every time when it asks for that), and passes
// the student's vote and dismissal (with an optional snooze in days) to the
// server. No failure reaches the caller.
//
// The announcement dialog belongs to the app shell; it reaches this service
// through AnnouncementPresenter, installed once at start-up.

#include "core/announcement_popup.h"
#include "base/singleton.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What the announcement dialog may do with the announcement it shows.
struct AnnouncementActions {
    // The close controls, "Close" and "Got it" (no snooze days), "Remind me
    // later" (3 days) and the call to action (no snooze days) call this,
    // then close the dialog without waiting for it. Yields whether the
    // server confirmed the dismissal.
    std::function<QCoro::Task<bool>(std::optional<int> snoozeDays)> dismiss;
    // A vote for the option at `optionIndex` (its position in pollOptions);
    // yields the new poll results, or nullopt when the vote failed or the
    // reply carried none.
    std::function<QCoro::Task<std::optional<PollStats>>(int optionIndex)> vote;
};

class AnnouncementPresenter {
public:
    virtual ~AnnouncementPresenter() = default;
    // AnnouncementPopupDialog over the root navigator: modal, a tap outside
    // closes it, the barrier is black at 72 % opacity. Completes when it has
    // closed.
    virtual QCoro::Task<void> showAnnouncement(AnnouncementPopup popup, AnnouncementActions actions) = 0;
};

class PopupService : public QObject, public Singleton<PopupService> {
    Q_OBJECT
    friend class Singleton<PopupService>;

public:
    // Shows the pending announcement over the root navigator. Returns at
    // once while an announcement is showing, when nobody is signed in, or
    // while no root navigator is on screen (also when it goes while the
    // announcement is fetched).
    QCoro::Task<void> checkAndPrompt();
    // The pending announcement, or nullopt (also for an unreadable one).
    QCoro::Task<std::optional<AnnouncementPopup>> fetchPending();
    QCoro::Task<std::optional<PollStats>> vote(QString id, int optionIndex);
    // True when the server confirmed. Snooze days above 0 are sent.
    QCoro::Task<bool> dismiss(QString id, std::optional<int> snoozeDays = std::nullopt);
    // Forgets which announcements were shown; a session started or ended.
    void resetSession();

    // Session hooks: both forget the announcements already shown.
    void onSessionStarted() { resetSession(); }
    void onSessionEnded() { resetSession(); }

    bool isShowing() const { return m_showing; }
    const QSet<QString>& shownIds() const { return m_shownIds; }

    // Installed by the app shell at start-up. Without one, nothing shows.
    void setPresenter(std::unique_ptr<AnnouncementPresenter> presenter) { m_presenter = std::move(presenter); }
    AnnouncementPresenter* presenter() const { return m_presenter.get(); }

private:
    PopupService() = default;

    QSet<QString> m_shownIds;
    bool m_showing = false;
    std::unique_ptr<AnnouncementPresenter> m_presenter;
};
