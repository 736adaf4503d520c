// Skeleton loader, pills, empty state and section header.
#include "ui/shared_views.h"
#include "shell/features.h"
#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "shell_fixture.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/shimmer_effect.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QVBoxLayout>

namespace {

using SharedViews = ShellTest;

TEST_F(SharedViews, SkeletonLoaderCrossFadesBothWays) {
    ui::Motion::setEnabled(true);
    auto* content = new QLabel("content");
    auto* skeleton = new ScreenSkeleton(skeleton::list(4));
    SkeletonLoader loader(true, skeleton, content);
    loader.resize(400, 600);
    loader.show();
    EXPECT_EQ(loader.currentKey(), "skeleton_view");
    EXPECT_TRUE(skeleton->isVisible());
    EXPECT_FALSE(content->isVisible());

    loader.setLoading(true);  // the same value swaps nothing
    EXPECT_FALSE(loader.isFading());

    loader.setLoading(false);
    EXPECT_EQ(loader.currentKey(), "loaded_content");
    EXPECT_TRUE(loader.isFading());
    // Both sides are stacked while the fade runs.
    EXPECT_TRUE(skeleton->isVisible());
    EXPECT_TRUE(content->isVisible());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !loader.isFading(); }));
    EXPECT_FALSE(skeleton->isVisible());
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->graphicsEffect(), nullptr);

    loader.setLoading(true);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !loader.isFading(); }));
    EXPECT_TRUE(skeleton->isVisible());
    EXPECT_FALSE(content->isVisible());
}

TEST_F(SharedViews, ListSkeletonWithNoCardsAndAShimmerOverAll) {
    ScreenSkeleton none(skeleton::list(0));
    ScreenSkeleton four(skeleton::list(4));
    EXPECT_EQ(none.objectName(), "genericListSkeleton");
    EXPECT_EQ(none.findChildren<SkeletonCard*>().size(), 0);
    EXPECT_EQ(four.findChildren<SkeletonCard*>().size(), 4);
    EXPECT_EQ(four.findChildren<ui::ShimmerEffect*>().size(), 1);
    // The skeleton shows no text.
    EXPECT_TRUE(four.findChildren<QLabel*>().isEmpty());
    // It fits any height: what does not fit is cut off, nothing scrolls.
    EXPECT_EQ(four.minimumSizeHint(), QSize(0, 0));
}

TEST_F(SharedViews, EverySlotsSkeletonBuildsAndShimmers) {
    shell::registerFeatures();
    std::vector<std::unique_ptr<ScreenSkeleton>> all;
    for (int i = 0; i < navigation::kScreenCount; ++i) {
        if (!navigation::slot(i).skeleton.isEmpty()) all.emplace_back(new ScreenSkeleton(navigation::slot(i).skeleton));
    }
    // The home, timer, timetable, AI coach, syllabus, revision, statistics,
    // profile, study journal, habits, tutorials, flashcards, formula sheets,
    // current affairs, doubts, notifications, exam alerts, exam countdowns,
    // goals, notes, mock dashboard, error analysis and weak topics slots have
    // one.
    ASSERT_EQ(all.size(), 23u);
    for (auto& s : all) {
        s->resize(400, 700);
        const QImage frame = s->shimmer()->frame(0.5);
        ASSERT_FALSE(frame.isNull()) << s->objectName().toStdString();
        // Something was painted (the blocks), and not everywhere (the gaps).
        int painted = 0;
        for (int y = 0; y < frame.height(); y += 7)
            for (int x = 0; x < frame.width(); x += 7) painted += qAlpha(frame.pixel(x, y)) > 0;
        EXPECT_GT(painted, 20) << s->objectName().toStdString();
        EXPECT_LT(painted, (frame.width() / 7) * (frame.height() / 7)) << s->objectName().toStdString();
    }
}

TEST_F(SharedViews, SkeletonBoxTakesItsSlotWithoutAWidth) {
    QWidget row;
    auto* l = new QHBoxLayout(&row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto* fixed = new SkeletonBox(100, 20, 4);
    auto* free = new SkeletonBox(std::nullopt, 20, 4);
    auto* infinite = new SkeletonBox(SkeletonBox::kInfinite, 12, 4);
    l->addWidget(fixed);
    l->addWidget(free);
    row.resize(400, 40);
    row.show();
    testsupport::settle();
    EXPECT_EQ(fixed->width(), 100);
    EXPECT_EQ(free->width(), 300);
    QWidget column;
    auto* c = new QVBoxLayout(&column);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(infinite);
    column.resize(250, 40);
    column.show();
    testsupport::settle();
    EXPECT_EQ(infinite->width(), 250);
}

TEST_F(SharedViews, CategoryPillBarTextsAndSelection) {
    EXPECT_EQ(CategoryPillBar::pillText("Physics", {{"Physics", 12}}), "Physics (12)");
    EXPECT_EQ(CategoryPillBar::pillText("Physics", {{"Physics", 0}}), "Physics (0)");
    EXPECT_EQ(CategoryPillBar::pillText("Physics", {}), "Physics");

    QStringList picked;
    CategoryPillBar bar({"All", "Physics", "Maths"}, "Nope", [&](const QString& c) { picked << c; }, {{"Maths", 3}});
    bar.resize(300, 40);
    bar.show();
    ASSERT_EQ(bar.pills().size(), 3);
    for (ui::Chip* pill : bar.pills()) EXPECT_FALSE(pill->isChecked());  // "Nope" is no category
    EXPECT_EQ(bar.pills().at(2)->text(), "Maths (3)");
    QTest::mouseClick(bar.pills().at(1), Qt::LeftButton);
    EXPECT_EQ(picked, QStringList{"Physics"});
    // The bar keeps no selection of its own until the screen passes it.
    EXPECT_FALSE(bar.pills().at(1)->isChecked());
    bar.setSelected("Physics");
    EXPECT_TRUE(bar.pills().at(1)->isChecked());
    EXPECT_FALSE(bar.pills().at(0)->isChecked());
}

TEST_F(SharedViews, EmptyStateWrapsALongSubtitleCentred) {
    const QString longText = QString("Nothing here yet. ").repeated(12);
    EmptyStateView view("notifications_off", "No notifications", longText);
    view.resize(360, 400);
    view.show();
    testsupport::settle();
    EXPECT_EQ(view.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(view.subtitleLabel()->wordWrap());
    EXPECT_TRUE(view.subtitleLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_LE(view.subtitleLabel()->width(), 320);
    EXPECT_GT(view.subtitleLabel()->height(), 30);  // several lines
}

}  // namespace
