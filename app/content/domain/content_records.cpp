/*
 * Converts the content records between JSON and structs, and supplies their built-in samples and
 * filter chips. Reading takes the first key that has a value and otherwise a default, while a
 * doubt's counters and user are stricter and throw on a wrong type. Writing uses the keys that
 * reading tries first, so a stored record comes back through the same fromJson as a fetched one. A
 * date carries its zone rule in the time spec of its QDateTime: readDate sets it, and writeDate
 * and showDate branch on it.
 */
#include "content/domain/content_records.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "base/us_date_format.h"

#include <QRegularExpression>

namespace {

// A present, non-null value as text, whatever its JSON type.
std::optional<QString> textOf(const Json& obj, std::string_view key) {
    const Json* v = json::member(obj, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// Keys are tried in the order given. A present but empty text still wins over the later keys and
// the fallback, because the test is on the optional and not on its content.
QString textOr(const Json& obj, std::initializer_list<std::string_view> keys, const QString& fallback) {
    for (auto key : keys) {
        if (auto t = textOf(obj, key)) return *t;
    }
    return fallback;
}

// None becomes a JSON null, which textOf reads back as none, so an unset field survives a round
// trip without turning into an empty text.
Json optionalText(const std::optional<QString>& value) { return value ? Json(json::ss(*value)) : Json(); }

// The product is made in 64 bits: 86400 gives 86,400,000 ms before now. The result is a local
// time, so writeDate gives it no zone.
QDateTime secondsAgo(qint64 seconds) { return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs() - seconds * 1000); }

// A number of a doubt: a JSON number made whole; absent or null: none.
std::optional<qint64> strictWhole(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return std::nullopt;
    // A text such as "24" throws instead of being converted. In the feed's readStore that costs
    // the one record; in its load it fails the whole answer.
    if (!v->is_number()) throw json::TypeError(std::string(key) + " is not a number");
    // The value passes through a double, so integers above 2^53 may lose their last digits. Where
    // wholeNumber has no result, the count becomes 0.
    return json::wholeNumber(v->get<double>()).value_or(0);
}

}  // namespace

namespace content {

QDateTime readDate(const Json* value) {
    if (value && value->is_string()) {
        // Trimmed first because the zone pattern below is anchored at the end of the text.
        const QString text = json::qs(value->get<std::string>()).trimmed();
        if (const auto parsed = isodate::parse(text)) {
            // The zone must follow a "T" or space and an hour, so the "-15" that ends "2024-05-15"
            // is not taken for an offset. Minutes, seconds and fraction are optional.
            static const QRegularExpression zoned(
                QStringLiteral(R"([T ]\d\d(?::?\d\d(?::?\d\d(?:[.,]\d+)?)?)?\s?(?:[Zz]|[+-]\d\d(?::?\d\d)?)$)"));
            // "2024-05-15T10:30:00+05:30" becomes 05:00:00 UTC, while the same text without
            // "+05:30" stays 10:30 as parsed. The original offset is not kept, only the moment.
            return zoned.match(text).hasMatch() ? parsed->toUTC() : *parsed;
        }
    }
    // Reached for an absent value, an unreadable text and a non-string alike, so a date sent as a
    // number also reads as now.
    return Clock::current().now();
}

QString writeDate(const QDateTime& date) {
    // Relies on readDate having turned zoned dates into UTC: a date that still carried an offset
    // spec would take the local branch.
    return date.timeSpec() == Qt::UTC ? isodate::toUtcText(date) : isodate::toLocalText(date);
}

// On a device at +05:30, 2024-05-15T22:00:00Z still shows as 15 May, 22:00, and not as 16 May,
// 03:30.
QString showDate(const QDateTime& date, const QString& pattern) {
    if (date.timeSpec() != Qt::UTC) return usdate::format(date, pattern);
    // The fields as written, read as a local time of the same face.
    return usdate::format(QDateTime(date.date(), date.time(), Qt::LocalTime), pattern);
}

bool inCategory(const QString& label, const QString& chip) {
    // Only the label is put in capitals, so a chip must already be in them. The match is on the
    // whole label: "Quant" passes QUANT, but "Economy" does not pass BANKING & ECONOMY.
    return chip == QLatin1String(kAll) || label.toUpper() == chip;
}

}  // namespace content

// --- Current affairs ---------------------------------------------------------------

CurrentAffairsItem CurrentAffairsItem::fromJson(const Json& map) {
    CurrentAffairsItem item;
    // A numeric id is accepted too: 7 becomes "7", and toJson then writes it as text.
    item.id = textOr(map, {"id"}, {});
    item.title = textOr(map, {"title"}, {});
    // "content" serves only when "summary" has no value; toJson writes "summary", so a stored item
    // is found by the first key.
    item.summary = textOr(map, {"summary", "content"}, {});
    // The default passes the NATIONAL chip, as inCategory compares in capitals.
    item.category = textOr(map, {"category"}, QStringLiteral("National"));
    item.date = content::readDate(json::member(map, "date"));
    return item;
}

Json CurrentAffairsItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["summary"] = json::ss(summary);
    out["category"] = json::ss(category);
    out["date"] = json::ss(content::writeDate(date));
    return out;
}

