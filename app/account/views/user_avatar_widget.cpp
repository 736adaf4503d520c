/*
 * Shows the student's picture as a disc and keeps it in step with the session. refresh picks a
 * source from the kept photo and the profile's address, decodes or requests the picture and
 * schedules a repaint; paintEvent then builds the scaled crop and the comet image when they are
 * missing, and resizeEvent drops both. A web picture takes two passes: one refresh requests it and
 * leaves the initials showing, and the loaded signal for that address runs refresh again.
 * applyOptions has to run before refresh, because refresh sets the visibility of a remove badge
 * that applyOptions creates.
 */
#include "account/views/user_avatar_widget.h"

#include "account/domain/avatar_upload.h"
#include "account/views/account_palette.h"
#include "ui/text_styles.h"
#include "ui/app_colors.h"
#include "core/auth_service.h"
#include "ui/network_image.h"
#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/style.h"

#include <QCache>
#include <QConicalGradient>
#include <QCryptographicHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace account {

// The header before the comma is not examined: "data:image/png;base64,AAAA" and plain "AAAA" both
// give three zero bytes. An empty payload counts as a failure, so a returned value holds at least
// one byte.
std::optional<QByteArray> decodeDataUrl(const QString& text) {
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const QString payload = (comma >= 0 ? text.mid(comma + 1) : text).trimmed();
    if (payload.isEmpty()) return std::nullopt;
    // The abort option makes one bad character fail the whole text. By default Qt skips such
    // characters and would hand back bytes shifted out of place.
    auto result = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty()) return std::nullopt;
    return std::move(result.decoded);
}

AvatarSource chooseAvatarSource(const QString& cachedAvatar, const QString& avatarUrl) {
    const QString primary = !cachedAvatar.isEmpty() ? cachedAvatar : avatarUrl;
    AvatarSource out;
    // A data URL first: the primary source when it is one, else the cache.
    std::optional<QString> dataSource;
    // A cached value without the data:image prefix is still tried, since decodeDataUrl accepts
    // bare Base64. When that fails, control goes on to the web address test below.
    if (primary.startsWith(QLatin1String("data:image"))) dataSource = primary;
    else if (!cachedAvatar.isEmpty()) dataSource = cachedAvatar;
    if (dataSource) {
        if (auto bytes = decodeDataUrl(*dataSource)) {
            out.kind = AvatarSource::Kind::Image;
            out.imageBytes = std::move(*bytes);
            return out;
        }
    }
    if (!primary.isEmpty() && (primary.startsWith(QLatin1String("http://")) || primary.startsWith(QLatin1String("https://")))) {
        out.kind = AvatarSource::Kind::Network;
        out.url = primary;
        if (!cachedAvatar.isEmpty()) {
            if (auto bytes = decodeDataUrl(cachedAvatar)) out.fallbackBytes = std::move(*bytes);
        }
        return out;
    }
    // Anything else (a path, an unknown scheme, bad Base64): the initials.
    out.kind = AvatarSource::Kind::Initials;
    return out;
}

}  // namespace account

