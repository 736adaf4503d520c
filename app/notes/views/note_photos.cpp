/*
 * Turns note attachments into pictures and widgets: picked bytes become a JPEG data URL, and data
 * URLs become images that the tiles and the zoomable preview paint. Inline pictures are decoded
 * directly in the call that asks for them and kept in one cache shared by tiles and preview, while
 * other URLs are requested from NetworkImages and repainted when its loaded signal names them. The
 * strip rebuilds its tiles from each new list and passes their clicks on as list indices. The
 * preview finds its picture view again by object name and closes through the route it stands in.
 */
#include "notes/views/note_photos.h"

#include "base/clock.h"
#include "notes/views/notes_palette.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/network_image.h"
#include "ui/root_navigator.h"
#include "ui/side_scroller.h"
#include "ui/text_styles.h"

#include <QBuffer>
#include <QCache>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>

namespace notesui {

namespace {

using namespace notes::palette;

constexpr int kLargestPhoto = 1600;
constexpr int kPhotoQuality = 85;
// May be higher than kMostPixels because a picked picture is shrunk before it is stored: at most
// 1600 x 1600, or 2,560,000 pixels, go into the attachment, well under the 40,000,000 that
// decodePicture accepts.
constexpr qint64 kMostPickedPixels = 100'000'000;
const QString kDataImage = QStringLiteral("data:image/");

QCache<QString, QImage>& pictureCache() {
    // With costs in KiB the total is 48 MiB of decoded pixels. The cache owns what is inserted and
    // may delete it at a later insert, so a pointer from object() must be copied at once, not
    // kept.
    static QCache<QString, QImage> cache(48 * 1024);  // KiB
    return cache;
}

// A key that tells data URLs apart without hashing megabytes of text.
QString pictureKey(const QString& url, const QSize& bounds) {
    // The 22 skips a prefix such as "data:image/png;base64,", so the first sample comes from the
    // encoded bytes. The bounds are part of the key: one URL shown at two sizes takes two entries.
    return QString::number(url.size()) + QLatin1Char(':') + url.mid(22, 64) + url.right(64) + QLatin1Char('@') +
           QString::number(bounds.width()) + QLatin1Char('x') + QString::number(bounds.height());
}

// A reader of picture bytes in memory that turns the picture as it was taken.
struct PictureBytes {
    explicit PictureBytes(const QByteArray& bytes) {
        // The data has to be set before open(), since an open QBuffer ignores setData.
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        // The turn is applied by read(); size() still gives the width and height as stored, before
        // a quarter turn.
        reader.setAutoTransform(true);
    }
    // Declared before the reader, which keeps a plain pointer to it: members are destroyed in
    // reverse order, so the reader goes first.
    QBuffer buffer;
    QImageReader reader;
};

QImage decodePicture(const QByteArray& bytes, const QSize& bounds) {
    PictureBytes source(bytes);
    QImageReader& reader = source.reader;
    const QSize size = reader.size();
    // The size comes from the picture's header, so an oversized picture is refused before its
    // pixels are decoded. The product is taken in 64 bits because 50000 x 50000 would overflow an
    // int. A format that cannot tell its size in advance ends here too.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMostPixels) return {};
    if (bounds.isValid() && !bounds.isEmpty()) {
        // The larger ratio wins, so the result covers the bounds rather than fitting inside them:
        // 4000 x 3000 for 100 x 100 gives a scale of 0.033 and 133 x 100 pixels. A picture is not
        // enlarged here, and a very thin one keeps at least one pixel each way.
        const qreal scale = std::max(qreal(bounds.width()) / size.width(), qreal(bounds.height()) / size.height());
        if (scale < 1) reader.setScaledSize((QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1)));
    }
    return reader.read();
}

}  // namespace

bool isImageLike(const NoteAttachment& a) { return a.isImage() || a.url.startsWith(kDataImage); }

// Either sign is enough, and both tests mind the case of letters.
bool isSketch(const NoteAttachment& a) {
    return a.id.startsWith(QLatin1String("drawing_")) || a.name.contains(QLatin1String("Drawing"));
}

