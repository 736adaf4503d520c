/*
 * Draws a playlist's card and builds the sheet that shows its lessons around a player panel. The
 * card paints its texts itself through a PaintedLines cache that setPlaylist() and a change of
 * width empty, and only its two buttons are child widgets, placed on resize and reporting clicks
 * as signals. The sheet works on its own copy of the playlist and holds the current lesson, the
 * playing flag and the speed. Its slots change that state and then call render(), which refreshes
 * the panel and rebuilds the lesson rows from it. The panel keeps no playback state: its clicks go
 * to the sheet, and it reads the results back. A tick also leaves the sheet through the callback
 * given at construction.
 */
#include "content/views/tutorials_widgets.h"

#include "content/views/content_palette.h"
#include "content/views/content_widgets.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/sheet_widgets.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/text_styles.h"
#include "ui/toggles.h"
#include "ui/tokens.h"

#include <QBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace content {

namespace {

namespace pal = content::palette;

// Must hold what paintEvent() puts under the banner: the title and detail end 54 px below it, and
// the footer strip starts 36 px above the card's bottom, which leaves about 22 px between them.
constexpr int kCardBody = 112;       // under the banner: title, detail, footer
// Used by heightForWidth(): a card 620 px wide asks for 620 / 1.55 = 400 px of height.
constexpr qreal kGridAspect = 1.55;  // a grid cell's width to its height
constexpr int kPlayButton = 56;
// Share of the player's bar that is filled, whatever the lesson, the speed or the playing flag.
constexpr qreal kFixedProgress = 0.42;

QColor hueOf(ColorRole role, const QWidget* context) { return AppColors::get(role, context); }

// Uncached counterpart of PaintedLines::paint() for the player panel: the text is measured and
// elided again at each paint. Callers pass only the horizontal alignment, since the vertical
// centring is added here.
void paintTextLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                   Qt::Alignment align) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, int(align | Qt::AlignVCenter), QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// The width is part of the key because the same text is elided differently in a narrower box. The
// 0x1F separators keep font, width and text from running together, so a width of 12 before "3
// Lessons" differs from 1 before "23 Lessons".
QString lineKey(const QString& text, const QFont& font, qreal width) {
    return font.key() + QChar(0x1F) + QString::number(width) + QChar(0x1F) + text;
}

}  // namespace

// --- Painted lines -------------------------------------------------------------------

