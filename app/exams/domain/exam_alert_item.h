#pragma once
// Official exam notices (notifications, admit cards, results, answer keys):
// one notice as the server sends it and the store keeps it, and the rules of
// the notices screen (categories, accents, the link and its label, the
// built-in notices shown while neither the store nor the server has any).

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

struct ExamAlertItem {
    QString id;
    QString title = QStringLiteral("Exam Notice");
    QString examName = QStringLiteral("Govt");
    QString type = QStringLiteral("NOTIFICATION");  // upper case, blanks for "_"
    QDateTime date;                                 // as written; now when absent
    std::optional<QString> url;
    std::optional<QString> shortDescription;
    std::optional<qint64> totalVacancies;
    std::optional<QDateTime> applicationEndDate;
    std::optional<QString> applyOnlineUrl;
    std::optional<QString> officialNotificationUrl;

    // Reads the server's keys (and alternatives); "totalVacancies" that is no
    // number fails the read (json::TypeError).
    static ExamAlertItem fromJson(const Json& map);
    // id, title, examName, type, date, then the optional fields present.
    Json toJson() const;

    bool operator==(const ExamAlertItem&) const = default;
};

namespace notices {

// ALL, NOTIFICATION, ADMIT CARD, RESULTS, ANSWER KEY.
const QStringList& categories();
inline constexpr const char* kAll = "ALL";

// Whether `item` is listed under `category`: its type contains the category,
// or the category its type.
bool passes(const ExamAlertItem& item, const QString& category);
QList<ExamAlertItem> filtered(const QList<ExamAlertItem>& items, const QString& category);

// The accent of a notice of `type` (the first that its type names).
enum class Accent { AdmitCard, Result, AnswerKey, Closing, Other };
Accent accent(const QString& type);

// "Apply Now" when the notice carries an apply-online address (even an
// empty one), else "Official Notice".
QString linkLabel(const ExamAlertItem& item);

// The notices of a GET /exam-notifications reply: a bare list, or the first
// of "items", "notifications", "data" present; elements that are no objects
// are skipped; anything else is an empty list. Throws json::TypeError for a
// notice that cannot be read.
QList<ExamAlertItem> fromReply(const Json& reply);

// The four notices shown while neither the store nor the server has any,
// dated from `now`.
QList<ExamAlertItem> builtIn(const QDateTime& now);

// The address a link opens: the trimmed text when it is an http or https
// address with a host; none for anything else (blank, another scheme, no host).
std::optional<QUrl> webAddress(const QString& text);

}  // namespace notices
