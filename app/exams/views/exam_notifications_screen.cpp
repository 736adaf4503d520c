/*
 * Builds the alerts page once in the constructor (scaffold, category chips, an empty list layout)
 * and from then on redraws only the list. What is on screen follows from three members: the
 * notices, the chosen category and the loading flag. Loading, choosing a category and a theme
 * change each end in showAlerts, which throws the old cards away and builds new ones. Code that
 * changes one of the three must call it too, or the page keeps showing the old state. A tap on a
 * card's link leaves this cycle and goes through openAlertUrl.
 */
#include "exams/views/exam_notifications_screen.h"

#include "base/iso_time.h"
#include "base/clock.h"
#include "base/log.h"
#include "base/us_date_format.h"
#include "core/screen_catalogue.h"
#include "core/url_launcher.h"
#include "exams/domain/exam_notices_service.h"
#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/lines_label.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/side_scroller.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace pal = exams::palette;

namespace {

using pal::rgba;

// Other leaves the switch and gets the general accent. There is no default label, so a compiler
// that checks switches over enums can point out a newly added kind.
QRgb accentColor(notices::Accent accent) {
    switch (accent) {
    case notices::Accent::AdmitCard: return AppColors::emerald;
    case notices::Accent::Result: return AppColors::amber;
    case notices::Accent::AnswerKey: return AppColors::violet;
    case notices::Accent::Closing: return AppColors::red;
    case notices::Accent::Other: break;
    }
    return AppColors::accent;
}

// The date as the notice carries it: a date written with a zone shows that
// zone's day, not the local one.
QString noticeDate(const QDateTime& date) {
    // date() gives the calendar day in the value's own zone, and that day is rebuilt as a local
    // time. A notice of 10 March 23:30 UTC read at +05:30 would be 05:00 on 11 March locally, yet
    // it shows Mar 10. Noon stays clear of the clock changes that some zones make around midnight.
    const QDateTime asWritten = isodate::localDateTime(date.date(), QTime(12, 0));
    return usdate::format(asWritten, QStringLiteral("MMM dd, yyyy"));
}

}  // namespace

