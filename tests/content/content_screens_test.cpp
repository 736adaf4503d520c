// The learning content's screens through their slots in the navigation:
// each opens on its main path, wide and narrow, with no server (the cached
// or built-in content) and with the server's lists.
#include "content/views/content_feature.h"
#include "content/views/current_affairs_screen.h"
#include "content/views/doubts_screen.h"
#include "content/views/flashcards_screen.h"
#include "content/views/formula_sheets_screen.h"
#include "content/views/tutorials_screen.h"
#include "content_fixture.h"
#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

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
