/*
 * Draws the list of study notes and carries out what the user does to them. NotesScreen holds the
 * fetched notes, the chosen tab and the search text; each change to one of these ends in
 * rebuildBody, which filters the notes and builds fresh NoteCards, laid out by a NoteGrid or a
 * plain column. A card does not change a note itself: it reports a tap or a menu choice by signal,
 * and the screen opens the editor or calls NotesService. Those calls are coroutines that can
 * outlast the screen, so a ViewGuard is tested after each wait before members are touched.
 */
#include "notes/views/notes_screen.h"

#include "notes/domain/notes_list_rules.h"
#include "notes/domain/notes_service.h"
#include "notes/views/note_editor_screen.h"
#include "notes/views/note_photos.h"
#include "notes/views/notes_palette.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/lines_label.h"
#include "ui/menu.h"
#include "ui/mounted.h"
#include "ui/network_image.h"
#include "ui/pull_to_refresh.h"
#include "ui/shared_views.h"
#include "ui/side_scroller.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace notesui {

namespace {

using namespace notes::palette;

// Also the spacing between the cards of the plain list, so a change here shows in both views.
constexpr int kGridGap = 10;
constexpr qreal kTileAspect = 0.85;  // width / height
constexpr int kNarrowestTile = 260;

// Empty for a note without a colour and for an id not listed here, such as the "default" swatch.
// Callers take that as a request for the theme's own card colours.
std::optional<CardColors> cardColorsOf(const std::optional<QString>& color) {
    if (!color) return std::nullopt;
    if (*color == QLatin1String("amber")) return kAmberCard;
    if (*color == QLatin1String("emerald")) return kEmeraldCard;
    if (*color == QLatin1String("blue")) return kBlueCard;
    if (*color == QLatin1String("purple")) return kPurpleCard;
    if (*color == QLatin1String("rose")) return kRoseCard;
    return std::nullopt;
}

// A picture of a note: its first image attachment, covering the box.
class NoteThumb : public QWidget {
public:
    // A data URL carries its own bytes and is decoded when painted. Another address is requested
    // here, and the thumb stays blank until the image arrives.
    NoteThumb(const NoteAttachment& attachment, bool brokenMark, QWidget* parent)
        : QWidget(parent), m_attachment(attachment), m_brokenMark(brokenMark) {
        setObjectName(QStringLiteral("noteThumb"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (!attachment.url.startsWith(QLatin1String("data:image/"))) {
            auto& images = NetworkImages::instance();
            // The signal reports the URL of whichever image arrived, so each thumb compares it
            // with its own before repainting. Connecting before the request means that an answer
            // given during the call is not missed.
            connect(&images, &NetworkImages::loaded, this, [this](const QString& url) {
                if (url == m_attachment.url) update();
            });
            images.request(attachment.url);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool inline_ = m_attachment.url.startsWith(QLatin1String("data:image/"));
        // The widget size is multiplied by the pixel ratio so that an inline picture is asked for
        // in screen pixels: a 58 px thumb at ratio 2 asks for 116 px.
        const QImage image = inline_ ? dataUrlImage(m_attachment.url, size() * devicePixelRatioF())
                                     : NetworkImages::instance().image(m_attachment.url);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        if (image.isNull()) {
            // A missing inline image can only mean that decoding failed, while a missing network
            // image may still be on its way. The second counts as broken only once the loader
            // reports a failure, so the mark does not flash up during loading.
            const bool broken = inline_ || NetworkImages::instance().failed(m_attachment.url);
            if (broken && m_brokenMark) {
                p.fillRect(rect(), AppColors::withOpacity(AppColors::getTextMuted(this), 0.1));
                ui::Icon::paint(p, QRectF(rect()), QStringLiteral("broken_image"), 22, AppColors::getTextMuted(this));
            }
            return;
        }
        // Scales the picture until it covers the box, then centres it so that both overhanging
        // sides are cut equally. A 200 x 100 picture in a 58 x 58 box becomes 116 x 58 and is
        // drawn from x = -29; the rounded clip set above hides the rest.
        const QSizeF cover = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height()),
                    image);
    }

private:
    NoteAttachment m_attachment;
    bool m_brokenMark;
};

// Cards placed two to a row (more in a wide window, each at least
// kNarrowestTile wide), each 0.85 as wide as high.
class NoteGrid : public QWidget {
public:
    using QWidget::QWidget;
    // The cards must be children of this grid, because place() sets their geometry in its
    // coordinates. The grid only positions them; rebuildBody creates them and schedules their
    // deletion.
    void setCards(const QList<NoteCard*>& cards) {
        m_cards = cards;
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the number of rows up, so that a last row that is not full still counts. Five cards
    // at width 400 give 2 columns and 3 rows; a tile is 195 wide and 229 high, so the result is 3
    // * 229 + 2 * 10 = 707. Without cards the rows come to 0, and the early answer avoids a
    // negative gap.
    int heightForWidth(int width) const override {
        const int columns = columnsFor(width);
        const int rows = static_cast<int>((m_cards.size() + columns - 1) / columns);
        return rows == 0 ? 0 : rows * tileHeight(width) + (rows - 1) * kGridGap;
    }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
    // One gap is added to the width because n columns have only n - 1 gaps. At 800 px, 810 / 270
    // gives exactly 3 columns of 260; at 799 px it is still 2. The floor of 2 also holds in a
    // narrow window, where tiles become smaller than kNarrowestTile, and it keeps the divisions by
    // the column count valid.
    static int columnsFor(int width) { return std::max(2, (width + kGridGap) / (kNarrowestTile + kGridGap)); }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static int tileWidth(int width) {
        const int columns = columnsFor(width);
        return (width - (columns - 1) * kGridGap) / columns;
    }
    static int tileHeight(int width) { return static_cast<int>(tileWidth(width) / kTileAspect); }
    // Fills the rows from left to right. At width 800 a tile is 260 x 305, so card 4 goes to
    // column 1 of row 1, at (270, 315).
    void place() {
        const int columns = columnsFor(width());
        const int w = tileWidth(width());
        const int h = tileHeight(width());
        for (int i = 0; i < m_cards.size(); ++i) {
            m_cards[i]->setGeometry((i % columns) * (w + kGridGap), (i / columns) * (h + kGridGap), w, h);
        }
        // The grid has no layout to claim space for its children, so it sets its own minimum
        // height, which lets the scroll area show the last row. The value depends on the width
        // alone, so setting it from resizeEvent does not lead to an endless series of resizes.
        setMinimumHeight(heightForWidth(width()));
    }
    QList<NoteCard*> m_cards;
};

// A snippet of at most `lines` lines, fewer when the card leaves less room:
// the text as it fits, cut with an ellipsis, never drawn over its neighbours.
class SnippetText : public QWidget {
public:
    SnippetText(const QString& text, int lines, QWidget* parent) : QWidget(parent), m_text(text), m_lines(lines) {
        setObjectName(QStringLiteral("noteCardSnippet"));
        setFont(ui::TextStyles::font(ui::TextStyles::Caption));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    // Asks for the full number of lines, while minimumSizeHint accepts a single one. This range
    // lets the card's layout squeeze the snippet when the title or picture needs the room.
    QSize sizeHint() const override { return {120, fontMetrics().lineSpacing() * m_lines}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override {
        // Counts the whole lines that fit the height actually given: with a line spacing of 16, a
        // height of 70 gives 4. The result stays between 1 and m_lines, and the inner max prevents
        // a division by zero. The text is then shortened to that count, which is why TextDontClip
        // does not make it run on over the footer.
        const int lines = std::clamp(height() / std::max(1, fontMetrics().lineSpacing()), 1, m_lines);
        QPainter p(this);
        p.setFont(font());
        p.setPen(AppColors::getTextSecondary(this));
        p.drawText(QRect(0, 0, width(), lines * fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                   ui::fitToLines(m_text, font(), width(), lines));
    }

private:
    QString m_text;
    int m_lines;
};

ui::Badge* chipFor(const QString& text, const QColor& color, QWidget* parent) {
    auto* badge = ui::Badge::tinted(text, color, parent);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    return badge;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cards

QColor NoteCard::background(const std::optional<QString>& color, const QWidget* context) {
    // The context widget decides between the dark and the light half of the pair; the border below
    // uses one colour for both looks and softens it by opacity.
    if (const auto colors = cardColorsOf(color)) return colors->background.pick(AppColors::isDark(context));
    return AppColors::getCardSurface(context);
}

QColor NoteCard::border(const std::optional<QString>& color, const QWidget* context) {
    if (const auto colors = cardColorsOf(color)) return AppColors::withOpacity(colors->border, kCardBorderOpacity);
    return AppColors::getCardBorder(context);
}

// Builds the whole card once from the note, in one of two layouts. The labels are not updated
// afterwards, so a changed note appears only when the screen builds a new card for it.
NoteCard::NoteCard(const StudyNote& note, bool grid, QWidget* parent) : QWidget(parent), m_note(note) {
    setObjectName(QStringLiteral("noteCard"));
    setCursor(Qt::PointingHandCursor);
    // Only the Tab key gives the card focus, so a mouse click does not bring up the thicker focus
    // border. A focused card opens with Enter or Space through keyPressEvent.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(note.title);
    m_menu = new ui::IconButton(grid ? QStringLiteral("more_horiz") : QStringLiteral("more_vert"), tr("Note actions"), 18, this);
    m_menu->setObjectName(QStringLiteral("noteCardMenu"));
    m_menu->setDiameter(28);
    connect(m_menu, &QAbstractButton::clicked, this, &NoteCard::showMenu);

    const QString subject = note.displaySubject();
    const QString snippet = note.snippet();
    const auto image = noteslist::firstImage(note);
    const QColor amber = QColor::fromRgba(AppColors::warning);
    // Makes the icon only when called. One made for an unpinned note would remain a child of the
    // card outside its layouts and be drawn in the corner.
    const auto pin = [this, amber] {
        auto* icon = new ui::Icon(QStringLiteral("push_pin"), 14, this);
        icon->setColor(amber);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        return icon;
    };
    // The number covers all attachments, including the image that the card already shows as a
    // picture. A note without attachments adds nothing to the row.
    const auto attachmentMark = [this, &note](QBoxLayout* row) {
        if (note.attachments.isEmpty()) return;
        auto* clip = new ui::Icon(QStringLiteral("attach_file"), 13, this);
        clip->setRole(AppColors::Role::TextMuted);
        row->addWidget(clip);
        row->addWidget(new ui::Label(QString::number(note.attachments.size()), ui::TextStyles::Caption,
                                     AppColors::Role::TextMuted, this));
    };

    if (grid) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 8, 12);
        column->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        if (note.isPinned) top->addWidget(pin());
        if (!subject.isEmpty()) top->addWidget(chipFor(subject, amber, this));
        top->addStretch(1);
        top->addWidget(m_menu);
        column->addLayout(top);
        auto* title = new ui::LinesLabel(note.title, ui::TextStyles::Heading, 2, this);
        title->setObjectName(QStringLiteral("noteCardTitle"));
        column->addWidget(title);
        if (image) {
            // A strip that cannot load stays empty, as the false turns the broken-image mark off;
            // the list's thumb passes true and draws it.
            auto* strip = new NoteThumb(*image, false, this);
            strip->setFixedHeight(kGridStrip);
            column->addWidget(strip);
        }
        // Either the snippet or an empty stretch takes the spare height, so the footer stays at
        // the bottom of the fixed-size tile. A picture takes up space, so it halves the line limit
        // from 8 to 4.
        if (!snippet.isEmpty()) column->addWidget(new SnippetText(snippet, image ? 4 : 8, this), 1);
        else column->addStretch(1);
        auto* bottom = new QHBoxLayout;
        bottom->setSpacing(4);
        attachmentMark(bottom);
        bottom->addStretch(1);
        bottom->addWidget(new ui::Label(noteslist::gridMeta(note), ui::TextStyles::Caption, AppColors::Role::TextMuted, this));
        column->addLayout(bottom);
    } else {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 8, 12);
        row->setSpacing(10);
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        if (note.isPinned) top->addWidget(pin());
        if (!subject.isEmpty()) top->addWidget(chipFor(subject, amber, this));
        if (note.folder && !note.folder->isEmpty()) {
            top->addWidget(chipFor(*note.folder, AppColors::getTextSecondary(this), this));
        }
        top->addStretch(1);
        // The stretch is always one item, so a count of 1 means no pin, subject or folder. The row
        // is then deleted instead of added, since an empty row would still cost the column its
        // spacing. Deleting it by hand is right because no parent layout has taken it over yet.
        if (top->count() > 1) column->addLayout(top);
        else delete top;
        auto* title = new ui::Label(note.title, ui::TextStyles::Heading, this);
        title->setObjectName(QStringLiteral("noteCardTitle"));
        title->setElide(Qt::ElideRight);
        column->addWidget(title);
        if (!snippet.isEmpty()) {
            auto* text = new ui::LinesLabel(snippet, ui::TextStyles::Caption, 2, this);
            text->setObjectName(QStringLiteral("noteCardSnippet"));
            column->addWidget(text);
        }
        auto* meta = new QHBoxLayout;
        meta->setSpacing(4);
        meta->addWidget(new ui::Label(noteslist::listMeta(note), ui::TextStyles::Caption, AppColors::Role::TextMuted, this));
        attachmentMark(meta);
        meta->addStretch(1);
        column->addLayout(meta);
        row->addLayout(column, 1);
        if (image) {
            auto* thumb = new NoteThumb(*image, true, this);
            thumb->setFixedSize(kListThumb, kListThumb);
            row->addWidget(thumb, 0, Qt::AlignVCenter);
        }
        row->addWidget(m_menu, 0, Qt::AlignTop);
    }
    // Lets the mouse pass through everything except the menu button, so that a click on a label or
    // picture counts as a click on the card. This has to come last, because findChildren sees only
    // the widgets that exist by now.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child != m_menu) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void NoteCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the middle of a 1 px outline on the centre of the edge
    // pixels, which keeps it sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = background(m_note.color, this);
    if (underMouse()) fill = AppColors::isDark(this) ? fill.lighter(115) : fill.darker(102);
    p.setBrush(fill);
    p.setPen(QPen(hasFocus() ? AppColors::primary(this) : border(m_note.color, this), hasFocus() ? 1.5 : 1));
    p.drawRoundedRect(box, 16, 16);
}

void NoteCard::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the card before the release opens nothing, which gives the user
    // a way to back out.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit opened();
}

void NoteCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit opened();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Shows the actions and waits for a choice. The ids given to the items travel through actionChosen
// to runAction, which compares the same strings, so a new item needs a branch there as well; an
// unknown id ends without any effect. Closing the menu without a choice emits nothing.
ui::ViewTask NoteCard::showMenu() {
    ui::MenuItem remove = ui::MenuItem::of(QStringLiteral("delete"), tr("Delete"), QStringLiteral("delete_outline"));
    remove.separatorBefore = true;
    remove.destructive = true;
    const QList<ui::MenuItem> items{
        ui::MenuItem::of(QStringLiteral("pin"), m_note.isPinned ? tr("Unpin") : tr("Pin to top"),
                         QStringLiteral("push_pin")),
        ui::MenuItem::of(QStringLiteral("duplicate"), tr("Duplicate"), QStringLiteral("content_copy")),
        ui::MenuItem::of(QStringLiteral("archive"), m_note.isArchived ? tr("Unarchive") : tr("Archive"),
                         QStringLiteral("archive")),
        remove,
    };
    ui::MenuOptions options;
    options.objectName = QStringLiteral("noteActionsMenu");
    ui::MenuRoute* menu = ui::showMenu(m_menu, items, options);
    if (!menu) co_return;
    ui::RouteResult answer = menu->result();
    const std::optional<QVariant> picked = co_await answer;
    if (picked) Q_EMIT actionChosen(picked->toString());
}

// ---------------------------------------------------------------------------
// The page

NotesScreen::NotesScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)), m_tab(QString::fromLatin1(noteslist::kAllTab)) {
    setObjectName(QStringLiteral("NotesScreen"));
    auto& service = NotesService::instance();
    // The cached notes and folders appear at once while load() fetches newer ones. Only an empty
    // cache starts in the loading state with the skeleton.
    m_notes = service.getCached();
    m_folders = service.getCachedFolders();
    m_loading = m_notes.isEmpty();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), tr("Back"), 22, this);
    back->setObjectName(QStringLiteral("notesBack"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    header->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(new ui::Label(tr("Study Notes"), ui::TextStyles::Title, this));
    m_subtitle = new ui::Label(QString(), ui::TextStyles::Caption, this);
    m_subtitle->setObjectName(QStringLiteral("notesCount"));
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    m_gridButton = new ui::IconButton(QStringLiteral("grid_view"), tr("Grid view"), 20, this);
    m_gridButton->setObjectName(QStringLiteral("notesGridView"));
    m_listButton = new ui::IconButton(QStringLiteral("view_agenda"), tr("List view"), 20, this);
    m_listButton->setObjectName(QStringLiteral("notesListView"));
    connect(m_gridButton, &QAbstractButton::clicked, this, [this] { setGridView(true); });
    connect(m_listButton, &QAbstractButton::clicked, this, [this] { setGridView(false); });
    header->addWidget(m_gridButton);
    header->addWidget(m_listButton);
    column->addLayout(header);

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    m_search = new ui::TextField({{}, tr("Search notes, formulas, folders, or tags..."), false, QStringLiteral("search")}, this);
    m_search->setObjectName(QStringLiteral("notesSearch"));
    connect(m_search, &ui::TextField::textChanged, this, &NotesScreen::setSearch);
    searchRow->addWidget(m_search, 1);
    m_clearSearch = new ui::IconButton(QStringLiteral("close"), tr("Clear search"), 18, this);
    m_clearSearch->setObjectName(QStringLiteral("notesClearSearch"));
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] { m_search->setText(QString()); });
    searchRow->addWidget(m_clearSearch);
    column->addLayout(searchRow);

    m_tabRow = new QWidget;
    auto* tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(8);
    column->addWidget(new ui::SideScroller(m_tabRow, this));

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("notesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setAutoFillBackground(false);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_empty = new EmptyStateView(QStringLiteral("sticky_note_2"), QString(), QString(), 40, m_body);
    body->addWidget(m_empty);
    body->addStretch(1);
    m_scroll->setWidget(m_body);
    new ui::PullToRefresh(m_scroll, [this]() -> QCoro::Task<void> { return load(); });
    m_loader = new SkeletonLoader(m_loading, new ScreenSkeleton(skeleton::list(4)), m_scroll, 300, this);
    column->addWidget(m_loader, 1);

    m_fab = new ui::Button(tr("New Note"), ui::Button::Variant::Primary, this);
    m_fab->setObjectName(QStringLiteral("notesNewNote"));
    m_fab->setIconName(QStringLiteral("edit_note"), 20);
    connect(m_fab, &QAbstractButton::clicked, this, [this] { openEditor(); });
    if (auto* navigator = ui::RootNavigator::of(this)) {
        connect(navigator->messenger(), &ui::SnackBarMessenger::bottomInsetChanged, this, &NotesScreen::placeFab);
    }
    // The service can give a note a new id while the screen is open. The list has to follow,
    // because replaceNote matches by id: it would not find a note saved under the new id and would
    // add it a second time.
    connect(&service, &NotesService::noteIdReplaced, this, [this](const QString& oldId, const QString& newId) {
        for (auto& n : m_notes) {
            if (n.id == oldId) n.id = newId;
        }
    });

    // These calls need all widgets to exist; rebuildBody, for example, reads the size of m_fab.
    // load() comes last because a coroutine runs at once up to its first real wait and may finish
    // without one.
    rebuildTabs();
    rebuildBody();
    refreshHeader();
    load();
}

void NotesScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::getBg(this));
}

void NotesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFab();
}

// Keeps the button in the lower right corner, 16 px from the edge or 4 px above the messenger's
// bottom inset, whichever is higher. An inset of 60 gives 64, while an inset of 0 or 12 leaves it
// at 16. The button is in no layout, so each resize and each inset change must come through here.
void NotesScreen::placeFab() {
    const QSize size = m_fab->sizeHint();
    int bottom = 16;
    if (auto* navigator = ui::RootNavigator::of(this)) bottom = std::max(bottom, navigator->messenger()->bottomInset() + 4);
    m_fab->setGeometry(width() - size.width() - 16, height() - size.height() - bottom, size.width(), size.height());
    m_fab->raise();
}

QList<StudyNote> NotesScreen::filteredNotes() const { return noteslist::filtered(m_notes, m_tab, m_query); }

void NotesScreen::setSearch(const QString& text) {
    const QString query = text.trimmed().toLower();
    m_clearSearch->setVisible(!query.isEmpty());
    // Text that differs only in case or in outer spaces gives the same query, so typing a space
    // after "cell" does not rebuild all the cards.
    if (query == m_query) return;
    m_query = query;
    rebuildBody();
}

void NotesScreen::selectTab(const QString& key) {
    m_tab = key;
    // Sets every chip, the tapped one included: the chips are checkable, so tapping the active one
    // switches it off and this turns it on again. The chips themselves are kept, as key can refer
    // to a string held by the tapped chip's click handler.
    for (ui::Chip* chip : std::as_const(m_tabChips)) chip->setChecked(chip->property("tabKey").toString() == key);
    rebuildBody();
}