QImage dataUrlImage(const QString& url, const QSize& bounds) {
    if (!url.startsWith(kDataImage) || url.size() > kLongestDataUrl) return {};
    const QString key = pictureKey(url, bounds);
    // The returned copy shares its pixels with the cached image, so a hit costs little and stays
    // valid if the cache later drops the entry.
    if (const QImage* cached = pictureCache().object(key)) return *cached;
    // The base64 alphabet has no comma, so the last one ends the header whatever parameters stand
    // in it.
    const qsizetype comma = url.lastIndexOf(QLatin1Char(','));
    if (comma < 0) return {};
    const QByteArray bytes = QByteArray::fromBase64(QStringView(url).mid(comma + 1).toLatin1());
    QImage image = decodePicture(bytes, bounds);
    if (!image.isNull()) {
        // A 1600 x 1200 picture at 4 bytes a pixel costs 7500, so six of them fit. QCache deletes
        // at once an object that costs more than its whole limit, which is why the local image is
        // returned and not the inserted one. Failures are not stored.
        pictureCache().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    }
    return image;
}

// A JPEG within the limits goes through byte for byte, with its own quality and orientation tag;
// anything else is decoded, which applies the turn, and encoded anew. Callers must also expect the
// exception for a picture with too many pixels and for a failed encoding.
NoteAttachment photoAttachment(const QString& fileName, const QByteArray& bytes) {
    PictureBytes source(bytes);
    QImageReader& reader = source.reader;
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) throw std::runtime_error("the file is not a readable image");
    if (qint64(size.width()) * size.height() > kMostPickedPixels) throw std::runtime_error("the picture is too large to open");
    QByteArray jpeg = bytes;
    const bool fits = size.width() <= kLargestPhoto && size.height() <= kLargestPhoto;
    if (reader.format() != "jpeg" || !fits) {
        // Has to be set before read(): 4000 x 3000 becomes 1600 x 1200. The limit is square, so it
        // also holds after the reader's quarter turn.
        if (!fits) reader.setScaledSize(size.scaled(kLargestPhoto, kLargestPhoto, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull()) throw std::runtime_error("the file is not a readable image");
        if (image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(AppColors::light(1.0));  // a JPEG has no transparency: white under it
            QPainter p(&flat);
            p.drawImage(0, 0, image);
            p.end();
            image = flat;
        }
        // Until here this held the picked bytes; emptied, it receives the new encoding alone. The
        // reader's buffer has its own reference to the old bytes and is not affected.
        jpeg.clear();
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "jpeg");
        writer.setQuality(kPhotoQuality);
        if (!writer.write(image)) throw std::runtime_error("the picture could not be encoded");
    }
    NoteAttachment a;
    a.id = QStringLiteral("att_") + QString::number(Clock::current().nowMs());
    a.name = fileName.isEmpty() ? QObject::tr("Photo Note") : fileName;
    a.url = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
    a.type = QStringLiteral("image");
    // Counts the JPEG bytes, not the longer base64 text in the URL: 300,000 bytes make 400,000
    // characters.
    a.size = jpeg.size();
    a.mimeType = QStringLiteral("image/jpeg");
    a.createdAt = Clock::current().now();
    return a;
}

// ---------------------------------------------------------------------------
// Tiles

