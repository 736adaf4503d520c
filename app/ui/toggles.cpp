/*
 * Draws and drives the checkbox, the switch and the radio button on one shared base, and ties
 * radio buttons into a group. ToggleControl lays out indicator, text and message in partsFor(),
 * which serves both the height calculation and the painting, and leaves the indicator itself to
 * the subclass. QAbstractButton holds the checked state; the subclasses read it when they paint,
 * except the switch, which follows an animation started by toggled. RadioGroup keeps its own
 * index: clicks and arrow keys both end in setCurrentIndex(), which sets the checks, the Tab stop
 * and the signal.
 */
#include "ui/toggles.h"

#include "ui/animation.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/label.h"
#include "ui/style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace ui {

namespace {

constexpr qreal kHalo = 8;   // room around the indicator for its hover halo
constexpr qreal kLabelGap = 6;    // between the halo and the text
constexpr qreal kErrorGap = 2;

// Size of the text wrapped to the width. The height of 1e6 is there so that only the width limits
// the text; an empty text or no width gives a null rectangle.
QRectF wrappedRect(const QFont& font, const QString& text, qreal width) {
    if (text.isEmpty() || width <= 0) return {};
    const QFontMetricsF fm(font);
    return fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
}

QFont errorFont() { return TextStyles::font(TextStyles::Caption); }

}  // namespace

// ---------------------------------------------------------------------------
// ToggleControl

ToggleControl::ToggleControl(const QString& text, bool indicatorTrailing, QWidget* parent)
    : QAbstractButton(parent), m_trailing(indicatorTrailing) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the control, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text wraps, so a narrower control may need more height; without this flag a layout would
    // not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    onThemeChange(this, [this] { update(); });
}

void ToggleControl::setError(const QString& error) {
    if (error == m_error) return;
    m_error = error;
    updateGeometry();
    update();
}

void ToggleControl::setTextStyle(TextStyles::Name style) {
    m_style = style;
    updateGeometry();
    update();
}

void ToggleControl::setTextRole(AppColors::Role role) {
    m_textRole = role;
    update();
}

void ToggleControl::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Looked up at each call instead of stored, so the default follows the theme and a theme change
// needs no more than a repaint.
QColor ToggleControl::onColor() const { return m_color.value_or(AppColors::primary(this)); }

bool ToggleControl::hovered() const { return underMouse() && isEnabled(); }

QFont ToggleControl::textFont() const { return TextStyles::font(m_style); }

// Places everything for a given width. A checkbox 200 px wide has a 28 px slot (20 plus the halo),
// so its text starts at 34 and wraps at 166 px. Painting and heightForWidth() must both come
// through here, or the text would be drawn in a different height from the one reserved.
ToggleControl::Parts ToggleControl::partsFor(int width) const {
    Parts parts;
    const QSizeF ind = indicatorSize();
    const QSizeF slot(ind.width() + kHalo, ind.height() + kHalo);
    const QFontMetricsF fm(textFont());
    const qreal textWidth = std::max<qreal>(0, width - slot.width() - (text().isEmpty() ? 0 : kLabelGap));
    const QRectF textBox = wrappedRect(textFont(), text(), textWidth);
    // The indicator stands centred on the first line of text.
    const qreal firstLine = fm.lineSpacing();
    // At most one of the two offsets is above zero: the smaller of slot and line is moved down.
    // With a 28 px slot and an 18 px line, the slot stays at 0 and the text starts at 5.
    const qreal slotTop = std::max<qreal>(0, (firstLine - slot.height()) / 2);
    const qreal textTop = std::max<qreal>(0, (slot.height() - firstLine) / 2);
    const qreal slotLeft = m_trailing ? width - slot.width() : 0;
    const qreal textLeft = m_trailing ? 0 : slot.width() + kLabelGap;
    parts.slot = QRectF(QPointF(slotLeft, slotTop), slot);
    parts.text = text().isEmpty() ? QRectF() : QRectF(textLeft, textTop, textWidth, std::ceil(textBox.height()));
    qreal bottom = std::max(parts.slot.bottom(), parts.text.isNull() ? 0 : parts.text.bottom());
    if (!m_error.isEmpty()) {
        // The message lines up with the text; with a trailing indicator that is the left edge, and
        // it may then run under the indicator over the full width.
        const qreal errorLeft = m_trailing ? 0 : textLeft;
        const qreal errorWidth = std::max<qreal>(0, width - errorLeft);
        const QRectF box = wrappedRect(errorFont(), m_error, errorWidth);
        parts.error = QRectF(errorLeft, bottom + kErrorGap, errorWidth, std::ceil(box.height()));
        bottom = parts.error.bottom();
    }
    parts.height = int(std::ceil(bottom));
    return parts;
}