const QStringList& CurrentAffairsItem::categories() {
    // Entries stay in capitals because inCategory compares them with a capitalised label, and the
    // first must equal kAll to let everything through.
    static const QStringList list = {QStringLiteral("ALL"), QStringLiteral("NATIONAL"),
                                     QStringLiteral("BANKING & ECONOMY"), QStringLiteral("SCIENCE & DEFENCE"),
                                     QStringLiteral("SPORTS")};
    return list;
}

QList<CurrentAffairsItem> CurrentAffairsItem::builtIns() {
    // The fields are filled by position, so a reordering of the struct's texts would compile and
    // swap them silently. The dates count back from now: today, one day (86400 s) and two days
    // (172800 s).
    return {
        {QStringLiteral("1"), QStringLiteral("RBI Monetary Policy Committee Keeps Repo Rate Unchanged at 6.50%"),
         QStringLiteral("The Reserve Bank of India MPC maintained the repo rate at 6.5% for the 10th consecutive "
                        "meeting, continuing the focus on aligning inflation with the 4% target while sustaining "
                        "economic growth."),
         QStringLiteral("BANKING & ECONOMY"), secondsAgo(0)},
        {QStringLiteral("2"), QStringLiteral("DRDO Successfully Flight-Tests New Generation VL-SRSAM Missile"),
         QStringLiteral("Defence Research and Development Organisation (DRDO) and Indian Navy successfully "
                        "flight-tested the Vertical Launch Short Range Surface-to-Air Missile off the coast of "
                        "Chandipur, Odisha."),
         QStringLiteral("SCIENCE & DEFENCE"), secondsAgo(86400)},
        {QStringLiteral("3"), QStringLiteral("India Achieves Milestone in National Solar Mission Capacity"),
         QStringLiteral("India surpassed 90 GW of installed solar power capacity under the PM-Surya Ghar Muft Bijli "
                        "Yojana, solidifying its rank among the top 3 global solar leaders."),
         QStringLiteral("NATIONAL"), secondsAgo(172800)},
    };
}

// --- Quiz --------------------------------------------------------------------------

QuizQuestion QuizQuestion::fromJson(const Json& map) {
    QuizQuestion q;
    q.q = textOr(map, {"q"}, {});
    if (const Json* options = json::member(map, "options"); options && options->is_array()) {
        // A null option becomes an empty text instead of being dropped, so the positions hold:
        // with ["a", null, "c"] and correct 2, the answer is still "c".
        for (const Json& o : *options) q.options << (o.is_null() ? QString() : json::toText(o));
    }
    // Only a JSON integer sets the answer; 1.0 or "1" leaves it unset. The index is not compared
    // with the number of options here, so whoever indexes with it has to check the range.
    if (const Json* correct = json::member(map, "correct"); correct && correct->is_number_integer()) {
        q.correct = json::fitInt(correct->get<qint64>());
    }
    q.explanation = textOf(map, "explanation");
    return q;
}

