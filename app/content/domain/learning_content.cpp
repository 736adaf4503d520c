/*
 * Binds each content list to its endpoint, reply member, log prefix, store accessors, parser and
 * built-in items, so one generic load can serve them. Only doubts add a hook, withQueuedDoubts,
 * which lays unsent doubts over a list. keepAskedDoubt writes the store and then the outbox;
 * withQueuedDoubts later reads both back, matching on method, path and local id. loadDailyQuiz
 * stands apart: it fetches directly and uses no store.
 */
#include "content/domain/learning_content.h"

#include "base/log.h"
#include "content/domain/content_store.h"
#include "core/api_client.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"

namespace content {

namespace {

const QString kDoubtsPath = QStringLiteral("/doubts");

// The record of a queued doubt: as stored on this device, else from its body.
std::optional<Json> queuedDoubt(const Json& payload, const QString& localId, const Json& stored) {
    // The stored record wins because it holds the doubt as saved; the queued body is used only
    // when the store has no record with that id.
    for (const Json& record : stored) {
        if (json::idOf(record) == localId) return record;
    }
    if (const std::optional<DoubtItem> d = DoubtItem::fromQueued(payload, localId)) return d->toJson();
    return std::nullopt;
}

}  // namespace

const ContentKind<CurrentAffairsItem>& newsKind() {
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const ContentKind<CurrentAffairsItem> kind{
        {QStringLiteral("/current-affairs"), "items", QStringLiteral("[CurrentAffairs] Error loading news: "),
         &ContentStore::getCurrentAffairs, &ContentStore::saveCurrentAffairs},
        &CurrentAffairsItem::fromJson,
        &CurrentAffairsItem::builtIns};
    return kind;
}

const ContentKind<DoubtItem>& doubtsKind() {
    static const ContentKind<DoubtItem> kind{{kDoubtsPath, "doubts", QStringLiteral("[Doubts] API fetch error: "),
                                              &ContentStore::getDoubts, &ContentStore::saveDoubts, &withQueuedDoubts},
                                             &DoubtItem::fromJson,
                                             &DoubtItem::builtIns};
    return kind;
}

const ContentKind<FlashcardItem>& flashcardsKind() {
    static const ContentKind<FlashcardItem> kind{
        {QStringLiteral("/flashcards"), "cards", QStringLiteral("[Flashcards] Load error, using offline deck: "),
         &ContentStore::getFlashcards, &ContentStore::saveFlashcards},
        &FlashcardItem::fromJson,
        &FlashcardItem::builtIns};
    return kind;
}

const ContentKind<FormulaItem>& formulasKind() {
    static const ContentKind<FormulaItem> kind{
        {QStringLiteral("/formula-sheets"), "sheets", QStringLiteral("[FormulaSheets] API error, using curated formulas: "),
         &ContentStore::getFormulaSheets, &ContentStore::saveFormulaSheets},
        &FormulaItem::fromJson,
        &FormulaItem::builtIns};
    return kind;
}

QCoro::Task<QList<QuizQuestion>> loadDailyQuiz() {
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/current-affairs/quiz/today"));
        const Json* questions = json::member(reply, "questions");
        if (!questions || !questions->is_array()) co_return QuizQuestion::builtIns();
        QList<QuizQuestion> out;
        for (const Json& q : *questions) {
            // One bad entry rejects the whole reply: the throw lands in the catch below and the
            // built-in quiz is returned, not the questions read so far.
            if (!q.is_object()) throw ContentError(QStringLiteral("a quiz question is not an object"));
            out.append(QuizQuestion::fromJson(q));
        }
        co_return out;
    } catch (...) {
        vlog::line(QStringLiteral("[CurrentAffairs] Quiz load error: ") + currentErrorText());
    }
    co_return QuizQuestion::builtIns();
}

void keepAskedDoubt(const DoubtItem& doubt) {
    // Stored before it is queued: if this throws, nothing is queued, and a queued doubt can be
    // found in the store by the same id.
    ContentStore::saveDoubt(doubt.toJson());
    SyncService::instance().recordMutation(kDoubtsPath, QStringLiteral("POST"), doubt.payload(), doubt.id);
}

Json withQueuedDoubts(const Json& records) {
    const Json stored = ContentStore::getDoubts();
    // Method and path must equal what keepAskedDoubt records, or its queued doubts are not
    // matched. The lambda borrows `stored`, which lives until apply() has returned.
    const PendingOverlay overlay = PendingOverlay().creates(
        QStringLiteral("POST"), kDoubtsPath,
        [&stored](const Json& payload, const QString& localId) { return queuedDoubt(payload, localId, stored); });
    return overlay.apply(records);
}

}  // namespace content
