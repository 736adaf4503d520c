// The mock screens against the loopback API: the dashboard with its
// fallbacks, its error box and its reload after a saved entry; both entry
// tabs with what they send and where they end; the analysis grid and its
// filters; the error analysis and weak topic screens' exam choices,
// chips and grades; and the retest drill.
#include "mock_fixture.h"
#include "mocks/views/error_analysis_screen.h"
#include "mocks/views/mock_analysis_screen.h"
#include "mocks/views/mock_dashboard_screen.h"
#include "mocks/views/mock_entry_screen.h"
#include "mocks/views/mock_view_parts.h"
#include "mocks/views/retest_screen.h"
#include "mocks/views/weak_topics_screen.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/screen_scaffold.h"
#include "ui/stat_tile.h"
#include "ui/tap_card.h"
#include "ui/text_field.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>

using mocks::ErrorAnalysisScreen;
using mocks::MockAnalysisScreen;
using mocks::MockDashboardScreen;
using mocks::MockEntryScreen;
using mocks::MockTest;
using mocks::RetestScreen;
using mocks::WeakTopicsScreen;
using mocktest::MockScreenTest;
using mocktest::parsedJson;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// The text of a label or a badge.
QString textOfWidget(QWidget* w) {
    // Any other widget gives a marker text, so a comparison fails with a readable message.
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* badge = qobject_cast<ui::Badge*>(w)) return badge->text();
    return QStringLiteral("<not a text>");
}

QString textOf(QWidget* root, const QString& name) {
    // Takes the first match at any depth, shown or hidden; textsOf is the one that leaves out
    // hidden widgets.
    auto* w = root->findChild<QWidget*>(name);
    return w ? textOfWidget(w) : QStringLiteral("<no %1>").arg(name);
}

// The shown ones, once the rows added meanwhile have been shown.
QStringList textsOf(QWidget* root, const QString& name) {
    // Rows may be added or shown by events still in the queue, so those run first.
    testsupport::settle();
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>(name)) {
        // isVisibleTo asks whether the widget would show if root did. It therefore also works for
        // a screen that has not been opened yet.
        if (w->isVisibleTo(root)) out << textOfWidget(w);
    }
    return out;
}

// Taps the card `name` inside `root`.
void tap(QWidget* root, const QString& name) {
    auto* card = root->findChild<ui::TapCard*>(name);
    // A failed assert leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    ASSERT_NE(card, nullptr) << name.toStdString();
    // The signal is sent directly, without a mouse event, so the position and size of the card
    // play no part.
    Q_EMIT card->tapped();
    testsupport::settle();
}

// Counts under the same visibility rule as textsOf, for widgets whose text does not matter.
int shownCount(QWidget* root, const QString& name) {
    testsupport::settle();
    int n = 0;
    for (QWidget* w : root->findChildren<QWidget*>(name)) n += w->isVisibleTo(root) ? 1 : 0;
    return n;
}

// Waits for `signal` of `object` once.
template <typename Object, typename Signal>
bool fired(Object* object, Signal signal, const std::function<void()>& action = {}) {
    // The spy must exist before the action runs, or a signal sent during the action itself would
    // be missed. A signal sent before this call is not seen at all, which is why callers check
    // isLoading() first when a load may already be over.
    QSignalSpy spy(object, signal);
    if (action) action();
    // The wait is skipped if the signal has already come, because wait() looks for a further one.
    // It returns false when the time runs out.
    return !spy.isEmpty() || spy.wait(testsupport::kEventBudgetMs);
}

QByteArray pngBytes() {
    // A really encoded picture, wider than tall, so the preview has proper proportions to work
    // with.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The server's record of a create: the body with an id, finalised.
Reply createdFrom(const testsupport::RecordedRequest& r, const char* id) {
    // Echoing the request means a screen that shows the server's record shows what was sent, with
    // the id as the mark that it came back from the server.
    Json m = r.json();
    m["id"] = id;
    m["status"] = "FINALIZED";
    return Reply::json({{"mock", m}}, 201);
}

// Adds the mock routes and page helpers to the shared fixture. By default the server knows no
// presets and no dashboard and has an empty list of mocks, so the screens start on their built-in
// data. A test that needs other answers sets the route again before it opens a screen.
class MockScreensTest : public MockScreenTest {
protected:
    void SetUp() override {
        // The base goes first, as the routes below are set on what it prepares.
        MockScreenTest::SetUp();
        api.on("GET", "/mocks/exam-presets", Reply::json(Json::object(), 404));
        api.on("GET", "/mocks/dashboard", Reply::json(Json::object(), 404));
        api.on("GET", "/mocks", Reply::json({{"mocks", Json::array()}}));
    }
    // Creates answer with the body as the record; finalizes with the stored one.
    void acceptCreates(const char* id = "srv1") {
        // The handler runs after this function has returned, so id is captured by value. That
        // copies the pointer alone: the text must outlive the test, as a string literal does.
        api.on("POST", "/mocks", [id](const testsupport::RecordedRequest& r) { return createdFrom(r, id); });
        api.on("POST", "/mocks/*/finalize", Reply::json(Json::object()));
        api.on("GET", "/mocks/*", Reply::json(Json::object(), 404));
    }
    MockDashboardScreen* openDashboard() {
        // The screen takes a callback, which has nothing to do here.
        auto* screen = new MockDashboardScreen([] {});
        // Waiting is right just while the load is under way; afterwards the signal is gone and the
        // wait would time out.
        if (screen->isLoading()) {
            // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a
            // value.
            EXPECT_TRUE(fired(screen, &MockDashboardScreen::loaded));
        }
        return open(screen);
    }
    MockEntryScreen* openEntry(MockDashboardScreen* dashboard) {
        click(dashboard, "logMockFab");
        // The entry page must be on top and have its presets, since they decide the chosen exam
        // and the sections. If that never happens the result may be null, so callers check it.
        EXPECT_TRUE(waitUntil([&] { return topPage<MockEntryScreen>() && !topPage<MockEntryScreen>()->isLoading(); }));
        return topPage<MockEntryScreen>();
    }
};

}  // namespace

