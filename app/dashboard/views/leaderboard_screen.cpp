/*
 * Shows the study ranking of a chosen period as a podium, a list of rows and a bar with the user's
 * own standing. The period, the search query, the loading flag and the last result are the whole
 * state: methods change them and then call rebuild(), which makes the widgets anew from them.
 * loadLeaderboard() brings the server's ranking and drops a reply whose period is no longer
 * chosen. The chips, the search field, the search toggle and the reset button sit in parts that
 * rebuild() replaces, so they queue their change until their own signal has returned.
 */
#include "dashboard/views/leaderboard_screen.h"

#include "dashboard/domain/home_rules.h"
#include "dashboard/domain/leaderboard_service.h"
#include "dashboard/views/dashboard_sizes.h"
#include "ui/app_colors.h"
#include "ui/avatar.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/text_styles.h"
#include "ui/pull_to_refresh.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace sizes = dashboard::sizes;

namespace {

// The standing bar's upward shadow.
constexpr qreal kStandingShadow = 0.16;

ui::Label* text(const QString& s, ui::TextStyles::Name style, AppColors::Role role, QWidget* parent = nullptr) {
    auto* label = new ui::Label(s, style, parent);
    label->setRole(role);
    return label;
}

// A card with the palette's surface, border and a given radius.
ui::Card* surfaceCard(qreal radius, std::optional<QColor> fill = std::nullopt, std::optional<QColor> border = {},
                      qreal borderWidth = 1) {
    auto* card = new ui::Card;
    // The decoration is worked out from the widget it is given, after this function has returned,
    // so the lambda captures its values by copy. It starts from the theme's card and replaces only
    // what the caller passed; borderWidth counts only together with a border colour.
    card->setDecoration([radius, fill, border, borderWidth](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(radius);
        if (fill) d.color = *fill;
        if (border) {
            d.borderColor = *border;
            d.borderWidth = borderWidth;
        }
        return d;
    });
    return card;
}

ui::Badge* durationChip(const QString& s, const QColor& color) { return ui::Badge::tinted(s, color); }

// A ranked student's avatar: their picture when the address is one, else
// their initial.
ui::Avatar* avatarOf(const LeaderboardUser& user, int diameter) {
    auto* avatar = new ui::Avatar(diameter);
    // The address is checked before it is dereferenced, and one that fails the check goes in as an
    // empty string.
    avatar->setPerson(home::initialOf(user.name),
                      home::isPictureAddress(user.avatarUrl) ? user.avatarUrl->trimmed() : QString());
    return avatar;
}

// The avatar with `badge` laid over its lower edge, centred.
QWidget* withBadgeOnEdge(ui::Avatar* avatar, ui::Badge* badge) {
    auto* holder = new QWidget;
    avatar->setParent(holder);
    badge->setParent(holder);
    // The holder has no layout: both children are placed once, from the sizes they have now.
    // Anything that changes a size, such as the avatar's ring or the badge's ink, has to be set
    // before this call.
    const QSize a = avatar->size();
    const QSize b = badge->size();
    const int width = std::max(a.width(), b.width());
    // The avatar widget may be taller than its circle, so the circle's lower edge is worked out. A
    // widget 64 high with a circle of 52 gives (64 + 52) / 2 = 58; a badge 18 high then runs from
    // 49 to 67, and the holder becomes 67 high so that the badge is not cut off.
    const int circleBottom = (a.height() + avatar->diameter()) / 2;
    avatar->move((width - a.width()) / 2, 0);
    badge->move((width - b.width()) / 2, circleBottom - b.height() / 2);
    holder->setFixedSize(width, std::max(a.height(), circleBottom - b.height() / 2 + b.height()));
    return holder;
}

}  // namespace


// The order here is the order of the chips, and selectPeriod() refuses a period that is not in
// this list. A new period also needs its text in periodLabel().
const QStringList& LeaderboardScreen::periods() {
    static const QStringList list = {QStringLiteral("TODAY"), QStringLiteral("THIS_WEEK"), QStringLiteral("THIS_MONTH"),
                                     QStringLiteral("ALL_TIME")};
    return list;
}

