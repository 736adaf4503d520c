/*
 * Paints rounded boxes: blurred shadows underneath, then a colour or gradient fill, then a border.
 * A shadow starts as an antialiased mask of the shape, which is blurred on the CPU, tinted and
 * kept in a size-limited cache. Long boxes share one small template image that is stretched as
 * nine slices, and a second cache keeps shadows already assembled for a box's size so they can be
 * copied pixel for pixel. The two caches and the build counter are process-wide state without
 * locks, so the shadow painting has to stay on one thread. Pointers taken from a cache last only
 * until a later insert evicts their entry.
 */
#include "ui/box_painter.h"

#include "ui/app_colors.h"

#include <QCache>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <optional>
#include <cmath>
#include <vector>

namespace ui {

namespace {

// Goes up once per template rendered by renderShadow; cache hits, assembled whole shadows and
// renderPathShadow leave it alone.
int g_built = 0;

// Box sizes of three passes that together approximate a Gaussian of sigma.
std::array<int, 3> boxesFor(qreal sigma) {
    // The width three equal boxes would need for the variance of sigma. Since real widths are odd
    // integers, the passes mix the odd width below (wl) and the next one (wu). For sigma 2: ideal
    // is 4.12, so wl = 3 and wu = 5; mIdeal is 1.5, which rounds to 2, giving 3, 3, 5.
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int wl = int(std::floor(ideal));
    // An odd width has a centre pixel; an even one would shift the shadow by half a pixel per
    // pass.
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const qreal mIdeal = (12.0 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9.0) / (-4.0 * wl - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[i] = i < m ? wl : wu;
    return sizes;
}

void boxBlurLine(const quint8* src, quint8* dst, int len, int stride, int r) {
    if (r <= 0) {
        for (int i = 0; i < len; ++i) dst[i * stride] = src[i * stride];
        return;
    }
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < len) ? src[i * stride] : 0;
    for (int i = 0; i < len; ++i) {
        // Adding half the window before dividing rounds to nearest; plain truncation would darken
        // or fade the result a little in every pass.
        dst[i * stride] = quint8((sum + window / 2) / window);
        const int add = i + r + 1, sub = i - r;
        sum += (add < len ? src[add * stride] : 0) - (sub >= 0 ? src[sub * stride] : 0);
    }
}

// Blurs `a` (w * h bytes, row by row) in place. Rows go into tmp and columns come back, so after
// each of the three rounds the result is in `a` again.
void blurAlpha(std::vector<quint8>& a, int w, int h, qreal sigma) {
    if (sigma <= 0) return;
    std::vector<quint8> tmp(a.size());
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        for (int y = 0; y < h; ++y) boxBlurLine(&a[size_t(y) * w], &tmp[size_t(y) * w], w, 1, r);
        for (int x = 0; x < w; ++x) boxBlurLine(&tmp[x], &a[x], h, w, r);
    }
}

// The coverage of `mask` blurred by `sigmaPx` device pixels and filled with
// `color`, as a premultiplied image of the mask's size.
QImage blurredTint(const QImage& mask, qreal sigmaPx, QColor color, qreal dpr) {
    // The mask must have 32 bits per pixel, as its lines are read as QRgb. Its alpha alone is
    // used, so the colour it was painted with doesn't matter.
    const int w = mask.width(), h = mask.height();
    std::vector<quint8> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = quint8(qAlpha(line[x]));
    }
    blurAlpha(alpha, w, h, sigmaPx);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const int cr = color.red(), cg = color.green(), cb = color.blue(), ca = color.alpha();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Coverage is scaled by the colour's own alpha first, then each channel by the result,
            // which keeps channels at or below alpha as the premultiplied format demands. Coverage
            // 128 with colour alpha 128 gives a = 64, and a red of 255 is stored as 64.
            const int a = alpha[size_t(y) * w + x] * ca / 255;
            line[x] = qRgba(cr * a / 255, cg * a / 255, cb * a / 255, a);
        }
    }
    out.setDevicePixelRatio(dpr);
    return out;
}

