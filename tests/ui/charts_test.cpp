// The chart widgets: each renders offscreen in both looks at 370 and 1280
// wide without going blank or needing more width than it has; bars and
// buckets are picked by click and keyboard; heights animate to the rule;
// the heatmap looks up only the cells on screen and starts at the newest
// week; rings clamp; hovering shows tips.
//
// VELORANE_CHART_SHOTS=<folder> also writes every render there as PNG.
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/bar_chart.h"
#include "ui/heatmap_grid.h"
#include "ui/ring_chart.h"
#include "ui/stacked_bar.h"
#include "ui/trend_chart.h"

#include <QDir>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

constexpr qreal kNotANumber = std::numeric_limits<qreal>::quiet_NaN();

// Puts every test into a known state: animations off, so geometry and images are final right after
// a change, and dark brightness as the starting point. Tests that need movement switch it on
// themselves after building their stage.
class Charts : public ::testing::Test {
protected:
    void SetUp() override {
        // The setting is global to the process, so the value found is kept and put back in
        // TearDown for the tests that follow.
        motion = ui::Motion::enabled();
        ui::Motion::setEnabled(false);
        AppTheme::brightness() = Brightness::Dark;
    }
    void TearDown() override { ui::Motion::setEnabled(motion); }
    bool motion = true;
};

// The chart alone in a column `width` wide, laid out and shown offscreen.
struct Stage {
    // Owns the chart as well: adding it to the layout makes the host its parent. The factories
    // below return widgets without a parent, and their raw pointers are valid as long as the stage
    // lives.
    std::unique_ptr<QWidget> host;
    QWidget* chart = nullptr;

    // Gives the chart its final geometry without running an event loop. The brightness override is
    // set before anything is measured or painted, and the height is asked for at this very width,
    // as some charts grow taller when narrow.
    Stage(QWidget* c, int width, bool dark) : host(std::make_unique<QWidget>()), chart(c) {
        AppColors::setBrightnessOverride(host.get(), dark);
        auto* col = new QVBoxLayout(host.get());
        // Without margins the chart is exactly as wide as the host, which the tests' pixel
        // arithmetic relies on.
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(chart);
        const int h = host->hasHeightForWidth() ? host->heightForWidth(width) : host->sizeHint().height();
        host->resize(width, std::max(1, h));
        host->show();
        // Applies the layout at once; otherwise the chart's size could still be pending when a
        // test reads its rectangles.
        col->activate();
    }

    // Painted at twice the pixel density over the card colour (charts stand
    // in cards).
    QImage render() const {
        // Read from the host at each call, so a stage whose override was removed follows the app's
        // brightness.
        const bool dark = AppColors::isDark(host.get());
        QImage img(host->size() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        // Rendering with DrawChildren alone leaves out the host's own background, so the card
        // colour is filled in first. paintedPixels() compares with this same colour.
        img.fill(AppColors::cardSurface.pick(dark));
        host->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    }
};

// Pixels that differ clearly from the card colour, in columns [fromX, toX)
// of the image.
int paintedPixels(const QImage& img, bool dark, int fromX = 0, int toX = -1) {
    // Works on image pixels, which are twice as dense as widget coordinates, so callers take
    // column limits from img.width(). A negative toX means up to the right edge.
    const QColor bg = AppColors::cardSurface.pick(dark);
    if (toX < 0) toX = img.width();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = std::max(0, fromX); x < std::min(toX, img.width()); ++x) {
            const QColor c = QColor::fromRgb(line[x]);
            // The three channel differences are added up, so a faint tint of 10 per channel, 30 in
            // all, does not count, while 20 per channel does. This keeps near-invisible marks from
            // passing as content.
            if (std::abs(c.red() - bg.red()) + std::abs(c.green() - bg.green()) + std::abs(c.blue() - bg.blue()) > 40) ++n;
        }
    }
    return n;
}

