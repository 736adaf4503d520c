/*
 * Registers both screens as factories: registration builds no widget, and each call of a factory
 * makes a new parentless screen for the caller to own, paying no heed to the request it gets.
 */
#include "journal/views/journal_feature.h"

#include "core/screen_catalogue.h"
#include "journal/views/revision_screen.h"
#include "journal/views/study_journal_screen.h"
#include "ui/screen_slots.h"

namespace journal {

void registerFeature() {
    navigation::registerScreen(
        navigation::kStudyJournal, [](const navigation::ScreenRequest&) -> QWidget* { return new StudyJournalScreen; },
        skeleton::list(3, QStringLiteral("journalSkeleton")));
    navigation::registerScreen(
        navigation::kRevision, [](const navigation::ScreenRequest&) -> QWidget* { return new RevisionScreen; },
        skeleton::list(4, QStringLiteral("revisionSkeleton")));
}

}  // namespace journal