// An unknown period comes back unchanged, so a chip would show its raw key rather than nothing.
QString LeaderboardScreen::periodLabel(const QString& period) {
    if (period == QLatin1String("TODAY")) return QStringLiteral("Today");
    if (period == QLatin1String("THIS_WEEK")) return QStringLiteral("This Week");
    if (period == QLatin1String("THIS_MONTH")) return QStringLiteral("This Month");
    if (period == QLatin1String("ALL_TIME")) return QStringLiteral("All Time");
    return period;
}

LeaderboardScreen::LeaderboardScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("leaderboardScreen"));
    setAutoFillBackground(false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The standing bar stays in sight above a bottom bar laid over the page.
    ui::followBottomBar(this, [this](int px) { m_column->setContentsMargins(0, 0, 0, px); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("leaderboardList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The pull gesture is tied to this scroll area, which is why rebuild() keeps the area and
    // exchanges only the widget inside it.
    m_pull = new ui::PullToRefresh(m_scroll, [this]() -> QCoro::Task<void> { return loadLeaderboard(); });

    // The period's cached ranking at once, then the server's.
    const auto cached = LeaderboardService::instance().getCachedLeaderboard(m_selectedPeriod);
    // A cached ranking without users counts as no cache, so the screen does not open on the empty
    // state while the server's answer is still on its way.
    const bool hasCache = cached && !cached->users.isEmpty();
    if (hasCache) {
        m_result = cached;
        m_isLoading = false;
    }
    // Many colours are read once while the widgets are built, such as the search field's palette
    // and the accents of the rows, so a theme change has to build them again.
    ui::onThemeChange(this, [this] { rebuild(); });
    rebuild();
    // The returned task is not kept: the coroutine runs on by itself and may outlive the screen,
    // which its guard allows for.
    loadLeaderboard(hasCache);
}

LeaderboardScreen::~LeaderboardScreen() = default;

QList<LeaderboardUser> LeaderboardScreen::shownUsers() const {
    // Without a result the list is empty, and rebuild() then shows the empty state unless it is
    // loading.
    if (!m_result) return {};
    return home::filterUsers(m_result->users, m_searchQuery);
}

QCoro::Task<void> LeaderboardScreen::loadLeaderboard(bool silent) {
    // The guard has to exist before the wait, because the screen can be destroyed while the reply
    // is under way. After the wait it is asked before any member is touched.
    const ui::ViewGuard alive(this);
    // The spinner replaces the page only when there is nothing to show; a refresh leaves the
    // present ranking in sight until the reply replaces it.
    if (!silent && !m_result) {
        m_isLoading = true;
        rebuild();
    }
    // A copy, since m_selectedPeriod may change during the wait; the comparison after it needs the
    // period that was asked for. Two fetches of the same period both pass that check, and the one
    // that arrives last stays.
    const QString period = m_selectedPeriod;
    LeaderboardResult fetched = co_await LeaderboardService::instance().fetchLeaderboard(period);
    if (!alive) co_return;
    // A reply for a period no longer chosen is dropped: that period's own
    // fetch shows its ranking.
    if (period != m_selectedPeriod) co_return;
    m_result = std::move(fetched);
    m_isLoading = false;
    rebuild();
}

// Picking the chosen period again does nothing, so it neither rebuilds nor fetches. Otherwise a
// cached ranking shows at once and is renewed quietly, while a period without one shows the
// spinner.
void LeaderboardScreen::selectPeriod(const QString& period) {
    if (period == m_selectedPeriod || !periods().contains(period)) return;
    const auto cached = LeaderboardService::instance().getCachedLeaderboard(period);
    const bool hasCache = cached && !cached->users.isEmpty();
    // Has to be set before loadLeaderboard(), which reads the period to fetch from this member.
    m_selectedPeriod = period;
    if (hasCache) {
        m_result = cached;
        m_isLoading = false;
    } else {
        // Set here because loadLeaderboard() turns the spinner on only when there is no result,
        // and m_result still holds the previous period's ranking.
        m_isLoading = true;
    }
    rebuild();
    loadLeaderboard(hasCache);
}

void LeaderboardScreen::setSearching(bool on) {
    if (on == m_isSearching) return;
    m_isSearching = on;
    // Closing the search drops its filter too, so the full ranking and the podium come back.
    if (!on) m_searchQuery.clear();
    rebuild();
    // The field exists only after rebuild() has made the new app bar, so the focus comes last.
    if (on && m_search) m_search->setFocus();
}

void LeaderboardScreen::setSearchText(const QString& s) {
    // Spaces at the ends do not count: going from "physics" to "physics " leaves the query as it
    // is and saves a rebuild.
    const QString trimmed = s.trimmed();
    if (trimmed == m_searchQuery) return;
    m_searchQuery = trimmed;
    rebuild();
}

// Drops the filter along with the period, because either can be the reason for an empty list. The
// period is set before the fetch, which reads it.
void LeaderboardScreen::resetTimePeriod() {
    m_selectedPeriod = QStringLiteral("THIS_WEEK");
    m_searchQuery.clear();
    rebuild();
    loadLeaderboard();
}

void LeaderboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The builders read m_compact for margins, gaps and icon sizes. Rebuilding only when the width
    // crosses the limit keeps a dragged window edge from making all widgets anew at each step.
    const bool compact = width() < ui::Breakpoint::kCompactList;
    if (compact != m_compact) {
        m_compact = compact;
        rebuild();
    }
}

// Replaces the app bar, the period strip, the list body and the standing bar with new ones made
// from the current state. What lives only in the old widgets, the typed text, the focus and the
// scroll position, is read first and put back at the end.
void LeaderboardScreen::rebuild() {
    // The search field keeps its text and focus across rebuilds.
    const bool hadFocus = m_search && m_search->hasFocus();
    const QString searchText = m_search ? m_search->text() : QString();
    const int scrollY = m_scroll->verticalScrollBar()->value();
    for (QWidget* old : {m_appBar, m_controls, m_standing}) {
        if (old) {
            // The old part leaves the layout now but is deleted later, because this can run inside
            // a click of one of its own buttons: the refresh button reaches rebuild() directly
            // when there is no result yet.
            m_column->removeWidget(old);
            old->deleteLater();
        }
    }
    m_appBar = m_controls = m_standing = nullptr;
    // The field goes with the old app bar. buildAppBar() sets the pointer again only while
    // searching, so a null here means no search field in the checks further down.
    m_search = nullptr;
    // The scroll area itself stays; it is taken out and added again below so that it lands between
    // the new period strip and the standing bar.
    m_column->removeWidget(m_scroll);

    m_appBar = buildAppBar();
    m_column->addWidget(m_appBar);
    m_controls = buildControlsBar();
    m_column->addWidget(m_controls);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("leaderboardBody"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(m_compact ? 10 : 16, 8, m_compact ? 10 : 16, 0);
    col->setSpacing(m_compact ? 8 : 10);
    const QList<LeaderboardUser> users = shownUsers();
    // Loading comes before the other two cases, so the previous period's users in m_result are not
    // listed under the newly chosen period.
    if (m_isLoading) {
        col->addStretch();
        auto* spinner = new ui::Spinner(28);
        spinner->setObjectName(QStringLiteral("leaderboardSpinner"));
        spinner->setColor(QColor::fromRgba(AppColors::accent));
        col->addWidget(spinner, 0, Qt::AlignCenter);
        col->addStretch();
    } else if (users.isEmpty()) {
        col->addWidget(buildEmptyState(), 1);
    } else {
        // With fewer than three users mid() returns those there are, and buildPodium() copes with
        // the gaps.
        const QList<LeaderboardUser> top = users.mid(0, 3);
        if (m_searchQuery.isEmpty()) col->addWidget(buildPodium(top));
        auto* header = new QWidget;
        header->setObjectName(QStringLiteral("leaderboardHeader"));
        auto* hrow = new QHBoxLayout(header);
        hrow->setContentsMargins(2, 6, 2, 2);
        auto* title = text(m_searchQuery.isEmpty() ? QStringLiteral("Rankings")
                                                   : QStringLiteral("Search Results (%1)").arg(users.size()),
                           ui::TextStyles::Heading, AppColors::Role::TextPrimary);
        title->setObjectName(QStringLiteral("leaderboardHeaderTitle"));
        hrow->addWidget(title);
        hrow->addStretch();
        // This is the total that came with the result, not the number of rows, so a search does
        // not change it.
        if (m_result && m_result->totalParticipants > 0) {
            auto* count = text(QStringLiteral("%1 Scholars").arg(m_result->totalParticipants), ui::TextStyles::Caption,
                               AppColors::Role::TextSecondary);
            count->setObjectName(QStringLiteral("leaderboardScholars"));
            hrow->addWidget(count);
        }
        col->addWidget(header);
        // Without a search the first three stand on the podium and the rows begin with the fourth:
        // ten users give three places and seven rows, and three users give no rows. A search has
        // no podium, so its matches all become rows, the top three included.
        const QList<LeaderboardUser> tiles = m_searchQuery.isEmpty() ? users.mid(3) : users;
        for (const auto& user : tiles) col->addWidget(buildRankTile(user));
        col->addSpacing(sizes::kStandingClearance);
        // The stretch takes up spare height, so a few rows stay together at the top.
        col->addStretch();
    }
    // setWidget() would delete the old body at once, and it may hold the button whose click led
    // here. Taking it out first hands it over for a later deletion.
    QWidget* previous = m_scroll->takeWidget();
    if (previous) previous->deleteLater();
    m_scroll->setWidget(body);
    m_body = body;
    m_column->addWidget(m_scroll, 1);
    // The bar depends on the result alone, so it stays in place during a search that leaves the
    // user's own row out.
    if (m_result && m_result->currentUser) {
        m_standing = buildStandingBar(*m_result->currentUser);
        m_column->addWidget(m_standing);
    }
    // The scroll bar cuts a value beyond its range, as when a search leaves fewer rows than
    // before.
    m_scroll->verticalScrollBar()->setValue(scrollY);
    if (m_search) {
        // The field keeps its text without typing it again: a reset query
        // stays reset.
        const QSignalBlocker quiet(m_search);
        m_search->setText(searchText);
        if (hadFocus) m_search->setFocus();
    }
}

// Besides building the bar this sets m_search while a search is open; the field then takes the
// place of the trophy and the titles.
QWidget* LeaderboardScreen::buildAppBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("leaderboardAppBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m_compact ? 4 : 8, 8, m_compact ? 4 : 8, 4);
    row->setSpacing(m_compact ? 4 : 8);
    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"), m_compact ? 20 : 22);
    back->setObjectName(QStringLiteral("leaderboardBack"));
    back->setRole(AppColors::Role::TextPrimary);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    row->addWidget(back);
    if (m_isSearching) {
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("leaderboardSearch"));
        m_search->setFrame(false);
        m_search->setPlaceholderText(QStringLiteral("Search scholar or exam..."));
        m_search->setFont(ui::TextStyles::font(ui::TextStyles::Body));
        QPalette pal = m_search->palette();
        pal.setColor(QPalette::Text, AppColors::getTextPrimary(this));
        pal.setColor(QPalette::PlaceholderText, AppColors::getTextMuted(this));
        pal.setColor(QPalette::Base, Qt::transparent);
        m_search->setPalette(pal);
        connect(m_search, &QLineEdit::textChanged, this, [this](const QString& s) {
            // Compares with the trimmed query, so a typed space at either end does not rebuild the
            // page.
            const QString trimmed = s.trimmed();
            if (trimmed == m_searchQuery) return;
            m_searchQuery = trimmed;
            // Rebuilt after this change has returned: the field is rebuilt too.
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        row->addWidget(m_search, 1);
    } else {
        auto* trophy = new ui::Icon(QStringLiteral("emoji_events"), m_compact ? 20 : 24);
        trophy->setColor(QColor::fromRgba(AppColors::amber));
        row->addWidget(trophy);
        auto* titles = new QVBoxLayout;
        titles->setSpacing(0);
        auto* title = text(QStringLiteral("Hall of Fame"), ui::TextStyles::Title, AppColors::Role::TextPrimary);
        title->setObjectName(QStringLiteral("leaderboardTitle"));
        titles->addWidget(title);
        titles->addWidget(text(QStringLiteral("Global Study Leaderboard"), ui::TextStyles::Caption,
                               AppColors::Role::TextMuted));
        row->addLayout(titles, 1);
    }
    // The button shows what a click will do: close an open search, or open one.
    auto* search = new ui::IconButton(m_isSearching ? QStringLiteral("close") : QStringLiteral("search"),
                                      m_isSearching ? QStringLiteral("Close search") : QStringLiteral("Search"),
                                      m_compact ? 20 : 22);
    search->setObjectName(QStringLiteral("leaderboardSearchToggle"));
    search->setRole(AppColors::Role::TextPrimary);
    connect(search, &QAbstractButton::clicked, this, [this] {
        // Queued because setSearching() rebuilds the bar this button sits in. The flag is read
        // when the queued call runs, not at the click.
        QMetaObject::invokeMethod(this, [this] { setSearching(!m_isSearching); }, Qt::QueuedConnection);
    });
    row->addWidget(search);
    auto* refresh = new ui::IconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), m_compact ? 20 : 22);
    refresh->setObjectName(QStringLiteral("leaderboardRefresh"));
    refresh->setRole(AppColors::Role::TextPrimary);
    connect(refresh, &QAbstractButton::clicked, this, [this] { loadLeaderboard(); });
    row->addWidget(refresh);
    return bar;
}

QWidget* LeaderboardScreen::buildControlsBar() {
    // The chips sit in a scroll area without bars, so a narrow window can be smaller than the
    // whole row of chips instead of being held open by it.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("leaderboardPeriods"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(m_compact ? 10 : 16, 6, m_compact ? 10 : 16, 6);
    row->setSpacing(8);
    for (const QString& period : periods()) {
        auto* chip = new ui::Chip(periodLabel(period), ui::Chip::Variant::Filter);
        chip->setObjectName(QStringLiteral("periodChip_") + period);
        chip->setAccent(QColor::fromRgba(AppColors::blue));
        chip->setChecked(period == m_selectedPeriod);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, period] {
            // A click flips a checkable button before this slot runs. Putting the state back keeps
            // the chosen chip lit when it is clicked again, as selectPeriod() then returns without
            // a rebuild.
            chip->setChecked(period == m_selectedPeriod);  // the screen decides
            QMetaObject::invokeMethod(this, [this, period] { selectPeriod(period); }, Qt::QueuedConnection);
        });
        row->addWidget(chip);
    }
    row->addStretch();
    scroll->setWidget(strip);
    // Held to the chips' own height; otherwise the scroll area could take height from the list or
    // cut the chips.
    scroll->setFixedHeight(strip->sizeHint().height());
    return scroll;
}

