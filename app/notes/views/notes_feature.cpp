/*
 * Registers the notebook with the app's navigation: a request for kNotes builds a NotesScreen that
 * receives the caller's back callback.
 */
#include "notes/views/notes_feature.h"

#include "core/screen_catalogue.h"
#include "notes/views/notes_screen.h"
#include "ui/screen_slots.h"

namespace notes {

void registerFeature() {
    navigation::registerScreen(
        navigation::kNotes,
        [](const navigation::ScreenRequest& request) -> QWidget* { return new notesui::NotesScreen(request.callbacks.onBack); },
        skeleton::list(4));
}

}  // namespace notes