// --- Dashboard ------------------------------------------------------------------------

TEST_F(MockScreensTest, AFirstDashboardShowsTheFallbackBandSamplesAndTheEmptyList) {
    auto* screen = new MockDashboardScreen([] {});
    // Checked before any event runs, while the load started by the constructor is still open.
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Loading);
    EXPECT_TRUE(screen->fab()->isVisibleTo(screen)) << "the button shows while loading too";
    ASSERT_TRUE(fired(screen, &MockDashboardScreen::loaded));
    open(screen);
    shot("dashboard-empty");
    EXPECT_EQ(screen->scaffold()->subtitleLabel()->text(), "Target: Competitive Exams");
    EXPECT_EQ(textOf(screen, "mockBandText"), "VLR BAND 7.5");
    EXPECT_EQ(textOf(screen, "mockBandTitle"), "Top 10% Competitor");
    EXPECT_EQ(textOf(screen, "mockBandScore"), "138.5 pts");
    EXPECT_EQ(textOf(screen, "mockBandPercentile"), "88.4%ile");
    QStringList figures;
    for (ui::StatTile* t : screen->figureTiles()) figures << t->value();
    // The tiles show true zeros while the band and the mistakes show samples: the fallback does
    // not reach the student's own counts.
    EXPECT_EQ(figures, QStringList({"0", "0", "0.0%"}));
    EXPECT_EQ(textsOf(screen, "mockMistakeCount"),
              QStringList({"14 errors (38%)", "11 errors (29%)", "7 errors (19%)", "5 errors (14%)"}));
    EXPECT_EQ(textOf(screen, "mockRecentCount"), "0 logged");
    EXPECT_EQ(shownCount(screen, "mockRecentEmpty"), 1);
}

TEST_F(MockScreensTest, TheDashboardShowsTheServersFiguresAndTheStudentsExam) {
    // The first prepared exam becomes the target shown in the header and in the band's line.
    prepares({"SSC CGL", "IBPS PO"});
    // Two edge cases in one reply: a tag that holds two of the words with a share below the
    // smallest bar, and a share above 100.
    const Json mistakes = parsedJson(
        R"([{"tag":"formula_time","label":"Both","count":2,"percentage":3},{"tag":"Time","label":"Cap","count":1,"percentage":130}])");
    Json recent = Json::array();
    for (int i = 0; i < 3; ++i) {
        recent.push_back({{"id", "m" + std::to_string(i)}, {"title", "Mock " + std::to_string(i)}, {"examType", "SSC CGL"},
                          {"scheduledAt", "2026-03-07T10:00:00"}, {"score", 120.5 + i}, {"accuracy", 70.5}});
    }
    // The reply has no band of its own, so the band is the fallback one with the average of 142.
    // The average percentile of 0 is treated as missing and shows 88.4.
    api.on("GET", "/mocks/dashboard",
           Reply::json({{"summary", {{"totalMocks", 3}, {"totalQuestionsAttempted", 300}, {"averageScore", 142},
                                     {"overallAccuracy", 80.25}, {"averagePercentile", 0}}},
                        {"recentMocks", recent},
                        {"mistakeDistribution", mistakes}}));
    MockDashboardScreen* screen = openDashboard();
    shot("dashboard-three");
    EXPECT_EQ(screen->scaffold()->subtitleLabel()->text(), "Target: SSC CGL");
    EXPECT_TRUE(textOf(screen, "mockBandLine").endsWith("for SSC CGL"));
    EXPECT_EQ(textOf(screen, "mockBandScore"), "142.0 pts");
    EXPECT_EQ(textOf(screen, "mockBandPercentile"), "88.4%ile");
    QStringList figures;
    for (ui::StatTile* t : screen->figureTiles()) figures << t->value();
    EXPECT_EQ(figures, QStringList({"3", "300", "80.3%"})) << "an exact half goes up";
    // The text keeps the server's 130% although its bar stops at full: limits apply to the drawing
    // and not to the figure.
    EXPECT_EQ(textsOf(screen, "mockMistakeCount"), QStringList({"2 errors (3%)", "1 errors (130%)"}));
    QList<qreal> fills;
    QList<QColor> colours;
    for (auto* bar : screen->findChildren<ui::ProgressBar*>("mockMistakeBar")) {
        fills << bar->value();
        colours << bar->color();
    }
    // 3% is raised to the smallest share of 0.05 and 130% is cut to 1.
    EXPECT_EQ(fills, QList<qreal>({0.05, 1.0}));
    // "formula_time" is blue as in the rules' test, and "Time" with a capital letter is red.
    EXPECT_EQ(colours, QList<QColor>({QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::red)}));
    EXPECT_EQ(textsOf(screen, "mockRecentTitle"), QStringList({"Mock 0", "Mock 1", "Mock 2"}));
    EXPECT_EQ(textOf(screen, "mockRecentCount"), "3 logged");

    // A recent test opens its analysis with the record passed.
    auto* row = screen->findChildren<ui::TapCard*>("mockRecentRow").value(1);
    // value(1) gives null for a missing row instead of reading past the end of the list, so the
    // assert can report it.
    ASSERT_NE(row, nullptr);
    Q_EMIT row->tapped();
    ASSERT_TRUE(waitUntil([&] { return topPage<MockAnalysisScreen>() != nullptr; }));
    EXPECT_EQ(topPage<MockAnalysisScreen>()->mock()->title, "Mock 1");
}

