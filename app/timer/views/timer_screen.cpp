/*
 * Runs the focus timer page on top of BackgroundTimerService, which does the counting. The start,
 * reset, skip and mode handlers command the engine, set the page's own fields and call refresh(),
 * which writes those fields to the widgets; engine changes come back through onBgStateChanged(). A
 * finished focus phase or a press on save leads to saveActiveSession(), which asks in a dialog,
 * logs the session and reloads the figures. The sections must be built before arrange(), and
 * refresh() does nothing until that has run. The saving and loading coroutines hold a guard,
 * because the page can be destroyed while they wait.
 */
#include "timer/views/timer_screen.h"

#include "ui/side_scroller.h"
#include "ui/app_colors.h"
#include "base/clock.h"
#include "base/log.h"
#include "core/screen_catalogue.h"
#include "timer/domain/background_timer_service.h"
#include "timer/views/focus_session_complete_modal.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/pip_service.h"
#include "timer/views/timer_palette.h"
#include "timer/domain/timer_texts.h"
#include "timer/views/timer_widgets.h"
#include "base/us_date_format.h"
#include "ui/buttons.h"
#include "ui/text_styles.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/shimmer_effect.h"
#include "ui/snack_bar.h"
#include "ui/stat_tile.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/tokens.h"
#include "base/iso_time.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Room kept under the start button when the dial is fitted to the page.
constexpr int kConsoleClearance = 12;


// The mode string is what m_mode holds and what is passed to the engine and compared in the code
// below, so it stays untranslated. Title and subtitle go through tr() when the tabs are built.
struct ModeInfo {
    const char* mode;
    const char* title;
    const char* icon;
    const char* subtitle;
    QColor color;
};
// A tab's index is used directly as an index into this table, both to switch the mode and to find
// the tab to mark, so the order here is the order on screen. A mode other than Stopwatch is
// treated as a countdown.
const ModeInfo kModes[] = {
    {"Pomodoro", "Pomodoro", "alarm", "25m / 5m", QColor::fromRgba(AppColors::failure)},
    {"Stopwatch", "Stopwatch", "timer", "Count-Up", AppColors::getAccent()},
    {"Timed", "Timed", "hourglass_bottom", "Custom Target", QColor::fromRgba(AppColors::violet)},
};

// The engine is shared and outlives the page, so a timer can go on counting while another screen
// is open and the next page picks it up.
BackgroundTimerService& engine() {
    return BackgroundTimerService::instance();
}

ui::Card* card(QWidget* parent) {
    return new ui::Card(parent);
}

// The four figures, two by two, cells as tall as their text needs.
class StatsGrid : public QWidget {
public:
    // The policy and hasHeightForWidth() both tell a layout that the height follows from the
    // width. Without them the grid would be sized from its hint alone, and a narrow window could
    // cut wrapped labels.
    explicit StatsGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Filled by buildStatsGrid(), in reading order. The tiles are created with the grid as parent,
    // so these pointers own nothing.
    QList<ui::StatTile*> cards;

    // The cells keep their proportions, and grow where a tile's wrapped
    // label needs more height.
    int cellHeight(int width) const {
        // The 12 is the gap between the two columns; heightForWidth() and resizeEvent() use the
        // same gap, and the three must agree or the tiles would not fit the height asked for.
        const qreal cellWidth = (width - 12) / 2.0;
        const qreal height = std::clamp<qreal>(96.0, 94.0, 140.0);
        // The ratio limits matter at the extremes. A grid 400 wide has cells of 194, a ratio of
        // 2.02 and so a height of 96. At 620 the cells are 304 wide, the ratio of 3.17 is cut to
        // 2.4 and the height becomes 127.
        const qreal ratio = std::clamp<qreal>(cellWidth / height, 1.1, 2.4);
        int h = int(std::round(cellWidth / ratio));
        // The neediest tile sets the height for the whole grid, which keeps both rows equal.
        for (const ui::StatTile* tile : cards) h = std::max(h, tile->heightForWidth(int(cellWidth)));
        return h;
    }
    bool hasHeightForWidth() const override { return true; }
    // Two rows and the gap between them: at width 400, with cells 96 high, this gives 204.
    int heightForWidth(int width) const override { return 2 * cellHeight(width) + 12; }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int w = (width() - 12) / 2;
        const int h = cellHeight(width());
        // Indexes 0 and 1 fill the top row, 2 and 3 the lower one. The cell width is a whole
        // number, so an odd grid width such as 401 gives cells of 194 and leaves one pixel free at
        // the right.
        for (int i = 0; i < cards.size(); ++i) {
            cards[i]->setGeometry((i % 2) * (w + 12), (i / 2) * (h + 12), w, h);
        }
    }
};

// The add-subject dialog: completes with the trimmed name.
class AddSubjectForm : public QWidget {
public:
    // The form reports through the route that shows it: Cancel dismisses the route and a valid
    // name completes it. The caller, showAddSubjectDialog(), therefore gets either no value or a
    // name with text in it.
    explicit AddSubjectForm(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("addSubjectForm"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* title = new ui::Label(tr("Add Subject / Tag"), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
        title->setObjectName(QStringLiteral("addSubjectTitle"));
        column->addWidget(title);
        column->addSpacing(14);
        ui::TextField::Options options;
        options.hint = tr("e.g. History, Geometry, Mock 4...");
        m_field = new ui::TextField(options, this);
        m_field->setObjectName(QStringLiteral("addSubjectField"));
        column->addWidget(m_field);
        column->addSpacing(18);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancel = new ui::Button(tr("Cancel"), ui::Button::Variant::Text, this);
        cancel->setObjectName(QStringLiteral("addSubjectCancel"));
        auto* add = new ui::Button(tr("Add Subject"), ui::Button::Variant::Primary, this);
        add->setObjectName(QStringLiteral("addSubjectConfirm"));
        add->setColors(AppColors::getAccent(), ui::readableInkOn(AppColors::getAccent()));
        row->addWidget(cancel);
        row->addSpacing(8);
        row->addWidget(add);
        column->addLayout(row);
        connect(cancel, &QAbstractButton::clicked, this, [this] {
            if (auto* route = ui::Route::of(this)) route->dismiss();
        });
        // The button and the field's own submit signal share one path, so trimming and the check
        // for an empty name apply to both.
        connect(add, &QAbstractButton::clicked, this, [this] { submit(); });
        connect(m_field, &ui::TextField::submitted, this, [this] { submit(); });
        // Focus waits for the next pass of the event loop, because in the constructor the form is
        // not yet part of a dialog. With m_field as context the call is dropped if the field is
        // destroyed first.
        QTimer::singleShot(0, m_field, [field = m_field] {
            if (QWidget* editor = field->editor()) editor->setFocus();
        });
    }

private:
    void submit() {
        const QString name = m_field->text().trimmed();
        // Blank input leaves the dialog open. Trimming comes first, so a name of spaces counts as
        // blank, and " Algebra " is completed as "Algebra".
        if (name.isEmpty()) return;
        if (auto* route = ui::Route::of(this)) route->complete(name);
    }
    ui::TextField* m_field;
};

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TimerScreen::TimerScreen(Navigate onNavigate, QString initialMode, QWidget* parent)
    : QWidget(parent), m_onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("timerScreen"));

    // The requested mode is matched loosely and without regard to case. "stop" is tested first, so
    // a text holding both words, such as "stopwatch timer", gives Stopwatch; "timer" alone gives
    // Timed, and other text gives Pomodoro. An empty request leaves m_mode at its initial value.
    if (!initialMode.isEmpty()) {
        const QString lower = initialMode.toLower();
        if (lower.contains(QLatin1String("stop"))) {
            m_mode = QStringLiteral("Stopwatch");
        } else if (lower.contains(QLatin1String("time"))) {
            m_mode = QStringLiteral("Timed");
        } else {
            m_mode = QStringLiteral("Pomodoro");
        }
    }

