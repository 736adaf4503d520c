#pragma once
// The four learning-content lists as rows of the one load (content_feed.h),
// the daily quiz, and doubts asked on this device: stored at once and sent
// by the outbox (POST /doubts under the doubt's "doubt_" id). A doubt still
// waiting in the outbox stays on top of any list that replaces the stored
// doubts (a load's answer or the server pull).

#include "content/domain/content_feed.h"
#include "content/domain/content_records.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace content {

const ContentKind<CurrentAffairsItem>& newsKind();
const ContentKind<DoubtItem>& doubtsKind();
const ContentKind<FlashcardItem>& flashcardsKind();
const ContentKind<FormulaItem>& formulasKind();

// GET /current-affairs/quiz/today: its `questions` (an empty list: no quiz
// today); the built-in quiz for any other reply or failure. Never throws.
QCoro::Task<QList<QuizQuestion>> loadDailyQuiz();

// Keeps a doubt the student asked: upserted in the store, then queued as
// POST /doubts {title, content, category}. Throws when the store or the
// outbox cannot take it.
void keepAskedDoubt(const DoubtItem& doubt);
// `records` with the doubts still waiting in the outbox laid on top.
Json withQueuedDoubts(const Json& records);

}  // namespace content
