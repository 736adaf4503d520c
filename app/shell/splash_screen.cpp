/*
 * Paints a timed brand page and reports when its time is over. The constructor starts an animation
 * clock and a one-shot timer of equal length; each new clock value asks for a repaint. paintEvent
 * turns that value into a Frame of fades and scales, and the current size into a Layout of boxes,
 * then draws from back to front. The end comes from the timer through expire, not from the
 * animation. The title's glow is kept between paints.
 */
#include "shell/splash_screen.h"

#include "ui/app_colors.h"
#include "shell/brand_logo_image.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/mounted.h"
#include "ui/text_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {

const QColor kPage = QColor::fromRgba(AppColors::bg.dark);
const QColor kSplashAccent = QColor::fromRgba(AppColors::accent);

constexpr qreal kLogo = 120;
constexpr qreal kMargin = 24;
constexpr qreal kGapTitle = 28, kGapMotto = 8, kGapProgress = 48;
constexpr qreal kProgressWidth = 140, kProgressHeight = 3;
constexpr qreal kFootBottom = 32;

// The title is held in two halves because the second is drawn in the accent colour with a glow;
// layoutFor joins them to measure the whole.
const QString kTitleStart = QStringLiteral("Velo");
const QString kTitleEnd = QStringLiteral("rane");
const QString kMotto = QStringLiteral("PRESS ON UNTIL YOU WIN");
const QString kFoot = QStringLiteral("from Velorane");

// The title, shrunk to fit a narrow window from this size.
constexpr qreal kTitlePx = 32;
// layoutFor measures with these same functions that the paint code draws with, so a font changed
// here moves the boxes and the text together.
QFont titleFont() { return ui::fitFont(kTitlePx, 900, 0.5); }
QFont mottoFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 800, 3); }
QFont footFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 600, 0.8); }

QColor withAlpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

}  // namespace

SplashScreen::SplashScreen(std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), _onComplete(std::move(onComplete)), _controller(kDurationMs, this) {
    setObjectName(QStringLiteral("splashScreen"));
    AppColors::setBrightnessOverride(this, true);
    _logo = new BrandLogoImage(this);  // after the override: the dark look's logo
    // Qt no longer erases the background before a paint, so paintEvent has to fill the whole rect
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The clock's ticks also bring in the logo and the text after a paint that returned early
    // because the fonts were not loaded.
    connect(&_controller, &ui::AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(_logo, &BrandLogoImage::changed, this, qOverload<>(&QWidget::update));
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &SplashScreen::expire);
    _controller.forward();
    _timer.start(kDurationMs);
}

void SplashScreen::expire() {
    // An early call from outside cancels the pending timeout, so the timer cannot run the callback
    // a second time.
    _timer.stop();
    if (!ui::isMounted(this) || !_onComplete) return;
    _onComplete();
}

// Each part has its own window within t, and the windows overlap. At t = 0.6 (1320 ms) the title
// is (0.6 - 0.35) / 0.30 = 83 % through its window and the motto (0.6 - 0.55) / 0.30 = 17 %, both
// before easing.
SplashScreen::Frame SplashScreen::frameAt(qreal t) {
    using ui::Curve;
    return {
        ui::lerp(0.7, 1.0, ui::interval(t, 0.0, 0.45, Curve::EaseOutBack)),
        ui::interval(t, 0.0, 0.35, Curve::EaseIn),
        ui::interval(t, 0.35, 0.65, Curve::EaseOut),
        ui::interval(t, 0.55, 0.85, Curve::EaseOut),
        ui::interval(t, 0.20, 0.95, Curve::EaseInOut),
    };
}

// Stacks logo, title, motto and progress bar as one column centred in both directions; the foot
// line is placed from the bottom edge on its own. The results depend on font metrics, so
// paintEvent asks for them only once the fonts are loaded.
SplashScreen::Layout SplashScreen::layoutFor(const QSizeF& size) const {
    Layout l;
    const QFontMetricsF title(titleFont());
    const QFontMetricsF motto(mottoFont());
    const QFontMetricsF foot(footFont());
    // A window narrower than both margins gives 0 here, not a negative width. At 248 wide, 200 is
    // available, so a title measuring 250 would get the scale 0.8.
    const qreal available = std::max<qreal>(0, size.width() - 2 * kMargin);
    const qreal titleWidth = title.horizontalAdvance(kTitleStart + kTitleEnd);
    // Scaled down, never up, to fit the width.
    l.titleScale = titleWidth > 0 ? std::min<qreal>(1.0, available / titleWidth) : 1.0;
    const QSizeF titleSize(titleWidth * l.titleScale, title.height() * l.titleScale);
    // The extra 28 and 10 are the pill's padding, 14 at each side and 5 above and below;
    // paintEvent starts the motto text at those same offsets.
    const QSizeF mottoSize(motto.horizontalAdvance(kMotto) + 28, motto.height() + 10);
    const qreal height = kLogo + kGapTitle + titleSize.height() + kGapMotto + mottoSize.height() + kGapProgress + kProgressHeight;
    const qreal cx = size.width() / 2;
    qreal y = (size.height() - height) / 2;
    l.logo = QRectF(cx - kLogo / 2, y, kLogo, kLogo);
    y += kLogo + kGapTitle;
    l.title = QRectF(cx - titleSize.width() / 2, y, titleSize.width(), titleSize.height());
    y += titleSize.height() + kGapMotto;
    l.motto = QRectF(cx - mottoSize.width() / 2, y, mottoSize.width(), mottoSize.height());
    y += mottoSize.height() + kGapProgress;
    l.progress = QRectF(cx - kProgressWidth / 2, y, kProgressWidth, kProgressHeight);
    const QSizeF footSize(foot.horizontalAdvance(kFoot), foot.height());
    l.foot = QRectF(cx - footSize.width() / 2, size.height() - kFootBottom - footSize.height(), footSize.width(),
                    footSize.height());
    return l;
}

