/*
 * Registers with the core what the exams and syllabus code needs when it works offline.
 */
#include "exams/domain/exams_domain.h"

#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "exams/domain/exam_checklist.h"
#include "exams/domain/exam_checklist_service.h"

namespace exams {

void registerDomain() {
    LocalIdKind exam;
    exam.name = QStringLiteral("exam");
    // The prefix, endpoint and cache key repeat the values ExamsService uses, as literals, so a
    // change on one side must be made on the other.
    exam.prefix = QStringLiteral("ex_");
    exam.createEndpoint = QStringLiteral("/exams");
    exam.listKeys = {QStringLiteral("vlr_cached_exams")};
    localid::registerKind(std::move(exam));

    DataOwner::registerStudentKeyPrefix(QString::fromLatin1(checklist::kKeyPrefix));
    DataOwner::registerStudentKey(QString::fromLatin1(ExamChecklistService::kUnsentKey));
}

}  // namespace exams
