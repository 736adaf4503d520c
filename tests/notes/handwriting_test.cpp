// The drawing pad without its view: strokes by tool, erasing in three modes,
// the history, the toolbar's rules, and the two gesture recognisers.
#include "notes/domain/handwriting_input.h"
#include "notes/domain/handwriting_pad.h"
#include "support/recording_haptics.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using Feedback = Haptics::Feedback;

namespace {

// Feeds points and pointer events straight into the pad and the recognisers and compares the
// strokes, history and callbacks that result. A pad gesture is strokeStart, any number of
// strokeUpdate calls, then strokeEnd or strokeCancel; the selected tool decides whether it draws
// or erases. Finished drawing and effective erasing feed the undo history and call onChanged. The
// recognisers are tested apart from the pad: they turn raw pointer events into the same kind of
// start, update, end and cancel calls.
void drawLine(HandwritingPad& pad, QPointF from, QPointF to) {
    pad.strokeStart(from);
    pad.strokeUpdate(to);
    pad.strokeEnd();
}

DrawingStroke line(QPointF a, QPointF b, double width = 0) {
    DrawingStroke s;
    s.points = {a, b};
    s.strokeWidth = width;
    return s;
}

}  // namespace

class Pad : public ::testing::Test {
protected:
    // The clock and the haptics are declared before the pad, so they exist when it is built and
    // are destroyed after it.
    testsupport::FakeClockScope clock;
    testsupport::RecordingHaptics haptics;
    HandwritingPad pad{320, strokeArgb(0xFF, 0xEA, 0xB3, 0x08)};
    // Counts onChanged calls, so a test can tell a reported edit from a silent one such as loading
    // strokes.
    int changes = 0;
    void SetUp() override {
        pad.onChanged = [this] { ++changes; };
    }
};

TEST_F(Pad, EachToolBakesItsLookIntoTheStroke) {
    pad.setColor(strokeArgb(0xFF, 0xEA, 0xB3, 0x08));
    pad.setStrokeWidth(4);
    drawLine(pad, {0, 0}, {10, 10});
    pad.setTool(DrawingTool::pencil);
    drawLine(pad, {0, 0}, {10, 10});
    pad.setTool(DrawingTool::highlighter);
    drawLine(pad, {0, 0}, {10, 10});
    ASSERT_EQ(pad.strokes().size(), 3);
    // The tool's look is stored in the stroke itself: the colour keeps its RGB and changes only
    // its alpha, and a width of 4 becomes 3.6 for the pencil and 14 for the highlighter. A later
    // tool change does not alter strokes already drawn.
    EXPECT_EQ(pad.strokes()[0].color, 0xFFEAB308u);
    EXPECT_EQ(pad.strokes()[1].color, 0xBFEAB308u);
    EXPECT_DOUBLE_EQ(pad.strokes()[1].strokeWidth, 3.6);
    EXPECT_TRUE(pad.strokes()[1].isPencil);
    EXPECT_EQ(pad.strokes()[2].color, 0x59EAB308u);
    EXPECT_DOUBLE_EQ(pad.strokes()[2].strokeWidth, 14);
    EXPECT_TRUE(pad.strokes()[2].isHighlighter);
    // One change for each finished stroke; choosing a colour, width or tool reports none.
    EXPECT_EQ(changes, 3);
    // The live stroke is not part of the text; a cancelled one is kept.
    pad.strokeStart({5, 5});
    EXPECT_EQ(strokes::read(pad.strokesJson())->size(), 3);
    pad.strokeCancel();
    EXPECT_EQ(pad.strokes().size(), 4);
    EXPECT_EQ(changes, 4);
    // Scroll mode draws nothing.
    pad.setDrawMode(false);
    drawLine(pad, {0, 0}, {1, 1});
    EXPECT_EQ(pad.strokes().size(), 4);
}

