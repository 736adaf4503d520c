// Health, feature flags, branding, the version check, announcements with
// polls, the server pull, and the development-only endpoints.
#include "security.h"
#include "server.h"

namespace {

using M = QHttpServerRequest::Method;

// Each key listed here is sent as true, both by /flags and in the sync bundle; a key that should
// be off has to be set apart, as flagDocument() does after its loop.
const char* const kFlagKeys[] = {
    "app_study_tools_enabled",     "app_focus_timer_enabled",   "app_session_history_enabled",
    "app_timetable_enabled",       "app_exam_countdown_enabled", "app_goals_enabled",
    "app_journal_enabled",         "app_analytics_enabled",     "app_syllabus_tracker_enabled",
    "app_revision_tracker_enabled", "app_habit_tracker_enabled", "app_notes_enabled",
    "app_hall_of_fame_enabled",    "app_mock_analysis_enabled", "app_mock_hub_enabled",
    "app_error_matrix_enabled",    "app_weak_topics_enabled",   "app_learning_media_enabled",
    "app_tutorials_enabled",       "app_playlists_enabled",     "app_academic_vault_enabled",
    "app_flashcards_enabled",      "app_formula_sheets_enabled", "app_current_affairs_enabled",
    "app_doubts_enabled",          "app_exam_alerts_enabled",   "app_wallet_enabled",
    "app_offline_sync_enabled",
};

// Builds the one document behind both /flags and the pulled "featureFlags" part, so the two cannot
// disagree.
Json flagDocument() {
    Json flags = Json::object();
    for (const char* key : kFlagKeys) flags[key] = true;
    // There is no Google sign-in on this server.
    flags["google_auth_enabled"] = false;
    return Json{{"flags", flags}, {"beta", Json::object()}, {"badges", Json::object()}};
}

Json branding() {
    return Json{{"version", 1},
                {"appName", "Velorane"},
                {"logoLightUrl", ""},
                {"logoDarkUrl", ""},
                {"activeLauncherPreset", "default"}};
}

}  // namespace

// Counts the votes for each position in `options`. The result follows the order of the options,
// and votes are tied to an option by its index alone, so reordering a stored poll's options would
// reassign its votes. The const_cast is there because query() is called on a member from a const
// method.
Json DevApiServer::pollResults(const QString& popupId, const Json& options) const {
    // One zero per option, so options nobody chose still appear in the results; the query returns
    // rows for chosen ones only.
    std::vector<qint64> counts(options.size(), 0);
    auto rows = const_cast<Database&>(m_db).query(
        "SELECT option_index, COUNT(*) FROM popup_votes WHERE popup_id = ?1 GROUP BY option_index", popupId);
    qint64 total = 0;
    while (rows.next()) {
        const qint64 index = rows.integer(0);
        // A stored index outside the present options is left out of the total too, which keeps the
        // percentages based on the votes that are shown.
        if (index < 0 || index >= static_cast<qint64>(counts.size())) continue;
        counts[static_cast<size_t>(index)] = rows.integer(1);
        total += rows.integer(1);
    }
    Json results = Json::array();
    for (size_t i = 0; i < counts.size(); ++i) {
        // Adding half the total before the integer division rounds to the nearest whole percent: 2
        // of 3 votes give (200 + 1) / 3 = 67 and 1 of 3 gives (100 + 1) / 3 = 33. Each option is
        // rounded alone, so three equal ones add up to 99. With no votes the result is 0 instead
        // of a division by zero.
        const qint64 percentage = total > 0 ? (counts[i] * 100 + total / 2) / total : 0;
        results.push_back({{"index", i}, {"text", options[i]}, {"count", counts[i]}, {"percentage", percentage}});
    }
    return Json{{"totalVotes", total}, {"results", results}};
}