AttachmentTile::AttachmentTile(const NoteAttachment& attachment, QWidget* parent)
    : QWidget(parent), m_attachment(attachment) {
    setObjectName(QStringLiteral("attachmentTile"));
    setFixedSize(kTileSize, kTileSize);
    setCursor(isImageLike(attachment) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(attachment.name);
    if (isImageLike(attachment) && !attachment.url.startsWith(kDataImage)) {
        auto& images = NetworkImages::instance();
        // Connected before the request, so a signal sent during it would not be missed. The
        // instance is shared, so the URL is compared, and the connection ends with the tile, its
        // context object.
        connect(&images, &NetworkImages::loaded, this, [this](const QString& url) {
            if (url == m_attachment.url) update();
        });
        images.request(attachment.url);
    }
}

QImage AttachmentTile::picture() const {
    if (!isImageLike(m_attachment)) return {};
    // Asks for device pixels to stay sharp on dense screens: at a ratio of 2 the bounds are twice
    // the tile's width and height.
    if (m_attachment.url.startsWith(kDataImage)) return dataUrlImage(m_attachment.url, size() * devicePixelRatioF());
    return NetworkImages::instance().image(m_attachment.url);
}

QString AttachmentTile::shown() const {
    if (!isImageLike(m_attachment)) return QStringLiteral("document");
    if (!picture().isNull()) return QStringLiteral("picture");
    // An inline picture has already been decoded by picture(), so a null one is final. A network
    // picture may still arrive and counts as broken only once NetworkImages reports the failure.
    if (m_attachment.url.startsWith(kDataImage) || NetworkImages::instance().failed(m_attachment.url)) {
        return QStringLiteral("broken");
    }
    return QStringLiteral("loading");
}

QRect AttachmentTile::removeRect() const { return QRect(width() - 2 - 20, 2, 20, 20); }

// Paints from back to front: the card, the content inside a rounded clip, then the sketch label
// and the remove button outside that clip. While a picture is loading no branch applies and the
// bare card shows.
void AttachmentTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel inwards, so that the one pixel wide border falls on whole pixels and is not
    // smeared over two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::getCardBorder(this), 1));
    p.setBrush(AppColors::getCardSurface(this));
    p.drawRoundedRect(box, 10, 10);
    QPainterPath clip;
    clip.addRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
    p.save();
    p.setClipPath(clip);
    const QString what = shown();
    if (what == QLatin1String("picture")) {
        const QImage image = picture();
        // Fills the box and lets the clip cut the rest: on a square of 90, a 1600 x 1200 picture
        // is drawn 120 x 90 and loses 15 at the left and right.
        const QSizeF cover = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - cover.width() / 2, box.center().y() - cover.height() / 2, cover.width(),
                           cover.height()),
                    image);
    } else if (what == QLatin1String("document")) {
        p.fillRect(box, AppColors::withOpacity(AppColors::getTextMuted(this), 0.1));
        ui::Icon::paint(p, box, QStringLiteral("insert_drive_file"), 28, AppColors::getTextMuted(this));
    } else if (what == QLatin1String("broken")) {
        ui::Icon::paint(p, box, QStringLiteral("broken_image"), 24, AppColors::getTextMuted(this));
    }
    p.restore();
    if (isSketch(m_attachment)) {
        const QFont font = ui::TextStyles::font(ui::TextStyles::Caption, 700);
        const QString label = tr("Sketch");
        const int textW = QFontMetrics(font).horizontalAdvance(label);
        // The width adds up padding 6, icon 10, gap 2, the text and padding 6. The text therefore
        // starts at 18 below, and a change to one of these numbers must be made in both places.
        const QRectF tag(4, height() - 4 - 16, 6 + 10 + 2 + textW + 6, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::bg.dark, kSketchLabelOpacity));
        p.drawRoundedRect(tag, 4, 4);
        const QColor yellow = QColor::fromRgba(AppColors::yellow);
        ui::Icon::paint(p, QRectF(tag.left() + 4, tag.top(), 12, tag.height()), QStringLiteral("edit"), 10, yellow);
        p.setFont(font);
        p.setPen(yellow);
        p.drawText(QRectF(tag.left() + 18, tag.top(), textW + 4, tag.height()), Qt::AlignVCenter, label);
    }
    const QRectF close = removeRect();
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::shade(0.55));
    p.drawEllipse(close);
    ui::Icon::paint(p, close, QStringLiteral("close"), 13, AppColors::getOnColor());
}

void AttachmentTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Tested before the preview because the button lies over the picture. The 20 x 20 button is
    // widened by 4 on each side, but the tile's edge cuts that at the top and right, which leaves
    // 26 x 26 to hit.
    if (removeRect().adjusted(-4, -4, 4, 4).contains(event->position().toPoint())) {
        emit removeClicked();
    } else if (isImageLike(m_attachment)) {
        emit previewClicked();
    }
}

// ---------------------------------------------------------------------------
// The strip

