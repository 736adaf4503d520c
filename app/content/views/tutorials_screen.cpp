/*
 * Shows the tutorial playlists as a searchable grid of cards, with category pills above it, and
 * opens the video sheet, the delete dialog and the playlist form. The list in m_playlists is the
 * source of the rest: when playlists are loaded, added or deleted, the pills and cards are rebuilt
 * from it, and the cards keep its order, so one index serves both. Search text, category and
 * window width change only which cards are placed and where, through applyFilter(). Cached
 * playlists are shown first and replaced when the fetch returns. Dialogs and sheets run as
 * coroutines, so code after an await must allow for a screen that has gone or a list that has
 * changed.
 */
#include "content/views/tutorials_screen.h"

#include "base/clock.h"
#include "base/log.h"
#include "content/domain/content_error.h"
#include "content/views/content_palette.h"
#include "content/views/tutorials_widgets.h"
#include "core/screen_catalogue.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/layouts.h"
#include "ui/pull_to_refresh.h"
#include "ui/root_navigator.h"
#include "ui/screen_slots.h"
#include "ui/shared_views.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_field.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QResizeEvent>

namespace pal = content::palette;

namespace {

// How long refresh() keeps the skeleton up, in milliseconds.
constexpr int kRefreshHoldMs = 600;
constexpr int kGridGap = 18;
constexpr int kEndSpace = 90;
constexpr qreal kVideoSheetHeight = 0.9;

}  // namespace

// Builds the page from top to bottom, then fills it. The widgets and the loader must exist before
// the first rebuild at the end, because rebuilding places cards in the grid and ends by setting
// the visibility of the empty view.
TutorialsScreen::TutorialsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TutorialsScreen"));
    // The side margins here are the narrow ones at any width; resizeEvent() adds the difference on
    // a wide window.
    m_page = new ui::PageColumn(QWIDGETSIZE_MAX / 4, QMargins(ui::Space::pageNarrow, ui::Space::pageTop,
                                                              ui::Space::pageNarrow, ui::Space::pageTop));
    m_page->setObjectName(QStringLiteral("tutorialsPage"));
    auto* header = new SectionHeader(QStringLiteral("Study  >  Tutorials"), QStringLiteral("Video Tutorials & Playlists"),
                                     QStringLiteral("Browse structured tutorial playlists added by the admin to master "
                                                    "Velorane study features and exam preparation."),
                                     QStringLiteral("playlist_play"), AppColors::getAccent(this));
    m_page->addWidget(header);
    m_page->addSpacing(ui::Space::inset);
    auto* manager = new ui::Button(QStringLiteral("Admin Playlist Manager"), ui::Button::Variant::Secondary);
    manager->setObjectName(QStringLiteral("tutorialsManager"));
    manager->setIconName(QStringLiteral("auto_awesome"));
    manager->setColors(AppColors::withOpacity(AppColors::getAccent(this), pal::kFlippedTint),
                       pal::ink(AppColors::getAccent(this), this),
                       AppColors::withOpacity(AppColors::getAccent(this), pal::kCodeBorder));
    connect(manager, &QAbstractButton::clicked, this, [this] { startManager(); });
    m_page->addWidget(manager, 0, Qt::AlignLeft);
    m_page->addSpacing(ui::Space::inset);
    m_pillHolder = new QWidget;
    auto* pills = new QVBoxLayout(m_pillHolder);
    pills->setContentsMargins(0, 0, 0, 0);
    m_page->addWidget(m_pillHolder);
    m_page->addSpacing(ui::Space::block);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(ui::Space::md);
    m_search = new ui::TextField({.label = {}, .hint = QStringLiteral("Search playlist title or feature tutorial..."), .password = false, .prefixIcon = QStringLiteral("search"), .lines = 1});
    m_search->setObjectName(QStringLiteral("tutorialsSearch"));
    connect(m_search, &ui::TextField::textChanged, this, &TutorialsScreen::setSearch);
    searchRow->addWidget(m_search, 1);
    m_clear = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Clear search"), 20);
    m_clear->setObjectName(QStringLiteral("tutorialsClearSearch"));
    m_clear->hide();
    // Emptying the field itself, not just m_query, keeps the two in step: the change comes back
    // through textChanged to setSearch(), which also hides this button.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_search->setText(QString()); });
    searchRow->addWidget(m_clear);
    auto* searchHolder = new QWidget;
    searchHolder->setLayout(searchRow);
    searchRow->setContentsMargins(0, 0, 0, 0);
    m_page->addWidget(searchHolder);
    m_page->addSpacing(ui::Space::section);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("tutorialsCards"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(kGridGap);
    m_gridLayout->setVerticalSpacing(ui::Space::inset);
    m_page->addWidget(m_grid);
    // Shares the page with the grid; applyFilter() shows one or the other.
    m_empty = new EmptyStateView(QStringLiteral("video_library"), QStringLiteral("No tutorial playlists found"),
                                 QStringLiteral("Try adjusting your search query or category filter."));
    m_empty->setObjectName(QStringLiteral("tutorialsEmpty"));
    m_page->addWidget(m_empty);
    m_page->addSpacing(kEndSpace);
    m_page->addStretch();

    new ui::PullToRefresh(m_page, [this] { return pulled(); });

    m_loader = new SkeletonLoader(true, new ScreenSkeleton(navigation::slot(navigation::kTutorials).skeleton), m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);

    // A single shot that starts anew with each refresh: pulls at 0 and 400 ms end the skeleton at
    // 1000 ms.
    m_refreshHold.setSingleShot(true);
    m_refreshHold.setInterval(kRefreshHoldMs);
    connect(&m_refreshHold, &QTimer::timeout, this, [this] { setLoading(false); });

    // The cached cards at once, without the skeleton; the server's after.
    m_playlists = TutorialsService::instance().getCached();
    rebuildPills();
    rebuildCards();
    // With an empty cache the skeleton stays until loadPlaylists() is done, so the empty view does
    // not flash up before the first answer.
    if (!m_playlists.isEmpty()) setLoading(false);
    // Runs on past the constructor: it pauses at its await and fills the page again later.
    loadPlaylists();
}

