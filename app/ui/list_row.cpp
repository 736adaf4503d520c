/*
 * Draws a standard list row and answers where its action buttons lie. prepare() fetches the row
 * and measures its pill text, and paint() works from that stored copy, while actions() and
 * actionRect() ask the row function again. paint() and actionRect() both take their rectangles
 * from listRowGeometry(), so a button is found where it was drawn as long as the row has not
 * changed since prepare().
 */
#include "ui/list_row.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/focus_ring.h"
#include "ui/fonts.h"
#include "ui/icon.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace ui {

namespace {

QFont titleFont() { return font(13.5, 700); }
QFont subtitleFont() { return font(11.5, 500); }
QFont trailingFont() { return font(11.5, 800); }

// What a bound row keeps while in view.
struct Prepared {
    ListRow row;
    // Width of the pill's text alone; listRowGeometry() adds the pill's padding.
    qreal trailingWidth = 0;
};

}  // namespace

// Works inwards from both ends and gives the title what is left. In a 300 x 52 rect at 0,0 with an
// icon, two actions and a pill text 30 wide, the tile spans 4 to 40 and text starts at 50; the
// buttons start at 240 and 272, the pill spans 190 to 236, and the text ends at 180, so it is 130
// wide.
ListRowGeometry listRowGeometry(const ListRow& row, const QRectF& rect, qreal trailingWidth) {
    ListRowGeometry g;
    const qreal midY = rect.center().y();
    qreal left = rect.left() + 4;
    if (!row.leadingIcon.isEmpty() || !row.leadingGlyph.isEmpty()) {
        g.leading = QRectF(left, midY - 18, 36, 36);
        left = g.leading.right() + 10;
    } else if (row.leadingColor.isValid()) {
        g.leading = QRectF(left, midY - 4, 8, 8);
        left = g.leading.right() + 10;
    }
    qreal right = rect.right();
    // Placed from the last action to the first, each prepended, so that g.actions keeps the order
    // of row.actions and both lists can be read with one index.
    for (qsizetype i = row.actions.size(); i > 0; --i) {
        const QRectF button(right - ListRowDelegate::kActionSize, midY - ListRowDelegate::kActionSize / 2.0,
                            ListRowDelegate::kActionSize, ListRowDelegate::kActionSize);
        g.actions.prepend(button);
        right = button.left() - 4;
    }
    if (!row.trailing.isEmpty()) {
        const qreal w = trailingWidth + 16;
        g.trailing = QRectF(right - w, midY - 11, w, 22);
        right = g.trailing.left() - 10;
    }
    // In a narrow rect the two ends can cross; the text then gets no width instead of a negative
    // one.
    const qreal textWidth = std::max<qreal>(0, right - left);
    if (row.subtitle.isEmpty()) {
        g.title = QRectF(left, midY - 10, textWidth, 20);
    } else {
        g.title = QRectF(left, midY - 19, textWidth, 20);
        g.subtitle = QRectF(left, midY + 2, textWidth, 17);
    }
    return g;
}

ListRowDelegate::ListRowDelegate(RowAt rowAt, int height, int spacing)
    : m_rowAt(std::move(rowAt)), m_height(height), m_spacing(spacing) {}

int ListRowDelegate::rowHeight(const QAbstractItemModel&, int, int) const {
    return m_height;
}

// The copy in the slot is what paint() shows, so a change in the model appears only once the slot
// is prepared again.
void ListRowDelegate::prepare(ListSlot& slot, const QAbstractItemModel&, int) const {
    Prepared prepared;
    prepared.row = m_rowAt(slot.row);
    prepared.trailingWidth = QFontMetricsF(trailingFont()).horizontalAdvance(prepared.row.trailing);
    slot.prepared = std::move(prepared);
}

