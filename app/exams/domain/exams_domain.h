#pragma once
// What the exams and syllabus keep in the core: exams created offline as a
// kind of record the outbox creates ("ex_", kept in vlr_cached_exams), and the
// exam checklists' keys, which belong to the signed-in student. The server
// pull carries none of their lists: the syllabus store holds yield labels and
// notes that exist on this device only, and the exams' cache keeps exams whose
// create still waits.

namespace exams {

void registerDomain();

}  // namespace exams