QWidget* LeaderboardScreen::buildPodium(const QList<LeaderboardUser>& top) {
    auto* card = surfaceCard(20);
    card->setObjectName(QStringLiteral("leaderboardPodium"));
    auto* row = card->row(m_compact ? 10 : 16, m_compact ? 6 : 10);
    // The order holds positions in `top` from left to right, with a negative number for a place
    // nobody holds.
    const QList<int> order = home::podiumOrder(top.size());
    // Indexed by the user's position in the ranking, not by the column, so the first user gets
    // gold wherever the order puts them. The array has three colours, so `top` may hold at most
    // three users.
    const QColor colors[3] = {QColor::fromRgba(AppColors::gold), AppColors::getTextSecondary(this),
                              QColor::fromRgba(AppColors::bronze)};
    for (int index : order) {
        if (index < 0) {
            // An empty widget with the same stretch keeps its third of the width, so the other
            // pillars do not move when a place is free.
            auto* empty = new QWidget;
            empty->setObjectName(QStringLiteral("podiumEmpty"));
            row->addWidget(empty, 1);
            continue;
        }
        // Aligned at the bottom, the pillars share one base line, and the first rises above the
        // others through its medal and larger avatar.
        row->addWidget(buildPillar(colors[index], index + 1, top.at(index), index == 0), 1, Qt::AlignBottom);
    }
    return card;
}

