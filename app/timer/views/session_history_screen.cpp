/*
 * Shows the logged study sessions as one scrolling page with figures, search, filter chips, a list
 * of cards and, in wide windows, an analytics panel. All rows live in m_sessionRows; loading,
 * deleting and clearing change them, while search and filter only change what visibleRows() picks
 * out. Each of these paths ends in refresh(), which hands the picked rows to the list, updates the
 * figures and has the Scroller place everything. SessionCardDelegate measures and paints the
 * cards, so its heights and its painting must agree.
 */
#include "timer/views/session_history_screen.h"

#include "ui/side_scroller.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "base/background.h"
#include "base/log.h"
#include "core/screen_catalogue.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/timer_texts.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/focus_ring.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/shimmer_effect.h"
#include "ui/snack_bar.h"
#include "ui/stat_tile.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tokens.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QHash>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <qcoro/qcorofuture.h>

namespace {


constexpr int kRowGap = 12;
// rowHeight(), binRect() and paint() share these measures; a card without notes is 14 + 70 + 14 =
// 98 px high.
constexpr int kPad = 14;
constexpr int kTopBlock = 70;  // title, chips and time beside the 44 tile

QFont titleFont() {
    return ui::TextStyles::font(ui::TextStyles::Heading, 700);
}
QFont chipFont() {
    return ui::TextStyles::font(ui::TextStyles::Caption, 700);
}
QFont smallFont() {
    return ui::TextStyles::font(ui::TextStyles::Caption, 500);
}
QFont notesCaptionFont() {
    return ui::TextStyles::font(ui::TextStyles::Caption, 700);
}
QFont notesFont() {
    return ui::TextStyles::font(ui::TextStyles::Caption, 500);
}
QFont durationFont() {
    return ui::TextStyles::font(ui::TextStyles::Heading, 800);
}

// The height of a text wrapped at a width. A list asks it for thousands of
// rows, so what can be known without laying the text out is: a plain ASCII
// text on one line that fits with room to spare takes exactly one line.
class WrappedText {
public:
    explicit WrappedText(const QFont& font) : m_metrics(font) {}
    // Returns 0 for a width that leaves no room. Heights are kept by text for one width at a time,
    // and a new width empties the cache because the line breaks may change. The cache members are
    // mutable because the delegate measures from const methods.
    int height(const QString& text, int width) const {
        if (width <= 0) return 0;
        if (width != m_width) {
            m_width = width;
            m_heights.clear();
        }
        // A refresh lays out the same texts again.
        if (const auto it = m_heights.constFind(text); it != m_heights.constEnd()) return *it;
        int h;
        if (fitsOnOneLine(text, width)) {
            // The height of a single line does not depend on the width, so it is measured once and
            // kept when the cache is cleared.
            if (m_oneLine < 0) m_oneLine = layOut(QStringLiteral("x"), width);
            h = m_oneLine;
        } else {
            h = layOut(text, width);
        }
        m_heights.insert(text, h);
        return h;
    }

private:
    int layOut(const QString& text, int width) const {
        // The box is far taller than a note needs, so only the width decides where the lines
        // break.
        return m_metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
    }
    bool fitsOnOneLine(const QString& text, int width) const {
        // Only printable ASCII: another script or an emoji may come from a
        // fallback font with taller lines.
        for (const QChar c : text) {
            // A line break lies below 0x20, so notes of several lines also take the full layout.
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        }
        // Two pixels spare for the rounding of the advance.
        return m_metrics.horizontalAdvance(text) + 2 <= width;
    }
    QFontMetrics m_metrics;
    // Minus one means not measured yet.
    mutable int m_oneLine = -1;
    mutable int m_width = -1;
    mutable QHash<QString, int> m_heights;
};

ui::Label* makeLabel(const QString& text, ui::TextStyles::Name style, int weight, AppColors::Role role, QWidget* parent) {
    return new ui::Label(text, style, weight, role, parent);
}

}  // namespace

// ---------------------------------------------------------------------------
// SessionLogList

// A session's card: mode tile, title, chips and time, the duration and bin at
// the right, and the notes below when there are any.
class SessionCardDelegate : public ui::ListDelegate {
public:
    // The id ties together the action offered by actions(), its place in actionRect(), the hover
    // test in paint() and the signal handler of SessionLogList.
    static inline const QString kDelete = QStringLiteral("delete");

    // Keeps a reference, so the model must outlive the delegate.
    explicit SessionCardDelegate(const ui::ItemListModel<SessionHistoryRow>& model) : m_model(model) {}

    // The height of the notes box, 0 when there are no notes. The text wraps at the card's width
    // less the card padding and 12 px on each side of the box: 400 - 28 - 24 = 348. A caption of
    // 15 and a text of 30 give 10 + 15 + 4 + 30 + 10 = 69.
    int notesHeight(const SessionHistoryRow& row, int width) const {
        if (row.notes.isEmpty()) return 0;
        if (!m_notes) {
            // On first use, once the app's fonts are in.
            m_captionHeight = QFontMetrics(notesCaptionFont()).height();
            m_notes.emplace(notesFont());
        }
        return 10 + m_captionHeight + 4 + m_notes->height(row.notes, width - 2 * kPad - 24) + 10;
    }
    int rowHeight(const QAbstractItemModel&, int row, int width) const override {
        const int notes = notesHeight(m_model.at(row), width);
        // With a notes box of 69 the card is 98 + 69 + 2 = 169 px high. Those 2 px set the box off
        // from the top block.
        return kPad + kTopBlock + kPad + (notes > 0 ? notes + 2 : 0);
    }
    int spacing() const override { return kRowGap; }
    int overhang() const override { return 24; }  // the card's shadow