struct ShadowImage {
    QImage image;      // device pixels
    QMarginsF slices;  // logical widths of the fixed left, top, right, bottom parts
    QSizeF logical;    // logical size of the whole image
};

// The blurred image of a rounded rect of `shape` size (logical), with the
// blur margin around it.
ShadowImage renderShadow(QSizeF shape, const CornerRadii& radii, qreal sigma, QColor color, qreal dpr) {
    // Three sigmas hold practically all of the blur. planShadow computes the same margin for its
    // target and slices, so the two must change together or the slices miss the edges.
    const qreal extent = std::ceil(3 * sigma);
    const QSizeF logical(shape.width() + 2 * extent, shape.height() + 2 * extent);
    const int w = std::max(1, int(std::ceil(logical.width() * dpr)));
    const int h = std::max(1, int(std::ceil(logical.height() * dpr)));
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.fillPath(roundedPath(QRectF(QPointF(extent, extent), shape), radii), Qt::black);
    }
    // The painter's scope has closed by now, so the mask is complete before its pixels are read.
    ++g_built;
    return {blurredTint(mask, sigma * dpr, color, dpr), {}, logical};
}

// Entries are charged their size in bytes, up to 24 MiB; QCache drops the least recently used ones
// when an insert needs room.
QCache<QByteArray, ShadowImage>& cache() {
    static QCache<QByteArray, ShadowImage> c(24 * 1024 * 1024);
    return c;
}

// Everything that affects the pixels must be in the key, colour and device ratio included. Lengths
// are rounded to two decimals and the other numbers to three, so shapes differing by less share an
// image.
QByteArray keyOf(QSizeF shape, const CornerRadii& r, qreal sigma, QColor color, qreal dpr) {
    QByteArray k;
    k.reserve(96);
    k.append(QByteArray::number(shape.width(), 'f', 2)).append('x').append(QByteArray::number(shape.height(), 'f', 2));
    for (qreal v : {r.topLeft, r.topRight, r.bottomRight, r.bottomLeft, sigma, dpr})
        k.append('|').append(QByteArray::number(v, 'f', 3));
    k.append('|').append(QByteArray::number(color.rgba(), 16));
    return k;
}

// Returns an image owned by the cache, rendering it on a miss; callers must not delete or keep it.
const ShadowImage* cachedShadow(QSizeF shape, const CornerRadii& radii, qreal sigma, QColor color, qreal dpr) {
    const QByteArray key = keyOf(shape, radii, sigma, color, dpr);
    if (auto* hit = cache().object(key)) return hit;
    auto* made = new ShadowImage(renderShadow(shape, radii, sigma, color, dpr));
    const int cost = int(made->image.sizeInBytes());
    // insert takes ownership even when it fails: an image costing more than the whole cache is
    // deleted at once, so `made` must not be used afterwards.
    if (!cache().insert(key, made, cost)) return nullptr;
    return cache().object(key);
}

// Draws `img` into `target` as nine slices: corners kept, edges and middle stretched.
void drawNineSlice(QPainter& p, const QRectF& target, const QImage& img, const QMarginsF& m, QSizeF logical) {
    // Source rectangles are in image pixels and targets in logical units, hence the ratio on the
    // source side alone.
    const qreal dpr = img.devicePixelRatio();
    const qreal xs[4] = {0, m.left(), logical.width() - m.right(), logical.width()};
    const qreal ys[4] = {0, m.top(), logical.height() - m.bottom(), logical.height()};
    const qreal xt[4] = {target.left(), target.left() + m.left(), target.right() - m.right(), target.right()};
    const qreal yt[4] = {target.top(), target.top() + m.top(), target.bottom() - m.bottom(), target.bottom()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const QRectF src(xs[i] * dpr, ys[j] * dpr, (xs[i + 1] - xs[i]) * dpr, (ys[j + 1] - ys[j]) * dpr);
            const QRectF dst(xt[i], yt[j], xt[i + 1] - xt[i], yt[j + 1] - yt[j]);
            // An axis that isn't stretched has its whole length in the first slice, which leaves
            // the other two empty; they are skipped here.
            if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) continue;
            p.drawImage(dst, img, src);
        }
    }
}

