/*
 * Keeps the content lists as entity lists in the local storage service, one key per kind, and the
 * completed lessons as a string list in its preferences. Calls go straight to that one shared
 * instance, so this class caches nothing.
 */
#include "content/domain/content_store.h"

#include "core/local_storage_service.h"

namespace {
LocalStorageService& store() { return LocalStorageService::instance(); }
QString key(const char* name) { return QString::fromLatin1(name); }
}  // namespace

void ContentStore::saveDoubts(const Json& list) { store().saveEntityList(key(kDoubts), list); }
// Uses the same key as saveDoubts, so a single doubt joins the list getDoubts reads.
void ContentStore::saveDoubt(const Json& map) { store().saveEntity(key(kDoubts), map); }
Json ContentStore::getDoubts() { return store().getEntityList(key(kDoubts)); }
void ContentStore::saveCurrentAffairs(const Json& list) { store().saveEntityList(key(kCurrentAffairs), list); }
Json ContentStore::getCurrentAffairs() { return store().getEntityList(key(kCurrentAffairs)); }
void ContentStore::saveFormulaSheets(const Json& list) { store().saveEntityList(key(kFormulaSheets), list); }
Json ContentStore::getFormulaSheets() { return store().getEntityList(key(kFormulaSheets)); }
void ContentStore::saveFlashcards(const Json& list) { store().saveEntityList(key(kFlashcards), list); }
Json ContentStore::getFlashcards() { return store().getEntityList(key(kFlashcards)); }
void ContentStore::saveMyReports(const Json& list) { store().saveEntityList(key(kMyReports), list); }
Json ContentStore::getMyReports() { return store().getEntityList(key(kMyReports)); }
void ContentStore::savePlaylists(const Json& list) { store().saveEntityList(key(kPlaylists), list); }
Json ContentStore::getPlaylists() { return store().getEntityList(key(kPlaylists)); }

QStringList ContentStore::getCompletedLessons() {
    // A key that was never set reads as an empty list, so callers need no first-run case.
    return store().prefs().getStringList(key(kCompletedLessons)).value_or(QStringList());
}

void ContentStore::saveCompletedLessons(const QStringList& keys) {
    // The list given is the whole new value; to add a lesson, read the list, append and save.
    store().prefs().setStringList(key(kCompletedLessons), keys);
}