// Measures the whole window and not this widget, so anything beside the page in the window counts
// towards the width.
bool TutorialsScreen::isWide() const { return window()->width() >= pal::kWideFrom; }

void TutorialsScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_loader->setLoading(loading);
}

// Replaces the cached list with the fetched one. The categories and the selection are settled
// before the rebuilds, because the pills are made from both and the cards are filtered by the
// selection.
ui::ViewTask TutorialsScreen::loadPlaylists() {
    const QList<TutorialPlaylistModel> list = co_await TutorialsService::instance().fetch();
    m_playlists = list;
    m_categories = tutorials::categoriesOf(m_playlists);
    // A category that the new list no longer has would leave no pill selected and no card shown,
    // so the choice falls back to all playlists.
    if (!m_categories.contains(m_selectedCategory)) m_selectedCategory = QString::fromLatin1(tutorials::kAllPlaylists);
    rebuildPills();
    rebuildCards();
    setLoading(false);
    Q_EMIT loaded();
}

QCoro::Task<void> TutorialsScreen::pulled() {
    refresh();
    co_return;
}

// Shows the skeleton and leaves it to the hold timer to take it away again.
void TutorialsScreen::refresh() {
    setLoading(true);
    m_refreshHold.start();
}

// Counts over the whole list and ignores the search, so the numbers on the pills stay put while
// the student types.
QMap<QString, int> TutorialsScreen::pillCounts() const {
    QMap<QString, int> counts;
    for (const QString& c : m_categories) counts.insert(c, tutorials::countIn(m_playlists, c));
    return counts;
}

