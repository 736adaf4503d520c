// The exams and syllabus endpoints: the student's exams (with the syllabus
// progress of each, worked out from its syllabus entries), the syllabus
// tracker's entries (one per exam, parent subject and subject: a save
// replaces the entry it names), the names a student typed into the catalogue
// by hand, and, the same for every signed-in student, the exam master
// catalogue and the official exam notices.
#include "input_checks.h"
#include "server.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

using M = QHttpServerRequest::Method;

// These values are stored with each record, so changing one would leave the records already saved
// under the old name unfound.
const QString kExams = QStringLiteral("exams");
const QString kTracker = QStringLiteral("syllabus-tracker");
const QString kCustom = QStringLiteral("syllabus-custom");

// Also the limit for the exam name of a tracker entry and of a custom name, so both can hold any
// title an exam may have.
constexpr qsizetype kMaxExamTitle = 120;
constexpr qsizetype kMaxName = 200;
constexpr qsizetype kMaxNotes = 5000;
constexpr int kMaxSubjects = 50;
// Each list is limited on its own: up to 1000 topics, each with up to 200 subtopics.
constexpr int kMaxSyllabusTopics = 1000;
constexpr int kMaxSyllabusSubtopics = 200;

using api::stdText;

using api::textOf;

// --- Exams ----------------------------------------------------------------

// A required title of 1 to 120 characters.
QString examTitle(const Json& body) {
    const auto title = checks::text(body, "title", kMaxExamTitle);
    if (!title || title->isEmpty()) checks::badRequest("title", QStringLiteral("Title is required (1 to 120 characters)."));
    return *title;
}

// An ISO-8601 date and time, kept as the client wrote it.
std::pair<QString, qint64> examDate(const Json& body) {
    // A missing date and one that cannot be read get the same refusal. The moment exists only if
    // the text does, so both are valid after the check.
    const auto text = checks::text(body, "examDate", 64);
    const auto at = text ? api::parseIso(*text) : std::nullopt;
    if (!at) checks::badRequest("examDate", QStringLiteral("examDate must be an ISO-8601 date and time."));
    // The text is what gets stored; the moment in milliseconds serves the create's check that the
    // exam lies ahead.
    return {*text, *at};
}

// Missing and null both read as false. A change that sends isPrimary as null therefore switches it
// off, while one that leaves the key out never calls this.
bool flag(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return false;
    if (!it->is_boolean()) checks::badRequest(key, QStringLiteral("%1 must be true or false.").arg(QLatin1String(key)));
    return it->get<bool>();
}

// A missing or null list becomes an empty one. The names are stored as sent, in the order sent,
// with duplicates kept.
Json subjectList(const Json& body) {
    Json out = Json::array();
    const auto it = body.find("subjects");
    if (it == body.end() || it->is_null()) return out;
    if (!it->is_array() || it->size() > kMaxSubjects)
        checks::badRequest("subjects", QStringLiteral("subjects must be a list of at most %1 names.").arg(kMaxSubjects));
    for (const Json& s : *it) {
        // The type is tested first because get<std::string> throws on any other JSON type.
        if (!s.is_string() || checks::characters(QString::fromStdString(s.get<std::string>())) > kMaxName)
            checks::badRequest("subjects", QStringLiteral("Each subject must be text of at most %1 characters.").arg(kMaxName));
        out.push_back(s);
    }
    return out;
}

// Completed topics of a list over all of them, in whole percent: a topic
// split into subtopics counts each subtopic.
std::pair<qint64, qint64> topicCounts(const Json& topics) {
    // The two counts are returned undivided so that a caller can add up several entries before
    // working out a percentage. A finished plain topic next to a topic with 3 of 4 subtopics
    // finished gives 4 of 5.
    qint64 done = 0;
    qint64 total = 0;
    if (!topics.is_array()) return {0, 0};
    for (const Json& t : topics) {
        const auto subs = t.find("subtopics");
        // When there are subtopics the topic's own isCompleted is ignored. An empty list counts as
        // none, so the topic then counts as one item itself.
        if (subs != t.end() && subs->is_array() && !subs->empty()) {
            for (const Json& s : *subs) {
                ++total;
                // Compared as JSON, so a missing or non-boolean value counts as not completed
                // instead of raising a type error.
                if (s.value("isCompleted", Json()) == true) ++done;
            }
        } else {
            ++total;
            if (t.value("isCompleted", Json()) == true) ++done;
        }
    }
    return {done, total};
}

