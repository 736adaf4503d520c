#pragma once
// The exam notices' data in the local store: the last list of notices. Read
// leniently (see LocalStorageService::getEntityList); a write the store
// cannot commit throws StorageException.

#include "base/json.h"

class ExamNoticeStore {
public:
    static constexpr const char* kExamNotifications = "vlr_store_exam_notifications";

    static void saveExamNotifications(const Json& list);
    static Json getExamNotifications();
};