    // What paint() needs and would otherwise have to measure or format again at each repaint.
    struct Prepared {
        int durationWidth = 0;
        int notesHeight = 0;
        QString timestamp;
    };
    // Fills the slot for one row at the given width. The notes height comes from the same method
    // as in rowHeight(), so the painted box fits the height reserved for it.
    void prepare(ui::ListSlot& slot, const QAbstractItemModel&, int width) const override {
        const SessionHistoryRow& row = m_model.at(slot.row);
        Prepared prepared;
        prepared.durationWidth = QFontMetrics(durationFont()).horizontalAdvance(row.durationFormatted);
        prepared.notesHeight = notesHeight(row, width);
        prepared.timestamp = row.timestamp();
        slot.prepared = prepared;
    }

    // The bin's place for both painting and clicking. A card 400 px wide at x = 0 has right() =
    // 399, so the bin starts at 399 - 14 - 32 + 6 = 359; it reaches 6 px into the padding, and its
    // top is 48 px below the card's.
    static QRect binRect(const QRect& card) {
        return QRect(card.right() - kPad - 32 + 6, card.top() + kPad + 34, 32, 32);
    }
    QList<ui::ListAction> actions(const QAbstractItemModel&, int) const override {
        return {{kDelete, QObject::tr("Delete session"), QStringLiteral("delete_outline"), true}};
    }
    QRect actionRect(const QAbstractItemModel&, int, const QRect& rect, const QString& id) const override {
        return id == kDelete ? binRect(rect) : QRect();
    }

