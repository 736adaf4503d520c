// The virtualised list: painting a frame while scrolling 10,000 standard rows
// in a 1280×720 view, against a 16 ms frame, and what a list of 10,000 rows
// takes on the heap as a multiple of a list of 100. The loading shimmer's
// paint per frame, over a screen of skeleton blocks.

#include "bench_main.h"
#include "ui/animation.h"
#include "ui/list_row.h"
#include "ui/shimmer_effect.h"
#include "ui/surface.h"
#include "ui/virtual_list.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <malloc.h>
#include <memory>

namespace {

struct Row {
    QString title;
    QString subtitle;
    QString duration;
};

QList<Row> makeRows(int count) {
    QList<Row> rows;
    rows.reserve(count);
    const QStringList subjects = {"Mathematics", "Reasoning", "English", "General Awareness", "Polity"};
    for (int i = 0; i < count; ++i) {
        rows.append({subjects[i % subjects.size()] + QStringLiteral(" • Chapter %1").arg(i % 40),
                     QStringLiteral("Pomodoro • 😊 Good • %1:%2 AM").arg(1 + i % 12).arg(i % 60, 2, 10, QChar('0')),
                     QStringLiteral("%1m 0s").arg(5 + i % 55)});
    }
    return rows;
}

struct ListFixture {
    explicit ListFixture(int rows)
        : delegate([this](int i) {
              const Row& r = model.at(i);
              ui::ListRow out;
              out.leadingColor = QColor(0x38, 0xBD, 0xF8);
              out.title = r.title;
              out.subtitle = r.subtitle;
              out.trailing = r.duration;
              out.actions = {{QStringLiteral("delete"), QStringLiteral("Remove"), QStringLiteral("close"), true}};
              return out;
          }) {
        model.setItems(makeRows(rows));
        view = std::make_unique<ui::VirtualListView>();
        view->list()->setDelegate(&delegate);
        view->list()->setModel(&model);
        view->resize(1280, 720);
    }
    ~ListFixture() {
        view->list()->setModel(nullptr);
        view->list()->setDelegate(nullptr);
    }
    ui::ItemListModel<Row> model;
    ui::ListRowDelegate delegate;
    std::unique_ptr<ui::VirtualListView> view;
};

// Bytes in use on the heap (resident memory moves in pages and pools, too
// coarsely for one list).
double heapKb() {
    return double(mallinfo2().uordblks) / 1024.0;
}

// One frame of a scroll: the view moves by three rows and paints.
void BM_ScrollTenThousandRowsFrame(benchmark::State& state) {
    ListFixture f(10000);
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = f.view->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + 180) % std::max(1, bar->maximum());
        bar->setValue(value);
        frame.fill(Qt::transparent);
        f.view->list()->render(&frame);
    }
    state.counters["rows"] = 10000;
    state.counters["slots"] = f.view->list()->slotCount();
    state.counters["frame_budget_ms"] = 16;
}
BENCHMARK(BM_ScrollTenThousandRowsFrame)->Unit(benchmark::kMillisecond);

// Memory the list itself takes for 10,000 rows against 100 (the rows' data
// held by the model is not counted: a list over any model pays only this).
void BM_ListMemoryTenThousandAgainstHundred(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ui::ItemListModel<int> small, large;
        QList<int> values;
        for (int i = 0; i < 10000; ++i) values << i;
        large.setItems(values);
        small.setItems(values.mid(0, 100));
        ui::ListRowDelegate delegate([](int i) {
            ui::ListRow r;
            r.title = QString::number(i);
            return r;
        });
        QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
        {
            // A first list and paint fill the caches every later one shares
            // (glyphs, icons, styles): not counted.
            ui::VirtualListView warm;
            warm.resize(1280, 720);
            warm.list()->setDelegate(&delegate);
            warm.list()->setModel(&small);
            warm.list()->render(&frame);
            warm.list()->setModel(nullptr);
        }
        state.ResumeTiming();
        const double before = heapKb();
        auto a = std::make_unique<ui::VirtualListView>();
        a->resize(1280, 720);
        a->list()->setDelegate(&delegate);
        a->list()->setModel(&small);
        a->list()->render(&frame);
        const double withHundred = heapKb() - before;
        auto b = std::make_unique<ui::VirtualListView>();
        b->resize(1280, 720);
        b->list()->setDelegate(&delegate);
        b->list()->setModel(&large);
        b->list()->render(&frame);
        const double withTenThousand = heapKb() - before - withHundred;
        state.counters["slots_100"] = a->list()->slotCount();
        state.counters["slots_10000"] = b->list()->slotCount();
        // Per-row bookkeeping: two ints a row (height and top).
        state.counters["bookkeeping_kb_10000"] = 10000 * 2 * sizeof(int) / 1024.0;
        state.counters["heap_kb_100"] = withHundred;
        state.counters["heap_kb_10000"] = withTenThousand;
        state.counters["ratio_10000_to_100"] = withHundred > 0 ? withTenThousand / withHundred : 0;
        a->list()->setModel(nullptr);
        b->list()->setModel(nullptr);
    }
}
BENCHMARK(BM_ListMemoryTenThousandAgainstHundred)->Iterations(1)->Unit(benchmark::kMillisecond);

// The loading shimmer's paint per animation frame over a 1280×720 skeleton.
void BM_ShimmerFrame(benchmark::State& state) {
    auto* blocks = new QWidget;
    auto* column = new QVBoxLayout(blocks);
    for (int i = 0; i < 6; ++i) {
        auto* block = new ui::Card;
        block->setFixedHeight(92);
        column->addWidget(block);
    }
    ui::ShimmerEffect shimmer(blocks, 1400);
    shimmer.resize(1280, 720);
    shimmer.show();
    QImage target(1280, 720, QImage::Format_ARGB32_Premultiplied);
    qreal v = 0;
    for (auto _ : state) {
        v = v >= 1 ? 0 : v + 1.0 / 84;  // 1.4 s at 60 frames a second
        const QRect dirty = shimmer.bandRect(v).united(shimmer.bandRect(v - 1.0 / 84));
        shimmer.setValue(v);
        shimmer.render(&target, dirty.topLeft(), QRegion(dirty));
    }
    state.counters["frame_budget_ms"] = 16;
}
BENCHMARK(BM_ShimmerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_BENCHMARK_MAIN()