    // The stack holds the skeleton and the real page; refresh() picks one of them by m_isLoading.
    m_stack = new QStackedLayout(this);
    m_skeleton = buildSkeleton();
    m_stack->addWidget(m_skeleton);
    m_page = new ui::PageColumn(1240, QMargins(16, 12, 16, 0), this);
    m_page->setObjectName(QStringLiteral("timerPage"));
    m_stack->addWidget(m_page);
    m_body = new QWidget(m_page->column());
    m_page->addWidget(m_body);
    m_page->addSpacing(90);

    // The sections take m_body as their parent, so it has to exist by now, and arrange() needs the
    // whole set.
    m_header = buildHeader();
    m_modeSwitcher = buildModeSwitcher();
    m_subjectCard = buildSubjectCard();
    m_dial = new timerui::TimerDial(m_body);
    m_console = buildControlConsole();
    m_pomodoroCard = buildPomodoroCard();
    m_statsGrid = buildStatsGrid();
    m_historyCard = static_cast<ui::Card*>(buildSessionHistoryCard());
    m_tipsCard = buildTipsCard();
    // Set before arrange(), which reads it to choose one column or two.
    m_wide = width() >= ui::Breakpoint::kWideCharts;
    arrange();

    // Follow the engine.
    BackgroundTimerService& bg = engine();
    // The engine is initialised before the page listens to it or reads its state.
    bg.initialize();
    bg.stateNotifier.listen(this, [this](const TimerState&) { onBgStateChanged(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) return;
        // After a time in the background the engine catches up first and the page reads it
        // afterwards. In the other order the page would show the count from before the pause in
        // activity.
        engine().syncOnResume();
        onBgStateChanged();
    });
    // Takes over the engine's present state without waiting for its next change, since a timer may
    // still be running from an earlier visit to the page.
    onBgStateChanged();

    // The coroutine runs at once up to its first wait, so cached subjects are already in
    // m_subjects when the chips are built. The explicit rebuild is still needed: applySubjects()
    // skips it when the cached list is empty or equal to the current one.
    loadTimerData();
    rebuildSubjectChips();
    refresh();

    // A countdown that ran out while no page was shown is handled now.
    QTimer::singleShot(0, this, [this] { handleCompletionLeftByEngine(); });
}

TimerScreen::~TimerScreen() {
    // The list outlives the model and delegate it reads (it is a child).
    if (m_todayList) {
        m_todayList->list()->setModel(nullptr);
        m_todayList->list()->setDelegate(nullptr);
    }
}

QWidget* TimerScreen::buildSkeleton() {
    auto* blocks = new QWidget;
    auto* column = new QVBoxLayout(blocks);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    for (int height : {44, 64, 90, 260, 120, 200}) {
        auto* block = new ui::Card;
        block->setFixedHeight(height);
        column->addWidget(block);
    }
    // The stretch takes up the spare height, so the blocks stay together at the top in a tall
    // window.
    column->addStretch(1);
    auto* shimmer = new ui::ShimmerEffect(blocks, 1400, this);
    shimmer->setObjectName(QStringLiteral("timerSkeleton"));
    return shimmer;
}