    void paint(QPainter& p, const QRect& rect, const ui::ListSlot& slot, const QAbstractItemModel&,
               const ui::ListRowState& state, const QWidget* context) const override {
        // The pointer form of any_cast gives null for a slot that was not prepared instead of
        // throwing, and such a row is left unpainted.
        const auto* prepared = std::any_cast<Prepared>(&slot.prepared);
        if (!prepared) return;
        const SessionHistoryRow& row = m_model.at(slot.row);
        const int width = rect.width();
        const int top = rect.top();
        const QRectF card(rect);
        ui::paintBox(p, card, AppTheme::cardDecoration(context));

        const QColor primary = AppColors::getTextPrimary(context);
        const QColor secondary = AppColors::getTextSecondary(context);
        const QColor muted = AppColors::getTextMuted(context);

        // Mode tile.
        const QRectF tile(kPad, top + kPad, 44, 44);
        ui::paintBoxBody(p, tile, ui::insetDecoration(context, 12));
        ui::Icon::paint(p, tile, history::modeIcon(row.mode), 22,
                        AppColors::get(timertext::activeTint(false, row.mode)));

        // Duration and bin on the right.
        const QRect bin = binRect(rect);
        const int durWidth = prepared->durationWidth;
        p.setFont(durationFont());
        p.setPen(primary);
        p.drawText(QRectF(width - kPad - durWidth, top + kPad, durWidth, 24), Qt::AlignRight | Qt::AlignVCenter,
                   row.durationFormatted);
        // The hover disc is painted before the icon so that it lies beneath it.
        if (state.hoveredAction == kDelete) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(QColor::fromRgba(AppColors::failure), 0.12));
            p.drawEllipse(QRectF(bin));
        }
        ui::Icon::paint(p, QRectF(bin), QStringLiteral("delete_outline"), 20, AppColors::withOpacity(QColor::fromRgba(AppColors::failure), 0.85));

        // Title, chips, time.
        const qreal left = tile.right() + 12;
        // The text column ends 10 px before the wider of the duration and the 32 px bin column. On
        // a card of 400 with a duration of 60 it runs from 14 + 44 + 12 = 70 to 400 - 14 - 60 - 10
        // = 316.
        const qreal right = width - kPad - std::max(durWidth, 32) - 10;
        const QFont tf = titleFont();
        p.setFont(tf);
        p.setPen(primary);
        p.drawText(QRectF(left, top + kPad - 1, right - left, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(tf).elidedText(row.subject, Qt::ElideRight, int(right - left)));

        qreal x = left;
        const qreal chipsTop = top + kPad + 24;
        // Paints one chip at x and moves x on past it. A chip that would cross the right limit is
        // left out whole and x stays, so a narrower item after it may still take the place. The
        // width is the text plus 7 px on each side, with 6 px between chips.
        auto chip = [&](const QString& text, const QColor& color) {
            const QFont cf = chipFont();
            const qreal w = QFontMetricsF(cf).horizontalAdvance(text) + 14;
            if (x + w > right) return;
            BoxDecoration d;
            d.color = AppColors::withOpacity(color, 0.14);
            d.radius = CornerRadii::all(7);
            ui::paintBoxBody(p, QRectF(x, chipsTop, w, 20), d);
            p.setFont(cf);
            p.setPen(color);
            p.drawText(QRectF(x, chipsTop, w, 20), Qt::AlignCenter, text);
            x += w + 6;
        };
        chip(row.mode, AppColors::getAccent());
        if (!row.mood.isEmpty()) chip(history::moodLabel(row.mood), QColor::fromRgba(AppColors::success));
        // The icon tells that the session has notes; it takes 20 px and is dropped like a chip
        // when they are not there.
        if (!row.notes.isEmpty() && x + 20 <= right) {
            ui::Icon::paint(p, QRectF(x, chipsTop, 20, 20), QStringLiteral("sticky_note_2"), 15, muted);
        }
        p.setFont(smallFont());
        p.setPen(muted);
        p.drawText(QRectF(left, chipsTop + 24, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(smallFont()).elidedText(prepared->timestamp, Qt::ElideRight, int(right - left)));

        // Notes box.
        if (prepared->notesHeight > 0) {
            // The box starts 14 + 70 + 2 = 86 px below the card's top. As rowHeight() adds 98 + 2
            // to the notes height, 14 px remain below the box, the same as the padding above.
            const QRectF box(kPad, top + kPad + kTopBlock + 2, width - 2 * kPad, prepared->notesHeight);
            ui::paintBoxBody(p, box, ui::insetDecoration(context, 12));
            const int captionHeight = QFontMetrics(notesCaptionFont()).height();
            p.setFont(notesCaptionFont());
            p.setPen(secondary);
            p.drawText(QRectF(box.left() + 12, box.top() + 10, box.width() - 24, captionHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, QObject::tr("Notes / What you worked on:"));
            p.setFont(notesFont());
            p.setPen(primary);
            // The 24 taken off is the 10 above the caption, the 4 below it and the 10 at the
            // bottom, so the height left is the one WrappedText measured. A change to one of these
            // gaps must also be made in notesHeight().
            p.drawText(QRectF(box.left() + 12, box.top() + 10 + captionHeight + 4, box.width() - 24,
                              box.height() - 24 - captionHeight),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.notes);
        }
        // Painted last so that the card's contents cannot cover the ring.
        if (state.focusRing) ui::paintFocusRing(p, card, 16, context);
    }

private:
    const ui::ItemListModel<SessionHistoryRow>& m_model;
    // Valid only once m_notes is set; notesHeight() fills both together.
    mutable int m_captionHeight = 0;
    mutable std::optional<WrappedText> m_notes;
};

SessionLogList::SessionLogList(QWidget* parent)
    : ui::VirtualList(parent), m_delegate(std::make_unique<SessionCardDelegate>(m_model)) {
    setObjectName(QStringLiteral("sessionLogList"));
    setDelegate(m_delegate.get());
    setModel(&m_model);
    // The row is checked against the model before it is read. The signal carries the session
    // itself, not its index, so the receiver does not depend on the list staying as it is.
    connect(this, &ui::VirtualList::actionTriggered, this, [this](int row, const QString& id) {
        if (id == SessionCardDelegate::kDelete && row >= 0 && row < m_model.rowCount())
            Q_EMIT deleteRequested(m_model.at(row));
    });
}

// The model and the delegate are members of this class and are destroyed before the base class
// destructor runs. Detaching them first keeps the base from holding pointers to destroyed objects.
SessionLogList::~SessionLogList() {
    setModel(nullptr);
    setDelegate(nullptr);
}

void SessionLogList::setRows(QList<SessionHistoryRow> rows) {
    m_model.setItems(std::move(rows));
}

QRect SessionLogList::binRect(int index) const {
    return actionRect(index, SessionCardDelegate::kDelete);
}

// ---------------------------------------------------------------------------
// The page: one column that scrolls as a whole. The widgets above the list
// and the analytics panel move with the scroll position; the list is a
// window no taller than the view onto its painted rows.

class SessionHistoryScreen::Scroller : public QAbstractScrollArea {
public:
    // Holds no layout: the screen's widgets are children of the viewport, and relayout() gives
    // each its geometry.
    Scroller(SessionHistoryScreen* screen, QWidget* parent) : QAbstractScrollArea(parent), m_screen(screen) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        ui::ShadowHost::install(viewport());
        verticalScrollBar()->setSingleStep(40);
    }
    // Places the whole page for the current size and scroll position: it measures the top block,
    // the panel and the list, sets the scroll range from their heights and then moves the widgets.
    // It runs on show, on resize, on each scroll step and whenever a child asks for a new layout,
    // so it must give the same result when repeated.
    void relayout() {
        // Placed when shown, at the size it is shown at: laying out thousands
        // of rows at a size never seen would hold the UI thread for nothing.
        if (!isVisible()) return;
        SessionHistoryScreen* s = m_screen;
        const int viewW = viewport()->width();
        const int viewH = viewport()->height();
        const int side = s->m_wide ? 28 : 16;
        // At most 1240 px and never negative. A wide viewport of 1400 gives min(1344, 1240) =
        // 1240, centred at x = 80.
        const int contentW = std::max(0, std::min(viewW - 2 * side, 1240));
        const int x0 = (viewW - contentW) / 2;
        QLayout* topLayout = s->m_top->layout();
        // Wrapped labels grow as the column narrows, so the height is asked for at the real width
        // where the layout supports that.
        const int topH = topLayout->hasHeightForWidth() ? topLayout->totalHeightForWidth(contentW)
                                                        : topLayout->totalSizeHint().height();
        const int bodyTop = 12 + topH + 14;
        m_listTop = bodyTop;

        int listX = x0, listW = contentW, sideH = 0;
        if (s->m_wide) {
            // The panel takes 40 percent of what the 20 px gap leaves: of 1240 px, 488 go to the
            // panel and 732 to the list, which then starts 508 px to the right of x0.
            const int sideW = (contentW - 20) * 4 / 10;
            listW = contentW - 20 - sideW;
            listX = x0 + sideW + 20;
            QLayout* sideLayout = s->m_analytics->layout();
            sideH = sideLayout->hasHeightForWidth() ? sideLayout->totalHeightForWidth(sideW)
                                                    : sideLayout->totalSizeHint().height();
            s->m_analytics->setGeometry(x0, bodyTop - scroll(), sideW, sideH);
        }
        const bool listShown = !s->m_list->rows().isEmpty();
        // The list takes its width before it is measured, so that its rows
        // are laid out once, at the width they are shown at.
        if (listShown && s->m_list->width() != listW) s->m_list->resize(listW, std::max(1, s->m_list->height()));
        const int emptyH = s->m_empty->layout()->totalHeightForWidth(listW);
        const int listH = listShown ? s->m_list->totalHeight(listW) : emptyH;
        // The page is as long as the taller of the two columns, with 90 px of free space below.
        const int contentH = bodyTop + std::max(listH, sideH) + 90;
        // The range is the part that does not fit, so 2000 px of content in a view of 800 can
        // scroll by 1200. A page that fits cannot scroll.
        verticalScrollBar()->setRange(0, std::max(0, contentH - viewH));
        verticalScrollBar()->setPageStep(viewH);

        // Read only after the range is set: a shorter page can clamp the scroll value, which also
        // runs relayout() again from within through scrollContentsBy().
        const int y = -scroll();
        s->m_top->setGeometry(x0, 12 + y, contentW, topH);
        s->m_empty->setGeometry(listX, bodyTop + y, listW, emptyH);
        const int listTop = bodyTop + y;
        // The list widget covers just the visible part of its rows. With bodyTop at 300, a scroll
        // of 600, 2000 px of rows and a view of 800, listTop is -300; the widget then fills the
        // view from 0 to 800, and its offset of 300 tells it which rows to paint.
        const int visibleTop = std::max(listTop, 0);
        const int visibleBottom = std::min(listTop + listH, viewH);
        if (listShown && visibleBottom > visibleTop) {
            s->m_list->setGeometry(listX, visibleTop, listW, visibleBottom - visibleTop);
            s->m_list->setViewOffset(visibleTop - listTop);
            s->m_list->show();
        } else {
            // Reached with no rows, or when the list lies wholly outside the view.
            s->m_list->hide();
        }
    }
    int scroll() const { return verticalScrollBar()->value(); }
    // Brings `rect` of the list (in its own coordinates) into view.
    void ensureVisible(const QRect& rect) {
        QScrollBar* bar = verticalScrollBar();
        const int top = m_listTop + rect.top();
        const int bottom = m_listTop + rect.bottom();
        if (top < bar->value()) bar->setValue(top);
        else if (bottom > bar->value() + viewport()->height()) bar->setValue(bottom - viewport()->height() + 1);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QAbstractScrollArea::showEvent(event);
        // Calls made while the page was hidden returned early, so the first real placement happens
        // here.
        relayout();
    }
    // Replaces the base class's handling: each widget is placed anew from the scroll value, and
    // the list gets a new offset rather than being moved.
    void scrollContentsBy(int, int) override { relayout(); }
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }
    bool viewportEvent(QEvent* event) override {
        // Children placed without a layout post this event to the viewport when their size hint
        // changes.
        if (event->type() == QEvent::LayoutRequest) relayout();
        return QAbstractScrollArea::viewportEvent(event);
    }

