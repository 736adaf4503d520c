#pragma once
// The student's profile photo on its way to the server.
//
// A new photo is kept on this device at once (the cached avatar and the
// profile's picture address, as a JPEG data URL) and then uploaded in three
// steps: the server hands out an upload address and a file address
// (POST /uploads/presign), the bytes go to the upload address by a plain PUT,
// and the server's profile is pointed at the file address
// (PATCH /user/profile {avatar}).
//
// A photo that cannot reach the server stays pending under
// vlr_store_pending_avatar and is sent again when the server is reachable
// again, when a session of its student starts, and every 180 s while it
// waits; while it is pending, a profile loaded from the server does not
// replace it. A removal that cannot reach the server waits in the outbox
// (custom id "user_profile_avatar"), and while it waits a profile loaded from
// the server does not bring the old photo back. A change the server refuses
// (4xx) is undone on this device and reported with the server's message.

#include "base/json.h"
#include "base/singleton.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

class AvatarUploadService : public QObject, public Singleton<AvatarUploadService> {
    Q_OBJECT
    friend class Singleton<AvatarUploadService>;

public:
    static constexpr const char* kPendingKey = "vlr_store_pending_avatar";
    static constexpr const char* kOutboxId = "user_profile_avatar";
    static constexpr int kRetryIntervalMs = 180'000;
    // The PUT waits at most this long for the server.
    static constexpr int kUploadTimeoutMs = 60'000;

    enum class Outcome {
        Synced,         // the server holds the change
        SavedForLater,  // kept on this device; sent when the server is back
        Refused,        // the server refused; undone here (message set)
        Superseded,     // a newer photo or a removal replaced this one
    };
    struct Result {
        Outcome outcome = Outcome::SavedForLater;
        QString message;  // the server's message for a refusal
    };

    struct Pending {
        QString ownerId;         // the student the photo belongs to
        QString dataUrl;         // the photo, "data:image/jpeg;base64,..."
        QString fileUrl;         // set once the bytes reached the server
        QString previousAvatar;  // the server's picture address before the change
    };

    struct PresignTarget {
        QString uploadUrl;
        QString fileUrl;
    };

    // The photo as the profile's picture address.
    static QString dataUrlOf(const QByteArray& jpeg);
    // The upload and file addresses of a presign reply, or nullopt when the
    // reply is not an object or lacks either. A key gives the file address
    // `baseUrl` + "/uploads/file?key=" + the key as a query value.
    static std::optional<PresignTarget> readPresignReply(const Json& reply, const QString& baseUrl);
    static QString fileUrlForKey(const QString& baseUrl, const QString& key);

    // Stores `avatarUrl` as the signed-in student's picture on this device
    // (the cached avatar and the stored profile; a new profile named
    // "Aspirant" when nobody is signed in) and publishes the profile. Throws
    // when the store cannot be written.
    static void applyLocally(const QString& avatarUrl);

    // Keeps `jpeg` as the signed-in student's pending photo and shows it
    // (applyLocally); a removal still waiting in the outbox is dropped.
    // `previousAvatar` is the picture address before the change. Throws when
    // the store cannot be written (nothing is left pending then).
    void stagePhoto(const QByteArray& jpeg, const QString& previousAvatar);
    // Uploads the staged photo.
    QCoro::Task<Result> uploadPhoto();
    // Forgets a pending photo and shows none (applyLocally("")); returns the
    // picture address the server holds. Throws when the store cannot be written.
    QString stageRemoval(const QString& previousAvatar);
    // Tells the server the photo is removed, through the outbox when it
    // cannot be reached; a refusal puts `serverAvatar` back.
    QCoro::Task<Result> removePhoto(QString serverAvatar);
    // Sends the pending photo again; SavedForLater at once while an attempt runs.
    QCoro::Task<Result> retryPending();

    // The photo kept on this device (vlr_custom_avatar_base64); empty when
    // there is none or the store is not open yet.
    static QString keptPhoto();

    std::optional<Pending> pending() const;
    bool isUploading() const { return m_running > 0; }
    bool retryTimerActive() const { return m_retryTimer.isActive(); }

private:
    AvatarUploadService();
    QCoro::Task<Result> attempt(quint64 generation);
    void storePending(const Pending& pending);
    void clearPending();
    void undo(const QString& previousAvatar);
    // Keeps a pending photo or a waiting removal on the profile that the
    // server's copy would replace.
    void guardProfile();
    void updateRetryTimer();

    quint64 m_generation = 0;
    int m_running = 0;
    bool m_guarding = false;
    QTimer m_retryTimer;
};
