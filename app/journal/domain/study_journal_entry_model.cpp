/*
 * Turns a day's reflection from server or cache JSON into an entry, and an entry back into the
 * cache form or the request body. Reading goes through lenient helpers that try several key names
 * in order, so replies and cached elements share one reader. The date is settled first because the
 * fallback id is built from it, and the learned text comes before the reflection that falls back
 * to it. Both writers reduce the date to its day key.
 */
#include "journal/domain/study_journal_entry_model.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <QRegularExpression>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

struct MoodInfo {
    const char* name;
    const char* key;
    const char* label;
    const char* emoji;
};

// The rows stand in the order of JournalMood::Value, because moodInfoOf uses the enum value as the
// index; reordering one without the other gives moods the wrong texts.
constexpr std::array<MoodInfo, 5> kMoods{{
    {"great", "GREAT", "Great", "😃"},
    {"good", "GOOD", "Good", "😊"},
    {"okay", "OKAY", "Okay", "😐"},
    {"bad", "BAD", "Bad", "😔"},
    {"terrible", "TERRIBLE", "Terrible", "😫"},
}};

const MoodInfo& moodInfoOf(JournalMood mood) { return kMoods[static_cast<size_t>(mood.value())]; }

// The first of `keys` holding a value other than null, as text; an empty
// text counts (and ends the search). Objects and lists are not texts.
std::optional<QString> entryText(const Json& json, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = json::member(json, key);
        if (!v) continue;
        if (v->is_string() || v->is_number() || v->is_boolean()) return json::toText(*v);
    }
    return std::nullopt;
}

// The number under the first of `keys` holding a value other than null. A
// value of another kind fails the read (json::TypeError); a number too large
// for what it is read into is absent.
std::optional<double> entryNumber(const Json& json, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        if (json::member(json, key)) return json::strictNumber(json, key);
    }
    return std::nullopt;
}

// A number that does not fit an int comes back as absent, so the caller's default applies just as
// for a missing key.
std::optional<int> entryWhole(const Json& json, std::string_view key) {
    const auto d = entryNumber(json, {key});
    if (!d) return std::nullopt;
    return json::fitInt(json::wholeNumber(*d));
}

// Whether the time part of an ISO-8601 text names a zone ("Z", "+05:30").
bool entryNamesZone(const QString& text) {
    // Only the part after the separator is searched: the end of a bare "2024-01-05" would
    // otherwise match as the offset "-05". With no separator `at` is -1; the shortest full date,
    // "20240105", puts it at 8.
    const int at = std::max(text.indexOf(QLatin1Char('T')), text.indexOf(QLatin1Char(' ')));
    if (at < 8) return false;
    static const QRegularExpression zone(QStringLiteral(R"((?:[Zz]|[+-]\d\d(?::?\d\d)?)$)"));
    return zone.match(text.mid(at + 1)).hasMatch();
}

std::optional<QDateTime> entryDate(const QString& raw) {
    const QString text = raw.trimmed();
    const auto parsed = isodate::parse(text);
    if (!parsed) return std::nullopt;
    // The UTC conversion decides the day: "2024-03-10T01:00:00+05:30" is 19:30 UTC the day before,
    // so its day key is "2024-03-09". A text without a zone keeps its own calendar day.
    return entryNamesZone(text) ? parsed->toUTC() : *parsed;
}

}  // namespace

QString JournalMood::key() const { return QString::fromLatin1(moodInfoOf(*this).key); }
QString JournalMood::label() const { return QString::fromLatin1(moodInfoOf(*this).label); }
QString JournalMood::emoji() const { return QString::fromUtf8(moodInfoOf(*this).emoji); }
QString JournalMood::toString() const {
    return QStringLiteral("JournalMood.") + QString::fromLatin1(moodInfoOf(*this).name);
}

const std::array<JournalMood, 5>& JournalMood::values() {
    static const std::array<JournalMood, 5> all{great, good, okay, bad, terrible};
    return all;
}

// " okay " matches the key OKAY once trimmed and raised, while an emoji with a space around it
// matches nothing and gives great, as an empty text does.
JournalMood JournalMood::fromString(const QString& text) {
    const QString upper = text.toUpper().trimmed();
    for (const JournalMood mood : values()) {
        if (mood.key() == upper || mood.label().toUpper() == upper || mood.emoji() == text) return mood;
    }
    return great;
}