TEST_F(MockScreensTest, AFailedReloadKeepsTheFiguresAndAddsTheErrorBoxUntilTheNextLoad) {
    MockDashboardScreen* screen = openDashboard();
    EXPECT_EQ(shownCount(screen, "mockDashboardError"), 0);
    // The score is a text where a number belongs, which makes the next load end in an error.
    MockStore::saveMocks(parsedJson(R"([{"id":"m1","score":"high"}])"));
    // run() carries the load through to its end, so the checks below see the finished state.
    testsupport::run(screen->loadDashboard());
    EXPECT_TRUE(screen->errorMessage().has_value());
    EXPECT_EQ(shownCount(screen, "mockDashboardError"), 1);
    EXPECT_EQ(textOf(screen, "mockBandText"), "VLR BAND 7.5") << "the figures shown stay";
    // With a readable store the next load succeeds, and that has to take the error box away again.
    MockStore::saveMocks(Json::array());
    testsupport::run(screen->loadDashboard());
    EXPECT_EQ(shownCount(screen, "mockDashboardError"), 0);
}

TEST_F(MockScreensTest, TheDashboardReloadsOnlyWhenTheEntryClosesWithASavedTest) {
    acceptCreates();
    MockDashboardScreen* screen = openDashboard();
    // Counted after the first load, so any rise from here on is a reload.
    const int before = api.count("GET", "/mocks/dashboard");
    MockEntryScreen* entry = openEntry(screen);
    ASSERT_NE(entry, nullptr);
    click(entry, "mockEntryBack");
    // No routes left means the entry is closed and the dashboard is in front again.
    ASSERT_TRUE(waitUntil([&] { return navigator->routes().isEmpty(); }));
    // A reload that should not happen would need time to reach the server. Without this wait the
    // count would be compared too early and the test would pass for the wrong reason.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/mocks/dashboard"), before) << "closed without a result";

    entry = openEntry(screen);
    entry->tabs()->setCurrentIndex(MockEntryScreen::kManualTab);
    QSignalSpy reloaded(screen, &MockDashboardScreen::loaded);
    click(entry, "createMockButton");
    ASSERT_TRUE(waitUntil([&] { return topPage<MockAnalysisScreen>() != nullptr; }));
    ASSERT_TRUE(reloaded.wait(testsupport::kEventBudgetMs));
    // One route and not two: going back from the analysis leads to the dashboard and not to the
    // form already sent.
    EXPECT_EQ(navigator->routes().size(), 1) << "the analysis replaced the entry";
    // The id given by the server's answer, so the analysis shows the saved record.
    EXPECT_EQ(topPage<MockAnalysisScreen>()->mock()->id, "srv1");
    // The dashboard route still answers 404, so this count does not come from its reply.
    EXPECT_EQ(screen->data().totalMocks, 1);
}

// --- Entry ----------------------------------------------------------------------------

TEST_F(MockScreensTest, TheEntryStartsOnTheStudentsPresetOrACustomExam) {
    struct Case {
        const char* name;
        QStringList preparing;
        QString target;
        QString preset;  // empty: custom
        QString title;
        int sections;
    };
    // The exam is looked up by name, then by family, as presetForExam does. An exam that matches
    // nothing, such as "AFCAT", becomes a custom one with its name filled in and four default
    // sections. Without any exam the first preset is chosen, but the title stays empty.
    const Case cases[] = {
        {"no preferred exam: the first preset, no title", {}, {}, "SBI PO Prelims", "", 3},
        {"by name, any case", {" ssc cgl tier 1 "}, {}, "SSC CGL Tier 1", "SSC CGL Tier 1 Full Mock #1", 4},
        {"by family", {"banking"}, {}, "SBI PO Prelims", "SBI PO Prelims Full Mock #1", 3},
        {"the target exam", {}, "AFCAT", "", "AFCAT Full Mock #1", 4},
    };
    for (const Case& c : cases) {
        // The profile has to be in place before the screen is made, because the start is worked
        // out from it.
        prepares(c.preparing, c.target);
        auto* entry = new MockEntryScreen;
        if (entry->isLoading()) {
            ASSERT_TRUE(fired(entry, &MockEntryScreen::presetsLoaded)) << c.name;
        }
        open(entry);
        // An empty string stands for no preset, so both kinds of case fit one comparison.
        EXPECT_EQ(entry->selectedPreset() ? entry->selectedPreset()->name : QString(), c.preset) << c.name;
        // Both tabs start on the same exam, although each keeps its own choice later.
        EXPECT_EQ(entry->ocrSelectedPreset() ? entry->ocrSelectedPreset()->name : QString(), c.preset) << c.name;
        EXPECT_EQ(entry->isCustomExam(), c.preset.isEmpty()) << c.name;
        EXPECT_EQ(entry->titleField()->text(), c.title) << c.name;
        EXPECT_EQ(entry->sections().size(), c.sections) << c.name;
        if (c.preset.isEmpty()) {
            EXPECT_EQ(entry->ocrCustomExamField()->text(), c.target) << c.name;
            // The four default sections add up to 100, the first of them having 25.
            EXPECT_EQ(textOf(entry, "mockQuestionsTotal"), "100 Questions Total") << c.name;
        }
    }
}