QSize ToggleControl::sizeHint() const {
    const QSizeF ind = indicatorSize();
    const QFontMetricsF fm(textFont());
    // As wide as the text on one line, up to a comfortable reading width.
    qreal w = ind.width() + kHalo;
    // The cap only limits the hint: a 500 px text on a switch asks for 48 + 6 + 420 = 474 px and
    // wraps, and the height below is worked out for that width.
    if (!text().isEmpty()) w += kLabelGap + std::min<qreal>(std::ceil(fm.horizontalAdvance(text())), 420);
    if (!m_error.isEmpty()) w = std::max<qreal>(w, std::min<qreal>(QFontMetricsF(errorFont()).horizontalAdvance(m_error), 420));
    const int width = int(std::ceil(w));
    return {width, heightForWidth(width)};
}

QSize ToggleControl::minimumSizeHint() const {
    const QSizeF ind = indicatorSize();
    // Keeps 48 px for the text, so a checkbox with text can shrink to 20 + 8 + 6 + 48 = 82 px.
    const int w = int(std::ceil(ind.width() + kHalo + (text().isEmpty() ? 0 : kLabelGap + 48)));
    return {w, int(std::ceil(ind.height() + kHalo))};
}

int ToggleControl::heightForWidth(int width) const { return partsFor(width).height; }

bool ToggleControl::event(QEvent* e) {
    // hovered() is read while painting, so entering and leaving must each cause a repaint.
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(e);
}

void ToggleControl::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractButton::focusInEvent(e);
}

void ToggleControl::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    QAbstractButton::mousePressEvent(e);
}

