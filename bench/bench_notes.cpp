// The notebook's hot paths, each against a 16 ms frame ("of_16ms_frame": the
// share of a frame one step takes; 1.0 would be the whole frame):
//  - a frame of the drawing pad while a stroke is drawn over 1,000
//    committed strokes of 150 points (the pad keeps its committed strokes
//    as one picture; a frame adds the live stroke), at twice the density;
//  - the first paint of the same pad (the picture is made);
//  - one keystroke in a text block of 3,000 styled lines: the edit, its
//    restyling, the layout of the grown field and the paint of the part of
//    it the page's scroll area shows.

#include "bench_main.h"
#include "notes/views/handwriting_canvas.h"
#include "notes/views/note_content_view.h"
#include "ui/animation.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTextCursor>
#include <cmath>

namespace {

constexpr double kFrameSeconds = 0.016;

QString thousandStrokes() {
    QList<DrawingStroke> list;
    for (int s = 0; s < 1000; ++s) {
        DrawingStroke stroke;
        stroke.color = 0xFF38BDF8;
        stroke.strokeWidth = 3;
        for (int i = 0; i < 150; ++i) {
            stroke.points.append(QPointF(20 + (s % 40) * 20 + 10 * std::sin(i * 0.2), 10 + (s / 40) * 12 + i * 0.5));
        }
        list.append(stroke);
    }
    return strokes::toJsonText(list);
}

void report(benchmark::State& state, qint64 ns) {
    state.counters["of_16ms_frame"] =
        benchmark::Counter(double(ns) / 1e9 / kFrameSeconds, benchmark::Counter::kAvgIterations);
}

void BM_PadFrameDuringAStroke(benchmark::State& state) {
    notesui::HandwritingCanvas canvas({thousandStrokes(), 400, true});
    canvas.resize(900, canvas.sizeHint().height());
    QWidget* area = canvas.drawingArea();
    area->resize(900, 400);
    QImage frame(area->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    area->render(&frame);  // the committed strokes' picture is made once
    canvas.pad().strokeStart({100, 100});
    QElapsedTimer clock;
    qint64 ns = 0;
    int i = 0;
    for (auto _ : state) {
        canvas.pad().strokeUpdate({100.0 + (i % 150), 100.0 + (i % 150) * 0.7});
        ++i;
        clock.start();
        area->render(&frame);
        ns += clock.nsecsElapsed();
        benchmark::DoNotOptimize(frame.constBits());
        if (i % 150 == 0) {
            canvas.pad().strokeCancel();
            canvas.pad().undo();  // the same 1,000 strokes again
            canvas.pad().strokeStart({100, 100});
            area->render(&frame);
        }
    }
    report(state, ns);
}
BENCHMARK(BM_PadFrameDuringAStroke)->Unit(benchmark::kMillisecond);

void BM_PadFirstPaint(benchmark::State& state) {
    const QString text = thousandStrokes();
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        notesui::HandwritingCanvas canvas({text, 400, true});
        QWidget* area = canvas.drawingArea();
        area->resize(900, 400);
        QImage frame(area->size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        clock.start();
        area->render(&frame);
        ns += clock.nsecsElapsed();
    }
    report(state, ns);
}
BENCHMARK(BM_PadFirstPaint)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInAThreeThousandLineBlock(benchmark::State& state) {
    QStringList lines;
    const char* kinds[] = {"# Heading %1", "- item **%1** and `code`", "plain line %1 with ==mark==", "> quote %1",
                           "- [x] done %1", "1. step %1", "---"};
    for (int i = 0; i < 3000; ++i) {
        const QString kind = QString::fromLatin1(kinds[i % 7]);
        lines << (kind.contains(QLatin1String("%1")) ? kind.arg(i) : kind);
    }
    // As in the editor: the field grows with its text inside the page's
    // scroll area, which shows 600 pixels of it around the caret.
    QScrollArea page;
    page.setWidgetResizable(true);
    page.resize(800, 600);
    auto* edit = new notesui::MarkdownTextEdit;
    page.setWidget(edit);
    edit->setMarkdown(lines.join(QLatin1Char('\n')));
    page.show();
    QCoreApplication::processEvents();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(lines.join(QLatin1Char('\n')).size() / 2);
    edit->setTextCursor(cursor);
    const QRect caret = edit->cursorRect();
    page.ensureVisible(caret.center().x(), caret.center().y(), 0, 300);
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        clock.start();
        edit->insertPlainText(QStringLiteral("x"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page.viewport()->repaint();
        ns += clock.nsecsElapsed();
    }
    report(state, ns);
}
BENCHMARK(BM_KeystrokeInAThreeThousandLineBlock)->Unit(benchmark::kMillisecond);

}  // namespace

VELORANE_BENCHMARK_MAIN();