void PaintedLines::paint(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                         Qt::Alignment align) {
    // Colour and alignment stay out of the key: they are applied at drawing time, so one laid-out
    // line serves any theme and either edge.
    const QString key = lineKey(text, font, rect.width());
    auto laid = m_lines.find(key);
    // Eliding and layout happen only on the first paint of a text at this font and width; later
    // paints reuse the stored line.
    if (laid == m_lines.end()) {
        // Server texts are plain: the line is never read as rich text.
        QStaticText line(QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        line.setTextFormat(Qt::PlainText);
        // Lays the line out now for the font set on the painter below. Drawing with a different
        // font would make Qt lay it out again.
        line.prepare(QTransform(), font);
        laid = m_lines.insert(key, line);
    }
    // The width of the elided line, not of the box, decides the offset. In a 120 px box an 80 px
    // line starts 40 px in when right-aligned, 20 px in when centred, and at the left edge for any
    // other alignment.
    const qreal w = laid->size().width();
    const qreal x = align & Qt::AlignRight ? rect.right() - w
                    : align & Qt::AlignHCenter ? rect.left() + (rect.width() - w) / 2
                                               : rect.left();
    p.setFont(font);
    p.setPen(color);
    // A static text is positioned by its top-left corner, not its baseline, so half of the height
    // left over by the font goes above it.
    p.drawStaticText(QPointF(x, rect.top() + (rect.height() - QFontMetricsF(font).height()) / 2), *laid);
}

// Full width of a text before any eliding, measured once per text and font. The -1 stands in the
// key's width slot because no box is involved.
qreal PaintedLines::advance(const QString& text, const QFont& font) {
    const QString key = lineKey(text, font, -1);
    auto known = m_advances.constFind(key);
    if (known == m_advances.cend()) known = m_advances.insert(key, QFontMetricsF(font).horizontalAdvance(text));
    return *known;
}

// Drops layouts and measurements together. Entries are not evicted one by one, so this is what
// keeps texts and widths no longer shown from piling up.
void PaintedLines::clear() {
    m_lines.clear();
    m_advances.clear();
}

// --- The card ------------------------------------------------------------------------

PlaylistCard::PlaylistCard(const TutorialPlaylistModel& playlist, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playlistCard"));
    // The card fills its grid cell, whose height follows its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and the card would lose the
    // height that follows its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_watch = new ui::Button(QStringLiteral("Start watching"), ui::Button::Variant::Text, this);
    m_watch->setObjectName(QStringLiteral("playlistWatch"));
    m_watch->setTrailingIconName(QStringLiteral("chevron_right"), 18);
    m_watch->setPadding(QMargins(6, 4, 2, 4));
    connect(m_watch, &QAbstractButton::clicked, this, &PlaylistCard::watchClicked);
    m_delete = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete playlist"), 18, this);
    m_delete->setObjectName(QStringLiteral("playlistDelete"));
    m_delete->setRole(AppColors::Role::Danger);
    m_delete->setDiameter(30);
    connect(m_delete, &QAbstractButton::clicked, this, &PlaylistCard::deleteClicked);
    // The button is given its colours as values, so they have to be pushed again when the theme
    // changes. The card's own colours are looked up in paintEvent(), so a repaint is enough for
    // them.
    ui::onThemeChange(this, [this] {
        m_watch->setColors(Qt::transparent, pal::ink(AppColors::getAccent(this), this));
        update();
    });
    // Comes after the buttons are created because setPlaylist() sets the colours of m_watch.
    setPlaylist(playlist);
}

// Copies out just the values the card paints, so the card holds no reference to the playlist
// afterwards. The cached lines belong to the previous texts and are dropped before the repaint.
void PlaylistCard::setPlaylist(const TutorialPlaylistModel& playlist) {
    m_title = playlist.title;
    // The detail line is the first lesson's description; a playlist without lessons gets a fixed
    // text, which also avoids calling first() on an empty list.
    m_detail = playlist.lessons.isEmpty() ? QStringLiteral("Tutorial walkthrough") : playlist.lessons.first().description;
    m_category = playlist.targetExamCategory;
    m_color = playlist.color;
    m_deep = playlist.deepBanner;
    m_lessons = int(playlist.lessons.size());
    m_lines.clear();
    m_watch->setColors(Qt::transparent, pal::ink(AppColors::getAccent(this), this));
    update();
}

// The aspect gives the height until the card gets too narrow; from there the banner's minimum plus
// the body is the floor, so the texts under the banner keep their room. The division is cut to
// whole pixels: 360 / 1.55 = 232.26 gives 232 before the floor is applied.
int PlaylistCard::heightForWidth(int width) const {
    return qMax(pal::kBannerHeight + kCardBody, int(width / kGridAspect));
}

QSize PlaylistCard::sizeHint() const { return {360, heightForWidth(360)}; }

void PlaylistCard::resizeEvent(QResizeEvent*) {
    // Lines laid out for another width are not drawn again.
    if (width() != m_linesWidth) m_lines.clear();
    // Remembered so that a resize that changes only the height keeps the cache: the keys depend on
    // width alone.
    m_linesWidth = width();
    // Same 36 px strip as the lesson count in paintEvent(); the two have to change together or the
    // buttons leave the text's line.
    const int footer = height() - 36;
    // Puts the button 4 px after the painted lesson count, so text and font must match those used
    // in paintEvent(). The width is rounded up to keep the button off the last glyph. It is
    // centred on the 28 px strip: a 30 px high button starts at (28 - 30) / 2 = -1.
    m_delete->move(16 + qCeil(m_lines.advance(QStringLiteral("%1 Lessons").arg(m_lessons),
                                              ui::TextStyles::font(ui::TextStyles::Caption, 700))) + 4,
                   footer + (28 - m_delete->height()) / 2);
    const QSize watch = m_watch->sizeHint();
    // Anchored to the right edge by its own size hint, so a wider label grows to the left and the
    // 10 px margin stays.
    m_watch->setGeometry(width() - watch.width() - 10, footer + (28 - watch.height()) / 2, watch.width(), watch.height());
}

void PlaylistCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1 px border on pixel centres, which keeps it
    // sharp under antialiasing and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = ui::Radius::tile;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, AppColors::getCardSurface(this));
    p.setPen(QPen(AppColors::getCardBorder(this), 1));
    p.drawPath(shape);

    // The banner.
    const QColor hue = hueOf(m_color, this);
    // A grid cell taller than the card's texts need gives its extra height to
    // the banner, so no empty band opens above the footer.
    const QRectF banner(box.left(), box.top(), box.width(), qMax<qreal>(pal::kBannerHeight, box.height() - kCardBody));
    // The rounded rectangle reaches one radius below the banner, and the intersection cuts that
    // part off. The top corners stay round to match the card while the lower edge is straight.
    QPainterPath top;
    top.addRoundedRect(banner.adjusted(0, 0, 0, radius), radius, radius);
    QPainterPath bannerPath = top.intersected([&] {
        QPainterPath clip;
        clip.addRect(banner);
        return clip;
    }());
    // On a dark ground, so the faded stop and the white and amber texts read
    // the same on the light look's white card.
    p.fillPath(bannerPath, QColor::fromRgba(AppColors::navy));
    // Runs from corner to corner. A deep banner goes from indigo to navy; otherwise the playlist's
    // hue fades by opacity and lets the navy fill beneath show through.
    QLinearGradient gradient(banner.topLeft(), banner.bottomRight());
    gradient.setColorAt(0, m_deep ? QColor::fromRgba(pal::kDeepIndigo) : hue);
    gradient.setColorAt(1, m_deep ? QColor::fromRgba(AppColors::navy) : AppColors::withOpacity(hue, pal::kBannerFade));
    p.fillPath(bannerPath, gradient);

    const QColor white = AppColors::getOnColor(this);
    // The category chip at the top left, on a dark backing.
    const QFont chipFont = ui::TextStyles::font(ui::TextStyles::Small, 700);
    // The 16 px are the 8 px of padding taken off each side when the text is painted. A long
    // category stops at half the banner and is elided inside the chip: on a 360 px card the banner
    // is 359 px wide, so the cap is 179.5 px.
    const qreal chipW = qMin(banner.width() * 0.5, m_lines.advance(m_category, chipFont) + 16);
    const QRectF chip(banner.left() + 12, banner.top() + 12, chipW, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::shade(0.45));
    p.drawRoundedRect(chip, ui::Radius::badge, ui::Radius::badge);
    // The plain hue is lightened to stay readable on the dark backing; a deep banner uses white
    // instead.
    m_lines.paint(p, chip.adjusted(8, 0, -8, 0), m_category, chipFont, m_deep ? white : hue.lighter(130), Qt::AlignLeft);

    // The fixed texts at the right.
    const qreal right = banner.right() - 12;
    const QFont live = ui::TextStyles::font(ui::TextStyles::Small, 800);
    const QString liveText = QStringLiteral("🔥 LIVE NOW");
    // Adds 6 px on each side, since the text is centred in the box. The box is measured from its
    // right edge, so it grows to the left.
    const qreal liveW = m_lines.advance(liveText, live) + 12;
    const QRectF liveBox(right - liveW, banner.top() + 12, liveW, 18);
    p.setBrush(AppColors::get(AppColors::Role::Red, this));
    p.drawRoundedRect(liveBox, ui::Radius::mark, ui::Radius::mark);
    m_lines.paint(p, liveBox, liveText, live, white, Qt::AlignHCenter);
    const QFont heavy = ui::TextStyles::font(ui::TextStyles::Caption, 900);
    qreal y = liveBox.bottom() + 6;
    // Three rows of 15 px, right-aligned in a column 120 px wide. They start 36 px below the
    // banner's top (12 + 18 + 6) and leave y at 81 px, where the tagline continues.
    for (const QString& word : {QStringLiteral("EVERY"), QStringLiteral("ASPIRANT"), QStringLiteral("MUST USE")}) {
        m_lines.paint(p, QRectF(right - 120, y, 120, 15), word, heavy, AppColors::get(AppColors::Role::Gold, this),
                      Qt::AlignRight);
        y += 15;
    }
    // The tagline keeps clear of the badge's texts at the bottom left.
    const QFont taglineFont = ui::TextStyles::font(ui::TextStyles::Small, 600);
    const QString tagline = QStringLiteral("One Platform. Everything You Need.");
    const QFont badgeTitle = ui::TextStyles::font(ui::TextStyles::Caption, 800);
    // Repeats the geometry of the badge painted further down: 12 px inset, 30 px disc, 8 px gap,
    // then the title's width. A change to the badge has to be made here too, or the tagline can
    // run into it.
    const qreal badgeRight = banner.left() + 12 + 30 + 8 +
                             m_lines.advance(QStringLiteral("Velorane Masterclass"), badgeTitle);
    // What is left between the badge's title and the right inset, less a 12 px gap. On a 360 px
    // card that is 347.5 - (50.5 + title) - 12, so 285 px minus the title's width. At zero or
    // below, no tagline is drawn.
    const qreal room = right - badgeRight - 12;
    // The 2 px of slack keep a line that only just fits from being elided through rounding.
    if (m_lines.advance(tagline, taglineFont) + 2 <= room) {
        m_lines.paint(p, QRectF(right - room, y + 2, room, 14), tagline, taglineFont, AppColors::light(0.85),
                      Qt::AlignRight);
    } else if (room > 0) {
        // A narrow card breaks it after its first sentence.
        const QStringList halves{QStringLiteral("One Platform."), QStringLiteral("Everything You Need.")};
        // Each half is still limited to the room and is elided if even that is too narrow; the
        // second one sits 14 px lower.
        for (const QString& half : halves) {
            m_lines.paint(p, QRectF(right - room, y + 2, room, 14), half, taglineFont, AppColors::light(0.85),
                          Qt::AlignRight);
            y += 14;
        }
    }

    // The badge at the bottom left.
    const QRectF disc(banner.left() + 12, banner.bottom() - 42, 30, 30);
    // The disc ends 12 px above the banner's bottom (42 - 30), so the badge stays at the foot when
    // the banner takes extra height.
    p.setPen(Qt::NoPen);
    p.setBrush(white);
    p.drawEllipse(disc);
    // The disc is white, so the icon takes the playlist's hue, or indigo on a deep banner.
    ui::Icon::paint(p, disc, QStringLiteral("school"), 18, m_deep ? AppColors::get(AppColors::Role::Indigo, this) : hue);
    m_lines.paint(p, QRectF(disc.right() + 8, disc.top() - 1, 160, 16), QStringLiteral("Velorane Masterclass"),
                  ui::TextStyles::font(ui::TextStyles::Caption, 800), white, Qt::AlignLeft);
    m_lines.paint(p, QRectF(disc.right() + 8, disc.top() + 15, 160, 14), QStringLiteral("Official Prep Series"),
                  ui::TextStyles::font(ui::TextStyles::Small, 500), AppColors::light(0.8), Qt::AlignLeft);

    // Below the banner.
    const qreal x = box.left() + 16;
    const qreal w = box.width() - 32;
    // Title and detail hang from the banner's bottom, while the footer is measured from the card's
    // bottom. The two groups move apart if the body is given more height.
    m_lines.paint(p, QRectF(x, banner.bottom() + 12, w, 22), m_title, ui::TextStyles::font(ui::TextStyles::Heading, 800),
                  AppColors::getTextPrimary(this), Qt::AlignLeft);
    m_lines.paint(p, QRectF(x, banner.bottom() + 36, w, 18), m_detail, ui::TextStyles::font(ui::TextStyles::Caption),
                  AppColors::getTextSecondary(this), Qt::AlignLeft);
    // Limited to the left half of the text width, because the watch button is laid over the right
    // end of the same strip.
    m_lines.paint(p, QRectF(x, height() - 36, w / 2, 28), QStringLiteral("%1 Lessons").arg(m_lessons),
                  ui::TextStyles::font(ui::TextStyles::Caption, 700), AppColors::getTextMuted(this), Qt::AlignLeft);
}