// Builds an announcement as one student sees it, joining the stored document with that student's
// vote and the current tally. Returns null when the id is unknown or the stored text is not a JSON
// object, so callers have to expect null. It does not look at the active flag or at dismissals;
// that is left to the routes.
Json DevApiServer::popupJson(const QString& popupId, const QString& userId) const {
    auto row = const_cast<Database&>(m_db).query("SELECT data FROM popups WHERE id = ?1", popupId);
    if (!row.next()) return nullptr;
    // With exceptions switched off, broken text gives a discarded value, which fails the
    // is_object() test below.
    const Json data = Json::parse(row.text(0).toStdString(), nullptr, false);
    if (!data.is_object()) return nullptr;
    const Json options = data.value("pollOptions", Json::array());
    // A poll needs both a question and at least one option. Otherwise pollResults is null, and the
    // vote route takes that null to mean there is no poll.
    const bool hasPoll = data.value("pollQuestion", Json()).is_string() && !options.empty();
    // Null means no vote yet, which keeps it distinct from a vote for option 0.
    Json voted = nullptr;
    auto vote = const_cast<Database&>(m_db).query(
        "SELECT option_index FROM popup_votes WHERE popup_id = ?1 AND user_id = ?2", popupId, userId);
    if (vote.next()) voted = vote.integer(0);
    // value() falls back only when the key is missing; a stored null read with a text or boolean
    // default would throw. The fields that may be stored as null therefore use Json() as their
    // default, while title, body, kind and the two switches must be stored with their proper type.
    return Json{{"id", popupId.toStdString()},
                {"title", data.value("title", "")},
                {"body", data.value("body", "")},
                {"kind", data.value("kind", "ANNOUNCEMENT")},
                {"ctaLabel", data.value("ctaLabel", Json())},
                {"ctaUrl", data.value("ctaUrl", Json())},
                {"imageUrl", data.value("imageUrl", Json())},
                {"pollQuestion", data.value("pollQuestion", Json())},
                {"pollOptions", options},
                {"pollHideAfterVote", data.value("pollHideAfterVote", false)},
                {"userVotedOption", voted},
                {"pollResults", hasPoll ? pollResults(popupId, options) : Json()},
                {"showEveryTime", data.value("showEveryTime", false)}};
}