// Does nothing unless the environment variable names a folder, so normal runs write no files.
void saveShot(const QImage& img, const QString& name) {
    const QString dir = qEnvironmentVariable("VELORANE_CHART_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    img.save(dir + "/" + name + ".png");
}

// A week with one empty day, Tuesday, and two equal largest days. Thursday at index 3 is marked
// Current although it also reaches 3.1; Saturday becomes the Peak. With zeros set, no bar reaches
// the peak.
QList<ui::BarChart::Bar> weekBars(bool zeros = false) {
    const QStringList days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const qreal hours[] = {1.5, 0, 2.25, 3.1, 0.5, 3.1, 0.8};
    QList<ui::BarChart::Bar> bars;
    for (int i = 0; i < 7; ++i) {
        const qreal h = zeros ? 0 : hours[i];
        // Minutes are rounded over the whole duration and then reduced: 2.25 hours are 135
        // minutes, and 135 % 60 gives "2h 15m". Truncating the fraction instead could lose a
        // minute, as 3.1 has no exact binary form.
        ui::BarChart::Bar b(days[i], h,
                            h > 0 ? QStringLiteral("%1h %2m").arg(int(h)).arg(int(std::lround(h * 60)) % 60) : QStringLiteral("0m"));
        b.kind = i == 3 ? ui::BarChart::BarKind::Current : (h >= 3.1 ? ui::BarChart::BarKind::Peak : ui::BarChart::BarKind::Normal);
        bars << b;
    }
    return bars;
}

// The shared bar chart: fixed scale of 4, guides at 4 and 2, Wednesday selected. Tests that count
// selection signals start from that selection.
ui::BarChart* barChart(bool zeros = false, bool empty = false) {
    auto* c = new ui::BarChart;
    c->setScaleMax(4);
    // A full height of 0 leaves it to the chart, which uses its own track of 110, as the height
    // test below shows.
    c->setHeightRule({0, 16, 4, 0.01});
    c->setGuides({{4, "4h"}, {2, "2h"}});
    if (!empty) c->setBars(weekBars(zeros));
    // Has to follow setBars(), because an index without a bar is turned into no selection.
    c->setSelectedIndex(2);
    return c;
}

QList<ui::TrendChart::Point> months(bool zeros = false) {
    const QStringList names{"Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
    const qreal values[] = {2, 5, 3, 0, 7, 9, 4, 6, 11, 8, 3, 10};
    QList<ui::TrendChart::Point> pts;
    for (int i = 0; i < 12; ++i) pts << ui::TrendChart::Point{names[i], zeros ? 0 : values[i], {}};
    return pts;
}

// August, index 4, starts selected unless the chart is empty; the keyboard test steps from there.
ui::TrendChart* trendChart(ui::TrendChart::Mode mode, bool empty = false, bool zeros = false) {
    auto* c = new ui::TrendChart;
    c->setMode(mode);
    if (!empty) c->setPoints(months(zeros));
    c->setSelectedIndex(empty ? -1 : 4);
    c->setEmptyText("No data in the last 12 months yet.");
    return c;
}

// Builds entries on every third day, from 400 days after `last` back over some 15000 days. Days
// between have no entry and read as 0 through QHash::value().
QHash<QDate, qreal> yearOfHours(const QDate& last) {
    QHash<QDate, qreal> hours;
    for (int i = 0; i < 5000; ++i) {
        // Thousands of entries, many outside any year shown.
        const QDate d = last.addDays(-i * 3 + 400);
        // The hours cycle through 0 to 5 in steps of a half, so each colour level of the heatmap
        // below occurs.
        hours.insert(d, (i * 37 % 11) * 0.5);
    }
    return hours;
}

// A heatmap ending on Friday 7 March 2025, which leaves two blank days in its newest week, and
// with 22 to 52 columns depending on width.
ui::HeatmapGrid* heatmap(bool empty = false) {
    auto* h = new ui::HeatmapGrid;
    const QDate last(2025, 3, 7);
    h->setColumnsForWidth(22, 52);
    h->setLastDay(last);
    if (!empty) {
        const auto hours = yearOfHours(last);
        // The map is captured by value because the grid calls the lookup later, when this function
        // has long returned.
        h->setValueLookup([hours](const QDate& d) { return hours.value(d); });
    }
    h->setLevels({{0x801A2234, 0x80F8FAFC}, {0xFF065F46, 0xFF065F46}, {0xFF059669, 0xFF059669}, {0xFF10B981, 0xFF10B981}},
                 [](qreal v) {
                     // The index picks one of the four colour pairs above. The limits belong to
                     // the higher level: exactly 1.5 is level 2 and exactly 3.5 is level 3. The
                     // band's second field is set for an exact 0 only, so 0.005 shares level 0
                     // without it.
                     const int level = v <= 0.01 ? 0 : v < 1.5 ? 1 : v < 3.5 ? 2 : 3;
                     return ui::HeatmapGrid::Band{level, v == 0};
                 });
    h->setLegend("Less", "More", "Goal: ≥ 3.5h/d");
    return h;
}

// An empty ring is one whose value was left unset, which differs from a value of 0: value() then
// holds nothing.
ui::ProgressRing* ring(bool empty = false) {
    auto* r = new ui::ProgressRing;
    if (!empty) {
        r->setValue(0.62);
        r->setCenterText("62%");
    }
    return r;
}

ui::DonutChart* donut(bool zeros = false) {
    auto* d = new ui::DonutChart;
    QList<ui::DonutChart::Segment> segs;
    const QStringList names{"Quantitative Aptitude", "Reasoning", "English", "General Awareness", "Polity", "Current Affairs"};
    // Values run from 6 down to 1 and add up to 21, matching the centre text; the first segment
    // takes 6/21 of the circle, about 103 degrees.
    for (int i = 0; i < names.size(); ++i) segs << ui::DonutChart::Segment{names[i], zeros ? 0 : qreal(6 - i), QStringLiteral("%1h").arg(6 - i), {}};
    d->setSegments(segs);
    d->setCenterText("21h");
    d->setCenterSubText("This Week");
    return d;
}

ui::StackedBar* stacked(bool empty = false) {
    auto* s = new ui::StackedBar;
    if (!empty) {
        s->setSegments({{"Quantitative Aptitude", 5, "5h", {}},
                        {"Reasoning", 3, "3h", {}},
                        {"English", 2, "2h", {}},
                        {"General Awareness", 1.5, "1h 30m", {}},
                        {"Polity", 0.5, "30m", {}}});
    }
    s->setEmptyText("No study sessions logged for This Week");
    return s;
}

// Runs 16 charts in two looks and two widths, 64 renders. The table holds factories and not
// widgets, as each stage deletes its chart and the next needs a new one.
TEST_F(Charts, EachRendersInBothLooksAndFitsItsWidth) {
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        bool stretches;  // paints across its whole width
    };
    const Case cases[] = {
        {"bar", [] { return barChart(); }, true},
        {"bar-zero", [] { return barChart(true); }, true},
        {"bar-empty", [] { return barChart(false, true); }, false},
        {"trend-line", [] { return trendChart(ui::TrendChart::Mode::Line); }, true},
        {"trend-area", [] { return trendChart(ui::TrendChart::Mode::Area); }, true},
        {"trend-columns", [] { return trendChart(ui::TrendChart::Mode::Columns); }, true},
        {"trend-zero", [] { return trendChart(ui::TrendChart::Mode::Area, false, true); }, true},
        {"trend-empty", [] { return trendChart(ui::TrendChart::Mode::Columns, true); }, false},
        {"ring", [] { return ring(); }, false},
        {"ring-empty", [] { return ring(true); }, false},
        {"donut", [] { return donut(); }, false},
        {"donut-zero", [] { return donut(true); }, false},
        {"heatmap", [] { return heatmap(); }, false},
        {"heatmap-empty", [] { return heatmap(true); }, false},
        {"stacked", [] { return stacked(); }, true},
        {"stacked-empty", [] { return stacked(true); }, true},
    };
    for (const Case& c : cases) {
        for (bool dark : {false, true}) {
            for (int width : {370, 1280}) {
                const QString name = QStringLiteral("%1-%2-%3").arg(c.name, dark ? "dark" : "light").arg(width);
                Stage stage(c.make(), width, dark);
                // Checks both what the column demands and what the chart got: a minimum above the
                // width would force a wider window on a narrow screen.
                EXPECT_LE(stage.host->minimumSizeHint().width(), width) << name.toStdString();
                EXPECT_LE(stage.chart->width(), width) << name.toStdString();
                EXPECT_GT(stage.chart->height(), 0) << name.toStdString();
                const QImage img = stage.render();
                saveShot(img, name);
                // At double density 100 image pixels are just 25 logical ones, so even sparse
                // empty states pass while a blank card fails.
                EXPECT_GT(paintedPixels(img, dark), 100) << name.toStdString() << " is blank";
                if (c.stretches) {
                    // At 370 wide the image has 740 columns, and this counts from 555 on. It
                    // catches a chart that is laid out for a smaller width and leaves the rest
                    // bare.
                    EXPECT_GT(paintedPixels(img, dark, img.width() * 3 / 4), 10) << name.toStdString() << " leaves its right quarter empty";
                }
            }
        }
    }
}

TEST_F(Charts, BothLooksPaintDifferently) {
    for (auto make : std::initializer_list<std::function<QWidget*()>>{[] { return barChart(); }, [] { return heatmap(); },
                                                                       [] { return trendChart(ui::TrendChart::Mode::Line); }}) {
        // The override sits on each host, so a light and a dark stage can exist side by side
        // despite the one app-wide brightness.
        Stage light(make(), 600, false);
        Stage dark(make(), 600, true);
        EXPECT_NE(light.render(), dark.render());
    }
}

TEST_F(Charts, ATimeOfBrightnessChangeRepaints) {
    auto* chart = barChart();
    Stage stage(chart, 600, false);
    // Drops the stage's own override, since a chart with a fixed look would not react to the app's
    // brightness.
    AppColors::setBrightnessOverride(stage.host.get(), std::nullopt);
    AppTheme::brightness() = Brightness::Light;
    const QImage before = stage.render();
    int paints = 0;
    // Watches the chart's events from outside and counts the paint-related ones. Returning false
    // lets each event continue to the chart, which must still paint itself.
    struct Counter : QObject {
        int* n;
        explicit Counter(int* n) : n(n) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter(&paints);
    chart->installEventFilter(&counter);
    // Handles the paints still due from showing the window. The count is then reset, so whatever
    // is counted later comes from the brightness change.
    QCoreApplication::processEvents();
    paints = 0;
    AppTheme::brightness() = Brightness::Dark;
    // The repaint arrives through the event loop, so the test has to wait for it and cannot check
    // right after the assignment.
    EXPECT_TRUE(testsupport::waitUntil([&] { return paints > 0; }));
    EXPECT_NE(stage.render(), before);
    chart->removeEventFilter(&counter);
}

// Bar 2 is selected at the start. Clicking bar 5 moves the selection, and clicking it again clears
// it, which is reported as -1.
TEST_F(Charts, BarsAreSelectedAndClearedByClick) {
    auto* chart = barChart();
    Stage stage(chart, 600, true);
    QSignalSpy picked(chart, &ui::BarChart::selectionChanged);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(5).center().toPoint());
    EXPECT_EQ(chart->selectedIndex(), 5);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(5).center().toPoint());
    EXPECT_EQ(chart->selectedIndex(), -1);
    // ASSERT, because the next lines index into the recorded signals.
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0][0].toInt(), 5);
    EXPECT_EQ(picked[1][0].toInt(), -1);

    // Where a selection must stay, the same bar again changes nothing.
    chart->setDeselectable(false);
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(1).center().toPoint());
    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->columnRect(1).center().toPoint());
    EXPECT_EQ(chart->selectedIndex(), 1);
    // Two signals from before plus one for picking bar 1; the second click on it neither clears
    // nor signals.
    EXPECT_EQ(picked.size(), 3);

    // A press on one bar released over another is no pick.
    QTest::mousePress(chart, Qt::LeftButton, {}, chart->columnRect(2).center().toPoint());
    // The release lands on another bar than the press, so the selection and the signal count must
    // stay as they were.
    QTest::mouseRelease(chart, Qt::LeftButton, {}, chart->columnRect(4).center().toPoint());
    EXPECT_EQ(chart->selectedIndex(), 1);

    // setSelectedIndex is the owner's own change: no signal.
    chart->setSelectedIndex(3);
    chart->setSelectedIndex(99);
    // Index 99 has no bar and becomes -1, replacing the 3 set just before.
    EXPECT_EQ(chart->selectedIndex(), -1);
    EXPECT_EQ(picked.size(), 3);
}