// Replaces the pill bar with one made from the current categories, selection and counts. Call it
// after changing any of these, except for a plain selection, which selectCategory() passes to the
// existing bar.
void TutorialsScreen::rebuildPills() {
    if (m_pills) {
        // deleteLater() leaves the old bar alive until the event loop runs, so it is hidden now to
        // keep two bars from showing.
        m_pills->hide();
        m_pills->deleteLater();
    }
    m_pills = new CategoryPillBar(m_categories, m_selectedCategory, [this](const QString& c) { selectCategory(c); },
                                  pillCounts());
    m_pills->setObjectName(QStringLiteral("tutorialsPills"));
    m_pillHolder->layout()->addWidget(m_pills);
}

void TutorialsScreen::selectCategory(const QString& category) {
    m_selectedCategory = category;
    // Counts do not depend on the selection, so the bar is kept and not rebuilt from inside its
    // own callback.
    m_pills->setSelected(category);
    applyFilter();
}

void TutorialsScreen::setSearch(const QString& text) {
    m_query = text;
    m_clear->setVisible(!text.isEmpty());
    applyFilter();
}

// Gives positions in m_playlists, in the order to show them. They index m_cards as well, which
// holds only as long as m_index and m_cards were made from the present list.
QList<int> TutorialsScreen::filteredPlaylists() const {
    return tutorials::filtered(m_playlists, m_index, m_query, m_selectedCategory);
}

// Must run after playlists are added, removed or replaced, since the search index and the cards
// both go by position in the list.
void TutorialsScreen::rebuildCards() {
    // One card per playlist, made once a list; a search only places them.
    m_index = tutorials::SearchIndex::of(m_playlists);
    for (content::PlaylistCard* card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    // Forgets the last placement. Otherwise a new list with the same result, say positions 0, 1,
    // 2, would look already placed to applyFilter() and its new cards would stay hidden. A column
    // count of 0 matches neither layout.
    m_placed.clear();
    m_placedColumns = 0;
    for (int i = 0; i < m_playlists.size(); ++i) {
        auto* card = new content::PlaylistCard(m_playlists[i], m_grid);
        // Cards start hidden; applyFilter() shows those that match.
        card->hide();
        connect(card, &content::PlaylistCard::watchClicked, this, [this, card] {
            // The position is looked up at the click. A card that has been replaced but not yet
            // deleted gives -1, and its click is dropped.
            const int index = int(m_cards.indexOf(card));
            if (index >= 0) startSheet(index);
        });
        connect(card, &content::PlaylistCard::deleteClicked, this, [this, card] {
            const int index = int(m_cards.indexOf(card));
            if (index >= 0) startDelete(index);
        });
        m_cards.append(card);
    }
    applyFilter();
}

// Places the matching cards in one or two columns. It is cheap to call on each keystroke: if the
// matches and the column count are the same as last time, the grid is left as it is.
void TutorialsScreen::applyFilter() {
    // Remembered so that resizeEvent() can tell when the window crosses the wide limit.
    m_wide = isWide();
    const QList<int> shown = filteredPlaylists();
    const int columns = m_wide ? 2 : 1;
    m_empty->setVisible(shown.isEmpty());
    if (shown == m_placed && columns == m_placedColumns && !m_cards.isEmpty()) {
        m_grid->setVisible(!shown.isEmpty());
        return;
    }
    m_placed = shown;
    m_placedColumns = columns;
    // The grid is placed while hidden: showing each card in a shown grid
    // would lay the whole page out again card by card.
    m_grid->hide();
    while (m_gridLayout->count() > 0) delete m_gridLayout->takeAt(0);
    // Marks the matches first, so the cards to hide are found in one pass without searching
    // `shown` for each.
    QList<bool> visible(m_cards.size(), false);
    for (int i : shown) visible[i] = true;
    for (int i = 0; i < m_cards.size(); ++i) {
        if (!visible[i]) m_cards[i]->hide();
    }
    for (int n = 0; n < shown.size(); ++n) {
        content::PlaylistCard* card = m_cards[shown[n]];
        // Fills row by row: with matches 0, 3, 4 in two columns, card 0 goes to row 0 column 0,
        // card 3 to row 0 column 1 and card 4 to row 1 column 0.
        m_gridLayout->addWidget(card, n / columns, n % columns);
        card->show();
    }
    // Both columns are set each time. After a change from two to one, the empty second column
    // would otherwise keep its stretch and take half the width.
    for (int c = 0; c < 2; ++c) m_gridLayout->setColumnStretch(c, c < columns ? 1 : 0);
    m_grid->setVisible(!shown.isEmpty());
}

void TutorialsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page already has the narrow margin, so only what the wide layout wants beyond it is
    // added.
    const int extra = ui::Space::pageSide(isWide()) - ui::Space::pageNarrow;
    m_page->column()->setContentsMargins(extra, 0, extra, 0);
    // Cards are placed again only when the width crosses the limit; within one layout the grid
    // stretches them by itself.
    if (isWide() != m_wide) applyFilter();
}