void DevApiServer::addAppRoutes() {
    route(M::Get, "/health", Access::Public,
          [](Request&) { return Reply{200, {{"status", "ok"}, {"time", api::isoUtc(api::nowMs()).toStdString()}}}; });

    route(M::Get, "/flags", Access::Public, [](Request&) { return Reply{200, flagDocument()}; });
    // Adds the same document to the /sync/pull bundle under this key. The user id is ignored, as
    // flags do not differ between students.
    pulled("featureFlags", [](const QString&) { return flagDocument(); });

    route(M::Get, "/branding", Access::Public, [](Request&) { return Reply{200, {{"branding", branding()}}}; });
    pulled("branding", [](const QString&) { return branding(); });

    route(M::Get, "/app-version/version-check", Access::Public, [](Request& r) {
        // The running build is always the latest one here.
        const QString platform = r.queryValue(QStringLiteral("platform")).toLower();
        // The text is sent back in the reply, so its length is capped at 40 characters.
        const QString version = r.queryValue(QStringLiteral("version")).left(40);
        // Stays false for a missing or non-numeric build, and both build numbers are then reported
        // as 0.
        bool ok = false;
        const qint64 build = r.queryValue(QStringLiteral("build")).toLongLong(&ok);
        // The same value fills clientVersion and latestVersion, so a client that compares them
        // itself also finds no update.
        const std::string v = version.isEmpty() ? std::string("1.0.0") : version.toStdString();
        return Reply{200,
                     {{"updateAvailable", false},
                      {"forceUpdate", false},
                      {"platform", platform.isEmpty() ? std::string("windows") : platform.toStdString()},
                      {"clientVersion", v},
                      {"clientBuildNumber", ok ? build : 0},
                      {"latestVersion", v},
                      {"latestBuildNumber", ok ? build : 0},
                      {"minVersion", "1.0.0"},
                      {"minBuildNumber", 1},
                      {"title", "Update Available"},
                      {"releaseNotes", ""},
                      {"storeUrl", ""},
                      {"fallbackUrl", nullptr}}};
    });

    // Returns at most one announcement: the newest active one this student has not put away. Older
    // ones come up in later calls, once those before them are dismissed.
    route(M::Get, "/popups/pending", Access::Student, [this](Request& r) {
        const qint64 now = api::nowMs();
        auto rows = m_db.query("SELECT id FROM popups WHERE active = 1 ORDER BY created_at DESC");
        // The ids are collected first, so this query has been read to its end before popupJson()
        // and the dismissal lookup run their own for each id.
        QStringList ids;
        while (rows.next()) ids << rows.text(0);
        for (const QString& id : ids) {
            const Json popup = popupJson(id, r.userId);
            // An announcement whose stored data cannot be read is passed over, so it does not hold
            // back the older ones.
            if (popup.is_null()) continue;
            auto dismissed =
                m_db.query("SELECT until FROM popup_dismissals WHERE popup_id = ?1 AND user_id = ?2", id, r.userId);
            // No row means never dismissed, so the announcement is shown. A row holds 0 for
            // closed, or the time a snooze ends; once that time has passed, neither test below
            // applies and the announcement returns.
            if (dismissed.next()) {
                const qint64 until = dismissed.integer(0);
                // Tested before showEveryTime, so a snooze is kept even for an announcement that
                // otherwise comes back after being closed.
                if (until > now) continue;                                // snoozed
                if (until == 0 && !popup.value("showEveryTime", false)) continue;  // closed for good
            }
            return Reply{200, {{"popup", popup}}};
        }
        return Reply{200, {{"popup", nullptr}}};
    });

    route(M::Post, "/popups/:id/vote", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString id = r.params.value(0);
        // Voting requires an active announcement, whereas dismissing one works for inactive ones
        // as well.
        auto active = m_db.query("SELECT 1 FROM popups WHERE id = ?1 AND active = 1", id);
        if (!active.next()) api::notFound(QStringLiteral("Announcement not found."));
        const Json popup = popupJson(id, r.userId);
        if (popup["pollResults"].is_null()) throw HttpError{400, QStringLiteral("This announcement has no poll.")};
        const auto index = api::integer(body, "optionIndex");
        // Indexes count from 0, so a poll with three options takes 0 to 2. The unset case is
        // tested first because reading an empty optional would be invalid.
        if (!index || *index < 0 || *index >= static_cast<qint64>(popup["pollOptions"].size()))
            api::invalid("optionIndex", QStringLiteral("optionIndex must name one of the poll's options."));
        // One row per student and announcement: voting again moves the vote instead of adding
        // another. The conflict clause depends on a uniqueness constraint over these two columns.
        m_db.run(
            "INSERT INTO popup_votes (popup_id, user_id, option_index) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (popup_id, user_id) DO UPDATE SET option_index = excluded.option_index",
            id, r.userId, *index);
        // Counted again after the write, because the results inside `popup` were taken before this
        // vote.
        return Reply{200, {{"pollResults", pollResults(id, popup["pollOptions"])}, {"userVotedOption", *index}}};
    });

    route(M::Post, "/popups/:id/dismiss", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString id = r.params.value(0);
        auto exists = m_db.query("SELECT 1 FROM popups WHERE id = ?1", id);
        if (!exists.next()) api::notFound(QStringLiteral("Announcement not found."));
        // Without snoozeDays the value is 0, which closes the announcement instead of snoozing it.
        const qint64 days = api::integer(body, "snoozeDays").value_or(0);
        if (days < 0 || days > 365) api::invalid("snoozeDays", QStringLiteral("snoozeDays must be 0 to 365."));
        // `days` is 64 bits wide and comes first, so the whole product is computed in 64 bits: 365
        // days are 31,536,000,000 ms, too large for 32. Three days add 259,200,000 ms to the
        // present time, while 0 days store the 0 that marks it as closed.
        const qint64 until = days > 0 ? api::nowMs() + days * 24 * 60 * 60 * 1000 : 0;
        // The latest dismissal replaces the earlier one, so a snooze can follow a close and the
        // other way round.
        m_db.run(
            "INSERT INTO popup_dismissals (popup_id, user_id, until) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (popup_id, user_id) DO UPDATE SET until = excluded.until",
            id, r.userId, until);
        return Reply{200, {{"ok", true}}};
    });

    // One bundle of what the route files registered with pulled().
    route(M::Get, "/sync/pull", Access::Student, [this](Request& r) {
        Json bundle = Json::object();
        // The registered parts are run at request time with the caller's id, so the order in which
        // they were registered with respect to this route does not matter. An exception in one
        // part leaves the whole bundle unsent.
        for (const auto& [key, part] : m_pull) bundle[key] = part(r.userId);
        return Reply{200, bundle};
    });
}

