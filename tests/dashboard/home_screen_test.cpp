// The home dashboard screen: cached first, the refresh, each card's figures,
// the callbacks it leaves by, the study tools and their flags, and a refresh
// that ends after the page has gone.
#include "dashboard/views/home_cards.h"
#include "dashboard/views/home_todo_card.h"
#include "home_fixture.h"
#include "ui/layouts.h"

using namespace dashtest;

namespace {

class HomeScreenTest : public HomeTest {};

}  // namespace

TEST_F(HomeScreenTest, LooksInBothThemesAndWidths) {
    signIn();
    serveHistory();
    service().addTodo("Revise Polity chapter 4", TodoPriority::high, std::nullopt, std::nullopt);
    service().addTodo("Solve 20 quant questions", TodoPriority::medium, std::nullopt, std::nullopt);
    const TodoModel done = service().addTodo("Read The Hindu editorial", TodoPriority::low, QStringLiteral("Daily"), std::nullopt);
    service().toggleTodo(done.id, true);
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    for (const bool dark : {true, false}) {
        AppTheme::brightness().setValue(dark ? Brightness::Dark : Brightness::Light);
        for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
            navigator->resize(size);
            testsupport::settle(100);
            shot(QStringLiteral("home_%1_%2").arg(size.width()).arg(dark ? "dark" : "light"));
            // The whole page, for a look below the fold.
            if (!qEnvironmentVariable("VELORANE_SHOTS_DIR").isEmpty()) {
                QWidget* column = screen->page()->widget();
                column->grab().save(qEnvironmentVariable("VELORANE_SHOTS_DIR") +
                                    QStringLiteral("/home_page_%1_%2.png").arg(size.width()).arg(dark ? "dark" : "light"));
            }
        }
    }
}