QWidget* LeaderboardScreen::buildPillar(const QColor& color, int place, const LeaderboardUser& user, bool isFirst) {
    auto* pillar = new QWidget;
    pillar->setObjectName(QStringLiteral("podiumPlace%1").arg(place));
    auto* col = new QVBoxLayout(pillar);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (isFirst) {
        auto* medal = new ui::Icon(QStringLiteral("military_tech"), m_compact ? 22 : 26);
        medal->setColor(color);
        col->addWidget(medal, 0, Qt::AlignHCenter);
    }
    const int diameter = isFirst ? (m_compact ? 46 : 52) : (m_compact ? 38 : 44);
    ui::Avatar* avatar = avatarOf(user, diameter);
    avatar->setObjectName(QStringLiteral("podiumAvatar%1").arg(place));
    // The ring comes before withBadgeOnEdge(), which reads the avatar's size once.
    avatar->setRing(color, 2, true);
    avatar->setInitialColor(color);
    // The podium place on the avatar's lower edge: dark text on gold, white
    // on the others.
    auto* badge = ui::Badge::label(QStringLiteral("#%1").arg(place), color);
    badge->setObjectName(QStringLiteral("podiumBadge%1").arg(place));
    badge->setInk(std::nullopt, place == 1 ? std::nullopt : std::optional(AppColors::Role::OnColor), 0);
    col->addWidget(withBadgeOnEdge(avatar, badge), 0, Qt::AlignHCenter);
    auto* name = text(user.name, ui::TextStyles::Label, AppColors::Role::TextPrimary);
    name->setElide(Qt::ElideRight);
    name->setAlignment(Qt::AlignHCenter);
    col->addWidget(name);
    if (user.targetExam && !user.targetExam->isEmpty()) {
        auto* exam = text(*user.targetExam, ui::TextStyles::Caption, AppColors::Role::TextMuted);
        exam->setElide(Qt::ElideRight);
        exam->setAlignment(Qt::AlignHCenter);
        col->addWidget(exam);
    }
    // The figure in the medal's colour, darkened where the card is white.
    const QColor ink = AppColors::isDark(this) ? color : color.darker(sizes::kMedalInkOnLight);
    col->addWidget(durationChip(user.durationFormatted(), ink), 0, Qt::AlignHCenter);
    return pillar;
}

