/*
 * Passes the list of notices to and from local storage under one fixed key, so each save replaces
 * the last.
 */
#include "exams/domain/exam_notice_store.h"

#include "core/local_storage_service.h"

void ExamNoticeStore::saveExamNotifications(const Json& list) {
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(kExamNotifications), list);
}

Json ExamNoticeStore::getExamNotifications() {
    return LocalStorageService::instance().getEntityList(QString::fromLatin1(kExamNotifications));
}
