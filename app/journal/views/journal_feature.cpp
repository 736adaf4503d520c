#include "journal/views/journal_feature.h"

#include "core/screen_catalogue.h"
#include "journal/views/revision_screen.h"
#include "journal/views/study_journal_screen.h"
#include "ui/screen_slots.h"

namespace journal {

namespace {

SkeletonSpec listSkeleton(const char* name, int cards) {
    SkeletonSpec spec = skeleton::list(cards);
    spec.name = QString::fromLatin1(name);
    return spec;
}

}  // namespace

void registerFeature() {
    navigation::registerScreen(
        navigation::kStudyJournal, [](const navigation::ScreenRequest&) -> QWidget* { return new StudyJournalScreen; },
        listSkeleton("journalSkeleton", 3));
    navigation::registerScreen(
        navigation::kRevision, [](const navigation::ScreenRequest&) -> QWidget* { return new RevisionScreen; },
        listSkeleton("revisionSkeleton", 4));
}

}  // namespace journal
