// The drawing pad as the student sees it: painter probes on pictures, and
// the pad's widget driven by pointer samples and its toolbar.
#include "notes/views/handwriting_canvas.h"
#include "notes/views/handwriting_painter.h"
#include "support/navigator.h"
#include "ui/color_picker_row.h"
#include "ui/menu.h"
#include "support/recording_haptics.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using notesui::HandwritingCanvas;

namespace {

QImage blankImage(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without the fill, a pixel with some alpha would not
    // prove that anything was painted.
    image.fill(Qt::transparent);
    return image;
}

// The rows of `image` holding any painted pixel.
QList<int> paintedRows(const QImage& image) {
    // One painted pixel is enough to list a row, and the inner loop stops there, so a row appears
    // once. Rows run from top to bottom: front() is the highest painted row and back() the lowest.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

PointerSample sample(PointerPhase phase, QPointF at, int pointer = 0, PointerKind kind = PointerKind::mouse) {
    // The same point fills both position fields, so a test gives a single coordinate per sample.
    return {pointer, kind, phase, at, at, true};
}

}  // namespace

TEST(PadPainting, RuledPaperDrawsOneLineOn56Pixels) {
    // The picture is one line spacing high, so exactly one rule fits, in the middle at row 28.
    // First and last painted row being equal also shows that the rule is one pixel thick.
    QImage image = blankImage(80, 56);
    QPainter p(&image);
    notesui::paintPaper(p, QSizeF(80, 56), PaperStyle::ruled, true);
    // Ending the painter finishes the drawing before the pixels are read.
    p.end();
    const QList<int> rows = paintedRows(image);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.front(), 28);
    EXPECT_EQ(rows.back(), 28);

    QImage blank = blankImage(80, 56);
    QPainter q(&blank);
    notesui::paintPaper(q, QSizeF(80, 56), PaperStyle::blank, true);
    q.end();
    EXPECT_TRUE(paintedRows(blank).isEmpty());
}

TEST(PadPainting, AOnePointStrokeIsADotOfItsWidth) {
    QImage image = blankImage(60, 60);
    DrawingStroke dot;
    // A single point has no segment to draw, so it has to become a round dot. Width 10 gives a
    // radius of 5: 4 pixels below the centre is inside, 7 pixels below is outside.
    dot.points = {{30, 30}};
    dot.strokeWidth = 10;
    dot.color = 0xFFFF0000;
    QPainter p(&image);
    notesui::paintStroke(p, dot);
    p.end();
    EXPECT_EQ(QColor(image.pixel(30, 30)).red(), 255);
    EXPECT_GT(qAlpha(image.pixel(30, 34)), 200);
    EXPECT_EQ(qAlpha(image.pixel(30, 37)), 0);
    QImage empty = blankImage(10, 10);
    QPainter q(&empty);
    // A stroke without points must paint nothing.
    notesui::paintStroke(q, DrawingStroke());
    q.end();
    EXPECT_TRUE(paintedRows(empty).isEmpty());
}

TEST(PadPainting, ARippleIsHalfWayAt175MillisecondsAndGoneAt350) {
    const EraseRipple ripple{{100, 100}, 60, 0, EraserType::standard};
    // The ring starts at 30 percent of its full radius and eases out to 100. Half way, with an
    // ease of about 0.8, that is 60 * (0.56 + 0.3), roughly 52 pixels.
    const double radius = 60 * (0.7 * notesui::rippleEase(0.5) + 0.3);
    QImage half = blankImage(200, 200);
    QPainter p(&half);
    notesui::paintRipple(p, ripple, 175);
    p.end();
    EXPECT_GT(qAlpha(half.pixel(100 + static_cast<int>(std::lround(radius)), 100)), 0);
    // Half the radius in from the ring is still empty: the ripple is an outline, not a filled
    // disc.
    EXPECT_EQ(qAlpha(half.pixel(100 + static_cast<int>(radius / 2), 100)), 0);
    QImage gone = blankImage(200, 200);
    QPainter q(&gone);
    notesui::paintRipple(q, ripple, 350);
    q.end();
    EXPECT_TRUE(paintedRows(gone).isEmpty());
    // An even pace would give 0.5 here; the curve has already covered most of its way by half
    // time.
    EXPECT_NEAR(notesui::rippleEase(0.5), 0.8, 0.1);
}

