#pragma once
// A server announcement for the signed-in student: a titled message of some
// kind, optionally with an image, a call to action and a one-question poll,
// and the poll's totals.

#include "base/json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct PollResultOption {
    int index = 0;
    QString text;
    qint64 count = 0;
    int percentage = 0;  // integer part of the server's number

    static PollResultOption fromJson(const Json& map);
    Json toJson() const;  // {index, text, count, percentage}
    bool operator==(const PollResultOption& other) const = default;
};

struct PollStats {
    qint64 totalVotes = 0;
    QList<PollResultOption> results;

    // Throws json::TypeError for a non-number count or a `results` that is
    // neither an array nor null.
    static PollStats fromJson(const Json& map);
    Json toJson() const;  // {totalVotes, results}
    bool operator==(const PollStats& other) const = default;
};

struct AnnouncementPopup {
    QString id;
    QString title;
    QString body;
    QString kind = QStringLiteral("ANNOUNCEMENT");  // upper case
    std::optional<QString> ctaLabel;
    std::optional<QString> ctaUrl;
    std::optional<QString> imageUrl;
    std::optional<QString> pollQuestion;
    QStringList pollOptions;
    bool pollHideAfterVote = false;  // carried, not acted on
    std::optional<int> userVotedOption;
    std::optional<PollStats> pollResults;
    bool showEveryTime = false;

    // Text fields take any JSON value as text. A boolean key holding another
    // type, a number key holding a non-number, or unreadable poll results
    // throw json::TypeError: the announcement is unreadable.
    static AnnouncementPopup fromJson(const Json& map);
    // The thirteen keys in the order above.
    Json toJson() const;

    // Both the label and the address are present and not blank.
    bool hasCta() const;
    // A question that is not blank and at least one option.
    bool hasPoll() const;

    bool operator==(const AnnouncementPopup& other) const = default;
};