TEST_F(MockScreensTest, TheManualSaveSendsTheStructureAndAFailureKeepsTheInput) {
    prepares({"AFCAT"});
    // The create is refused, so the form must stay open with its input.
    api.on("POST", "/mocks", Reply::json({{"error", "Title too long"}}, 422));
    auto* entry = new MockEntryScreen;
    ASSERT_TRUE(fired(entry, &MockEntryScreen::presetsLoaded));
    open(entry);
    entry->tabs()->setCurrentIndex(MockEntryScreen::kManualTab);
    shot("entry-manual");
    // The first default section, written as sectionMarkingText gives it.
    EXPECT_EQ(textsOf(entry, "mockSectionMarking").value(0), "25 Qs • +2.0/-0.5");
    entry->titleField()->setText("My mock");
    // The tap is passed in as the action, so that a save which ends at once is still noticed.
    ASSERT_TRUE(fired(entry, &MockEntryScreen::saveEnded, [&] { click(entry, "createMockButton"); }));
    EXPECT_TRUE(snackShown("Failed to create mock: ApiException (422): Title too long"));
    EXPECT_EQ(entry->titleField()->text(), "My mock");
    // The button must be usable again after a failure, with its normal text back, or the student
    // could not retry.
    EXPECT_TRUE(entry->saveButton()->isEnabled());
    EXPECT_EQ(entry->saveButton()->text(), "Create Mock & Open Analysis");
    // The server records the request even though it refuses it, so the body can be checked here.
    const Json sent = api.requests("POST", "/mocks").last().json();
    EXPECT_EQ(sent["title"], "My mock");
    EXPECT_EQ(sent["examType"], "AFCAT");
    // "AFCAT" is no preset, so the exam goes out as a name and the preset id as null.
    EXPECT_TRUE(sent["targetExamPresetId"].is_null());
    EXPECT_EQ(sent["source"], "TESTBOOK");
    EXPECT_EQ(sent["sections"].size(), 4u);
    EXPECT_TRUE(sent["sections"][0]["score"].is_null());
    // Only its presence is checked, not its value.
    EXPECT_TRUE(sent.contains("clientRequestId"));
}

TEST_F(MockScreensTest, PickingAPresetReplacesTheTitleAndCustomKeepsIt) {
    auto* entry = new MockEntryScreen;
    ASSERT_TRUE(fired(entry, &MockEntryScreen::presetsLoaded));
    open(entry);
    entry->tabs()->setCurrentIndex(MockEntryScreen::kManualTab);
    entry->titleField()->setText("Typed");
    // No index means the custom exam. There is no preset name to build a title from, so the typed
    // one stays.
    entry->chooseManualPreset(std::nullopt);
    EXPECT_EQ(entry->titleField()->text(), "Typed");
    EXPECT_TRUE(entry->customExamField()->isVisibleTo(entry));
    EXPECT_EQ(entry->sections().size(), 4);
    // Index 1 is the second built-in preset. Picking it overwrites even a typed title and ends the
    // custom state.
    entry->chooseManualPreset(1);
    EXPECT_EQ(entry->titleField()->text(), "SSC CGL Tier 1 Full Mock #1");
    EXPECT_FALSE(entry->isCustomExam());
    EXPECT_EQ(entry->ocrSelectedPreset()->name, "SBI PO Prelims") << "each tab keeps its own choice";
}

TEST_F(MockScreensTest, TheScreenshotTabReadsConfirmsAndSavesTheConfirmedScore) {
    acceptCreates("srv9");
    // The reading is wrapped in "data", the score comes without a "totalScore", and a stray 7 sits
    // among the sections. The card and the create must agree on all of this.
    api.on("POST", "/mocks/analyze-image",
           Reply::json(parsedJson(R"({"data":{"mockTitle":"Testbook Mock 12","score":138,"percentile":91.2,)"
                                  R"("sections":[{"sectionName":"Quant","score":40.5,"accuracy":81},7,{"name":"GA"}]}})")));
    MockDashboardScreen* dashboard = openDashboard();
    MockEntryScreen* entry = openEntry(dashboard);
    ASSERT_NE(entry, nullptr);
    // There is nothing to send without an image, and no card until a reading has come back.
    EXPECT_FALSE(entry->analyzeButton()->isEnabled()) << "no image yet";
    EXPECT_FALSE(entry->resultsCard()->isVisibleTo(entry));
    // Hands the bytes over as if they had been picked, without a file dialog.
    entry->takeImage("card.png", pngBytes());
    ASSERT_TRUE(entry->analyzeButton()->isEnabled());
    ASSERT_TRUE(fired(entry, &MockEntryScreen::analysisEnded, [&] { click(entry, "analyzeScreenshot"); }));
    shot("entry-screenshot-result");
    EXPECT_TRUE(entry->resultsCard()->isVisibleTo(entry));
    EXPECT_EQ(textOf(entry, "ocrTitle"), "Testbook Mock 12");
    EXPECT_EQ(textOf(entry, "ocrTotal"), "138 pts");
    EXPECT_EQ(textOf(entry, "ocrSectionCount"), "2");
    // The 7 is skipped, and the section that has just a name reads as zeros.
    EXPECT_EQ(textsOf(entry, "ocrSectionFigures"), QStringList({"40.5 pts • 81% acc", "0 pts • 0% acc"}));
    const auto upload = api.requests("POST", "/mocks/analyze-image").last();
    EXPECT_TRUE(upload.header("content-type").startsWith("multipart/form-data"));
    // The name of the picked file travels with the upload.
    EXPECT_TRUE(upload.body.contains("filename=\"card.png\""));

    click(entry, "confirmOcrMock");
    ASSERT_TRUE(waitUntil([&] { return topPage<MockAnalysisScreen>() != nullptr; }));
    // What is sent has to match what the card showed: the same 138, the same percentile and the
    // two sections that were real objects.
    const Json sent = api.requests("POST", "/mocks").last().json();
    EXPECT_EQ(sent["source"], "SCREENSHOT_OCR");
    EXPECT_EQ(sent["score"], 138) << "the score the card showed";
    EXPECT_EQ(sent["percentile"], 91.2);
    EXPECT_EQ(sent["sections"].size(), 2u);
    // The student has no exam, so the tab stood on the first preset and its name is sent.
    EXPECT_EQ(sent["examType"], "SBI PO Prelims");
    EXPECT_EQ(topPage<MockAnalysisScreen>()->mock()->id, "srv9");
}

