/*
 * Lets the user pick a time from spinners for hour, minute and, in 12-hour mode, AM or PM. A
 * TimeSpinner knows only a list of labels and an index; TimePicker builds the lists and converts
 * between indices and a QTime. The indices are the only store of the chosen time, and each
 * indexChanged rebuilds the title from them. OK and Enter complete the surrounding route with the
 * time, Cancel dismisses it, and showTimePicker waits for that route.
 */
#include "ui/time_picker.h"

#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui {

// The hour is first wrapped into 0 to 23; 24 is added because % keeps the sign in C++, so -1
// becomes 23, or 11 PM. Hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
Hour12 toHour12(int hour24) {
    const int h = ((hour24 % 24) + 24) % 24;
    return {h % 12 == 0 ? 12 : h % 12, h >= 12};
}

// Undoes toHour12: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
int toHour24(int hour12, bool pm) {
    const int h = ((hour12 % 12) + 12) % 12;  // 12 counts as 0
    return pm ? h + 12 : h;
}

// An invalid time gives an empty string. Five past nine in the morning reads "09:05" with 24 hours
// and "9:05 AM" with 12, where the hour is not padded.
QString formatTime(const QTime& time, bool use24Hour) {
    if (!time.isValid()) return {};
    if (use24Hour) return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
    const Hour12 h = toHour12(time.hour());
    return QStringLiteral("%1:%2 %3")
        .arg(h.hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(h.pm ? QStringLiteral("PM") : QStringLiteral("AM"));
}

// ---------------------------------------------------------------------------
// TimeSpinner

namespace {
// Heights of the stacked parts, shared by sizeHint and partRect so that layout, painting and hit
// testing agree: 30 + 54 + 30 = 114.
constexpr qreal kChevronH = 30;
constexpr qreal kValueH = 54;
}  // namespace

TimeSpinner::TimeSpinner(const QStringList& labels, QWidget* parent) : QWidget(parent), m_labels(labels) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover tint would not
    // follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    onThemeChange(this, [this] { update(); });
}

// The widest label sets the width, so the spinner keeps its size as the value changes.
QSize TimeSpinner::sizeHint() const {
    const QFontMetrics fm(TextStyles::font(TextStyles::Display));
    int w = 0;
    for (const QString& l : m_labels) w = std::max(w, fm.horizontalAdvance(l));
    return {std::max(64, w + 28), int(2 * kChevronH + kValueH)};
}

QSize TimeSpinner::minimumSizeHint() const { return {56, sizeHint().height()}; }

// Clamps where stepBy wraps: with 12 labels, 12 becomes 11. The index is stored before the signal
// so that a slot reading it sees the new value, and an unchanged index emits nothing.
void TimeSpinner::setIndex(int index) {
    if (m_labels.isEmpty()) return;
    index = std::clamp(index, 0, int(m_labels.size()) - 1);
    if (index == m_index) return;
    m_index = index;
    update();
    Q_EMIT indexChanged(index);
}

void TimeSpinner::stepBy(int count) {
    const int n = int(m_labels.size());
    if (n == 0) return;
    // Wraps at both ends, with n added for negative results: of 24 labels, 23 + 1 gives 0 and 0 -
    // 1 gives 23. Minutes that wrap do not move the hour.
    setIndex(((m_index + count) % n + n) % n);
}

QRectF TimeSpinner::partRect(Part part) const {
    switch (part) {
    case Part::Up: return QRectF(0, 0, width(), kChevronH);
    case Part::Value: return QRectF(0, kChevronH, width(), kValueH);
    case Part::Down: return QRectF(0, kChevronH + kValueH, width(), kChevronH);
    case Part::None: break;
    }
    return {};
}

TimeSpinner::Part TimeSpinner::partAt(const QPointF& pos) const {
    // QRectF::contains counts the edges as inside, so a point on a shared edge belongs to the part
    // listed first.
    for (Part part : {Part::Up, Part::Value, Part::Down}) {
        if (partRect(part).contains(pos)) return part;
    }
    return Part::None;
}

void TimeSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QColor text = AppColors::getTextPrimary(this);
    const QRectF value = partRect(Part::Value);
    BoxDecoration box = insetDecoration(this, 14);
    if (hasFocus()) {
        box.borderColor = AppColors::primary(this);
        box.borderWidth = 1.5;
    }
    paintBoxBody(p, value, box);
    // The ring's rect is 3 larger on each side than the value box, and its 17 is the box's 14 plus
    // that 3.
    if (m_ring.visible(this)) paintFocusRing(p, value.adjusted(-3, -3, 3, 3), 17, this);
    for (Part part : {Part::Up, Part::Down}) {
        const QRectF r = partRect(part).adjusted(6, 2, -6, -2);
        if (m_hover == part || m_pressed == part) {
            QColor tint = text;
            // A pressed part is usually hovered as well, so the press is tested first and takes
            // the stronger tint.
            tint.setAlphaF(m_pressed == part ? 0.14 : 0.07);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(r, 10, 10);
        }
        Icon::paint(p, r, part == Part::Up ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 22,
                    AppColors::getTextSecondary(this));
    }
    p.setFont(TextStyles::font(TextStyles::Display));
    p.setPen(text);
    const QString label = currentLabel();
    // A layout may squeeze the spinner below its size hint, down to 56, so the label is cut with
    // an ellipsis to leave 4 pixels on each side.
    p.drawText(value, Qt::AlignCenter, QFontMetricsF(p.font()).elidedText(label, Qt::ElideRight, value.width() - 8));
}

void TimeSpinner::mousePressEvent(QMouseEvent* e) {
    m_ring.pointerPressed(this);
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Only remembers the part; the step waits for the release.
    m_pressed = partAt(e->position());
    setFocus(Qt::MouseFocusReason);
    update();
    e->accept();
}

void TimeSpinner::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    const Part part = partAt(e->position());
    // Press and release must fall on the same part, so sliding away cancels the step. A click on
    // the value only takes the focus.
    if (part == m_pressed) {
        if (part == Part::Up) stepBy(1);
        else if (part == Part::Down) stepBy(-1);
    }
    m_pressed = Part::None;
    update();
    e->accept();
}

void TimeSpinner::mouseMoveEvent(QMouseEvent* e) {
    const Part part = partAt(e->position());
    if (part != m_hover) {
        m_hover = part;
        update();
    }
}

void TimeSpinner::leaveEvent(QEvent* e) {
    m_hover = Part::None;
    update();
    QWidget::leaveEvent(e);
}

void TimeSpinner::wheelEvent(QWheelEvent* e) {
    if (!hasFocus()) {
        e->ignore();  // the wheel scrolls what is around it
        return;
    }
    // Qt reports 120 for a common wheel notch, but fine wheels and touchpads send less, so the
    // deltas add up. Three of 50 make 150: one step, with 30 kept for the next event. Division
    // truncates towards zero, so turning back works the same way.
    m_wheel += e->angleDelta().y();
    const int notches = m_wheel / 120;
    if (notches != 0) {
        m_wheel -= notches * 120;
        stepBy(notches);
    }
    e->accept();
}

void TimeSpinner::focusInEvent(QFocusEvent* e) {
    // Focus given when the picker opens shows no ring until a key is used.
    if (e->reason() != Qt::OtherFocusReason) m_ring.focusIn(e);
    // Characters typed before the focus left must not join those typed after it returns.
    m_typed.clear();
    update();
    QWidget::focusInEvent(e);
}

void TimeSpinner::focusOutEvent(QFocusEvent* e) {
    m_typed.clear();
    update();
    QWidget::focusOutEvent(e);
}

