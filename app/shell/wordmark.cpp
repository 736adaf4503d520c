/*
 * Draws one word in two colours by measuring it whole to centre it, then painting its halves side
 * by side on a shared baseline.
 */
#include "shell/wordmark.h"

#include "core/app_colors.h"
#include "ui/fonts.h"
#include "ui/style.h"

#include <QPainter>
#include <cmath>

namespace {
const QString kStart = QStringLiteral("Velo");
const QString kEnd = QStringLiteral("rane");
}  // namespace

Wordmark::Wordmark(qreal px, int weight, QWidget* parent) : QWidget(parent), m_px(px), m_weight(weight) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui::onThemeChange(this, [this] { update(); });
}

QString Wordmark::text() const { return kStart + kEnd; }

QFont Wordmark::wordFont() const { return ui::font(m_px, m_weight, 0.5); }

void Wordmark::setPixelSize(qreal px) {
    if (px == m_px) return;
    m_px = px;
    updateGeometry();
    update();
}

QSize Wordmark::sizeHint() const {
    const QFontMetricsF fm(wordFont());
    // Rounded up so that no glyph is cut, with 2 pixels to spare in width: an advance of 101.3
    // gives 104.
    return {int(std::ceil(fm.horizontalAdvance(text()))) + 2, int(std::ceil(fm.height()))};
}

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = wordFont();
    const QFontMetricsF fm(font);
    const qreal x = (width() - fm.horizontalAdvance(text())) / 2;
    const qreal baseline = (height() - fm.height()) / 2 + fm.ascent();
    p.setFont(font);
    p.setPen(AppColors::getTextPrimary(this));
    p.drawText(QPointF(x, baseline), kStart);
    p.setPen(QColor::fromRgba(AppColors::accent));
    p.drawText(QPointF(x + fm.horizontalAdvance(kStart), baseline), kEnd);
}
