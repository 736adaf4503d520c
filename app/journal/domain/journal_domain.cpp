#include "journal/domain/journal_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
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
    localid::registerKind(std::move(tracker));

    // The student's own (the core's vlr_cached_/vlr_store_ prefixes hold them
    // already; named here so that no change there loses them). The server's
    // pull carries neither list.
    DataOwner::registerStudentKey(QString::fromLatin1(JournalService::kCacheKey));
    DataOwner::registerStudentKey(QString::fromLatin1(RevisionStore::kRevisions));
}

}  // namespace journal