namespace {


// Decoded pictures by content, shared by every avatar on screen.
QImage decodeCached(const QByteArray& bytes) {
    // Cost is counted in KiB, so the limit is 16 MiB of decoded pixels, after which QCache drops
    // the least recently used pictures. QCache has no locking: keep this on the GUI thread.
    static QCache<QByteArray, QImage> cache(16 * 1024);  // KiB
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // The copy shares its pixels and its cacheKey with the cached image. refresh relies on that
    // key to see that the picture has not changed.
    if (const QImage* hit = cache.object(key)) return *hit;
    QImage image;
    if (!image.loadFromData(bytes)) return {};
    // A 512 x 512 picture at 4 bytes a pixel costs 1024, so sixteen fit. The minimum of 1 stops
    // tiny pictures from counting as free. QCache owns the inserted copy and deletes it at once if
    // it exceeds the whole limit, which is why the local image is the one returned.
    cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

QColor rimColor(const QWidget* w) { return accountui::kAvatarRim.pick(AppColors::isDark(w)); }

// A small round button laid over the avatar's disc. It is a child widget with its own clicks,
// placed by UserAvatarWidget::resizeEvent.
class AvatarBadge : public QAbstractButton {
public:
    enum class Kind { Edit, Remove };
    AvatarBadge(Kind kind, QWidget* parent) : QAbstractButton(parent), m_kind(kind) {
        setObjectName(kind == Kind::Edit ? QStringLiteral("avatarEditBadge") : QStringLiteral("avatarRemoveBadge"));
        setAccessibleName(kind == Kind::Edit ? QStringLiteral("Change photo") : QStringLiteral("Remove photo"));
        setToolTip(accessibleName());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    // The remove badge gets 8 px more than its disc to hold the shadow. A 24 px disc gives a 32 px
    // square, painted at (4, 2): 4 px free on each side, 2 above and 6 below, which fits a 4 px
    // blur shifted down by 2.
    void setDisc(qreal disc, qreal icon) {
        m_disc = disc;
        m_icon = icon;
        const int side = int(std::ceil(disc)) + (m_kind == Kind::Remove ? 8 : 0);
        setFixedSize(side, side);
    }
    qreal disc() const { return m_disc; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(0, 0, m_disc, m_disc);
        if (m_kind == Kind::Remove) {
            const QRectF r = disc.translated(4, 2);
            ui::paintShadow(p, r, CornerRadii::all(m_disc / 2), BoxShadow{AppColors::shade(0.25), QPointF(0, 2), 4, 0});
            p.setPen(QPen(rimColor(this), 2));
            p.setBrush(QColor::fromRgba(AppColors::failure));
            // The inset is half the pen width, so the stroke stays inside the disc's square; the
            // edit badge does the same with 0.75 for its 1.5 pen.
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            ui::Icon::paint(p, r, QStringLiteral("delete"), m_icon, AppColors::getOnColor());
        } else {
            p.setPen(QPen(rimColor(this), 1.5));
            p.setBrush(QColor::fromRgba(AppColors::accent));
            p.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
            ui::Icon::paint(p, disc, QStringLiteral("photo_camera"), m_icon, ui::readableInkOn(QColor::fromRgba(AppColors::accent)));
        }
    }
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    Kind m_kind;
    qreal m_disc = 22;
    qreal m_icon = 12;
};

}  // namespace

UserAvatarWidget::UserAvatarWidget(Options options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("userAvatar"));
    setAccessibleName(QStringLiteral("Profile picture"));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // With a badge shown, only the badges react.
        if (m_options.showEditBadge || (m_options.showRemoveBadge && m_removeBadge && m_removeBadge->isVisible())) return;
        if (m_options.onTap) m_options.onTap();
    });
    auto& auth = AuthService::instance();
    connect(&auth, &AuthService::changed, this, &UserAvatarWidget::refresh);
    connect(&auth.currentUser, &ValueNotifierBase::changed, this, &UserAvatarWidget::refresh);
    // The signal reports every address, so others are filtered out here. The success flag is
    // ignored because refresh asks the store itself whether the picture is there or has failed.
    connect(&NetworkImages::instance(), &NetworkImages::loaded, this, [this](const QString& url, bool) {
        if (m_source.kind == account::AvatarSource::Kind::Network && url == m_source.url) refresh();
    });
    ui::onThemeChange(this, [this] { update(); });
    applyOptions();
    refresh();
    // Every avatar asks once for the cached copy of the picture to be refreshed
    // (the session skips an address cached less than a day ago).
    auth.syncAvatarToLocalStorage();
}

UserAvatarWidget::~UserAvatarWidget() {
    // The controller is a child, deleted later by the base class destructor. Stopping it here
    // keeps it from driving a widget that is half torn down.
    if (m_comet) m_comet->stop();
}

// The new options replace the old ones whole: a field the caller leaves out goes back to its
// default.
void UserAvatarWidget::setOptions(Options options) {
    m_options = std::move(options);
    applyOptions();
    refresh();
}