QWidget* TimerScreen::buildHeader() {
    auto* header = new QWidget(m_body);
    header->setObjectName(QStringLiteral("timerHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), 22, header);
    back->setObjectName(QStringLiteral("timerBack"));
    back->setToolTip(tr("Back to Hub"));
    back->setRole(AppColors::Role::TextPrimary);
    connect(back, &QAbstractButton::clicked, this, [this] {
        // Without a callback the button does nothing.
        if (m_onNavigate) m_onNavigate(navigation::kHome);
    });
    row->addWidget(back);

    // Tile and icon are kept as members because refresh() recolours them with the active tint and
    // changes the icon during a break.
    m_phaseTile = new ui::Card(header);
    m_phaseTile->setFixedSize(38, 38);
    auto* tileLayout = new QHBoxLayout(m_phaseTile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_phaseIcon = new ui::Icon(QStringLiteral("timer"), 20, m_phaseTile);
    m_phaseIcon->setObjectName(QStringLiteral("timerPhaseIcon"));
    tileLayout->addWidget(m_phaseIcon, 0, Qt::AlignCenter);
    row->addWidget(m_phaseTile);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = new ui::Label(tr("Focus Timer"), ui::TextStyles::Title, AppColors::Role::TextPrimary, header);
    title->setObjectName(QStringLiteral("timerTitle"));
    title->setElide(Qt::ElideRight);
    titles->addWidget(title);
    auto* motto = new ui::Label(tr("PRESS ON UNTIL YOU WIN"), ui::TextStyles::Caption, 800, AppColors::Role::TextPrimary, header);
    motto->setTextStyle(ui::TextStyles::Caption, 800, 1.6);
    motto->setColor(AppColors::getAccent());
    motto->setElide(Qt::ElideRight);
    titles->addWidget(motto);
    // The titles take the spare width and are elided when it runs short, which keeps the buttons
    // on the right in view in a narrow window.
    row->addLayout(titles, 1);

    auto* pip = new ui::IconButton(QStringLiteral("picture_in_picture_alt"), 22, header);
    pip->setObjectName(QStringLiteral("timerPipButton"));
    pip->setToolTip(tr("Picture-in-Picture Mode"));
    connect(pip, &QAbstractButton::clicked, this, [this] { enterPipMode(); });
    row->addWidget(pip);

    m_muteButton = new ui::IconButton(QStringLiteral("volume_up"), 22, header);
    m_muteButton->setObjectName(QStringLiteral("timerMuteButton"));
    connect(m_muteButton, &QAbstractButton::clicked, this, [this] {
        // Only the flag changes here; refresh() derives the icon and the tooltip from it.
        m_isMuted = !m_isMuted;
        refresh();
    });
    row->addWidget(m_muteButton);
    return header;
}

QWidget* TimerScreen::buildModeSwitcher() {
    auto* switcher = card(m_body);
    switcher->setObjectName(QStringLiteral("modeSwitcher"));
    auto* row = switcher->row(6, 6);
    QList<ui::TabItem> tabs;
    // Tabs are appended in table order, which is what lets the activated signal's index select the
    // mode.
    for (const ModeInfo& info : kModes) tabs.append(ui::TabItem{tr(info.title), QString::fromLatin1(info.icon), tr(info.subtitle), info.color});
    m_modeTabs = new ui::SegmentedTabs(tabs, switcher);
    m_modeTabs->setLook(ui::SegmentedTabs::Look::Tinted);
    m_modeTabs->setObjectName(QStringLiteral("modeTabs"));
    for (int i = 0; i < m_modeTabs->count(); ++i)
        m_modeTabs->segment(i)->setObjectName(QStringLiteral("mode") + QString::fromLatin1(kModes[i].mode));
    // A refused switch is put back by refresh().
    connect(m_modeTabs, &ui::SegmentedTabs::activated, this,
            [this](int index) { switchMode(QString::fromLatin1(kModes[index].mode)); });
    row->addWidget(m_modeTabs, 1);
    return switcher;
}

QWidget* TimerScreen::buildSubjectCard() {
    auto* subjectCard = card(m_body);
    subjectCard->setObjectName(QStringLiteral("subjectCard"));
    auto* column = subjectCard->column(16, 12);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new ui::Label(tr("Focus Target Subject"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, subjectCard),
                       1);
    auto* add = new ui::Button(tr("+ Add Custom"), ui::Button::Variant::Text, subjectCard);
    add->setObjectName(QStringLiteral("addSubjectLink"));
    add->setColors(Qt::transparent, AppColors::getAccent());
    add->setPadding(QMargins(6, 4, 6, 4));
    add->setTextStyle(ui::TextStyles::Label, 700);
    connect(add, &QAbstractButton::clicked, this, [this] { showAddSubjectDialog(); });
    heading->addWidget(add);
    column->addLayout(heading);

    auto* strip = new QWidget;
    m_chipRow = new QHBoxLayout(strip);
    m_chipRow->setContentsMargins(0, 0, 0, 8);
    m_chipRow->setSpacing(8);
    // This stretch has to remain the last item: rebuildSubjectChips() inserts its chips just
    // before it, and it pushes them to the left.
    m_chipRow->addStretch(1);
    auto* scroll = new ui::SideScroller(strip, subjectCard);
    scroll->setObjectName(QStringLiteral("subjectChipsScroll"));
    scroll->setFixedHeight(48);
    column->addWidget(scroll);
    return subjectCard;
}

QWidget* TimerScreen::buildControlConsole() {
    auto* console = new QWidget(m_body);
    console->setObjectName(QStringLiteral("controlConsole"));
    auto* column = new QVBoxLayout(console);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(18);
    buttons->addStretch(1);
    auto* reset = new ui::IconButton(QStringLiteral("refresh"), 24, console);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setToolTip(tr("Reset Timer"));
    reset->setDiameter(48);
    reset->setBackground(AppColors::Role::CardSurfaceLight);
    connect(reset, &QAbstractButton::clicked, this, [this] { resetTimer(); });
    buttons->addWidget(reset, 0, Qt::AlignVCenter);

    m_playButton = new timerui::PlayButton(console);
    m_playButton->setObjectName(QStringLiteral("playPauseButton"));
    connect(m_playButton, &QAbstractButton::clicked, this, [this] { toggleTimer(); });
    buttons->addWidget(m_playButton, 0, Qt::AlignVCenter);

    m_skipButton = new ui::IconButton(QStringLiteral("skip_next"), 24, console);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setToolTip(tr("Skip to Next Stage"));
    m_skipButton->setDiameter(48);
    m_skipButton->setBackground(AppColors::Role::CardSurfaceLight);
    connect(m_skipButton, &QAbstractButton::clicked, this, [this] { skipPomodoro(); });
    buttons->addWidget(m_skipButton, 0, Qt::AlignVCenter);

    // Saving is offered twice. This round button appears outside the Pomodoro mode, while
    // m_saveAndLog appears in each mode once a second has been counted. Both call
    // saveActiveSession() without a length, so the time comes from elapsedSeconds().
    m_saveIcon = new ui::IconButton(QStringLiteral("bookmark_added"), 24, console);
    m_saveIcon->setObjectName(QStringLiteral("saveSessionIcon"));
    m_saveIcon->setToolTip(tr("Save Session"));
    m_saveIcon->setDiameter(48);
    m_saveIcon->setColor(QColor::fromRgba(AppColors::success));
    connect(m_saveIcon, &QAbstractButton::clicked, this, [this] { saveActiveSession(); });
    buttons->addWidget(m_saveIcon, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Created without text, because the label carries the elapsed time and refresh() writes it
    // anew.
    m_saveAndLog = new ui::Button(QString(), ui::Button::Variant::Primary, console);
    m_saveAndLog->setObjectName(QStringLiteral("saveAndLogButton"));
    m_saveAndLog->setIconName(QStringLiteral("check"), 18);
    m_saveAndLog->setColors(QColor::fromRgba(AppColors::success), ui::readableInkOn(QColor::fromRgba(AppColors::success)));
    m_saveAndLog->setTextStyle(ui::TextStyles::Label, 800);
    connect(m_saveAndLog, &QAbstractButton::clicked, this, [this] { saveActiveSession(); });
    column->addWidget(m_saveAndLog);

    m_presetRow = new QWidget(console);
    m_presetRow->setObjectName(QStringLiteral("presetRow"));
    auto* presets = new QHBoxLayout(m_presetRow);
    presets->setContentsMargins(0, 0, 0, 0);
    presets->setSpacing(8);
    presets->addStretch(1);
    for (int minutes : {15, 25, 45, 60}) {
        auto* chip = new ui::Chip(QString::number(minutes) + QLatin1Char('m'), ui::Chip::Variant::Choice, m_presetRow);
        chip->setObjectName(QStringLiteral("preset%1").arg(minutes));
        // The property lets refresh() find the chip that matches m_focusMinutes without reading
        // its label. If no preset matches, none is marked.
        chip->setProperty("minutes", minutes);
        chip->setTextStyle(ui::TextStyles::Label, 500, 800);
        chip->setRadius(12);
        chip->setFixedSize(58, 34);
        connect(chip, &QAbstractButton::clicked, this, [this, minutes] { setFocusPreset(minutes); });
        m_presets << chip;
        presets->addWidget(chip);
    }
    presets->addStretch(1);
    column->addWidget(m_presetRow);
    return console;
}

QWidget* TimerScreen::buildPomodoroCard() {
    auto* pomodoro = card(m_body);
    pomodoro->setObjectName(QStringLiteral("pomodoroCard"));
    auto* column = pomodoro->column(16, 12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ui::Label(QStringLiteral("🍅"), ui::TextStyles::Heading, 400, AppColors::Role::TextPrimary, pomodoro));
    // Title and badge start empty; the set number and the phase are filled in by refresh().
    m_pomodoroTitle = new ui::Label(QString(), ui::TextStyles::Heading, AppColors::Role::TextPrimary, pomodoro);
    m_pomodoroTitle->setObjectName(QStringLiteral("pomodoroTitle"));
    heading->addWidget(m_pomodoroTitle, 1);
    m_phaseBadge = new ui::Label(QString(), ui::TextStyles::Caption, 800, AppColors::Role::TextPrimary, pomodoro);
    m_phaseBadge->setObjectName(QStringLiteral("pomodoroPhaseBadge"));
    m_phaseBadge->setColor(QColor::fromRgba(AppColors::success));
    m_phaseBadge->setContentsMargins(8, 3, 8, 3);
    m_phaseBadge->setStyleSheet(QStringLiteral("background:rgba(16,185,129,38);border-radius:8px;"));
    heading->addWidget(m_phaseBadge);
    column->addLayout(heading);
    m_steps = new timerui::PomodoroSteps(pomodoro);
    m_steps->setObjectName(QStringLiteral("pomodoroSteps"));
    column->addWidget(m_steps);
    return pomodoro;
}

QWidget* TimerScreen::buildStatsGrid() {
    auto* grid = new StatsGrid(m_body);
    grid->setObjectName(QStringLiteral("statsGrid"));
    struct Figure {
        const char* name;
        const char* title;
        const char* icon;
        QColor color;
    };
    const Figure figures[] = {
        {"statTodayFocus", "Today's Focus", "schedule", AppColors::getAccent()},
        {"statSessionsDone", "Sessions Done", "local_fire_department", QColor::fromRgba(AppColors::orange)},
        {"statAvgPace", "Avg Focus Pace", "trending_up", QColor::fromRgba(AppColors::success)},
        {"statDailyGoal", "Daily Goal %", "pie_chart", QColor::fromRgba(AppColors::violet)},
    };
    // refresh() writes its values to the tiles by index. An entry added or moved in this table
    // needs the same change in the table there, or figures would land under the wrong title or be
    // read past the end.
    for (const Figure& s : figures) {
        auto* stat = new ui::StatTile(tr(s.title), QString::fromLatin1(s.icon), s.color, grid);
        stat->setObjectName(QString::fromLatin1(s.name));
        // The page keeps the tiles to set their values, the grid keeps them to place and measure
        // them.
        m_statCards << stat;
        grid->cards << stat;
    }
    return grid;
}

QWidget* TimerScreen::buildSessionHistoryCard() {
    auto* history = card(m_body);
    history->setObjectName(QStringLiteral("todaySessionsCard"));
    auto* column = history->column(16, 10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto* icon = new ui::Icon(QStringLiteral("history"), 20, history);
    icon->setColor(AppColors::getAccent());
    heading->addWidget(icon);
    heading->addWidget(new ui::Label(tr("Today's Session History"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, history), 1);
    auto* viewAll = new ui::Button(tr("View All"), ui::Button::Variant::Text, history);
    viewAll->setObjectName(QStringLiteral("viewAllSessions"));
    viewAll->setColors(Qt::transparent, AppColors::getAccent());
    viewAll->setPadding(QMargins(6, 4, 6, 4));
    viewAll->setTextStyle(ui::TextStyles::Caption, 700);
    connect(viewAll, &QAbstractButton::clicked, this, [this] {
        if (m_onNavigate) m_onNavigate(navigation::kSessionHistory);
    });
    heading->addWidget(viewAll);
    column->addLayout(heading);

    m_historyEmpty = new ui::Label(tr("No sessions logged today yet.\nStart the focus timer above or tap + Log!"), ui::TextStyles::Caption, AppColors::Role::TextMuted, history);
    m_historyEmpty->setObjectName(QStringLiteral("todaySessionsEmpty"));
    m_historyEmpty->setAlignment(Qt::AlignCenter);
    m_historyEmpty->setWordWrap(true);
    m_historyEmpty->setLineHeight(1.4);
    // The note and the list share this place in the column, and rebuildSessionRows() shows one of
    // them at a time.
    column->addWidget(m_historyEmpty, 1);

    // The delegate and the model belong to the page, and the list works with plain pointers to
    // them. Row content is produced on demand by todayRow(), so new data only has to be put into
    // the model.
    m_todayDelegate = std::make_unique<ui::ListRowDelegate>([this](int index) { return todayRow(index); });
    m_todayList = new ui::VirtualListView(history);
    m_todayList->setObjectName(QStringLiteral("todaySessionsList"));
    m_todayList->list()->setDelegate(m_todayDelegate.get());
    m_todayList->list()->setModel(&m_todayModel);
    m_todayList->setViewportMargins(0, 0, 6, 0);
    connect(m_todayList->list(), &ui::VirtualList::actionTriggered, this, [this](int index, const QString& id) {
        // The index is checked against the model before use. The row itself is then copied into
        // deleteSessionRow(), which must not depend on the index while its dialog is open.
        if (id == QLatin1String("delete") && index >= 0 && index < m_todayModel.rowCount())
            deleteSessionRow(m_todayModel.at(index));
    });
    column->addWidget(m_todayList, 1);
    return history;
}

QWidget* TimerScreen::buildTipsCard() {
    auto* tips = card(m_body);
    tips->setObjectName(QStringLiteral("tipsCard"));
    auto* column = tips->column(16, 8);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ui::Label(QStringLiteral("⚡"), ui::TextStyles::Heading, 400, AppColors::Role::TextPrimary, tips));
    heading->addWidget(new ui::Label(tr("Focus Mastery Tips"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, tips), 1);
    column->addLayout(heading);
    for (const QString& tip : {tr("1. Keep your phone in another room or on Do Not Disturb mode."),
                               tr("2. Stick to 1 subject per Pomodoro sprint for maximum retention."),
                               tr("3. Stand up, hydrate, and stretch during 5-minute break periods.")}) {
        auto* line = new ui::Label(tip, ui::TextStyles::Caption, AppColors::Role::TextSecondary, tips);
        line->setWordWrap(true);
        line->setLineHeight(1.35);
        column->addWidget(line);
    }
    return tips;
}

void TimerScreen::arrange() {
    // A widget can have only one layout, so the old one goes first. Deleting it also deletes its
    // nested layouts but not the sections, which remain children of m_body and are placed again
    // below.
    if (QLayout* old = m_body->layout()) delete old;
    const QList<QWidget*> sections = {m_header,       m_modeSwitcher, m_subjectCard, m_dial,    m_console,
                                      m_pomodoroCard, m_statsGrid,    m_historyCard, m_tipsCard};
    for (QWidget* s : sections) s->setParent(m_body);
    m_dial->setLarge(m_wide);

    auto* root = new QVBoxLayout(m_body);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);
    root->addWidget(m_header);
    // The wide form puts the timer and its controls on the left and the figures, history and tips
    // on the right. The narrow form keeps the same order in one column.
    if (m_wide) {
        auto* columns = new QHBoxLayout;
        columns->setSpacing(20);
        auto* left = new QVBoxLayout;
        left->setSpacing(16);
        for (QWidget* w : {m_modeSwitcher, m_subjectCard, static_cast<QWidget*>(m_dial), m_console}) left->addWidget(w);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->setSpacing(16);
        for (QWidget* w : {m_pomodoroCard, m_statsGrid, static_cast<QWidget*>(m_historyCard), m_tipsCard}) {
            right->addWidget(w);
        }
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        root->addLayout(columns);
        // A fixed card height lets the list inside scroll; rebuildSessionRows() lifts the list's
        // own limits to match.
        m_historyCard->setFixedHeight(260);
    } else {
        for (QWidget* w : {m_modeSwitcher, m_subjectCard, static_cast<QWidget*>(m_dial), m_console, m_pomodoroCard,
                           m_statsGrid, static_cast<QWidget*>(m_historyCard), m_tipsCard}) {
            root->addWidget(w);
        }
        // Undoes the fixed height of the wide form, which had set both the minimum and the
        // maximum. Now the list's height decides.
        m_historyCard->setMinimumHeight(0);
        m_historyCard->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // Everything is shown here and the final refresh() hides what the mode does not use, such as
    // the Pomodoro card in Stopwatch mode. With the two swapped, those parts would come back.
    for (QWidget* s : sections) s->show();
    // Opens the gate in refresh(). The calls after it rely on this, as do the engine callbacks
    // that follow in the constructor.
    m_arranged = true;
    fitDial();
    rebuildSessionRows();
    refresh();
}

void TimerScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= ui::Breakpoint::kWideCharts;
    // Sections are laid out again only when the width crosses the limit, not on each step of a
    // drag.
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
    }
    fitDial();
    // Once more when the page has taken its new size.
    QTimer::singleShot(0, this, &TimerScreen::fitDial);
}

void TimerScreen::fitDial() {
    // The dial takes what the page's height leaves under the controls above
    // it and over the start button, so that the button is in view without
    // scrolling; in a very short window the ring stops at its smallest.
    QWidget* viewport = m_page->viewport();
    // There is nothing to fit until the page has a viewport with a height, as when it has not been
    // shown yet.
    if (!viewport || viewport->height() <= 0) return;
    // Pending layout changes are applied from the body up to the page, so that the positions read
    // next are current. Otherwise a section just hidden or moved would still count at its old
    // place.
    for (QWidget* w = m_body; w && w != m_page; w = w->parentWidget()) {
        if (w->layout()) w->layout()->activate();
    }
    // The scroll offset is added back so that the result does not depend on how far the page is
    // scrolled: 250 at the top stays 250 after scrolling by 300, where the mapped position is -50.
    const int top = m_dial->mapTo(viewport, QPoint(0, 0)).y() + m_page->verticalScrollBar()->value();
    // The distance from the dial's lower edge to the bottom of the start button. It stays the same
    // when the dial changes its size, so the calculation does not feed on its own result.
    const int below = m_playButton->mapTo(m_body, QPoint(0, m_playButton->height())).y() - m_dial->geometry().bottom();
    // With a viewport 700 high, 250 above the dial and 90 below it, the dial gets 700 - 250 - 90 -
    // 12 = 348.
    m_dial->setRoom(viewport->height() - top - below - kConsoleClearance);
}

// ---------------------------------------------------------------------------
// Showing the state

QColor TimerScreen::activeColor() const {
    // The one source of the page's tint. refresh() hands the result to the phase tile, the dial,
    // the start button and the presets, so they change together.
    return AppColors::get(timertext::activeTint(m_isBreak, m_mode), this);
}

QString TimerScreen::formatMoodWithEmoji(const QString& mood) {
    // Matches by substring and without regard to case, so "good" becomes "😊 Good". A text with
    // none of the five words is returned unchanged.
    const QString upper = mood.toUpper();
    if (upper.contains(QLatin1String("GREAT"))) return QStringLiteral("😄 Great");
    if (upper.contains(QLatin1String("GOOD"))) return QStringLiteral("😊 Good");
    if (upper.contains(QLatin1String("OKAY"))) return QStringLiteral("😐 Okay");
    if (upper.contains(QLatin1String("BAD"))) return QStringLiteral("😔 Bad");
    if (upper.contains(QLatin1String("TERRIBLE"))) return QStringLiteral("😫 Terrible");
    return mood;
}

int TimerScreen::elapsedSeconds() const {
    if (m_mode == QLatin1String("Stopwatch")) return m_stopwatchSeconds;
    // While the engine holds a countdown, the time it counted (a preset chosen
    // while it is paused changes the page's figures, not the time counted).
    const TimerState& s = engine().state();
    // The engine's isRunning stays true while it is paused, so both cases come here. With 1500
    // seconds in total and 1200 remaining the result is 300, whatever preset is chosen meanwhile.
    if (s.isRunning && !s.isStopwatch()) return std::max(0, s.totalSeconds - s.remainingSeconds);
    // With no countdown in the engine the page's own figures are used. The floor at zero covers a
    // remaining time longer than the phase.
    return std::max(0, phaseLength() - m_remainingSeconds);
}

void TimerScreen::refresh() {
    // The sections exist but have no layout before arrange() has run; calls made before that are
    // ignored, and arrange() ends with a refresh of its own.
    if (!m_arranged) return;
    m_stack->setCurrentWidget(m_isLoading ? m_skeleton : static_cast<QWidget*>(m_page));
    const QColor active = activeColor();
    const bool stopwatch = m_mode == QLatin1String("Stopwatch");

    // Header.
    BoxDecoration tile;
    tile.color = AppColors::withOpacity(active, 0.15);
    tile.radius = CornerRadii::all(12);
    tile.borderColor = AppColors::withOpacity(active, 0.35);
    tile.borderWidth = 1;
    m_phaseTile->setDecoration(tile);
    m_phaseIcon->setName(m_isBreak ? QStringLiteral("free_breakfast") : QStringLiteral("timer"));
    m_phaseIcon->setColor(active);
    m_muteButton->setIconName(m_isMuted ? QStringLiteral("volume_off") : QStringLiteral("volume_up"));
    m_muteButton->setToolTip(m_isMuted ? tr("Unmute Sound") : tr("Mute Sound"));

    // Mode switcher.
    for (int i = 0; i < m_modeTabs->count(); ++i) {
        // Setting the index from m_mode also undoes a tab press that did not change the mode.
        if (QString::fromLatin1(kModes[i].mode) == m_mode) m_modeTabs->setCurrentIndex(i);
    }

    // Subjects.
    for (ui::Chip* chip : m_subjectChips) chip->setChecked(chip->text() == m_subject);

    // Dial.
    double progress = 0;
    if (stopwatch) {
        // A stopwatch has no end, so the ring goes round once an hour: 5400 seconds leave 1800
        // past the full hour and show as 0.5.
        progress = (m_stopwatchSeconds % 3600) / 3600.0;
    } else if (phaseLength() > 0) {
        // The check for a positive length avoids a division by zero. For a phase of 1500 seconds
        // with 1200 remaining the ring shows 0.2; the clamp keeps it within the circle when the
        // remaining time exceeds the phase.
        progress = std::clamp(static_cast<double>(phaseLength() - m_remainingSeconds) / phaseLength(), 0.0, 1.0);
    }
    QString tag;
    if (m_isRunning) {
        tag = m_isBreak ? tr("☕ REST BREAK") : tr("🔥 DEEP FOCUS");
    } else {
        tag = stopwatch ? tr("⏱️ READY TO TRACK") : tr("⚡ READY TO FOCUS");
    }
    m_dial->setContent(progress, active, m_isRunning, tag,
                       timertext::dialTime(stopwatch ? m_stopwatchSeconds : m_remainingSeconds), m_subject);

    // Console.
    m_playButton->setState(m_isRunning, active);
    m_skipButton->setVisible(m_mode == QLatin1String("Pomodoro"));
    m_saveIcon->setVisible(m_mode != QLatin1String("Pomodoro"));
    const int elapsed = elapsedSeconds();
    if (elapsed >= 1) {
        m_saveIcon->setBackground(AppColors::withOpacity(QColor::fromRgba(AppColors::success), 0.18));
    } else {
        m_saveIcon->setBackground(AppColors::Role::CardSurfaceLight);
    }
    // One second is also the least that saveActiveSession() accepts, so this button is not offered
    // for a time that would be refused.
    m_saveAndLog->setVisible(elapsed >= 1);
    m_saveAndLog->setText(tr("SAVE & LOG SESSION (") + timertext::elapsed(elapsed) + QLatin1Char(')'));
    m_presetRow->setVisible(!stopwatch);
    for (ui::Chip* chip : m_presets) {
        chip->setChecked(chip->property("minutes").toInt() == m_focusMinutes);
        chip->setAccent(active);
    }

    // Pomodoro cycle.
    m_pomodoroCard->setVisible(m_mode == QLatin1String("Pomodoro"));
    m_pomodoroTitle->setText(tr("Pomodoro Cycle (Set %1/4)").arg(m_pomodoroSet));
    m_phaseBadge->setText(m_isBreak ? tr("Break Phase") : tr("Focus Phase"));
    m_steps->setCurrent(m_pomodoroSet);

    // Today's figures.
    const std::pair<QString, QString> figures[] = {
        {timertext::todayFocus(m_todayMinutes), tr("2h goal")},
        {QString::number(m_todaySessions), tr("Target: 6 sessions")},
        {timertext::averagePace(m_todayMinutes, m_todaySessions), tr("High efficiency")},
        {timertext::dailyGoalPercent(m_todayMinutes), timertext::minutesLeft(m_todayMinutes)},
    };
    // The values are matched to the tiles by position, in the order in which buildStatsGrid()
    // created them.
    for (int i = 0; i < m_statCards.size(); ++i) {
        m_statCards[i]->setValue(figures[i].first);
        m_statCards[i]->setTrend(figures[i].second);
    }
    // New text may wrap differently and change the height a tile needs, so the layout is told to
    // ask the grid again.
    m_statsGrid->updateGeometry();
}

void TimerScreen::rebuildSubjectChips() {
    // Deletion is deferred because a rebuild can start from a signal of one of these chips, and
    // deleting the sender while its signal is being handled would crash.
    for (ui::Chip* chip : m_subjectChips) chip->deleteLater();
    m_subjectChips.clear();
    int index = 0;
    for (const QString& name : m_subjects) {
        // A tap selects; a long press (or a right click) asks to delete.
        const QColor color = AppColors::get(timertext::subjectTint(name), this);
        auto* chip = new ui::Chip(name, ui::Chip::Variant::Choice);
        chip->setLeadingDot(color);
        chip->setAccent(color);
        chip->setSelectedTextRole(AppColors::Role::TextPrimary);
        chip->setTextStyle(ui::TextStyles::Label, 500, 700);
        chip->setFixedHeight(36);
        chip->setLongPressEnabled(true);
        chip->setObjectName(QStringLiteral("subjectChip%1").arg(index++));
        // The name is captured by value: the loop variable refers into m_subjects, which may be
        // changed before the chip is pressed.
        connect(chip, &QAbstractButton::clicked, this, [this, name] {
            m_subject = name;
            refresh();
        });
        connect(chip, &ui::Chip::longPressed, this, [this, name] { deleteSubject(name); });
        // The last item is the stretch, so count() - 1 is the place just before it. With only the
        // stretch in the row that is 0. Inserting also gives the chip its parent.
        m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
        m_subjectChips << chip;
    }
    refresh();
}

ui::VirtualList* TimerScreen::todayList() const {
    // Null until the history card has been built.
    return m_todayList ? m_todayList->list() : nullptr;
}

ui::ListRow TimerScreen::todayRow(int index) const {
    ui::ListRow out;
    // An index outside the model gives an empty row.
    if (index < 0 || index >= m_todayModel.rowCount()) return out;
    const SessionLogRow& row = m_todayModel.at(index);
    out.leadingColor = row.color;
    out.title = row.subject;
    // The mood is left out together with its separator when none was recorded, so a row reads
    // "mode • time" without a double bullet.
    out.subtitle = row.mood.isEmpty()
                       ? row.mode + QStringLiteral(" • ") + row.time
                       : row.mode + QStringLiteral(" • ") + formatMoodWithEmoji(row.mood) + QStringLiteral(" • ") + row.time;
    out.trailing = row.duration;
    out.trailingColor = row.color;
    // The id "delete" is what the handler in buildSessionHistoryCard() compares with; change both
    // together.
    out.actions = {{QStringLiteral("delete"), tr("Remove"), QStringLiteral("close"), true}};
    return out;
}

void TimerScreen::rebuildSessionRows() {
    // The model is given the full list, so a change to m_sessionLogs shows only after this method
    // has run.
    m_todayModel.setItems(m_sessionLogs);
    const bool empty = m_sessionLogs.isEmpty();
    m_historyEmpty->setVisible(empty);
    m_todayList->setVisible(!empty);
    m_todayList->setVerticalScrollBarPolicy(m_sessionLogs.size() > 2 ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAsNeeded);
    if (m_wide) {
        // In the wide form the card has a fixed height and the list fills what is left, so limits
        // set for the narrow form are removed.
        m_todayList->setMinimumHeight(0);
        m_todayList->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // At most 200 high, shrinking to its rows.
        const int wanted = int(m_sessionLogs.size()) * 52 + std::max<int>(0, int(m_sessionLogs.size()) - 1) * 8;
        // Rows are reckoned at 52 with gaps of 8. Three rows need 3 * 52 + 2 * 8 = 172 and fit;
        // four need 232, are held at 200 and scroll. With no rows the height is 1, and the list is
        // hidden anyway.
        m_todayList->setFixedHeight(std::min(200, std::max(1, wanted)));
    }
}

// ---------------------------------------------------------------------------
// The engine

void TimerScreen::onBgStateChanged() {
    if (!ui::isMounted(this)) return;
    // A copy, so the values used after refresh() are the ones this call began with even if the
    // engine moves on.
    const TimerState s = engine().state();
    // Read before m_isRunning is overwritten, since the end of a phase is recognised by the change
    // from counting to stopped.
    const bool wasCounting = m_isRunning;
    // An idle engine can also report nothing remaining. Requiring that the page was counting a
    // moment ago separates a phase that just ran out from one that ended earlier, and keeps later
    // notifications from reporting the same end again.
    const bool finished = s.totalSeconds > 0 && s.remainingSeconds <= 0 && !s.isRunning && wasCounting;

    // The page's flag means that time is passing. The engine's own isRunning is also true while
    // paused, so the two must not be exchanged.
    m_isRunning = s.isRunning && !s.isPaused;
    // The phase follows the engine while it holds a timer (and when one has
    // just finished); an idle engine's last phase is not this page's.
    if (s.isRunning || finished) m_isBreak = s.isBreak;
    // A timer held by the engine decides subject, mode and time, even when the page was opened
    // with another mode. With an idle engine the page keeps its own choices.
    if (s.isRunning || s.isPaused) {
        m_subject = s.subject;
        m_mode = s.mode;
        if (s.isStopwatch()) {
            m_stopwatchSeconds = s.stopwatchSeconds;
        } else {
            // A remaining time of zero is replaced by the full focus length, so the dial does not
            // stand at zero.
            m_remainingSeconds = s.remainingSeconds > 0 ? s.remainingSeconds : m_focusMinutes * 60;
        }
    } else if (m_remainingSeconds <= 0) {
        m_remainingSeconds = m_focusMinutes * 60;
    }
    refresh();

    if (finished) {
        // The mark is taken before any dialog opens. If there is none, the total of the copied
        // state serves as the counted time.
        const auto mark = engine().takeUnhandledCompletion();
        handleFinishedPhase(m_isBreak, mark ? mark->totalSeconds : s.totalSeconds);
    }
}

void TimerScreen::handleCompletionLeftByEngine() {
    if (!ui::isMounted(this)) return;
    const TimerState& s = engine().state();
    // Does nothing when a new timer is already running or paused, or when onBgStateChanged() has
    // dealt with the end before this deferred call.
    if (s.isRunning || !engine().unhandledCompletion()) return;
    const auto mark = engine().takeUnhandledCompletion();
    // The page may have been opened with another mode or subject, so the finished phase's own
    // values are restored first; the session is logged under them.
    m_mode = mark->mode;
    m_subject = mark->subject;
    m_isBreak = mark->isBreak;
    m_isRunning = false;
    refresh();
    handleFinishedPhase(mark->isBreak, mark->totalSeconds);
}

void TimerScreen::handleFinishedPhase(bool isBreak, int countedSeconds) {
    // The flag names the phase that has ended, not the one to come.
    if (isBreak) {
        breakFinished();
    } else {
        // The coroutine is not waited for: this call returns when the save dialog first makes it
        // wait.
        completeFocusAndStartBreak(countedSeconds);
    }
}

void TimerScreen::toggleTimer() {
    // The flag is set at once after the command, here and below, so the button changes without
    // waiting for the engine's next notification.
    if (m_isRunning) {
        engine().pauseTimer();
        m_isRunning = false;
        refresh();
        return;
    }
    const TimerState& s = engine().state();
    // A paused timer still belongs to the engine and goes on from its own count. Starting it anew
    // would lose what the engine had counted so far.
    if (s.isRunning && s.isPaused) {
        engine().resumeTimer();
    } else if (m_mode == QLatin1String("Stopwatch")) {
        // The seconds already on the page are passed as the starting point.
        engine().startStopwatch(m_stopwatchSeconds, m_subject);
    } else {
        // The break flag goes with the length. This is how a break set up by skipPomodoro() or
        // completeFocusAndStartBreak() begins to count, and it comes back in the engine's state
        // when the phase ends.
        engine().startCountdown(m_remainingSeconds, m_isBreak, m_mode, m_subject);
    }
    m_isRunning = true;
    refresh();
}

void TimerScreen::resetTimer() {
    // Brings the page back to a full focus phase, also out of a break. The chosen preset and the
    // number of the Pomodoro set are kept, and the counted time is dropped without being logged.
    engine().stopTimer();
    m_isRunning = false;
    m_stopwatchSeconds = 0;
    m_isBreak = false;
    m_remainingSeconds = m_focusMinutes * 60;
    refresh();
}

void TimerScreen::skipPomodoro() {
    const bool fromBreak = m_isBreak;
    engine().stopTimer();
    m_isRunning = false;
    if (fromBreak) {
        m_isBreak = false;
        // Counts 1, 2, 3, 4 and then 1 again: 4 % 4 is 0, plus 1 gives 1. The number advances on
        // leaving a break, not on entering one.
        m_pomodoroSet = (m_pomodoroSet % 4) + 1;
        m_remainingSeconds = m_focusMinutes * 60;
    } else {
        m_isBreak = true;
        // A break lasts 300 seconds, five minutes. It waits for the start button, because the
        // engine has been stopped and is not started here.
        m_remainingSeconds = 300;
    }
    refresh();
}

void TimerScreen::setFocusPreset(int minutes) {
    // A running countdown keeps its length. The refresh is needed even so, because the press may
    // have toggled the chip and its mark has to return to the current preset.
    if (m_isRunning) {
        refresh();
        return;
    }
    m_focusMinutes = minutes;
    m_remainingSeconds = minutes * 60;
    refresh();
}

void TimerScreen::switchMode(const QString& mode) {
    // Choosing the current mode again must not stop a running timer, so only the tab's mark is
    // restored.
    if (mode == m_mode) {
        refresh();
        return;
    }
    // A real change of mode ends the current timer and discards its time. Phase and both counters
    // are then cleared, so that a break or a stopwatch count does not carry over into the new
    // mode.
    engine().stopTimer();
    m_mode = mode;
    m_isRunning = false;
    m_isBreak = false;
    m_stopwatchSeconds = 0;
    m_remainingSeconds = m_focusMinutes * 60;
    refresh();
}

// ---------------------------------------------------------------------------
// Saving and the Pomodoro cycle

QCoro::Task<void> TimerScreen::saveActiveSession(std::optional<int> customDurationSec) {
    // A phase that ran out passes its own length, because the engine is idle by then and
    // elapsedSeconds() could no longer tell it. A missing length or one below 1 falls back to
    // elapsedSeconds().
    const int duration = customDurationSec && *customDurationSec >= 1 ? *customDurationSec : elapsedSeconds();
    if (duration < 1) {
        ui::showSnackBar(this, ui::SnackBar::plain(tr("Please start the timer before saving."))
                                   .withBackground(AppColors::getCardSurfaceLight(this))
                                   .withTextColor(AppColors::getTextPrimary(this)));
        co_return;
    }
    // The clock stands still while the dialog is open, so continuing picks up at the moment of the
    // press. Whether it was counting is remembered for that case.
    const bool wasCounting = m_isRunning;
    if (wasCounting) {
        engine().pauseTimer();
        m_isRunning = false;
        refresh();
    }

    // Created before the first wait. Afterwards it tells whether the page still exists, which has
    // to be known before a member is touched.
    const ui::ViewGuard alive(this);
    const std::optional<SessionModalResult> result =
        co_await FocusSessionCompleteModal::show(this, m_subjects, duration, m_subject);
    if (!alive) co_return;

    if (!result || result->type == SessionModalResultType::continueSession) {
        // Closing the dialog without an answer counts as continuing. Only a timer paused by this
        // call is resumed; one that was already paused, or a phase that had run out, stays as it
        // was.
        if (wasCounting) {
            engine().resumeTimer();
            m_isRunning = true;
            refresh();
        }
        co_return;
    }

    // Save and discard both end the engine's timer. Waiting for it comes before the fields are
    // reset, so that the reset is not made while the engine still holds the old countdown.
    co_await engine().stopTimer();
    if (!alive) co_return;

    if (result->type == SessionModalResultType::discard) {
        // Discarding resets the page as saving does, but logs nothing and keeps the subject.
        m_isRunning = false;
        m_stopwatchSeconds = 0;
        m_remainingSeconds = m_focusMinutes * 60;
        m_isBreak = false;
        refresh();
        co_return;
    }

    // Save.
    const QDateTime now = Clock::current().now();
    StudySessionModel record;
    // The id is derived from the time in milliseconds, which keeps sessions saved one after
    // another apart.
    record.id = QStringLiteral("s_") + QString::number(now.toMSecsSinceEpoch());
    // An empty choice in the dialog falls back to the page's subject. The notes, when given, also
    // serve as the topic; otherwise the topic repeats the subject.
    record.subject = result->subject.isEmpty() ? m_subject : result->subject;
    record.topic = result->notes.isEmpty() ? record.subject : result->notes;
    // Even a session of a few seconds is logged as one minute, while durationSeconds keeps the
    // exact length.
    record.durationMinutes = std::max(1, roundedMinutes(duration));
    record.durationSeconds = duration;
    record.type = m_mode.toUpper();
    record.notes = result->notes;
    record.mood = result->mood;
    record.distractions = 0;
    record.completedAt = now;
    record.createdAt = now;
    // Two points a minute: 25 minutes earn 50, and the shortest session earns 2 because its
    // minutes are raised to 1.
    record.xpEarned = 2 * record.durationMinutes;

    // The page is made ready for the next run before the record is written, so it does not show
    // the saved time while the write is awaited. The record already holds what it needs.
    m_isRunning = false;
    m_stopwatchSeconds = 0;
    m_remainingSeconds = m_focusMinutes * 60;
    m_isBreak = false;
    m_subject = record.subject;
    refresh();

    // Copied because the mode can be switched during the wait, and the message has to name the
    // mode of the session just saved.
    const QString mode = m_mode;
    co_await FocusTimerService::instance().logSession(record);
    if (!alive) co_return;

    ui::showSnackBar(this, ui::SnackBar::plain(tr("Saved ") + record.formattedDuration() + QLatin1Char(' ') + mode +
                                               tr(" session for ") + record.subject + tr(" (+") +
                                               QString::number(record.xpEarned) + tr(" XP)!"))
                               .withBackground(AppColors::getCardSurfaceLight(this))
                               .withTextColor(AppColors::getTextPrimary(this))
                               .withIcon(QStringLiteral("check_circle"), QColor::fromRgba(AppColors::success))
                               .withRadius(14)
                               .bold());
    // Reads the sessions and the day's totals again, so that the list and the figures include the
    // new record.
    loadTimerData();
}

QCoro::Task<void> TimerScreen::completeFocusAndStartBreak(int countedSeconds) {
    // A guard of its own is needed: the one in saveActiveSession() ends with that coroutine and
    // only stops that one.
    const ui::ViewGuard alive(this);
    // The time the engine counted for the phase that ran out.
    co_await saveActiveSession(countedSeconds >= 1 ? countedSeconds : m_focusMinutes * 60);
    if (!alive) co_return;
    // The break follows whatever the dialog's answer was, as the focus phase is over in each case.
    // It is only set up here and starts counting when toggleTimer() passes the length and the
    // break flag to the engine.
    m_isBreak = true;
    m_remainingSeconds = 300;
    refresh();
    ui::showSnackBar(this,
                     ui::SnackBar::plain(tr("🎉 Focus Session Complete! Time for a %1m break.").arg(m_breakMinutes)));
}

void TimerScreen::breakFinished() {
    m_isBreak = false;
    // The set advances when its break is over, by the same cycle as in skipPomodoro(), so a focus
    // phase and the break after it show the same number.
    m_pomodoroSet = (m_pomodoroSet % 4) + 1;
    m_remainingSeconds = m_focusMinutes * 60;
    refresh();
    ui::showSnackBar(this, ui::SnackBar::plain(tr("⚡ Break finished! Ready for the next focus sprint?")));
}

// ---------------------------------------------------------------------------
// Picture-in-picture

ui::ViewTask TimerScreen::enterPipMode() {
    const bool supported = co_await PipService::instance().isPipSupported();
    if (!supported) {
        ui::showSnackBar(
            this, ui::SnackBar::plain(tr("Picture-in-Picture mode is supported on Android, macOS, and Windows.")));
        co_return;
    }
    // A paused timer is accepted, since the engine's isRunning is true for it as well.
    if (!m_isRunning && !engine().state().isRunning) {
        ui::showSnackBar(this,
                         ui::SnackBar::plain(tr("Please start the timer first before entering Picture-in-Picture.")));
        co_return;
    }
    // The paused state is passed on so that the small panel can start out in the same state as the
    // page.
    co_await PipService::instance().enterPip(engine().state().isPaused);
}

// ---------------------------------------------------------------------------
// Data

QCoro::Task<void> TimerScreen::loadTimerData() {
    FocusTimerService& service = FocusTimerService::instance();

    // Cached phase, before anything is awaited.
    const QList<StudySessionModel> cached = service.getCachedSessions();
    // At most 30 sessions, the same number that is requested from the service below.
    if (!cached.isEmpty()) populateSessionLogs(cached.mid(0, 30));
    const TodaySessionSummaryModel cachedSummary = service.getCachedTodaySummary();
    // Done before the rows are rebuilt and the page refreshed, so that the first view already has
    // its subject chips.
    applySubjects(service.getCachedUserSubjects());
    m_todayMinutes = cachedSummary.todayMinutes;
    m_todaySessions = cachedSummary.sessionCount;
    if (ui::isMounted(this)) {
        // Cached data is enough to replace the skeleton, even when the cache is empty; the page
        // does not wait for the requests.
        m_isLoading = false;
        rebuildSessionRows();
        refresh();
    }

    // Refresh phase: the three requests run together.
    const ui::ViewGuard alive(this);
    QString failure;
    try {
        // The tasks are created before the first of them is awaited, which is what lets them
        // overlap. Awaiting each call directly would run them one after another.
        auto summaryTask = service.fetchTodaySummary();
        auto sessionsTask = service.fetchSessions(30);
        auto subjectsTask = service.fetchUserSubjects();
        const TodaySessionSummaryModel summary = co_await summaryTask;
        const QList<StudySessionModel> sessions = co_await sessionsTask;
        const QStringList subjects = co_await subjectsTask;
        // The fields are set only after the three answers are in. If one request fails, none of
        // the new values is used and the page keeps the cached ones.
        if (alive) {
            m_todayMinutes = summary.todayMinutes;
            m_todaySessions = summary.sessionCount;
            applySubjects(subjects);
            // An empty answer leaves the rows as they are.
            if (!sessions.isEmpty()) {
                populateSessionLogs(sessions);
                rebuildSessionRows();
            }
            refresh();
        }
    } catch (const std::exception& e) {
        // A failed refresh is only logged, without a message to the user, because the page goes on
        // with what it has.
        failure = vlog::describe(e);
    }
    if (!failure.isNull()) vlog::debug(QStringLiteral("Timer Data Background Revalidation Info"), failure);
}

void TimerScreen::applySubjects(const QStringList& subjects) {
    // An empty list is ignored, so at least the subjects known so far stay available for choosing.
    if (subjects.isEmpty()) return;
    const bool changed = subjects != m_subjects;
    m_subjects = subjects;
    // The selected subject must be one of the chips. If the new list lacks it, the first takes its
    // place.
    if (!m_subjects.contains(m_subject)) m_subject = m_subjects.first();
    // Chips are rebuilt only for a different list, which avoids replacing them under the pointer
    // on each reload.
    if (changed && m_chipRow) rebuildSubjectChips();
}

void TimerScreen::populateSessionLogs(const QList<StudySessionModel>& sessions) {
    // Fills m_sessionLogs only; the caller has to run rebuildSessionRows() to bring the rows into
    // the list.
    m_sessionLogs.clear();
    const QDate today = Clock::current().now().date();
    for (const StudySessionModel& s : sessions) {
        // The comparison uses the local date, so a session finished at 23:50 the evening before is
        // left out even if it is only minutes old.
        if (isodate::toLocal(s.completedAt).date() != today) continue;
        SessionLogRow row;
        row.id = s.id;
        row.subject = s.title();
        row.duration = s.formattedDuration();
        row.mode = s.formattedMode();
        row.time = usdate::format(s.completedAt, QStringLiteral("hh:mm a"));
        row.mood = s.mood;
        row.color = AppColors::get(timertext::subjectTint(s.subject), this);
        m_sessionLogs << row;
    }
}

// The row is taken by value because the coroutine goes on after the dialog, when the model it came
// from may have been filled anew.
ui::ViewTask TimerScreen::deleteSessionRow(SessionLogRow row) {
    const bool confirmed = co_await showConfirmDeleteDialog(
        this, tr("Session Log"),
        tr("Are you sure you want to remove this ") + row.duration + QLatin1Char(' ') + row.subject + tr(" session?"));
    if (!confirmed) co_return;
    // The list can be reloaded while the dialog is open, so the row is looked up again by its id.
    // If it is gone, nothing is left to remove.
    const auto it = std::find_if(m_sessionLogs.begin(), m_sessionLogs.end(),
                                 [&](const SessionLogRow& r) { return r.id == row.id; });
    if (it == m_sessionLogs.end()) co_return;
    m_sessionLogs.erase(it);
    // The row disappears before the service is asked to delete it, and the reload at the end
    // brings in the new totals.
    rebuildSessionRows();
    refresh();
    ui::showSnackBar(this, ui::SnackBar::plain(tr("Session log removed ✓")));
    // A row without an id cannot be named to the service, so it is removed from the page only.
    if (row.id.isEmpty()) co_return;
    co_await FocusTimerService::instance().deleteSession(row.id);
    loadTimerData();
}

ui::ViewTask TimerScreen::deleteSubject(QString name) {
    // The last subject stays, because the page always needs one to select.
    if (m_subjects.size() <= 1) co_return;
    const bool confirmed = co_await showConfirmDeleteDialog(this, tr("Subject \"%1\"").arg(name),
                                                            tr("Are you sure you want to remove this subject tag?"));
    if (!confirmed) co_return;
    // Looked up after the dialog, as a reload may have changed the list. If the removed subject
    // was selected, the first remaining one takes over before the chips are rebuilt, so one of
    // them is marked.
    const qsizetype index = m_subjects.indexOf(name);
    if (index >= 0) {
        m_subjects.removeAt(index);
        if (m_subject == name && !m_subjects.isEmpty()) m_subject = m_subjects.first();
        rebuildSubjectChips();
    }
    co_await FocusTimerService::instance().deleteUserSubject(name);
}

ui::ViewTask TimerScreen::showAddSubjectDialog() {
    ui::DialogOptions options;
    options.objectName = QStringLiteral("addSubjectRoute");
    options.maxWidth = 400;
    options.padding = QMargins(22, 20, 22, 18);
    const std::optional<QString> name = co_await ui::showDialog<QString>(this, new AddSubjectForm, options);
    // Cancelling gives no value, and then neither the list nor the selection changes.
    if (!name || name->isEmpty()) co_return;
    // A name already in the list is not added twice but is still selected below. Upper and lower
    // case count, so "history" and "History" are two subjects.
    if (!m_subjects.contains(*name)) {
        m_subjects << *name;
        rebuildSubjectChips();
    }
    m_subject = *name;
    refresh();
    // The page is updated first and the service is told afterwards; the result is not waited for.
    FocusTimerService::instance().addUserSubject(*name);
}
