#pragma once
// The revision tracker's data in the local store: the list of tracked
// revisions. Read leniently (see LocalStorageService::getEntityList); a write
// the store cannot commit throws StorageException.

#include "base/json.h"

class RevisionStore {
public:
    static constexpr const char* kRevisions = "vlr_store_revision";

    static void saveRevisions(const Json& list);
    static Json getRevisions();
};
