/*
 * Converts support reports between JSON and structs and holds the rules for showing, validating
 * and attaching to them. Reading goes through small helpers that give an empty optional for an
 * absent member, and each fromJson then picks its default. Status texts are upper-cased on reading
 * because the conversation tests compare exact upper-case words. For screenshots, UploadTarget
 * reads where to send the file, fileUrl builds the address to read it from, and resolveImageUrl
 * turns stored references that carry a key into that form.
 */
#include "content/domain/report_records.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Does not insist on a string: whatever the member holds goes through toText, so an id may arrive
// as a number.
std::optional<QString> reportTextOf(const Json& obj, std::string_view key) {
    const Json* v = json::member(obj, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

std::optional<QString> nestedText(const Json& obj, std::string_view outer, std::string_view key) {
    const Json* inner = json::member(obj, outer);
    return inner ? reportTextOf(*inner, key) : std::nullopt;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<QDateTime> dateOf(const Json& obj, std::string_view key) {
    const Json* v = json::member(obj, key);
    // A date sent as a number counts as absent; the caller then chooses between no date and the
    // current time.
    if (!v || !v->is_string()) return std::nullopt;
    return isodate::parse(json::qs(v->get<std::string>()));
}

Json reportOptionalText(const std::optional<QString>& value) { return value ? Json(json::ss(*value)) : Json(); }
Json dateJson(const QDateTime& date) { return json::ss(isodate::toUtcText(date)); }
Json optionalDate(const std::optional<QDateTime>& date) { return date ? dateJson(*date) : Json(); }

std::optional<ReportAuthor> authorOf(const Json& obj, std::string_view key) {
    const Json* v = json::member(obj, key);
    // Empty for anything but an object, which lets a message fall back to unknown() while a report
    // keeps no assignee or user.
    if (!v || !v->is_object()) return std::nullopt;
    return ReportAuthor::fromJson(*v);
}

}  // namespace

// --- Authors and messages ------------------------------------------------------------

ReportAuthor ReportAuthor::fromJson(const Json& map) {
    // An author without a name reads "Anonymous"; a message without an author object reads "User".
    // Both can carry an empty id, which isOwnMessage treats as nobody's.
    return {reportTextOf(map, "id").value_or(QString()), reportTextOf(map, "name").value_or(QStringLiteral("Anonymous")),
            reportTextOf(map, "email"), reportTextOf(map, "avatar")};
}

ReportAuthor ReportAuthor::unknown() { return {QString(), QStringLiteral("User"), std::nullopt, std::nullopt}; }

Json ReportAuthor::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["name"] = json::ss(name);
    if (email) out["email"] = json::ss(*email);
    if (avatar) out["avatar"] = json::ss(*avatar);
    return out;
}

ReportMessage ReportMessage::fromJson(const Json& map) {
    ReportMessage m;
    m.id = reportTextOf(map, "id").value_or(QString());
    m.body = reportTextOf(map, "body");
    // A missing date becomes the time of reading, so createdAt is set in any case; deletedAt stays
    // empty, since a value there marks the message as deleted.
    m.createdAt = dateOf(map, "createdAt").value_or(Clock::current().now());
    m.deletedAt = dateOf(map, "deletedAt");
    m.author = authorOf(map, "author").value_or(ReportAuthor::unknown());
    return m;
}

Json ReportMessage::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["body"] = reportOptionalText(body);
    out["createdAt"] = dateJson(createdAt);
    if (deletedAt) out["deletedAt"] = dateJson(*deletedAt);
    out["author"] = author.toJson();
    return out;
}

// --- Reports -------------------------------------------------------------------------

