/*
 * Lists the student's error clusters as cards under a row of mistake type chips. The base screen
 * drives it: it calls fetchFor() for the chosen exam, which fills m_items, and fillList() to draw
 * them, where the chip filter is applied. Picking a chip therefore only redraws from the clusters
 * in memory, while another exam or a refresh fetches again. The constructor builds the chips
 * before it calls start(), which lays out the page and begins the first load.
 */
#include "mocks/views/error_analysis_screen.h"

#include "core/screen_catalogue.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/views/mock_view_parts.h"
#include "ui/app_colors.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/side_scroller.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mocks {

ErrorAnalysisScreen::ErrorAnalysisScreen(std::function<void()> onBack, QWidget* parent)
    : ExamFocusScreen({"ErrorAnalysisScreen", "Error Analysis Matrix", "Filter By Target Exam",
                       "AUTO-SELECTED FROM PROFILE", "[ErrorAnalysis]", navigation::kErrorAnalysis},
                      std::move(onBack), parent) {
    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(ui::Space::md);
    for (const MistakeTypeChip& c : mistakeTypeChips()) {
        const QString value = QString::fromLatin1(c.value);
        auto* chip = new ui::Chip(QString::fromLatin1(c.label), ui::Chip::Variant::Filter);
        chip->setObjectName(QStringLiteral("mistakeType") + value);
        chip->setProperty("filter", value);
        chip->setCheckable(true);
        // The chip whose value equals the member's initial "ALL" starts checked;
        // mistakeTypeChips() has to offer that value for a chip to be lit.
        chip->setChecked(value == m_selectedFilter);
        chip->setAccent(AppColors::getAccent());
        // setChecked() does not emit clicked, so selectFilter() can set the chips without being
        // called again by them.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { selectFilter(value); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    start(new ui::SideScroller(strip));
}

// Leaves the drawing to fetchData(), which calls refreshViews() afterwards. A failure passes
// through to be logged there, and m_items keeps the earlier clusters.
QCoro::Task<void> ErrorAnalysisScreen::fetchFor(std::optional<QString> exam) {
    const ui::ViewGuard alive(this);
    QList<ErrorAnalysisItem> items = co_await MockService::instance().getErrorAnalysis(exam);
    // The screen may have been closed during the wait; the result sits in a local until the guard
    // says the members still exist.
    if (alive) m_items = std::move(items);
}

void ErrorAnalysisScreen::selectFilter(const QString& value) {
    // Exactly one chip stays selected; tapping the selected one changes nothing.
    m_selectedFilter = value == m_selectedFilter ? m_selectedFilter : value;
    // A checkable chip has already flipped itself when its click arrives, so a second tap on the
    // lit chip would turn it off; setting each chip from m_selectedFilter lights it again.
    for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->property("filter").toString() == m_selectedFilter);
    refreshViews();
}

QStringList ErrorAnalysisScreen::shownTopics() const { return m_shown; }

void ErrorAnalysisScreen::fillList(QVBoxLayout* list) {
    const QList<ErrorAnalysisItem> shown = shownClusters(m_items, m_selectedFilter);
    // Emptied and refilled in step with the cards, so shownTopics() matches what is on screen
    // after each redraw.
    m_shown.clear();
    for (const ErrorAnalysisItem& item : shown) {
        m_shown << item.topic;
        list->addWidget(buildCard(item));
    }
    // The empty card also stands when m_items has clusters but none passes the chip filter.
    if (!shown.isEmpty()) return;
    auto* empty = new ui::Card;
    empty->setObjectName(QStringLiteral("errorAnalysisEmpty"));
    auto* c = empty->column(ui::Space::wideInset, ui::Space::sm);
    auto* icon = new ui::Icon(QStringLiteral("check_circle"), 40);
    icon->setColor(AppColors::get(ColorRole::Emerald, this));
    c->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new ui::Label(QStringLiteral("No Recurring Errors Found"), ui::TextStyles::Heading);
    title->setAlignment(Qt::AlignHCenter);
    c->addWidget(title);
    auto* text = roleLabel(QStringLiteral("Great work! Either no mistakes matched this exam filter or you haven't "
                                          "logged any tests yet."),
                           ui::TextStyles::Caption, ColorRole::TextSecondary);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    c->addWidget(text);
    list->addWidget(empty);
}

QWidget* ErrorAnalysisScreen::buildCard(const ErrorAnalysisItem& item) {
    const ColorRole typeRole = mistakeTypeRole(item.primaryMistakeType);
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("errorClusterCard"));
    auto* c = card->column(ui::Space::inset, ui::Space::md);
    auto* top = new QHBoxLayout;
    top->setSpacing(ui::Space::md);
    auto* topic = new ui::Label(item.topic, ui::TextStyles::Heading);
    // The topic takes the row's spare width and is cut with an ellipsis, which keeps the badge on
    // the card.
    topic->setElide(Qt::ElideRight);
    top->addWidget(topic, 1);
    auto* type = ui::Badge::tinted(item.primaryMistakeType, AppColors::get(typeRole, this));
    type->setObjectName(QStringLiteral("errorClusterType"));
    top->addWidget(type, 0, Qt::AlignVCenter);
    c->addLayout(top);
    c->addWidget(roleLabel(item.sectionName + QStringLiteral(" • ") + item.chapter, ui::TextStyles::Caption,
                           ColorRole::AccentInk, 700));
    auto* counts = new QHBoxLayout;
    counts->setSpacing(ui::Space::md);
    auto* mistakes = roleLabel(QString::number(item.totalMistakes) + QStringLiteral(" mistakes recorded"),
                               ui::TextStyles::Label, ColorRole::TextPrimary);
    mistakes->setObjectName(QStringLiteral("errorClusterMistakes"));
    counts->addWidget(mistakes);
    // No text from failRateText() means no label at all, rather than an empty one in the row.
    if (const std::optional<QString> rate = failRateText(item.errorRate)) {
        auto* r = roleLabel(*rate, ui::TextStyles::Label, ColorRole::Danger, 700);
        r->setObjectName(QStringLiteral("errorClusterFailRate"));
        counts->addWidget(r);
    }
    counts->addStretch();
    c->addLayout(counts);
    auto* tip = tintedBox(ColorRole::Amber, 0.1, 0.3, ui::Radius::inner);
    auto* t = tip->row(ui::Space::block, ui::Space::md);
    auto* bulb = new ui::Icon(QStringLiteral("lightbulb"), 18);
    bulb->setColor(AppColors::get(ColorRole::Amber, this));
    t->addWidget(bulb, 0, Qt::AlignTop);
    auto* action = new ui::Label(item.correctiveAction, ui::TextStyles::Caption);
    action->setWordWrap(true);
    t->addWidget(action, 1);
    c->addWidget(tip);
    return card;
}

}  // namespace mocks