// A square corner stays square however far the shape grows, and a rounded one never goes below 0:
// 8 by -1 gives 7, 0 by 4 gives 0.
CornerRadii grow(const CornerRadii& r, qreal by) {
    auto g = [by](qreal v) { return v > 0 ? std::max<qreal>(0, v + by) : 0; };
    return {g(r.topLeft), g(r.topRight), g(r.bottomRight), g(r.bottomLeft)};
}

}  // namespace

// Exactly 0 means "no blur" to the callers, which then take the plain path. Any positive blur
// gives more than 0.5; a blur of 10 gives about 6.27.
qreal blurSigma(qreal blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

int shadowImagesBuilt() { return g_built; }

QPainterPath roundedPath(const QRectF& rect, const CornerRadii& radii) {
    QPainterPath path;
    // No radius exceeds half the shorter side, so neighbouring corners can't overlap: in a 100 by
    // 20 rect a radius of 16 becomes 10. The rect must not have negative sides, since std::clamp
    // needs its lower bound to be no larger than the upper.
    const qreal maxR = std::min(rect.width(), rect.height()) / 2;
    const qreal tl = std::clamp<qreal>(radii.topLeft, 0, maxR), tr = std::clamp<qreal>(radii.topRight, 0, maxR);
    const qreal br = std::clamp<qreal>(radii.bottomRight, 0, maxR), bl = std::clamp<qreal>(radii.bottomLeft, 0, maxR);
    if (tl == tr && tr == br && br == bl) {
        path.addRoundedRect(rect, tl, tl);
        return path;
    }
    // Runs clockwise from the top edge. Qt measures arc angles anticlockwise from three o'clock,
    // so each -90 sweep turns clockwise and starts where the line before it ended.
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0) path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0) path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0) path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0) path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

namespace {

// A blurred shadow as drawn: its nine-slice image and where it goes.
struct ShadowPlan {
    // Borrowed from cache(): use the plan before another shadow is planned, as that may evict the
    // image.
    const ShadowImage* image = nullptr;
    QByteArray key;     // the image's key in the cache
    QRectF target;      // where the shadow is drawn (logical)
    QMarginsF slices;   // the image's fixed parts
    qreal dpr = 1;
};

// The plan of a shadow with a blur; nullopt when there is nothing to draw
// or the shadow has no blur (a plain fill).
std::optional<ShadowPlan> planShadow(const QPainter& p, const QRectF& rect, const CornerRadii& radii,
                                     const BoxShadow& shadow) {
    // The offset moves the shape, then the spread grows it on all sides; a negative spread shrinks
    // it and may leave nothing.
    const QRectF shape = rect.translated(shadow.offset).adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    const qreal sigma = blurSigma(shadow.blur);
    if (sigma <= 0 || shape.width() <= 0 || shape.height() <= 0) return std::nullopt;
    const CornerRadii r = grow(radii, shadow.spread);
    const qreal extent = std::ceil(3 * sigma);
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // The fixed parts: the blur on both sides of an edge plus the corner radius.
    const qreal left = std::ceil(std::max(r.topLeft, r.bottomLeft) + 2 * extent);
    const qreal right = std::ceil(std::max(r.topRight, r.bottomRight) + 2 * extent);
    const qreal top = std::ceil(std::max(r.topLeft, r.topRight) + 2 * extent);
    const qreal bottom = std::ceil(std::max(r.bottomLeft, r.bottomRight) + 2 * extent);
    const QRectF target = shape.adjusted(-extent, -extent, extent, extent);
    // Each axis stretches its middle when the box is long enough for both
    // ends; otherwise the image has the box's own length on that axis.
    const bool wide = target.width() >= left + right + 1;
    const bool tall = target.height() >= top + bottom + 1;
    // Stretched axes need just one unit between the fixed ends, so boxes of many sizes share a
    // template. With blur 10 and radius 8 the extent is 19 and each end 46, so the template shape
    // is 46 + 46 + 1 - 38 = 55 wide. A 300 wide box uses it with its middle stretched from 1 to
    // 246; a 40 wide box gets a template of its own width.
    const QSizeF templ(wide ? left + right + 1 - 2 * extent : std::ceil(shape.width()),
                       tall ? top + bottom + 1 - 2 * extent : std::ceil(shape.height()));
    ShadowPlan plan;
    plan.key = keyOf(templ, r, sigma, shadow.color, dpr);
    plan.image = cachedShadow(templ, r, sigma, shadow.color, dpr);
    if (!plan.image) return std::nullopt;
    const ShadowImage& img = *plan.image;
    // On an unstretched axis the first slice takes the full image length and the last is 0.
    plan.slices = QMarginsF(wide ? left : img.logical.width(), tall ? top : img.logical.height(), wide ? right : 0,
                            tall ? bottom : 0);
    // An unstretched axis takes the image's rounded-up length instead of the exact one, so the
    // image isn't squeezed: a shape 40.4 wide with extent 19 is drawn 79 wide, not 78.4.
    plan.target = QRectF(target.topLeft(), QSizeF(wide ? target.width() : img.logical.width(),
                                                  tall ? target.height() : img.logical.height()));
    plan.dpr = dpr;
    return plan;
}

void paintPlainShadow(QPainter& p, const QRectF& rect, const CornerRadii& radii, const BoxShadow& shadow) {
    const QRectF shape = rect.translated(shadow.offset).adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread);
    if (shape.width() <= 0 || shape.height() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedPath(shape, grow(radii, shadow.spread)), shadow.color);
    p.restore();
}