// Covers stepping, jumping to the ends and toggling by key, with one signal per real change.
TEST_F(Charts, BarsAndBucketsArePickedWithTheKeyboard) {
    auto* chart = new ui::BarChart;
    chart->setBars(weekBars());
    Stage stage(chart, 600, true);
    QSignalSpy picked(chart, &ui::BarChart::selectionChanged);
    QTest::keyClick(chart, Qt::Key_Right);  // nothing picked yet: the first
    EXPECT_EQ(chart->selectedIndex(), 0);
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_EQ(chart->selectedIndex(), 2);
    QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_EQ(chart->selectedIndex(), 1);
    QTest::keyClick(chart, Qt::Key_End);
    EXPECT_EQ(chart->selectedIndex(), 6);
    QTest::keyClick(chart, Qt::Key_Right);  // stays at the end
    EXPECT_EQ(chart->selectedIndex(), 6);
    QTest::keyClick(chart, Qt::Key_Space);  // clears
    EXPECT_EQ(chart->selectedIndex(), -1);
    // The chart remembers where the selection was when Space cleared it, so Return brings back 6
    // and does not start again at 0.
    QTest::keyClick(chart, Qt::Key_Return);  // and picks again
    EXPECT_EQ(chart->selectedIndex(), 6);
    QTest::keyClick(chart, Qt::Key_Home);
    EXPECT_EQ(chart->selectedIndex(), 0);
    // Nine keys, eight signals: Right at the last bar changed nothing and must not be reported.
    EXPECT_EQ(picked.size(), 8);
    EXPECT_EQ(picked.last()[0].toInt(), 0);

    auto* trend = trendChart(ui::TrendChart::Mode::Columns);
    Stage trendStage(trend, 600, true);
    QSignalSpy trendPicked(trend, &ui::TrendChart::selectionChanged);
    QTest::keyClick(trend, Qt::Key_Left);
    EXPECT_EQ(trend->selectedIndex(), 3);
    QTest::keyClick(trend, Qt::Key_Enter);
    EXPECT_EQ(trend->selectedIndex(), -1);
    QTest::mouseClick(trend, Qt::LeftButton, {}, trend->slotRect(11).center().toPoint());
    EXPECT_EQ(trend->selectedIndex(), 11);
    QTest::mouseClick(trend, Qt::LeftButton, {}, trend->slotRect(11).center().toPoint());
    EXPECT_EQ(trend->selectedIndex(), -1);
    // Left to 3, cleared by Enter, picked by click and cleared by click again: each of the four
    // changes is reported once.
    EXPECT_EQ(trendPicked.size(), 4);

    // With nothing to pick, keys pass on and nothing is emitted.
    auto* empty = barChart(false, true);
    Stage emptyStage(empty, 600, true);
    QSignalSpy none(empty, &ui::BarChart::selectionChanged);
    QTest::keyClick(empty, Qt::Key_Right);
    QTest::keyClick(empty, Qt::Key_Space);
    EXPECT_EQ(none.size(), 0);
}