// --- The sheet -----------------------------------------------------------------------

namespace {

// The player panel: a gradient, the badge, the play button, and a bar of
// fixed progress with the time, the speed and a full-screen mark.
class PlayerPanel : public QWidget {
public:
    // Keeps a plain pointer back to the sheet without owning it. No parent is passed here; adding
    // the panel to the sheet's layout gives it one.
    PlayerPanel(VideoSheet* sheet, ColorRole color) : m_sheet(sheet), m_color(color) {
        setObjectName(QStringLiteral("videoPlayerPanel"));
        setFixedHeight(pal::kPlayerHeight);
        m_play = new ui::IconButton(QStringLiteral("pause"), QStringLiteral("Play or pause"), 30, this);
        m_play->setObjectName(QStringLiteral("videoPlay"));
        m_play->setDiameter(kPlayButton);
        // The click does not change the icon here: the sheet flips its flag and renders, and
        // render() calls refresh(), which sets the icon. The speed button works in the same way.
        connect(m_play, &QAbstractButton::clicked, sheet, &VideoSheet::togglePlaying);
        m_speed = new ui::Button(QStringLiteral("1.0x"), ui::Button::Variant::Secondary, this);
        m_speed->setObjectName(QStringLiteral("videoSpeed"));
        m_speed->setPadding(QMargins(8, 2, 8, 2));
        m_speed->setRadius(ui::Radius::sm);
        m_speed->setTextStyle(ui::TextStyles::Small, 800);
        connect(m_speed, &QAbstractButton::clicked, sheet, &VideoSheet::stepSpeed);
        m_full = new ui::IconButton(QStringLiteral("fullscreen"), QStringLiteral("Full screen"), 20, this);
        m_full->setObjectName(QStringLiteral("videoFullScreen"));
    }
    // Called from the sheet's render() after a state or theme change. The buttons hold copies of
    // their text and colours and need them set again; the final update() repaints the time and the
    // colours read while painting.
    void refresh() {
        const QColor white = AppColors::getOnColor(this);
        m_play->setIconName(m_sheet->isPlaying() ? QStringLiteral("pause") : QStringLiteral("play_arrow"));
        m_play->setBackground(AppColors::getAccent(this));
        m_play->setColor(white);
        m_speed->setText(m_sheet->speedText());
        m_speed->setColors(AppColors::light(0.15), white, AppColors::light(0.3));
        m_full->setColor(white);
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Centred, then raised 8 px to leave room for the bar. The glow in paintEvent() uses the
        // same offset and must move with it.
        m_play->move((width() - m_play->width()) / 2, (height() - m_play->height()) / 2 - 8);
        const QSize speed = m_speed->sizeHint();
        // Placed from the right: 16 px margin, 30 px full-screen button, 8 px gap. On a 400 px
        // panel its right edge is at 346 and the full-screen button starts at 354. Tops at height
        // - 36 and height - 39 put the 24 px and the 30 px button on one centre line.
        m_speed->setGeometry(width() - 16 - 30 - 8 - speed.width(), height() - 36, speed.width(), 24);
        m_full->setDiameter(30);
        m_full->move(width() - 16 - 30, height() - 39);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor navy = QColor::fromRgba(AppColors::navy);
        const QColor hue = AppColors::get(m_color, this);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, navy);
        g.setColorAt(0.5, AppColors::withOpacity(hue, pal::kPlayerGlow));
        g.setColorAt(1, navy);
        QPainterPath box;
        box.addRoundedRect(rect(), ui::Radius::tile, ui::Radius::tile);
        // An opaque base is needed because the gradient's middle stop is translucent; without it
        // the surface behind the panel would show through.
        p.fillPath(box, navy);
        p.fillPath(box, g);
        const QColor white = AppColors::getOnColor(this);
        // The badge.
        const QFont badgeFont = ui::TextStyles::font(ui::TextStyles::Small, 700);
        const QString badge = QStringLiteral("YouTube Video • HD 1080p");
        // The 34 px are 26 px for the icon and its gaps, 6 px at the right, and 2 px of slack so
        // that the text is not elided by rounding.
        const QRectF badgeBox(14, 14, QFontMetricsF(badgeFont).horizontalAdvance(badge) + 34, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::shade(0.45));
        p.drawRoundedRect(badgeBox, ui::Radius::badge, ui::Radius::badge);
        ui::Icon::paint(p, QRectF(badgeBox.left() + 6, badgeBox.top() + 4, 16, 16), QStringLiteral("smart_display"), 16,
                        AppColors::get(AppColors::Role::Red, this));
        paintTextLine(p, badgeBox.adjusted(26, 0, -6, 0), badge, badgeFont, white, Qt::AlignLeft);
        // The glow around the play button.
        const QPointF centre(width() / 2.0, height() / 2.0 - 8);
        // The radius equals the button's full diameter, so the glow reaches 28 px beyond the
        // button's edge and fades to nothing there.
        QRadialGradient glow(centre, kPlayButton);
        glow.setColorAt(0, AppColors::withOpacity(AppColors::getAccent(this), 0.45));
        glow.setColorAt(1, AppColors::withOpacity(AppColors::getAccent(this), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, kPlayButton, kPlayButton);
        // The bar.
        const QRectF track(16, height() - 48, width() - 32, 4);
        p.setBrush(AppColors::light(0.25));
        p.drawRoundedRect(track, 2, 2);
        p.setBrush(hue);
        // Painted over the track from its left end. On a 400 px panel the track is 368 px wide and
        // the filled part 368 * 0.42 = 154.56 px.
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * kFixedProgress, track.height())), 2, 2);
        paintTextLine(p, QRectF(16, height() - 36, 200, 24), m_sheet->timeText(),
                      ui::TextStyles::font(ui::TextStyles::Caption, 600), white, Qt::AlignLeft);
    }