QList<QuizQuestion> QuizQuestion::builtIns() {
    // The number after the options is a zero-based index: 1 in the first question picks "6.50%".
    return {
        {QStringLiteral("What is the current policy repo rate maintained by the RBI in its latest monetary review?"),
         {QStringLiteral("6.25%"), QStringLiteral("6.50%"), QStringLiteral("6.75%"), QStringLiteral("7.00%")},
         1,
         QStringLiteral("The RBI MPC maintained the repo rate unchanged at 6.50% to sustain economic growth while "
                        "managing inflation.")},
        {QStringLiteral("Where was the flight-test of the VL-SRSAM missile conducted by DRDO and the Indian Navy?"),
         {QStringLiteral("Pokhran, Rajasthan"), QStringLiteral("Chandipur, Odisha"), QStringLiteral("Sriharikota, AP"),
          QStringLiteral("Kochi, Kerala")},
         1,
         QStringLiteral("The test was successfully conducted at the Integrated Test Range (ITR) in Chandipur off the "
                        "coast of Odisha.")},
        {QStringLiteral("Under which national scheme did India reach over 90 GW in solar capacity milestone?"),
         {QStringLiteral("PM-KISAN"), QStringLiteral("PM-Surya Ghar Muft Bijli Yojana"), QStringLiteral("PM-Awas Yojana"),
          QStringLiteral("PM-Ujjwala Yojana")},
         1,
         QStringLiteral("The landmark was boosted by rapid adoption under PM-Surya Ghar Muft Bijli Yojana rooftop "
                        "solar scheme.")},
    };
}

// --- Doubts --------------------------------------------------------------------------

DoubtItem DoubtItem::fromJson(const Json& map) {
    DoubtItem d;
    d.id = textOr(map, {"id"}, {});
    d.title = textOr(map, {"title"}, QStringLiteral("Question / Doubt"));
    d.description = textOr(map, {"description"}, {});
    d.subject = textOr(map, {"subject"}, QStringLiteral("General"));
    // The name is looked for in the nested user object, then in the flat "userName", and ends as
    // "Aspirant". A user object without a name therefore still lets the flat key count.
    std::optional<QString> name;
    if (const Json* user = json::member(map, "user")) {
        if (!user->is_object()) throw json::TypeError("user is not an object");
        name = textOf(*user, "name");
    }
    if (!name) name = textOf(map, "userName");
    d.userName = name.value_or(QStringLiteral("Aspirant"));
    d.upvotes = strictWhole(map, "upvotes").value_or(0);
    // An explicit count wins over the array, even when it is 0: a count of 0 beside two answers
    // gives 0, and no count beside them gives 2. The answers themselves are not kept, so toJson
    // stores just the number.
    if (const auto count = strictWhole(map, "answersCount")) {
        d.answersCount = *count;
    } else if (const Json* answers = json::member(map, "answers"); answers && answers->is_array()) {
        d.answersCount = static_cast<qint64>(answers->size());
    }
    const Json* resolved = json::member(map, "isResolved");
    // Only a JSON true counts as resolved; 1 or "true" reads as false without an error.
    d.isResolved = resolved && resolved->is_boolean() && resolved->get<bool>();
    d.createdAt = content::readDate(json::member(map, "createdAt"));
    return d;
}

Json DoubtItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["description"] = json::ss(description);
    out["subject"] = json::ss(subject);
    // The name is written both nested and flat, the two places fromJson looks; it must be an
    // object here, or reading the record back would throw.
    out["user"] = Json{{"name", json::ss(userName)}};
    out["userName"] = json::ss(userName);
    out["upvotes"] = upvotes;
    out["answersCount"] = answersCount;
    out["isResolved"] = isResolved;
    out["createdAt"] = json::ss(content::writeDate(createdAt));
    return out;
}