private:
    SessionHistoryScreen* m_screen;
    // Written by relayout() and read by ensureVisible(), so the latter needs a layout to have run.
    int m_listTop = 0;
};

// ---------------------------------------------------------------------------
// SessionHistoryScreen

SessionHistoryScreen::SessionHistoryScreen(Navigate onNavigate, QWidget* parent)
    : QWidget(parent), m_onNavigate(std::move(onNavigate)) {
    setObjectName(QStringLiteral("sessionHistoryScreen"));
    // Holds the loading skeleton and the page; refresh() chooses between them by m_isLoading.
    m_stack = new QStackedLayout(this);
    m_skeleton = buildSkeleton();
    m_stack->addWidget(m_skeleton);
    // Made before the widgets below, which take its viewport as their parent.
    m_page = new Scroller(this, this);
    m_page->setObjectName(QStringLiteral("historyPage"));
    m_stack->addWidget(m_page);
    m_top = new QWidget(m_page->viewport());
    m_top->setObjectName(QStringLiteral("historyTop"));
    auto* top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    // Shared by the breadcrumb, the back arrow and the start button. Does nothing when no callback
    // was given.
    auto navigateToTimer = [this] {
        if (m_onNavigate) m_onNavigate(navigation::kTimer);
    };

    // Breadcrumb.
    auto* crumbs = new QHBoxLayout;
    crumbs->setSpacing(2);
    auto* study = new ui::Button(tr("Study"), ui::Button::Variant::Text);
    study->setObjectName(QStringLiteral("historyBreadcrumbStudy"));
    study->setIconName(QStringLiteral("arrow_back"), 14);
    study->setColors(Qt::transparent, AppColors::getAccent());
    study->setPadding(QMargins(2, 2, 4, 2));
    study->setTextStyle(ui::TextStyles::Caption, 700);
    connect(study, &QAbstractButton::clicked, this, navigateToTimer);
    crumbs->addWidget(study);
    crumbs->addWidget(makeLabel(tr(" > Sessions"), ui::TextStyles::Caption, 600, AppColors::Role::TextMuted, nullptr));
    crumbs->addStretch(1);
    top->addLayout(crumbs);
    top->addSpacing(8);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), 22);
    back->setObjectName(QStringLiteral("historyBack"));
    back->setToolTip(tr("Back to Focus Timer"));
    back->setRole(AppColors::Role::TextPrimary);
    connect(back, &QAbstractButton::clicked, this, navigateToTimer);
    header->addWidget(back, 0, Qt::AlignTop);
    auto* clock = new ui::Icon(QStringLiteral("schedule"), 26);
    clock->setColor(AppColors::getAccent());
    header->addWidget(clock, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = makeLabel(tr("Session History"), ui::TextStyles::Title, 800, AppColors::Role::TextPrimary, nullptr);
    title->setObjectName(QStringLiteral("historyTitle"));
    titles->addWidget(title);
    auto* subtitle = makeLabel(tr("All your study sessions with feedback, mood, and notes"), ui::TextStyles::Caption, 500,
                               AppColors::Role::TextSecondary, nullptr);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    titles->addSpacing(8);
    auto* clear = new ui::Button(tr("Clear History"), ui::Button::Variant::Secondary);
    clear->setObjectName(QStringLiteral("clearHistoryButton"));
    clear->setIconName(QStringLiteral("delete_sweep"), 18);
    clear->setColors(AppColors::withOpacity(QColor::fromRgba(AppColors::failure), 0.10), QColor::fromRgba(AppColors::failure), AppColors::withOpacity(QColor::fromRgba(AppColors::failure), 0.40));
    clear->setTextStyle(ui::TextStyles::Caption, 700);
    clear->setPadding(QMargins(12, 8, 14, 8));
    connect(clear, &QAbstractButton::clicked, this, [this] { clearHistory(); });
    titles->addWidget(clear, 0, Qt::AlignLeft);
    header->addLayout(titles, 1);
    top->addLayout(header);
    top->addSpacing(16);

    // Metrics.
    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(10);
    struct Metric {
        const char* name;
        const char* label;
        const char* icon;
        QColor color;
    };
    // The order matters: refresh() fills the tiles by index, from 0 for the sessions to 3 for the
    // accuracy.
    const Metric figures[] = {
        {"metricSessions", "Sessions", "event_note", AppColors::getAccent()},
        {"metricTotalDuration", "Total Duration", "schedule", QColor::fromRgba(AppColors::success)},
        {"metricAverage", "Avg / Session", "av_timer", QColor::fromRgba(AppColors::orange)},
        {"metricAccuracy", "Avg Accuracy", "track_changes", QColor::fromRgba(AppColors::violet)},
    };
    // Stat tiles: at 370 wide the four share a row, and a tile shrinks its
    // figure and wraps its label rather than cutting them.
    for (const Metric& m : figures) {
        auto* tile = new ui::StatTile(tr(m.label), QString::fromLatin1(m.icon), m.color);
        tile->setObjectName(QString::fromLatin1(m.name));
        m_metricValues << tile;
        metrics->addWidget(tile, 1);
    }
    top->addLayout(metrics);
    top->addSpacing(16);

    // Search and chips.
    m_searchBox = new ui::Card;
    m_searchBox->setObjectName(QStringLiteral("historySearch"));
    m_searchBox->setFixedHeight(42);
    // A function rather than fixed values, so the surface and border colours are taken from the
    // context it is called with.
    static_cast<ui::Card*>(m_searchBox)->setDecoration([](const QWidget* context) {
        BoxDecoration d;
        d.color = AppColors::getCardSurface(context);
        d.borderColor = AppColors::getCardBorder(context);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(12);
        return d;
    });
    auto* searchRow = static_cast<ui::Card*>(m_searchBox)->row(0, 6);
    searchRow->setContentsMargins(12, 0, 6, 0);
    auto* searchIcon = new ui::Icon(QStringLiteral("search"), 20, m_searchBox);
    searchIcon->setRole(AppColors::Role::TextMuted);
    searchRow->addWidget(searchIcon);
    auto* input = new QLineEdit(m_searchBox);
    input->setObjectName(QStringLiteral("historySearchInput"));
    input->setFrame(false);
    input->setPlaceholderText(tr("Search session notes or subjects..."));
    input->setFont(ui::TextStyles::font(ui::TextStyles::Body, 500));
    input->setStyleSheet(QStringLiteral("background: transparent;"));
    searchRow->addWidget(input, 1);
    m_clearSearch = new ui::IconButton(QStringLiteral("close"), 18, m_searchBox);
    m_clearSearch->setObjectName(QStringLiteral("historySearchClear"));
    m_clearSearch->setRole(AppColors::Role::TextMuted);
    m_clearSearch->hide();
    searchRow->addWidget(m_clearSearch);
    connect(input, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    // Clearing the field fires textChanged, so setSearch() drops the query, hides this button and
    // refreshes the list; nothing else needs resetting here.
    connect(m_clearSearch, &QAbstractButton::clicked, this, [input] { input->clear(); });
    top->addWidget(m_searchBox);
    top->addSpacing(10);

    auto* chipsLine = new QHBoxLayout;
    chipsLine->setSpacing(8);
    auto* filterIcon = new ui::Icon(QStringLiteral("filter_list"), 20);
    filterIcon->setRole(AppColors::Role::TextMuted);
    chipsLine->addWidget(filterIcon);
    auto* strip = new QWidget;
    m_chipRow = new QHBoxLayout(strip);
    m_chipRow->setContentsMargins(0, 0, 0, 8);
    m_chipRow->setSpacing(8);
    // The stretch stays the last item and keeps the chips to the left; rebuildFilterChips()
    // inserts in front of it.
    m_chipRow->addStretch(1);
    auto* chipsScroll = new ui::SideScroller(strip);
    chipsScroll->setObjectName(QStringLiteral("historyChipsScroll"));
    chipsScroll->setFixedHeight(46);
    chipsLine->addWidget(chipsScroll, 1);
    top->addLayout(chipsLine);

    // The analytics panel (wide windows) and the list.
    m_analytics = new ui::Card(m_page->viewport());
    m_analytics->setObjectName(QStringLiteral("historyAnalytics"));
    {
        auto* column = static_cast<ui::Card*>(m_analytics)->column(16, 10);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(8);
        auto* pie = new ui::Icon(QStringLiteral("pie_chart"), 18, m_analytics);
        pie->setColor(AppColors::getAccent());
        heading->addWidget(pie);
        heading->addWidget(makeLabel(tr("Focus Distribution"), ui::TextStyles::Heading, 700, AppColors::Role::TextPrimary, m_analytics), 1);
        column->addLayout(heading);
        // Left empty here; refresh() fills it, and only while the window is wide.
        m_distributionRows = new QVBoxLayout;
        m_distributionRows->setSpacing(12);
        column->addLayout(m_distributionRows);
        auto* divider = new QWidget(m_analytics);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: rgba(148,163,184,60);"));
        column->addSpacing(4);
        column->addWidget(divider);
        column->addSpacing(4);
        auto* moodHeading = new QHBoxLayout;
        moodHeading->setSpacing(8);
        moodHeading->addWidget(makeLabel(QStringLiteral("🔥"), ui::TextStyles::Heading, 400, AppColors::Role::TextPrimary, m_analytics));
        moodHeading->addWidget(makeLabel(tr("Mood & Focus State"), ui::TextStyles::Heading, 700, AppColors::Role::TextPrimary, m_analytics),
                               1);
        column->addLayout(moodHeading);
        m_moodShare = makeLabel(QString(), ui::TextStyles::Caption, 500, AppColors::Role::TextSecondary, m_analytics);
        m_moodShare->setObjectName(QStringLiteral("historyMoodShare"));
        m_moodShare->setWordWrap(true);
        m_moodShare->setLineHeight(1.4);
        column->addWidget(m_moodShare);
    }

    m_list = new SessionLogList(m_page->viewport());
    connect(m_list, &SessionLogList::deleteRequested, this, [this](const SessionHistoryRow& row) { deleteRow(row); });
    connect(m_list, &ui::VirtualList::ensureVisibleRequested, m_page, [this](const QRect& r) { m_page->ensureVisible(r); });

    // Needs a layout of its own, because relayout() asks that layout for the height at a given
    // width.
    m_empty = new QWidget(m_page->viewport());
    m_empty->setObjectName(QStringLiteral("historyEmpty"));
    {
        auto* column = new QVBoxLayout(m_empty);
        column->setContentsMargins(16, 36, 16, 36);
        column->setSpacing(10);
        auto* icon = new ui::IconDisc(QStringLiteral("history"), 64, 32, m_empty);
        icon->setColors(AppColors::withOpacity(AppColors::getAccent(), 0.14), AppColors::getAccent());
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* heading = makeLabel(tr("No Study Sessions Found"), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary, m_empty);
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        auto* text = makeLabel(tr("Start a focus timer to record your study sessions!"), ui::TextStyles::Body, 500,
                               AppColors::Role::TextSecondary, m_empty);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        auto* start = new ui::Button(tr("Start Focus Timer"), ui::Button::Variant::Primary, m_empty);
        start->setObjectName(QStringLiteral("historyStartTimer"));
        start->setIconName(QStringLiteral("timer"), 18);
        connect(start, &QAbstractButton::clicked, this, navigateToTimer);
        column->addSpacing(4);
        column->addWidget(start, 0, Qt::AlignHCenter);
    }

    // These three have their own layouts, so a change inside them sends the layout request to them
    // and not to the viewport; the filter passes it on to the page.
    for (QWidget* w : {m_top, m_analytics, m_empty}) w->installEventFilter(this);
    // Set before arrange(), which shows or hides the panel by it.
    m_wide = width() >= ui::Breakpoint::kWideCharts;
    arrange();
    rebuildFilterChips();
    // Started without waiting. A QCoro task runs at once up to its first suspension, so cached
    // sessions or the skeleton are set up before the constructor returns.
    loadHistoryData();
}

bool SessionHistoryScreen::eventFilter(QObject* watched, QEvent* event) {
    // The page places these itself: a change of their size moves what follows.
    if (event->type() == QEvent::LayoutRequest && m_page) m_page->relayout();
    // The event is not consumed, so the widget's own layout still handles it.
    return QWidget::eventFilter(watched, event);
}

SessionHistoryScreen::~SessionHistoryScreen() = default;

// Builds the placeholder shown while nothing is cached: the page title and four blank cards under
// a shimmer. The shimmer wraps the blocks and is what goes into the stack.
QWidget* SessionHistoryScreen::buildSkeleton() {
    auto* blocks = new QWidget;
    auto* column = new QVBoxLayout(blocks);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(makeLabel(tr("Session History"), ui::TextStyles::Title, 800, AppColors::Role::TextPrimary, blocks));
    for (int i = 0; i < 4; ++i) {
        auto* block = new ui::Card;
        block->setFixedHeight(92);
        column->addWidget(block);
    }
    column->addStretch(1);
    auto* shimmer = new ui::ShimmerEffect(blocks, 1400, this);
    shimmer->setObjectName(QStringLiteral("historySkeleton"));
    return shimmer;
}

QAbstractScrollArea* SessionHistoryScreen::scrollArea() const {
    return m_page;
}

void SessionHistoryScreen::arrange() {
    m_analytics->setVisible(m_wide);
    m_page->relayout();
}

void SessionHistoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() >= ui::Breakpoint::kWideCharts;
    // Work is done only when the width crosses the limit; other size changes are handled by the
    // Scroller's own resize event.
    if (wide != m_wide) {
        m_wide = wide;
        arrange();
        // The panel's rows are not built while the window is narrow, so they have to be filled
        // when it becomes wide.
        refresh();
    }
}