void ToggleControl::keyPressEvent(QKeyEvent* e) {
    // Adds Enter to the Space key that QAbstractButton handles. click() takes the same path as the
    // mouse, through nextCheckState() and clicked; repeats are left out so that holding the key
    // counts once.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void ToggleControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const Parts parts = partsFor(width());
    const QSizeF ind = indicatorSize();
    const QRectF indicator(parts.slot.center() - QPointF(ind.width() / 2, ind.height() / 2), ind);
    if (hovered() || isDown()) {
        // A soft halo in the ink of the state the control would go to.
        QColor halo = isChecked() ? onColor() : AppColors::getTextPrimary(this);
        halo.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        // The radius grows with the box, which keeps the halo parallel to the indicator: 8 becomes
        // 12 for a checkbox.
        const qreal r = ringRadius(indicator) + kHalo / 2;
        p.drawRoundedRect(indicator.adjusted(-kHalo / 2, -kHalo / 2, kHalo / 2, kHalo / 2), r, r);
    }
    paintIndicator(p, indicator);
    if (m_ring.visible(this)) {
        // The ring lies 4 px out, on the edge of the slot, so it needs no room beyond what
        // partsFor() reserves for the halo.
        paintFocusRing(p, indicator.adjusted(-4, -4, 4, 4), ringRadius(indicator) + 4, this);
    }
    if (!parts.text.isNull()) {
        p.setFont(textFont());
        p.setPen(AppColors::get(m_textRole, this));
        p.drawText(parts.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    }
    if (!parts.error.isNull()) {
        p.setFont(errorFont());
        p.setPen(AppColors::getDanger(this));
        p.drawText(parts.error, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_error);
    }
}

// ---------------------------------------------------------------------------
// Checkbox

Checkbox::Checkbox(const QString& text, QWidget* parent) : ToggleControl(text, false, parent) {}

void Checkbox::paintIndicator(QPainter& p, const QRectF& rect) {
    const QRectF box = rect.adjusted(1, 1, -1, -1);
    BoxDecoration d;
    d.radius = CornerRadii::all(5);
    if (isChecked()) {
        d.color = onColor();
    } else {
        d.color = Qt::transparent;
        d.borderColor = hovered() ? onColor() : AppColors::getTextMuted(this);
        d.borderWidth = 1.6;
    }
    paintBoxBody(p, box, d);
    if (!isChecked()) return;
    QPainterPath tick;
    // The points are fractions of the box, so the tick scales with it. In the 18 px box it runs
    // from about (4.3, 9.4) down to (7.6, 12.6) and up to (13.9, 5.8).
    tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.70);
    tick.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.32);
    p.setPen(QPen(readableInkOn(onColor()), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// ---------------------------------------------------------------------------
// Switch

Switch::Switch(const QString& text, QWidget* parent) : ToggleControl(text, true, parent) {
    m_thumb = new AnimationController(150, this);
    connect(m_thumb, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    // Listens to toggled, not clicked, so that setChecked() from code moves the thumb too.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { m_thumb->runTowards(on); });
}

void Switch::paintIndicator(QPainter& p, const QRectF& rect) {
    const bool dark = AppColors::isDark(this);
    // Position and colours all come from the animation's value, not from isChecked(), so they
    // change together: 0 is the off look, 1 the on look.
    const qreal t = transform(Curve::EaseInOut, m_thumb->value());
    BoxDecoration track;
    track.radius = CornerRadii::all(rect.height() / 2);
    const QColor offTrack = AppColors::getProgressTrack(this);
    track.color = lerp(offTrack, onColor(), t);
    track.borderColor = lerp(AppColors::getCardBorder(this), onColor(), t);
    track.borderWidth = 1;
    paintBoxBody(p, rect, track);
    const qreal d = rect.height() - 6;
    // In the 40 by 22 px indicator the thumb is 16 px wide and its left edge travels from 3 to 21,
    // keeping a 3 px margin at both ends.
    const qreal x = lerp(rect.left() + 3, rect.right() - 3 - d, t);
    const QRectF thumb(x, rect.top() + 3, d, d);
    const QColor offThumb = dark ? AppColors::getTextSecondary(this) : QColor(Qt::white);
    QColor thumbColor = lerp(offThumb, QColor(Qt::white), t);
    // On a light theme a faint shadow lies 1 px lower; it has to be drawn before the thumb that
    // covers it.
    if (!dark) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(15, 23, 42, 40));
        p.drawEllipse(thumb.translated(0, 1));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(thumbColor);
    p.drawEllipse(thumb);
}

// ---------------------------------------------------------------------------
// RadioButton

RadioButton::RadioButton(const QString& text, QWidget* parent) : ToggleControl(text, false, parent) {}

// Sets only this button. The clicked signal that follows makes RadioGroup clear the others.
void RadioButton::nextCheckState() {
    // A click chooses; it never clears the choice.
    if (!isChecked()) setChecked(true);
}

void RadioButton::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        Q_EMIT stepRequested(-1);
        // Accepted here so that QAbstractButton does not move the focus by its own arrow key
        // handling; the group decides where it goes.
        e->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        Q_EMIT stepRequested(1);
        e->accept();
        return;
    default: break;
    }
    ToggleControl::keyPressEvent(e);
}

