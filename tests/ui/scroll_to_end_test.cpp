// A scroll area kept at its end: rows added or grown after the call stay in
// view until the student scrolls up; the next call brings the end back.
#include "kit_fixture.h"
#include "ui/layouts.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class ScrollToEnd : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        area = new QScrollArea;
        area->setWidgetResizable(true);
        auto* body = new QWidget;
        rows = new QVBoxLayout(body);
        area->setWidget(body);
        navigator->setHome(area);
        addRow(900);
        EXPECT_TRUE(testsupport::waitUntil([&] { return bar()->maximum() > 0; }));
    }
    QWidget* addRow(int height) {
        auto* row = new QWidget;
        row->setFixedHeight(height);
        rows->addWidget(row);
        return row;
    }
    QScrollBar* bar() const { return area->verticalScrollBar(); }
    bool atEnd() const { return bar()->maximum() > 0 && bar()->value() == bar()->maximum(); }

    QScrollArea* area = nullptr;
    QVBoxLayout* rows = nullptr;
};

}  // namespace

TEST_F(ScrollToEnd, RowsAddedOrGrownLaterStayInViewUntilTheStudentScrollsUp) {
    ui::scrollToEnd(area);
    EXPECT_TRUE(atEnd());

    // A row added after the call, and one that grows once laid out.
    const int before = bar()->maximum();
    QWidget* late = addRow(200);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar()->maximum() > before; }));
    EXPECT_TRUE(atEnd());
    const int grown = bar()->maximum();
    late->setFixedHeight(500);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar()->maximum() > grown; }));
    EXPECT_TRUE(atEnd());

    // Scrolled up: the view stays where the student put it.
    bar()->setValue(10);
    const int scrolled = bar()->maximum();
    addRow(300);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar()->maximum() > scrolled; }));
    EXPECT_EQ(bar()->value(), 10);

    ui::scrollToEnd(area);
    EXPECT_TRUE(atEnd());
}