// Replaces the chips with one for each entry of m_filters. The old ones go through deleteLater()
// and may still sit in the row until the event loop runs, which does no harm to the insertion
// point, as that is counted from the end.
void SessionHistoryScreen::rebuildFilterChips() {
    for (ui::Chip* chip : m_chips) chip->deleteLater();
    m_chips.clear();
    int index = 0;
    for (const QString& filter : m_filters) {
        auto* chip = new ui::Chip(filter);
        chip->setObjectName(QStringLiteral("historyFilter%1").arg(index++));
        chip->setCheckable(true);
        chip->setChecked(filter == m_selectedFilter);
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { selectFilter(filter); });
        // The last item is the stretch, so count() - 1 puts each new chip after the earlier ones
        // and before the stretch.
        m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
        m_chips << chip;
    }
}

void SessionHistoryScreen::selectFilter(const QString& filter) {
    if (filter != m_selectedFilter) m_selectedFilter = filter;
    // Done even when the filter did not change: a click toggles a checkable chip, and without this
    // a second click on the chosen chip would show it unchecked while its filter still applies.
    for (ui::Chip* chip : m_chips) chip->setChecked(chip->text() == m_selectedFilter);
    refresh();
}

void SessionHistoryScreen::setSearch(const QString& text) {
    // Kept in lower case and handed to history::passes() in that form.
    m_searchQuery = text.toLower();
    m_clearSearch->setVisible(!m_searchQuery.isEmpty());
    refresh();
}