// Can be run again at any time. The comet is created and deleted with its option, while a badge,
// once made, is kept and hidden when not wanted. The click handlers read m_options at the moment
// of the click, so new callbacks take effect without reconnecting.
void UserAvatarWidget::applyOptions() {
    if (m_options.showCometRing && !m_comet) {
        // A fresh comet starts from angle 0 and turns forwards without end.
        m_comet = new ui::AnimationController(2400, this);
        connect(m_comet, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        m_comet->repeat(/*reverse=*/false);
    } else if (!m_options.showCometRing && m_comet) {
        m_comet->stop();
        delete m_comet;
        m_comet = nullptr;
    }
    setCursor(m_options.onTap && !m_options.showEditBadge && !m_options.showRemoveBadge ? Qt::PointingHandCursor
                                                                                          : Qt::ArrowCursor);
    if (m_options.showEditBadge && !m_editBadge) {
        m_editBadge = new AvatarBadge(AvatarBadge::Kind::Edit, this);
        connect(m_editBadge, &QAbstractButton::clicked, this, [this] {
            if (m_options.onTap) m_options.onTap();
        });
    }
    if (m_options.showRemoveBadge && !m_removeBadge) {
        m_removeBadge = new AvatarBadge(AvatarBadge::Kind::Remove, this);
        connect(m_removeBadge, &QAbstractButton::clicked, this, [this] {
            if (m_options.onRemove) m_options.onRemove();
        });
    }
    if (m_editBadge) {
        // A size of exactly 40 still takes the small 16 px badge.
        const bool large = m_options.size > 40;
        static_cast<AvatarBadge*>(m_editBadge)->setDisc(large ? 22 : 16, large ? 12 : 9);
        m_editBadge->setVisible(m_options.showEditBadge);
    }
    // The 24 is written again as a literal in resizeEvent; change both together.
    if (m_removeBadge) static_cast<AvatarBadge*>(m_removeBadge)->setDisc(24, 14);
    setFixedSize(sizeHint());
    updateGeometry();
    // Qt sends no resize event when the size stays the same, yet a new or resized badge still has
    // to be placed. The handler must therefore not read its event, which is null here.
    resizeEvent(nullptr);
}

// The margin is the same on all sides, so the disc stays centred. A size of 30 with the comet ring
// gives 30 + 2 * 4 = 38.
QSize UserAvatarWidget::sizeHint() const {
    const int margin = (m_options.showCometRing || m_options.showRemoveBadge) ? 4 : 0;
    const int side = int(std::ceil(m_options.size)) + 2 * margin;
    return {side, side};
}

QRectF UserAvatarWidget::discRect() const {
    const qreal s = m_options.size;
    return QRectF((width() - s) / 2.0, (height() - s) / 2.0, s, s);
}

qreal UserAvatarWidget::initialsSize() const { return m_options.fontSize.value_or(m_options.size * 0.4); }

// Compares squared distances, so clicks in the square's corners and in the margin miss. For size
// 30 the limit is 15 * 15 = 225, while a corner of the disc's square lies at 450.
bool UserAvatarWidget::hitButton(const QPoint& pos) const {
    const QRectF d = discRect();
    const QPointF v = QPointF(pos) - d.center();
    return v.x() * v.x() + v.y() * v.y() <= d.width() * d.width() / 4;
}

void UserAvatarWidget::refresh() {
    const auto& user = AuthService::instance().currentUser.value();
    m_initials = user ? user->initials() : QStringLiteral("A");
    if (m_initials.isEmpty()) m_initials = QStringLiteral("A");
    const QString cached = AvatarUploadService::keptPhoto();
    m_source = account::chooseAvatarSource(cached, user ? user->avatarUrl : QString());
    QImage picture;
    switch (m_source.kind) {
    case account::AvatarSource::Kind::Image:
        // Bytes that are not a picture show the initials.
        picture = decodeCached(m_source.imageBytes);
        break;
    case account::AvatarSource::Kind::Network: {
        auto& images = NetworkImages::instance();
        // m_source is already stored when the request goes out, since the loaded handler compares
        // addresses with it. The failed test comes before the request; without it, a reported
        // failure would lead straight to another request for the same address.
        picture = images.image(m_source.url);
        if (picture.isNull()) {
            if (images.failed(m_source.url)) {
                if (!m_source.fallbackBytes.isEmpty()) picture = decodeCached(m_source.fallbackBytes);
            } else {
                images.request(m_source.url, /*withToken=*/true);
            }
        }
        break;
    }
    case account::AvatarSource::Kind::Initials:
        break;
    }
    // The scaled crop is dropped only for a different picture, so a session signal that changes
    // nothing here does not cause a new smooth scaling.
    if (picture.cacheKey() != m_picture.cacheKey() || picture.isNull() != m_picture.isNull()) {
        m_picture = picture;
        m_scaled = QPixmap();
    }
    if (m_removeBadge) {
        // The remove badge shows only while there is a picture to remove.
        const bool hasPicture = !cached.isEmpty() || (user && !user->avatarUrl.isEmpty());
        // The test reads the stored values and not m_picture, so a picture that could not be
        // loaded or decoded can still be removed.
        m_removeBadge->setVisible(m_options.showRemoveBadge && hasPicture);
    }
    update();
}

void UserAvatarWidget::resizeEvent(QResizeEvent*) {
    m_scaled = QPixmap();
    m_cometImage = QImage();
    const QRectF d = discRect();
    if (m_editBadge) {
        const qreal b = static_cast<AvatarBadge*>(m_editBadge)->disc();
        m_editBadge->move(int(std::round(d.right() - b)), int(std::round(d.bottom() - b)));
        m_editBadge->raise();
    }
    // The offsets undo the badge's inner inset of (4, 2). For size 80 the disc spans 4 to 84, so x
    // is 84 + 4 - 24 - 4 = 60 and the red disc is drawn from 64 to 88, flush with the widget's
    // right edge.
    if (m_removeBadge) {
        // 4 px beyond the disc's top and right edges (the widget keeps that margin).
        m_removeBadge->move(int(std::round(d.right() + 4 - 24 - 4)), int(std::round(d.top() - 4 - 2)));
        // On a small avatar the two badges can overlap; the edit badge then stays on top.
        if (m_editBadge) m_editBadge->raise();
    }
}

QImage UserAvatarWidget::cometImage(int side, qreal dpr) {
    QImage img(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const qreal r = side / 2.0 - 2;
    const QColor ring = QColor::fromRgba(AppColors::accent);
    // Angles grow clockwise on screen from 3 o'clock; the conical gradient
    // runs counter-clockwise, so each stop s sits at 1 - s.
    QConicalGradient g(c, 0);
    // The stops at 0.801 and 0.8 lie almost together, which gives the comet a hard front edge.
    // From there the tail fades backwards to nothing at 3 o'clock.
    g.setColorAt(0.0, Qt::transparent);
    g.setColorAt(1.0 - 0.801, Qt::transparent);
    g.setColorAt(1.0 - 0.8, AppColors::getOnColor());
    g.setColorAt(1.0 - 0.65, AppColors::withOpacity(ring, 0.8));
    g.setColorAt(1.0 - 0.35, AppColors::withOpacity(ring, 0.2));
    g.setColorAt(1.0, QColor(ring.red(), ring.green(), ring.blue(), 0));
    p.setPen(QPen(QBrush(g), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // The head at 288 degrees: above and to the right of the centre.
    const qreal a = 1.6 * M_PI;
    // 1.6 pi is 0.8 of a turn, the bright end of the gradient, so the two values must move
    // together. As y grows downwards, the negative sine lifts the head above the centre.
    const QPointF head(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    ui::paintShadow(p, QRectF(head.x() - 2.5, head.y() - 2.5, 5, 5), CornerRadii::all(2.5),
                    BoxShadow{AppColors::withOpacity(ring, 0.9), QPointF(0, 0), 6, 0});
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(ring, 0.9));
    p.drawEllipse(head, 2.5, 2.5);
    p.setBrush(AppColors::getOnColor());
    p.drawEllipse(head, 1.5, 1.5);
    return img;
}

void UserAvatarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF d = discRect();
    const qreal dpr = devicePixelRatioF();

    if (m_comet) {
        const int side = int(std::round(m_options.size + 8));
        // The ring is rendered once and then turned on each frame. A controller value of 0.25
        // rotates it by 90 degrees.
        if (m_cometImage.isNull()) m_cometImage = cometImage(side, dpr);
        p.save();
        p.translate(d.center());
        p.rotate(m_comet->value() * 360.0);
        p.drawImage(QPointF(-side / 2.0, -side / 2.0), m_cometImage);
        p.restore();
    }

    QPainterPath circle;
    circle.addEllipse(d);
    QLinearGradient bg(d.topLeft(), d.bottomRight());
    bg.setColorAt(0, QColor::fromRgba(AppColors::violet));
    bg.setColorAt(1, QColor::fromRgba(AppColors::indigo));
    p.fillPath(circle, bg);
    if (!m_picture.isNull()) {
        if (m_scaled.isNull()) {
            // Scales to cover the disc and cuts the overhang evenly. At size 30 and ratio 2 the
            // target is 60 x 60: a 400 x 300 picture becomes 80 x 60 and loses 10 pixels left and
            // right.
            const QSize px = (d.size() * dpr).toSize();
            const QImage cover = m_picture.scaled(px, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            const QRect crop((cover.width() - px.width()) / 2, (cover.height() - px.height()) / 2, px.width(), px.height());
            m_scaled = QPixmap::fromImage(cover.copy(crop));
            m_scaled.setDevicePixelRatio(dpr);
        }
        p.save();
        p.setClipPath(circle);
        p.drawPixmap(d.topLeft(), m_scaled);
        p.restore();
    } else {
        // Reached for the Initials source, for bytes that do not decode and for a web picture that
        // has not arrived.
        p.setPen(AppColors::getOnColor());
        p.setFont(ui::fitFont(initialsSize(), 800));
        p.drawText(d, Qt::AlignCenter, m_initials);
    }
}