TEST_F(MockScreensTest, AFailedAnalysisSaysWhyAndANewPickClearsTheResult) {
    api.on("POST", "/mocks/analyze-image", Reply::json({{"error", "Unreadable scorecard"}}, 422));
    auto* entry = new MockEntryScreen;
    ASSERT_TRUE(fired(entry, &MockEntryScreen::presetsLoaded));
    open(entry);
    entry->takeImage("card.png", pngBytes());
    ASSERT_TRUE(fired(entry, &MockEntryScreen::analysisEnded, [&] { click(entry, "analyzeScreenshot"); }));
    // The server's own words reach the student, behind a fixed prefix.
    EXPECT_TRUE(snackShown("OCR extraction failed: Exception: Unreadable scorecard"));
    // A failed reading leaves no result, so there is nothing to confirm.
    EXPECT_FALSE(entry->ocrResult());

    // Over the limit: refused before anything is sent.
    api.clearRequests();
    // Both the messages waiting and those already recorded go, so the check below can't be met by
    // the first failure's text.
    navigator->messenger()->clear();
    shownSnacks.clear();
    // One byte past the limit.
    entry->takeImage("huge.jpg", QByteArray(mocks::MockService::kMaxScreenshotBytes + 1, 'x'));
    ASSERT_TRUE(fired(entry, &MockEntryScreen::analysisEnded, [&] { click(entry, "analyzeScreenshot"); }));
    EXPECT_EQ(api.count("POST", "/mocks/analyze-image"), 0);
    // The message may appear a little after the analysis has ended, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return !shownSnacks.isEmpty(); }));
    // Just the start is compared, which leaves the wording about the size free to change.
    EXPECT_TRUE(shownSnacks.last().startsWith("OCR extraction failed: Exception: ")) << shownSnacks.last().toStdString();

    // A minimal reading with one score is enough for a result.
    api.on("POST", "/mocks/analyze-image", Reply::json({{"data", {{"score", 1}}}}));
    entry->takeImage("card.png", pngBytes());
    ASSERT_TRUE(fired(entry, &MockEntryScreen::analysisEnded, [&] { click(entry, "analyzeScreenshot"); }));
    EXPECT_TRUE(entry->ocrResult());
    // A result belongs to the image it was read from. If it stayed after a new pick, the confirm
    // button would save the old picture's figures.
    entry->takeImage("other.png", pngBytes());
    EXPECT_FALSE(entry->ocrResult());
    EXPECT_FALSE(entry->confirmButton()->isVisibleTo(entry));
    // Without an image the tab is back at its start, with the analyse button off.
    click(entry, "removeImage");
    EXPECT_FALSE(entry->hasImage());
    EXPECT_FALSE(entry->analyzeButton()->isEnabled());
}

// --- Analysis -------------------------------------------------------------------------

TEST_F(MockScreensTest, TheGridFiltersTheGeneratedAttemptsAndTheStoredCopyDropsTheBand) {
    MockTest passed;
    passed.id = QStringLiteral("m1");
    passed.title = QStringLiteral("Passed");
    passed.score = 131.5;
    passed.totalMarks = 200;
    passed.accuracy = 66.66;
    // The band belongs to the record passed in. The stored copy below has none and has another
    // title, so the texts on the page tell which of the two is shown.
    passed.band = mocks::MockDashboardData::bandFor(0, 95);
    MockTest stored = passed;
    stored.band.reset();
    stored.title = QStringLiteral("Stored");
    MockStore::saveMocks(Json::array({stored.toJson()}));
    // The server's answer is held back, so the load has to end with the stored copy alone.
    api.on("GET", "/mocks/*", Reply::held());

    auto* screen = new MockAnalysisScreen("m1", passed);
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Content) << "the passed record at once";
    // The load may already be over when the constructor returns; the passed band can then no
    // longer be seen and there is no signal to wait for.
    if (screen->isLoading()) {
        EXPECT_EQ(textOf(screen, "mockScoreBand"), "VLR BAND 9.0");
        ASSERT_TRUE(fired(screen, &MockAnalysisScreen::loaded));
    }
    open(screen);
    shot("analysis");
    EXPECT_EQ(textOf(screen, "mockScoreTitle"), "Stored");
    // The stored record has replaced the passed one entirely, so its missing band becomes the
    // fallback and the 9.0 is gone.
    EXPECT_EQ(textOf(screen, "mockScoreBand"), "VLR BAND 7.5");
    EXPECT_EQ(textOf(screen, "mockScoreValue"), "131.5 / 200");
    EXPECT_EQ(textOf(screen, "mockAccuracyValue"), "66.7%");
    EXPECT_EQ(textOf(screen, "mockPercentileValue"), "88.4%");
    EXPECT_EQ(shownCount(screen, "mockNoSections"), 1);
    EXPECT_EQ(textsOf(screen, "mockDiagnosticCount"), QStringList({"4 errors", "3 errors", "2 errors"}));
    // The record has no attempts, so the grid shows the generated 25.
    EXPECT_EQ(screen->cellTexts().size(), 25);
    EXPECT_EQ(textOf(screen, "mockGridShown"), "25 shown");
    click(screen, "gridFilterWRONG");
    EXPECT_EQ(screen->cellTexts(), QStringList({"Q1", "Q5", "Q9", "Q13", "Q17", "Q21", "Q25"}));
    // Tapping the selected chip a second time must not clear the filter.
    click(screen, "gridFilterWRONG");
    EXPECT_EQ(screen->selectedFilter(), "WRONG") << "the selected chip stays selected";
    click(screen, "gridFilterUNATTEMPTED");
    EXPECT_EQ(screen->cellTexts(), QStringList({"Q7", "Q19"}));
    // A load replaces the record but not the student's choice of filter.
    testsupport::run(screen->loadAnalysis());
    EXPECT_EQ(screen->selectedFilter(), "UNATTEMPTED") << "a refresh keeps the filter";
    // Each load asked the server once in the background.
    EXPECT_TRUE(waitUntil([&] { return api.heldCount("GET", "/mocks/*") == 2; }));
    // Answers each held request, so none is left open when the test ends. The loop stops when
    // release() finds no more.
    while (api.release("GET", "/mocks/*", Reply::json(Json::object(), 404))) {
    }
}

