// The notebook: the student's notes and their folders. A note's body may be
// large (photos travel inline as data URLs): the creating and changing
// routes take up to 32 MiB (kNoteBodyBytes), the others the common limit.
#include "input_checks.h"
#include "server.h"

#include <QMap>
#include <algorithm>

namespace {

using M = QHttpServerRequest::Method;

// The collection under which all note records are stored; the reads, the writes and the delete
// statement below must use the same one.
const QString kNotes = QStringLiteral("notes");

constexpr qsizetype kMaxNoteTitle = 500;
// Shared by tags, subject, examTag and folder, so changing it moves all four limits together.
constexpr qsizetype kMaxLabel = 100;
constexpr qsizetype kMaxColor = 20;
constexpr qsizetype kMaxTags = 50;
constexpr qsizetype kMaxAttachments = 200;
constexpr qsizetype kMaxNoteRequestId = 100;

std::string noteText(const QString& s) { return s.toStdString(); }

// A member that must be text of any length (content, plain text, drawings).
std::optional<std::string> longText(const Json& body, const char* key) {
    // A missing key and a null both come back as nothing. A caller that must tell them apart, as
    // noteFields does for drawingData, has to ask body.contains itself.
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) checks::badRequest(key, QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
    return it->get<std::string>();
}

std::optional<bool> optionalFlag(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) checks::badRequest(key, QStringLiteral("%1 must be true or false.").arg(QLatin1String(key)));
    return it->get<bool>();
}

Json tagList(const Json& body) {
    const auto found = body.find("tags");
    if (found == body.end() || found->is_null()) return Json::array();
    const Json& tags = *found;
    // The type is tested first because size() also counts the members of an object. 50 tags pass,
    // 51 are refused.
    if (!tags.is_array() || tags.size() > static_cast<size_t>(kMaxTags))
        checks::badRequest("tags", QStringLiteral("tags must be a list of at most %1 texts.").arg(kMaxTags));
    Json out = Json::array();
    for (const Json& tag : tags) {
        // Length is counted in UTF-16 units after conversion, so an emoji outside the basic plane
        // counts as two and 50 of them fill a tag. The is_string test must stay in front, as get
        // would throw on another type.
        if (!tag.is_string() || QString::fromStdString(tag.get<std::string>()).size() > kMaxLabel)
            checks::badRequest("tags", QStringLiteral("Every tag must be text of at most %1 characters.").arg(kMaxLabel));
        out.push_back(tag);
    }
    return out;
}

Json attachmentList(const Json& body) {
    const auto found = body.find("attachments");
    if (found == body.end() || found->is_null()) return Json::array();
    const Json& list = *found;
    if (!list.is_array() || list.size() > static_cast<size_t>(kMaxAttachments))
        checks::badRequest("attachments",
                           QStringLiteral("attachments must be a list of at most %1 files.").arg(kMaxAttachments));
    Json out = Json::array();
    for (const Json& a : list) {
        if (!a.is_object())
            checks::badRequest("attachments", QStringLiteral("Every attachment must be an object."));
        // Each attachment is rebuilt from the known keys, so unknown members are dropped instead
        // of stored.
        Json kept = Json::object();
        for (const char* key : {"id", "name", "url", "fileKey", "type", "mimeType", "createdAt"}) {
            const auto value = longText(a, key);
            if (value) kept[key] = *value;
        }
        // A null url fails here too, because longText gave nothing for it and the key was never
        // set.
        if (!kept.contains("url"))
            checks::badRequest("attachments", QStringLiteral("Every attachment needs a url."));
        if (const auto size = checks::wholeNumber(a, "size", 0, api::kMaxWholeNumber)) kept["size"] = *size;
        out.push_back(std::move(kept));
    }
    return out;
}

// The note's own members of a body, checked; only those given (a change)
// or all with their defaults (`creating`).
Json noteFields(const Json& body, bool creating) {
    // Only members checked here reach the result, so a body cannot set id or clientRequestId
    // through it. With creating false an absent member stays absent, and the caller's merge then
    // leaves the stored value alone: {"folder": ""} yields just {"folder": null}.
    Json out = Json::object();
    if (creating || body.contains("title")) {
        // A title sent empty or null turns into the default name on a change as well, not only on
        // creation.
        const QString title = checks::text(body, "title", kMaxNoteTitle).value_or(QString());
        out["title"] = noteText(title.isEmpty() ? QStringLiteral("Untitled Note") : title);
    }
    // On a change, null leaves the stored text as it was; only an empty string clears it. This
    // differs from the labels below, where null clears.
    for (const char* key : {"content", "plainText"}) {
        if (const auto value = longText(body, key)) out[key] = *value;
        else if (creating) out[key] = "";
    }
    // The key is tested apart from its value so that an explicit null erases the drawing. A new
    // note without one gets no drawingData member at all.
    if (body.contains("drawingData")) {
        const auto value = longText(body, "drawingData");
        out["drawingData"] = value ? Json(*value) : Json();
    }
    for (const char* key : {"subject", "examTag", "folder"}) {
        if (body.contains(key) || creating) {
            const auto value = checks::text(body, key, kMaxLabel);
            // Empty text and null are both stored as null, so there is a single form for "not
            // set".
            out[key] = value && !value->isEmpty() ? Json(noteText(*value)) : Json();
        }
    }
    if (body.contains("color") || creating) {
        const auto value = checks::text(body, "color", kMaxColor);
        out["color"] = value && !value->isEmpty() ? Json(noteText(*value)) : Json();
    }
    for (const char* key : {"isPinned", "isArchived"}) {
        // The condition tests whether a flag was given, not its value, so a sent false is stored
        // and can unpin a note.
        if (const auto value = optionalFlag(body, key)) out[key] = *value;
        else if (creating) out[key] = false;
    }
    // A given list replaces the stored one whole, and null empties it.
    if (body.contains("tags") || creating) out["tags"] = tagList(body);
    if (body.contains("attachments") || creating) out["attachments"] = attachmentList(body);
    if (const auto words = checks::wholeNumber(body, "wordCount", 0, api::kMaxWholeNumber)) out["wordCount"] = *words;
    else if (creating) out["wordCount"] = 0;
    if (const auto minutes = checks::wholeNumber(body, "readingTime", 1, 999)) out["readingTime"] = *minutes;
    else if (creating) out["readingTime"] = 1;
    return out;
}

