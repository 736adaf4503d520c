// The planner's heaviest frames against one 16 ms frame: the timetable's
// expansion of 80 slots (a quarter of them overnight) over its 42 days, as
// every move of the selected date runs it, and building the habit tracker
// for 30 habits under "Full Month" at 1280×720, laid out and painted.

#include "base/clock.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/timetable_rules.h"
#include "planner/views/habits_screen.h"
#include "ui/animation.h"
#include "bench_main.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Every field is derived from i, so each run expands the same slots. Start hours stay within 6 to
// 21, so a daytime slot ends at 22:15 at the latest and only the multiples of 4 cross midnight:
// slot 5 runs 11:30 to 12:15 on day 5, slot 4 runs 10:30 to 01:00 on day 4.
QList<TimetableSlot> eightySlots() {
    QList<TimetableSlot> out;
    for (int i = 0; i < 80; ++i) {
        TimetableSlot s;
        s.id = QStringLiteral("s%1").arg(i);
        s.subject = QStringLiteral("Subject %1").arg(i % 12);
        s.notes = QStringLiteral("Topic %1").arg(i);
        // The sum stays at six hex digits for all 80 slots, from #100000 for slot 0 and #101003
        // for slot 1 up to #14f0ed for slot 79.
        s.color = QStringLiteral("#%1").arg(0x100000 + i * 4099, 6, 16, QLatin1Char('0'));
        s.dayOfWeek = i % 7;
        const int start = 6 + (i % 16);
        s.startTime = QStringLiteral("%1:30").arg(start, 2, 10, QLatin1Char('0'));
        // A quarter run past midnight.
        s.endTime = i % 4 == 0 ? QStringLiteral("01:00") : QStringLiteral("%1:15").arg(start + 1, 2, 10, QLatin1Char('0'));
        out.append(s);
    }
    return out;
}

void BM_TimetableExpansionPerDateMove(benchmark::State& state) {
    const QList<TimetableSlot> slotList = eightySlots();
    QDateTime selected(QDate(2026, 3, 18), QTime(10, 0));
    const QDateTime now = selected;
    size_t entries = 0;
    for (auto _ : state) {
        // The date moves before the expansion, so the first one is for 19 March, while `now` stays
        // on the 18th throughout.
        selected = selected.addDays(1);
        const auto expanded = timetable::expandSlots(slotList, selected, now);
        // Overwritten each round: the counter reports the size of the last expansion, not a sum.
        entries = expanded.size();
        benchmark::DoNotOptimize(expanded.data());
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_TimetableExpansionPerDateMove)->Unit(benchmark::kMillisecond);

// Writes to whichever store is active, under the current month's key, so the directory override
// and init() must come first.
void seedThirtyHabits() {
    const QDate today = QDate::currentDate();
    Json list = Json::array();
    for (int i = 0; i < 30; ++i) {
        Json days = Json::array();
        for (int d = 1; d <= today.day(); ++d) {
            // Leaves out every third day, shifted by habit: habit 0 misses days 3, 6, 9 and habit
            // 1 misses 2, 5, 8.
            if ((d + i) % 3 != 0) days.push_back(d);
        }
        list.push_back({{"id", QStringLiteral("h%1").arg(i).toStdString()},
                        {"name", QStringLiteral("Habit number %1").arg(i).toStdString()},
                        {"color", "#10B981"},
                        {"position", i},
                        {"days", days}});
    }
    // The month's note shares the list with the habits, told apart by its flag and carrying a null
    // id.
    list.push_back({{"__note", true}, {"content", "A month of habits"}, {"id", nullptr}});
    LocalStorageService::instance().saveEntityList(HabitsService::cacheKey(today.year(), today.month()), list);
}

void BM_HabitsPageThirtyHabitsFullMonth(benchmark::State& state) {
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    // The page's refresh finds no server (nothing listens on the discard port).
    ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
    seedThirtyHabits();
    ui::Motion::setEnabled(false);
    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto* screen = new HabitsScreen;
        screen->resize(1280, 720);
        screen->selectFilter(QStringLiteral("Full Month"));
        screen->ensurePolished();
        // No event loop runs between building and painting, so pending layout requests are
        // delivered by hand. Naming the type keeps other posted events out of the timed part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter p(&canvas);
        screen->render(&p);
        p.end();
        // Deleting the page and draining its leftover events is not part of the frame, and must
        // not spill into the next round.
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HabitsPageThirtyHabitsFullMonth)->Unit(benchmark::kMillisecond);

// The same page painted again, built once: what of the frame is painting.
void BM_HabitsPagePaintOnly(benchmark::State& state) {
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
    seedThirtyHabits();
    ui::Motion::setEnabled(false);
    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    auto* screen = new HabitsScreen;
    screen->resize(1280, 720);
    screen->selectFilter(QStringLiteral("Full Month"));
    // Settles the layout before the loop, so that the rounds don't pay for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (auto _ : state) {
        QPainter p(&canvas);
        screen->render(&p);
    }
    // The page has no parent to free it; it goes while the temporary directory still exists.
    delete screen;
}
BENCHMARK(BM_HabitsPagePaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_BENCHMARK_MAIN();