ExamNotificationsScreen::ExamNotificationsScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("ExamNotificationsScreen"));
    m_scaffold = new ui::ScreenScaffold(QStringLiteral("Official Exam Alerts"), this);
    // An empty std::function is not passed on, because calling one throws std::bad_function_call.
    if (m_onBack) m_scaffold->setOnBack(m_onBack);
    m_scaffold->backButton()->setObjectName(QStringLiteral("examAlertsBack"));
    m_scaffold->setSkeleton(navigation::slot(navigation::kExamNotices).skeleton);
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadAlerts(false); });

    auto* page = new ui::PageColumn(720, QMargins(16, 12, 16, 24));
    page->setObjectName(QStringLiteral("examAlertsContent"));
    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const QString& category : notices::categories()) {
        auto* chip = new ui::Chip(category, ui::Chip::Variant::Filter);
        // remove() edits in place, so it works on a copy of the category. A category "A B" gives
        // the object name examAlertsChipAB.
        chip->setObjectName(QStringLiteral("examAlertsChip") + QString(category).remove(QLatin1Char(' ')));
        chip->setCheckable(true);
        chip->setChecked(category == m_category);
        chip->setAccent(rgba(AppColors::accent));
        connect(chip, &QAbstractButton::clicked, this, [this, category] { selectCategory(category); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    page->addWidget(new ui::SideScroller(strip));
    page->addSpacing(12);
    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    page->addWidget(list);
    page->addStretch();
    m_scaffold->setContent(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    // Badge and link colours are worked out for the light or dark look when a card is built, so a
    // theme change needs new cards.
    ui::onThemeChange(this, [this] { showAlerts(); });
    // Stored notices clear the loading flag before the first draw, so they appear instead of the
    // skeleton and the load that follows is silent. Without them the flag stays true and the
    // skeleton shows until loadAlerts finishes.
    m_alerts = ExamNoticesService::instance().stored();
    if (!m_alerts.isEmpty()) m_loading = false;
    showAlerts();
    startLoad(!m_alerts.isEmpty());
}

ui::ViewTask ExamNotificationsScreen::startLoad(bool silent) { co_await loadAlerts(silent); }

// A fetch can end in a list, an empty list or no value. Only a list with entries replaces and
// stores the notices. With 12 notices on screen, a failed or empty fetch leaves those 12 in place.
QCoro::Task<void> ExamNotificationsScreen::loadAlerts(bool silent) {
    const ui::ViewGuard alive(this);
    if (!silent) {
        m_loading = true;
        showAlerts();
    }
    const std::optional<QList<ExamAlertItem>> fetched = co_await ExamNoticesService::instance().fetch();
    // The screen may have been destroyed while the fetch was pending, and the lines below would
    // then use members of a dead object.
    if (!alive) co_return;
    if (fetched && !fetched->isEmpty()) {
        m_alerts = *fetched;
        ExamNoticesService::instance().store(m_alerts);
    } else if (m_alerts.isEmpty()) {
        // Nothing from the server (failed, or an empty list) and nothing shown.
        populateDefaultAlerts();
    }
    // Cleared before the redraw, since showAlerts stays on the skeleton while this is true and
    // there are no notices.
    m_loading = false;
    showAlerts();
}

// The built-in notices go to the service's store just like fetched ones, and once they are in
// m_alerts a later failed load keeps them.
void ExamNotificationsScreen::populateDefaultAlerts() {
    m_alerts = notices::builtIn(Clock::current().now());
    ExamNoticesService::instance().store(m_alerts);
}

void ExamNotificationsScreen::selectCategory(const QString& category) {
    // A checkable button has already toggled when clicked arrives, so tapping the chosen chip has
    // just unchecked it. The loop puts the marks back in line with m_category, and does the same
    // for an unknown category. setChecked does not emit clicked, so this does not call itself.
    if (category == m_category || !notices::categories().contains(category)) {
        for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->text() == m_category);
        return;
    }
    m_category = category;
    for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->text() == m_category);
    showAlerts();
}

// A blank address is ignored without a message. One that is not a web address throws here so that
// it shares the catch below with a failing launcher: both are logged and shown to the student.
void ExamNotificationsScreen::openAlertUrl(const QString& url) {
    if (url.trimmed().isEmpty()) return;
    const std::optional<QUrl> address = notices::webAddress(url);
    try {
        if (!address) throw std::runtime_error("not a web address");
        UrlLauncher::current().openExternal(*address);
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[ExamAlerts] Failed to launch ") + url + QStringLiteral(": ") + vlog::describe(e));
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not open link: ") + url));
    }
}

// The skeleton appears only when there is nothing else to show. A refresh with notices present
// redraws them and leaves them up while it runs.
void ExamNotificationsScreen::showAlerts() {
    if (m_loading && m_alerts.isEmpty()) {
        m_scaffold->setState(ui::ScreenScaffold::State::Loading);
        return;
    }
    // takeAt hands over the layout item but leaves the widget a child of the list. The widget is
    // hidden at once because deleteLater waits for the event loop, and until then it would overlap
    // the new cards.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const QList<ExamAlertItem> shown = notices::filtered(m_alerts, m_category);
    for (const ExamAlertItem& item : shown) m_list->addWidget(buildAlertCard(item));
    if (shown.isEmpty()) {
        auto* none = new ui::Label(QStringLiteral("No alerts found for ") + m_category, ui::TextStyles::Body);
        none->setObjectName(QStringLiteral("examAlertsNone"));
        none->setRole(AppColors::Role::TextMuted);
        none->setAlignment(Qt::AlignHCenter);
        none->setContentsMargins(0, 60, 0, 0);
        m_list->addWidget(none);
    }
    m_scaffold->setState(ui::ScreenScaffold::State::Content);
    // Reached only when content is shown; the skeleton path above returns without the signal.
    Q_EMIT alertsShown();
}

QWidget* ExamNotificationsScreen::buildAlertCard(const ExamAlertItem& item) {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("examAlertCard"));
    card->setDecoration([](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(16);
        return d;
    });
    auto* column = card->column(14, 8);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    // The look is asked of the screen, as the new card has no parent yet. On the light look the
    // ink is darkened by a factor of 150, which divides the colour's brightness by 1.5.
    top->addWidget(ui::Badge::tinted(item.type, pal::ink(accentColor(notices::accent(item.type)), this)));
    top->addWidget(ui::Badge::tinted(item.examName, pal::ink(AppColors::slate, this)));
    top->addStretch();
    auto* date = new ui::Label(noticeDate(item.date), ui::TextStyles::Caption);
    date->setRole(AppColors::Role::TextMuted);
    top->addWidget(date);
    column->addLayout(top);

    auto* title = new ui::Label(item.title, ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("examAlertTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    if (item.shortDescription && !item.shortDescription->isEmpty()) {
        auto* text = new ui::LinesLabel(*item.shortDescription, ui::TextStyles::Caption, 2);
        text->setRole(AppColors::Role::TextSecondary);
        column->addWidget(text);
    }

    // A missing, zero or negative count gives no pill. With neither pill nor link the card ends
    // here, so no empty row adds spacing at its foot.
    const bool vacancies = item.totalVacancies && *item.totalVacancies >= 1;
    const bool link = item.url && !item.url->isEmpty();
    if (!vacancies && !link) return card;
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    if (vacancies) {
        auto* pill = new ui::Card;
        pill->setObjectName(QStringLiteral("examAlertVacancies"));
        pill->setDecoration([](const QWidget*) {
            BoxDecoration d;
            d.color = AppColors::withOpacity(AppColors::emerald, pal::kSoftTint);
            d.radius = CornerRadii::all(12);
            return d;
        });
        auto* row = pill->row(0, 4);
        row->setContentsMargins(8, 3, 10, 3);
        auto* people = new ui::Icon(QStringLiteral("groups"), 14);
        people->setRole(AppColors::Role::Success);
        row->addWidget(people);
        // The fixed US locale groups digits the same way on every system: 12345 reads "12,345
        // Vacancies".
        auto* count = new ui::Label(QLocale(QLocale::English, QLocale::UnitedStates).toString(*item.totalVacancies) +
                                        QStringLiteral(" Vacancies"),
                                    ui::TextStyles::Caption, 700, AppColors::Role::Success);
        row->addWidget(count);
        bottom->addWidget(pill);
    }
    bottom->addStretch();
    if (link) {
        auto* open = new ui::Button(notices::linkLabel(item), ui::Button::Variant::Text);
        open->setObjectName(QStringLiteral("examAlertLink"));
        open->setTrailingIconName(QStringLiteral("open_in_new"), 16);
        open->setColors(Qt::transparent, pal::ink(AppColors::accent, this));
        open->setPadding(QMargins(6, 4, 6, 4));
        // The address is copied because item belongs to a list local to showAlerts, which is gone
        // by the time the button is tapped.
        const QString url = *item.url;
        connect(open, &QAbstractButton::clicked, this, [this, url] { openAlertUrl(url); });
        bottom->addWidget(open);
    }
    column->addLayout(bottom);
    return card;
}