private:
    VideoSheet* m_sheet;
    ColorRole m_color;
    ui::IconButton* m_play;
    ui::Button* m_speed;
    ui::IconButton* m_full;
};

}  // namespace

// The playlist is copied, so ticks made here do not alter the caller's object; the caller learns
// of them through onTick. The frame is built once, and render() fills in what can change.
VideoSheet::VideoSheet(const TutorialPlaylistModel& playlist, std::function<void(int, bool)> onTick, QWidget* parent)
    : QWidget(parent), m_playlist(playlist), m_onTick(std::move(onTick)) {
    setObjectName(QStringLiteral("videoSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ui::PageColumn(QWIDGETSIZE_MAX,
                                    QMargins(ui::Space::inset, ui::Space::md, ui::Space::inset, ui::Space::inset));
    QVBoxLayout* col = page->body();
    col->setSpacing(ui::Space::block);
    col->addWidget(ui::sheetHandle(), 0, Qt::AlignHCenter);
    // Has to exist before the first render(), which calls into it at once.
    m_panel = new PlayerPanel(this, playlist.color);
    col->addWidget(m_panel);
    m_lessonTitle = new ui::Label(QString(), ui::TextStyles::Title);
    m_lessonTitle->setObjectName(QStringLiteral("videoLessonTitle"));
    m_lessonTitle->setWordWrap(true);
    col->addWidget(m_lessonTitle);
    m_lessonDescription = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextSecondary);
    m_lessonDescription->setObjectName(QStringLiteral("videoLessonDescription"));
    m_lessonDescription->setWordWrap(true);
    col->addWidget(m_lessonDescription);
    col->addWidget(new ui::Divider);
    auto* head = new QHBoxLayout;
    // Set once: the sheet changes lessons in place but does not add or remove them.
    auto* count = new ui::Label(QStringLiteral("Playlist Lessons (%1)").arg(playlist.lessons.size()), ui::TextStyles::Heading);
    count->setObjectName(QStringLiteral("videoLessonCount"));
    head->addWidget(count);
    head->addStretch();
    auto* category = new ui::Label(playlist.targetExamCategory, ui::TextStyles::Caption);
    category->setColor(pal::ink(AppColors::get(playlist.color, this), this));
    head->addWidget(category);
    col->addLayout(head);
    // The rows get a container and layout of their own, so render() can clear them without
    // touching the title, the panel or the heading.
    auto* rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(ui::Space::md);
    col->addWidget(rows);
    col->addStretch();
    outer->addWidget(page);
    ui::onThemeChange(this, [this] { render(); });
    render();
}