// Shows the rank the result carries, not the position in the list, so a search match keeps its
// true rank. The user's own row has a tinted card, an accent outline and the "YOU" tag.
QWidget* LeaderboardScreen::buildRankTile(const LeaderboardUser& user) {
    const bool dark = AppColors::isDark(this);
    const QColor accent = dark ? QColor::fromRgba(AppColors::accent) : QColor::fromRgba(AppColors::blue);
    ui::Card* card = user.isCurrentUser
                         ? surfaceCard(14, AppColors::withOpacity(AppColors::blue, dark ? 0.14 : 0.08), accent, 1.5)
                         : surfaceCard(14);
    card->setObjectName(QStringLiteral("rankTile_") + QString::number(user.rank));
    auto* row = card->row(m_compact ? 10 : 12, m_compact ? 8 : 12);
    auto* rank = text(QStringLiteral("#%1").arg(user.rank), ui::TextStyles::Label,
                      AppColors::Role::TextSecondary);
    if (user.isCurrentUser) rank->setColor(accent);
    // A fixed width lines up the avatars of all rows, whether the rank reads "#4" or "#128".
    rank->setFixedWidth(m_compact ? 30 : 38);
    row->addWidget(rank);
    row->addWidget(avatarOf(user, 32));
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto* name = text(user.name, ui::TextStyles::Label, AppColors::Role::TextPrimary);
    name->setElide(Qt::ElideRight);
    if (user.isCurrentUser) name->setColor(accent);
    // The "YOU" tag right after the name, however short the name.
    nameRow->addWidget(name, 0);
    if (user.isCurrentUser) {
        auto* you = ui::Badge::label(QStringLiteral("YOU"), accent);
        you->setObjectName(QStringLiteral("rankTileYou"));
        nameRow->addWidget(you);
    }
    // The stretch takes the rest of the line, which keeps the tag beside the name instead of at
    // the far edge.
    nameRow->addStretch(1);
    block->addLayout(nameRow);
    // The exam and the streak share one line: "GATE" with a streak of 5 gives "GATE  🔥 5d". A
    // missing exam or a streak of 0 is left out, and with neither the row has no second line.
    QStringList details;
    if (user.targetExam && !user.targetExam->isEmpty()) details << *user.targetExam;
    if (user.streak > 0) details << QStringLiteral("🔥 %1d").arg(user.streak);
    if (!details.isEmpty()) {
        auto* sub = text(details.join(QStringLiteral("  ")), ui::TextStyles::Caption, AppColors::Role::TextMuted);
        sub->setElide(Qt::ElideRight);
        block->addWidget(sub);
    }
    row->addLayout(block, 1);
    row->addWidget(durationChip(user.durationFormatted(), accent));
    return card;
}