// Takes the arrows, letters and digits. Return and Enter fall through to QWidget, which ignores
// them, so they travel up to TimePicker and confirm the time.
void TimeSpinner::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Up:
        m_ring.keyboardUsed(this);
        stepBy(1);
        e->accept();
        return;
    case Qt::Key_Down:
        m_ring.keyboardUsed(this);
        stepBy(-1);
        e->accept();
        return;
    default: break;
    }
    const QString t = e->text();
    if (t.size() == 1 && (t.at(0).isLetterOrNumber())) {
        m_ring.keyboardUsed(this);
        // Typed digits (or a letter for AM/PM) choose the value they start.
        QString typed = m_typed + t;
        // Numeric labels are compared by value, so "7" finds "07" and "1" finds "1", not "10".
        // Other labels match by their start in either case, so "p" finds "PM". Gives -1 when
        // nothing matches.
        auto find = [this](const QString& prefix) {
            for (int i = 0; i < m_labels.size(); ++i) {
                const QString& l = m_labels[i];
                bool isNumber = false;
                const int asNumber = l.toInt(&isNumber);
                if (isNumber && prefix.at(0).isDigit()) {
                    bool ok = false;
                    if (prefix.toInt(&ok) == asNumber && ok) return i;
                } else if (l.startsWith(prefix, Qt::CaseInsensitive)) {
                    return i;
                }
            }
            return -1;
        };
        int i = find(typed);
        // If the joined text matches nothing, the new character starts afresh: among the hours, 3
        // then 4 tries "34", finds none and selects 4.
        if (i < 0) {
            typed = t;
            i = find(typed);
        }
        // Two characters finish an entry. A single one is kept even without a match: in steps of 5
        // minutes, 3 selects nothing, but a 0 after it makes "30".
        m_typed = typed.size() >= 2 ? QString() : typed;
        if (i >= 0) setIndex(i);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// TimePicker

TimePicker::TimePicker(const TimePickerOptions& options, QWidget* parent)
    : QWidget(parent), m_24(options.use24Hour), m_step(std::clamp(options.minuteStep, 1, 30)) {
    setObjectName(QStringLiteral("timePicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* help = new Label(options.helpText.isEmpty() ? tr("Select time") : options.helpText, TextStyles::Label, this);
    help->setObjectName(QStringLiteral("timePickerHelp"));
    help->setRole(AppColors::Role::TextSecondary);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addSpacing(6);
    m_title = new Label(QString(), TextStyles::Title, this);
    m_title->setObjectName(QStringLiteral("timePickerTitle"));
    column->addWidget(m_title);
    column->addSpacing(14);

    QStringList hours, minutes;
    // The order of the labels is a contract with time() and setTime(): the index equals the hour
    // in 24-hour mode and is one less in 12-hour mode, where the list starts at 1.
    if (m_24) {
        for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    } else {
        for (int h = 1; h <= 12; ++h) hours << QString::number(h);
    }
    // Label i stands for minute i * m_step, so a step of 15 gives 00, 15, 30 and 45. The
    // constructor holds the step within 1 to 30; at 0 this loop would not end.
    for (int m = 0; m < 60; m += m_step) minutes << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_hours = new TimeSpinner(hours, this);
    m_hours->setObjectName(QStringLiteral("timePickerHour"));
    m_hours->setAccessibleName(tr("Hour"));
    row->addWidget(m_hours, 2);
    auto* colon = new Label(QStringLiteral(":"), TextStyles::Display, this);
    colon->setAlignment(Qt::AlignCenter);
    row->addWidget(colon);
    m_minutes = new TimeSpinner(minutes, this);
    m_minutes->setObjectName(QStringLiteral("timePickerMinute"));
    m_minutes->setAccessibleName(tr("Minute"));
    row->addWidget(m_minutes, 2);
    // The period spinner exists only in 12-hour mode, so each use of it is guarded by m_24 or a
    // null test.
    if (!m_24) {
        m_period = new TimeSpinner({QStringLiteral("AM"), QStringLiteral("PM")}, this);
        m_period->setObjectName(QStringLiteral("timePickerPeriod"));
        m_period->setAccessibleName(tr("AM or PM"));
        row->addSpacing(4);
        row->addWidget(m_period, 2);
    }
    row->addStretch(1);
    column->addLayout(row);

    column->addSpacing(18);
    auto* cancel = new Button(options.cancelText.isEmpty() ? tr("Cancel") : options.cancelText, Button::Variant::Text, this);
    cancel->setObjectName(QStringLiteral("timePickerCancel"));
    auto* ok = new Button(options.confirmText.isEmpty() ? tr("OK") : options.confirmText, Button::Variant::Primary, this);
    ok->setObjectName(QStringLiteral("timePickerOk"));
    ok->setPadding(QMargins(22, 12, 22, 12));
    column->addWidget(new ActionBar({cancel, ok}, false, this));

    // Needs the spinners, and runs before their signals are connected so that setting them does
    // not rebuild the title each time. An invalid initial time becomes 9:00.
    setTime(options.initial.isValid() ? options.initial : QTime(9, 0));
    // Focus given to the picker lands on the hour, ready for typing.
    setFocusProxy(m_hours);
    for (TimeSpinner* s : {m_hours, m_minutes, m_period}) {
        if (s) connect(s, &TimeSpinner::indexChanged, this, [this] { updateTitle(); });
    }
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        // A picker placed outside a route has nothing to dismiss.
        if (auto* route = Route::of(this)) route->dismiss();
    });
    connect(ok, &QAbstractButton::clicked, this, &TimePicker::confirm);
    updateTitle();
}

QTime TimePicker::time() const {
    int hour = m_hours->index();
    // Index 11 is the label 12, so it gives hour 0 with AM and 12 with PM.
    if (!m_24) hour = toHour24(hour + 1, m_period->index() == 1);
    return QTime(hour, m_minutes->index() * m_step);
}

// An invalid time leaves the picker as it was; seconds are dropped.
void TimePicker::setTime(const QTime& time) {
    if (!time.isValid()) return;
    if (m_24) {
        m_hours->setIndex(time.hour());
    } else {
        const Hour12 h = toHour12(time.hour());
        m_hours->setIndex(h.hour - 1);
        m_period->setIndex(h.pm ? 1 : 0);
    }
    // Rounds down to the step: minute 44 in steps of 15 gives index 2, which is 30.
    m_minutes->setIndex(time.minute() / m_step);
    // setIndex is silent when the index stays the same, so the title is refreshed here in any
    // case.
    updateTitle();
}

void TimePicker::updateTitle() { m_title->setText(formatTime(time(), m_24)); }

void TimePicker::confirm() {
    const QTime t = time();
    // Listeners hear the time before the route completes. Outside a route, this signal is the only
    // result.
    Q_EMIT picked(t);
    if (auto* route = Route::of(this)) route->complete(QVariant(t));
}

void TimePicker::keyPressEvent(QKeyEvent* e) {
    // Enter on a spinner picks the time shown.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        confirm();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Refuses a minute that setTime would round, such as 10:07 in steps of 5, and changes nothing
// then. Otherwise it takes the same path as OK.
bool TimePicker::pickForTesting(const QTime& time) {
    if (!time.isValid() || time.minute() % m_step != 0) return false;
    setTime(time);
    confirm();
    return true;
}

QCoro::Task<std::optional<QTime>> showTimePicker(const QWidget* context, TimePickerOptions options) {
    RootNavigator* navigator = RootNavigator::of(context);
    // Without a navigator around context no dialog opens, and the caller gets nullopt at once.
    if (!navigator) co_return std::nullopt;
    DialogOptions dialog;
    dialog.objectName = QStringLiteral("timePickerRoute");
    dialog.maxWidth = 360;
    dialog.padding = QMargins(20, 20, 20, 16);
    dialog.insetPadding = QMargins(12, 16, 12, 16);
    auto* picker = new TimePicker(options);
    Route* route = navigator->showDialog(picker, dialog);
    // The QTime asked for here has to stay the type that confirm() puts into the route's QVariant.
    co_return co_await awaitRoute<QTime>(route);
}

}  // namespace ui
