/*
 * Reads and replaces the tracker list as one whole under a single key of the local store.
 */
#include "journal/domain/revision_store.h"

#include "core/local_storage_service.h"

void RevisionStore::saveRevisions(const Json& list) {
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(kRevisions), list);
}

Json RevisionStore::getRevisions() {
    return LocalStorageService::instance().getEntityList(QString::fromLatin1(kRevisions));
}
