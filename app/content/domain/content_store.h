#pragma once
// The learning content's data in the local store: doubts, current affairs,
// formula sheets, flashcard decks and the student's support reports. Lists
// read leniently (see LocalStorageService::getEntityList); a write the store
// cannot commit throws StorageException.

#include "base/json.h"

class ContentStore {
public:
    static constexpr const char* kDoubts = "vlr_store_doubts";
    static constexpr const char* kCurrentAffairs = "vlr_store_current_affairs";
    static constexpr const char* kFormulaSheets = "vlr_store_formula_sheets";
    static constexpr const char* kFlashcards = "vlr_store_flashcards";
    static constexpr const char* kMyReports = "vlr_cached_my_reports";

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
};
