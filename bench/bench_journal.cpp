// The revision tracker's one stage tick on a large store (60 trackers of 40
// topics with 4 subtopics each) against the bare store write of the same
// list, and the past reflections filtered for one search keystroke over
// 1,500 journal entries.

#include "bench_main.h"
#include "base/singleton.h"
#include "journal/domain/journal_rules.h"
#include "journal/domain/revision_service.h"
#include "journal/domain/revision_store.h"
#include "journal/views/journal_cards.h"
#include "ui/layouts.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kTrackers = 60;
constexpr int kTopics = 40;
constexpr int kSubtopics = 4;
constexpr int kEntries = 1500;

QList<RevisionTracker> bigStore() {
    QList<RevisionTracker> trackers;
    for (int t = 0; t < kTrackers; ++t) {
        QList<RevisionTopic> topics;
        for (int i = 0; i < kTopics; ++i) {
            RevisionTopic topic;
            topic.name = QStringLiteral("Topic %1.%2").arg(t).arg(i);
            topic.r1 = i % 2 == 0;
            topic.r1Date = topic.r1 ? std::optional<QString>(QStringLiteral("2026-01-05T09:00:00.000")) : std::nullopt;
            for (int s = 0; s < kSubtopics; ++s) {
                RevisionSubtopic sub;
                sub.name = QStringLiteral("Subtopic %1").arg(s);
                sub.r1 = s % 2 == 0;
                topic.subtopics << sub;
            }
            topics << topic;
        }
        RevisionTracker tracker;
        // Made here and never sent: a tick changes the store only.
        tracker.id = QStringLiteral("local_rev_%1").arg(1767225600000LL + t);
        tracker.exam = QStringLiteral("Exam %1").arg(t % 5);
        tracker.subject = QStringLiteral("Subject %1").arg(t);
        trackers << tracker.copyWith(topics);
    }
    return trackers;
}

// The floor: writing the whole list once.
void BM_RevisionStoreWrite(benchmark::State& state) {
    const Json list = trackersToJson(bigStore());
    for (auto _ : state) RevisionStore::saveRevisions(list);
    state.counters["bytes"] = static_cast<double>(list.dump().size());
}
BENCHMARK(BM_RevisionStoreWrite)->Unit(benchmark::kMillisecond);

// The other half of a change to the stored list: reading it back.
void BM_RevisionStoreRead(benchmark::State& state) {
    RevisionStore::saveRevisions(trackersToJson(bigStore()));
    for (auto _ : state) benchmark::DoNotOptimize(RevisionStore::getRevisions().size());
}
BENCHMARK(BM_RevisionStoreRead)->Unit(benchmark::kMillisecond);

// A tap on a subtopic's stage: the toggle, the tracker's topic list copied
// with the changed topic, its progress, and the service's store write.
void BM_StageTick(benchmark::State& state) {
    const QList<RevisionTracker> trackers = bigStore();
    RevisionStore::saveRevisions(trackersToJson(trackers));
    auto& service = RevisionService::instance();
    const RevisionTracker& tracker = trackers[kTrackers / 2];
    int tick = 0;
    for (auto _ : state) {
        const int at = tick++ % kTopics;
        const StageToggle toggled =
            RevisionService::applyStageToggle(QStringLiteral("notesDone"), 1, tracker.topics[at]);
        QList<RevisionTopic> topics = tracker.topics;
        topics[at] = toggled.topic;
        const RevisionTracker changed = tracker.copyWith(topics);
        benchmark::DoNotOptimize(changed.progress);
        service.updateTrackerTopics(tracker.id, changed.topics);
    }
}
BENCHMARK(BM_StageTick)->Unit(benchmark::kMillisecond);

QList<StudyJournalEntryModel> manyEntries() {
    QList<StudyJournalEntryModel> entries;
    const QDate first(2022, 1, 1);
    const QStringList subjects = {"Polity", "Quadratic equations", "Modern history", "Reading comprehension",
                                  "Geography of India", "Trigonometry"};
    for (int i = 0; i < kEntries; ++i) {
        StudyJournalEntryModel e;
        e.date = QDateTime(first.addDays(i), QTime(0, 0));
        e.id = QStringLiteral("srv_%1").arg(i);
        e.mood = JournalMood::values()[static_cast<size_t>(i % 5)];
        e.learned = subjects[i % subjects.size()] + QStringLiteral(": revised the notes and solved %1 questions").arg(i % 60);
        e.wentWell = QStringLiteral("Kept the phone away for the first two hours");
        e.toImprove = QStringLiteral("Speed in calculation");
        e.reflection = e.learned + QStringLiteral("\n\nWent well: ") + e.wentWell + QStringLiteral("\n\nTo improve: ") +
                       e.toImprove;
        entries << e;
    }
    return entries;
}

// One keystroke in the search: the whole list sorted, filtered and searched
// again (the frame budget is 16 ms).
void BM_PastListSearchKeystroke(benchmark::State& state) {
    const QList<StudyJournalEntryModel> entries = manyEntries();
    const QStringList typed = {"q", "qu", "qua", "quad", "quadr"};
    int key = 0;
    for (auto _ : state) {
        const auto shown = journal::pastEntries(entries, QStringLiteral("ALL"), typed[key++ % typed.size()]);
        benchmark::DoNotOptimize(shown.size());
    }
    state.counters["entries"] = kEntries;
}
BENCHMARK(BM_PastListSearchKeystroke)->Unit(benchmark::kMillisecond);

// The same keystroke as the screen shows it: the rows filtered and handed to
// the past reflections card, laid out in its page and painted once at
// 1280×720 (the frame budget is 16 ms).
void BM_PastListKeystrokeFrame(benchmark::State& state) {
    const QList<StudyJournalEntryModel> entries = manyEntries();
    auto* page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(16, 14, 16, 14));
    auto* card = new journal::PastReflectionsCard;
    page->addWidget(card);
    page->resize(1280, 720);
    page->show();
    QImage canvas(page->size(), QImage::Format_ARGB32_Premultiplied);
    const QStringList typed = {"q", "qu", "qua", "quad", "quadr", ""};
    int key = 0;
    for (auto _ : state) {
        const QString query = typed[key++ % typed.size()];
        card->show(journal::pastEntries(entries, QStringLiteral("ALL"), query), QStringLiteral("ALL"),
                   journal::pastEntriesEmptyText(QStringLiteral("ALL"), query));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter p(&canvas);
        page->render(&p);
    }
    state.counters["entries"] = kEntries;
    delete page;
}
BENCHMARK(BM_PastListKeystrokeFrame)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_OFFLINE_BENCHMARK_MAIN([] {})