QWidget* LeaderboardScreen::buildStandingBar(const LeaderboardUser& user) {
    auto* bar = new ui::Card;
    bar->setObjectName(QStringLiteral("leaderboardStanding"));
    bar->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurface(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        // The negative offset throws the shadow upwards onto the list, as the bar lies below it.
        d.shadows = {BoxShadow{AppColors::shade(kStandingShadow), QPointF(0, -4), 12, 0}};
        return d;
    });
    auto* row = bar->row(m_compact ? 10 : 14, m_compact ? 8 : 12);
    auto* rank = ui::Badge::label(home::standingRankText(user), QColor::fromRgba(AppColors::blue));
    rank->setObjectName(QStringLiteral("standingRank"));
    row->addWidget(rank);
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    auto* name = text(QStringLiteral("Your Standing: ") + user.name, ui::TextStyles::Label,
                      AppColors::Role::TextPrimary);
    name->setObjectName(QStringLiteral("standingName"));
    name->setElide(Qt::ElideRight);
    block->addWidget(name);
    auto* figures = text(user.durationFormatted() + QStringLiteral(" studied • 🔥 ") + QString::number(user.streak) +
                             QStringLiteral(" days active"),
                         ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    figures->setObjectName(QStringLiteral("standingFigures"));
    figures->setElide(Qt::ElideRight);
    block->addWidget(figures);
    row->addLayout(block, 1);
    auto* top = ui::Badge::tag(QStringLiteral("Top 10%"), QColor::fromRgba(AppColors::amber),
                               QStringLiteral("military_tech"));
    top->setObjectName(QStringLiteral("standingTop"));
    row->addWidget(top);
    return bar;
}

