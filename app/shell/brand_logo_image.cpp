/*
 * Supplies the brand logo as an image for code that paints it itself, and signals when that image
 * changes. A branding or theme change leads to a refresh, which looks in a download cache shared
 * by all instances and otherwise starts an asynchronous load. Until a load succeeds, callers get
 * the built-in logo.
 */
#include "shell/brand_logo_image.h"

#include "ui/app_colors.h"
#include "core/branding_service.h"
#include "core/http.h"
#include "base/log.h"
#include "ui/style.h"

#include <QHash>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace {

// Logos already downloaded in this run, by address.
QHash<QString, QImage>& downloaded() {
    static QHash<QString, QImage> images;
    return images;
}

QString effectiveLogoAddress(bool dark) { return BrandingService::instance().getEffectiveLogoUrl(dark); }

}  // namespace

BrandLogoImage::BrandLogoImage(QWidget* context) : QObject(context), m_context(context) {
    ui::onThemeChange(this, [this] { refresh(); });
    connect(&BrandingService::instance(), &BrandingService::changed, this, &BrandLogoImage::refresh);
    refresh();
}

QImage BrandLogoImage::image() const { return m_image.isNull() ? builtInLogo() : m_image; }

QImage BrandLogoImage::builtInLogo() {
    static const QImage logo(QStringLiteral(":/assets/images/logo.png"));
    return logo;
}

bool BrandLogoImage::isWebAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

// An unchanged address ends here, so repeated signals neither notify listeners nor start a second
// load. Otherwise listeners are told before the load starts, and they see the cached or built-in
// logo meanwhile.
void BrandLogoImage::refresh() {
    const QString address = effectiveLogoAddress(AppColors::isDark(m_context));
    const QString wanted = isWebAddress(address) ? address : QString();
    if (wanted == m_address) return;
    m_address = wanted;
    m_image = wanted.isEmpty() ? QImage() : downloaded().value(wanted);
    Q_EMIT changed();
    if (!wanted.isEmpty() && m_image.isNull()) load(wanted);
}

// The address is taken by value because the coroutine outlives the caller's string while it waits.
// The object may be destroyed in that time too, hence the guarded pointer.
QCoro::Task<void> BrandLogoImage::load(QString address) {
    QPointer<BrandLogoImage> self(this);
    QImage loaded;
    try {
        QNetworkRequest request{QUrl(address)};
        const HttpReply reply = co_await Http::send(request, "GET", {}, 15000);
        if (reply.status >= 200 && reply.status < 300) loaded = QImage::fromData(reply.body);
    } catch (const std::exception& error) {
        vlog::debug(QStringLiteral("Brand Logo Load Info"), error);
    }
    if (loaded.isNull()) co_return;  // the built-in logo stays
    // Stored before the checks below, so the download still serves other instances when this one
    // is gone or has moved to another address; a late reply must not replace the newer logo.
    downloaded().insert(address, loaded);
    if (!self || self->m_address != address) co_return;
    self->m_image = loaded;
    Q_EMIT self->changed();
}

void BrandLogoImage::paint(QPainter& p, const QRectF& target, const QImage& image, bool circular) {
    if (image.isNull() || target.isEmpty()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (circular) {
        QPainterPath clip;
        clip.addEllipse(target);
        // Intersecting keeps any clip the caller has already set.
        p.setClipPath(clip, Qt::IntersectClip);
    }
    // Cover: fill the box, cropping the overflow evenly on both sides.
    const QSizeF src = image.size();
    // The larger ratio fills both sides: for a 400x200 image in a 40x40 target it is 0.2, so a
    // 200x200 piece starting at x = 100 is drawn.
    const qreal scale = std::max(target.width() / src.width(), target.height() / src.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    p.drawImage(target, image, source);
    p.restore();
}