// Rows must pass both the chosen filter and the search; they keep the order of m_sessionRows.
QList<SessionHistoryRow> SessionHistoryScreen::visibleRows() const {
    QList<SessionHistoryRow> out;
    for (const SessionHistoryRow& row : m_sessionRows) {
        if (history::passes(row, m_selectedFilter, m_searchQuery)) out << row;
    }
    return out;
}

void SessionHistoryScreen::populateSessionList(const QList<StudySessionModel>& sessions) {
    m_sessionRows = history::rows(sessions);
}

// Brings everything on the screen in line with the members, so callers change the members first
// and then call this. It may run at any time after construction of the widgets, also while
// loading.
void SessionHistoryScreen::refresh() {
    m_stack->setCurrentWidget(m_isLoading ? m_skeleton : static_cast<QWidget*>(m_page));

    // The figures cover all rows, not just those that pass the filter and the search.
    const int total = history::totalMinutes(m_sessionRows);
    m_metricValues[0]->setValue(QString::number(m_sessionRows.size()));
    m_metricValues[1]->setValue(history::formatMinutes(total));
    m_metricValues[2]->setValue(QString::number(history::averageMinutes(m_sessionRows)) + QLatin1Char('m'));
    // No session carries an accuracy figure to average.
    m_metricValues[3]->setValue(QStringLiteral("—"));

    const QList<SessionHistoryRow> shown = visibleRows();
    m_list->setRows(shown);
    // Also shown when there are sessions but none passes the filter and the search.
    m_empty->setVisible(shown.isEmpty());

    if (m_wide) {
        // Empties the panel before filling it again. A layout does not own the widgets in it, so
        // they are deleted apart from their items; for a nested layout the items inside are taken
        // out first, and deleting the item then removes the layout itself.
        while (QLayoutItem* item = m_distributionRows->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            if (QLayout* l = item->layout()) {
                while (QLayoutItem* inner = l->takeAt(0)) {
                    if (QWidget* w = inner->widget()) w->deleteLater();
                    delete inner;
                }
            }
            delete item;
        }
        const auto entries = history::focusDistribution(m_sessionRows);
        if (entries.isEmpty()) {
            auto* none = makeLabel(tr("No session distribution data logged yet."), ui::TextStyles::Caption, 500,
                                   AppColors::Role::TextMuted, m_analytics);
            none->setObjectName(QStringLiteral("historyDistributionEmpty"));
            none->setWordWrap(true);
            m_distributionRows->addWidget(none);
        }
        int index = 0;
        for (const auto& entry : entries) {
            auto* rowWidget = new QWidget(m_analytics);
            rowWidget->setObjectName(QStringLiteral("distributionRow%1").arg(index++));
            auto* column = new QVBoxLayout(rowWidget);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            auto* line = new QHBoxLayout;
            auto* name = makeLabel(entry.subject, ui::TextStyles::Label, 600, AppColors::Role::TextPrimary, rowWidget);
            name->setElide(Qt::ElideRight);
            line->addWidget(name, 1);
            auto* time =
                makeLabel(history::formatMinutes(entry.minutes), ui::TextStyles::Label, 800, AppColors::Role::TextPrimary, rowWidget);
            time->setColor(AppColors::get(history::subjectTint(entry.subject), this));
            line->addWidget(time);
            column->addLayout(line);
            auto* bar = new QWidget(rowWidget);
            bar->setFixedHeight(4);
            const QColor color = AppColors::get(history::subjectTint(entry.subject), this);
            const QColor track = AppColors::getProgressTrack(this);
            const double f = entry.fraction;
            // A bar drawn as a gradient with a hard edge. For a share of 0.4 the colour runs to
            // 0.3999 and the track starts at 0.4001, so the blend between them is too narrow to
            // see. The bounds keep the stops within 0 and 1 for an empty or a full share.
            bar->setStyleSheet(QStringLiteral("border-radius:2px;background:qlineargradient(x1:0,y1:0,x2:1,y2:0,"
                                              "stop:0 %1,stop:%2 %1,stop:%3 %4,stop:1 %4);")
                                   .arg(color.name())
                                   .arg(std::max(0.0, f - 0.0001))
                                   .arg(std::min(1.0, f + 0.0001))
                                   .arg(track.name()));
            column->addWidget(bar);
            m_distributionRows->addWidget(rowWidget);
        }
        m_moodShare->setText(history::moodShareSentence(m_sessionRows));
    }
    // Comes last, because the new rows, the empty notice and the panel all change the heights it
    // measures.
    m_page->relayout();
}

