#include "notes/domain/notes_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "core/sync_service.h"
#include "notes/domain/notes_service.h"

namespace notes {

void registerDomain() {
    LocalIdKind note;
    note.name = QString::fromLatin1(NotesService::kKind);
    note.prefix = QString::fromLatin1(StudyNote::kLocalIdPrefix);
    note.createEndpoint = QStringLiteral("/notes");
    note.listKeys = {QString::fromLatin1(NotesService::kNotesKey)};
    note.replyMembers = {"note", "data"};
    localid::registerKind(std::move(note));

    // The notes cache is a vlr_store_ key, the student's already; the folder
    // cache has no such prefix.
    DataOwner::registerStudentKey(QString::fromLatin1(NotesService::kFoldersKey));

    SyncService::registerPulledList("notes", [](const Json& records) { NotesService::instance().applyPulled(records); });
}

}  // namespace notes
