// The study coach's longest answer (4,000 UTF-16 units over 80 lines of
// light markup) read, laid out and drawn in its bubble, and one search
// keystroke on the tutorials page over 200 playlists of 30 lessons, the
// cards filtered and the page drawn again. Each should fit one 16 ms frame.

#include "bench_main.h"
#include "content/domain/content_store.h"
#include "content/views/answer_text.h"
#include "content/views/chat_widgets.h"
#include "content/views/tutorials_screen.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int kPlaylists = 200;
constexpr int kLessons = 30;

// 80 lines of headings, bullets, numbered steps and paragraphs with bold,
// italic and code runs, 4,000 units in all: 79 short lines and a closing
// paragraph long enough to wrap over several lines.
constexpr int kAnswerUnits = 4000;
constexpr int kAnswerLines = 80;

QString longAnswer() {
    QStringList lines;
    for (int i = 0; i < kAnswerLines - 1; ++i) {
        switch (i % 4) {
        case 0: lines << QStringLiteral("## Step %1: revise the basics").arg(i); break;
        case 1: lines << QStringLiteral("- **Key idea:** keep *ratios* in `a:b` form, then scale them up"); break;
        case 2: lines << QStringLiteral("%1. Solve ten questions on percentages and profit").arg(i); break;
        default: lines << QStringLiteral("Plain advice for the day with a few words to wrap."); break;
        }
    }
    const int rest = kAnswerUnits - int(lines.join('\n').size()) - 1;
    lines << QStringLiteral("Keep going, check each answer and note the *slips* in `notes`. ").repeated(rest / 60 + 1).left(rest);
    return lines.join('\n');
}

void prepare() {
    Json playlists = Json::array();
    for (int p = 0; p < kPlaylists; ++p) {
        Json videos = Json::array();
        for (int l = 0; l < kLessons; ++l)
            videos.push_back({{"title", json::ss(QStringLiteral("Lesson %1.%2").arg(p).arg(l))}, {"durationSecs", 300 + l}});
        playlists.push_back({{"id", json::ss(QStringLiteral("p%1").arg(p))},
                             {"title", json::ss(QStringLiteral("Playlist %1 %2").arg(p).arg(p % 3 ? "Quant" : "Reasoning"))},
                             {"targetExamCategory", p % 2 ? "Quant" : "Reasoning"},
                             {"videos", videos}});
    }
    ContentStore::savePlaylists(playlists);
}

void BM_AnswerInItsBubble(benchmark::State& state) {
    const QString text = longAnswer();
    if (text.size() != kAnswerUnits || text.count('\n') + 1 != kAnswerLines) {
        state.SkipWithError("the answer is not 4,000 units over 80 lines");
        return;
    }
    QImage frame(720, 4000, QImage::Format_ARGB32_Premultiplied);
    int shownHeight = 0;
    for (auto _ : state) {
        content::ChatBubble bubble({text, false});
        bubble.resize(720, 10);
        bubble.resize(720, bubble.heightForWidth(720) > 0 ? bubble.heightForWidth(720) : bubble.sizeHint().height());
        QPainter p(&frame);
        bubble.render(&p);
        shownHeight = bubble.text()->height();
    }
    state.counters["units"] = text.size();
    // The text's laid-out height in the bubble: a few hundred pixels would
    // mean it was not laid out at the bubble's width.
    state.counters["height"] = shownHeight;
}
BENCHMARK(BM_AnswerInItsBubble)->Unit(benchmark::kMillisecond);

void BM_PlaylistSearchKeystroke(benchmark::State& state) {
    TutorialsScreen screen;
    screen.resize(1280, 720);
    screen.show();
    while (screen.isLoading() || screen.playlists().size() != kPlaylists) QCoreApplication::processEvents();
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const QString keys[] = {QStringLiteral("Playlist 1"), QStringLiteral("Playlist 12")};
    int i = 0;
    for (auto _ : state) {
        screen.setSearch(keys[i++ % 2]);
        QCoreApplication::processEvents();
        QPainter p(&frame);
        screen.render(&p);
    }
    state.counters["shown"] = static_cast<double>(screen.filteredPlaylists().size());
}
BENCHMARK(BM_PlaylistSearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_OFFLINE_BENCHMARK_MAIN(prepare)
