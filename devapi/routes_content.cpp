// Learning content, the study coach and support reports.
//
//  - The coach (POST /assistant/chat) has no model and no outside network: it
//    answers every question with the same local text that quotes it, and
//    keeps to the service's limits (a question of 1 to 250 UTF-16 units, at
//    most 20 turns of history, 10 questions a minute per student).
//  - Playlists, current affairs, the daily quiz, flashcards and formula
//    sheets are sample content, the same for every signed-in student.
//  - Doubts are the whole community's: every student sees every doubt, its
//    author by display name only; a student asks one with POST /doubts.
//  - Reports belong to the student who filed them (anyone else gets 404).
//    The support team's side runs on loopback-only routes below /dev/reports.
#include "input_checks.h"
#include "security.h"
#include "server.h"

#include <QHash>
#include <deque>
#include <memory>

namespace {

using M = QHttpServerRequest::Method;

// Collection names, stored with each record and bound as ?1 in the raw queries below. Rows saved
// under one value are not found under another, so changing a name hides the data already stored.
const QString kDoubts = QStringLiteral("doubts");
const QString kReports = QStringLiteral("reports");

// The limits of 250 and 20 are also written out in the error texts of the chat route, so a changed
// number must be changed there too.
constexpr qsizetype kMaxQuestionUnits = 250;
constexpr size_t kMaxTurns = 20;
constexpr qsizetype kMaxTurnUnits = 4000;
constexpr int kQuestionsPerMinute = 10;
constexpr qint64 kMinuteMs = 60'000;

// Gives UTF-8, which the JSON library expects in its strings.
std::string contentStd(const QString& s) { return s.toStdString(); }

// Returns an empty string for a missing key, a null and any value that is not text, so a caller
// cannot tell these apart from a stored empty string.
QString contentTextOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The cast comes before the multiplication because 25 days are 2,160,000,000 ms, more than a
// 32-bit int holds.
QString daysAgo(int days) { return api::isoUtc(api::nowMs() - qint64(days) * 86'400'000); }

// --- The coach ---------------------------------------------------------------------

// A text field counted in UTF-16 units, as the app counts it.
QString unitsText(const Json& body, const char* key, qsizetype maxUnits, bool required) {
    // An explicit null counts as a missing field: an optional field then reads as empty and a
    // required one is refused. An empty string is present, so it passes even when required, and
    // callers that need content must check for it.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        if (required) checks::badRequest(key, QStringLiteral("%1 is required.").arg(QLatin1String(key)));
        return {};
    }
    // The next line relies on badRequest not returning, as reading a string out of another JSON
    // type throws an error of the library's own.
    if (!it->is_string()) checks::badRequest(key, QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
    // QString::size() counts UTF-16 units, so most emoji count as two. A value exactly at the
    // limit passes, and the text is returned untrimmed.
    const QString value = QString::fromStdString(it->get<std::string>());
    if (value.size() > maxUnits)
        checks::badRequest(key, QStringLiteral("%1 is too long (at most %2 characters).").arg(QLatin1String(key)).arg(maxUnits));
    return value;
}

// The turns argument is the length of the history without the question being asked, so a first
// question reports 0 earlier turns.
Json coachReply(const QString& question, size_t turns) {
    // The question is placed between backticks as a code span, and a backtick of its own would end
    // that span early. Each becomes an apostrophe: "what is `x`" is quoted as "what is 'x'".
    QString quoted = question;
    quoted.replace(QLatin1Char('`'), QLatin1Char('\''));
    const QString text =
        QStringLiteral("### Local stand-in coach (no AI)\n"
                       "You asked: `%1`\n\n"
                       "This answer comes from the development stand-in, which has no model and no outside network.\n"
                       "- Your question arrived with **%2** earlier %3.\n"
                       "- Try again against the real service for *study guidance*.")
            // In one pass, so that a "%2" in the question stays as it is.
            .arg(quoted, QString::number(turns), turns == 1 ? QStringLiteral("turn") : QStringLiteral("turns"));
    // The actions list is sent empty rather than left out, so the reply has the same shape for
    // each question.
    return Json{{"reply", contentStd(text)}, {"actions", Json::array()}};
}

// --- Sample content ----------------------------------------------------------------

Json lesson(const char* title, int seconds, const char* description) {
    // The library turns a braced list into an object when every element is a pair that starts with
    // a string, as here. The .invalid domain is reserved and never resolves, so the video address
    // is a placeholder shared by all sample lessons.
    return Json{{"title", title},
                {"durationSecs", seconds},
                {"videoUrl", "https://videos.example.invalid/velorane/sample"},
                {"description", description}};
}

// Built afresh on each call with fixed ids, so a client that remembers a playlist by id finds it
// again on the next request.
Json samplePlaylists() {
    return Json::array({
        Json{{"id", "pl_timer"},
             {"title", "Stand-in: Focus Timer Walkthrough"},
             {"targetExamCategory", "Study Tools - Features"},
             {"videos", Json::array({lesson("Starting a Pomodoro", 185, "Pick a mode and start your first focus block."),
                                     lesson("Breaks and long breaks", 242, "How breaks are counted between sessions."),
                                     lesson("Session history", 301, "Finding yesterday's sessions and their notes."),
                                     lesson("Speed drills with the stopwatch", 95, "Timing a speed calculation drill.")})}},
        Json{{"id", "pl_mocks"},
             {"title", "Stand-in: Mock Test Review Routine"},
             {"targetExamCategory", "Exam Preparation & Strategy"},
             {"videos", Json::array({lesson("Logging a mock", 420, "Entering sections, scores and accuracy."),
                                     lesson("Reading the error matrix", 510, "Which mistakes repeat across tests.")})}},
        Json{{"id", "pl_coach"},
             {"title", "Stand-in: Asking the Study Coach"},
             {"targetExamCategory", "AI Study Assistant Tips"},
             {"videos", Json::array({lesson("Good first questions", 150, "Short, specific questions get useful plans.")})}},
        Json{{"id", "pl_account"},
             {"title", "Stand-in: Your Account"},
             {"targetExamCategory", "Sign In & Create Account"},
             {"videos", Json::array({lesson("Signing up", 120, "Creating an account and choosing exams.")})}},
    });
}

// The items differ in shape on purpose of coverage: ca_2 carries "content" where the others have
// "summary", and ca_4 has no category. Dates are worked out at the time of the call, from now back
// to three days ago, so the list stays recent and newest first.
Json sampleNews() {
    return Json::array({
        Json{{"id", "ca_1"},
             {"title", "Stand-in: Monetary policy review keeps key rates steady"},
             {"summary", "Sample news from the development stand-in: the central bank's committee left its policy rate "
                         "unchanged and kept its stance on inflation."},
             {"category", "Banking & Economy"},
             {"date", contentStd(daysAgo(0))}},
        Json{{"id", "ca_2"},
             {"title", "Stand-in: New satellite launched for weather forecasting"},
             {"content", "Sample news: a weather satellite reached its planned orbit after launch from the east coast."},
             {"category", "Science & Defence"},
             {"date", contentStd(daysAgo(1))}},
        Json{{"id", "ca_3"},
             {"title", "Stand-in: National sports awards announced"},
             {"summary", "Sample news: this year's national sports awards name athletes from twelve disciplines."},
             {"category", "Sports"},
             {"date", contentStd(daysAgo(2))}},
        Json{{"id", "ca_4"},
             {"title", "Stand-in: Digital public infrastructure week"},
             {"summary", "Sample news without a category: it is listed under National."},
             {"date", contentStd(daysAgo(3))}},
    });
}

// "correct" is a zero-based index into "options": 1 means the second entry, "Monetary Policy
// Committee" in the first question and "366" in the second. Reordering the options means changing
// the index as well. The two questions have four and three options, so the count is not fixed.
Json sampleQuiz() {
    return Json::array({
        Json{{"q", "Stand-in quiz: which body reviews the policy repo rate?"},
             {"options", Json::array({"Finance Commission", "Monetary Policy Committee", "NITI Aayog", "SEBI"})},
             {"correct", 1},
             {"explanation", "The Monetary Policy Committee sets the policy repo rate."}},
        Json{{"q", "Stand-in quiz: how many days are in a leap year?"},
             {"options", Json::array({"365", "366", "364"})},
             {"correct", 1},
             {"explanation", "A leap year adds the 29th of February."}},
    });
}

// Cards come in two shapes: fc_1 uses question, answer and subject, while fc_2 uses front, back
// and category. fc_3 has neither a subject nor a category. A reader of this list has to accept
// both pairs of names and do without the rest.
Json sampleFlashcards() {
    return Json::array({
        Json{{"id", "fc_1"},
             {"question", "Stand-in card: 15% of 80"},
             {"answer", "12\n\n10% is 8 and 5% is 4."},
             {"subject", "Quant"},
             {"mnemonic", "Split into 10% and 5%."}},
        Json{{"id", "fc_2"},
             {"front", "Stand-in card: antonym of \"Candid\""},
             {"back", "Evasive"},
             {"category", "Vocab"}},
        Json{{"id", "fc_3"}, {"front", "Stand-in card: the capital of Meghalaya"}, {"back", "Shillong"}},
    });
}

// fs_1 has every field, fs_2 lacks the description and example, and fs_3 has just an id, title and
// formula. Its worked example holds: 1000 × 5 × 2 / 100 = 100. The symbols are not ASCII, so this
// source must stay in UTF-8 for the JSON text to be valid.
Json sampleFormulas() {
    return Json::array({
        Json{{"id", "fs_1"},
             {"title", "Stand-in: Simple Interest"},
             {"formula", "SI = (P × R × T) / 100"},
             {"subject", "Arithmetic"},
             {"description", "Interest on the principal alone."},
             {"example", "P = 1000, R = 5, T = 2 => SI = 100"}},
        Json{{"id", "fs_2"},
             {"title", "Stand-in: Area of a Circle"},
             {"formula", "A = πr²"},
             {"subject", "Mensuration"}},
        Json{{"id", "fs_3"}, {"title", "Stand-in: Speed"}, {"formula", "Speed = Distance / Time"}},
    });
}

// --- Reports -------------------------------------------------------------------------

// A report as the list has it: its message count, not its messages.
Json listed(Json report) {
    // The count has to be taken before the messages are erased. The report is a copy, so the
    // stored record keeps its messages, and a missing or malformed list counts as 0.
    const size_t count = report.contains("messages") && report["messages"].is_array() ? report["messages"].size() : 0;
    report.erase("messages");
    report["_count"] = Json{{"messages", count}};
    return report;
}

Json detailed(Json report) {
    // Adds the same count as the list form but leaves the messages in place. "_count" is added to
    // replies on their way out and is not part of the report the handlers here save.
    const size_t count = report.contains("messages") && report["messages"].is_array() ? report["messages"].size() : 0;
    report["_count"] = Json{{"messages", count}};
    return report;
}

QString httpAddress(const Json& body, const char* key) {
    // A missing field and an empty one both come back as an empty string, which the report route
    // stores as null.
    const QString value = checks::text(body, key, 2048).value_or(QString());
    if (value.isEmpty()) return value;
    const QUrl url(value);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        checks::badRequest(key, QStringLiteral("%1 must be an http(s) address.").arg(QLatin1String(key)));
    return value;
}

}  // namespace