// The position is a fixed text and only the duration follows the current lesson: "12:40" gives
// "02:15 / 12:40". An empty playlist has no lesson to index and shows dashes.
QString VideoSheet::timeText() const {
    const QString duration = m_playlist.lessons.isEmpty() ? QStringLiteral("--:--") : m_playlist.lessons[m_current].duration;
    return QStringLiteral("02:15 / ") + duration;
}

// Whole speeds keep one decimal so that 1 and 2 read "1.0x" and "2.0x"; the others print as they
// are, such as "1.25x".
QString VideoSheet::speedText() const {
    return (m_speed == qRound(m_speed) ? QString::number(m_speed, 'f', 1) : QString::number(m_speed)) + QLatin1Char('x');
}

void VideoSheet::selectLesson(int index) {
    // Keeps m_current a valid index, which render() and timeText() rely on whenever there are
    // lessons. In an empty playlist every index is refused.
    if (index < 0 || index >= m_playlist.lessons.size()) return;
    m_current = index;
    render();
}

void VideoSheet::togglePlaying() {
    m_playing = !m_playing;
    render();
}

void VideoSheet::stepSpeed() {
    // Cycles 1.0, 1.25, 1.5, 2.0 and back to 1.0. Comparing with == works because these values are
    // exact in binary floating point.
    m_speed = m_speed == 1.0 ? 1.25 : m_speed == 1.25 ? 1.5 : m_speed == 1.5 ? 2.0 : 1.0;
    render();
}

