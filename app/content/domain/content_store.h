#pragma once
// The learning content's data in the local store: doubts, current affairs,
// formula sheets, flashcard decks, the student's support reports, the
// tutorial playlists of the last good reply and the lessons the student has
// ticked. Lists read leniently (see LocalStorageService::getEntityList); a
// write the store cannot commit throws StorageException.

#include "base/json.h"

#include <QStringList>

class ContentStore {
public:
    static constexpr const char* kDoubts = "vlr_store_doubts";
    static constexpr const char* kCurrentAffairs = "vlr_store_current_affairs";
    static constexpr const char* kFormulaSheets = "vlr_store_formula_sheets";
    static constexpr const char* kFlashcards = "vlr_store_flashcards";
    static constexpr const char* kMyReports = "vlr_cached_my_reports";
    static constexpr const char* kPlaylists = "vlr_cached_playlists";
    // The store's own list of texts (not JSON): "<playlist id>::<lesson title>".
    static constexpr const char* kCompletedLessons = "vlr_tutorial_completed_lessons";

    static void saveDoubts(const Json& list);
    // Replaces the doubt with the same id, else puts it first.
    static void saveDoubt(const Json& map);
    static Json getDoubts();
    static void saveCurrentAffairs(const Json& list);
    static Json getCurrentAffairs();
    static void saveFormulaSheets(const Json& list);
    static Json getFormulaSheets();
    static void saveFlashcards(const Json& list);
    static Json getFlashcards();
    static void saveMyReports(const Json& list);
    static Json getMyReports();
    static void savePlaylists(const Json& list);
    static Json getPlaylists();
    // Empty when nothing was ticked yet.
    static QStringList getCompletedLessons();
    static void saveCompletedLessons(const QStringList& keys);
};