// Registers the student-facing handlers. The question times live in a shared map that the chat
// handler keeps alive after this function returns; they are held in memory, so a restart clears
// them. Handlers that capture "this" need the server object to outlive its routes.
void DevApiServer::addContentRoutes() {
    // --- The coach.
    auto asked = std::make_shared<QHash<QString, std::deque<qint64>>>();
    // The whole request is checked before the rate limit is touched, so a malformed question does
    // not use up one of the student's ten.
    route(M::Post, "/assistant/chat", Access::Student, [asked](Request& r) {
        const Json body = r.object();
        // The wide first cap leaves room for surrounding blanks, since the real limit applies to
        // the trimmed text: 250 characters with 20 spaces around them pass. A message of blanks
        // alone trims to nothing and is refused.
        const QString question = unitsText(body, "message", 100'000, true).trimmed();
        if (question.isEmpty()) checks::badRequest("message", QStringLiteral("Please type a question first."));
        if (question.size() > kMaxQuestionUnits)
            checks::badRequest("message", QStringLiteral("Please shorten your question to 250 characters or less."));
        // A missing or null history counts as zero turns.
        size_t turns = 0;
        if (const auto it = body.find("history"); it != body.end() && !it->is_null()) {
            if (!it->is_array()) checks::badRequest("history", QStringLiteral("history must be a list of turns."));
            // The length is checked before the loop, so an overlong list is refused without
            // reading its turns.
            if (it->size() > kMaxTurns)
                checks::badRequest("history", QStringLiteral("history holds at most 20 turns."));
            // Each turn is checked in full although the reply uses just their number, so a badly
            // formed history fails here instead of being accepted silently. An empty text is
            // allowed, a missing one is not.
            for (const Json& turn : *it) {
                if (!turn.is_object()) checks::badRequest("history", QStringLiteral("A turn must be an object."));
                const QString role = unitsText(turn, "role", 10, true);
                if (role != QLatin1String("user") && role != QLatin1String("model"))
                    checks::badRequest("role", QStringLiteral("role must be user or model."));
                unitsText(turn, "text", kMaxTurnUnits, true);
            }
            turns = it->size();
        }
        // The first question of a student creates an empty queue here. Times are appended in
        // order, so the oldest is at the front and the clean-up can stop at the first one that is
        // still recent.
        std::deque<qint64>& times = (*asked)[r.userId];
        const qint64 now = api::nowMs();
        while (!times.empty() && times.front() <= now - kMinuteMs) times.pop_front();
        // This is a sliding window, not a count per clock minute. With ten questions asked at
        // seconds 0 to 9, one at second 30 is refused; at second 60 the first has expired and the
        // next question passes. A refused question is not recorded, so trying again does not
        // lengthen the wait.
        if (times.size() >= size_t(kQuestionsPerMinute))
            throw HttpError{429, QStringLiteral("Too many questions. Please wait a minute.")};
        times.push_back(now);
        return Reply{200, coachReply(question, turns)};
    });

    // --- Sample content.
    route(M::Get, "/tutorials/playlists", Access::Student,
          [](Request&) { return Reply{200, {{"playlists", samplePlaylists()}}}; });
    route(M::Get, "/current-affairs", Access::Student, [](Request&) { return Reply{200, {{"items", sampleNews()}}}; });
    route(M::Get, "/current-affairs/quiz/today", Access::Student,
          [](Request&) { return Reply{200, {{"questions", sampleQuiz()}}}; });
    route(M::Get, "/flashcards", Access::Student, [](Request&) { return Reply{200, {{"cards", sampleFlashcards()}}}; });
    route(M::Get, "/formula-sheets", Access::Student,
          [](Request&) { return Reply{200, {{"sheets", sampleFormulas()}}}; });
    // The pulled names use the same builders as the routes above, which keeps the two in step. The
    // argument is ignored because the sample content does not depend on it.
    pulled("flashcardDecks", [](const QString&) { return sampleFlashcards(); });
    pulled("formulaSheets", [](const QString&) { return sampleFormulas(); });
    pulled("currentAffairs", [](const QString&) { return sampleNews(); });

    // --- Doubts: every student's, authors by display name only.
    const auto allDoubts = [this]() {
        // The join leaves out doubts whose owner has no row in users. Doubts created at the same
        // time are ordered by rowid, so the later one still comes first.
        Json out = Json::array();
        auto rows = m_db.query(
            "SELECT r.data, u.name FROM records r JOIN users u ON u.id = r.owner WHERE r.collection = ?1 "
            "ORDER BY r.created_at DESC, r.rowid DESC",
            kDoubts);
        while (rows.next()) {
            // With exceptions off, text that does not parse gives a discarded value, which is not
            // an object. Such a row is skipped and the rest of the list still goes out.
            Json data = Json::parse(rows.text(0).toStdString(), nullptr, false);
            if (!data.is_object()) continue;
            // Fields are copied by name rather than passing the stored object on, so
            // clientRequestId, or a field added to the record later, does not reach other students
            // unless it is listed here. A listed field that is missing becomes null.
            Json doubt = Json::object();
            for (const char* key : {"id", "title", "description", "subject", "upvotes", "answersCount", "isResolved",
                                    "createdAt"})
                doubt[key] = data.value(key, Json());
            doubt["user"] = Json{{"name", contentStd(rows.text(1))}};
            out.push_back(std::move(doubt));
        }
        return out;
    };
    route(M::Get, "/doubts", Access::Student, [allDoubts](Request&) { return Reply{200, {{"doubts", allDoubts()}}}; });
    pulled("doubts", [allDoubts](const QString&) { return allDoubts(); });
    route(M::Post, "/doubts", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString title = checks::text(body, "title", 300).value_or(QString());
        if (title.isEmpty()) checks::badRequest("title", QStringLiteral("title is required."));
        const QString text = checks::text(body, "content", 5000).value_or(QString());
        // The default here covers a field that gave no value; the check further down covers one
        // that came back empty. Other categories are upper-cased, so "maths" is stored as "MATHS".
        const QString category = checks::text(body, "category", 60).value_or(QStringLiteral("GENERAL")).toUpper();
        const QString requestId = checks::text(body, "clientRequestId", 100).value_or(QString());
        // Makes a repeated request harmless: the same clientRequestId returns the first doubt with
        // 200 instead of storing a second with 201. The search covers this student's own doubts,
        // so two students may use the same id. Without an id, each request creates a new doubt.
        if (!requestId.isEmpty()) {
            for (const Json& existing : records(kDoubts, r.userId)) {
                if (contentTextOf(existing, "clientRequestId") == requestId) return Reply{200, existing};
            }
        }
        Json doubt = Json::object();
        doubt["title"] = contentStd(title);
        doubt["description"] = contentStd(text);
        doubt["subject"] = contentStd(category.isEmpty() ? QStringLiteral("GENERAL") : category);
        doubt["upvotes"] = 0;
        doubt["answersCount"] = 0;
        doubt["isResolved"] = false;
        // Null when none was sent. The search above reads null as empty and runs for non-empty ids
        // alone, so such a doubt never matches.
        doubt["clientRequestId"] = requestId.isEmpty() ? Json() : Json(contentStd(requestId));
        return Reply{201, insertRecord(kDoubts, r.userId, doubt)};
    });

    // --- Reports, the student's own.
    const auto ownReport = [this](const Request& r) {
        // The lookup takes the owner as well as the id, so another student's report gives the same
        // 404 as an id that does not exist.
        Json report = record(kReports, r.params.value(0), r.userId);
        if (report.is_null()) api::notFound(QStringLiteral("Report not found."));
        return report;
    };
    route(M::Post, "/reports", Access::Student, [this](Request& r) {
        const Json body = r.object();
        // Without a type the report is a BUG. Upper-casing comes before the comparison, so
        // "suggestion" is accepted too.
        const QString type = checks::text(body, "type", 20).value_or(QStringLiteral("BUG")).toUpper();
        if (type != QLatin1String("BUG") && type != QLatin1String("SUGGESTION"))
            checks::badRequest("type", QStringLiteral("type must be BUG or SUGGESTION."));
        const QString title = checks::text(body, "title", 140).value_or(QString());
        // A missing title reads as empty and has 0 characters, so this check also makes the field
        // required. The description below works the same way.
        if (checks::characters(title) < 3) checks::badRequest("title", QStringLiteral("title needs 3 characters or more."));
        const QString description = checks::text(body, "description", 4000).value_or(QString());
        if (checks::characters(description) < 10)
            checks::badRequest("description", QStringLiteral("description needs 10 characters or more."));
        const QString pageUrl = checks::text(body, "pageUrl", 200).value_or(QString());
        const QString imageUrl = httpAddress(body, "imageUrl");
        auto who = m_db.query("SELECT name FROM users WHERE id = ?1", r.userId);
        const QString name = who.next() ? who.text(0) : QString();
        // A new report starts with status OPEN but conversation NONE, so the student cannot post
        // messages until the support side opens the conversation. The fields set to null here are
        // the ones that side fills in later.
        Json report = Json::object();
        report["userId"] = contentStd(r.userId);
        report["type"] = contentStd(type);
        report["title"] = contentStd(title);
        report["description"] = contentStd(description);
        report["imageUrl"] = imageUrl.isEmpty() ? Json() : Json(contentStd(imageUrl));
        report["pageUrl"] = pageUrl.isEmpty() ? Json() : Json(contentStd(pageUrl));
        report["status"] = "OPEN";
        report["eta"] = nullptr;
        report["etaUpdatedAt"] = nullptr;
        report["conversationStatus"] = "NONE";
        report["conversationOpenedAt"] = nullptr;
        report["conversationClosedAt"] = nullptr;
        report["assignedTo"] = nullptr;
        report["user"] = Json{{"id", contentStd(r.userId)}, {"name", contentStd(name)}};
        report["messages"] = Json::array();
        // The reply has the list form, without the empty messages array that has just been stored.
        return Reply{201, listed(insertRecord(kReports, r.userId, report))};
    });
    route(M::Get, "/reports/mine", Access::Student, [this](Request& r) {
        Json out = Json::array();
        // Each report is moved into listed to avoid copying its messages, so the list from records
        // must belong to this handler. The reply is a bare array, not an object with a named list.
        for (Json& report : records(kReports, r.userId)) out.push_back(listed(std::move(report)));
        return Reply{200, out};
    });
    route(M::Get, "/reports/:id", Access::Student, [ownReport](Request& r) { return Reply{200, detailed(ownReport(r))}; });
    route(M::Get, "/reports/:id/messages", Access::Student, [ownReport](Request& r) {
        const Json report = ownReport(r);
        // A report without a messages field gives an empty list, not an error.
        return Reply{200, report.value("messages", Json::array())};
    });
    route(M::Post, "/reports/:id/messages", Access::Student, [this, ownReport](Request& r) {
        // The checks run in a fixed order: 404 for a report that is not the student's, then 409
        // for a conversation that is not open, then 400 for the text. NONE and CLOSED both give
        // the 409.
        Json report = ownReport(r);
        if (contentTextOf(report, "conversationStatus") != QLatin1String("OPEN"))
            throw HttpError{409, QStringLiteral("This conversation is not open.")};
        const QString text = checks::text(r.object(), "body", 2000).value_or(QString());
        if (text.isEmpty()) checks::badRequest("body", QStringLiteral("body is required."));
        auto who = m_db.query("SELECT name FROM users WHERE id = ?1", r.userId);
        const QString name = who.next() ? who.text(0) : QString();
        const Json message{{"id", contentStd(security::newId())},
                           {"body", contentStd(text)},
                           {"createdAt", contentStd(api::isoUtc(api::nowMs()))},
                           {"author", {{"id", contentStd(r.userId)}, {"name", contentStd(name)}}}};
        // If the report had no messages field, the lookup creates a null and push_back turns it
        // into an array. The whole report is then written back, while the reply holds just the new
        // message.
        report["messages"].push_back(message);
        updateRecord(kReports, r.params.value(0), r.userId, report);
        return Reply{201, message};
    });
}

