#pragma once
// Support reports: a bug report or a suggestion the student filed, its
// status, the support team member it is assigned to, a target date, and its
// conversation with the team. Read leniently from the server and from the
// cache (vlr_cached_my_reports); toJson() and fromJson() round-trip.

#include "base/color_role.h"
#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct ReportAuthor {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> avatar;

    static ReportAuthor fromJson(const Json& map);
    // The author of a message that names none.
    static ReportAuthor unknown();
    Json toJson() const;
};

struct ReportMessage {
    QString id;
    std::optional<QString> body;
    QDateTime createdAt;
    std::optional<QDateTime> deletedAt;
    ReportAuthor author;

    static ReportMessage fromJson(const Json& map);
    Json toJson() const;
    // Shown as "This message was deleted": deleted, or without a body.
    bool isDeleted() const { return deletedAt.has_value() || !body.has_value(); }
};

struct ReportItem {
    QString id;
    std::optional<QString> userId;
    QString type = QStringLiteral("BUG");
    QString title;
    QString description;
    std::optional<QString> imageUrl;
    std::optional<QString> pageUrl;
    QString status = QStringLiteral("OPEN");
    QDateTime createdAt;
    std::optional<QDateTime> eta;
    std::optional<QDateTime> etaUpdatedAt;
    QString conversationStatus = QStringLiteral("NONE");
    std::optional<QDateTime> conversationOpenedAt;
    std::optional<QDateTime> conversationClosedAt;
    std::optional<ReportAuthor> assignedTo;
    std::optional<ReportAuthor> user;
    QList<ReportMessage> messages;
    int messageCount = 0;

    static ReportItem fromJson(const Json& map);
    Json toJson() const;

    bool isBug() const { return type == QLatin1String("BUG"); }
    bool isConversationOpen() const { return conversationStatus == QLatin1String("OPEN"); }
    bool hasConversation() const { return conversationStatus != QLatin1String("NONE"); }
    bool hasImage() const { return imageUrl && !imageUrl->isEmpty(); }
};

namespace reports {

// "SUGGESTION" for any spelling of it, else "BUG".
QString typeOf(const QString& text);
// The status as a chip reads: "IN_PROGRESS" as "IN PROGRESS".
QString statusLabel(const QString& status);
// The status's colour: OPEN slate, IN_PROGRESS blue, ACCEPTED amber,
// RESOLVED green, REJECTED red, anything else a light slate.
ColorRole statusColor(const QString& status);
// The conversation mark of a list card: "Chat open", "Chat (3)" or "Chat
// closed"; empty while there is no conversation.
QString chatLabel(const ReportItem& report);
// Whether a message is the student's own: a non-empty author id equal to the
// non-empty signed-in id, or else to the report's non-empty userId.
bool isOwnMessage(const ReportMessage& message, const QString& signedInId, const std::optional<QString>& reportUserId);
// The name a screenshot is uploaded under: "report_<ms>_" and the picked
// file's name with every character but ASCII letters, digits, ".", "_" and
// "-" made "_".
QString uploadName(qint64 nowMs, const QString& fileName);

// The limits of the report sheet.
inline constexpr int kMaxTitle = 140;
inline constexpr int kMinTitle = 3;
inline constexpr int kMaxDescription = 4000;
inline constexpr int kMinDescription = 10;
inline constexpr qint64 kMaxImageBytes = 10'485'760;
// What the sheet says is wrong before it sends (in this order), or empty.
QString validationMessage(const QString& title, const QString& description, bool uploading);

// Where a screenshot's upload goes, as the presign reply says (each at its
// top level or under "data"; none when absent or null).
struct UploadTarget {
    std::optional<QString> uploadUrl;  // "uploadUrl", "data.uploadUrl", then "url"
    std::optional<QString> key;        // "key", "data.key"
    std::optional<QString> fileUrl;    // "publicUrl", "fileUrl", "data.fileUrl"
    static UploadTarget fromJson(const Json& presign);
};
// Whether the screenshot may be put to `url`: an http(s) address with a host.
bool isUploadAddress(const QString& url);
// The address a stored screenshot is read from: <base>/uploads/file?key=<key>.
QString fileUrl(const QString& restBase, const QString& key);
// A screenshot reference made loadable against the REST base: "" for none;
// data: and blob: as they are; a real `key` query parameter re-pointed to
// fileUrl(); a path from "/" below the base; anything else unchanged.
QString resolveImageUrl(const std::optional<QString>& reference, const QString& restBase);
// Whether the screens may load `url`: http(s) with a host, or a data: URL.
bool isLoadable(const QString& url);

}  // namespace reports
