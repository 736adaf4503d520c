#include "ui/icon.h"

#include "ui/fonts.h"
#include "ui/style.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace ui {

namespace {

// Glyph of an icon name through the font's ligatures; 0 when unknown.
quint32 glyphFor(const QString& name) {
    static QHash<QString, quint32> cache;
    if (auto it = cache.constFind(name); it != cache.constEnd()) return *it;
    quint32 glyph = 0;
    if (!name.isEmpty() && !Fonts::iconFamily().isEmpty()) {
        QTextLayout layout(name, iconFont(24));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const auto runs = layout.glyphRuns();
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

void IconDisc::setColors(const QColor& fill, const QColor& icon, const QColor& ring) {
    m_fill = fill;
    m_icon = icon;
    m_ring = ring;
    update();
}

void IconDisc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_ring.isValid() ? QPen(m_ring, 1) : Qt::NoPen);
    p.setBrush(m_fill);
    p.drawEllipse(r);
    Icon::paint(p, QRectF(rect()), m_name, m_iconPx, m_icon);
}

}  // namespace ui
