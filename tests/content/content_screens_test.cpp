// The learning content's screens through their slots in the navigation:
// each opens on its main path, wide and narrow, with no server (the cached
// or built-in content) and with the server's lists.
#include "content/views/content_feature.h"
#include "content/views/current_affairs_screen.h"
#include "content/views/doubts_screen.h"
#include "content/views/flashcards_screen.h"
#include "content/views/formula_sheets_screen.h"
#include "content/views/tutorials_screen.h"
#include "content/views/tutorials_widgets.h"
#include "content_fixture.h"
#include "core/screen_catalogue.h"
#include "ui/app_colors.h"
#include "ui/root_navigator.h"
#include "ui/screen_slots.h"
#include "ui/snack_bar.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

using contenttest::ContentScreenTest;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

class ContentScreens : public ContentScreenTest {
protected:
    void SetUp() override {
        ContentScreenTest::SetUp();
        content::registerFeature();
    }
};

struct SlotCase {
    int slot;
    const char* name;
    const char* type;
};

const SlotCase kSlots[] = {
    {navigation::kTutorials, "tutorials", "TutorialsScreen"},
    {navigation::kFlashcards, "flashcards", "FlashcardsScreen"},
    {navigation::kFormulaSheets, "formulas", "FormulaSheetsScreen"},
    {navigation::kCurrentAffairs, "current-affairs", "CurrentAffairsScreen"},
    {navigation::kDoubts, "doubts", "DoubtsScreen"},
    {navigation::kAiCoach, "coach", "AIChatScreen"},
};

// Whether `w` shows some text of its own (a label or a button with text).
bool showsText(const QWidget* w) {
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().trimmed().isEmpty()) return true;
    return false;
}

}  // namespace

TEST_F(ContentScreens, EverySlotOpensItsScreenWithoutAServerWideAndNarrow) {
    api.stop();
    for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
        navigator->resize(size);
        for (const SlotCase& c : kSlots) {
            SCOPED_TRACE(c.name);
            QWidget* screen = openSlot(c.slot);
            ASSERT_NE(screen, nullptr);
            EXPECT_STREQ(screen->metaObject()->className(), c.type);
            ASSERT_TRUE(testsupport::waitForIdle());
            ASSERT_TRUE(testsupport::waitForLayout(navigator));
            EXPECT_TRUE(waitUntil([&] { return showsText(screen); }));
            shot(QStringLiteral("%1-%2").arg(QLatin1String(c.name)).arg(size.width()));
        }
    }
}

// The longest run of rows of `card` painted in its surface colour alone (the
// border's columns aside): an empty band inside it.
int longestBlankBand(QWidget* card) {
    const QImage image = card->grab().toImage();
    const QRgb surface = AppColors::getCardSurface(card).rgb();
    int longest = 0;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool blank = true;
        for (int x = 3; x < image.width() - 3 && blank; ++x) blank = image.pixel(x, y) == surface;
        run = blank ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(ContentScreens, PlaylistCardsHaveNoEmptyBandInTheGridOrTheList) {
    api.on("GET", "/tutorials/playlists", Reply::json(contenttest::parsed(R"({"playlists": [
        {"id": "p1", "title": "Speed Maths", "targetExamCategory": "Quant",
         "videos": [{"title": "Intro", "durationSecs": 300, "description": "Why speed matters"}]},
        {"id": "p2", "title": "Reading Faster", "targetExamCategory": "English", "videos": []}]})")));
    for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
        SCOPED_TRACE(size.width());
        navigator->resize(size);
        auto* screen = qobject_cast<TutorialsScreen*>(openSlot(navigation::kTutorials));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->playlists().size() == 2; }));
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        auto* card = screen->findChild<content::PlaylistCard*>(QStringLiteral("playlistCard"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(waitUntil([&] { return card->isVisible(); }));
        // The gap between the detail line and the footer, not a band of the cell's height.
        EXPECT_LT(longestBlankBand(card), 40) << card->width() << "x" << card->height();
    }
}

// Under a bottom bar laid over the page (a narrow window), the deck's buttons
// and the formulas' last card, scrolled to, stay in sight.
TEST_F(ContentScreens, TheDecksButtonsAndTheLastFormulaStayAboveTheBottomBar) {
    api.stop();
    navigator->resize(370, 800);
    constexpr int kBar = 80;
    navigator->messenger()->setBottomInset(kBar);
    const auto bottomOf = [this](const QWidget* w) { return w->mapTo(navigator, QPoint(0, w->height())).y(); };

    QWidget* cards = openSlot(navigation::kFlashcards);
    auto* next = cards->findChild<QWidget*>(QStringLiteral("flashcardsNext"));
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(waitUntil([&] { return next->isVisible(); }));
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_LE(bottomOf(next), navigator->height() - kBar);

    QWidget* formulas = openSlot(navigation::kFormulaSheets);
    ASSERT_TRUE(waitUntil([&] { return formulas->findChildren<QWidget*>(QStringLiteral("formulaCard")).size() == 5; }));
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    auto* page = formulas->findChild<QScrollArea*>(QStringLiteral("formulasPage"));
    ASSERT_NE(page, nullptr);
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_LE(bottomOf(formulas->findChildren<QWidget*>(QStringLiteral("formulaCard")).last()),
              navigator->height() - kBar);
}

// On a wide window each list keeps to the top bar's column, centred.
TEST_F(ContentScreens, EachContentPageKeepsToTheBarsColumnOnAWideWindow) {
    api.stop();
    const struct {
        int slot;
        const char* widget;
    } cases[] = {
        {navigation::kFlashcards, "flashcardsCard"},
        {navigation::kCurrentAffairs, "currentAffairsTabs"},
        {navigation::kFormulaSheets, "formulasSearch"},
        {navigation::kDoubts, "contentCategories"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widget);
        QWidget* screen = openSlot(c.slot);
        auto* w = screen->findChild<QWidget*>(QLatin1String(c.widget));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }));
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        const int left = w->mapTo(screen, QPoint(0, 0)).x();
        EXPECT_LE(w->width(), 720);
        EXPECT_NEAR(2 * left + w->width(), screen->width(), 24);  // centred (a scroll bar aside)
    }
}
