#pragma once
// The exams and syllabus in the main navigation: the exam countdowns, the
// syllabus tracker and the official exam alerts.

namespace exams {

void registerFeature();

}  // namespace exams