// Shows cached sessions at once, or the skeleton when there are none, then fetches the sessions
// and the subjects and replaces what is shown. An empty answer leaves the present rows or filters
// as they are. An exception is logged, and the page falls back to the rows it already has.
QCoro::Task<void> SessionHistoryScreen::loadHistoryData() {
    FocusTimerService& service = FocusTimerService::instance();
    const QList<StudySessionModel> cached = service.getCachedSessions();
    if (!cached.isEmpty()) {
        populateSessionList(cached);
        m_isLoading = false;
    } else {
        m_isLoading = true;
    }
    refresh();

    // The screen can be destroyed while the coroutine is suspended, so the guard is tested after
    // each wait before a member is touched.
    const ui::ViewGuard alive(this);
    QString failure;
    try {
        const QList<StudySessionModel> sessions = co_await service.fetchSessions(50);
        if (!alive) co_return;
        const QStringList subjects = co_await FocusTimerService::instance().fetchUserSubjects();
        if (alive) {
            if (!subjects.isEmpty()) {
                // "All" is put in front of the user's subjects, and the chips are rebuilt in that
                // order.
                m_filters = QStringList{QStringLiteral("All")} + subjects;
                rebuildFilterChips();
            }
            if (!sessions.isEmpty()) {
                // Thousands of rows are built on the thread pool; the page
                // keeps showing the cached ones meanwhile.
                const quint64 generation = m_rowsGeneration;
                // The lambda holds its own copy of the sessions and touches no member, because it
                // runs on another thread.
                auto building = background::run([sessions] { return history::rows(sessions); });
                QList<SessionHistoryRow> rows = co_await building;
                if (!alive) co_return;
                // A deletion meanwhile wins over the rows built before it.
                if (generation == m_rowsGeneration) m_sessionRows = std::move(rows);
            }
            // Cleared only once the rows are in place, so the skeleton gives way straight to the
            // final list.
            m_isLoading = false;
            refresh();
        }
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    if (!failure.isNull()) {
        vlog::debug(QStringLiteral("History Load Error"), failure);
        // The exception may arrive after the screen is gone. If it is still there, loading has to
        // end here too, or the skeleton would stay for good.
        if (alive) {
            m_isLoading = false;
            refresh();
        }
    }
}

// Takes the row by value, so the coroutine keeps its own copy while the dialog is open and the
// list may change.
ui::ViewTask SessionHistoryScreen::deleteRow(SessionHistoryRow row) {
    const QString id = row.id;
    const bool confirmed =
        co_await showConfirmDeleteDialog(this, tr("Session \"%1 (%2)\"").arg(row.subject, row.durationFormatted),
                                         tr("Are you sure you want to delete this study session log?"));
    if (!confirmed) co_return;
    // Looks the session up by id rather than by position, since the rows may have been replaced
    // while the dialog was open.
    m_sessionRows.removeIf([&](const SessionHistoryRow& r) { return r.id == id; });
    // Tells a load that is building rows at this moment that its result is out of date.
    ++m_rowsGeneration;
    // The card disappears before the service is asked to delete, so the user does not wait for
    // storage.
    refresh();
    if (!id.isEmpty()) co_await FocusTimerService::instance().deleteSession(id);
    ui::showSnackBar(this, ui::SnackBar::plain(tr("Session log deleted ✓")));
}

// Removes all sessions after a confirmation, then loads again. With no rows there is nothing to
// confirm, and no dialog opens.
ui::ViewTask SessionHistoryScreen::clearHistory() {
    if (m_sessionRows.isEmpty()) co_return;
    const bool confirmed = co_await showConfirmDeleteDialog(
        this, tr("All Session History"),
        tr("Are you sure you want to permanently delete all logged study sessions? This action cannot be undone."));
    if (!confirmed) co_return;
    m_sessionRows.clear();
    ++m_rowsGeneration;
    // Set before refresh(), so the skeleton is shown rather than the notice for an empty history
    // while the service works.
    m_isLoading = true;
    refresh();
    co_await FocusTimerService::instance().clearAllSessions();
    // Must wait for the clearing to finish, or the old sessions could be read again. The reload
    // also ends the loading state set above.
    co_await loadHistoryData();
    ui::showSnackBar(this, ui::SnackBar::plain(tr("All session history cleared ✓")));
}