TEST(PadPainting, TheStrokesArePaintedAgainOnlyWhenTheyChange) {
    HandwritingPad pad(100, 0xFFFFFFFF);
    notesui::PadPainter painter;
    QImage image = blankImage(100, 100);
    // Both the painter and the image are kept between frames, since the painter's cached layer and
    // its build count are what is tested.
    const auto frame = [&] {
        QPainter p(&image);
        painter.paint(p, QSize(100, 100), 1.0, {&pad, true, true, 0});
    };
    frame();
    pad.strokeStart({10, 10});
    pad.strokeUpdate({50, 50});
    frame();
    // The first frame built the layer of finished strokes. The stroke in progress is drawn on top
    // of it, so following the pointer costs no rebuild.
    EXPECT_EQ(painter.layerBuilds(), 1);
    EXPECT_GT(qAlpha(image.pixel(30, 30)), 0);  // the live stroke
    pad.strokeEnd();
    frame();
    // Lifting the pen turns the live stroke into a finished one, which changes the layer and
    // forces the second build.
    EXPECT_EQ(painter.layerBuilds(), 2);
}

TEST(PadPainting, BrokenDrawingsPaintWithoutTroubleAndEndlessOnesOnlyInPart) {
    DrawingStroke wild;  // endless strokes across the pad would hold the app for minutes
    // Neighbouring points lie 2e308 apart, more than a double can hold, so plain differences
    // overflow to infinity. The x values run to 399, well past the 100 pixel surface.
    for (int i = 0; i < 200'000; ++i) wild.points.append(QPointF(i % 400, i % 2 ? 1e308 : -1e308));
    wild.points.append(QPointF(std::nan(""), 5));
    wild.strokeWidth = 1e9;
    DrawingStroke negative;
    negative.points = {{1, 1}, {50, 50}};
    negative.strokeWidth = -5;
    DrawingStroke later;
    later.points = {{10, 90}, {90, 90}};
    later.strokeWidth = 6;
    later.color = 0xFFFF0000;

    QImage image = blankImage(100, 100);
    QPainter p(&image);
    // Nothing is asserted about the negative width; it is enough that painting it returns.
    notesui::paintStroke(p, negative);
    auto budget = notesui::InkBudget::forSurface(QSizeF(100, 100));
    notesui::paintStroke(p, wild, budget);
    // Painting takes the inked area off the budget the caller passes in. Below zero means that the
    // wild stroke used it up.
    EXPECT_LT(budget.area, 0);
    notesui::paintStroke(p, later, budget);  // the budget is spent
    p.end();
    // Painted in full, the red stroke would give 255 at this point. A lower value shows that a
    // spent budget holds back the strokes that follow.
    EXPECT_LT(QColor(image.pixel(50, 90)).red(), 255);

    QImage fresh = blankImage(100, 100);
    QPainter q(&fresh);
    budget = notesui::InkBudget::forSurface(QSizeF(100, 100));
    // The same stroke with a new budget paints fully and leaves some over, so it was the budget
    // and not the stroke that stopped it above.
    notesui::paintStroke(q, later, budget);
    q.end();
    EXPECT_EQ(QColor(fresh.pixel(50, 90)).red(), 255);
    EXPECT_GT(budget.area, 0);
}

// --- The pad's widget -----------------------------------------------------

class PadWidget : public ::testing::Test {
protected:
    void SetUp() override { navigator = testsupport::showNavigator({900, 700}); }
    void TearDown() override { testsupport::closeNavigator(navigator); }

    HandwritingCanvas* open(bool editing = true, std::optional<QString> strokes = std::nullopt) {
        auto* canvas = new HandwritingCanvas({strokes, 320, editing});
        navigator->setHome(canvas);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // do not compile in a function that returns one.
        EXPECT_TRUE(testsupport::waitForLayout(navigator));
        return canvas;
    }
    // Looks a child up by object name and gives null when there is none of that type. Callers that
    // need just a plain widget can leave the type out.
    template <typename T = QWidget>
    T* find(QWidget* root, const QString& name) const {
        return root->findChild<T*>(name);
    }
    void click(QWidget* root, const QString& name) {
        auto* w = find<QAbstractButton>(root, name);
        // The assertion leaves this helper but not the test that called it. A disabled button also
        // ignores click(), so a test has to check the effect of the click.
        ASSERT_NE(w, nullptr) << name.toStdString();
        w->click();
    }
    // Feeds a whole stroke straight into the canvas, past Qt's mouse events: down, a move to the
    // midpoint, a move to the end, and up.
    void draw(HandwritingCanvas* canvas, QPointF from, QPointF to, int pointer = 0) {
        canvas->feedDrawing(sample(PointerPhase::down, from, pointer));
        canvas->feedDrawing(sample(PointerPhase::move, (from + to) / 2, pointer));
        canvas->feedDrawing(sample(PointerPhase::move, to, pointer));
        canvas->feedDrawing(sample(PointerPhase::up, to, pointer));
    }

    ui::RootNavigator* navigator = nullptr;
    // gtest builds a new fixture for every test, so the recorded feedback counts start from zero.
    testsupport::RecordingHaptics haptics;
};

TEST_F(PadWidget, DrawingUndoAndRedoThroughTheToolBar) {
    HandwritingCanvas* canvas = open();
    QSignalSpy changed(canvas, &HandwritingCanvas::changed);
    QSignalSpy interaction(canvas, &HandwritingCanvas::interactionChanged);
    EXPECT_FALSE(find(canvas, "padUndo")->isEnabled());
    EXPECT_FALSE(find(canvas, "padRedo")->isEnabled());
    EXPECT_FALSE(find(canvas, "padClear")->isEnabled());
    // The starting width matches none of the three presets, so no button is checked until one is
    // picked.
    for (const char* width : {"padWidthFine", "padWidthMedium", "padWidthBold"}) {
        EXPECT_FALSE(find<QAbstractButton>(canvas, width)->isChecked()) << width;
    }
    draw(canvas, {20, 20}, {120, 80});
    // Four samples make one stroke and one change signal, so a listener is not called for each
    // pointer move.
    EXPECT_EQ(changed.count(), 1);
    // The canvas reports true when the pen goes down and false when it lifts, which lets a
    // surrounding view tell when drawing is under way.
    EXPECT_EQ(interaction.first().first().toBool(), true);
    EXPECT_EQ(interaction.last().first().toBool(), false);
    ASSERT_EQ(strokes::read(canvas->getStrokesJson())->size(), 1);
    EXPECT_EQ(strokes::read(canvas->getStrokesJson())->front().color, 0xFFEAB308u);
    EXPECT_TRUE(find(canvas, "padUndo")->isEnabled());
    click(canvas, "padUndo");
    // A pad without strokes gives an empty string, not an empty JSON list.
    EXPECT_EQ(canvas->getStrokesJson(), "");
    EXPECT_TRUE(find(canvas, "padRedo")->isEnabled());
    click(canvas, "padRedo");
    EXPECT_FALSE(canvas->getStrokesJson().isEmpty());
    click(canvas, "padWidthMedium");
    EXPECT_TRUE(find<QAbstractButton>(canvas, "padWidthMedium")->isChecked());
    EXPECT_EQ(canvas->pad().strokeWidth(), 4);
}

TEST_F(PadWidget, TheEraserRowReplacesThePaletteAndItsSizesFollowTheMode) {
    HandwritingCanvas* canvas = open();
    EXPECT_TRUE(find(canvas, "padPalette")->isVisibleTo(canvas));
    click(canvas, "padToolEraser");
    EXPECT_TRUE(find(canvas, "padEraserBar")->isVisibleTo(canvas));
    // The eraser row has just been shown, so its widths mean nothing until the layout has run.
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    for (const char* name : {"padEraserSize", "padEraserStandard", "padToolPen"}) {
        auto* chip = find(canvas, name);
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << name;  // never cut short
    }
    EXPECT_FALSE(find(canvas, "padPalette")->isVisibleTo(canvas));
    EXPECT_EQ(find<QAbstractButton>(canvas, "padEraserSize")->text(), "22 px");
    EXPECT_TRUE(find<QAbstractButton>(canvas, "padEraserPresetMedium")->isChecked());
    // Each mode has its own size: standard starts at 22 and precision at 10, and the checked
    // preset moves from medium to fine with it.
    click(canvas, "padEraserPrecision");
    EXPECT_EQ(find<QAbstractButton>(canvas, "padEraserSize")->text(), "10 px");
    EXPECT_TRUE(find<QAbstractButton>(canvas, "padEraserPresetFine")->isChecked());
    click(canvas, "padEraserPlus");
    // One press of plus adds 4, from 10 to 14.
    EXPECT_EQ(canvas->pad().eraserSize(), 14);
    EXPECT_EQ(haptics.count(Haptics::Feedback::SelectionClick), 2);
    click(canvas, "padToolPen");
    EXPECT_TRUE(find(canvas, "padPalette")->isVisibleTo(canvas));

    // The paper menu: the current paper checked, a choice changes the chip.
    click(canvas, "padPaperStyle");
    // The menu opens after the click has returned, so its entry has to be waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return find(navigator, "menuItem_PaperStyle.grid") != nullptr; }));
    auto* menu = static_cast<ui::MenuRoute*>(navigator->topRoute());
    ASSERT_EQ(menu->objectName(), "padPaperMenu");
    QStringList labels;
    // A star marks the checked entry, so a single comparison covers the order, the labels and the
    // current paper.
    for (const ui::MenuItem& item : menu->items()) labels << item.text + (item.checked ? "*" : "");
    EXPECT_EQ(labels, QStringList({"Ruled Lines Paper*", "Grid / Graph Paper", "Dot Grid Paper", "Blank Paper"}));
    click(navigator, "menuItem_PaperStyle.grid");
    // The choice reaches the pad after the menu click returns. The chip then shows a shorter name
    // than the menu entry does.
    ASSERT_TRUE(testsupport::waitUntil([&] { return canvas->pad().paperStyle() == PaperStyle::grid; }));
    EXPECT_EQ(find<QAbstractButton>(canvas, "padPaperStyle")->text(), "Grid");
}

TEST_F(PadWidget, ANarrowPadScrollsItsPaletteSidewaysOnOneLine) {
    // SetUp has already shown a wide window. It is closed first, and the narrow one takes its
    // place in the member so that TearDown closes that.
    testsupport::closeNavigator(navigator);
    navigator = testsupport::showNavigator({330, 700});
    HandwritingCanvas* canvas = open();
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    auto* colors = find<ui::ColorPickerRow>(canvas, "padColors");
    ASSERT_NE(colors, nullptr);
    // Equal tops for the first and last swatch mean that the colours did not wrap. Widths of at
    // least the size hint, checked below, mean that the row was not squeezed either.
    EXPECT_EQ(colors->swatchRect(colors->count() - 1).top(), colors->swatchRect(0).top());
    EXPECT_GE(colors->width(), colors->sizeHint().width());
    auto* bold = find(canvas, "padWidthBold");
    EXPECT_GE(bold->width(), bold->sizeHint().width());
}

TEST_F(PadWidget, ScrollModeAndAClosedPadTakeATapAsActivation) {
    HandwritingCanvas* canvas = open();
    QSignalSpy activate(canvas, &HandwritingCanvas::activateRequested);
    click(canvas, "padModeSwitch");
    EXPECT_EQ(find<QAbstractButton>(canvas, "padModeSwitch")->text(), "Scroll Mode");
    // In scroll mode a tap asks for activation and leaves no mark on the pad.
    QTest::mouseClick(canvas->drawingArea(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(activate.count(), 1);
    EXPECT_EQ(canvas->getStrokesJson(), "");

    canvas->setEditing(false);
    EXPECT_TRUE(find(canvas, "padClosedHeader")->isVisibleTo(canvas));
    // The closed pad's edit button emits the same signal, which brings the count to two.
    click(canvas, "padEditWithPencil");
    EXPECT_EQ(activate.count(), 2);
}

TEST_F(PadWidget, ARealMouseDrawsAndTheHandleResizes) {
    HandwritingCanvas* canvas = open();
    QWidget* area = canvas->drawingArea();
    // Real mouse events this time, so the drawing area's own event handling is covered, which
    // draw() passes by.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(area, QPoint(60, 40));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(90, 60));
    ASSERT_TRUE(strokes::read(canvas->getStrokesJson()).has_value());
    EXPECT_GE(strokes::read(canvas->getStrokesJson())->front().points.size(), 2);

    canvas->feedResize(sample(PointerPhase::down, {10, 5}));
    // The drag asks for 2000 pixels more than the pad has, and the height stops at its upper limit
    // of 950. The second drag goes far above the top and stops at 180.
    canvas->feedResize(sample(PointerPhase::move, {10, 2005}));
    canvas->feedResize(sample(PointerPhase::up, {10, 2005}));
    EXPECT_EQ(area->height(), 950);
    canvas->feedResize(sample(PointerPhase::down, {10, 5}));
    canvas->feedResize(sample(PointerPhase::move, {10, -5000}));
    canvas->feedResize(sample(PointerPhase::up, {10, -5000}));
    EXPECT_EQ(area->height(), 180);
}

TEST_F(PadWidget, ClearAsksFirstAndCanBeUndone) {
    // The stroke gives nothing but its points; colour, width and flags may be missing from stored
    // drawings.
    HandwritingCanvas* canvas = open(true, QStringLiteral(R"([{"points":[[1,1],[40,40]]}])"));
    click(canvas, "padClear");
    // The dialog is a route on the navigator. With just the home page showing, topRoute() is null,
    // which is also how the test sees the dialog close.
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator->topRoute() != nullptr; }));
    auto* cancel = navigator->topRoute()->findChild<QAbstractButton*>(QStringLiteral("clearCanvasDialogActionCancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator->topRoute() == nullptr; }));
    // Cancelling has to leave the drawing as it was.
    EXPECT_FALSE(canvas->getStrokesJson().isEmpty());
    click(canvas, "padClear");
    ASSERT_TRUE(testsupport::waitUntil([&] { return navigator->topRoute() != nullptr; }));
    navigator->topRoute()->findChild<QAbstractButton*>(QStringLiteral("clearCanvasDialogActionClear"))->click();
    // The pad is cleared once the dialog's answer arrives, not within the click, so the result is
    // waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return canvas->getStrokesJson().isEmpty(); }));
    // Clearing goes onto the undo history like a stroke does, so one undo brings the drawing back.
    click(canvas, "padUndo");
    EXPECT_FALSE(canvas->getStrokesJson().isEmpty());
}

