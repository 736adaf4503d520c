#include "journal/domain/journal_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "core/sync_service.h"
#include "journal/domain/journal_service.h"
#include "journal/domain/revision_service.h"
#include "journal/domain/revision_store.h"

namespace journal {

void registerDomain() {
    // A tracker made offline: its create carries the local id as
    // clientRequestId; once it has gone through, the server's id replaces the
    // local one in the store and in the topic changes that wait for it.
    LocalIdKind tracker;
    tracker.name = QString::fromLatin1(RevisionService::kKindName);
    tracker.prefix = QString::fromLatin1(RevisionService::kLocalIdPrefix);
    tracker.createEndpoint = QString::fromLatin1(RevisionService::kCollection);
    tracker.listKeys = {QString::fromLatin1(RevisionStore::kRevisions)};
    tracker.replyMembers = {};  // the reply is the tracker itself
    tracker.noun = QStringLiteral("Revision tracker");
    tracker.labelFields = {"subject", "exam"};
    localid::registerKind(std::move(tracker));

    // The student's own (the core's vlr_cached_/vlr_store_ prefixes hold them
    // already; named here so that no change there loses them). The server's
    // pull carries neither list.
    DataOwner::registerStudentKey(QString::fromLatin1(JournalService::kCacheKey));
    DataOwner::registerStudentKey(QString::fromLatin1(RevisionStore::kRevisions));

    // An entry without text is never saved.
    SyncService::registerPurgeRule(QStringLiteral("empty journal entries"), [](const SyncAction& action) {
        if (action.endpoint != QLatin1String("/journal")) return false;
        if (!action.payload || !action.payload->is_object()) return true;
        const Json* content = json::member(*action.payload, "content");
        return !content || (content->is_string() && content->get<std::string>().empty());
    });
}

}  // namespace journal