TEST_F(Pad, StandardEraserSplitsAStrokeWhereItTouches) {
    ASSERT_TRUE(pad.loadStrokes(strokes::toJsonText({line({0, 100}, {100, 100}, 2)})));
    pad.setTool(DrawingTool::eraser);
    pad.strokeStart({50, 100});
    pad.strokeEnd();
    ASSERT_EQ(pad.strokes().size(), 2);
    // The 100 long line is first divided into points 10 apart, then the points near x = 50 are
    // removed. Those at 30 to 70 go, and the runs left on each side become separate strokes.
    // Without the division there would be only the two end points, both out of reach.
    EXPECT_EQ(pad.strokes()[0].points, (QList<QPointF>{{0, 100}, {10, 100}, {20, 100}}));
    EXPECT_EQ(pad.strokes()[1].points, (QList<QPointF>{{80, 100}, {90, 100}, {100, 100}}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(haptics.count(Feedback::LightImpact), 1);
    EXPECT_EQ(pad.ripples().size(), 1);
    EXPECT_DOUBLE_EQ(pad.ripples()[0].radius, 22 * 1.6);
    EXPECT_EQ(pad.ripples()[0].eraser, EraserType::standard);
    EXPECT_FALSE(pad.eraserPosition().has_value());
}

TEST_F(Pad, OneEraseGestureIsOneUndoStepAndChangesNothingWhenItMisses) {
    pad.loadStrokes(strokes::toJsonText({line({0, 0}, {100, 0}), line({0, 50}, {100, 50}), line({0, 90}, {0, 91})}));
    pad.setTool(DrawingTool::eraser);
    pad.setEraserType(EraserType::stroke);
    pad.strokeStart({500, 500});  // far from everything
    pad.strokeEnd();
    EXPECT_EQ(pad.undoDepth(), 0);
    // The start removes the line at y = 0 and the last update the one at y = 50. At y = 25 neither
    // is in reach. That gives two change reports but one undo step, so a single undo brings both
    // back.
    pad.strokeStart({50, 0});
    pad.strokeUpdate({50, 25});
    pad.strokeUpdate({50, 50});
    pad.strokeEnd();
    EXPECT_EQ(pad.strokes().size(), 1);
    EXPECT_EQ(pad.undoDepth(), 1);
    EXPECT_EQ(changes, 2);
    pad.undo();
    EXPECT_EQ(pad.strokes().size(), 3);
    EXPECT_TRUE(pad.canRedo());
    // A stroke-mode hit reaches r + width / 2; a dot counts by its centre.
    EXPECT_TRUE(HandwritingPad::isStrokeHit(line({0, 0}, {100, 0}, 10), {50, 23.5}, 18.5));
    EXPECT_FALSE(HandwritingPad::isStrokeHit(line({0, 0}, {100, 0}, 10), {50, 23.6}, 18.5));
    DrawingStroke dot;
    dot.points = {{5, 5}};
    EXPECT_TRUE(HandwritingPad::isStrokeHit(dot, {5, 10}, 3.5));
    // A stroke without points is not hit, however large the radius.
    EXPECT_FALSE(HandwritingPad::isStrokeHit(DrawingStroke(), {0, 0}, 100));
}

TEST_F(Pad, DensifyingAloneCountsAsAChangeOnce) {
    pad.loadStrokes(strokes::toJsonText({line({0, 0}, {100, 0})}));
    pad.setTool(DrawingTool::eraser);
    pad.strokeStart({500, 500});
    pad.strokeEnd();
    // The eraser touches nothing, but dividing the line into 11 points alters the stored stroke,
    // so it is reported and can be undone. The second miss finds the points already dense and
    // leaves both counts alone.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pad.undoDepth(), 1);
    EXPECT_EQ(pad.strokes()[0].points.size(), 11);
    pad.strokeStart({500, 500});
    pad.strokeEnd();
    EXPECT_EQ(changes, 1);
    // A stroke without points goes at the first pass.
    pad.loadStrokes(R"([{"points":[]}])");
    EXPECT_TRUE(pad.performErase({900, 900}));
    EXPECT_TRUE(pad.strokes().isEmpty());
}

TEST_F(Pad, HistoryKeepsThirtyStepsAndANewStrokeClearsRedo) {
    for (int i = 0; i < 31; ++i) drawLine(pad, {0, double(i)}, {5, double(i)});
    // The 31st stroke pushes out the oldest step. Undoing all 30 therefore stops at one stroke
    // instead of an empty pad.
    EXPECT_EQ(pad.undoDepth(), 30);
    int undone = 0;
    while (pad.canUndo()) {
        pad.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 30);
    EXPECT_EQ(pad.strokes().size(), 1);
    pad.redo();
    EXPECT_EQ(pad.strokes().size(), 2);
    drawLine(pad, {1, 1}, {2, 2});
    EXPECT_FALSE(pad.canRedo());
    // Clearing is undoable.
    pad.clear();
    EXPECT_TRUE(pad.strokes().isEmpty());
    pad.undo();
    // Two strokes were there after the redo and one more was drawn, so undoing the clear returns
    // three.
    EXPECT_EQ(pad.strokes().size(), 3);
    HandwritingPad empty(320, 0);
    // Clearing an empty pad records no step, so undo does not become available for nothing.
    empty.clear();
    EXPECT_FALSE(empty.canUndo());
}

TEST_F(Pad, NewTextFromTheEditor) {
    const QString one = strokes::toJsonText({line({0, 0}, {1, 1})});
    drawLine(pad, {0, 0}, {1, 1});
    // The result tells whether the pad took the new text. Its own text coming back must be
    // refused, or each edit echoed by the editor would wipe the undo history.
    EXPECT_FALSE(pad.updateInitialStrokes(std::nullopt, pad.strokesJson()));  // its own text: history stays
    EXPECT_TRUE(pad.canUndo());
    EXPECT_FALSE(pad.updateInitialStrokes(one, one));
    // Neither an unchanged text nor a null one replaces what is drawn.
    EXPECT_FALSE(pad.updateInitialStrokes(one, QString()));
    pad.strokeStart({3, 3});
    EXPECT_FALSE(pad.updateInitialStrokes(std::nullopt, "[]"));  // while drawing
    pad.strokeEnd();
    // The same text that was refused during the stroke is taken once the stroke has ended, and the
    // history goes with the old strokes.
    EXPECT_TRUE(pad.updateInitialStrokes(std::nullopt, "[]"));
    EXPECT_TRUE(pad.strokes().isEmpty());
    EXPECT_FALSE(pad.canUndo());
}

TEST_F(Pad, ToolbarRules) {
    EXPECT_EQ(pad.eraserSize(), 22);
    pad.setEraserType(EraserType::precision);
    EXPECT_EQ(pad.eraserSize(), 10);
    // The radius is the size times a factor of the eraser type: 10 gives 5.5 for precision, and 16
    // gives 13.6 for stroke mode below.
    EXPECT_DOUBLE_EQ(pad.effectiveEraserRadius(), 5.5);
    pad.setEraserType(EraserType::standard);
    EXPECT_EQ(pad.eraserSize(), 22);
    // A size set by hand survives choosing standard again and moving to stroke mode. Only the way
    // through precision, above, brought back 22.
    pad.setEraserSize(16);
    pad.setEraserType(EraserType::standard);
    EXPECT_EQ(pad.eraserSize(), 16);
    pad.setEraserType(EraserType::stroke);
    EXPECT_EQ(pad.eraserSize(), 16);
    EXPECT_DOUBLE_EQ(pad.effectiveEraserRadius(), 13.6);
    pad.setEraserSize(58);
    // Steps are clamped to the range 6 to 60: 58 + 4 stops at 60, and 8 - 4 stops at 6.
    pad.stepEraserSize(4);
    EXPECT_EQ(pad.eraserSize(), 60);
    pad.setEraserSize(8);
    pad.stepEraserSize(-4);
    EXPECT_EQ(pad.eraserSize(), 6);
    EXPECT_EQ(haptics.count(Feedback::SelectionClick), 6);
    // The height is clamped to 180 to 950, and the second resize starts from the clamped 180, not
    // from the overshoot.
    pad.resizeBy(-1000);
    EXPECT_EQ(pad.canvasHeight(), 180);
    pad.resizeBy(5000);
    EXPECT_EQ(pad.canvasHeight(), 950);
}

TEST_F(Pad, RipplesLastThreeHundredFiftyMilliseconds) {
    pad.loadStrokes(strokes::toJsonText({line({0, 0}, {100, 0})}));
    pad.performErase({50, 0});
    const qint64 start = Clock::current().monotonicMs();
    // The return value says whether a ripple is still alive. At an age of 349 it is, at exactly
    // 350 it is gone.
    EXPECT_TRUE(pad.pruneRipples(start + 349));
    EXPECT_FALSE(pad.pruneRipples(start + 350));
}

// --- Recognisers ----------------------------------------------------------

class Recognizer : public ::testing::Test {
protected:
    HandwritingGestureRecognizer recognizer;
    QStringList events;
    void SetUp() override {
        recognizer.onStrokeStart = [this](QPointF p, QPointF, PointerKind) { events << QStringLiteral("start %1").arg(p.x()); };
        recognizer.onStrokeUpdate = [this](QPointF p, QPointF) { events << QStringLiteral("move %1").arg(p.x()); };
        recognizer.onStrokeEnd = [this](QPointF p, QPointF) { events << QStringLiteral("end %1").arg(p.x()); };
        recognizer.onStrokeCancel = [this] { events << QStringLiteral("cancel"); };
        recognizer.onInteractionChanged = [this](bool on) { events << (on ? QStringLiteral("down") : QStringLiteral("up")); };
    }
    // Gives the same point as both positions and varies only x, which is what the event log
    // prints.
    void feed(int id, PointerKind kind, PointerPhase phase, double x) { recognizer.handle({id, kind, phase, {x, 0}, {x, 0}}); }
};

TEST_F(Recognizer, OneDrawingPointerAtATime) {
    feed(1, PointerKind::touch, PointerPhase::down, 1);
    feed(2, PointerKind::touch, PointerPhase::down, 2);  // a second finger never draws
    feed(2, PointerKind::touch, PointerPhase::move, 3);
    feed(1, PointerKind::touch, PointerPhase::move, 4);
    feed(1, PointerKind::touch, PointerPhase::up, 5);
    feed(2, PointerKind::touch, PointerPhase::move, 6);  // even after the first lifts
    feed(2, PointerKind::touch, PointerPhase::up, 7);
    // The interaction callback is not paired: two fingers give one "down" but two "up", so a
    // listener has to accept a repeated false.
    EXPECT_EQ(events, (QStringList{"down", "start 1", "move 4", "end 5", "up", "up"}));
}

TEST_F(Recognizer, AStylusTakesOverFromAFingerButNotTheOtherWayRound) {
    feed(1, PointerKind::touch, PointerPhase::down, 1);
    feed(2, PointerKind::stylus, PointerPhase::down, 2);
    // The finger's stroke was cancelled when the stylus came down, so this move is ignored. The
    // touch that lands later cannot take the drawing back from the stylus.
    feed(1, PointerKind::touch, PointerPhase::move, 3);
    feed(2, PointerKind::stylus, PointerPhase::move, 4);
    feed(3, PointerKind::touch, PointerPhase::down, 5);
    feed(2, PointerKind::stylus, PointerPhase::cancel, 6);
    feed(1, PointerKind::touch, PointerPhase::up, 7);
    feed(3, PointerKind::touch, PointerPhase::up, 8);
    EXPECT_EQ(events, (QStringList{"down", "start 1", "cancel", "start 2", "move 4", "cancel", "up", "up"}));
    // A press with another button is not taken.
    events.clear();
    recognizer.handle({9, PointerKind::mouse, PointerPhase::down, {1, 1}, {1, 1}, false});
    EXPECT_TRUE(events.isEmpty());
}

TEST(ResizeRecognizer, FollowsOnePointerAndReportsItsVerticalMoves) {
    ResizeHandleGestureRecognizer r;
    QStringList events;
    r.onStart = [&] { events << "start"; };
    r.onUpdate = [&](double dy) { events << QString::number(dy); };
    r.onEnd = [&] { events << "end"; };
    // Only the second position carries values here, so the reported distances come from that one.
    r.handle({1, PointerKind::mouse, PointerPhase::down, {}, {0, 100}});
    r.handle({2, PointerKind::touch, PointerPhase::down, {}, {0, 0}});
    r.handle({1, PointerKind::mouse, PointerPhase::move, {}, {0, 130}});
    r.handle({2, PointerKind::touch, PointerPhase::move, {}, {0, 500}});
    r.handle({1, PointerKind::mouse, PointerPhase::move, {}, {0, 120}});
    r.handle({1, PointerKind::mouse, PointerPhase::up, {}, {0, 120}});
    // Each update is measured from the previous move, not from the press: 100 to 130 gives 30,
    // then 130 to 120 gives -10. The one release yields "end" twice, so an onEnd handler must
    // tolerate a repeat.
    EXPECT_EQ(events, (QStringList{"start", "30", "-10", "end", "end"}));
}