TEST_F(Charts, BarHeightsFollowTheRuleAndAnimateToIt) {
    auto* chart = barChart();
    Stage stage(chart, 600, true);
    // The same rule the chart was given, but with its full height written out, so ui::barHeight()
    // can serve as the reference for what the widget draws.
    const ui::BarHeightRule rule{110, 16, 4, 0.01};
    const auto bars = weekBars();
    for (int i = 0; i < bars.size(); ++i)
        EXPECT_DOUBLE_EQ(chart->barRect(i).height(), ui::barHeight(bars[i].value, 4, rule)) << i;
    // Bars stand on one line, inside their columns.
    for (int i = 1; i < bars.size(); ++i) EXPECT_DOUBLE_EQ(chart->barRect(i).bottom(), chart->barRect(0).bottom());
    for (int i = 0; i < bars.size(); ++i) EXPECT_TRUE(chart->columnRect(i).contains(chart->barRect(i).center()));

    // Switched on only now, so the checks above saw resting heights and the next setBars()
    // animates.
    ui::Motion::setEnabled(true);
    auto doubled = bars;
    for (auto& b : doubled) b.value = 4;
    const qreal before = chart->barRect(1).height();  // an empty day: 4 px
    chart->setBars(doubled);
    // Some time may pass between starting and reading, hence the tolerance of one pixel. A jump to
    // the target would show 110 here.
    EXPECT_NEAR(chart->barRect(1).height(), before, 1.0);  // starts where it stood
    // An exact comparison on purpose: the animation must end on the target itself and not merely
    // close to it.
    EXPECT_TRUE(testsupport::waitUntil([&] { return chart->barRect(1).height() == 110.0; }));

    // Huge, negative and NaN values stay inside the track.
    chart->setBars({{"a", 1e300, "big"}, {"b", -5, "neg"}, {"c", kNotANumber, "nan"}});
    // Waits for the second bar because it has the way down from 110 to the empty height of 4; the
    // first is meant to stay at 110, so watching it would tell nothing.
    EXPECT_TRUE(testsupport::waitUntil([&] { return chart->barRect(1).height() == 4.0; }));
    EXPECT_DOUBLE_EQ(chart->barRect(0).height(), 110);
    EXPECT_DOUBLE_EQ(chart->barRect(1).height(), 4);
    EXPECT_DOUBLE_EQ(chart->barRect(2).height(), 4);
}