void NotesScreen::setGridView(bool grid) {
    if (m_grid == grid) return;
    m_grid = grid;
    refreshHeader();
    rebuildBody();
}

// The count comes from all loaded notes and ignores tab and search, so this must run after m_notes
// or m_grid changes but not after a mere change of filter.
void NotesScreen::refreshHeader() {
    m_subtitle->setText(tr("%1 notes in your study vault").arg(noteslist::activeCount(m_notes)));
    m_gridButton->setRole(m_grid ? AppColors::Role::Primary : AppColors::Role::TextMuted);
    m_listButton->setRole(m_grid ? AppColors::Role::TextMuted : AppColors::Role::Primary);
    m_gridButton->setBackground(m_grid ? AppColors::Role::CardSurfaceLight : AppColors::Role::Bg);
    m_listButton->setBackground(m_grid ? AppColors::Role::Bg : AppColors::Role::CardSurfaceLight);
    m_clearSearch->setVisible(!m_query.isEmpty());
}

void NotesScreen::rebuildTabs() {
    auto* row = static_cast<QHBoxLayout*>(m_tabRow->layout());
    // The layout items removed next do not own the chips, so the chips are scheduled for deletion
    // separately. Emptying the row also removes the old stretch, which would otherwise pile up
    // with each rebuild.
    for (ui::Chip* chip : std::as_const(m_tabChips)) chip->deleteLater();
    m_tabChips.clear();
    while (QLayoutItem* item = row->takeAt(0)) delete item;
    for (const auto& tab : noteslist::tabs(m_folders)) {
        auto* chip = new ui::Chip(tab.label, ui::Chip::Variant::Filter, m_tabRow);
        chip->setObjectName(QStringLiteral("notesTab_") + tab.key);
        chip->setIconName(tab.icon);
        chip->setCheckable(true);
        chip->setProperty("tabKey", tab.key);
        chip->setChecked(tab.key == m_tab);
        connect(chip, &QAbstractButton::clicked, this, [this, key = tab.key] { selectTab(key); });
        row->addWidget(chip);
        m_tabChips.append(chip);
    }
    row->addStretch(1);
}

