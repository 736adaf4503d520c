/*
 * Builds the tinted chips of a support report and draws its screenshot, either cropped to fill a
 * card or fitted whole in a page where it can be zoomed and dragged. ScreenshotView settles its
 * source in the constructor: a refused address fails, a data: URL is decoded on the spot, and
 * another address is looked up in the shared image store and requested if it is not there. The
 * answer to a request arrives through take(), which repaints. The image and the failed flag
 * together tell painting what to show: a null image without the flag means still loading.
 */
#include "content/views/report_widgets.h"

#include "content/domain/reports_service.h"
#include "content/views/content_palette.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/network_image.h"
#include "ui/root_navigator.h"
#include "ui/text_styles.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

namespace content {

namespace {

namespace pal = content::palette;

constexpr qreal kMinZoom = 0.5;
constexpr qreal kMaxZoom = 4.0;
constexpr int kPreviewMargin = 20;

// The picture of a data: URL ("data:image/jpeg;base64,…").
QImage fromDataUrl(const QString& url) {
    // The header ends at the first comma: "data:image/png;base64,iVBO" splits into
    // "data:image/png;base64" and "iVBO". A missing comma or bytes that do not decode give a null
    // image, which the constructor turns into the failed state.
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (comma < 0) return {};
    const QString head = url.left(comma);
    const QByteArray payload = url.mid(comma + 1).toLatin1();
    QImage image;
    image.loadFromData(head.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload)
                                                               : QByteArray::fromPercentEncoding(payload));
    return image;
}

}  // namespace

// `context` serves the colour lookups here and is not handed on as a parent.
ui::Badge* reportTypeChip(const ReportItem& report, const QWidget* context) {
    const QColor color = AppColors::get(report.isBug() ? AppColors::Role::Red : AppColors::Role::Violet, context);
    auto* chip = ui::Badge::tinted(report.isBug() ? QStringLiteral("🐞 Bug") : QStringLiteral("💡 Suggestion"),
                                   pal::ink(color, context));
    chip->setObjectName(QStringLiteral("reportTypeChip"));
    return chip;
}

ui::Badge* reportStatusChip(const QString& status, const QWidget* context) {
    auto* chip = ui::Badge::tinted(reports::statusLabel(status), AppColors::get(reports::statusColor(status), context));
    chip->setObjectName(QStringLiteral("reportStatusChip"));
    return chip;
}

ui::Badge* reportImageChip(const QWidget* context) {
    auto* chip = ui::Badge::tag(QStringLiteral("Image"), pal::ink(AppColors::getAccent(context), context),
                                QStringLiteral("image"));
    chip->setObjectName(QStringLiteral("reportImageChip"));
    return chip;
}

ui::Badge* reportMark(const QString& text, const QString& icon, const QColor& color) {
    return ui::Badge::tag(text, color, icon);
}

// --- Screenshots ---------------------------------------------------------------------

ScreenshotView::ScreenshotView(const QString& url, Fit fit, const QString& failedText, QWidget* parent)
    : QWidget(parent), m_url(url), m_fit(fit), m_failedText(failedText) {
    setCursor(Qt::PointingHandCursor);
    // A refused address stops here, before anything is decoded or requested.
    if (!ReportsService::isLoadable(url)) {
        m_failed = true;
    } else if (url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        m_image = fromDataUrl(url);
        m_failed = m_image.isNull();
    } else {
        auto& images = NetworkImages::instance();
        m_image = images.image(url);
        if (m_image.isNull()) {
            // Connected before the request, so an answer cannot slip in between the two.
            connect(&images, &NetworkImages::loaded, this, &ScreenshotView::take);
            images.request(url, /*withToken=*/false);
            // Asked after the request, so a failure that is already known shows at once instead of
            // looking like a picture still loading.
            m_failed = images.failed(url);
        }
    }
}

void ScreenshotView::take(const QString& url, bool ok) {
    // The signal comes from the shared store and reports other addresses too.
    if (url != m_url) return;
    m_image = ok ? NetworkImages::instance().image(url) : QImage();
    m_failed = m_image.isNull();
    // In Cover the hinted height depends on m_failed, so the layout has to ask for it again.
    updateGeometry();
    update();
    Q_EMIT stateChanged();
}

void ScreenshotView::setZoom(qreal zoom) {
    // Both the wheel and outside callers come through here, so the zoom stays between 0.5 and 4.
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    update();
}

QSize ScreenshotView::sizeHint() const {
    if (m_fit == Fit::Contain) return {400, 400};
    return {400, m_failed ? pal::kShotMissingHeight : pal::kShotHeight};
}

void ScreenshotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area = rect();
    if (m_fit == Fit::Cover) {
        QPainterPath clip;
        clip.addRoundedRect(area, ui::Radius::inner, ui::Radius::inner);
        p.setClipPath(clip);
    }
    if (m_failed || m_image.isNull()) {
        if (m_fit == Fit::Cover) p.fillRect(area, AppColors::getCardSurfaceLight(this));
        if (!m_failed) return;  // still loading
        p.setPen(m_fit == Fit::Contain ? AppColors::get(AppColors::Role::Slate, this) : AppColors::getTextMuted(this));
        p.setFont(ui::TextStyles::font(ui::TextStyles::Caption));
        p.drawText(area, Qt::AlignCenter, m_failedText);
        return;
    }
    const QSizeF image = m_image.size();
    QRectF target;
    if (m_fit == Fit::Cover) {
        // The larger ratio fills the area and lets the rest overflow into the clip. An 800x600
        // picture in a 400x200 area gets max(0.5, 0.33) = 0.5, becomes 400x300 and loses 50 pixels
        // at the top and at the bottom.
        const qreal scale = std::max(area.width() / image.width(), area.height() / image.height());
        const QSizeF size = image * scale;
        target = QRectF(area.center() - QPointF(size.width(), size.height()) / 2, size);
        p.drawImage(target, m_image);
        // "Tap to zoom" on a dark badge at the lower right.
        const QFont font = ui::TextStyles::font(ui::TextStyles::Small, 700);
        const QString text = QStringLiteral("Tap to zoom");
        const qreal textW = QFontMetricsF(font).horizontalAdvance(text);
        // The badge ends 8 pixels short of the right and bottom edges (40 - 32 and 30 - 22). Its
        // 32 extra pixels hold the icon and the padding: the text starts 24 in and stops 6 before
        // the end.
        const QRectF badge(area.right() - textW - 40, area.bottom() - 30, textW + 32, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::shade(0.6));
        p.drawRoundedRect(badge, ui::Radius::badge, ui::Radius::badge);
        ui::Icon::paint(p, QRectF(badge.left() + 6, badge.top() + 3, 16, 16), QStringLiteral("zoom_in"), 14,
                        AppColors::getOnColor(this));
        p.setPen(AppColors::getOnColor(this));
        p.setFont(font);
        p.drawText(badge.adjusted(24, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        return;
    }
    const QRectF room = area.adjusted(kPreviewMargin, kPreviewMargin, -kPreviewMargin, -kPreviewMargin);
    // The smaller ratio keeps the whole picture in view at zoom 1. In a 440x840 area the room is
    // 400x800, so an 800x800 picture gets min(0.5, 1) = 0.5 and is drawn 400x400, or 800x800 at
    // zoom 2.
    const qreal fitScale = std::min(room.width() / image.width(), room.height() / image.height());
    const QSizeF size = image * fitScale * m_zoom;
    // The pan is added in widget pixels after scaling, so the picture follows the pointer one to
    // one at any zoom.
    target = QRectF(room.center() + m_pan - QPointF(size.width(), size.height()) / 2, size);
    p.drawImage(target, m_image);
}

void ScreenshotView::mousePressEvent(QMouseEvent* event) {
    m_pressAt = event->position();
    m_dragged = false;
}

void ScreenshotView::mouseMoveEvent(QMouseEvent* event) {
    if (m_fit != Fit::Contain || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF delta = event->position() - m_pressAt;
    if (delta.manhattanLength() > 3) m_dragged = true;
    m_pan += delta;
    // The reference point moves along with the pointer, so the next delta is one step and not the
    // whole way since the press, which would be added to the pan repeatedly.
    m_pressAt = event->position();
    update();
}

void ScreenshotView::mouseReleaseEvent(QMouseEvent* event) {
    // In Cover m_dragged stays false, since moves are ignored there, so a release inside the
    // picture counts as a tap.
    if (!m_dragged && rect().contains(event->position().toPoint())) Q_EMIT tapped();
}

void ScreenshotView::wheelEvent(QWheelEvent* event) {
    if (m_fit != Fit::Contain) {
        // Ignoring the event lets it go on to the parent, so a page can scroll while the pointer
        // is over a card.
        event->ignore();
        return;
    }
    // One step up and one down cancel out, except at the limits: from 1, ten steps up would give
    // about 4.05 and are held at 4.
    setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15));
}

QWidget* screenshotPreviewPage(const QString& url) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("screenshotPreview"));
    // Without this the page would not paint the Window colour set below.
    page->setAutoFillBackground(true);
    QPalette black = page->palette();
    black.setColor(QPalette::Window, AppColors::shade(1.0));
    page->setPalette(black);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(ui::Space::md, ui::Space::md, ui::Space::inset, ui::Space::md);
    auto* back = new ui::IconButton(QStringLiteral("arrow_back"), QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("screenshotPreviewBack"));
    back->setColor(AppColors::getOnColor(page));
    QObject::connect(back, &QAbstractButton::clicked, page, [page] {
        // The route is looked up at the click, because the page is not in one yet while it is
        // being built; outside a route the button does nothing.
        if (auto* route = ui::Route::of(page)) route->dismiss();
    });
    bar->addWidget(back);
    auto* title = new ui::Label(QStringLiteral("Screenshot Attachment"), ui::TextStyles::Title);
    title->setColor(AppColors::getOnColor(page));
    bar->addWidget(title, 1);
    col->addLayout(bar);
    auto* view = new ScreenshotView(url, ScreenshotView::Fit::Contain, QStringLiteral("Failed to load image"));
    view->setObjectName(QStringLiteral("screenshotPreviewImage"));
    // Replaces the pointing hand set by the view's constructor, as this picture is dragged.
    view->setCursor(Qt::OpenHandCursor);
    col->addWidget(view, 1);
    return page;
}

}  // namespace content