TEST_F(Charts, AnAutomaticScaleIsARoundNumberAboveTheLargestBar) {
    auto* chart = new ui::BarChart;
    Stage stage(chart, 600, true);
    chart->setBars({{"a", 7, "7"}, {"b", 3, "3"}});
    // A maximum of 7 in four steps needs a step of 2, so the scale is 8, the same top as
    // ui::niceAxisTicks(7, 4) gives.
    EXPECT_EQ(chart->scale(), 8);
    chart->setBars({{"a", 0, "0"}, {"b", 0, "0"}});
    // The step falls back to 1, and four of them make 4. A scale of 0 would leave nothing to
    // measure bars or guides against.
    EXPECT_EQ(chart->scale(), 4);  // all zero: a scale of its own, not 0
    chart->setScaleMax(0);        // a useless maximum falls back to the automatic one
    EXPECT_EQ(chart->scale(), 4);
    chart->setScaleMax(kNotANumber);
    EXPECT_EQ(chart->scale(), 4);
}

TEST_F(Charts, HoveringShowsATip) {
    auto* chart = barChart();
    Stage stage(chart, 600, true);
    const QImage plain = stage.render();
    // Built by hand and sent straight to the chart, so the test does not depend on where the real
    // pointer is.
    QMouseEvent move(QEvent::MouseMove, chart->columnRect(3).center(), chart->mapToGlobal(chart->columnRect(3).center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    EXPECT_EQ(chart->hoveredIndex(), 3);
    EXPECT_NE(stage.render(), plain);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart, &leave);
    EXPECT_EQ(chart->hoveredIndex(), -1);
    // Pixel for pixel the same as before, which shows that nothing of the tip or highlight stays
    // behind. It needs animations off, or a fade could still be running.
    EXPECT_EQ(stage.render(), plain);

    auto* pie = donut();
    Stage pieStage(pie, 400, true);
    const QRectF ring = pie->ringRect();
    // The first segment starts at twelve o'clock and runs clockwise.
    const QPointF onFirst(ring.center().x() + 10, ring.top() + ui::ChartStyle::donutStroke / 2);
    QMouseEvent over(QEvent::MouseMove, onFirst, pie->mapToGlobal(onFirst), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pie, &over);
    EXPECT_EQ(pie->hoveredIndex(), 0);
    const QPointF hole = ring.center();
    QMouseEvent inHole(QEvent::MouseMove, hole, pie->mapToGlobal(hole), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pie, &inHole);
    EXPECT_EQ(pie->hoveredIndex(), -1);
}

// Checks that the cost of painting follows the visible columns and not the size of the year, and
// that the scroll position starts at the newest week and survives a resize.
TEST_F(Charts, TheHeatmapLooksUpOnlyCellsOnScreenAndStartsAtTheNewestWeek) {
    const QDate last(2025, 3, 7);
    const auto hours = yearOfHours(last);
    QList<QDate> asked;
    auto* grid = new ui::HeatmapGrid;
    grid->setColumnCount(52);
    grid->setLastDay(last);
    // Records each date asked for. The list is captured by reference and declared before the
    // stage, so it outlives the grid that writes to it.
    grid->setValueLookup([&asked, hours](const QDate& d) {
        asked << d;
        return hours.value(d);
    });
    Stage stage(grid, 370, true);
    stage.render();

    // Scrolled to its right end: the newest week is on screen.
    EXPECT_GT(grid->scrollMaximum(), 0);
    EXPECT_EQ(grid->scrollValue(), grid->scrollMaximum());
    const auto newest = grid->cellOf(last);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->column, 51);
    // gridOrigin() already includes the scroll offset, so this is the newest column's right edge
    // on screen. It may lie less than one column pitch, 14, from the widget's edge.
    const qreal right = grid->gridOrigin().x() + ui::heatmapCellRect(51, 0, 10.5, 3.5).right();
    EXPECT_LE(right, grid->width());
    EXPECT_GT(right, grid->width() - 14);

    // Only the columns on screen, and only days up to the newest one.
    const int onScreen = int(std::ceil(370 / 14.0)) + 1;
    EXPECT_GT(asked.size(), 0);
    // 370 / 14 is about 26.4, rounded up to 27, plus one for columns cut at both edges: at most 28
    // columns or 196 lookups, against 364 for the whole grid.
    EXPECT_LE(asked.size(), onScreen * 7);
    for (const QDate& d : asked) {
        EXPECT_LE(d, last);
        EXPECT_GE(d, grid->firstDay());
    }
    // A second paint asks nothing new.
    const int firstPaint = int(asked.size());
    stage.render();
    // Values are kept between paints, so a repaint for a hover or a theme change does not call the
    // owner's lookup again.
    EXPECT_EQ(asked.size(), firstPaint);
    EXPECT_EQ(grid->lookups(), firstPaint);

    // Scrolling to the start asks for the oldest weeks.
    grid->setScrollValue(0);
    stage.render();
    EXPECT_GT(asked.size(), firstPaint);
    EXPECT_TRUE(asked.contains(grid->firstDay()));
    // Scrolled away from the end, a resize keeps the place.
    stage.host->resize(400, stage.host->height());
    QCoreApplication::processEvents();
    // A grid standing at its end follows the newest week, but one the user has scrolled away must
    // not jump back there.
    EXPECT_EQ(grid->scrollValue(), 0);
}