ReportItem ReportItem::fromJson(const Json& map) {
    ReportItem r;
    r.id = reportTextOf(map, "id").value_or(QString());
    r.userId = reportTextOf(map, "userId");
    r.type = reports::typeOf(reportTextOf(map, "type").value_or(QString()));
    r.title = reportTextOf(map, "title").value_or(QString());
    r.description = reportTextOf(map, "description").value_or(QString());
    r.imageUrl = reportTextOf(map, "imageUrl");
    r.pageUrl = reportTextOf(map, "pageUrl");
    r.status = reportTextOf(map, "status").value_or(QStringLiteral("OPEN")).toUpper();
    r.createdAt = dateOf(map, "createdAt").value_or(Clock::current().now());
    r.eta = dateOf(map, "eta");
    r.etaUpdatedAt = dateOf(map, "etaUpdatedAt");
    // Upper-cased so that "open" from the server satisfies isConversationOpen(), which compares
    // exactly; an absent value means no conversation.
    r.conversationStatus = reportTextOf(map, "conversationStatus").value_or(QStringLiteral("NONE")).toUpper();
    r.conversationOpenedAt = dateOf(map, "conversationOpenedAt");
    r.conversationClosedAt = dateOf(map, "conversationClosedAt");
    r.assignedTo = authorOf(map, "assignedTo");
    r.user = authorOf(map, "user");
    if (const Json* messages = json::member(map, "messages"); messages && messages->is_array()) {
        for (const Json& m : *messages) {
            if (m.is_object()) r.messages.append(ReportMessage::fromJson(m));
        }
    }
    // Starts as the number of messages read, then a usable "_count.messages" overrides it. A list
    // entry with no messages but a count of 3 gives 3, and chatLabel shows "Chat (3)" while the
    // chat is open.
    r.messageCount = static_cast<int>(r.messages.size());
    if (const Json* count = json::member(map, "_count"); count && count->is_object()) {
        if (const Json* n = json::member(*count, "messages")) {
            bool ok = false;
            const int parsed = json::toText(*n).trimmed().toInt(&ok);
            if (ok) r.messageCount = parsed;
        }
    }
    return r;
}

Json ReportItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["userId"] = reportOptionalText(userId);
    out["type"] = json::ss(type);
    out["title"] = json::ss(title);
    out["description"] = json::ss(description);
    out["imageUrl"] = reportOptionalText(imageUrl);
    out["pageUrl"] = reportOptionalText(pageUrl);
    out["status"] = json::ss(status);
    out["createdAt"] = dateJson(createdAt);
    out["eta"] = optionalDate(eta);
    out["etaUpdatedAt"] = optionalDate(etaUpdatedAt);
    out["conversationStatus"] = json::ss(conversationStatus);
    out["conversationOpenedAt"] = optionalDate(conversationOpenedAt);
    out["conversationClosedAt"] = optionalDate(conversationClosedAt);
    out["assignedTo"] = assignedTo ? assignedTo->toJson() : Json();
    out["user"] = user ? user->toJson() : Json();
    Json list = Json::array();
    for (const ReportMessage& m : messages) list.push_back(m.toJson());
    out["messages"] = std::move(list);
    // Written in the nested shape fromJson reads, so a count larger than the messages held
    // survives the cache.
    out["_count"] = Json{{"messages", messageCount}};
    return out;
}

// --- Rules ---------------------------------------------------------------------------

namespace reports {

QString typeOf(const QString& text) {
    return text.toUpper() == QLatin1String("SUGGESTION") ? QStringLiteral("SUGGESTION") : QStringLiteral("BUG");
}

QString statusLabel(const QString& status) { return QString(status).replace(QLatin1Char('_'), QLatin1Char(' ')); }

ColorRole statusColor(const QString& status) {
    // Needed although fromJson upper-cases: a report built from a submit answer carries the
    // server's status as sent.
    const QString s = status.toUpper();
    if (s == QLatin1String("OPEN")) return ColorRole::TextMuted;
    if (s == QLatin1String("IN_PROGRESS")) return ColorRole::Info;
    if (s == QLatin1String("ACCEPTED")) return ColorRole::Warning;
    if (s == QLatin1String("RESOLVED")) return ColorRole::Success;
    if (s == QLatin1String("REJECTED")) return ColorRole::Danger;
    return ColorRole::Slate;
}

QString chatLabel(const ReportItem& report) {
    if (!report.hasConversation()) return {};
    if (!report.isConversationOpen()) return QStringLiteral("Chat closed");
    if (report.messageCount <= 0) return QStringLiteral("Chat open");
    return QStringLiteral("Chat (%1)").arg(report.messageCount);
}

bool isOwnMessage(const ReportMessage& message, const QString& signedInId, const std::optional<QString>& reportUserId) {
    const QString& author = message.author.id;
    // An author without an id, such as unknown(), belongs to nobody. The report's userId is the
    // fallback when the signed-in id is empty or differs.
    if (author.isEmpty()) return false;
    if (!signedInId.isEmpty() && author == signedInId) return true;
    return reportUserId && !reportUserId->isEmpty() && author == *reportUserId;
}

QString uploadName(qint64 nowMs, const QString& fileName) {
    QString safe = fileName;
    // With nowMs 1700, "my shot(1).png" becomes "report_1700_my_shot_1_.png". The loop works on
    // UTF-16 units, so an emoji stored as two units turns into two underscores.
    for (QChar& c : safe) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' ||
                          u == '_' || u == '-';
        if (!keep) c = QLatin1Char('_');
    }
    return QStringLiteral("report_%1_").arg(nowMs) + safe;
}

