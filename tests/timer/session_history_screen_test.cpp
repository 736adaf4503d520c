// The session history: loading, figures, filtering, deleting and clearing.

#include "core/screen_catalogue.h"
#include "screen_fixture.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/views/session_history_screen.h"
#include "timer_support.h"
#include "ui/label.h"
#include "ui/stat_tile.h"
#include "ui/text_styles.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QScrollBar>
#include <optional>

using testsupport::Reply;

namespace {

// Opens the history screen over a seeded session cache and a fake API, then checks its figures,
// rows, dialogs and requests. Sessions made here go through cache(), and extra routes are added,
// before open() is called, because open() mounts the screen and waits for its first load. After
// that, tests click controls by object name or rows by position, and read the result from the
// screen, the service or the recorded requests. The list paints its rows itself, so row positions
// have to be converted from content to widget coordinates.
StudySessionModel session(const QString& id, const QString& subject, int seconds, const QDateTime& at,
                          const QString& mood = "GREAT", const QString& notes = {}) {
    StudySessionModel s;
    s.id = id;
    s.subject = subject;
    // With the topic equal to the subject, the title shows the name once, as in "Mathematics (25m
    // 0s)", and not joined to itself.
    s.topic = subject;
    s.durationSeconds = seconds;
    // A short session keeps at least one minute: 20 s would round to 0. Only a length of 0 gives 0
    // minutes.
    s.durationMinutes = seconds > 0 ? std::max(1, roundedMinutes(seconds)) : 0;
    s.mood = mood;
    s.notes = notes;
    s.completedAt = at;
    s.createdAt = at;
    return s;
}

class HistoryScreenTest : public ScreenTest {
protected:
    QList<int> navigations;