TEST_F(Charts, TheHeatmapColumnsFollowTheWidth) {
    auto* grid = heatmap();
    // 22 columns need 304.5, so at 305 they just fit and there is nothing to scroll.
    Stage stage(grid, 305, true);
    EXPECT_EQ(grid->columnCount(), 22);
    EXPECT_EQ(grid->scrollMaximum(), 0);
    stage.host->resize(725, stage.host->height());
    QCoreApplication::processEvents();
    // 725 is just over the 724.5 that 52 columns take.
    EXPECT_EQ(grid->columnCount(), 52);
    stage.host->resize(200, stage.host->height());
    QCoreApplication::processEvents();
    // Only 14 columns would fit into 200. The count stops at the minimum, and the grid becomes
    // scrollable with the newest week in view.
    EXPECT_EQ(grid->columnCount(), 22);  // the minimum, scrolled
    EXPECT_GT(grid->scrollMaximum(), 0);
    EXPECT_EQ(grid->scrollValue(), grid->scrollMaximum());
}

TEST_F(Charts, TheHeatmapTipsHoveredDaysAndLeavesTheWheelToThePage) {
    auto* grid = heatmap();
    // Sets a fixed number of columns in place of the range from the factory.
    grid->setColumnCount(52);  // wider than the screen: it scrolls
    QDate tipped;
    grid->setTipText([&tipped](const QDate& d, qreal h) {
        tipped = d;
        return d.toString(Qt::ISODate) + " • " + QString::number(h);
    });
    Stage stage(grid, 370, true);
    const QImage plain = stage.render();
    const QDate last = grid->lastDay();
    const auto cell = grid->cellOf(last);
    ASSERT_TRUE(cell);
    const QPointF at = grid->gridOrigin() + ui::heatmapCellRect(cell->column, cell->row, 10.5, 3.5).center();
    QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &move);
    ASSERT_TRUE(grid->hoveredCell());
    EXPECT_EQ(*grid->hoveredCell(), *cell);
    EXPECT_NE(stage.render(), plain);
    // Checked after the render, so it holds whether the text is fetched on hover or while
    // painting. The newest day has no entry in the map, and a day with 0 hours still gets a tip.
    EXPECT_EQ(tipped, last);

    // The empty days after the newest one have no tip.
    const QPointF after = grid->gridOrigin() + ui::heatmapCellRect(cell->column, 6, 10.5, 3.5).center();
    // Row 6 of the newest column is Sunday 9 March, two days after the last day. The cell exists
    // in the grid's geometry but has no day to show.
    QMouseEvent later(QEvent::MouseMove, after, grid->mapToGlobal(after), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &later);
    EXPECT_FALSE(grid->hoveredCell());

    // A vertical wheel is the page's; a sideways one scrolls the grid.
    const int end = grid->scrollValue();
    QWheelEvent down(at, grid->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid, &down);
    // Qt passes a wheel event that was not accepted on to the parent, which is how the page around
    // the grid gets to scroll.
    EXPECT_FALSE(down.isAccepted());
    EXPECT_EQ(grid->scrollValue(), end);
    QWheelEvent sideways(at, grid->mapToGlobal(at), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid, &sideways);
    EXPECT_TRUE(sideways.isAccepted());
    // A positive sideways delta moves towards older weeks, so the value must drop from the end.
    EXPECT_LT(grid->scrollValue(), end);

    // The slim bar: a click beside the thumb pages, dragging the thumb to
    // the left end shows the oldest weeks.
    grid->setScrollValue(grid->scrollMaximum());
    const QRectF thumb = grid->scrollThumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    // Four pixels left of the thumb is still on the bar's track, so the click moves by one page,
    // the grid's width. With 724.5 of columns on 370 less than one page remains, and the result
    // stops at 0.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(int(thumb.left()) - 4, int(thumb.center().y())));
    EXPECT_EQ(grid->scrollValue(), std::max(0, grid->scrollMaximum() - grid->width()));
    grid->setScrollValue(grid->scrollMaximum());
    QTest::mousePress(grid, Qt::LeftButton, {}, grid->scrollThumbRect().center().toPoint());
    // Far outside the widget on the left: once the thumb is held, the drag goes on beyond the edge
    // and the value is held at 0. The event needs the left button among its pressed buttons to
    // count as a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(-500, thumb.center().y()), grid->mapToGlobal(QPointF(-500, thumb.center().y())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &drag);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(0, int(thumb.center().y())));
    EXPECT_EQ(grid->scrollValue(), 0);
    EXPECT_EQ(grid->scrollThumbRect().left(), 0);

    // The keyboard walks the days and stops at the newest one.
    QTest::keyClick(grid, Qt::Key_End);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    // Down and Right from the newest day would lead to days that do not exist, so the grid stays
    // at its end.
    EXPECT_EQ(grid->scrollValue(), grid->scrollMaximum());
}