// An empty list gives 0 rather than a division by zero. Halves round away from zero: 1 of 8 is
// 12.5 and gives 13, and 199 of 200 is 99.5 and gives 100 with one item still open.
int percentOf(qint64 done, qint64 total) {
    return total == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

// Used to match tracker entries to exams for progress, so " JEE Main" and "jee main" belong
// together. Saving and listing tracker entries compare the exact text instead.
QString examKey(const QString& title) { return title.trimmed().toLower(); }

// A text field kept exactly as sent (the tracker names entries by their exact
// texts); nullopt when missing or null.
std::optional<QString> exactText(const Json& body, const char* key, qsizetype maxLength) {
    // Null and missing look the same to the caller; an empty text comes back as an empty text, so
    // callers that need content must test for it themselves.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) checks::badRequest(key, QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
    const QString value = QString::fromStdString(it->get<std::string>());
    if (checks::characters(value) > maxLength)
        checks::badRequest(key, QStringLiteral("%1 is too long (at most %2 characters).").arg(QLatin1String(key)).arg(maxLength));
    return value;
}

// --- Syllabus entries -----------------------------------------------------

Json checklistItem(const Json& item, const char* field, bool withSubtopics) {
    // field names the list the item came from, so an error points to topics or subtopics as the
    // case may be.
    if (!item.is_object()) checks::badRequest(field, QStringLiteral("Each topic must be an object."));
    const auto name = checks::text(item, "name", kMaxName);
    Json out = Json::object();
    // The item is rebuilt from the known keys, so anything else the client sent in it is dropped.
    // A missing name is stored as an empty text, not refused.
    out["name"] = stdText(name.value_or(QString()));
    const auto done = item.find("isCompleted");
    if (done != item.end() && !done->is_null() && !done->is_boolean())
        checks::badRequest(field, QStringLiteral("isCompleted must be true or false."));
    // A null passes the check above and ends up false here, as a missing value does.
    out["isCompleted"] = done != item.end() && done->is_boolean() && done->get<bool>();
    if (!withSubtopics) return out;
    const auto subs = item.find("subtopics");
    // Without subtopics the key is left out altogether, and topicCounts then counts the topic
    // itself.
    if (subs == item.end() || subs->is_null()) return out;
    if (!subs->is_array() || subs->size() > kMaxSyllabusSubtopics)
        checks::badRequest("subtopics", QStringLiteral("subtopics must be a list of at most %1 items.").arg(kMaxSyllabusSubtopics));
    Json list = Json::array();
    // Passing false stops the nesting at one level: subtopics inside a subtopic are dropped.
    for (const Json& s : *subs) list.push_back(checklistItem(s, "subtopics", false));
    out["subtopics"] = std::move(list);
    return out;
}

// A missing or null list gives an empty one, so a tracker save without topics empties the entry it
// replaces.
Json syllabusTopics(const Json& body) {
    const auto it = body.find("topics");
    Json out = Json::array();
    if (it == body.end() || it->is_null()) return out;
    if (!it->is_array() || it->size() > kMaxSyllabusTopics)
        checks::badRequest("topics", QStringLiteral("topics must be a list of at most %1 topics.").arg(kMaxSyllabusTopics));
    for (const Json& t : *it) out.push_back(checklistItem(t, "topics", true));
    return out;
}

// Works on its own copy: progress is calculated for each reply and is not written back, so it
// cannot fall behind the topics.
Json withProgress(Json entry) {
    const auto [done, total] = topicCounts(entry.value("topics", Json::array()));
    entry["progress"] = percentOf(done, total);
    return entry;
}

// --- The exam master catalogue -------------------------------------------

struct MasterSubject {
    // Plain pointers are enough because the catalogue is filled from string literals, which live
    // as long as the program.
    const char* id;
    const char* name;
    // A vector of the type being defined is allowed here since C++17. It is empty for a subject
    // without sub-subjects.
    std::vector<MasterSubject> children;
    // The subject's own topics; a subject with children can have some too, as Physics does.
    std::vector<const char*> topics;
};

// catalogue() fills these structs by position, so changing the order of their fields means
// changing its whole table.
struct MasterExam {
    const char* id;
    const char* name;
    std::vector<MasterSubject> subjects;
};

// Built on the first call and never changed afterwards, so the references that masterExam and
// masterSubject hand out stay valid.
const std::vector<MasterExam>& catalogue() {
    // Each subject reads id, name, children, topics, and the empty braces for no children must
    // stay so that the topics land in the right field. Subject ids are unique only within an exam:
    // "quant" appears under both ssc-cgl and banking.
    static const std::vector<MasterExam> exams = {
        {"jee-neet", "JEE/NEET",
         {{"physics", "Physics",
           {{"mechanics", "Mechanics", {}, {"Kinematics", "Laws of Motion", "Work, Energy and Power", "Rotational Motion"}},
            {"electromagnetism", "Electromagnetism", {}, {"Electrostatics", "Current Electricity", "Magnetic Effects", "Electromagnetic Induction"}},
            {"optics", "Optics", {}, {"Ray Optics", "Wave Optics"}}},
           {"Units and Measurements", "Modern Physics", "Semiconductors"}},
          {"chemistry", "Chemistry",
           {{"physical-chemistry", "Physical Chemistry", {}, {"Mole Concept", "Thermodynamics", "Chemical Equilibrium", "Electrochemistry"}},
            {"organic-chemistry", "Organic Chemistry", {}, {"General Organic Chemistry", "Hydrocarbons", "Biomolecules"}},
            {"inorganic-chemistry", "Inorganic Chemistry", {}, {"Periodic Table", "Chemical Bonding", "Coordination Compounds"}}},
           {"Atomic Structure", "States of Matter"}},
          {"mathematics", "Mathematics", {}, {"Sets and Functions", "Complex Numbers", "Matrices", "Calculus", "Probability"}},
          {"biology", "Biology", {}, {"Cell Biology", "Genetics", "Human Physiology", "Plant Physiology", "Ecology"}}}},
        {"upsc", "UPSC CSE",
         {{"history", "History",
           {{"ancient-history", "Ancient History", {}, {"Indus Valley", "Vedic Age", "Mauryan Empire"}},
            {"modern-history", "Modern History", {}, {"Revolt of 1857", "National Movement", "Partition"}}},
           {"Art and Culture"}},
          {"polity", "Indian Polity", {}, {"Constitution", "Parliament", "Judiciary", "Federalism"}},
          {"geography", "Geography", {}, {"Physical Geography", "Indian Geography", "World Geography"}},
          {"economy", "Indian Economy", {}, {"National Income", "Banking", "Budget", "External Sector"}}}},
        {"ssc-cgl", "SSC CGL",
         {{"quant", "Quantitative Aptitude", {}, {"Number System", "Algebra", "Geometry", "Trigonometry", "Data Interpretation"}},
          {"reasoning", "General Intelligence & Reasoning", {}, {"Analogy", "Coding-Decoding", "Syllogism", "Series"}},
          {"english", "English Comprehension", {}, {"Reading Comprehension", "Cloze Test", "Error Spotting", "Vocabulary"}},
          {"awareness", "General Awareness", {}, {"Static GK", "Current Affairs", "Science"}}}},
        {"banking", "Banking / IBPS",
         {{"quant", "Quantitative Aptitude", {}, {"Simplification", "Data Interpretation", "Quadratic Equations"}},
          {"reasoning", "Reasoning Ability", {}, {"Puzzles", "Seating Arrangement", "Inequality", "Blood Relations"}},
          {"english", "English Language", {}, {"Reading Comprehension", "Para Jumbles", "Fillers"}}}},
        {"gate", "GATE",
         {{"engineering-mathematics", "Engineering Mathematics", {}, {"Linear Algebra", "Calculus", "Probability"}},
          {"general-aptitude", "General Aptitude", {}, {"Verbal Ability", "Numerical Ability"}},
          {"data-structures", "Data Structures", {}, {"Arrays", "Trees", "Graphs", "Hashing"}}}},
        {"cat", "CAT",
         {{"qa", "Quantitative Ability", {}, {"Arithmetic", "Algebra", "Geometry"}},
          {"varc", "Verbal Ability & Reading Comprehension", {}, {"Reading Comprehension", "Para Summary"}},
          {"dilr", "Data Interpretation & Logical Reasoning", {}, {"Tables", "Arrangements", "Games and Tournaments"}}}},
    };
    return exams;
}

const MasterExam& masterExam(const QString& id) {
    for (const auto& e : catalogue()) {
        if (id == QLatin1String(e.id)) return e;
    }
    // notFound does not return, so the function needs no return value here.
    api::notFound(QStringLiteral("Exam not found."));
}

// A subject of the exam, or a sub-subject of one of its subjects.
const MasterSubject& masterSubject(const MasterExam& exam, const QString& id, bool withChildren) {
    // The first match wins, going through each subject and then its children, so ids must differ
    // across both levels of an exam. With withChildren, "mechanics" is found below "physics";
    // without it, the same id is not found.
    for (const auto& s : exam.subjects) {
        if (id == QLatin1String(s.id)) return s;
        if (!withChildren) continue;
        for (const auto& c : s.children) {
            if (id == QLatin1String(c.id)) return c;
        }
    }
    api::notFound(QStringLiteral("Subject not found."));
}

// --- Exam notices ---------------------------------------------------------

Json notices() {
    // The 64-bit type matters: 27 days are 2,332,800,000 milliseconds, more than a 32-bit int can
    // hold.
    const qint64 day = 24LL * 3600 * 1000;
    const qint64 now = api::nowMs();
    // Dates are set relative to the moment of the request, so a closing date 4 days ahead stays 4
    // days ahead whenever the list is read.
    const auto at = [&](qint64 days) { return stdText(api::isoUtc(now + days * day)); };
    // The notices do not share one set of keys: the body is named by organization, examName or
    // exam, and the date by createdAt, date or applicationStartDate. A reader has to accept each
    // form.
    return Json::array({
        Json{{"id", "n-ssc-cgl-2026"},
             {"title", "SSC CGL 2026 Notification Out: Apply for Group B and C Posts"},
             {"organization", "SSC"},
             {"type", "notification"},
             {"applicationStartDate", at(-1)},
             {"applicationEndDate", at(27)},
             {"shortDescription", "Online applications are open for graduate-level posts in ministries and departments."},
             {"totalVacancies", 17727},
             {"applyOnlineUrl", "https://ssc.gov.in"},
             {"officialNotificationUrl", "https://ssc.gov.in/notices"}},
        Json{{"id", "n-ibps-po-admit"},
             {"title", "IBPS PO Prelims Admit Card Released"},
             {"examName", "IBPS PO"},
             {"admitCardUrl", "https://www.ibps.in/admit-card"},
             {"officialNotificationUrl", "https://www.ibps.in"},
             {"createdAt", at(-2)}},
        Json{{"id", "n-rrb-closing"},
             {"title", "RRB Group D Applications Close This Week"},
             {"organization", "RRB"},
             {"applicationStatus", "closing_soon"},
             {"applicationEndDate", at(4)},
             {"totalVacancies", 32438},
             {"link", "https://indianrailways.gov.in"},
             {"date", at(-3)}},
        Json{{"id", "n-upsc-result"},
             {"title", "UPSC Civil Services Prelims Result Declared"},
             {"exam", "UPSC CSE"},
             {"type", "RESULT"},
             {"resultUrl", "https://upsc.gov.in/results"},
             {"url", "https://upsc.gov.in"},
             {"createdAt", at(-4)}},
        Json{{"id", "n-gate-key"},
             {"title", "GATE Answer Key and Response Sheets Available"},
             {"organization", "GATE"},
             {"type", "answer_key"},
             {"shortDescription", "Candidates may raise objections against the provisional key within the window."},
             {"url", "https://gate.iitk.ac.in"},
             {"applicationStartDate", at(-6)}},
    });
}

}  // namespace