void ListRowDelegate::paint(QPainter& p, const QRect& rect, const ListSlot& slot, const QAbstractItemModel&,
                            const ListRowState& state, const QWidget* context) const {
    // The pointer form of any_cast gives null for an empty slot or one holding another type, and
    // such a slot paints nothing.
    const auto* prepared = std::any_cast<Prepared>(&slot.prepared);
    if (!prepared) return;
    const ListRow& row = prepared->row;
    const ListRowGeometry g = listRowGeometry(row, QRectF(rect), prepared->trailingWidth);
    const QColor primary = AppColors::getTextPrimary(context);
    const QColor muted = AppColors::getTextMuted(context);

    if (state.hovered || state.current || state.pressed) {
        p.setPen(Qt::NoPen);
        // Pressed is tested here, so it wins over hovered and current, which share the fainter
        // tint.
        p.setBrush(AppColors::withOpacity(primary, state.pressed ? 0.08 : 0.04));
        p.drawRoundedRect(QRectF(rect), 10, 10);
    }
    if (!row.leadingIcon.isEmpty() || !row.leadingGlyph.isEmpty()) {
        paintBoxBody(p, g.leading, insetDecoration(context, 10));
        if (!row.leadingIcon.isEmpty()) {
            Icon::paint(p, g.leading, row.leadingIcon, 20, row.leadingColor.isValid() ? row.leadingColor : primary);
        } else {
            p.setFont(font(18));
            p.setPen(primary);
            p.drawText(g.leading, Qt::AlignCenter, row.leadingGlyph);
        }
    } else if (row.leadingColor.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(row.leadingColor);
        p.drawEllipse(g.leading);
    }

    p.setFont(titleFont());
    p.setPen(primary);
    p.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(row.title, Qt::ElideRight, int(g.title.width())));
    if (!row.subtitle.isEmpty()) {
        p.setFont(subtitleFont());
        p.setPen(muted);
        p.drawText(g.subtitle, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(p.font()).elidedText(row.subtitle, Qt::ElideRight, int(g.subtitle.width())));
    }
    if (!row.trailing.isEmpty()) {
        const QColor color = row.trailingColor.isValid() ? row.trailingColor : primary;
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(color, 0.15));
        p.drawRoundedRect(g.trailing, 8, 8);
        p.setFont(trailingFont());
        p.setPen(color);
        p.drawText(g.trailing, Qt::AlignCenter, row.trailing);
    }
    for (int i = 0; i < row.actions.size() && i < g.actions.size(); ++i) {
        const ListAction& a = row.actions[i];
        const bool hovered = state.hoveredAction == a.id;
        // A destructive action looks like the others until the pointer is on it; only then do its
        // icon and disc turn to the danger colour.
        const QColor ink = a.destructive && hovered ? AppColors::getDanger(context) : muted;
        if (hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(ink, 0.12));
            p.drawEllipse(g.actions[i]);
        }
        Icon::paint(p, g.actions[i], a.icon, 16, ink);
    }
    // Painted last so that the row's own parts do not cover the ring.
    if (state.focusRing) paintFocusRing(p, QRectF(rect), 10, context);
}

QList<ListAction> ListRowDelegate::actions(const QAbstractItemModel&, int row) const {
    return m_rowAt(row).actions;
}

// No slot is passed in, so the pill text is measured again, in the same font as in prepare();
// another font would shift the buttons. An unknown id gives an empty rect.
QRect ListRowDelegate::actionRect(const QAbstractItemModel&, int row, const QRect& rect, const QString& id) const {
    const ListRow r = m_rowAt(row);
    const ListRowGeometry g =
        listRowGeometry(r, QRectF(rect), QFontMetricsF(trailingFont()).horizontalAdvance(r.trailing));
    for (int i = 0; i < r.actions.size() && i < g.actions.size(); ++i) {
        // toAlignedRect() grows the rect outwards to whole pixels, so a button centred on a half
        // pixel is still fully covered.
        if (r.actions[i].id == id) return g.actions[i].toAlignedRect();
    }
    return {};
}

}  // namespace ui