// Updates the sheet's copy first, then reports the lesson's index within this playlist, then
// renders, so the callback runs before the rows show the change. The callback may be left empty.
void VideoSheet::setCompleted(int index, bool completed) {
    if (index < 0 || index >= m_playlist.lessons.size()) return;
    m_playlist.lessons[index] = m_playlist.lessons[index].copyWith(completed);
    if (m_onTick) m_onTick(index, completed);
    render();
}

void VideoSheet::render() {
    // The cast holds because the constructor stores nothing but a PlayerPanel in m_panel; that
    // class is local to the source file.
    static_cast<PlayerPanel*>(m_panel)->refresh();
    if (m_playlist.lessons.isEmpty()) {
        m_lessonTitle->setText(m_playlist.title);
        m_lessonDescription->setText(QStringLiteral("This playlist has no lessons yet."));
    } else {
        const TutorialLessonModel& lesson = m_playlist.lessons[m_current];
        m_lessonTitle->setText(lesson.title);
        m_lessonDescription->setText(lesson.description);
    }
    // Rows are rebuilt rather than updated, so the old ones must go first or each render would
    // append another full set.
    clearLayout(m_rows);
    const QColor hue = AppColors::get(m_playlist.color, this);
    const QColor green = AppColors::get(AppColors::Role::Emerald, this);
    for (int i = 0; i < m_playlist.lessons.size(); ++i) {
        const TutorialLessonModel& lesson = m_playlist.lessons[i];
        const bool current = i == m_current;
        auto* row = new ui::TapBox;
        row->setObjectName(QStringLiteral("videoLesson%1").arg(i));
        // The decoration function is kept by the row and called later, so it captures its values
        // by copy. The neutral colours are looked up from the widget it is handed; the hue is
        // fixed until the next render, which a theme change triggers.
        row->setDecoration([current, hue](const QWidget* w) {
            BoxDecoration d;
            d.color = current ? AppColors::withOpacity(hue, pal::kSoftTint) : AppColors::getCardSurfaceLight(w);
            d.borderColor = current ? hue : AppColors::getCardBorder(w);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(ui::Radius::inner);
            return d;
        });
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(ui::Space::row, ui::Space::row, ui::Space::row, ui::Space::row);
        line->setSpacing(ui::Space::row);
        QWidget* mark;
        // Being current takes precedence over being completed: a ticked lesson that is playing
        // shows the play mark, and only its check box still tells that it is done.
        if (current) {
            auto* play = new ui::IconButton(QStringLiteral("play_arrow"), 16);
            play->setBackground(hue);
            play->setColor(AppColors::getOnColor(this));
            play->setDiameter(28);
            // The mark is itself a button and would take the click; passing mouse events through
            // lets the row select the lesson.
            play->setAttribute(Qt::WA_TransparentForMouseEvents);
            mark = play;
        } else if (lesson.isCompleted) {
            auto* done = new ui::IconButton(QStringLiteral("check"), 16);
            done->setBackground(AppColors::withOpacity(green, pal::kTint));
            done->setColor(green);
            done->setDiameter(28);
            done->setAttribute(Qt::WA_TransparentForMouseEvents);
            mark = done;
        } else {
            // Lessons count from 1 on screen, so index 0 reads "1". The 28 px width equals the
            // marks' diameter and keeps the titles aligned across rows.
            auto* number = new ui::Label(QString::number(i + 1), ui::TextStyles::Label, AppColors::Role::TextMuted);
            number->setFixedWidth(28);
            number->setAlignment(Qt::AlignCenter);
            mark = number;
        }
        line->addWidget(mark);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(ui::Space::hair);
        const int weight = current ? 800 : 600;
        auto* title = new ui::Label(lesson.title, ui::TextStyles::Label, weight,
                                    current ? AppColors::Role::TextPrimary : AppColors::Role::TextSecondary);
        title->setElide(Qt::ElideRight);
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        auto* duration = new ui::Label(lesson.duration, ui::TextStyles::Small, AppColors::Role::TextMuted);
        duration->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(duration);
        // The stretch gives the texts all the spare width, which pushes the check box to the row's
        // right end.
        line->addLayout(texts, 1);
        auto* box = new ui::Checkbox;
        box->setObjectName(QStringLiteral("videoLessonDone%1").arg(i));
        box->setColor(green);
        // Must come before the connection. With toggled already connected, checking the box of a
        // completed lesson would call setCompleted(), which renders again and meets the same
        // lesson, without end.
        box->setChecked(lesson.isCompleted);
        connect(box, &QAbstractButton::toggled, this, [this, i](bool on) { setCompleted(i, on); });
        line->addWidget(box);
        // Capturing the index is enough, because the rows are rebuilt with each render and the
        // lessons keep their order and number.
        connect(row, &QAbstractButton::clicked, this, [this, i] { selectLesson(i); });
        m_rows->addWidget(row);
    }
}

}  // namespace content