TEST_F(MockScreensTest, AnAnalysisOpenedWithItsStoredRecordIsNotBuiltAgainWhenTheLoadEnds) {
    MockTest passed;
    passed.id = QStringLiteral("m2");
    passed.title = QStringLiteral("Same");
    passed.score = 90;
    // The same record as the one passed, so the load brings nothing new to draw.
    MockStore::saveMocks(Json::array({passed.toJson()}));
    api.on("GET", "/mocks/*", Reply::held());

    auto* screen = new MockAnalysisScreen("m2", passed);
    open(screen);
    click(screen, "gridFilterWRONG");
    // A QPointer turns null when its widget is deleted, which gives away a rebuilt grid. It is
    // taken after the filter tap, so a redraw caused by the tap does not count.
    const QPointer<QWidget> grid = screen->findChild<QWidget*>(QStringLiteral("mockGridCells"));
    ASSERT_FALSE(grid.isNull());
    if (screen->isLoading()) {
        ASSERT_TRUE(fired(screen, &MockAnalysisScreen::loaded));
    }
    // Rebuilding an unchanged page would flicker and lose the state of its widgets.
    EXPECT_FALSE(grid.isNull()) << "the grid drawn first stays";
    EXPECT_EQ(screen->selectedFilter(), "WRONG");
    EXPECT_EQ(textOf(screen, "mockScoreTitle"), "Same");
    // The held background request is answered so that it does not outlive the test.
    api.release("GET", "/mocks/*", Reply::json(Json::object(), 404));
}

TEST_F(MockScreensTest, AnAnalysisWithoutAnyRecordShowsAnEmptyStateWithItsBackArrow) {
    // Neither a passed record nor a stored one, so there is nothing to fall back on.
    auto* screen = new MockAnalysisScreen("gone", std::nullopt);
    ASSERT_TRUE(fired(screen, &MockAnalysisScreen::loaded));
    open(screen);
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Empty);
    // The empty page still needs its way out.
    EXPECT_TRUE(screen->scaffold()->backButton()->isVisibleTo(screen));
    EXPECT_TRUE(log.has("[MockAnalysis] Error loading analysis: "));
}

// The wide window and the narrow one, as a student resizes between them.
const QList<QSize> kBothWindowSizes{{1280, 720}, {370, 800}};

TEST_F(MockScreensTest, AtBothWidthsTheScoreTilesKeepOneLineAndTheGridSitsMidCard) {
    MockTest mock;
    mock.id = QStringLiteral("m3");
    // A long title, to put the layout under strain in the narrow window.
    mock.title = QStringLiteral("SBI PO Prelims Full Mock #12 (Sectional Timing)");
    mock.score = 138.5;
    mock.totalMarks = 200;
    mock.accuracy = 66.66;
    auto* screen = open(new MockAnalysisScreen("m3", mock));
    for (const QSize& size : kBothWindowSizes) {
        SCOPED_TRACE(size.width());
        // The window is resized with the screen already open, so this covers a change of layout
        // and not just a first one.
        navigator->resize(size);
        // Positions and heights mean nothing until the layout has settled at the new width.
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        // "138.5 / 200" is no taller than the other tiles' values: not broken
        // over two lines in the narrow tile.
        auto* score = screen->findChild<QWidget*>("mockScoreValue");
        auto* accuracy = screen->findChild<QWidget*>("mockAccuracyValue");
        ASSERT_TRUE(score && accuracy);
        // A value broken over two lines would be taller than the short "66.7%" next to it.
        EXPECT_EQ(score->height(), accuracy->height());
        // Positions are compared in the screen's own coordinates, because the two values sit in
        // different tiles.
        EXPECT_EQ(score->mapTo(screen, QPoint()).y(), accuracy->mapTo(screen, QPoint()).y());
        // The squares' block leaves the same room at both sides of the card.
        const QList<QRect> cells = screen->cellRects();
        auto* grid = screen->findChild<QWidget*>("mockGridCells");
        ASSERT_EQ(cells.size(), 25);
        // Ends as the index of the last square whose top equals the first one's: with 8 squares in
        // a row it stops at 7.
        int lastInRow = 0;
        while (lastInRow + 1 < cells.size() && cells.at(lastInRow + 1).top() == cells.first().top()) ++lastInRow;
        const int left = cells.first().left();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1: in a grid 300
        // wide, a square ending at pixel 289 leaves 300 - 1 - 289 = 10 pixels.
        const int right = grid->width() - 1 - cells.at(lastInRow).right();
        // An odd number of spare pixels can't be split evenly, so a difference of one is accepted.
        EXPECT_LE(std::abs(left - right), 1) << left << " left, " << right << " right";
        EXPECT_LE(left, 44) << "no room for one more square is left over";
    }
}