// The support team's side of a report, for development on this machine only.
void DevApiServer::addReportTeamRoutes() {
    // Finds a report by id whoever owns it, unlike ownReport. The owner is returned with the data
    // because reading and updating a record both need it. A row that does not parse as an object
    // is answered with 404, like a missing one.
    const auto teamReport = [this](const QString& id) -> std::pair<QString, Json> {
        auto row = m_db.query("SELECT owner, data FROM records WHERE collection = ?1 AND id = ?2", kReports, id);
        if (!row.next()) api::notFound(QStringLiteral("Report not found."));
        Json data = Json::parse(row.text(1).toStdString(), nullptr, false);
        if (!data.is_object()) api::notFound(QStringLiteral("Report not found."));
        return {row.text(0), data};
    };
    // Reads the record again after writing, so the reply shows what is stored and not the object
    // the handler edited.
    const auto save = [this](const QString& id, const QString& owner, const Json& report) {
        updateRecord(kReports, id, owner, report);
        return Reply{200, detailed(record(kReports, id, owner))};
    };
    route(M::Get, "/dev/reports", Access::Loopback, [this](Request&) {
        Json out = Json::array();
        // Lists the reports of all students with the owner's email, newest first. The join drops a
        // report whose owner is missing from users, though teamReport still finds it by id.
        auto rows = m_db.query(
            "SELECT r.data, u.email FROM records r JOIN users u ON u.id = r.owner WHERE r.collection = ?1 "
            "ORDER BY r.created_at DESC, r.rowid DESC",
            kReports);
        while (rows.next()) {
            Json data = Json::parse(rows.text(0).toStdString(), nullptr, false);
            if (!data.is_object()) continue;
            out.push_back(Json{{"id", data.value("id", Json())},
                               {"title", data.value("title", Json())},
                               {"status", data.value("status", Json())},
                               {"conversationStatus", data.value("conversationStatus", Json())},
                               {"email", contentStd(rows.text(1))}});
        }
        return Reply{200, out};
    });
    route(M::Post, "/dev/reports/:id/conversation", Access::Loopback, [teamReport, save](Request& r) {
        auto [owner, report] = teamReport(r.params.value(0));
        // NONE is not accepted, so a conversation that has been opened or closed cannot go back to
        // its first state through this route.
        const QString status = checks::text(r.object(), "status", 20).value_or(QString()).toUpper();
        if (status != QLatin1String("OPEN") && status != QLatin1String("CLOSED"))
            checks::badRequest("status", QStringLiteral("status must be OPEN or CLOSED."));
        report["conversationStatus"] = contentStd(status);
        // Just the stamp of the new state is set and the other stays. Opened at 10:00, closed at
        // 11:00 and opened again at 12:00, a report holds 12:00 and 11:00, so the current state
        // must be read from conversationStatus and not from the stamps.
        report[status == QLatin1String("OPEN") ? "conversationOpenedAt" : "conversationClosedAt"] =
            contentStd(api::isoUtc(api::nowMs()));
        return save(r.params.value(0), owner, report);
    });
    route(M::Post, "/dev/reports/:id/messages", Access::Loopback, [teamReport, save](Request& r) {
        // The conversation status is neither checked nor changed here, so a support message can be
        // added while it is NONE or CLOSED, and the student still needs it OPEN to answer.
        auto [owner, report] = teamReport(r.params.value(0));
        const Json body = r.object();
        const QString text = checks::text(body, "body", 2000).value_or(QString());
        if (text.isEmpty()) checks::badRequest("body", QStringLiteral("body is required."));
        const QString name = checks::text(body, "name", 100).value_or(QStringLiteral("Velorane Support"));
        // The author id is the same whatever name is given, which tells support messages from the
        // student's own, as those carry the user id.
        report["messages"].push_back(Json{{"id", contentStd(security::newId())},
                                          {"body", contentStd(text)},
                                          {"createdAt", contentStd(api::isoUtc(api::nowMs()))},
                                          {"author", {{"id", "team_support"}, {"name", contentStd(name)}}}});
        return save(r.params.value(0), owner, report);
    });
    route(M::Post, "/dev/reports/:id/status", Access::Loopback, [teamReport, save](Request& r) {
        auto [owner, report] = teamReport(r.params.value(0));
        // Accepts any non-empty text and stores it in upper case: "in progress" becomes "IN
        // PROGRESS". It is separate from conversationStatus, so changing it does not open or close
        // the conversation.
        const QString status = checks::text(r.object(), "status", 40).value_or(QString()).toUpper();
        if (status.isEmpty()) checks::badRequest("status", QStringLiteral("status is required."));
        report["status"] = contentStd(status);
        return save(r.params.value(0), owner, report);
    });
    route(M::Post, "/dev/reports/:id/assignee", Access::Loopback, [teamReport, save](Request& r) {
        auto [owner, report] = teamReport(r.params.value(0));
        const QString name = checks::text(r.object(), "name", 100).value_or(QString());
        // An empty or missing name clears the assignment by storing null.
        report["assignedTo"] = name.isEmpty() ? Json() : Json{{"id", "team_assignee"}, {"name", contentStd(name)}};
        return save(r.params.value(0), owner, report);
    });
    route(M::Post, "/dev/reports/:id/eta", Access::Loopback, [teamReport, save](Request& r) {
        auto [owner, report] = teamReport(r.params.value(0));
        const QString eta = checks::text(r.object(), "eta", 64).value_or(QString());
        // An empty or missing eta is a request to clear it, so just a non-empty value has to
        // parse. The date is stored as it was sent, not in a normalised form.
        if (!eta.isEmpty() && !api::parseIso(eta)) checks::badRequest("eta", QStringLiteral("eta must be an ISO date."));
        report["eta"] = eta.isEmpty() ? Json() : Json(contentStd(eta));
        // Stamped when the eta is cleared as well, so a null eta with a time here means it was
        // removed, not that it was never touched.
        report["etaUpdatedAt"] = contentStd(api::isoUtc(api::nowMs()));
        return save(r.params.value(0), owner, report);
    });
}