const QStringList& DoubtItem::categories() {
    // A doubt read without a subject becomes "General", which equals none of these chips but
    // passes ALL.
    static const QStringList list = {QStringLiteral("ALL"), QStringLiteral("QUANT"), QStringLiteral("REASONING"),
                                     QStringLiteral("ENGLISH"), QStringLiteral("GENERAL AWARENESS")};
    return list;
}

QList<DoubtItem> DoubtItem::builtIns() {
    // The two numbers and the flag are upvotes, answersCount and isResolved, by position. The ages
    // are 3 hours (10800 s), 8 hours (28800 s) and one day.
    return {
        {QStringLiteral("1"),
         QStringLiteral("How to quickly solve Circular Seating Arrangement with inward & outward faces?"),
         QStringLiteral("In SSC CGL Tier 2 mock tests, 8 people facing in/out arrangement consumes over 4 minutes. Is "
                        "there a systematic 2-case branch method to avoid drawing multiple circles?"),
         QStringLiteral("REASONING"), QStringLiteral("Rohan Mehta"), 24, 5, true, secondsAgo(10800)},
        {QStringLiteral("2"), QStringLiteral("Shortcut for Time & Work with alternative days working?"),
         QStringLiteral("When A and B work on alternate days starting with A, how do we handle the fractional "
                        "remaining unit of work on the last day?"),
         QStringLiteral("QUANT"), QStringLiteral("Priya Sharma"), 18, 3, true, secondsAgo(28800)},
        {QStringLiteral("3"), QStringLiteral("Difference between \"Lapse\" vs \"Relapse\" in Cloze Test"),
         QStringLiteral("Often confused in vocabulary options. When does an agreement lapse vs when does an "
                        "illness/habit relapse?"),
         QStringLiteral("ENGLISH"), QStringLiteral("Ankit Verma"), 11, 2, false, secondsAgo(86400)},
    };
}

DoubtItem DoubtItem::asked(const QString& title, const QString& explanation, qint64 nowMs) {
    DoubtItem d;
    // The same nowMs makes the id and createdAt, which is what lets fromQueued recover the time
    // from the id alone.
    d.id = QString::fromLatin1(kLocalPrefix) + QString::number(nowMs);
    d.title = title.trimmed();
    d.description = explanation.trimmed();
    d.subject = QStringLiteral("QUANT");
    d.userName = QStringLiteral("You");
    d.createdAt = QDateTime::fromMSecsSinceEpoch(nowMs);
    return d;
}

Json DoubtItem::payload() const {
    // These keys differ from toJson's: the description goes as "content" and the subject as
    // "category". fromQueued reads the same three, so a renamed key has to change in both. The
    // local id is not part of the body.
    return Json{{"title", json::ss(title)}, {"content", json::ss(description)}, {"category", json::ss(subject)}};
}

std::optional<DoubtItem> DoubtItem::fromQueued(const Json& payload, const QString& localId) {
    if (!payload.is_object()) return std::nullopt;
    const QString prefix = QString::fromLatin1(kLocalPrefix);
    bool ok = false;
    // ok stays false without the prefix and turns false on a tail such as "12x", so the 0 that ms
    // then holds is not mistaken for a time in 1970.
    const qint64 ms = localId.startsWith(prefix) ? localId.mid(prefix.size()).toLongLong(&ok) : 0;
    // A time before 1970 or past the year 9999 is no time this app wrote.
    constexpr qint64 kLastMs = 253'402'300'799'999;  // 9999-12-31T23:59:59.999Z
    // "doubt_1700000000000" is dated; "doubt_-5" parses but fails the range and gets the clock's
    // now.
    const bool dated = ok && ms >= 0 && ms <= kLastMs;
    // asked supplies the defaults a waiting doubt needs: the name "You", no upvotes or answers,
    // and not resolved.
    DoubtItem d = asked(textOr(payload, {"title"}, {}), textOr(payload, {"content"}, {}),
                        dated ? ms : Clock::current().nowMs());
    // asked built an id from the time it was given, which for an undated id is now; putting the
    // queued id back keeps the doubt tied to its outbox entry.
    d.id = localId;
    // Replaces the QUANT that asked set, so the category that was queued is the one shown.
    d.subject = textOr(payload, {"category"}, QStringLiteral("QUANT"));
    return d;
}

