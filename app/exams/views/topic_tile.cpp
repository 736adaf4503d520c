/*
 * Lays out, paints and handles input for a single topic row. One layout routine turns a width into
 * rectangles, and painting, hit testing and the size hints all read those, so what is drawn and
 * what reacts stay in step. That layout is cached for one width and dropped when a text that
 * affects it changes. User actions only emit signals: the tile never changes its own topic, and a
 * tick shows once the owner passes the new state to setTopic.
 */
#include "exams/views/topic_tile.h"

#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/icon.h"
#include "ui/text_styles.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace pal = exams::palette;

namespace {

constexpr qreal kPad = 12;
constexpr qreal kCircle = 22;
constexpr qreal kGap = 10;
constexpr qreal kTagPadH = 7;
constexpr qreal kTagPadV = 2;
constexpr qreal kLineGap = 6;
constexpr qreal kActionGap = 14;
constexpr qreal kActionIcon = 14;
constexpr qreal kRadius = 12;
// Narrower widths are laid out as if they were this wide, so the parts then run past the widget's
// right edge instead of collapsing.
constexpr int kMinWidth = 160;

// Striking out doesn't change the font's metrics, so partsFor can measure with the plain variant
// and the layout holds for both states.
QFont titleFont(bool done) {
    QFont f = ui::TextStyles::font(ui::TextStyles::Label);
    f.setStrikeOut(done);
    return f;
}
QFont tagFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 800); }
QFont notesFont() {
    QFont f = ui::TextStyles::font(ui::TextStyles::Caption);
    f.setItalic(true);
    return f;
}
QFont actionFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 700); }

