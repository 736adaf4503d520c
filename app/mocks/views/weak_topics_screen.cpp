/*
 * Shows the fetched weak topics as a banner with their number and a card for each. fetchFor() puts
 * the service's answer into m_topics and fillList() draws from that list, so a fetch has to finish
 * before its topics can appear. The colours, the badge, the percentage and the bar of a card all
 * come from one weakGrade() result. A card's button hands the topic's name to openRetest(), which
 * pushes a RetestScreen for it.
 */
#include "mocks/views/weak_topics_screen.h"

#include "core/screen_catalogue.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/mock_view_parts.h"
#include "mocks/views/retest_screen.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/progress_bar.h"
#include "ui/root_navigator.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mocks {

// start() is called from this body and not from the base constructor, because virtual calls reach
// this class's overrides, and m_topics exists, only once the base part is built.
WeakTopicsScreen::WeakTopicsScreen(std::function<void()> onBack, QWidget* parent)
    : ExamFocusScreen({"WeakTopicsScreen", "Weak Topic Remediation", "Focus Target Exam", "PROFILE EXAM",
                       "[WeakTopics]", navigation::kWeakTopics},
                      std::move(onBack), parent) {
    start(nullptr);
}

// The screen can be destroyed while the service is awaited, so the guard is set up before the wait
// and asked before a member is touched. The answer goes into a local first for the same reason.
// `exam` is taken by value, which keeps it alive in the coroutine across the wait. If the await
// throws, the earlier topics stay as they are.
QCoro::Task<void> WeakTopicsScreen::fetchFor(std::optional<QString> exam) {
    const ui::ViewGuard alive(this);
    QList<MockWeakTopic> topics = co_await MockService::instance().getWeakTopics(exam);
    if (alive) m_topics = std::move(topics);
}

// Does nothing when no root navigator is found above this screen. The retest gets the name only
// for its title; its questions do not depend on it.
void WeakTopicsScreen::openRetest(const QString& topic) {
    if (auto* nav = ui::RootNavigator::of(this)) nav->pushPage(new RetestScreen(topic));
}