// Names are trimmed, so " Math " and "Math" are one folder. Notes with no folder, or a blank one,
// share the fallback name with any note whose folder is really called that.
QString folderOf(const Json& note) {
    const auto it = note.find("folder");
    const QString folder = it != note.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed()
                                                              : QString();
    return folder.isEmpty() ? QStringLiteral("Uncategorized") : folder;
}

}  // namespace

void DevApiServer::addNotesRoutes() {
    // Archived notes are included, and the order is the one records gives.
    pulled("notes", [this](const QString& userId) {
        Json out = Json::array();
        for (Json& note : records(kNotes, userId)) out.push_back(std::move(note));
        return out;
    });

    // Pinned notes first, then the most recently changed.
    route(M::Get, "/notes", Access::Student, [this](Request& r) {
        std::vector<Json> notes = records(kNotes, r.userId);
        // The stable sort keeps notes with equal pin and time in the order they were read.
        std::stable_sort(notes.begin(), notes.end(), [](const Json& a, const Json& b) {
            const bool pa = a.value("isPinned", false) == true;
            const bool pb = b.value("isPinned", false) == true;
            if (pa != pb) return pa;
            // The times are compared as text, which matches their order in time only while all are
            // written in one fixed-width format with the year first.
            return a.value("updatedAt", std::string()) > b.value("updatedAt", std::string());
        });
        Json out = Json::array();
        for (Json& note : notes) out.push_back(std::move(note));
        return Reply{200, out};
    });

    route(M::Get, "/notes/folders", Access::Student, [this](Request& r) {
        // Folders are not stored anywhere: they exist only as names on notes. The map keeps its
        // keys sorted by character code, so "Zoo" is listed before "art".
        QMap<QString, qint64> counts;  // by name
        for (const Json& note : records(kNotes, r.userId)) {
            // Skipped before counting, so a folder holding only archived notes does not appear.
            if (note.value("isArchived", false) == true) continue;
            ++counts[folderOf(note)];
        }
        Json out = Json::array();
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            out.push_back({{"name", noteText(it.key())}, {"count", it.value()}});
        return Reply{200, out};
    });

    route(M::Post, "/notes", Access::Student, [this](Request& r) {
        const Json body = r.object();
        // Checked before any record is touched, so a refused body changes nothing.
        const Json fields = noteFields(body, true);
        const auto requestId = checks::text(body, "clientRequestId", kMaxNoteRequestId);
        // A create that reaches the server again (its reply was lost, or the
        // device saved the note again before it heard back) is the same
        // note: it takes the members sent now and is answered as it stands.
        if (requestId && !requestId->isEmpty()) {
            for (Json& note : records(kNotes, r.userId)) {
                // Only this student's notes are searched, so two students may use the same request
                // id. A note stored with null here never equals a non-empty id.
                if (note.value("clientRequestId", Json()) != noteText(*requestId)) continue;
                const QString id = QString::fromStdString(note.value("id", std::string()));
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    // The fields hold defaults for everything not sent, so only keys named in the
                    // body are copied. Without this test a repeat carrying just a title would
                    // reset the content to empty and the tags to none.
                    if (body.contains(it.key())) note[it.key()] = it.value();
                }
                updateRecord(kNotes, id, r.userId, note);
                return Reply{200, record(kNotes, id, r.userId)};
            }
        }
        Json note = fields;
        // An empty id is stored as null and was not searched for above, so repeated creates
        // without an id make separate notes.
        note["clientRequestId"] = requestId && !requestId->isEmpty() ? Json(noteText(*requestId)) : Json();
        return Reply{201, insertRecord(kNotes, r.userId, note)};
    });

    route(M::Patch, "/notes/:id", Access::Student, [this](Request& r) {
        const QString id = r.params.value(0);
        Json note = record(kNotes, id, r.userId);
        // This must not return: the merge below would otherwise build a new object out of null.
        if (note.is_null()) api::notFound(QStringLiteral("Note not found."));
        const Json changes = noteFields(r.object(), false);
        // Merged member by member into the full stored note, because the whole record is written
        // back.
        for (auto it = changes.begin(); it != changes.end(); ++it) note[it.key()] = it.value();
        updateRecord(kNotes, id, r.userId, note);
        return Reply{200, record(kNotes, id, r.userId)};
    });

    route(M::Delete, "/notes/:id", Access::Student, [this](Request& r) {
        // The owner is part of the condition, so another student's note matches no row and gets
        // the same answer as one that does not exist.
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kNotes, r.params.value(0),
                 r.userId);
        // Read straight after the delete, before another statement can change the count. Deleting
        // the same note twice answers not found the second time.
        if (m_db.changes() == 0) api::notFound(QStringLiteral("Note not found."));
        return Reply{200, {{"ok", true}}};
    });
}
