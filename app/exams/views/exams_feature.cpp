#include "exams/views/exams_feature.h"

#include "core/screen_catalogue.h"
#include "exams/views/exam_notifications_screen.h"
#include "exams/views/subject_journal_screen.h"
#include "ui/screen_slots.h"

namespace exams {

namespace {

// A list page's placeholder: header, search bar and `cards` cards.
SkeletonSpec listSkeleton(const char* name, int cards) {
    SkeletonSpec spec = skeleton::list(cards);
    spec.name = QString::fromLatin1(name);
    return spec;
}

}  // namespace

void registerFeature() {
    navigation::registerScreen(
        navigation::kSyllabus, [](const navigation::ScreenRequest&) -> QWidget* { return new SubjectJournalScreen; },
        listSkeleton("syllabusSkeleton", 4));
    navigation::registerScreen(
        navigation::kExamNotices,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            return new ExamNotificationsScreen(request.callbacks.onBack);
        },
        listSkeleton("examAlertsSkeleton", 3));
}

}  // namespace exams