void NotesScreen::rebuildBody() {
    auto* body = static_cast<QVBoxLayout*>(m_body->layout());
    // Deletion is deferred because a rebuild can be set off by a signal from one of these cards,
    // which must stay alive until its handler has returned. The list is cleared at once so that
    // nothing uses the old pointers in the meantime.
    for (NoteCard* card : std::as_const(m_cards)) card->deleteLater();
    m_cards.clear();
    // Null when the previous build found no notes to show, or on the first build.
    if (m_cardsBox) {
        body->removeWidget(m_cardsBox);
        m_cardsBox->deleteLater();
        m_cardsBox = nullptr;
    }
    const QList<StudyNote> shown = filteredNotes();
    m_empty->setVisible(shown.isEmpty());
    if (shown.isEmpty()) {
        QString icon = QStringLiteral("sticky_note_2");
        QString title = tr("No notes yet");
        QString subtitle = tr("Tap \"+ New Note\" below to capture formulas, summaries, and exam insights.");
        // The archive tab replaces icon, title and subtitle; the pinned tab keeps the general
        // subtitle, since its advice fits there too.
        if (m_tab == QLatin1String(noteslist::kArchiveTab)) {
            icon = QStringLiteral("archive");
            title = tr("No archived notes");
            subtitle = tr("Notes you archive will appear here safely.");
        } else if (m_tab == QLatin1String(noteslist::kPinnedTab)) {
            icon = QStringLiteral("push_pin");
            title = tr("No pinned notes");
        }
        auto* empty = new EmptyStateView(icon, title, subtitle, 40, m_body);
        body->replaceWidget(m_empty, empty);
        m_empty->deleteLater();
        m_empty = empty;
        return;
    }
    if (m_grid) {
        auto* grid = new NoteGrid(m_body);
        for (const auto& note : shown) m_cards.append(new NoteCard(note, true, grid));
        grid->setCards(m_cards);
        m_cardsBox = grid;
    } else {
        m_cardsBox = new QWidget(m_body);
        auto* list = new QVBoxLayout(m_cardsBox);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(kGridGap);
        for (const auto& note : shown) {
            auto* card = new NoteCard(note, false, m_cardsBox);
            list->addWidget(card);
            m_cards.append(card);
        }
    }
    for (NoteCard* card : std::as_const(m_cards)) {
        // The note is passed by value into the coroutines' own parameters. They may continue long
        // after a rebuild has deleted this card, so a reference to its note would not last.
        connect(card, &NoteCard::opened, this, [this, card] { openEditor(card->note()); });
        connect(card, &NoteCard::actionChosen, this, [this, card](const QString& action) { runAction(card->note(), action); });
    }
    // Room at the end for the floating button.
    m_cardsBox->setContentsMargins(0, 0, 0, m_fab->sizeHint().height() + 40);
    // Index 0 puts the cards above the hidden empty view and the closing stretch, which keeps a
    // short list at the top.
    body->insertWidget(0, m_cardsBox);
}