AttachmentsStrip::AttachmentsStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("attachmentsStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* clip = new ui::Icon(QStringLiteral("attach_file"), 14, this);
    clip->setColor(QColor::fromRgba(AppColors::yellow));
    header->addWidget(clip);
    auto* label = new ui::Label(QString(), ui::TextStyles::Caption, 700, AppColors::Role::TextSecondary, this);
    label->setObjectName(QStringLiteral("attachmentsHeader"));
    m_header = label;
    header->addWidget(label);
    header->addStretch(1);
    column->addLayout(header);
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // This stretch stays behind the tiles, which are inserted before it, and so keeps them to the
    // left.
    row->addStretch(1);
    auto* scroller = new ui::SideScroller(m_row, this);
    scroller->setFixedHeight(kStripHeight + 10);
    column->addWidget(scroller);
}

void AttachmentsStrip::setAttachments(const QList<NoteAttachment>& attachments) {
    m_header->setText(tr("Attachments (%1)").arg(attachments.size()));
    // Deletion is deferred because this may be called from a handler of a tile's own click, when
    // that tile is still running its mouse event.
    for (AttachmentTile* tile : std::as_const(m_tiles)) tile->deleteLater();
    m_tiles.clear();
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    for (int i = 0; i < attachments.size(); ++i) {
        auto* tile = new AttachmentTile(attachments[i], m_row);
        // The index is that of the list given in this call. It stays right because a new list
        // replaces all the tiles instead of moving them.
        connect(tile, &AttachmentTile::removeClicked, this, [this, i] { emit removeRequested(i); });
        connect(tile, &AttachmentTile::previewClicked, this, [this, i] { emit previewRequested(i); });
        row->insertWidget(i, tile);
        m_tiles.append(tile);
    }
}

// ---------------------------------------------------------------------------
// The preview

namespace {

// Draws the picture at m_zoom times its fitted size, shifted by m_pan from the centre. At a zoom
// of 1.0 the pan is zero: drags are ignored there, and both the wheel and the double click clear
// it on the way back.
class ZoomView : public QWidget {
public:
    ZoomView(const NoteAttachment& attachment, int maxHeight, QWidget* parent)
        : QWidget(parent), m_attachment(attachment), m_maxHeight(maxHeight) {
        setObjectName(QStringLiteral("previewPicture"));
        setCursor(Qt::OpenHandCursor);
        if (!attachment.url.startsWith(kDataImage)) {
            auto& images = NetworkImages::instance();
            connect(&images, &NetworkImages::loaded, this, [this](const QString& url) {
                if (url == m_attachment.url) {
                    updateGeometry();
                    update();
                }
            });
            images.request(attachment.url);
        }
    }
    QImage image() const {
        // Without bounds the picture is decoded whole, so detail remains when zoomed, under
        // another cache key than the tile's reduced copy.
        if (m_attachment.url.startsWith(kDataImage)) return dataUrlImage(m_attachment.url);
        return NetworkImages::instance().image(m_attachment.url);
    }
    bool failed() const {
        if (m_attachment.url.startsWith(kDataImage)) return image().isNull();
        return NetworkImages::instance().failed(m_attachment.url);
    }
    qreal zoom() const { return m_zoom; }
    QSize sizeHint() const override { return {320, m_maxHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        QPainterPath ground;
        // The rectangle squares off the top corners, where the header joins. With winding fill its
        // overlap with the rounded shape stays filled; the default odd-even rule would leave a
        // hole.
        ground.setFillRule(Qt::WindingFill);
        ground.addRoundedRect(box, 16, 16);
        ground.addRect(QRectF(0, 0, box.width(), 16));
        p.fillPath(ground.simplified(), kPreviewGround.pick(AppColors::isDark(this)));
        const QImage picture = image();
        if (picture.isNull()) {
            const QColor muted = AppColors::getTextMuted(this);
            // A picture that is merely not loaded yet shows the ground without a mark.
            if (failed()) {
                ui::Icon::paint(p, QRectF(0, box.height() / 2 - 48, box.width(), 48), QStringLiteral("broken_image"), 48, muted);
                p.setFont(ui::TextStyles::font(ui::TextStyles::Caption));
                p.setPen(muted);
                p.drawText(QRectF(0, box.height() / 2 + 8, box.width(), 24), Qt::AlignCenter, tr("Could not load image"));
            }
            return;
        }
        p.setClipPath(ground.simplified());
        // A 1600 x 1200 picture in a 320 x 400 box fits as 320 x 240, and at a zoom of 2.5 is
        // drawn 800 x 600. The clip keeps it off the rounded corners.
        const QSizeF fit = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio) * m_zoom;
        const QPointF topLeft = box.center() - QPointF(fit.width() / 2, fit.height() / 2) + m_pan;
        p.drawImage(QRectF(topLeft, fit), picture);
    }
    void wheelEvent(QWheelEvent* e) override {
        const qreal factor = e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        // Each wheel event counts as one step whatever its delta; thirteen steps up from 1.0 reach
        // the limit of 6. The clamp returns exactly 1.0 at the lower end, so the comparison below
        // can be exact.
        m_zoom = std::clamp(m_zoom * factor, 1.0, 6.0);
        if (m_zoom == 1.0) m_pan = {};
        update();
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override { m_last = e->position(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || m_zoom <= 1.0) return;
        m_pan += e->position() - m_last;
        m_last = e->position();
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        m_zoom = m_zoom > 1.0 ? 1.0 : 2.5;
        m_pan = {};
        update();
    }

private:
    NoteAttachment m_attachment;
    int m_maxHeight;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_last;
};

class PreviewHeader : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath top;
        // The mirror of ZoomView's ground: round corners above, square ones below, so the two meet
        // without a gap.
        top.setFillRule(Qt::WindingFill);
        top.addRoundedRect(QRectF(rect()), 16, 16);
        top.addRect(QRectF(0, height() - 16, width(), 16));
        p.fillPath(top.simplified(), AppColors::getCardSurface(this));
    }
};

}  // namespace