// --- Flashcards ----------------------------------------------------------------------

FlashcardItem FlashcardItem::fromJson(const Json& map) {
    FlashcardItem c;
    c.id = textOr(map, {"id"}, {});
    // Either pair of names is read, front/back or question/answer, and each side falls back
    // separately.
    c.front = textOr(map, {"front", "question"}, {});
    c.back = textOr(map, {"back", "answer"}, {});
    c.category = textOf(map, "category");
    // A card's "subject" stands in for a missing category; toJson writes the result as "category"
    // only. With neither, the field stays none and badge() shows GENERAL.
    if (!c.category) c.category = textOf(map, "subject");
    c.mnemonic = textOf(map, "mnemonic");
    return c;
}

Json FlashcardItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["front"] = json::ss(front);
    // Each side is written under both of its names, so a reader of either pair finds the text.
    out["question"] = json::ss(front);
    out["back"] = json::ss(back);
    out["answer"] = json::ss(back);
    out["category"] = optionalText(category);
    out["mnemonic"] = optionalText(mnemonic);
    return out;
}

const QStringList& FlashcardItem::categories() {
    static const QStringList list = {QStringLiteral("ALL"), QStringLiteral("QUANT"), QStringLiteral("VOCAB"),
                                     QStringLiteral("GENERAL AWARENESS"), QStringLiteral("REASONING")};
    return list;
}

QList<FlashcardItem> FlashcardItem::builtIns() {
    // The last two texts of a card are its category and mnemonic; the categories are in capitals
    // like the chips, though inCategory would accept any case.
    return {
        {QStringLiteral("1"), QStringLiteral("Pythagorean Triplets with smallest odd number 7"),
         QStringLiteral("7, 24, 25\n\nRule: For odd number 2m+1, other sides are 2m(m+1) and 2m(m+1)+1. Here 2m+1=7 "
                        "=> m=3, sides 24 & 25."),
         QStringLiteral("QUANT"), QStringLiteral("Remember: 7² = 49 = 24 + 25")},
        {QStringLiteral("2"), QStringLiteral("What does \"Ephemeral\" mean?"),
         QStringLiteral("Lasting for a very short time; transient; fleeting.\n\nSynonyms: Evaporating, evanescent, "
                        "fugacious, momentary."),
         QStringLiteral("VOCAB"), QStringLiteral("E-ph-emeral sounds like \"e-femur\" - breaks quickly!")},
        {QStringLiteral("3"), QStringLiteral("Fundamental Duties Article & Amendment"),
         QStringLiteral("Article 51A under Part IVA.\n\nAdded by 42nd Constitutional Amendment Act, 1976 on the "
                        "recommendation of the Swaran Singh Committee (Originally 10, 11th added by 86th CAA 2002)."),
         QStringLiteral("GENERAL AWARENESS"), QStringLiteral("Part 4A • Art 51A • 42nd Amendment")},
        {QStringLiteral("4"), QStringLiteral("Sum of First n Natural Odd Numbers"),
         QStringLiteral("Sum = n²\n\nExample: 1 + 3 + 5 = 9 = 3²."), QStringLiteral("QUANT"),
         QStringLiteral("Square the count of odd terms directly.")},
    };
}

// --- Formulas ------------------------------------------------------------------------