    // Writes under the key FocusTimerService reads its sessions from. The fixture's server answers
    // with an empty list, and the cached rows still have to appear after the load.
    void cache(const QList<StudySessionModel>& sessions) {
        Json list = Json::array();
        for (const auto& s : sessions) list.push_back(s.toJson());
        LocalStorageService::instance().saveEntityList(FocusTimerService::kSessionsKey, list);
    }
    SessionHistoryScreen* open() {
        auto* screen = new SessionHistoryScreen([this](int index) { navigations << index; });
        mount(screen);
        // Each call adds another connection, so a second open() in one test would record every
        // snack bar twice.
        watchSnacks();
        // Let the first load from the server finish.
        testsupport::waitUntil([&] { return api.count("GET", "/user/subjects") > 0; });
        // The wait above ends as soon as the subjects have been asked for; this one lets the
        // remaining work finish, so that a late reply cannot change the rows in the middle of a
        // test.
        EXPECT_TRUE(testsupport::waitForIdle());
        return screen;
    }
    QString metric(const char* name) const { return find<ui::StatTile>(QString::fromLatin1(name))->value(); }
    // The lengths add up to 3,599 s. The list runs from newest to oldest, which makes srv_1 the
    // first card. It also holds a subject that differs only in case, a free-text mood, a session
    // of 0 seconds, and one id without the srv_ prefix, which matters when the history is cleared.
    QList<StudySessionModel> sample() const {
        const QDateTime now = time.clock.now();
        return {session("srv_1", "Mathematics", 1500, now.addSecs(-3600), "GOOD", "Profit and loss"),
                session("srv_2", "English", 1200, now.addSecs(-7200), "OKAY"),
                session("s_3", "mathematics", 899, now.addSecs(-9000), "laser focused"),
                session("srv_4", "Polity", 0, now.addSecs(-86400), "BAD")};
    }
};

TEST_F(HistoryScreenTest, NothingLoggedShowsTheEmptyBlock) {
    auto* screen = open();
    EXPECT_TRUE(screen->sessionRows().isEmpty());
    EXPECT_TRUE(find<QWidget>("historyEmpty")->isVisible());
    EXPECT_EQ(metric("metricSessions"), "0");
    EXPECT_EQ(metric("metricTotalDuration"), "0m");
    EXPECT_EQ(metric("metricAverage"), "0m");
    EXPECT_EQ(metric("metricAccuracy"), "—");
    EXPECT_EQ(find<QLabel>("historyMoodShare")->text(),
              "Start a focus timer to track your productivity and focus state.");
    EXPECT_NE(find<QWidget>("historyDistributionEmpty"), nullptr);
    click("historyStartTimer");
    click("historyBack");
    click("historyBreadcrumbStudy");
    // The start button, the back button and the breadcrumb all lead to the timer.
    EXPECT_EQ(navigations, (QList<int>{navigation::kTimer, navigation::kTimer, navigation::kTimer}));
    // "Clear History" with no rows opens no dialog.
    click("clearHistoryButton");
    // No route on top means that no dialog was opened.
    EXPECT_EQ(topRoute(), nullptr);
    shot("history-empty");
}

TEST_F(HistoryScreenTest, FiguresOverTheWholeHistory) {
    cache(sample());
    // The chips follow this list in its order, after All, so historyFilter1 is Mathematics.
    api.on("GET", "/user/subjects", Reply::json({"Mathematics", "English", "Polity"}));
    auto* screen = open();
    ASSERT_EQ(screen->sessionRows().size(), 4);
    EXPECT_EQ(screen->filters(), (QStringList{"All", "Mathematics", "English", "Polity"}));
    EXPECT_EQ(metric("metricSessions"), "4");
    EXPECT_EQ(metric("metricTotalDuration"), "1h 0m");  // 3,599 s
    // 60 minutes over 4 rows; the session of 0 seconds is counted too.
    EXPECT_EQ(metric("metricAverage"), "15m");
    // GOOD and "laser focused" are the two of four that count.
    EXPECT_EQ(find<QLabel>("historyMoodShare")->text(),
              "50% of logged study sessions were in high focus or productive state.");
    auto* first = find<QWidget>("distributionRow0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findChildren<QLabel*>()[0]->text(), "Mathematics");
    // The 899 s under "mathematics" are kept apart from "Mathematics"; merged, they would make
    // this 40m.
    EXPECT_EQ(first->findChildren<QLabel*>()[1]->text(), "25m");
    shot("history-wide");

    // A chip compares exactly; the search looks into titles and notes.
    click("historyFilter1");
    EXPECT_EQ(screen->selectedFilter(), "Mathematics");
    // The exact comparison hides s_3, whose subject is in lower case.
    EXPECT_EQ(screen->visibleRows().size(), 1);
    find<QLineEdit>("historySearchInput")->setText("LOSS");
    EXPECT_EQ(screen->visibleRows().size(), 1);
    // Polity has a session, but the Mathematics chip is still selected, and a row must pass both.
    find<QLineEdit>("historySearchInput")->setText("polity");
    EXPECT_TRUE(screen->visibleRows().isEmpty());
    EXPECT_TRUE(find<QWidget>("historyEmpty")->isVisible());
    EXPECT_EQ(metric("metricSessions"), "4") << "the figures count every row";
    // Search and chip are separate settings, so both have to be reset before all four rows return.
    click("historySearchClear");
    click("historyFilter0");
    EXPECT_EQ(screen->visibleRows().size(), 4);

    // The analytics appear from a width of 820, so these two sizes sit on either side of the
    // limit.
    navigator->resize(819, 900);
    testsupport::settle();
    EXPECT_FALSE(screen->isWide());
    EXPECT_FALSE(find<QWidget>("historyAnalytics")->isVisible());
    navigator->resize(820, 900);
    testsupport::settle();
    EXPECT_TRUE(find<QWidget>("historyAnalytics")->isVisible());
}

TEST_F(HistoryScreenTest, At370WideTheFiguresKeepTheirWholeLabels) {
    cache(sample());
    open();
    navigator->resize(370, 800);
    testsupport::settle();
    for (const char* name : {"metricSessions", "metricTotalDuration", "metricAverage", "metricAccuracy"}) {
        auto* tile = find<ui::StatTile>(name);
        ASSERT_NE(tile, nullptr) << name;
        ASSERT_TRUE(tile->isVisible()) << name;
        // The height is compared with what the tile itself asks for at its present width, so a
        // layout that squeezes the tile fails here.
        EXPECT_GE(tile->height(), tile->heightForWidth(tile->width())) << name << ": tall enough for its wrapped label";
        const ui::StatTileFit fit = tile->fit();
        // Every word of the label is shown, none cut with an ellipsis.
        EXPECT_EQ(fit.labelLines.join(QLatin1Char(' ')).simplified(), tile->label().simplified()) << name;
        for (const QString& line : fit.labelLines) EXPECT_FALSE(line.contains(QChar(0x2026))) << name << ": " << line.toStdString();
        EXPECT_LE(tile->geometry().right(), tile->parentWidget()->width()) << name;
    }
    // Shows that a label really wraps at 370; if each fitted on one line, the checks in the loop
    // would say nothing about wrapping.
    EXPECT_GE(find<ui::StatTile>("metricTotalDuration")->fit().labelLines.size(), 2) << "\"Total Duration\" wraps at this width";
    shot("history-370");
}

TEST_F(HistoryScreenTest, DeletingOneSessionFromItsCard) {
    cache(sample());
    api.on("DELETE", "/study-sessions/*", Reply::empty());
    auto* screen = open();
    auto* list = screen->list();
    ASSERT_NE(list, nullptr);
    // binRect() is in the coordinates of the whole list, so the scroll offset is taken off to get
    // a point inside the widget. The bin is painted, not a button, and cannot be clicked by name.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->binRect(0).center() - QPoint(0, list->viewOffset()));
    testsupport::settle();
    ASSERT_NE(topRoute(), nullptr);
    EXPECT_EQ(topRoute()->findChild<QLabel*>("confirmDeleteTitle")->text(), "Delete Session \"Mathematics (25m 0s)\"?");
    click("confirmDeleteCancel");
    // Cancelling must leave every row in place, which is also what the second attempt starts from.
    EXPECT_EQ(screen->sessionRows().size(), 4);

    QTest::mouseClick(list, Qt::LeftButton, {}, list->binRect(0).center() - QPoint(0, list->viewOffset()));
    testsupport::settle();
    click("confirmDeleteButton");
    // Checked right after the click, before waiting for the message that reports the deletion.
    EXPECT_EQ(screen->sessionRows().size(), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return snacks().contains("Session log deleted ✓"); }));
    // The route accepts any id, so this is the check that the first card's session was the one
    // deleted.
    EXPECT_EQ(api.count("DELETE", "/study-sessions/srv_1"), 1);
    // The session must leave the stored list as well, or it would be back the next time the screen
    // opens.
    EXPECT_EQ(FocusTimerService::instance().getCachedSessions().size(), 3);
}