QString validationMessage(const QString& title, const QString& description, bool uploading) {
    // Lengths are taken after trimming, so "ab  " counts 2 and fails. The first failing check
    // wins, and the upload check comes last.
    if (title.trimmed().size() < kMinTitle) return QStringLiteral("Please enter a title of at least 3 characters");
    if (description.trimmed().size() < kMinDescription)
        return QStringLiteral("Please describe the issue in at least 10 characters");
    if (uploading) return QStringLiteral("Please wait for the screenshot to finish uploading");
    return {};
}

UploadTarget UploadTarget::fromJson(const Json& presign) {
    UploadTarget t;
    t.uploadUrl = reportTextOf(presign, "uploadUrl");
    // Later names are tried only while the value is absent. An empty text counts as found and ends
    // the search, so whoever uses the target has to test for emptiness.
    if (!t.uploadUrl) t.uploadUrl = nestedText(presign, "data", "uploadUrl");
    if (!t.uploadUrl) t.uploadUrl = reportTextOf(presign, "url");
    t.key = reportTextOf(presign, "key");
    if (!t.key) t.key = nestedText(presign, "data", "key");
    t.fileUrl = reportTextOf(presign, "publicUrl");
    if (!t.fileUrl) t.fileUrl = reportTextOf(presign, "fileUrl");
    if (!t.fileUrl) t.fileUrl = nestedText(presign, "data", "fileUrl");
    return t;
}

bool isUploadAddress(const QString& url) { return !url.isEmpty() && isWebAddress(QUrl(url)); }

QString fileUrl(const QString& restBase, const QString& key) {
    // The key is encoded in full, slashes included: "a/b c.jpg" becomes "a%2Fb%20c.jpg" and stays
    // one query value.
    return restBase + QStringLiteral("/uploads/file?key=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QString resolveImageUrl(const std::optional<QString>& reference, const QString& restBase) {
    if (!reference || reference->trimmed().isEmpty()) return {};
    const QString text = reference->trimmed();
    if (text.startsWith(QLatin1String("data:")) || text.startsWith(QLatin1String("blob:"))) return text;
    if (text.contains(QLatin1String("/uploads/file")) && text.contains(QLatin1String("key="))) {
        const QUrl url(text);
        if (url.isValid()) {
            // Decoded here because fileUrl encodes again; passing "a%2Fb" on as it is would give
            // "a%252Fb". The host of the reference is dropped in favour of restBase.
            const QString key = QUrlQuery(url).queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
            if (!key.isEmpty()) return fileUrl(restBase, key);
        }
    }
    // Only a real `key` parameter counts ("apikey=" or "monkey=" do not).
    static const QRegularExpression keyParameter(QStringLiteral("(?:^|[?&])key=([^&#]+)"));
    // Takes other references that carry a key, even a bare "key=a%2Fb": the capture stops at "&"
    // or "#", is decoded to "a/b" and is encoded once by fileUrl.
    if (const QRegularExpressionMatch m = keyParameter.match(text); m.hasMatch()) {
        const QString key = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
        if (!key.isEmpty()) return fileUrl(restBase, key);
    }
    if (text.startsWith(QLatin1Char('/'))) return restBase + text;
    return text;
}

bool isLoadable(const QString& url) {
    // A "blob:" reference passes resolveImageUrl unchanged but is not loadable here, as its scheme
    // is neither data nor http(s).
    if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return true;
    return isWebAddress(QUrl(url));
}

}  // namespace reports
