/*
 * Two widgets draw the brand. The logo widget resolves an address from the branding service and
 * the current theme, takes the picture from the shared image store or requests it, and repaints
 * when it arrives. Branding, theme and download signals all lead into one refresh, which drops
 * cached pictures that no longer match; painting then picks the downloaded logo or the built-in
 * one. The wordmark measures its text for the layout and shrinks the font at paint time to the
 * width it was given.
 */
#include "shell/brand_logo.h"

#include "ui/app_colors.h"
#include "core/branding_service.h"
#include "ui/network_image.h"
#include "ui/fonts.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

DynamicBrandLogo::DynamicBrandLogo(qreal width, qreal height, QWidget* parent)
    : QWidget(parent), m_size(int(std::round(width)), int(std::round(height))) {
    setObjectName(QStringLiteral("brandLogo"));
    setFixedSize(m_size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&BrandingService::instance(), &BrandingService::changed, this, &DynamicBrandLogo::refresh);
    // The store reports downloads for any address, so only the one in use triggers a refresh.
    connect(&NetworkImages::instance(), &NetworkImages::loaded, this, [this](const QString& url, bool) {
        if (url == m_url) refresh();
    });
    // The dark and light looks may name different logos.
    ui::onThemeChange(this, [this] { refresh(); });
    refresh();
}

void DynamicBrandLogo::setCircular(bool circular) {
    m_circular = circular;
    update();
}

QString DynamicBrandLogo::effectiveAddress(const QString& brandingUrl) {
    if (brandingUrl.startsWith(QLatin1String("http://")) || brandingUrl.startsWith(QLatin1String("https://")))
        return brandingUrl;
    return {};
}

// The pixmap holds physical pixels but is drawn on in logical ones: 36x36 at a ratio of 1.5 gives
// 54x54 pixels. The ratio has to be set before the painter opens, or the logo would cover only
// part of the pixmap. If the resource cannot be read, a plain accent-coloured box is returned.
QPixmap DynamicBrandLogo::builtInLogo(QSize size, qreal dpr) {
    // The same picture the splash shows.
    static const QImage logo(QStringLiteral(":/assets/images/logo.png"));
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (logo.isNull()) {
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), QColor::fromRgba(AppColors::accent));
        return pm;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), logo);
    return pm;
}

void DynamicBrandLogo::refresh() {
    const QString url = effectiveAddress(BrandingService::instance().getEffectiveLogoUrl(AppColors::isDark(this)));
    // A new address drops the old picture at once, so the previous brand is not shown while the
    // next one loads.
    if (url != m_url) {
        m_url = url;
        m_image = QImage();
        m_scaled = QPixmap();
    }
    if (!m_url.isEmpty()) {
        auto& images = NetworkImages::instance();
        const QImage loaded = images.image(m_url);
        if (!loaded.isNull()) {
            // Copies of a QImage share their cache key, so an unchanged picture keeps its scaled
            // copy and a replaced one under the same address forces a rescale.
            if (loaded.cacheKey() != m_image.cacheKey()) {
                m_image = loaded;
                m_scaled = QPixmap();
            }
        } else {
            // The built-in logo stands in until the download arrives, and stays if it fails.
            images.request(m_url);
        }
    }
    update();
}

void DynamicBrandLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = devicePixelRatioF();
    const QRectF box(rect());
    if (m_circular) {
        QPainterPath circle;
        circle.addEllipse(box);
        p.setClipPath(circle);
    }
    if (!m_image.isNull()) {
        if (m_scaled.isNull()) {
            // Cover: fill the box and cut off what overflows.
            const QSize px = (box.size() * dpr).toSize();
            // Scaling happens once in physical pixels and is kept for later paints. For a 40x40
            // box at ratio 2 the target is 80x80; a 400x200 logo becomes 160x80, and the crop
            // starts at x = 40, y = 0.
            const QImage cover = m_image.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect crop((cover.width() - px.width()) / 2, (cover.height() - px.height()) / 2, px.width(), px.height());
            m_scaled = QPixmap::fromImage(cover.copy(crop));
            m_scaled.setDevicePixelRatio(dpr);
        }
        p.drawPixmap(QPointF(0, 0), m_scaled);
        return;
    }
    // The built-in logo is rendered on first need and again when the widget's pixel ratio changes.
    if (m_fallback.isNull() || !qFuzzyCompare(m_fallback.devicePixelRatio(), dpr)) m_fallback = builtInLogo(size(), dpr);
    p.drawPixmap(QPointF(0, 0), m_fallback);
}

Wordmark::Wordmark(qreal px, int weight, qreal letterSpacing, QWidget* parent)
    : QWidget(parent), m_px(px), m_weight(weight), m_spacing(letterSpacing) {
    setObjectName(QStringLiteral("wordmark"));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ui::onThemeChange(this, [this] { update(); });
}

void Wordmark::setTextSize(qreal px) {
    m_px = px;
    updateGeometry();
    update();
}

// Rounded up with one spare pixel, so fractional text widths do not trigger the shrinking in
// paintEvent at the preferred size.
QSize Wordmark::sizeHint() const {
    const QFontMetricsF fm(ui::fitFont(m_px, m_weight, m_spacing));
    return {int(std::ceil(fm.horizontalAdvance(text()))) + 1, int(std::ceil(fm.height()))};
}

// Lets a layout squeeze the text to half its width; paintEvent then scales the font to fit.
QSize Wordmark::minimumSizeHint() const { return {sizeHint().width() / 2, sizeHint().height()}; }

void Wordmark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QSize full = sizeHint();
    // Scaled down as a whole when the row is too narrow, never wrapped.
    const qreal scale = full.width() > width() && width() > 0 ? qreal(width()) / full.width() : 1.0;
    // Letter spacing shrinks along with the font to keep the proportions: a hint of 120 in a width
    // of 90 gives 0.75, so 20 px text is drawn at 15 px.
    const QFont f = ui::fitFont(m_px * scale, m_weight, m_spacing * scale);
    const QFontMetricsF fm(f);
    p.setFont(f);
    // drawText takes the baseline, not the top: with height 30, font height 20 and ascent 16 it
    // lies at 5 + 16 = 21.
    const qreal baseline = (height() - fm.height()) / 2 + fm.ascent();
    p.setPen(AppColors::getTextPrimary(this));
    p.drawText(QPointF(0, baseline), QStringLiteral("Velo"));
    p.setPen(QColor::fromRgba(AppColors::accent));
    p.drawText(QPointF(fm.horizontalAdvance(QStringLiteral("Velo")), baseline), QStringLiteral("rane"));
}
