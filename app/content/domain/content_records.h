#pragma once
// The records of the four learning-content lists (news, doubts, flashcards,
// formulas) and the daily quiz's questions, with their built-in examples,
// their JSON forms (the server's, the store's and the pull's objects all
// read leniently) and the rules of their screens' filters.
//
// Dates: a date written with a zone is kept in UTC, shown in UTC and written
// back with "Z"; one written without a zone (and the clock's now) is local
// and written back without one.

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace content {

// The date a record carries: UTC when `text` names a zone, else local; the
// clock's now when it does not parse (or is absent).
QDateTime readDate(const Json* value);
// ISO-8601: "…Z" for a UTC date, no designator for a local one.
QString writeDate(const QDateTime& date);
// `date` by an en_US pattern, in UTC for a UTC date, else in local time.
QString showDate(const QDateTime& date, const QString& pattern);
// Whether a category chip lets `label` through: "ALL", or the label in
// capitals equal to the chip.
bool inCategory(const QString& label, const QString& chip);

inline constexpr const char* kAll = "ALL";

}  // namespace content

struct CurrentAffairsItem {
    QString id;
    QString title;
    QString summary;
    QString category;
    QDateTime date;

    static CurrentAffairsItem fromJson(const Json& map);
    Json toJson() const;
    static QList<CurrentAffairsItem> builtIns();
    static const QStringList& categories();
};

// One question of the daily quiz, as the server sent it (never stored). A
// question without some of its keys shows what it has.
struct QuizQuestion {
    QString q;
    QStringList options;
    std::optional<int> correct;
    std::optional<QString> explanation;

    static QuizQuestion fromJson(const Json& map);
    static QList<QuizQuestion> builtIns();
};

struct DoubtItem {
    QString id;
    QString title;
    QString description;
    QString subject;
    QString userName;
    qint64 upvotes = 0;
    qint64 answersCount = 0;
    bool isResolved = false;
    QDateTime createdAt;

    // Throws json::TypeError when `upvotes` or `answersCount` is present but
    // no number, or `user` present but no object.
    static DoubtItem fromJson(const Json& map);
    Json toJson() const;
    static QList<DoubtItem> builtIns();
    static const QStringList& categories();
    // A doubt the student asks on this device ("doubt_<ms>", subject QUANT).
    static DoubtItem asked(const QString& title, const QString& explanation, qint64 nowMs);
    // The body of its queued POST /doubts.
    Json payload() const;
    // A doubt still waiting in the outbox, read back from its queued body
    // and local id ("doubt_<ms>"; made now when the id holds no time). Its
    // texts read as the records' do; none when the body is no object.
    static std::optional<DoubtItem> fromQueued(const Json& payload, const QString& localId);
    static constexpr const char* kLocalPrefix = "doubt_";
};

struct FlashcardItem {
    QString id;
    QString front;
    QString back;
    std::optional<QString> category;
    std::optional<QString> mnemonic;

    static FlashcardItem fromJson(const Json& map);
    Json toJson() const;
    static QList<FlashcardItem> builtIns();
    static const QStringList& categories();
    // The badge: the category, "GENERAL" without one.
    QString badge() const { return category.value_or(QStringLiteral("GENERAL")); }
};

struct FormulaItem {
    QString id;
    QString title;
    QString formula;
    QString subject;
    std::optional<QString> description;
    std::optional<QString> example;

    static FormulaItem fromJson(const Json& map);
    Json toJson() const;
    static QList<FormulaItem> builtIns();
    static const QStringList& categories();
    // The chip and the trimmed search text both let it through; the search
    // looks at the title and the formula only.
    bool passes(const QString& chip, const QString& query) const;
};