// --- Error analysis and weak topics ---------------------------------------------------

TEST_F(MockScreensTest, ErrorAnalysisStartsOnTheStudentsExamAndFiltersByType) {
    // " Bank PO " is offered trimmed. "SSC CGL" and the preset "SSC CGL Tier 1" are different
    // names, so both stay: 1 for "ALL", 2 and 4 make 7 choices.
    prepares({"SSC CGL", " Bank PO "});
    auto* screen = new ErrorAnalysisScreen;
    ASSERT_TRUE(fired(screen, &ErrorAnalysisScreen::loaded));
    open(screen);
    shot("error-analysis");
    EXPECT_EQ(screen->selectedExam(), "SSC CGL");
    EXPECT_EQ(screen->examOptions(), QStringList({"ALL", "SSC CGL", "Bank PO", "SBI PO Prelims", "SSC CGL Tier 1",
                                                  "UPSC CSAT Prelims", "IBPS Clerk Prelims"}));
    // The badge marks an exam from the student's own profile, so it shows here and goes when "ALL"
    // is chosen.
    EXPECT_TRUE(screen->focusCard()->badge()->isVisibleTo(screen));
    EXPECT_EQ(screen->focusCard()->shownOption(), "SSC CGL");
    EXPECT_EQ(screen->shownTopics(), QStringList({"Time & Work", "Syllogism", "Subject-Verb Agreement"}));
    EXPECT_EQ(textsOf(screen, "errorClusterFailRate"),
              QStringList({"• 35% fail rate", "• 28% fail rate", "• 24% fail rate"}));
    click(screen, "mistakeTypeTIME");
    // "Time & Work" is among the topics, but no cluster has a mistake type about time, so the chip
    // finds nothing and the empty note appears.
    EXPECT_TRUE(screen->shownTopics().isEmpty());
    EXPECT_EQ(shownCount(screen, "errorAnalysisEmpty"), 1);
    click(screen, "mistakeTypeCONCEPT");
    EXPECT_EQ(screen->shownTopics(), QStringList({"Syllogism"}));

    // Every exam: asked without one; the chip stays.
    api.clearRequests();
    // The spy is in place before chooseExam runs, so the load it starts can't end unnoticed.
    ASSERT_TRUE(fired(screen, &ErrorAnalysisScreen::loaded, [&] { testsupport::run(screen->chooseExam("ALL")); }));
    // The request may go out in the background after the list is shown, so it has to arrive before
    // it is looked up.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(screen->selectedFilter(), "CONCEPT");
    EXPECT_FALSE(screen->focusCard()->badge()->isVisibleTo(screen));
    const auto asked = api.requests("GET", "/mocks/error-analysis");
    ASSERT_FALSE(asked.isEmpty());
    // For "ALL" the parameter is left out altogether and is not sent as a name.
    EXPECT_FALSE(asked.last().query.contains("exam="));
}

TEST_F(MockScreensTest, ATargetExamThatIsNoChoiceIsAskedForWhileTheDropDownShowsAll) {
    // "AFCAT" is just the target exam. The choices come from the prepared exams and the presets,
    // so it is not among them.
    prepares({}, "AFCAT");
    auto* screen = new WeakTopicsScreen;
    ASSERT_TRUE(fired(screen, &WeakTopicsScreen::loaded));
    open(screen);
    EXPECT_EQ(screen->selectedExam(), "AFCAT");
    // Only the display falls back to "ALL"; the selected exam and the request keep "AFCAT".
    EXPECT_EQ(screen->focusCard()->shownOption(), "ALL");
    EXPECT_FALSE(screen->focusCard()->badge()->isVisibleTo(screen));
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_TRUE(api.requests("GET", "/mocks/weak-topics").last().query.contains("exam=AFCAT"));
}

TEST_F(MockScreensTest, WeakTopicsAreGradedAndOpenTheirRetest) {
    auto* screen = new WeakTopicsScreen;
    ASSERT_TRUE(fired(screen, &WeakTopicsScreen::loaded));
    open(screen);
    shot("weak-topics");
    EXPECT_EQ(screen->selectedExam(), "ALL") << "a student without exams";
    EXPECT_EQ(textOf(screen, "weakTopicsCount"), "3 Focus Areas Identified");
    // 42% and 40% need revision and 35% is critical: the limit is below 40%, so 40% itself is not
    // critical.
    EXPECT_EQ(textsOf(screen, "weakTopicBadge"), QStringList({"CRITICAL FOCUS", "NEEDS REVISION", "NEEDS REVISION"}));
    EXPECT_EQ(textsOf(screen, "weakTopicAccuracy"), QStringList({"Accuracy: 35%", "Accuracy: 42%", "Accuracy: 40%"}));
    EXPECT_EQ(textsOf(screen, "weakTopicFailed").value(0), "9 / 25 Failed");
    // Several rows have a button of this name. The retest's title below shows that the first
    // topic's was tapped.
    click(screen, "weakTopicRetest");
    ASSERT_TRUE(waitUntil([&] { return topPage<RetestScreen>() != nullptr; }));
    RetestScreen* retest = topPage<RetestScreen>();
    // The drill loads its questions after it opens.
    ASSERT_TRUE(waitUntil([&] { return !retest->isLoading(); }));
    EXPECT_EQ(retest->scaffold()->titleLabel()->text(), "Retest: Time & Work (Efficiency Pipes)");
}

