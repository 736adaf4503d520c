/*
 * Gives the navigation a factory and a skeleton for three slots. The alerts and syllabus screens
 * read their skeleton back from their slot while being constructed, so registration has to run
 * before either is created.
 */
#include "exams/views/exams_feature.h"

#include "core/screen_catalogue.h"
#include "exams/views/exam_countdown_screen.h"
#include "exams/views/exam_notifications_screen.h"
#include "exams/views/subject_journal_screen.h"
#include "ui/screen_slots.h"

namespace exams {

void registerFeature() {
    navigation::registerScreen(
        navigation::kExamCountdowns,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            // The factories pass no parent, so the new screen is the caller's to place in a
            // layout.
            return new ExamCountdownScreen(request.callbacks.onNavigate);
        },
        skeleton::list(3, QStringLiteral("examCountdownSkeleton")));
    navigation::registerScreen(
        navigation::kSyllabus, [](const navigation::ScreenRequest&) -> QWidget* { return new SubjectJournalScreen; },
        skeleton::list(4, QStringLiteral("syllabusSkeleton")));
    navigation::registerScreen(
        navigation::kExamNotices,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            return new ExamNotificationsScreen(request.callbacks.onBack);
        },
        skeleton::list(3, QStringLiteral("examAlertsSkeleton")));
}

}  // namespace exams