void DevApiServer::addExamRoutes() {
    // --- Exams ---

    // The exams with their syllabus progress: the completed topics of the
    // syllabus entries of the exam's title, checklists included.
    const auto withSyllabus = [this](const QString& userId, std::vector<Json> exams) {
        // Loaded once and used for all the exams, instead of once for each.
        const std::vector<Json> entries = records(kTracker, userId);
        for (Json& exam : exams) {
            qint64 done = 0;
            qint64 total = 0;
            for (const Json& entry : entries) {
                // Entries match by title, not by id, so renaming an exam can gain or lose
                // progress.
                if (examKey(textOf(entry, "exam")) != examKey(textOf(exam, "title"))) continue;
                const auto [d, t] = topicCounts(entry.value("topics", Json::array()));
                done += d;
                total += t;
            }
            // Calculated from the sums, so larger entries weigh more: 3 of 4 and 1 of 6 give 4 of
            // 10, which is 40, not the average of 75 and 17.
            exam["syllabusProgress"] = percentOf(done, total);
        }
        return exams;
    };
    // Keeps at most one exam primary for each student. Only exams that are primary now are
    // written, so the others stay untouched.
    const auto clearOtherPrimaries = [this](const QString& userId, const QString& keepId) {
        for (Json& other : records(kExams, userId)) {
            const QString id = textOf(other, "id");
            if (id == keepId || other.value("isPrimary", Json()) != true) continue;
            other["isPrimary"] = false;
            updateRecord(kExams, id, userId, other);
        }
    };

    // The handlers hold copies of these lambdas because they run long after addExamRoutes has
    // returned and its local variables are gone.
    route(M::Get, "/exams", Access::Student, [this, withSyllabus](Request& r) {
        std::vector<Json> exams = withSyllabus(r.userId, records(kExams, r.userId));
        std::stable_sort(exams.begin(), exams.end(), [](const Json& a, const Json& b) {
            // The dates are stored as the client wrote them, so they are compared as moments:
            // 09:00+05:30 comes before 05:00Z on the same day, though not as text. A date that
            // cannot be read counts as 0 and sorts first.
            return api::parseIso(textOf(a, "examDate")).value_or(0) < api::parseIso(textOf(b, "examDate")).value_or(0);
        });
        Json out = Json::array();
        for (Json& e : exams) out.push_back(std::move(e));
        return Reply{200, out};
    });

    route(M::Post, "/exams", Access::Student, [this, withSyllabus, clearOtherPrimaries](Request& r) {
        const Json body = r.object();
        // The request id is looked up before the other fields are checked, so a repeat still gets
        // its exam even if the exam date has passed in the meantime.
        const auto requestId = checks::text(body, "clientRequestId", api::kMaxRequestId);
        // A create sent again (its reply lost on the way) answers the exam it made.
        if (requestId && !requestId->isEmpty()) {
            for (Json& exam : records(kExams, r.userId)) {
                if (textOf(exam, "clientRequestId") == *requestId) return Reply{200, withSyllabus(r.userId, {exam}).front()};
            }
        }
        const QString title = examTitle(body);
        const auto [dateText, at] = examDate(body);
        // A date equal to the present moment is refused too.
        if (at <= api::nowMs()) checks::badRequest("examDate", QStringLiteral("The exam date must be in the future."));
        // The default applies only when no color comes back from the check; any other value has to
        // match the pattern.
        const QString color = checks::text(body, "color", 16).value_or(QStringLiteral("#EF4444"));
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(color).hasMatch()) checks::badRequest("color", QStringLiteral("color must be written #RRGGBB."));
        const bool primary = flag(body, "isPrimary");
        Json exam = Json::object();
        exam["title"] = stdText(title);
        exam["examDate"] = stdText(dateText);
        exam["isPrimary"] = primary;
        exam["subjects"] = subjectList(body);
        // Stored in capitals, so #ef4444 and #EF4444 end up the same.
        exam["color"] = stdText(color.toUpper());
        exam["notes"] = stdText(checks::text(body, "notes", kMaxNotes).value_or(QString()));
        exam["clientRequestId"] = requestId && !requestId->isEmpty() ? Json(stdText(*requestId)) : Json();
        // Every field has been checked by now, so a refused request stores nothing. The insert
        // comes before the other exams are cleared because the new exam's id is needed to spare
        // it.
        Json made = insertRecord(kExams, r.userId, exam);
        if (primary) clearOtherPrimaries(r.userId, textOf(made, "id"));
        // A new exam can start with progress above 0 when the tracker already has entries under
        // its title. withSyllabus works on lists, hence the list of one.
        return Reply{201, withSyllabus(r.userId, {made}).front()};
    });

    route(M::Patch, "/exams/:id", Access::Student, [this, withSyllabus, clearOtherPrimaries](Request& r) {
        const QString id = r.params.value(0);
        // Looked up together with the owner, so another student's exam gives the same 404 as one
        // that does not exist.
        Json exam = record(kExams, id, r.userId);
        if (exam.is_null()) api::notFound(QStringLiteral("Exam not found."));
        const Json body = r.object();
        // Only the keys present in the body are touched, and these four are the ones a change
        // accepts; subjects and color sent here have no effect. A failed check leaves before
        // updateRecord, so the stored exam stays whole.
        if (body.contains("title")) exam["title"] = stdText(examTitle(body));
        if (body.contains("examDate")) exam["examDate"] = stdText(examDate(body).first);
        if (body.contains("isPrimary")) exam["isPrimary"] = flag(body, "isPrimary");
        // Notes sent as null become an empty text.
        if (body.contains("notes")) exam["notes"] = stdText(checks::text(body, "notes", kMaxNotes).value_or(QString()));
        updateRecord(kExams, id, r.userId, exam);
        // Tests the merged exam, not the request, so the others are also cleared when a primary
        // exam is merely renamed. Switching isPrimary off picks no successor, so no exam may be
        // primary afterwards.
        if (exam.value("isPrimary", Json()) == true) clearOtherPrimaries(r.userId, id);
        return Reply{200, withSyllabus(r.userId, {record(kExams, id, r.userId)}).front()};
    });

    route(M::Delete, "/exams/:id", Access::Student, [this](Request& r) {
        // The owner is part of the condition, so another student's exam matches no row. Tracker
        // entries under the exam's title are not deleted here.
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kExams, r.params.value(0),
                 r.userId);
        // Must directly follow the delete, because it reports the rows of the latest write.
        if (m_db.changes() == 0) api::notFound(QStringLiteral("Exam not found."));
        return Reply{200, {{"ok", true}}};
    });

    // --- Syllabus tracker ---

    route(M::Get, "/syllabus-tracker", Access::Student, [this](Request& r) {
        // Asks whether the parameter is there at all: without it all entries are listed, while an
        // empty exam= lists only entries whose exam is empty.
        const bool byExam = r.query.hasQueryItem(QStringLiteral("exam"));
        const QString exam = r.queryValue(QStringLiteral("exam"));
        std::vector<Json> entries = records(kTracker, r.userId);
        std::reverse(entries.begin(), entries.end());  // oldest first
        Json out = Json::array();
        for (Json& e : entries) {
            // The exam has to match to the letter here, capitals and spaces included.
            if (!byExam || textOf(e, "exam") == exam) out.push_back(withProgress(std::move(e)));
        }
        return Reply{200, out};
    });

    // Create or replace the entry of the exam, parent subject and subject.
    route(M::Post, "/syllabus-tracker", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString exam = exactText(body, "exam", kMaxExamTitle).value_or(QString());
        const QString subject = exactText(body, "subject", kMaxName).value_or(QString());
        const QString parent = exactText(body, "parentSubject", kMaxName).value_or(QString());
        // Trimming serves only this test. The untrimmed text is what gets stored and compared, so
        // "Physics" and "Physics " are two subjects.
        if (exam.trimmed().isEmpty()) checks::badRequest("exam", QStringLiteral("exam is required."));
        if (subject.trimmed().isEmpty()) checks::badRequest("subject", QStringLiteral("subject is required."));
        Json entry = Json::object();
        entry["exam"] = stdText(exam);
        entry["subject"] = stdText(subject);
        entry["parentSubject"] = stdText(parent);
        // The topics are checked before any entry is looked for, so a faulty list leaves the saved
        // entry as it was.
        entry["topics"] = syllabusTopics(body);
        for (const Json& existing : records(kTracker, r.userId)) {
            // All three names have to agree, and an empty parent counts as a value: Optics under
            // Physics and Optics without a parent are separate entries.
            if (textOf(existing, "exam") != exam || textOf(existing, "subject") != subject ||
                textOf(existing, "parentSubject") != parent)
                continue;
            const QString id = textOf(existing, "id");
            // Starting from the saved entry keeps its id and other fields. The topics are replaced
            // as a whole, not merged, so a client has to send the complete list each time.
            Json replaced = existing;
            replaced["topics"] = entry["topics"];
            updateRecord(kTracker, id, r.userId, replaced);
            return Reply{200, withProgress(record(kTracker, id, r.userId))};
        }
        return Reply{201, withProgress(insertRecord(kTracker, r.userId, entry))};
    });

    // Names typed in by hand, offered again by the add-subject dialog.
    route(M::Get, "/syllabus-tracker/custom", Access::Student, [this](Request& r) {
        const QString type = checks::queryChoice(r, "type", {QStringLiteral("exam"), QStringLiteral("subject"),
                                                             QStringLiteral("subsubject")}, QStringLiteral("exam"));
        // Prepared once in the same form as the stored names are given below, so the comparison
        // ignores capitals and outer spaces.
        const QString examName = r.queryValue(QStringLiteral("examName")).trimmed().toLower();
        std::vector<Json> names = records(kCustom, r.userId);
        std::reverse(names.begin(), names.end());
        Json out = Json::array();
        for (const Json& n : names) {
            if (textOf(n, "type") != type) continue;
            // Names of type exam belong to no exam, so examName is ignored for them. For the other
            // two types a request without examName finds only names saved without one.
            if (type != QLatin1String("exam") && textOf(n, "examName").trimmed().toLower() != examName) continue;
            out.push_back(n.value("name", Json("")));
        }
        return Reply{200, out};
    });

    route(M::Post, "/syllabus-tracker/custom", Access::Student, [this](Request& r) {
        const Json body = r.object();
        // A missing type becomes an empty text and is refused by the test below, since no default
        // is assumed when saving.
        const QString type = checks::text(body, "type", 20).value_or(QString());
        if (type != QLatin1String("exam") && type != QLatin1String("subject") && type != QLatin1String("subsubject"))
            checks::badRequest("type", QStringLiteral("type must be exam, subject or subsubject."));
        const QString name = checks::text(body, "name", kMaxName).value_or(QString());
        if (name.isEmpty()) checks::badRequest("name", QStringLiteral("name is required."));
        // Both are optional and stored as empty text when missing, which also lets the duplicate
        // search below compare them directly.
        const QString examName = checks::text(body, "examName", kMaxExamTitle).value_or(QString());
        const QString parentName = checks::text(body, "parentName", kMaxName).value_or(QString());
        for (const Json& n : records(kCustom, r.userId)) {
            // The same name counts as new under another exam or parent. Otherwise the first
            // spelling stays: after "Optics", saving "optics" returns the first record with 200
            // and adds nothing.
            if (textOf(n, "type") == type && textOf(n, "name").toLower() == name.toLower() &&
                textOf(n, "examName").toLower() == examName.toLower() && textOf(n, "parentName").toLower() == parentName.toLower())
                return Reply{200, n};
        }
        Json entry{{"type", stdText(type)}, {"name", stdText(name)}, {"examName", stdText(examName)},
                   {"parentName", stdText(parentName)}};
        return Reply{201, insertRecord(kCustom, r.userId, entry)};
    });

    // --- The exam master catalogue (read-only, the same for everyone) ---

    route(M::Get, "/exam-master", Access::Student, [](Request&) {
        Json out = Json::array();
        for (const auto& e : catalogue()) out.push_back({{"id", e.id}, {"name", e.name}});
        return Reply{200, out};
    });
    route(M::Get, "/exam-master/:exam/subjects", Access::Student, [](Request& r) {
        Json out = Json::array();
        // Looping over the returned reference is valid because it points into the static
        // catalogue. hasChildren tells a client whether the children route has anything to give:
        // true for Physics, false for Biology.
        for (const auto& s : masterExam(r.params.value(0)).subjects)
            out.push_back({{"id", s.id}, {"name", s.name}, {"hasChildren", !s.children.empty()}});
        return Reply{200, out};
    });
    route(M::Get, "/exam-master/:exam/subjects/:subject/children", Access::Student, [](Request& r) {
        Json out = Json::array();
        // Only a top-level subject is accepted here, so a sub-subject's id gives 404. A subject
        // without children gives an empty list with 200.
        for (const auto& c : masterSubject(masterExam(r.params.value(0)), r.params.value(1), false).children)
            out.push_back({{"id", c.id}, {"name", c.name}});
        return Reply{200, out};
    });
    route(M::Get, "/exam-master/:exam/subjects/:subject/topics", Access::Student, [](Request& r) {
        Json out = Json::array();
        // Accepts sub-subjects too, and lists only the topics held directly: "physics" gives its
        // own three, while the four of "mechanics" need a request for that id.
        for (const char* t : masterSubject(masterExam(r.params.value(0)), r.params.value(1), true).topics)
            out.push_back({{"name", t}});
        return Reply{200, out};
    });

    // --- Official exam notices (read-only, the same for everyone) ---

    route(M::Get, "/exam-notifications", Access::Student, [](Request&) { return Reply{200, {{"items", notices()}}}; });
}