// The height of `text` wrapped to `width`.
qreal wrappedHeight(const QString& text, const QFont& font, qreal width) {
    // Breaks at words, and inside a word only when it is wider than the line, so a long unbroken
    // string still fits the width.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read, since setting it is what fills the
        // line with text. The loop ends when createLine returns an invalid line, meaning no text
        // is left.
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

TopicTile::TopicTile(const syllabuspage::TopicView& topic, QWidget* parent) : QWidget(parent), m_topic(topic) {
    setObjectName(QStringLiteral("topicTile"));
    // Without tracking, move events arrive only while a button is held, and the cursor wouldn't
    // change on hover.
    setMouseTracking(true);
    // The tile takes focus from the Tab key but not from a click; keyPressEvent depends on that
    // focus.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(topic.title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString TopicTile::yieldText() const {
    return m_topic.yield.isEmpty() ? syllabuspage::standardYield() : m_topic.yield;
}

void TopicTile::setTopic(const syllabuspage::TopicView& topic) {
    // Completion is left out on purpose: it alters colours, icon and strike-out but no rectangle,
    // so a tick costs a repaint and no new measuring or relayout.
    const bool sameSize = topic.title == m_topic.title && topic.notes == m_topic.notes && topic.yield == m_topic.yield;
    m_topic = topic;
    if (!sameSize) {
        // Must go before the layout asks for the height again, or partsFor would answer with the
        // old texts' rectangles.
        m_parts.reset();
        updateGeometry();
    }
    update();
}

// Works from the top down: the circle fixes the first row, the tag is placed from the right edge,
// the title gets what remains between them, then come the notes and the right-aligned actions.
// Only the latest width is kept, so asking for another one, as the size hints do, replaces the
// cached entry.
TopicTile::Parts TopicTile::partsFor(int width) const {
    if (m_parts && m_parts->first == width) return m_parts->second;
    Parts p;
    const qreal w = std::max(width, kMinWidth);
    p.circle = QRectF(kPad, kPad, kCircle, kCircle);
    const qreal left = kPad + kCircle + kGap;
    const qreal right = w - kPad;
    const QFontMetricsF tagMetrics(tagFont());
    const qreal tagW = tagMetrics.horizontalAdvance(yieldText()) + 2 * kTagPadH;
    const qreal tagH = tagMetrics.height() + 2 * kTagPadV;
    const qreal titleH = std::max(QFontMetricsF(titleFont(false)).height(), tagH);
    // Centred on the circle's middle, so a tag taller than 22 starts above the top padding by half
    // the excess.
    p.tag = QRectF(right - tagW, kPad + (kCircle - tagH) / 2, tagW, tagH);
    // A wide tag on a narrow tile could leave less than nothing for the title; the floor of 0
    // keeps the rectangle valid. At width 360 the title starts at 12 + 22 + 10 = 44 and ends 10
    // before the tag.
    p.title = QRectF(left, kPad + (kCircle - titleH) / 2, std::max<qreal>(0, p.tag.left() - kGap - left), titleH);
    qreal y = std::max(p.circle.bottom(), p.title.bottom());
    if (!m_topic.notes.isEmpty()) {
        // Notes run under the tag to the right padding: 348 - 44 = 304 wide at width 360.
        const qreal h = wrappedHeight(m_topic.notes, notesFont(), right - left);
        p.notes = QRectF(left, y + kLineGap / 2, right - left, h);
        y = p.notes.bottom();
    }
    const QFontMetricsF actions(actionFont());
    const qreal actionH = std::max(actions.height(), kActionIcon);
    // Icon, a gap of 4, then the text. The action lambda in paintEvent draws with the same 4, so
    // the two must change together.
    const qreal timerW = kActionIcon + 4 + actions.horizontalAdvance(QStringLiteral("Timer"));
    const qreal editW = kActionIcon + 4 + actions.horizontalAdvance(QStringLiteral("Edit"));
    p.timer = QRectF(right - timerW, y + kLineGap, timerW, actionH);
    p.edit = QRectF(p.timer.left() - kActionGap - editW, y + kLineGap, editW, actionH);
    // Rounded up, as a fractional height cut down would eat into the bottom padding.
    p.height = int(std::ceil(p.timer.bottom() + kPad));
    // Stored under the width asked for, not the widened one, because the lookup at the top
    // compares with the former.
    m_parts = std::make_pair(width, p);
    return p;
}

QRectF TopicTile::circleRect() const { return partsFor(width()).circle; }
QRectF TopicTile::editRect() const { return partsFor(width()).edit; }
QRectF TopicTile::timerRect() const { return partsFor(width()).timer; }

int TopicTile::heightForWidth(int width) const { return partsFor(width).height; }
QSize TopicTile::sizeHint() const { return {360, heightForWidth(360)}; }
QSize TopicTile::minimumSizeHint() const { return {kMinWidth, heightForWidth(kMinWidth)}; }

void TopicTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Parts parts = partsFor(width());
    const bool done = m_topic.completed;

    BoxDecoration box = ui::insetDecoration(this, kRadius);
    if (done) box.borderColor = AppColors::withOpacity(AppColors::emerald, pal::kDoneBorder);
    // The half-pixel inset puts the outline on pixel centres, which keeps it sharp under
    // antialiasing and inside the widget.
    ui::paintBox(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), box);

    ui::Icon::paint(p, parts.circle, done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
                    kCircle, done ? QColor::fromRgba(AppColors::emerald) : AppColors::getTextMuted(this));

    p.setFont(titleFont(done));
    p.setPen(done ? AppColors::getTextMuted(this) : AppColors::getTextPrimary(this));
    const QString title = QFontMetricsF(p.font()).elidedText(m_topic.title, Qt::ElideRight, parts.title.width());
    p.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, title);

    // The match is case-sensitive and finds the word anywhere in the text; every other yield gets
    // the accent colour.
    const bool high = yieldText().contains(QLatin1String("High"));
    const QRgb tag = high ? AppColors::red : AppColors::accent;
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(tag, pal::kTint));
    p.drawRoundedRect(parts.tag, parts.tag.height() / 2, parts.tag.height() / 2);
    p.setFont(tagFont());
    p.setPen(pal::ink(tag, this));
    p.drawText(parts.tag, Qt::AlignCenter, yieldText());

    if (!m_topic.notes.isEmpty()) {
        p.setFont(notesFont());
        p.setPen(AppColors::getTextSecondary(this));
        p.drawText(parts.notes, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere | Qt::TextWordWrap, m_topic.notes);
    }

    const auto action = [&](const QRectF& r, const QString& icon, const QString& text, const QColor& color) {
        ui::Icon::paint(p, QRectF(r.left(), r.center().y() - kActionIcon / 2, kActionIcon, kActionIcon), icon, kActionIcon,
                        color);
        p.setFont(actionFont());
        p.setPen(color);
        p.drawText(r.adjusted(kActionIcon + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    action(parts.edit, QStringLiteral("edit"), QStringLiteral("Edit"), AppColors::getTextSecondary(this));
    action(parts.timer, QStringLiteral("play_arrow"), QStringLiteral("Timer"), pal::ink(AppColors::accent, this));
}

void TopicTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const Parts parts = partsFor(width());
    const QPointF at = event->position();
    // The target is 6 larger on each side than the circle, so it spans 6 to 40 both ways. The
    // circle is tested first and would win any overlap with the edit target.
    if (parts.circle.adjusted(-6, -6, 6, 6).contains(at)) Q_EMIT toggled();
    else if (parts.edit.adjusted(-4, -4, 4, 4).contains(at)) Q_EMIT editRequested();
}

void TopicTile::mouseMoveEvent(QMouseEvent* event) {
    const Parts parts = partsFor(width());
    const QPointF at = event->position();
    // These margins must equal those in mouseReleaseEvent, or the hand would show where a click
    // does nothing.
    const bool active = parts.circle.adjusted(-6, -6, 6, 6).contains(at) || parts.edit.adjusted(-4, -4, 4, 4).contains(at);
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Gives the keyboard the same two actions as the mouse. Other keys go to the base class, which
// leaves them unaccepted so that a parent can handle them.
void TopicTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) Q_EMIT toggled();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Q_EMIT editRequested();
    else QWidget::keyPressEvent(event);
}
