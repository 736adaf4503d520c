/*
 * Turns an icon name into one glyph of the icon font and paints it centred in a rectangle. The
 * static paint is the shared route: it gets the glyph index from a cache, then draws it at the
 * wanted size and colour. Both widgets end there from their paint events, the plain one with its
 * role or fixed colour, the disc after filling its circle. The disc also owns a spinner that takes
 * the icon's place while busy, and keeps it centred when its glow margin changes.
 */
#include "ui/icon.h"

#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/style.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

namespace ui {

namespace {

// Glyph of an icon name through the font's ligatures; 0 when unknown.
quint32 glyphFor(const QString& name) {
    // Keyed by name alone, since a glyph index holds at every size. Misses are stored as 0 too, so
    // the icon font has to be loaded before a name is first asked for.
    static QHash<QString, quint32> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) return *it;
    quint32 glyph = 0;
    if (!name.isEmpty() && !Fonts::iconFamily().isEmpty()) {
        QTextLayout layout(name, iconFont(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
        // A matching ligature folds the whole name into one glyph. Several glyphs mean the letters
        // were shaped one by one, so the result stays 0 and nothing is drawn.
        if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1) glyph = runs.first().glyphIndexes().first();
    }
    cache.insert(name, glyph);
    return glyph;
}

}  // namespace

Icon::Icon(const QString& name, qreal size, QWidget* parent) : QWidget(parent), m_name(name), m_size(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

void Icon::setName(const QString& name) {
    if (name == m_name) return;
    m_name = name;
    update();
}

void Icon::setIconSize(qreal px) {
    m_size = px;
    updateGeometry();
    update();
}

void Icon::setRole(AppColors::Role role) {
    m_role = role;
    // Drops the fixed colour, which color() would otherwise prefer, so the later of setRole and
    // setColor wins.
    m_fixed.reset();
    update();
}

void Icon::setColor(const QColor& color) {
    m_fixed = color;
    update();
}

QColor Icon::color() const { return m_fixed ? *m_fixed : AppColors::get(m_role, this); }

QSize Icon::sizeHint() const {
    const int s = int(std::ceil(m_size));
    return {s, s};
}

bool Icon::isKnown(const QString& name) { return glyphFor(name) != 0; }

void Icon::paint(QPainter& p, const QRectF& rect, const QString& name, qreal px, const QColor& color) {
    const quint32 glyph = glyphFor(name);
    if (!glyph || color.alpha() == 0) return;
    const QRawFont raw = QRawFont::fromFont(iconFont(px));
    if (!raw.isValid()) return;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes({glyph});
    const qreal advance = advances.isEmpty() ? px : advances.first().x();
    const qreal height = raw.ascent() + raw.descent();
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0, 0)});
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color);
    // The run is placed by its baseline, hence the added ascent. With a 40 px square, an advance
    // of 24, ascent 24 and descent 0, it starts at x 8 with its baseline at y 32.
    p.drawGlyphRun(QPointF(rect.left() + (rect.width() - advance) / 2, rect.top() + (rect.height() - height) / 2 + raw.ascent()),
                   run);
    p.restore();
}

void Icon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), m_name, m_size, color());
}

IconDisc::IconDisc(const QString& name, int diameter, qreal iconPx, QWidget* parent)
    : QWidget(parent), m_name(name), m_diameter(diameter), m_iconPx(iconPx) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(diameter, diameter);
}

void IconDisc::setName(const QString& name) {
    m_name = name;
    update();
}

void IconDisc::setColors(const QColor& fill, const QColor& icon, const QColor& ring) {
    m_fill = fill;
    m_icon = icon;
    m_ring = ring;
    // An invalid end colour sends paintEvent back to the flat fill and ring.
    m_to = QColor();
    if (m_spinner) m_spinner->setColor(icon);
    update();
}

void IconDisc::setGradient(const QColor& from, const QColor& to, int glow) {
    m_fill = from;
    m_to = to;
    m_glow = std::max(0, glow);
    // Needs the new m_glow, which sizeHint() reads: a 56 px disc with a glow of 22 takes 100 px.
    setFixedSize(sizeHint());
    if (m_spinner) m_spinner->move(m_glow + (m_diameter - m_spinner->width()) / 2, m_glow + (m_diameter - m_spinner->height()) / 2);
    update();
}

void IconDisc::setBusy(bool busy) {
    if (busy && !m_spinner) {
        const int side = std::max(8, int(std::round(m_iconPx)));
        m_spinner = new Spinner(side, this);
        m_spinner->setColor(m_icon);
        m_spinner->setGeometry(m_glow + (m_diameter - side) / 2, m_glow + (m_diameter - side) / 2, side, side);
    }
    if (m_spinner) m_spinner->setVisible(busy);
    update();
}

// Asks isHidden, not isVisible, so a busy disc counts as busy even before its window is shown.
bool IconDisc::isBusy() const { return m_spinner && !m_spinner->isHidden(); }

void IconDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(m_glow, m_glow, -m_glow, -m_glow);
    if (m_to.isValid()) {
        BoxDecoration d;
        LinearGradientSpec g;
        g.begin = QPointF(-1, -1);
        g.end = QPointF(1, 1);
        g.stops = {{0.0, m_fill}, {1.0, m_to}};
        d.gradient = g;
        d.radius = CornerRadii::all(disc.width() / 2);
        // The glow value only reserves room and switches the shadow on; the shadow's own measures
        // are fixed.
        if (m_glow > 0) d.shadows = {BoxShadow{AppColors::withOpacity(m_fill, 0.40), QPointF(0, 3), 12, 0}};
        paintBox(p, disc, d);
    } else {
        p.setPen(m_ring.isValid() ? QPen(m_ring, 1) : Qt::NoPen);
        p.setBrush(m_fill);
        // Half a pixel inwards keeps the 1 px ring wholly inside the disc.
        p.drawEllipse(disc.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!isBusy()) Icon::paint(p, disc, m_name, m_iconPx, m_icon);
}

}  // namespace ui