// --- Playlists -------------------------------------------------------------------------

void TutorialsScreen::setLessonCompleted(int playlist, int lesson, bool completed) {
    // Called back from an open video sheet, so both positions are checked before use.
    if (playlist < 0 || playlist >= m_playlists.size()) return;
    TutorialPlaylistModel& p = m_playlists[playlist];
    if (lesson < 0 || lesson >= p.lessons.size()) return;
    // The list is changed before the service is told, so the tick holds on this screen even if
    // storing it fails.
    p.lessons[lesson] = p.lessons[lesson].copyWith(completed);
    try {
        TutorialsService::instance().toggleLessonComplete(p.id, p.lessons[lesson].title, completed);
    } catch (...) {
        // The box keeps what the student gave it.
        vlog::line(QStringLiteral("[Tutorials] Lesson tick not kept: ") + content::currentErrorText());
    }
    // Outside the try block, so the card shows the new progress in either case.
    if (playlist < m_cards.size()) m_cards[playlist]->setPlaylist(p);
}

// Lets a plain signal handler start the coroutine, which it cannot await itself.
ui::ViewTask TutorialsScreen::startSheet(int index) { co_await showVideoPlayerModal(index); }

QCoro::Task<void> TutorialsScreen::showVideoPlayerModal(int index) {
    const ui::ViewGuard alive(this);
    if (index < 0 || index >= m_playlists.size()) co_return;
    // The sheet holds this callback and might call it after the screen is gone; the pointer is
    // then null and the tick is dropped.
    QPointer<TutorialsScreen> self(this);
    auto* sheet = new content::VideoSheet(m_playlists[index], [self, index](int lesson, bool completed) {
        if (self) self->setLessonCompleted(index, lesson, completed);
    });
    ui::SheetOptions options = ui::SheetOptions::scrollControlled();
    // Taken once at opening: a screen 800 high gives a sheet of 720.
    options.objectName = QStringLiteral("videoSheetRoute");
    // 90 % of the page high whatever its lessons; its own body scrolls.
    sheet->setFixedHeight(int(height() * kVideoSheetHeight));
    // Sent before the await, since what follows it would run only once the sheet has closed.
    Q_EMIT sheetOpened(sheet);
    co_await ui::showSheet<QVariant>(this, sheet, options);
}

ui::ViewTask TutorialsScreen::startDelete(int index) { co_await deletePlaylist(index); }

// Asks first, then removes the playlist from the list on the screen and rebuilds the pills and
// cards.
QCoro::Task<void> TutorialsScreen::deletePlaylist(int index) {
    const ui::ViewGuard alive(this);
    if (index < 0 || index >= m_playlists.size()) co_return;
    // Title and id are copied before the await. The list may be replaced while the dialog is open,
    // and the index could then point to another playlist.
    const QString title = m_playlists[index].title;
    const QString id = m_playlists[index].id;
    const bool yes = co_await showConfirmDeleteDialog(this, QStringLiteral("Playlist \"%1\"").arg(title),
                                                      QStringLiteral("Are you sure you want to delete this tutorial playlist?"));
    // `alive` comes first: if the screen went while the dialog was open, no member may be touched.
    if (!alive || !yes) co_return;
    // Every playlist of the same id goes (those without one share "").
    for (int i = int(m_playlists.size()) - 1; i >= 0; --i) {
        // Going from the end keeps the positions still to visit valid: with ids a, b, a, removing
        // 2 leaves 0 and 1 where they were.
        if (m_playlists[i].id == id) m_playlists.removeAt(i);
    }
    rebuildPills();
    rebuildCards();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Deleted \"%1\" ✓").arg(title)));
}

