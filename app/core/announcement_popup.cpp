/*
 * Turns a server announcement with its poll into typed values and back into JSON. Control runs
 * downwards: AnnouncementPopup::fromJson hands the poll totals to PollStats, which hands each row
 * to PollResultOption, and the toJson methods nest the same way. Text is converted leniently, but
 * numbers and booleans go through the strict json helpers, so a json::TypeError from a nested row
 * passes up through all three and no half-read announcement is returned.
 */
#include "core/announcement_popup.h"

namespace {

QString textOf(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    return v ? json::toText(*v) : QString();
}

// Keeps an absent key (nullopt) apart from an empty text, two cases that textOf merges.
std::optional<QString> optText(const Json& map, std::string_view key) {
    const Json* v = json::member(map, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

// An unset value becomes JSON null, so toJson still writes its key.
Json optJson(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(); }

}  // namespace

PollResultOption PollResultOption::fromJson(const Json& map) {
    PollResultOption o;
    o.index = json::fitInt(json::strictInteger(map, "index")).value_or(0);
    o.text = textOf(map, "text");
    o.count = json::strictInteger(map, "count").value_or(0);
    o.percentage = json::fitInt(json::strictInteger(map, "percentage")).value_or(0);
    return o;
}

Json PollResultOption::toJson() const {
    Json out = Json::object();
    out["index"] = index;
    out["text"] = text.toStdString();
    out["count"] = count;
    out["percentage"] = percentage;
    return out;
}

PollStats PollStats::fromJson(const Json& map) {
    PollStats s;
    s.totalVotes = json::strictInteger(map, "totalVotes").value_or(0);
    if (const Json* results = json::member(map, "results")) {
        if (!results->is_array()) throw json::TypeError("poll results are not a list");
        for (const auto& element : *results) {
            // Elements that are not objects are dropped, so a row's position here can differ from
            // its position in the server's array.
            if (element.is_object()) s.results.append(PollResultOption::fromJson(element));
        }
    }
    return s;
}

Json PollStats::toJson() const {
    Json results = Json::array();
    for (const auto& r : this->results) results.push_back(r.toJson());
    Json out = Json::object();
    out["totalVotes"] = totalVotes;
    out["results"] = std::move(results);
    return out;
}

AnnouncementPopup AnnouncementPopup::fromJson(const Json& map) {
    AnnouncementPopup p;
    p.id = textOf(map, "id");
    p.title = textOf(map, "title");
    p.body = textOf(map, "body");
    if (const Json* kind = json::member(map, "kind")) p.kind = json::toText(*kind).toUpper();
    p.ctaLabel = optText(map, "ctaLabel");
    p.ctaUrl = optText(map, "ctaUrl");
    p.imageUrl = optText(map, "imageUrl");
    p.pollQuestion = optText(map, "pollQuestion");
    // Options that are not a list are ignored here, while a wrong `results` in PollStats throws.
    if (const Json* options = json::member(map, "pollOptions"); options && options->is_array()) {
        for (const auto& option : *options) {
            // Skipping a null moves the later options down: ["A", null, "B"] puts B at position 1.
            if (!option.is_null()) p.pollOptions << json::toText(option);
        }
    }
    p.pollHideAfterVote = json::strictBool(map, "pollHideAfterVote").value_or(false);
    p.userVotedOption = json::fitInt(json::strictInteger(map, "userVotedOption"));
    if (const Json* results = json::member(map, "pollResults"); results && results->is_object()) {
        p.pollResults = PollStats::fromJson(*results);
    }
    p.showEveryTime = json::strictBool(map, "showEveryTime").value_or(false);
    return p;
}

Json AnnouncementPopup::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["title"] = title.toStdString();
    out["body"] = body.toStdString();
    out["kind"] = kind.toStdString();
    out["ctaLabel"] = optJson(ctaLabel);
    out["ctaUrl"] = optJson(ctaUrl);
    out["imageUrl"] = optJson(imageUrl);
    out["pollQuestion"] = optJson(pollQuestion);
    out["pollOptions"] = json::of(pollOptions);
    out["pollHideAfterVote"] = pollHideAfterVote;
    // Tests presence, not the value: a vote for option 0 is written as 0, not as null.
    out["userVotedOption"] = userVotedOption ? Json(*userVotedOption) : Json();
    out["pollResults"] = pollResults ? pollResults->toJson() : Json();
    out["showEveryTime"] = showEveryTime;
    return out;
}

bool AnnouncementPopup::hasCta() const {
    // Each presence test must come before its dereference. Trimming serves the test only; the
    // stored texts keep their spaces.
    return ctaLabel && !ctaLabel->trimmed().isEmpty() && ctaUrl && !ctaUrl->trimmed().isEmpty();
}

bool AnnouncementPopup::hasPoll() const {
    return pollQuestion && !pollQuestion->trimmed().isEmpty() && !pollOptions.isEmpty();
}