// Scales the painter instead of the font, so text and glow shrink together. `box` and `scale` must
// come from the same Layout, and the coordinates below are unscaled, counted from the box's top
// left.
void SplashScreen::paintTitle(QPainter& p, const QRectF& box, qreal scale) {
    const QFont font = titleFont();
    const QFontMetricsF fm(font);
    const qreal startWidth = fm.horizontalAdvance(kTitleStart);
    p.save();
    p.translate(box.topLeft());
    p.scale(scale, scale);
    const qreal baseline = fm.ascent();
    // The accent glow behind "rane", built once per screen.
    if (_titleGlow.isNull()) {
        QPainterPath path;
        path.addText(QPointF(startWidth, baseline), font, kTitleEnd);
        // The shadow's pixel density follows the screen and the title scale, while its origin
        // stays in unscaled title coordinates. The floor of 0.25 keeps the density above zero when
        // the title scale is 0.
        _titleGlow = ui::renderPathShadow(path, BoxShadow{withAlpha(kSplashAccent, 0.6), {}, 16, 0},
                                          devicePixelRatioF() * std::max<qreal>(scale, 0.25), &_titleGlowOrigin);
    }
    p.drawImage(_titleGlowOrigin, _titleGlow);
    p.setFont(font);
    p.setPen(AppColors::getOnColor());
    p.drawText(QPointF(0, baseline), kTitleStart);
    p.setPen(kSplashAccent);
    p.drawText(QPointF(startWidth, baseline), kTitleEnd);
    p.restore();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(rect());
    p.fillRect(area, kPage);

    // Background: a radial accent glow a little above the middle.
    const qreal shortest = std::min(area.width(), area.height());
    // With a height of 800 the centre lies at 400 * 0.85 = 340, which is 60 above the middle.
    const QPointF centre(area.width() / 2, area.height() / 2 * (1 - 0.15));
    QRadialGradient glow(centre, 0.85 * shortest);
    glow.setColorAt(0, withAlpha(kSplashAccent, 0.18));
    glow.setColorAt(0.5, withAlpha(QColor::fromRgba(AppColors::navy), 0.80));
    glow.setColorAt(1, kPage);
    p.fillRect(area, glow);
    // The first frame of a start comes before the fonts: it is the backdrop
    // alone (the logo and the title start fully faded out).
    if (!ui::Fonts::isLoaded()) return;

    const Frame f = frame();
    const Layout l = layoutFor(area.size());

    // The logo in its glowing circle, faded and scaled about its centre.
    if (f.logoOpacity > 0) {
        p.save();
        p.setOpacity(f.logoOpacity);
        // Moving the centre to the origin before scaling keeps it in place: at 0.7 the circle's
        // edge, 60 from the centre, is drawn at 42. The shadows are painted under the same
        // transform and opacity, so they grow and fade in with the logo.
        p.translate(l.logo.center());
        p.scale(f.logoScale, f.logoScale);
        p.translate(-l.logo.center());
        BoxDecoration circle;
        circle.radius = CornerRadii::all(kLogo / 2);
        circle.shadows = {BoxShadow{withAlpha(kSplashAccent, 0.40), {}, 36, 4}, BoxShadow{withAlpha(kSplashAccent, 0.20), {}, 60, 10}};
        ui::paintBoxShadows(p, l.logo, circle);
        BrandLogoImage::paint(p, l.logo, _logo->image(), true);
        p.restore();
    }

    if (f.titleFade > 0) {
        p.save();
        p.setOpacity(f.titleFade);
        paintTitle(p, l.title, l.titleScale);
        p.restore();
    }

    if (f.mottoFade > 0) {
        p.save();
        p.setOpacity(f.mottoFade);
        BoxDecoration pill;
        pill.color = withAlpha(kSplashAccent, 0.08);
        pill.radius = CornerRadii::all(20);
        pill.borderColor = withAlpha(kSplashAccent, 0.30);
        pill.borderWidth = 1;
        ui::paintBoxBody(p, l.motto, pill);
        p.setFont(mottoFont());
        p.setPen(kSplashAccent);
        const QFontMetricsF fm(mottoFont());
        p.drawText(QPointF(l.motto.left() + 14, l.motto.top() + 5 + fm.ascent()), kMotto);
        p.restore();
    }

    // The progress bar: a faint track and the accent share.
    {
        // The clip rounds the outer ends of track and fill alike. At a progress of 0.5 the accent
        // covers 70 of the 140 units, and its leading edge stays straight until it reaches the
        // right end.
        QPainterPath clip;
        clip.addRoundedRect(l.progress, 1.5, 1.5);
        p.save();
        p.setClipPath(clip);
        p.fillRect(l.progress, AppColors::light(0.08));
        p.fillRect(QRectF(l.progress.topLeft(), QSizeF(l.progress.width() * f.progress, l.progress.height())), kSplashAccent);
        p.restore();
    }

    // The foot line takes no value from the Frame, so it stands at full strength from the first
    // paint with fonts. The opacity needs no restore because nothing is drawn after it.
    p.setOpacity(0.7);
    p.setFont(footFont());
    p.setPen(AppColors::light(0.6));
    // drawText takes the baseline, so the font's ascent is added to the top of the box.
    p.drawText(QPointF(l.foot.left(), l.foot.top() + QFontMetricsF(footFont()).ascent()), kFoot);
}