// Serves both an empty ranking and a search without a match. The stretches above and below centre
// the content in the height that rebuild() gives the box.
QWidget* LeaderboardScreen::buildEmptyState() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("leaderboardEmpty"));
    auto* col = new QVBoxLayout(box);
    col->setSpacing(8);
    col->addStretch();
    auto* icon = new ui::Icon(QStringLiteral("emoji_events"), 48);
    icon->setRole(AppColors::Role::TextMuted);
    col->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = text(QStringLiteral("No leaderboard records found"), ui::TextStyles::Heading,
                       AppColors::Role::TextPrimary);
    title->setAlignment(Qt::AlignHCenter);
    col->addWidget(title);
    auto* hint = text(QStringLiteral("Try selecting a different time period"), ui::TextStyles::Caption,
                      AppColors::Role::TextMuted);
    hint->setAlignment(Qt::AlignHCenter);
    col->addWidget(hint);
    auto* reset = new ui::Button(QStringLiteral("Reset Time Period"));
    reset->setObjectName(QStringLiteral("leaderboardReset"));
    reset->setColors(QColor::fromRgba(AppColors::blue), QColor::fromRgba(AppColors::onColor));
    connect(reset, &QAbstractButton::clicked, this, [this] {
        // Queued because the reset rebuilds the page and replaces the body that holds this button.
        QMetaObject::invokeMethod(this, [this] { resetTimePeriod(); }, Qt::QueuedConnection);
    });
    col->addSpacing(6);
    col->addWidget(reset, 0, Qt::AlignHCenter);
    col->addStretch();
    return box;
}