ImagePreview::ImagePreview(const NoteAttachment& attachment, int maxPictureHeight, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("imagePreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new PreviewHeader(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 8, 8, 8);
    row->setSpacing(8);
    auto* icon = new ui::Icon(attachment.name.contains(QLatin1String("Drawing")) ? QStringLiteral("edit")
                                                                                   : QStringLiteral("image"),
                              18, header);
    icon->setColor(QColor::fromRgba(AppColors::yellow));
    row->addWidget(icon);
    auto* name = new ui::Label(attachment.name, ui::TextStyles::Label, 700, AppColors::Role::TextPrimary, header);
    name->setElide(Qt::ElideRight);
    row->addWidget(name, 1);
    auto* close = new ui::IconButton(QStringLiteral("close"), tr("Close"), 20, header);
    close->setObjectName(QStringLiteral("previewClose"));
    close->setRole(AppColors::Role::TextMuted);
    connect(close, &QAbstractButton::clicked, this, [this] {
        // Outside a route, the button does nothing.
        if (auto* route = ui::Route::of(this)) route->dismiss();
    });
    row->addWidget(close);
    column->addWidget(header);
    auto* view = new ZoomView(attachment, maxPictureHeight, this);
    view->setFixedHeight(maxPictureHeight);
    column->addWidget(view, 1);
}

namespace {
// ZoomView has no Q_OBJECT, so findChild cannot look for its type. The object name set in its
// constructor stands in for that, and the cast relies on no other child bearing it.
const ZoomView* zoomViewOf(const ImagePreview* preview) {
    return static_cast<const ZoomView*>(preview->findChild<QWidget*>(QStringLiteral("previewPicture")));
}
}  // namespace

bool ImagePreview::failed() const { return zoomViewOf(this)->failed(); }

QSize ImagePreview::pictureBox(const NoteAttachment& attachment, const QSize& room) {
    const QImage picture = attachment.url.startsWith(kDataImage) ? dataUrlImage(attachment.url)
                                                                  : NetworkImages::instance().image(attachment.url);
    // Without a picture the box is at most 360 x 220. Otherwise 300 x 1200 in a room of 800 x 600
    // fits as 150 x 600 and is widened to 320 x 600; these minimums hold even where the room is
    // smaller.
    if (picture.isNull()) return {std::min(room.width(), 360), std::min(room.height(), 220)};
    const QSize fitted = picture.size().scaled(room, Qt::KeepAspectRatio);
    return {std::max(fitted.width(), 320), std::max(fitted.height(), 180)};
}

qreal ImagePreview::zoom() const { return zoomViewOf(this)->zoom(); }

}  // namespace notesui