// The banner is added even without topics and then counts 0. After it come either the cards or the
// one empty-state card, never both.
void WeakTopicsScreen::fillList(QVBoxLayout* list) {
    auto* banner = tintedBox(ColorRole::Amber, 0.1, 0.35, ui::Radius::tile);
    banner->setObjectName(QStringLiteral("weakTopicsBanner"));
    auto* b = banner->row(ui::Space::inset, ui::Space::block);
    auto* head = new ui::Icon(QStringLiteral("psychology"), 28);
    // The colour is looked up for this screen and fixed in the icon, so a new theme shows here
    // only after the list is filled again.
    head->setColor(AppColors::get(ColorRole::Amber, this));
    b->addWidget(head, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(ui::Space::xs);
    auto* count = roleLabel(QString::number(m_topics.size()) + QStringLiteral(" Focus Areas Identified"),
                            ui::TextStyles::Label, ColorRole::Warning, 800);
    count->setObjectName(QStringLiteral("weakTopicsCount"));
    texts->addWidget(count);
    auto* line = roleLabel(QStringLiteral("Addressing these topics provides the highest score gain per hour of revision."),
                           ui::TextStyles::Caption, ColorRole::TextSecondary);
    line->setWordWrap(true);
    texts->addWidget(line);
    b->addLayout(texts, 1);
    list->addWidget(banner);

    for (const MockWeakTopic& topic : m_topics) list->addWidget(buildCard(topic));
    if (!m_topics.isEmpty()) return;
    auto* empty = new ui::Card;
    empty->setObjectName(QStringLiteral("weakTopicsEmpty"));
    auto* c = empty->column(ui::Space::wideInset, ui::Space::sm);
    auto* icon = new ui::Icon(QStringLiteral("sentiment_satisfied"), 40);
    icon->setColor(AppColors::get(ColorRole::Emerald, this));
    c->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new ui::Label(QStringLiteral("No Severe Weak Topics"), ui::TextStyles::Heading);
    title->setAlignment(Qt::AlignHCenter);
    c->addWidget(title);
    auto* text = roleLabel(QStringLiteral("Your mock attempts do not show persistent failure clusters for this exam filter."),
                           ui::TextStyles::Caption, ColorRole::TextSecondary);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    c->addWidget(text);
    list->addWidget(empty);
}

// Builds one card from the topic and its grade. The grade is worked out once at the top, so the
// border, badge, figures and bar can't disagree about whether the topic is critical.
QWidget* WeakTopicsScreen::buildCard(const MockWeakTopic& topic) {
    const WeakGrade grade = weakGrade(topic.accuracy);
    // A critical topic gets a red border here and the Danger colour on its failed count further
    // down; other topics use the plain card.
    ui::Card* card = grade.critical ? borderedCard(ColorRole::Red, 0.35) : new ui::Card;
    card->setObjectName(QStringLiteral("weakTopicCard"));
    card->setProperty("critical", grade.critical);
    auto* c = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    top->setSpacing(ui::Space::md);
    auto* name = new ui::Label(topic.topic, ui::TextStyles::Heading);
    name->setWordWrap(true);
    top->addWidget(name, 1);
    auto* badge = ui::Badge::tinted(grade.badge, AppColors::get(grade.role, this));
    badge->setObjectName(QStringLiteral("weakTopicBadge"));
    top->addWidget(badge, 0, Qt::AlignTop);
    c->addLayout(top);
    c->addWidget(roleLabel(topic.chapter, ui::TextStyles::Caption, ColorRole::AccentInk, 700));
    auto* figures = new QHBoxLayout;
    auto* accuracy = roleLabel(QStringLiteral("Accuracy: ") + grade.percentText + QLatin1Char('%'), ui::TextStyles::Label,
                               ColorRole::TextSecondary);
    accuracy->setObjectName(QStringLiteral("weakTopicAccuracy"));
    figures->addWidget(accuracy, 1);
    // The figures are wrong answers out of all questions on the topic: 7 wrong of 10 reads "7 / 10
    // Failed".
    auto* failed = roleLabel(QString::number(topic.wrongCount) + QStringLiteral(" / ") +
                                 QString::number(topic.totalQuestions) + QStringLiteral(" Failed"),
                             ui::TextStyles::Label, grade.critical ? ColorRole::Danger : ColorRole::TextPrimary, 700);
    failed->setObjectName(QStringLiteral("weakTopicFailed"));
    figures->addWidget(failed);
    c->addLayout(figures);
    auto* bar = new ui::ProgressBar;
    bar->setObjectName(QStringLiteral("weakTopicBar"));
    bar->setColor(AppColors::get(grade.role, this));
    // The fill comes from the same accuracy as the percentage text, so the bar shows how much was
    // right while the figure above it on the right counts what was wrong.
    bar->setValue(grade.fill);
    c->addWidget(bar);
    auto* tip = tintedBox(ColorRole::Accent, 0.08, 0.25, ui::Radius::inner);
    auto* t = tip->row(ui::Space::block, ui::Space::md);
    auto* tips = new ui::Icon(QStringLiteral("tips_and_updates"), 18);
    tips->setRole(AppColors::Role::AccentInk);
    t->addWidget(tips, 0, Qt::AlignTop);
    auto* text = new ui::Label(topic.recommendation, ui::TextStyles::Caption);
    text->setWordWrap(true);
    t->addWidget(text, 1);
    c->addWidget(tip);
    auto* start = new ui::Button(QStringLiteral("Start Practice Retest"), ui::Button::Variant::Secondary);
    start->setObjectName(QStringLiteral("weakTopicRetest"));
    start->setIconName(QStringLiteral("play_arrow"));
    // The click comes long after this call, and `topic` refers to an element of m_topics that a
    // later fetch replaces. The handler therefore keeps its own copy of the name.
    const QString name_ = topic.topic;
    connect(start, &QAbstractButton::clicked, this, [this, name_] { openRetest(name_); });
    c->addWidget(start, 0, Qt::AlignRight);
    return card;
}

}  // namespace mocks