// The lookup hands out NaN, infinity, a negative, a huge number and 0 in turn, so bad values are
// spread over the whole grid. It has to paint its cells all the same.
TEST_F(Charts, TheHeatmapSurvivesBadValues) {
    auto* grid = new ui::HeatmapGrid;
    grid->setColumnCount(52);
    grid->setLastDay(QDate(2025, 3, 7));
    int n = 0;
    grid->setValueLookup([&n](const QDate&) {
        const qreal bad[] = {kNotANumber, std::numeric_limits<qreal>::infinity(), -3, 1e300, 0};
        return bad[n++ % 5];
    });
    Stage stage(grid, 1280, false);
    EXPECT_GT(paintedPixels(stage.render(), false), 100);
    // An invalid last day is the empty state, not a crash.
    grid->setLastDay(QDate());
    // The empty state draws much less than a grid, so a lower count is enough to show that
    // something was painted.
    EXPECT_GT(paintedPixels(stage.render(), false), 10);
}

TEST_F(Charts, RingsClampTheirValue) {
    auto* r = new ui::ProgressRing;
    Stage stage(r, 200, true);
    // A new ring holds no value at all, and clear() returns it to that state.
    EXPECT_FALSE(r->value());
    r->setValue(1.7);
    EXPECT_EQ(r->value(), 1.0);
    EXPECT_DOUBLE_EQ(r->arc().spanDeg, -360);
    r->setValue(-0.3);
    EXPECT_DOUBLE_EQ(r->arc().spanDeg, 0);
    r->setValue(kNotANumber);
    // NaN becomes a real 0 and does not clear the ring, so a failed calculation shows as no
    // progress.
    EXPECT_EQ(r->value(), 0.0);
    r->setValue(0.25);
    EXPECT_DOUBLE_EQ(r->arc().spanDeg, -90);
    const QImage quarter = stage.render();
    r->clear();
    EXPECT_FALSE(r->value());
    EXPECT_NE(stage.render(), quarter);

    ui::Motion::setEnabled(true);
    r->setValue(1.0);
    // Read before the event loop runs, so the arc still stands at its start. Starting from 0 and
    // not from the earlier quarter shows that clear() also reset the drawn arc.
    EXPECT_DOUBLE_EQ(r->arc().spanDeg, 0);  // from the empty ring
    EXPECT_TRUE(testsupport::waitUntil([&] { return r->arc().spanDeg == -360.0; }));
}

TEST_F(Charts, StackedLegendWrapsOnNarrowScreens) {
    auto* s = stacked();
    Stage stage(s, 1280, true);
    // The narrow width breaks the legend into more lines, and the chart has to ask for that extra
    // height through heightForWidth().
    EXPECT_GT(s->heightForWidth(370), s->heightForWidth(1280));
    for (const QRectF& item : s->legendItemRects(370)) EXPECT_LE(item.right(), 370);
    for (const QRectF& item : s->legendItemRects(120)) EXPECT_LE(item.right(), 120);  // a name wider than the line is cut
    const auto parts = s->segmentRects();
    ASSERT_EQ(parts.size(), 5);
    // Drawing and hit testing must agree: the middle of a segment's rectangle has to lead back to
    // its own index.
    EXPECT_EQ(s->segmentAt(parts[1].center()), 1);
    // The same x but far below the bar, in or past the legend, so the height has to be tested as
    // well as the horizontal position.
    EXPECT_EQ(s->segmentAt(QPointF(parts[1].center().x(), 200)), -1);
}

}  // namespace