TEST_F(HistoryScreenTest, ClearingTheWholeHistory) {
    cache(sample());
    api.on("POST", "/study-sessions/bulk-delete", Reply::json({{"deleted", 3}}));
    auto* screen = open();
    click("clearHistoryButton");
    EXPECT_EQ(topRoute()->findChild<QLabel*>("confirmDeleteTitle")->text(), "Delete All Session History?");
    click("confirmDeleteButton");
    ASSERT_TRUE(testsupport::waitUntil([&] { return snacks().contains("All session history cleared ✓"); }));
    EXPECT_TRUE(screen->sessionRows().isEmpty());
    EXPECT_FALSE(screen->isLoading());
    // s_3 is cleared from the list with the others, but its id is not sent: only those starting
    // with srv_ are in the request.
    EXPECT_EQ(api.requests("POST", "/study-sessions/bulk-delete")[0].json(),
              (Json{{"ids", {"srv_1", "srv_2", "srv_4"}}}));
    EXPECT_TRUE(find<QWidget>("historyEmpty")->isVisible());
}

TEST_F(HistoryScreenTest, ALongHistoryPaintsOnlyWhatIsInView) {
    QList<StudySessionModel> many;
    // Each session is an hour older than the one before, so row i is srv_i and row 4999 the
    // oldest. Every fifth one has notes, so the cards differ in height and a row's position cannot
    // be had by multiplying its index.
    for (int i = 0; i < 5000; ++i) {
        many << session(QStringLiteral("srv_%1").arg(i), i % 2 ? "English" : "Mathematics", 600 + i,
                        time.clock.now().addSecs(-qint64(i) * 3600), "GOOD", i % 5 == 0 ? "Revision notes" : "");
    }
    cache(many);
    auto* screen = open();
    EXPECT_EQ(screen->sessionRows().size(), 5000);
    auto* list = screen->list();
    const int total = list->totalHeight(list->width());
    EXPECT_GT(total, 5000 * 90);
    // QRect::bottom() is top + height − 1, so a last row that ends exactly at the total height has
    // its bottom at total − 1.
    EXPECT_EQ(list->rowRect(4999).bottom(), total - 1);
    // The widget stays no taller than the viewport although its rows add up to more than 450,000
    // pixels.
    EXPECT_LE(list->height(), screen->scrollArea()->viewport()->height()) << "a window onto the rows";

    // Scrolled to the end, the last row is in view.
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    testsupport::settle();
    // Moves the row from list coordinates into the widget's, where it has to lie between 0 and the
    // widget's height.
    const QRect last = list->rowRect(4999).translated(0, -list->viewOffset());
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), list->height());
    shot("history-long-end");
}