// ---------------------------------------------------------------------------
// Loading and the editor

QCoro::Task<void> NotesScreen::load() {
    // The user can leave the screen during either fetch. The guard is therefore tested after each
    // wait, and nothing on the screen is touched until both fetches are done and it is known to be
    // alive.
    const ui::ViewGuard alive(this);
    auto& service = NotesService::instance();
    co_await service.fetch();
    if (!alive) co_return;
    QList<NoteFolderSummary> folders = co_await service.fetchFolders();
    if (!alive) co_return;
    // The cache holds the fetched list and every change made since it came.
    m_notes = service.getCached();
    m_folders = std::move(folders);
    m_loading = false;
    m_loader->setLoading(false);
    rebuildTabs();
    rebuildBody();
    refreshHeader();
}

// A known note keeps its place in the list; one with an unknown id is taken as new and goes to the
// front.
void NotesScreen::replaceNote(const StudyNote& note) {
    for (auto& n : m_notes) {
        if (n.id == note.id) {
            n = note;
            return;
        }
    }
    m_notes.prepend(note);
}

QCoro::Task<void> NotesScreen::openEditor(std::optional<StudyNote> existing) {
    const ui::ViewGuard alive(this);
    // A note started from a folder's tab is offered that folder. The built-in tabs, such as the
    // archive, are not folders and pass none.
    const std::optional<QString> folder = noteslist::isFolderTab(m_tab) ? std::optional(m_tab) : std::nullopt;
    auto* page = new NoteEditorScreen(existing, folder);
    const std::optional<StudyNote> saved = co_await ui::pushPage<StudyNote>(this, page);
    // No result means that the editor was left without a note to take over, so the list stays as
    // it is.
    if (!alive || !saved) co_return;
    replaceNote(*saved);
    rebuildBody();
    refreshHeader();
    // The saved note is already on screen, so this is not waited for. After construction only
    // load() rebuilds the tabs, so a folder first used in this edit gets its chip through it.
    load();
}