// A box's shadow put together once for the box's size: drawn again, it is a
// copy of pixels instead of nine scaled pieces.
QCache<QByteArray, QImage>& wholeShadows() {
    static QCache<QByteArray, QImage> c(24 * 1024 * 1024);
    return c;
}

// Returns the assembled shadow, owned by its cache, or null if it is too large to be cached. It is
// drawn from the origin, so boxes of equal size share it wherever they stand.
const QImage* wholeShadow(const ShadowPlan& plan) {
    const QSize device(std::max(1, int(std::ceil(plan.target.width() * plan.dpr))),
                       std::max(1, int(std::ceil(plan.target.height() * plan.dpr))));
    const QByteArray key = plan.key + '@' + QByteArray::number(device.width()) + 'x' + QByteArray::number(device.height());
    if (auto* hit = wholeShadows().object(key)) return hit;
    auto* made = new QImage(device, QImage::Format_ARGB32_Premultiplied);
    made->setDevicePixelRatio(plan.dpr);
    // A new QImage has undefined pixels, and the slices are blended over what is there.
    made->fill(Qt::transparent);
    {
        QPainter q(made);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        drawNineSlice(q, QRectF(QPointF(0, 0), plan.target.size()), plan.image->image, plan.slices,
                      plan.image->logical);
    }
    if (!wholeShadows().insert(key, made, int(made->sizeInBytes()))) return nullptr;
    return wholeShadows().object(key);
}

// The tolerance absorbs rounding errors from coordinate arithmetic.
bool isWhole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

}  // namespace

// Draws one shadow in full, including what lies under the box. With a blur, it draws nothing if
// the spread shrinks the shape away or its image can't be cached.
void paintShadow(QPainter& p, const QRectF& rect, const CornerRadii& radii, const BoxShadow& shadow) {
    if (shadow.color.alpha() == 0 || rect.isEmpty()) return;
    if (blurSigma(shadow.blur) <= 0) {
        paintPlainShadow(p, rect, radii, shadow);
        return;
    }
    const auto plan = planShadow(p, rect, radii, shadow);
    if (!plan) return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    drawNineSlice(p, plan->target, plan->image->image, plan->slices, plan->image->logical);
    p.restore();
}

