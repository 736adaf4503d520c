/*
 * Reads exam notices from JSON, writes them back, and supplies the rules for listing them.
 * fromReply() finds the array in a reply and hands its objects to fromJson(), which settles
 * missing fields through chains of fallback keys. The type text made there, upper case with
 * spaces, is what the category filter and the accent choice later search in. Built-in notices are
 * assembled directly, without going through JSON.
 */
#include "exams/domain/exam_alert_item.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "core/url_launcher.h"

#include <cmath>

namespace {

// A present key: there with a value that is not null.
std::optional<QString> present(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// Treats an empty text as absent, where present() would return it. Used where an empty value must
// not decide the notice's kind.
std::optional<QString> nonEmpty(const Json& map, std::string_view key) {
    auto text = present(map, key);
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// Takes a copy, as replace() changes the string in place.
QString spaced(QString text) { return text.replace(QLatin1Char('_'), QLatin1Char(' ')); }

// The optional must hold a value; toJson() tests each one before calling this.
Json optText(const std::optional<QString>& text) { return json::ss(*text); }

}  // namespace

ExamAlertItem ExamAlertItem::fromJson(const Json& map) {
    ExamAlertItem item;
    std::optional<QString> status = nonEmpty(map, "applicationStatus");
    if (status) status = status->toUpper();
    QString kind = present(map, "type").value_or(QString()).toUpper();
    // Without a type the kind is inferred, the most specific link first. A notice with only a
    // resultUrl becomes "RESULTS"; one with only the status "closing_soon" becomes "CLOSING SOON",
    // which accent() maps to Closing.
    if (kind.isEmpty()) {
        if (nonEmpty(map, "admitCardUrl")) kind = QStringLiteral("ADMIT CARD");
        else if (nonEmpty(map, "resultUrl")) kind = QStringLiteral("RESULTS");
        else if (nonEmpty(map, "answerKeyUrl")) kind = QStringLiteral("ANSWER KEY");
        else if (status) kind = spaced(*status);
        else kind = QStringLiteral("NOTIFICATION");
    }
    item.type = spaced(kind).toUpper();

    item.applyOnlineUrl = present(map, "applyOnlineUrl");
    item.officialNotificationUrl = present(map, "officialNotificationUrl");
    // An empty application or notification link is passed over here, though its own field keeps
    // the empty text. After these two, "link" is taken whenever present, and "url" comes last.
    if (item.applyOnlineUrl && !item.applyOnlineUrl->isEmpty()) item.url = item.applyOnlineUrl;
    else if (item.officialNotificationUrl && !item.officialNotificationUrl->isEmpty()) item.url = item.officialNotificationUrl;
    else if (const auto link = present(map, "link")) item.url = link;
    else item.url = present(map, "url");

    if (const auto end = present(map, "applicationEndDate")) item.applicationEndDate = isodate::parse(*end);
    item.id = present(map, "id").value_or(QString());
    item.title = present(map, "title").value_or(QStringLiteral("Exam Notice"));
    std::optional<QString> exam = present(map, "organization");
    if (!exam) exam = present(map, "examName");
    if (!exam) exam = present(map, "exam");
    item.examName = exam.value_or(QStringLiteral("Govt"));
    // The first key present wins, even if its text can't be parsed; the later keys are not tried
    // then and the current time is used.
    std::optional<QString> dateText = present(map, "applicationStartDate");
    if (!dateText) dateText = present(map, "createdAt");
    if (!dateText) dateText = present(map, "date");
    const auto date = dateText ? isodate::parse(*dateText) : std::nullopt;
    item.date = date ? *date : Clock::current().now();
    item.shortDescription = present(map, "shortDescription");
    if (const Json* vacancies = json::member(map, "totalVacancies")) {
        // A vacancy count of another type throws. fromReply() doesn't catch this, so one such
        // notice ends the reading of the whole reply.
        if (!vacancies->is_number()) throw json::TypeError("totalVacancies is not a number");
        item.totalVacancies = json::asInteger(*vacancies);
    }
    return item;
}

// Writes the settled values under keys that fromJson() also reads, such as "date" and "url".
// Fields that are not set leave their key out, so they read back as not set.
Json ExamAlertItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["examName"] = json::ss(examName);
    out["type"] = json::ss(type);
    // A UTC date is written as UTC and others as local time, whereas the application end date
    // below is always written in UTC.
    out["date"] = json::ss(date.timeSpec() == Qt::UTC ? isodate::toUtcText(date) : isodate::toLocalText(date));
    if (url) out["url"] = optText(url);
    if (shortDescription) out["shortDescription"] = optText(shortDescription);
    if (totalVacancies) out["totalVacancies"] = *totalVacancies;
    if (applicationEndDate) out["applicationEndDate"] = json::ss(isodate::toUtcText(*applicationEndDate));
    if (applyOnlineUrl) out["applyOnlineUrl"] = optText(applyOnlineUrl);
    if (officialNotificationUrl) out["officialNotificationUrl"] = optText(officialNotificationUrl);
    return out;
}

namespace notices {

// Built on the first call and kept, so the returned reference stays valid while the program runs.
const QStringList& categories() {
    static const QStringList list = {QStringLiteral("ALL"), QStringLiteral("NOTIFICATION"), QStringLiteral("ADMIT CARD"),
                                     QStringLiteral("RESULTS"), QStringLiteral("ANSWER KEY")};
    return list;
}

bool passes(const ExamAlertItem& item, const QString& category) {
    if (category == QLatin1String(kAll)) return true;
    const QString type = spaced(item.type);
    // Tested both ways to bridge longer and shorter wordings: "ADMIT CARD OUT" contains "ADMIT
    // CARD", and "RESULT" is contained in "RESULTS". The comparison is case-sensitive and so needs
    // upper-case types.
    return type.contains(category) || category.contains(type);
}

QList<ExamAlertItem> filtered(const QList<ExamAlertItem>& items, const QString& category) {
    QList<ExamAlertItem> out;
    for (const auto& item : items) {
        if (passes(item, category)) out.append(item);
    }
    return out;
}

// The first match wins, so a type naming both a result and an answer key gets the Result accent.
// "RESULT" also covers "RESULTS".
Accent accent(const QString& type) {
    if (type.contains(QLatin1String("ADMIT"))) return Accent::AdmitCard;
    if (type.contains(QLatin1String("RESULT"))) return Accent::Result;
    if (type.contains(QLatin1String("ANSWER"))) return Accent::AnswerKey;
    if (type.contains(QLatin1String("CLOSING"))) return Accent::Closing;
    return Accent::Other;
}

QString linkLabel(const ExamAlertItem& item) {
    return item.applyOnlineUrl ? QStringLiteral("Apply Now") : QStringLiteral("Official Notice");
}

// Accepts a bare array or an object holding it under one of three keys. Any other shape gives an
// empty list, and elements that are not objects are skipped.
QList<ExamAlertItem> fromReply(const Json& reply) {
    const Json* list = &reply;
    if (reply.is_object()) list = json::firstOf(reply, {"items", "notifications", "data"});
    QList<ExamAlertItem> out;
    if (!list || !list->is_array()) return out;
    for (const Json& element : *list) {
        if (element.is_object()) out.append(ExamAlertItem::fromJson(element));
    }
    return out;
}

// Dates count back from the given time: with now on 10 March, the notice of 3 days ago is dated 7
// March. The application link stays unset, so linkLabel() gives "Official Notice" for these.
QList<ExamAlertItem> builtIn(const QDateTime& now) {
    const auto notice = [&](const char* id, const char* title, const char* exam, const char* type, int daysAgo,
                            const char* url, std::optional<qint64> vacancies = std::nullopt) {
        ExamAlertItem item;
        item.id = QString::fromLatin1(id);
        item.title = QString::fromUtf8(title);
        item.examName = QString::fromLatin1(exam);
        item.type = QString::fromLatin1(type);
        item.date = now.addDays(-daysAgo);
        item.url = QString::fromLatin1(url);
        item.totalVacancies = vacancies;
        return item;
    };
    return {
        notice("1", "SSC CGL 2025 Tier 1 Final Answer Key & Marks Released", "SSC CGL", "ANSWER KEY", 0,
               "https://ssc.gov.in"),
        notice("2", "SBI PO 2025 Prelims Call Letter / Admit Card Download Link Live", "SBI PO", "ADMIT CARD", 1,
               "https://sbi.co.in/web/careers"),
        notice("3", "RRB NTPC Graduate Level Recruitment 2025 Notification Published", "RRB NTPC", "NOTIFICATION", 3,
               "https://indianrailways.gov.in", 11558),
        notice("4", "IBPS Clerk 2025 Mains Exam Result & Cutoff Declared", "IBPS CLERK", "RESULTS", 5,
               "https://www.ibps.in"),
    };
}

std::optional<QUrl> webAddress(const QString& text) {
    // Trimmed first because StrictMode mends nothing in the text. What is invalid or not a web
    // address yields no value, so callers must test the result before opening it.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !UrlLauncher::isWebAddress(url)) return std::nullopt;
    return url;
}

}  // namespace notices