QCoro::Task<void> NotesScreen::runAction(StudyNote note, QString action) {
    const ui::ViewGuard alive(this);
    auto& service = NotesService::instance();
    if (action == QLatin1String("delete")) {
        const bool yes = co_await showConfirmDeleteDialog(this, tr("Note \"%1\"").arg(note.title),
                                                          tr("Are you sure you want to permanently delete this note?"));
        if (!alive || !yes) co_return;
        // The card goes as soon as the user confirms; the call to the service comes afterwards and
        // is not waited for.
        m_notes.removeIf([&note](const StudyNote& n) { return n.id == note.id; });
        rebuildBody();
        refreshHeader();
        service.deleteNote(note.id);
        co_return;
    }
    std::optional<StudyNote> changed;
    QString refusal;
    // A refusal is only remembered here, so that the single guard test below covers success and
    // refusal alike before a snack bar is shown.
    try {
        if (action == QLatin1String("pin")) changed = co_await service.togglePin(note);
        else if (action == QLatin1String("archive")) changed = co_await service.toggleArchive(note);
        else if (action == QLatin1String("duplicate")) changed = co_await service.duplicate(note);
    } catch (const NoteRefused& refused) {
        refusal = refused.message;
    }
    if (!alive) co_return;
    if (!refusal.isEmpty()) {
        ui::showSnackBar(this, ui::SnackBar::failure(refusal));
        co_return;
    }
    if (!changed) co_return;
    if (action == QLatin1String("duplicate")) {
        m_notes.prepend(*changed);
        ui::showSnackBar(this, ui::SnackBar::success(tr("Note duplicated!")));
    } else {
        for (auto& n : m_notes) {
            // The id may have been swapped while the call was running: the list then holds the new
            // one and note still the old. Comparing with both finds the entry either way. It keeps
            // its position, and the rebuild below drops it from view if it no longer belongs to
            // the current tab, as after archiving.
            if (n.id == note.id || n.id == changed->id) n = *changed;
        }
    }
    rebuildBody();
    refreshHeader();
}

}  // namespace notesui