// Development only: ways to make the server produce what otherwise only its
// makers' staff would. They answer on loopback only and need no sign-in.
void DevApiServer::addDevRoutes() {
    route(M::Post, "/dev/notifications", Access::Loopback, [this](Request& r) {
        const Json body = r.object();
        const QString userId = userIdByEmail(api::email(body));
        if (userId.isEmpty()) api::notFound(QStringLiteral("No student with this email."));
        const QString title = api::requiredText(body, "title", QStringLiteral("Title"), 200);
        const QString text = api::text(body, "body", 2000).value_or(QString());
        const QString type = api::text(body, "type", 40).value_or(QStringLiteral("GENERAL")).trimmed().toUpper();
        const QString link = api::text(body, "link", 2048).value_or(QString()).trimmed();
        return Reply{201, {{"notification", createNotification(userId, title, text, type, link)}}};
    });

    route(M::Post, "/dev/popups", Access::Loopback, [this](Request& r) {
        const Json body = r.object();
        Json data = Json::object();
        data["title"] = api::requiredText(body, "title", QStringLiteral("Title"), 200).toStdString();
        data["body"] = api::text(body, "body", 4000).value_or(QString()).toStdString();
        data["kind"] = api::text(body, "kind", 40).value_or(QStringLiteral("ANNOUNCEMENT")).toUpper().toStdString();
        // Absent texts are stored as explicit nulls, which popupJson() passes on as they are. A
        // null pollQuestion also means the announcement has no poll, even if options are given.
        for (const char* key : {"ctaLabel", "ctaUrl", "imageUrl", "pollQuestion"}) {
            const auto value = api::text(body, key, 2048);
            data[key] = value ? Json(value->toStdString()) : Json();
        }
        Json options = Json::array();
        // Missing and null options both end up as an empty list, so popupJson() finds a list in
        // either case.
        if (body.contains("pollOptions") && !body["pollOptions"].is_null()) {
            if (!body["pollOptions"].is_array() || body["pollOptions"].size() > 10)
                api::invalid("pollOptions", QStringLiteral("pollOptions must be a list of up to 10 texts."));
            for (const Json& o : body["pollOptions"]) {
                if (!o.is_string()) api::invalid("pollOptions", QStringLiteral("pollOptions must be texts."));
                options.push_back(o);
            }
        }
        data["pollOptions"] = options;
        for (const char* key : {"pollHideAfterVote", "showEveryTime"}) {
            // Null is treated like a missing field, and any other non-boolean is refused.
            const auto it = body.find(key);
            if (it != body.end() && !it->is_null() && !it->is_boolean())
                api::invalid(key, QStringLiteral("%1 must be true or false.").arg(QLatin1String(key)));
            // This stores a real boolean in every case, which popupJson() needs when it reads the
            // field with a boolean default.
            data[key] = it != body.end() && it->is_boolean() && it->get<bool>();
        }
        const QString id = security::newId();
        // The row is inserted as active, so it is a candidate for /popups/pending at once.
        m_db.run("INSERT INTO popups (id, data, active, created_at) VALUES (?1, ?2, 1, ?3)", id,
                 QString::fromStdString(data.dump()), api::nowMs());
        // Read back from the database, so the reply has the same shape that students get. The
        // empty user id stands for no student.
        return Reply{201, {{"popup", popupJson(id, QString())}}};
    });
}