ui::ViewTask TutorialsScreen::startManager() { co_await showAdminManagerModal(); }

// Shows a form for a title, a category and a video address, and appends the playlist made from it
// to the list on the screen.
QCoro::Task<void> TutorialsScreen::showAdminManagerModal() {
    const ui::ViewGuard alive(this);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("playlistManagerForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(ui::Space::block);
    auto* title = new ui::TextField({.label = QStringLiteral("Playlist Title"), .hint = QStringLiteral("e.g. Master Class: Speed Calculation"), .password = false, .prefixIcon = {}, .lines = 1});
    title->setObjectName(QStringLiteral("playlistManagerTitle"));
    col->addWidget(title);
    auto* category = new ui::DropdownField({.label = QStringLiteral("Category"), .prefixIcon = {}});
    category->setObjectName(QStringLiteral("playlistManagerCategory"));
    QStringList choices = m_categories;
    // The "all" entry is a filter and not a category that a playlist can have.
    choices.removeAll(QString::fromLatin1(tutorials::kAllPlaylists));
    category->setItems(choices);
    // Shared between the dropdown's handler and this coroutine, so the choice can be read after
    // the dialog without touching the dropdown.
    auto chosen = std::make_shared<QString>(QStringLiteral("Study Tools - Features"));
    if (choices.contains(*chosen)) category->setCurrentText(*chosen);
    // Connected after the dropdown is filled, so filling it cannot overwrite the default.
    connect(category, &ui::DropdownField::currentTextChanged, form, [chosen](const QString& t) { *chosen = t; });
    col->addWidget(category);
    auto* url = new ui::TextField({.label = QStringLiteral("YouTube Video / Playlist URL"), .hint = QStringLiteral("https://www.youtube.com/watch?v=..."), .password = false, .prefixIcon = QStringLiteral("smart_display"), .lines = 1});
    url->setObjectName(QStringLiteral("playlistManagerUrl"));
    col->addWidget(url);

    // Used by the guard and again after the await, when the form may already be gone.
    QPointer<ui::TextField> titleField(title);
    // The dialog and its guard are made first and awaited on a line of their own.
    ui::DialogBuilder dialog(QStringLiteral("Admin Playlist Manager"));
    dialog.icon(QStringLiteral("video_settings"))
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary, {}, 1)
        .action(QStringLiteral("create"), QStringLiteral("Create Playlist"), ui::DialogAction::Style::Primary, {}, 2)
        .guard([titleField](const QString& id) {
            // Cancel passes. Create passes only with a title that is not blank, so "   " keeps the
            // dialog open.
            return id != QLatin1String("create") || (titleField && !titleField->text().trimmed().isEmpty());
        })
        .maxWidth(420)
        .objectName(QStringLiteral("playlistManager"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // A dialog closed without a choice gives an empty optional, which differs from "create" and
    // ends here too. The title field stands for the whole form: while it exists, so does the
    // address field read below.
    if (!alive || choice != QStringLiteral("create") || !titleField) co_return;
    const TutorialPlaylistModel made = tutorials::managerPlaylist(Clock::current().nowMs(), titleField->text(), *chosen,
                                                                  url->text());
    m_playlists.append(made);
    // The pills count it (its category's pill, if the page has one, and "All Playlists").
    rebuildPills();
    // Also renews the search index, so the new playlist can be found. Its card shows only if it
    // fits the current search and category.
    rebuildCards();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Created playlist \"%1\" ✓").arg(made.title)));
}