// A card's height follows its notes as they wrap, whether the height was
// worked out without laying the text out (plain text on one line) or by
// laying it out, at the first width and at another one.
TEST_F(HistoryScreenTest, CardHeightsFollowTheirWrappedNotes) {
    // The mix covers no notes, one short line, a long text that wraps, a forced line break,
    // accented letters, an emoji and a single letter. The first entry must stay empty, since its
    // card is the baseline for the others.
    const QStringList notes = {
        "",
        "Profit and loss",
        "Solved every exercise of the chapter on time and work, then revised the formulas for pipes and cisterns, "
        "and finally attempted two sectional mock tests under exam conditions to check the speed",
        "First line\nSecond line",
        QString::fromUtf8("Révision des équations du second degré"),
        QString::fromUtf8("Great session 🎯"),
        "x",
    };
    QList<StudySessionModel> sessions;
    for (int i = 0; i < notes.size(); ++i) {
        // Each session is an hour older than the last, so the newest-first order keeps row i
        // matched to notes[i].
        sessions << session(QStringLiteral("srv_%1").arg(i), "English", 600, time.clock.now().addSecs(-3600 * (i + 1)),
                            "GOOD", notes[i]);
    }
    cache(sessions);
    auto* screen = open();
    auto* list = screen->list();
    ASSERT_EQ(list->rows().size(), notes.size());
    // The second width makes the same rows be measured again, so a height kept from the first one
    // would show up.
    for (int width : {1100, 700}) {
        navigator->resize(width, 900);
        testsupport::settle();
        const QFontMetrics metrics(ui::TextStyles::font(ui::TextStyles::Caption, 500));  // the notes text
        const int textWidth = list->width() - 52;  // the card's padding and the notes box's
        const int plain = list->rowRect(0).height();
        // Taken from the first card with notes and then required of all the rest, so the test
        // needs no figure for the spacing around the text.
        std::optional<int> extra;  // what a card adds around its notes' text
        for (int i = 1; i < notes.size(); ++i) {
            // The rectangle is far taller than any of the notes, so only its width limits the
            // text.
            const int wrapped = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, notes[i]).height();
            // What remains after taking off the card without notes and the wrapped text is the
            // spacing, which must not depend on the text.
            const int added = list->rowRect(i).height() - plain - wrapped;
            if (!extra) extra = added;
            EXPECT_EQ(added, *extra) << "width " << width << ", notes " << notes[i].toStdString();
        }
        // Makes sure that wrapping really took place at this width; otherwise the equal spacing
        // would only have been shown for text that fits on its line.
        EXPECT_GT(list->rowRect(2).height(), list->rowRect(1).height()) << "the long notes wrap";
    }
}

}  // namespace