// Renders the shadow of any path, uncached, so repeated callers should keep the result. `origin`
// may be null; otherwise it receives the place for the image's top left corner, even when the
// image returned is null.
QImage renderPathShadow(const QPainterPath& path, const BoxShadow& shadow, qreal dpr, QPointF* origin) {
    const qreal sigma = blurSigma(shadow.blur);
    const qreal extent = std::ceil(3 * sigma) + std::max<qreal>(0, shadow.spread);
    const QRectF bounds = path.boundingRect().adjusted(-extent, -extent, extent, extent).translated(shadow.offset);
    if (origin) *origin = bounds.topLeft();
    if (bounds.isEmpty() || shadow.color.alpha() == 0) return {};
    const int w = std::max(1, int(std::ceil(bounds.width() * dpr)));
    const int h = std::max(1, int(std::ceil(bounds.height() * dpr)));
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter m(&mask);
        m.setRenderHint(QPainter::Antialiasing);
        m.scale(dpr, dpr);
        // The bounds already include the offset, so adding it back puts the path at the blur
        // margin. The pixels are thus the same for any offset, which shows in `origin` alone.
        m.translate(-bounds.topLeft() + shadow.offset);
        m.fillPath(path, Qt::black);
        // Half of the pen's width falls outside the path, so twice the spread widens it by the
        // spread. A negative spread has no effect here.
        if (shadow.spread > 0) m.strokePath(path, QPen(Qt::black, 2 * shadow.spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    return blurredTint(mask, sigma * dpr, shadow.color, dpr);
}

void paintBoxShadows(QPainter& p, const QRectF& rect, const BoxDecoration& d) {
    if (rect.isEmpty()) return;
    // Where the box's own fill hides the shadow: inside its corners, when the
    // fill is opaque. That part of the shadow is not drawn.
    bool opaque = d.color.isValid() && d.color.alpha() == 255;
    // A gradient with stops replaces the colour in paintBoxBody, so it alone decides here; one
    // translucent stop would let the shadow show through.
    if (d.gradient && !d.gradient->stops.isEmpty()) {
        opaque = std::all_of(d.gradient->stops.cbegin(), d.gradient->stops.cend(),
                             [](const QGradientStop& stop) { return stop.second.alpha() == 255; });
    }
    // Moving in by the largest radius plus one keeps the hidden rect clear of the rounded corners
    // and antialiased edges. With radius 8, a 300 by 100 box hides 282 by 82; a box too small for
    // this ends up with an empty rect and hides nothing.
    const qreal corner = std::ceil(std::max({d.radius.topLeft, d.radius.topRight, d.radius.bottomRight, d.radius.bottomLeft})) + 1;
    const QRectF hidden = opaque ? rect.adjusted(corner, corner, -corner, -corner) : QRectF();
    const QTransform& m = p.worldTransform();
    for (const BoxShadow& s : d.shadows) {
        if (s.color.alpha() == 0) continue;
        const auto plan = planShadow(p, rect, d.radius, s);
        if (!plan) {
            // Without a plan this handles the unblurred shadow, which is filled directly.
            paintShadow(p, rect, d.radius, s);
            continue;
        }
        // The assembled image is a straight pixel copy, which holds under a translation but not
        // under scaling or rotation.
        const QImage* whole = m.type() <= QTransform::TxTranslate ? wholeShadow(*plan) : nullptr;
        const QPointF at = m.map(plan->target.topLeft());
        // At a fractional position or another device ratio the copies would be resampled and could
        // show seams between the parts, so the nine slices are drawn instead.
        if (!whole || plan->dpr != 1 || !isWhole(at.x()) || !isWhole(at.y()) || !isWhole(plan->target.left()) ||
            !isWhole(plan->target.top())) {
            paintShadow(p, rect, d.radius, s);
            continue;
        }
        // Whole pixels from here: the image's rows and columns outside the
        // hidden middle, each copied at its size.
        const QRect box(plan->target.topLeft().toPoint(), whole->size());
        // Rounded inwards so that no pixel the fill covers partly is left out. QRect's second
        // corner is inclusive, hence the -1: 19.4 to 281.6 becomes pixels 20 to 280. The
        // intersection matters because an offset can move the shadow partly off the box.
        const QRect middle = hidden.isEmpty() ? QRect()
                                              : QRect(QPoint(int(std::ceil(hidden.left())), int(std::ceil(hidden.top()))),
                                                      QPoint(int(std::floor(hidden.right())) - 1,
                                                             int(std::floor(hidden.bottom())) - 1)) &
                                                    box;
        if (middle.isEmpty()) {
            p.drawImage(box.topLeft(), *whole);
            continue;
        }
        // Full-width strips above and below, then the sides at the middle's height. They must not
        // overlap, or the translucent shadow would be blended twice there.
        const QRect parts[] = {
            QRect(box.left(), box.top(), box.width(), middle.top() - box.top()),
            QRect(box.left(), middle.bottom() + 1, box.width(), box.bottom() - middle.bottom()),
            QRect(box.left(), middle.top(), middle.left() - box.left(), middle.height()),
            QRect(middle.right() + 1, middle.top(), box.right() - middle.right(), middle.height()),
        };
        for (const QRect& part : parts) {
            if (part.isEmpty()) continue;
            p.drawImage(part.topLeft(), *whole, part.translated(-box.topLeft()));
        }
    }
}

BoxDecoration insetDecoration(const QWidget* context, qreal radius) {
    BoxDecoration d;
    d.color = AppColors::getCardSurfaceLight(context);
    d.borderColor = AppColors::getCardBorder(context);
    d.borderWidth = 1;
    d.radius = CornerRadii::all(radius);
    return d;
}

void paintBoxBody(QPainter& p, const QRectF& rect, const BoxDecoration& d) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(rect, d.radius);
    if (d.gradient && !d.gradient->stops.isEmpty()) {
        // Gradient points are relative to the centre, with -1 and 1 at the edges: in a 200 by 100
        // rect at the origin, (0, -1) maps to (100, 0).
        const auto at = [&rect](QPointF a) {
            return QPointF(rect.center().x() + a.x() * rect.width() / 2, rect.center().y() + a.y() * rect.height() / 2);
        };
        QLinearGradient g(at(d.gradient->begin), at(d.gradient->end));
        g.setStops(d.gradient->stops);
        p.fillPath(path, g);
    } else if (d.color.isValid() && d.color.alpha() > 0) {  // no colour set: no fill (not black)
        p.fillPath(path, d.color);
    }
    if (d.borderWidth > 0 && d.borderColor.isValid() && d.borderColor.alpha() > 0) {
        // The band between the outline and the outline moved in by the
        // border's width, filled: what a stroke of that width along the
        // middle of the band covers, without the stroker's cost.
        const qreal w = d.borderWidth;
        const QRectF inner = rect.adjusted(w, w, -w, -w);
        // Points inside both outlines count twice and stay unfilled under the odd-even rule. The
        // inner radius shrinks by the width to keep the band even. If the border leaves no inside,
        // no inner outline is added and the whole shape gets the border colour.
        QPainterPath band = path;
        if (inner.width() > 0 && inner.height() > 0) band.addPath(roundedPath(inner, grow(d.radius, -w)));
        band.setFillRule(Qt::OddEvenFill);
        p.fillPath(band, d.borderColor);
    }
    p.restore();
}

// The shadows come first because the body covers them. paintBoxShadows may leave a hole under an
// opaque fill, so the body must follow with the same rect and decoration.
void paintBox(QPainter& p, const QRectF& rect, const BoxDecoration& d) {
    paintBoxShadows(p, rect, d);
    paintBoxBody(p, rect, d);
}

// How far the shadows reach beyond the box on each side, taking the largest and never below 0.
// Blur 10 without spread and offset (0, 4) gives 19 left and right, 15 above and 23 below.
QMarginsF shadowExtent(const BoxDecoration& d) {
    QMarginsF m;
    for (const BoxShadow& s : d.shadows) {
        const qreal e = std::ceil(3 * blurSigma(s.blur)) + s.spread;
        m.setLeft(std::max(m.left(), e - s.offset.x()));
        m.setRight(std::max(m.right(), e + s.offset.x()));
        m.setTop(std::max(m.top(), e - s.offset.y()));
        m.setBottom(std::max(m.bottom(), e + s.offset.y()));
    }
    return m;
}

}  // namespace ui