FormulaItem FormulaItem::fromJson(const Json& map) {
    FormulaItem f;
    f.id = textOr(map, {"id"}, {});
    f.title = textOr(map, {"title"}, {});
    f.formula = textOr(map, {"formula"}, {});
    // "MATHEMATICS" is not among the chips below, so a formula without a subject shows under ALL
    // alone.
    f.subject = textOr(map, {"subject"}, QStringLiteral("Mathematics"));
    f.description = textOf(map, "description");
    f.example = textOf(map, "example");
    return f;
}

Json FormulaItem::toJson() const {
    Json out = Json::object();
    out["id"] = json::ss(id);
    out["title"] = json::ss(title);
    out["formula"] = json::ss(formula);
    out["subject"] = json::ss(subject);
    // Written even when unset, as null, so the stored object has the same keys for each formula.
    out["description"] = optionalText(description);
    out["example"] = optionalText(example);
    return out;
}

const QStringList& FormulaItem::categories() {
    static const QStringList list = {QStringLiteral("ALL"),      QStringLiteral("ALGEBRA"),
                                     QStringLiteral("TRIGONOMETRY"), QStringLiteral("GEOMETRY"),
                                     QStringLiteral("ARITHMETIC"),   QStringLiteral("MENSURATION")};
    return list;
}

bool FormulaItem::passes(const QString& chip, const QString& query) const {
    // The chip is tested first, so a search never brings in a formula from another subject.
    if (!content::inCategory(subject, chip)) return false;
    const QString q = query.trimmed().toLower();
    // A query of blanks is empty once trimmed and filters nothing. Otherwise it is a plain
    // substring in lower case: "SIN(a" finds "sin(A + B)", while "sin (a" does not, since inner
    // spaces count.
    return q.isEmpty() || title.toLower().contains(q) || formula.toLower().contains(q);
}

QList<FormulaItem> FormulaItem::builtIns() {
    // The last position is the example, and std::nullopt marks a formula without one. The first
    // one's numbers follow its formula: 10000 × 1.05² = 11025.
    return {
        {QStringLiteral("1"), QStringLiteral("Compound Interest when compounded half-yearly"),
         QStringLiteral("A = P [1 + (R / 200)]^(2T)"), QStringLiteral("ARITHMETIC"),
         QStringLiteral("Rate becomes R/2 and Time period becomes 2T."),
         QStringLiteral("P = ₹10,000, R = 10%, T = 1 yr => A = 10000(1 + 10/200)^2 = ₹11,025.")},
        {QStringLiteral("2"), QStringLiteral("Sum and Difference of Cubes"),
         QStringLiteral("a³ + b³ = (a + b)(a² - ab + b²)\na³ - b³ = (a - b)(a² + ab + b²)"), QStringLiteral("ALGEBRA"),
         QStringLiteral("High-frequency identity in SSC CGL & CHSL algebra questions."), std::nullopt},
        {QStringLiteral("3"), QStringLiteral("Area of Triangle with Coordinates"),
         QStringLiteral("Area = 1/2 | x₁(y₂ - y₃) + x₂(y₃ - y₁) + x₃(y₁ - y₂) |"), QStringLiteral("GEOMETRY"),
         QStringLiteral("Coordinate geometry determinant formula."), std::nullopt},
        {QStringLiteral("4"), QStringLiteral("Sine & Cosine Addition Formula"),
         QStringLiteral("sin(A + B) = sin A cos B + cos A sin B\ncos(A + B) = cos A cos B - sin A sin B"),
         QStringLiteral("TRIGONOMETRY"), QStringLiteral("Core angle compound identities."), std::nullopt},
        {QStringLiteral("5"), QStringLiteral("Volume and Total Surface Area of Cone"),
         QStringLiteral("Volume = (1/3)πr²h\nTSA = πr(l + r), where l = √(r² + h²)"), QStringLiteral("MENSURATION"),
         QStringLiteral("Right circular cone slant height relation."), std::nullopt},
    };
}