// Same format as StudyJournalEntryModel::dayKey, so the two can be compared as text.
QString journalDayKey(const QDateTime& moment) {
    return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString StudyJournalEntryModel::dayKey() const { return date.date().toString(QStringLiteral("yyyy-MM-dd")); }

StudyJournalEntryModel StudyJournalEntryModel::fromJson(const Json& json) {
    StudyJournalEntryModel e;
    std::optional<QDateTime> date;
    if (const auto text = entryText(json, {"date"})) date = entryDate(*text);
    e.date = date.value_or(Clock::current().now());
    e.mood = JournalMood::fromString(entryText(json, {"mood"}).value_or(QStringLiteral("GREAT")));
    // The order of the keys is the priority. An empty "content" still wins over a filled "notes",
    // because entryText stops at the first text it finds.
    e.learned = entryText(json, {"content", "learned", "notes", "reflection"}).value_or(QString());
    e.wentWell = entryText(json, {"gratitude", "wentWell"}).value_or(QString());
    e.gratitude = e.wentWell;
    e.toImprove = entryText(json, {"improvement", "toImprove", "canImprove"}).value_or(QString());
    e.reflection = entryText(json, {"reflection"}).value_or(e.learned);
    // Built from the date settled above, so an entry without an id or a readable date is named
    // after the moment it was read.
    e.id = entryText(json, {"id", "_id"}).value_or(QStringLiteral("j_") + QString::number(e.date.toMSecsSinceEpoch()));
    e.energyLevel = entryWhole(json, "energyLevel").value_or(4);
    e.productivityScore = entryWhole(json, "productivityScore").value_or(8);
    // Hours win over minutes, even when they are 0; 90 under "durationMinutes" alone gives 1.5.
    if (const auto hours = entryNumber(json, {"studiedHours", "studyHours"})) {
        e.studyHours = *hours;
    } else if (const auto minutes = entryNumber(json, {"durationMinutes"})) {
        e.studyHours = *minutes / 60.0;
    }
    return e;
}

Json StudyJournalEntryModel::toJson() const {
    Json out = Json::object();
    // Some texts are written under two names, such as "content" and "learned", matching the
    // alternatives fromJson accepts.
    out["id"] = id.toStdString();
    out["date"] = dayKey().toStdString();
    out["mood"] = mood.key().toStdString();
    out["content"] = learned.toStdString();
    out["learned"] = learned.toStdString();
    out["wentWell"] = wentWell.toStdString();
    out["toImprove"] = toImprove.toStdString();
    out["gratitude"] = gratitude.toStdString();
    out["improvement"] = toImprove.toStdString();
    out["reflection"] = (reflection.isEmpty() ? learned : reflection).toStdString();
    out["energyLevel"] = energyLevel;
    out["productivityScore"] = productivityScore;
    out["studyHours"] = studyHours;
    return out;
}

Json StudyJournalEntryModel::toApiPayload() const {
    const QString learnedText = learned.trimmed();
    const QString reflectionText = reflection.trimmed();
    const QString wentWellText = wentWell.trimmed();
    const QString toImproveText = toImprove.trimmed();
    QString content;
    // The first text that is not blank becomes the content. With only toImprove set to "sleep",
    // content and reflection are both "To improve: sleep" and improvement is "sleep".
    if (!learnedText.isEmpty()) content = learnedText;
    else if (!reflectionText.isEmpty()) content = reflectionText;
    else if (!wentWellText.isEmpty()) content = wentWellText;
    else if (!toImproveText.isEmpty()) content = QStringLiteral("To improve: ") + toImproveText;
    else content = QStringLiteral("Daily study reflection completed.");
    // The gratitude field is used only when the went-well text is blank.
    const QString gratitudeText = !wentWellText.isEmpty() ? wentWellText : gratitude.trimmed();

    Json out = Json::object();
    out["date"] = json::of(dayKey());
    out["content"] = json::of(content);
    out["mood"] = json::of(mood.key());
    if (!gratitudeText.isEmpty()) out["gratitude"] = json::of(gratitudeText);
    if (!toImproveText.isEmpty()) out["improvement"] = json::of(toImproveText);
    out["reflection"] = json::of(reflectionText.isEmpty() ? content : reflectionText);
    out["energyLevel"] = energyLevel;
    out["productivityScore"] = productivityScore;
    return out;
}