void RadioButton::paintIndicator(QPainter& p, const QRectF& rect) {
    const QRectF ring = rect.adjusted(1, 1, -1, -1);
    p.setBrush(Qt::NoBrush);
    if (isChecked()) {
        p.setPen(QPen(onColor(), 2));
        p.drawEllipse(ring.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(onColor());
        const qreal dot = ring.width() * 0.5;
        p.drawEllipse(QRectF(ring.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
    } else {
        p.setPen(QPen(hovered() ? onColor() : AppColors::getTextMuted(this), 1.6));
        p.drawEllipse(ring.adjusted(0.4, 0.4, -0.4, -0.4));
    }
}

// ---------------------------------------------------------------------------
// RadioGroup

RadioGroup::RadioGroup(const Options& options, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (!options.label.isEmpty()) {
        auto* label = new Label(options.label, TextStyles::Label, this);
        label->setRole(AppColors::Role::TextSecondary);
        column->addWidget(label);
        column->addSpacing(4);
    }
    for (int i = 0; i < options.items.size(); ++i) {
        auto* b = new RadioButton(options.items[i], this);
        // The group follows clicked rather than toggled, so the setChecked() calls in
        // setCurrentIndex() do not call back into it.
        connect(b, &QAbstractButton::clicked, this, [this, i] { setCurrentIndex(i); });
        connect(b, &RadioButton::stepRequested, this, [this, b](int direction) { step(b, direction); });
        m_buttons.append(b);
        column->addWidget(b);
    }
    m_errorLabel = new Label(QString(), TextStyles::Caption, this);
    m_errorLabel->setRole(AppColors::Role::Danger);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    updateTabStops();
}

// Not virtual: the options and the message are named only when this is called on a RadioGroup, not
// through a QWidget pointer. The name "level" gives "levelOption0", "levelOption1" and
// "levelError".
void RadioGroup::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setObjectName(name + QStringLiteral("Option") + QString::number(i));
    m_errorLabel->setObjectName(name + QStringLiteral("Error"));
}

QString RadioGroup::currentText() const { return m_current >= 0 ? m_buttons[m_current]->text() : QString(); }

void RadioGroup::setCurrentIndex(int index) {
    // -1 is allowed and clears the choice; other indexes out of range are ignored.
    if (index < -1 || index >= m_buttons.size()) return;
    // Done before the comparison below, so that choosing the current index again still brings the
    // checks in line with it, without a signal.
    for (int i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setChecked(i == index);
    if (index == m_current) return;
    // Stored before the Tab stop is moved and the signal sent, since focusTarget() and listeners
    // read it.
    m_current = index;
    updateTabStops();
    Q_EMIT currentChanged(index);
}

void RadioGroup::setError(const QString& error) {
    m_error = error;
    m_errorLabel->setText(error);
    m_errorLabel->setVisible(!error.isEmpty());
}

// With nothing chosen, disabled options are passed over; the result is nullptr if none is enabled.
QWidget* RadioGroup::focusTarget() const {
    if (m_current >= 0) return m_buttons[m_current];
    for (auto* b : m_buttons) {
        if (b->isEnabled()) return b;
    }
    return nullptr;
}

void RadioGroup::step(RadioButton* from, int direction) {
    const int n = int(m_buttons.size());
    int i = int(m_buttons.indexOf(from));
    if (i < 0 || n == 0) return;
    // The next enabled option, round the end to the start as radio groups do.
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the result from going negative: of three options, -1 from the first gives
        // (0 - 1 + 3) % 3 = 2.
        i = (i + direction + n) % n;
        if (m_buttons[i]->isEnabled()) break;
    }
    // After n tries the search is back at its start, so this stops when no option is enabled.
    if (!m_buttons[i]->isEnabled()) return;
    setCurrentIndex(i);
    // Focus follows the choice, with a keyboard reason, as an arrow key moved it.
    m_buttons[i]->setFocus(direction < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void RadioGroup::updateTabStops() {
    // Tab enters the group once, at its chosen option; arrows move inside it.
    QWidget* target = focusTarget();
    for (auto* b : m_buttons) b->setFocusPolicy(b == target ? Qt::TabFocus : Qt::NoFocus);
}

}  // namespace ui