// --- Retest ---------------------------------------------------------------------------

TEST_F(MockScreensTest, TheRetestScoresOneAnswerPerQuestionAndEndsWithTheSummary) {
    auto* screen = new RetestScreen;
    EXPECT_TRUE(screen->isLoading());
    open(screen);
    ASSERT_TRUE(fired(screen, &RetestScreen::questionsLoaded));
    EXPECT_EQ(screen->scaffold()->titleLabel()->text(), "Retest Mistake Drill");
    EXPECT_EQ(textOf(screen, "retestProgress"), "Question 1 of 3");
    // The bar counts the question on show, so it starts at a third and not at zero. A third has no
    // exact binary form, hence the tolerance.
    EXPECT_NEAR(screen->findChild<ui::ProgressBar*>("retestBar")->value(), 1.0 / 3, 1e-9);
    tap(screen, "retestOption1");  // "9": wrong
    EXPECT_EQ(screen->score(), 0);
    // The "marked" property holds the colour role as a number. After a wrong pick two options are
    // marked: the picked one red and the right one green.
    EXPECT_EQ(screen->findChild<QWidget*>("retestOption1")->property("marked").toInt(), int(ColorRole::Red));
    EXPECT_EQ(screen->findChild<QWidget*>("retestOption0")->property("marked").toInt(), int(ColorRole::Emerald));
    // Option 0 is the right one, so a second answer would raise the score if it were accepted.
    screen->answer(0);
    EXPECT_EQ(screen->score(), 0) << "one answer per question";
    shot("retest-answered");
    click(screen, "retestNext");
    tap(screen, "retestOption0");
    EXPECT_EQ(textOf(screen, "retestScore"), "Score: 1");
    click(screen, "retestNext");
    tap(screen, "retestOption0");
    // The last question changes the button's text, as its tap ends the drill and does not bring
    // another question.
    EXPECT_EQ(screen->findChild<ui::Button*>("retestNext")->text(), "Complete Retest");
    click(screen, "retestNext");
    EXPECT_TRUE(screen->isComplete());
    // The first question was answered wrongly and the other two rightly.
    EXPECT_EQ(textOf(screen, "retestSummary"), "You answered 2 out of 3 questions correctly.");
}

TEST_F(MockScreensTest, AtBothWidthsTheRetestSummarySitsInTheMiddleOfThePage) {
    auto* screen = new RetestScreen;
    open(screen);
    ASSERT_TRUE(fired(screen, &RetestScreen::questionsLoaded));
    // Three rounds, one for each question, bring the drill to its summary.
    for (int i = 0; i < 3; ++i) {
        tap(screen, "retestOption0");
        click(screen, "retestNext");
    }
    ASSERT_TRUE(screen->isComplete());
    for (const QSize& size : kBothWindowSizes) {
        SCOPED_TRACE(size.width());
        navigator->resize(size);
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        auto* page = screen->findChild<ui::PageColumn*>("retestPage");
        auto* trophy = screen->findChild<QWidget*>("retestTrophy");
        auto* done = screen->findChild<QWidget*>("retestDone");
        ASSERT_TRUE(page && trophy && done);
        QWidget* viewport = page->viewport();
        // Both distances are measured in the viewport, the part of the page that can be seen, so
        // the header outside it does not count.
        const int above = trophy->mapTo(viewport, QPoint()).y();
        // The room under the lower edge of the last button: in a viewport 700 high with that edge
        // at 500, it is 200.
        const int below = viewport->height() - done->mapTo(viewport, QPoint(0, done->height())).y();
        // Content that is too tall could overflow equally at both ends and still pass the
        // comparison below, so the top must be inside.
        EXPECT_GT(above, 0);
        EXPECT_LE(std::abs(above - below), 2) << above << " above, " << below << " below";
    }
}

TEST_F(MockScreensTest, ThePickedScreenshotShowsMoreOfItselfOnAWideCard) {
    auto* entry = open(new MockEntryScreen);
    ASSERT_TRUE(waitUntil([&] { return !entry->isLoading(); }));
    entry->takeImage("card.png", pngBytes());
    // Filled in the order of kBothWindowSizes: the wide window first, the narrow one last.
    QList<int> heights;
    for (const QSize& size : kBothWindowSizes) {
        navigator->resize(size);
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        auto* preview = entry->findChild<QWidget*>("scorecardPreview");
        ASSERT_TRUE(preview && preview->isVisibleTo(entry));
        heights << preview->height();
        EXPECT_LE(preview->height(), preview->width()) << "never taller than wide";
        // The analyse button stays on the first screenful.
        auto* analyze = entry->analyzeButton();
        QAbstractScrollArea* page = nullptr;
        // Climbs from the button to the nearest scrolling area around it and stops there; page
        // stays null if there is none.
        for (QWidget* w = analyze; w && !page; w = w->parentWidget()) page = qobject_cast<QAbstractScrollArea*>(w);
        ASSERT_TRUE(page);
        // The button's lower edge in viewport coordinates must lie inside the viewport, so it can
        // be reached without scrolling under the preview.
        EXPECT_LE(analyze->mapTo(page->viewport(), QPoint(0, analyze->height())).y(), page->viewport()->height());
    }
    // The wide preview must be at least half as tall again as the narrow one: 160 in the narrow
    // window asks for 240 in the wide one.
    EXPECT_GE(heights.first(), heights.last() * 3 / 2) << "the wide card is not a thin strip of the picture";
}
