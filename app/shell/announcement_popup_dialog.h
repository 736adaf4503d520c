#pragma once
// One server announcement in a dialog: an optional banner image, the kind's
// chip, title and body, an optional one-question poll that turns into its
// results once the student has voted, an optional call to action, and the
// choices to close it or be reminded in three days. It talks to no server
// itself: the dismissal and the vote go through the actions it was given.
// AnnouncementDialogPresenter shows it for PopupService.

#include "core/announcement_popup.h"
#include "core/popup_service.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace announcement {

struct KindMeta {
    QString label;  // "Success", "Heads up", "What's New", "Notice", "Announcement"
    QString icon;
    QRgb accent;
    qreal tintOpacity;
    std::optional<std::pair<QRgb, QRgb>> gradient;  // of the call-to-action button
};
KindMeta kindMeta(const QString& kind);

// An absolute http(s) link as it is; anything else as a path below the REST
// base (its trailing slashes removed, one "/" between).
QString resolveImageUrl(const QString& link, const QString& baseUrl);

// The result of the option at `index`: the first entry of `stats` with that
// index, else 0 votes and 0 %.
PollResultOption resultFor(const std::optional<PollStats>& stats, int index);

}  // namespace announcement

class AnnouncementPopupDialog : public QWidget {
    Q_OBJECT
public:
    AnnouncementPopupDialog(AnnouncementPopup popup, AnnouncementActions actions, QWidget* parent = nullptr);

    bool isVoting() const { return m_isVoting; }
    std::optional<int> votedOption() const { return m_votedOption; }
    const std::optional<PollStats>& pollStats() const { return m_pollStats; }

    // A tap on option `index` of the poll (its position, from 0).
    QCoro::Task<void> handleVote(int index);
    void handleDismiss(std::optional<int> snoozeDays);
    QCoro::Task<void> handleCta(QString link);

    // The banner's picture arrived (or failed: a null image).
    void setBannerImage(const QImage& image);

private:
    void build();
    void rebuildPoll();
    void loadBanner(const QString& url);

    AnnouncementPopup m_popup;
    AnnouncementActions m_actions;
    announcement::KindMeta m_meta;
    bool m_isVoting = false;
    std::optional<int> m_votedOption;
    std::optional<PollStats> m_pollStats;

    QWidget* m_banner = nullptr;
    QWidget* m_poll = nullptr;
    QVBoxLayout* m_pollRows = nullptr;
};

class AnnouncementDialogPresenter : public AnnouncementPresenter {
public:
    // Over the application's root navigator.
    QCoro::Task<void> showAnnouncement(AnnouncementPopup popup, AnnouncementActions actions) override;
};
