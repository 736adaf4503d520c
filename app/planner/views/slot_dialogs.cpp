/*
 * Lets the student enter a class slot or an exam target, and carries the result into the timetable
 * screen and its services. Each dialog method fills a form, shows it and waits; the dialog's guard
 * copies the form's values into shared storage as the student confirms, and the method works from
 * that copy afterwards. A slot's times live in the form twice, as clock times for the pickers and
 * duration, and as the text labels that are shown and saved. The methods are coroutines, so each
 * checks that its widget still exists after a wait before touching it.
 */
#include "planner/views/slot_dialogs.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "exams/domain/exams_service.h"
#include "planner/domain/timetable_rules.h"
#include "planner/domain/timetable_service.h"
#include "planner/domain/timetable_texts.h"
#include "planner/views/planner_palette.h"
#include "planner/views/timetable_screen.h"
#include "ui/buttons.h"
#include "ui/color_picker_row.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/date_picker.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/slider.h"
#include "ui/snack_bar.h"
#include "ui/surface.h"
#include "ui/tap_card.h"
#include "ui/text_field.h"
#include "ui/time_picker.h"

#include <QBoxLayout>
#include <QPointer>

namespace pal = planner::palette;

namespace slotdialogs {

// The pickers' range.
const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2035, 1, 1);

ui::DatePickerOptions pickerOptions(QDate initial) {
    ui::DatePickerOptions options;
    options.initial = initial;
    options.first = kFirstDay;
    options.last = kLastDay;
    return options;
}

ui::TimePickerOptions timeOptions(QTime initial) {
    ui::TimePickerOptions options;
    options.initial = initial;
    return options;
}

ui::Label* caption(const QString& text) { return new ui::Label(text, ui::TextStyles::Label, AppColors::Role::TextSecondary); }

// A tappable box holding a value (the date, a clock time), with its caption
// over the value when it has one.
ui::TapCard* valueBox(const QString& name, const QString& icon, ui::Label*& value, QHBoxLayout*& row,
                      const QString& caption = {}) {
    auto* box = new ui::TapCard;
    box->setObjectName(name);
    box->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(12);
        return d;
    });
    QVBoxLayout* col = box->column(caption.isEmpty() ? 12 : 10, 2);
    if (!caption.isEmpty()) col->addWidget(new ui::Label(caption, ui::TextStyles::Caption, AppColors::Role::TextMuted));
    row = new QHBoxLayout;
    row->setSpacing(8);
    col->addLayout(row);
    if (!icon.isEmpty()) {
        auto* mark = new ui::Icon(icon, 18);
        mark->setRole(AppColors::Role::Accent);
        row->addWidget(mark);
    }
    // The label and its row are handed back through the reference parameters, so the caller can
    // write the value later and add widgets after it. The label takes the spare width and elides,
    // which pushes those additions to the right edge.
    value = new ui::Label(QString(), ui::TextStyles::Body);
    value->setElide(Qt::ElideRight);
    row->addWidget(value, 1);
    return box;
}

ui::TextField* field(const QString& label, const QString& hint, const QString& name) {
    auto* f = new ui::TextField({.label = label, .hint = hint, .password = false, .prefixIcon = {}, .lines = 1});
    f->setObjectName(name);
    return f;
}

}  // namespace slotdialogs

using namespace slotdialogs;

// Both modes share the same fields. Add also gets example hints, the duration and the colour row;
// in Edit the last two are not built, so code that uses them tests the pointer first.
SlotForm::SlotForm(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode), m_color(QColor::fromRgba(AppColors::accent)) {
    setObjectName(mode == Mode::Add ? QStringLiteral("addSlotForm") : QStringLiteral("editSlotForm"));
    const bool adding = mode == Mode::Add;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_subject = field(QStringLiteral("Subject Name"), adding ? QStringLiteral("e.g. Quantitative Aptitude, English...") : QString(),
                      QStringLiteral("slotSubject"));
    m_topic = field(adding ? QStringLiteral("Topic / Chapter Description") : QStringLiteral("Topic Description"),
                    adding ? QStringLiteral("e.g. Puzzles & Seating Arrangement") : QStringLiteral("Class Session"),
                    QStringLiteral("slotTopic"));
    col->addWidget(m_subject);
    col->addWidget(m_topic);

    col->addWidget(caption(QStringLiteral("Scheduled Date")));
    QHBoxLayout* dateRow = nullptr;
    auto* dateBox = valueBox(QStringLiteral("slotDateBox"), QStringLiteral("calendar_month"), m_dateText, dateRow);
    auto* change = new ui::Label(QStringLiteral("Change Date ❯"), ui::TextStyles::Caption, AppColors::Role::Accent);
    dateRow->addWidget(change);
    connect(dateBox, &ui::TapCard::tapped, this, [this] { pickDate(); });
    col->addWidget(dateBox);

    auto* timingRow = new QHBoxLayout;
    timingRow->addWidget(caption(QStringLiteral("Class Timing")), 1);
    if (adding) {
        m_duration = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::Accent);
        m_duration->setObjectName(QStringLiteral("slotDuration"));
        timingRow->addWidget(m_duration);
    }
    col->addLayout(timingRow);
    QHBoxLayout* startRow = nullptr;
    QHBoxLayout* endRow = nullptr;
    auto* startBox = valueBox(QStringLiteral("slotStartBox"), QStringLiteral("schedule"), m_startText, startRow,
                              QStringLiteral("Start Time"));
    auto* endBox = valueBox(QStringLiteral("slotEndBox"), QStringLiteral("schedule"), m_endText, endRow,
                            QStringLiteral("End Time"));
    // refresh() shows this mark and the notice below only for an overnight session. A hidden
    // widget takes no room in a layout, so the form closes up around them.
    m_plusDay = new ui::Label(QStringLiteral("+1d"), ui::TextStyles::Caption);
    m_plusDay->setObjectName(QStringLiteral("slotPlusDay"));
    m_plusDay->setTextStyle(ui::TextStyles::Caption, 800);
    m_plusDay->setColor(QColor::fromRgba(AppColors::violet));
    endRow->addWidget(m_plusDay);
    connect(startBox, &ui::TapCard::tapped, this, [this] { pickStart(); });
    connect(endBox, &ui::TapCard::tapped, this, [this] { pickEnd(); });
    auto* times = new QHBoxLayout;
    times->setSpacing(10);
    times->addWidget(startBox, 1);
    times->addWidget(endBox, 1);
    col->addLayout(times);

    m_notice = new ui::Card;
    m_notice->setObjectName(QStringLiteral("slotOvernightNotice"));
    static_cast<ui::Card*>(m_notice)->setDecoration([](const QWidget*) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::violet, 0.12);
        d.borderColor = AppColors::withOpacity(AppColors::violet, 0.4);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(10);
        return d;
    });
    auto* noticeRow = static_cast<ui::Card*>(m_notice)->row(10, 8);
    noticeRow->addWidget(new ui::Label(QStringLiteral("🌙"), ui::TextStyles::Body), 0, Qt::AlignTop);
    m_noticeText = new ui::Label(QString(), ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    m_noticeText->setWordWrap(true);
    noticeRow->addWidget(m_noticeText, 1);
    col->addWidget(m_notice);

    m_teacher = field(adding ? QStringLiteral("Teacher / Instructor") : QStringLiteral("Teacher"), QString(),
                      QStringLiteral("slotTeacher"));
    m_room = field(QStringLiteral("Room / Platform"), adding ? QString() : QStringLiteral("Study Session"),
                   QStringLiteral("slotRoom"));
    auto* people = new QHBoxLayout;
    people->setSpacing(10);
    people->addWidget(m_teacher, 1);
    people->addWidget(m_room, 1);
    col->addLayout(people);

    if (adding) {
        col->addWidget(caption(QStringLiteral("Color Accent")));
        m_colors = new ui::ColorPickerRow(pal::slotAccents());
        m_colors->setObjectName(QStringLiteral("slotColors"));
        // The first accent matches the colour m_color starts with, so the row and the value agree
        // before any tap.
        m_colors->setCurrentIndex(0);
        connect(m_colors, &ui::ColorPickerRow::colorChanged, this, [this](const QColor& c) { m_color = c; });
        col->addWidget(m_colors);
    }
    // This must stay after all the labels are made: setTimes() ends in refresh(), which writes to
    // the time labels, the day mark and the notice without testing them.
    setTimes(m_start, m_end);
}

// The texts are trimmed here, so a subject of spaces alone comes out empty and the dialogs' guards
// refuse it. The times are the labels as shown; a caller that needs 24-hour text converts them.
SlotForm::Values SlotForm::values() const {
    return {m_subject->text().trimmed(), m_topic->text().trimmed(), m_room->text().trimmed(), m_date, m_startLabel,
            m_endLabel, m_color};
}

void SlotForm::setSubject(const QString& text) { m_subject->setText(text); }
void SlotForm::setTopic(const QString& text) { m_topic->setText(text); }
void SlotForm::setRoom(const QString& text) { m_room->setText(text); }

// The whole date and time is kept although only the day is shown, because pickDate() carries the
// time part over to the new day.
void SlotForm::setDate(const QDateTime& date) {
    m_date = date;
    m_dateText->setText(timetable::formatDateFull(date.date()));
}

// Sets clock times and labels together. The start label is built from the hour alone, so `start`
// should be on the hour, as it is in showAddSlotModal(); a start with minutes has to come through
// pickStart(), which formats the full time.
void SlotForm::setTimes(QTime start, QTime end) {
    m_start = start;
    m_end = end;
    // The opening labels: the matrix's hour and the 12-hour end.
    m_startLabel = timetable::formatMatrixHour(start.hour());
    m_endLabel = timetable::to12Hour(end.toString(QStringLiteral("HH:mm")));
    refresh();
}

// Takes text that is already formatted, for a slot being edited. m_start and m_end are left as
// they were, so after this call the labels alone describe the slot.
void SlotForm::setLabels(const QString& start, const QString& end) {
    m_startLabel = start;
    m_endLabel = end;
    refresh();
}

void SlotForm::setColor(const QColor& color) {
    m_color = color;
    if (m_colors) {
        const QList<QColor> choices = pal::slotAccents();
        const qsizetype at = choices.indexOf(color);
        // A colour outside the offered accents gives -1: the row keeps its present choice, while
        // m_color still holds the colour given.
        if (at >= 0) m_colors->setCurrentIndex(int(at));
    }
}

// Compares the labels, which are right in both modes, rather than the clock times, which
// setLabels() does not update. With minutes of the day, 9:00 AM to 10:30 AM is 540 against 630, a
// same-day slot; 11:00 PM to 1:00 AM is 1380 against 60, overnight. Equal times count as overnight
// too, so such a slot lasts until the same hour next day.
bool SlotForm::isOvernight() const {
    return timetable::parseTimeToMinutes(m_startLabel) >= timetable::parseTimeToMinutes(m_endLabel);
}

// Works from the clock times, not the labels. That holds for the Add form, the one that shows it,
// where setTimes() and the pickers change both together.
QString SlotForm::durationText() const {
    return QStringLiteral("Duration: ") + timetable::calculateDuration(m_start, m_end);
}

// Brings everything that depends on the times up to date. Any code that changes a label or a clock
// time must call this afterwards, or the day mark, notice and duration will describe the old
// times.
void SlotForm::refresh() {
    m_startText->setText(m_startLabel);
    m_endText->setText(m_endLabel);
    const bool overnight = isOvernight();
    m_plusDay->setVisible(overnight);
    m_notice->setVisible(overnight);
    m_noticeText->setText(QStringLiteral("Overnight session: starts ") + m_startLabel +
                          QStringLiteral(" today and ends tomorrow at ") + m_endLabel +
                          QStringLiteral(". Appears across both days in your schedule matrix."));
    if (m_duration) m_duration->setText(durationText());
}

ui::ViewTask SlotForm::pickDate() {
    const ui::ViewGuard alive(this);
    const std::optional<QDate> day = co_await ui::showDatePicker(this, pickerOptions(m_date.date()));
    // The form can be destroyed while the picker is open, so `alive` is tested before any member
    // is used. With no day chosen, the date stays as it was.
    if (!alive || !day) co_return;
    setDate(QDateTime(*day, m_date.time()));
}

ui::ViewTask SlotForm::pickStart() {
    const ui::ViewGuard alive(this);
    // The edit dialog's pickers open at 9:00 AM and 10:30 AM.
    const QTime initial = m_mode == Mode::Add ? m_start : QTime(9, 0);
    const std::optional<QTime> time = co_await ui::showTimePicker(this, timeOptions(initial));
    if (!alive || !time) co_return;
    // The end is not moved along. Starting from 9:00 to 10:30 AM, choosing 11:00 AM gives 660
    // against 630, so the form turns to an overnight session instead of refusing the choice.
    m_start = *time;
    m_startLabel = timetable::formatTimeOfDay(*time);
    refresh();
}

ui::ViewTask SlotForm::pickEnd() {
    const ui::ViewGuard alive(this);
    const QTime initial = m_mode == Mode::Add ? m_end : QTime(10, 30);
    const std::optional<QTime> time = co_await ui::showTimePicker(this, timeOptions(initial));
    if (!alive || !time) co_return;
    // As with the start, an end at or before the other time is accepted and read as the next day.
    m_end = *time;
    m_endLabel = timetable::formatTimeOfDay(*time);
    refresh();
}

// ---- The exam target form ----------------------------------------------------

ExamTargetForm::ExamTargetForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("examTargetForm"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    m_name = field(QStringLiteral("Exam / Milestone Name"), QStringLiteral("e.g. SBI PO Mains, Mock Test 5..."),
                   QStringLiteral("examTargetName"));
    col->addWidget(m_name);
    auto* row = new QHBoxLayout;
    row->addWidget(caption(QStringLiteral("Days Remaining")), 1);
    m_daysText = new ui::Label(QString(), ui::TextStyles::Label, AppColors::Role::Accent);
    m_daysText->setObjectName(QStringLiteral("examTargetDays"));
    row->addWidget(m_daysText);
    col->addLayout(row);
    m_slider = new ui::Slider;
    m_slider->setObjectName(QStringLiteral("examTargetSlider"));
    m_slider->setRange(1, 180);
    m_slider->setValue(30);
    connect(m_slider, &QAbstractSlider::valueChanged, this,
            [this](int v) { m_daysText->setText(QString::number(v) + QStringLiteral(" Days")); });
    // Written by hand because the slider got its 30 before the signal was connected, so the
    // handler has not run yet. Change the two values together.
    m_daysText->setText(QStringLiteral("30 Days"));
    col->addWidget(m_slider);
}

QString ExamTargetForm::name() const { return m_name->text().trimmed(); }
// The clamp repeats the slider's range, so callers can count on 1 to 180 whatever the slider
// reports.
int ExamTargetForm::days() const { return std::clamp(m_slider->value(), 1, 180); }

// ---- The screen's dialogs ----------------------------------------------------

ui::ViewTask TimetableScreen::pickDate() {
    const ui::ViewGuard alive(this);
    const std::optional<QDate> day = co_await ui::showDatePicker(this, pickerOptions(m_selectedDate.date()));
    if (!alive || !day) co_return;
    // The screen's day is set at midnight, dropping any time of day the former selection had.
    selectDate(QDateTime(*day, QTime(0, 0)));
}

// Opens the Add form for `date`, then saves the slot and shows its day. With a start hour the slot
// is proposed as one hour long from there; without one it is 9:00 to 10:30.
ui::ViewTask TimetableScreen::showAddSlotModal(QDateTime date, std::optional<int> defaultStartHour) {
    const ui::ViewGuard alive(this);
    auto* form = new SlotForm(SlotForm::Mode::Add);
    form->setDate(date);
    if (defaultStartHour) {
        const int hour = std::clamp(*defaultStartHour, 0, 23);
        // The modulo keeps the end a valid time at the last hour: 23 gives 23:00 to 0:00, since
        // QTime(24, 0) is invalid. The form then reads it as overnight, 1380 against 0.
        form->setTimes(QTime(hour, 0), QTime((hour + 1) % 24, 0));
    } else {
        form->setTimes(QTime(9, 0), QTime(10, 30));
    }
    auto* close = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Close"), 20);
    close->setObjectName(QStringLiteral("addSlotClose"));
    connect(close, &QAbstractButton::clicked, close, [close] {
        // The route is looked up at the click, since the button is not yet inside a dialog when
        // this is connected.
        if (ui::Route* route = ui::Route::of(close)) route->dismiss();
    });
    QPointer<SlotForm> guarded(form);
    // Shared between the guard and this coroutine. The form belongs to the dialog and may be gone
    // when the wait ends, so its values are taken while it still exists.
    auto entered = std::make_shared<SlotForm::Values>();
    ui::DialogBuilder dialog(QStringLiteral("Schedule Class Slot"));
    dialog.titleTrailing(close)
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("save"), QStringLiteral("Save Class Slot"), ui::DialogAction::Style::Primary)
        .guard([guarded, entered](const QString& id) {
            // Returning true lets the dialog close, so cancelling is never held up by an empty
            // form. When saving, the values are copied before the check, and a refused attempt is
            // simply overwritten by the next one.
            if (id != QLatin1String("save")) return true;
            if (!guarded) return false;
            *entered = guarded->values();
            return !entered->subject.isEmpty();  // a blank subject keeps the dialog open
        })
        .maxWidth(460)
        .objectName(QStringLiteral("addSlotDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // An empty choice, from a dialog closed without an action, also differs from "save" and ends
    // here.
    if (!alive || choice != QStringLiteral("save")) co_return;

    const SlotForm::Values v = *entered;
    // The form's labels are 12-hour text, while the service is given 24-hour text, so both ends
    // are converted on the way.
    std::optional<TimetableSlot> added = co_await TimetableService::instance().addSlot(
        v.subject, v.date, timetable::to24Hour(v.startLabel), timetable::to24Hour(v.endLabel), v.color.rgba(), v.room,
        v.topic);
    // Saving is a second wait during which the screen may close, so the earlier check no longer
    // counts.
    if (!alive) co_return;
    // The list gains the slot the service returned, not one built from the form. The day moves to
    // the one entered in either case, and the entries are rebuilt from m_slots before the screen
    // is drawn from them.
    if (added) m_slots.append(*added);
    m_selectedDate = v.date;
    rebuildClassSlots();
    showState();
    afterFrameScroll(true);
    if (added) {
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Scheduled \"") + v.subject + QStringLiteral("\" for ") +
                                                     timetable::formatDateShort(v.date.date()) + QStringLiteral(" ✓")));
    } else {
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not schedule \"") + v.subject +
                                                     QStringLiteral("\". Please try again.")));
    }
}

// Edits or deletes the slot behind a displayed entry. An overnight slot can appear as an entry on
// each of two days, so the form is filled for the slot as a whole, whichever of its entries was
// tapped.
ui::ViewTask TimetableScreen::openEditSlotModal(timetable::ClassSlotEntry entry) {
    const ui::ViewGuard alive(this);
    // An entry derived from another slot carries that slot's id in originalId; the others are
    // found by their own id. Lookup, change and delete below all use this one id.
    const QString slotId = !entry.originalId.isEmpty() ? entry.originalId : entry.id;
    // A copy, not a pointer into m_slots, as the list may change while the dialog is open. It
    // stays empty when no slot has the id, and the form then opens with a blank topic and room.
    std::optional<TimetableSlot> own;
    for (const TimetableSlot& s : m_slots) {
        if (s.id == slotId) {
            own = s;
            break;
        }
    }
    auto* form = new SlotForm(SlotForm::Mode::Edit);
    form->setSubject(entry.subject);
    // The slot's own topic and room; the placeholders show as hints only.
    form->setTopic(own ? own->notes : QString());
    form->setRoom(own ? own->location : QString());
    // A next-day entry edits the slot's own first day and start.
    form->setDate(QDateTime(entry.isContinuation ? entry.date.addDays(-1) : entry.date, QTime(0, 0)));
    // For a slot from 11:00 PM on the 5th to 1:00 AM on the 6th, the entry on the 6th opens with
    // the 5th and 11:00 PM. Using the entry's own date and start would move the slot to its second
    // day on saving. The end comes from the entry in both cases.
    form->setLabels(entry.isContinuation ? entry.originalStartTime : entry.startTime, entry.endTime);
    form->setColor(pal::dataColor(entry.color, AppColors::blue));
    // Deleting is not among the dialog's actions below: it arrives as the choice "delete". The
    // guard checks the form for "save" alone, so a slot can be deleted even with its subject
    // emptied.
    auto* bin = new ConfirmDeleteButton(QStringLiteral("Class Slot \"") + entry.subject + QLatin1Char('"'),
                                        QStringLiteral("Are you sure you want to remove this scheduled class?"),
                                        QStringLiteral("Delete slot"));
    bin->setObjectName(QStringLiteral("editSlotDelete"));
    QPointer<SlotForm> guarded(form);
    auto entered = std::make_shared<SlotForm::Values>();
    ui::DialogBuilder dialog(QStringLiteral("Edit Timetable Slot"));
    dialog.titleTrailing(bin)
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("save"), QStringLiteral("Save Changes"), ui::DialogAction::Style::Primary)
        .guard([guarded, entered](const QString& id) {
            if (id != QLatin1String("save")) return true;
            if (!guarded) return false;
            *entered = guarded->values();
            return !entered->subject.isEmpty();
        })
        .maxWidth(460)
        .objectName(QStringLiteral("editSlotDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // This is the last wait in the method, so the one test of `alive` covers all the code after
    // it.
    if (!alive || !choice) co_return;

    if (*choice == QLatin1String("delete")) {
        // The slot leaves the screen at once, and the service is told afterwards without waiting
        // for its answer.
        m_slots.removeIf([&](const TimetableSlot& s) { return s.id == slotId; });
        rebuildClassSlots();
        showState();
        TimetableService::instance().deleteSlot(slotId);
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Removed \"") + entry.subject + QStringLiteral("\" ✓")));
        co_return;
    }
    if (*choice != QLatin1String("save")) co_return;
    const SlotForm::Values v = *entered;
    std::optional<TimetableSlot> changed;
    for (TimetableSlot& s : m_slots) {
        if (s.id != slotId) continue;
        // The new slot is built from the old one and the form's fields, and put back in the same
        // place so the list keeps its order. The form's colour is not passed on, as Edit offers no
        // colour choice.
        s = timetable::editedSlot(s, v.subject, v.topic, v.room, v.date.date(), v.startLabel, v.endLabel);
        changed = s;
        break;
    }
    rebuildClassSlots();
    showState();
    // The service gets the same copy the screen now shows, and the screen does not wait for it.
    if (changed) TimetableService::instance().updateSlot(*changed);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Timetable slot updated ✓")));
}

ui::ViewTask TimetableScreen::openAddExamModal() {
    const ui::ViewGuard alive(this);
    auto* form = new ExamTargetForm;
    QPointer<ExamTargetForm> guarded(form);
    auto name = std::make_shared<QString>();
    // Starts at the slider's own first value; the guard overwrites it with the form's value when
    // the student confirms.
    auto days = std::make_shared<int>(30);
    ui::DialogBuilder dialog(QStringLiteral("Add Target Exam Countdown"));
    dialog.content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("add"), QStringLiteral("Add Target"), ui::DialogAction::Style::Primary)
        .guard([guarded, name, days](const QString& id) {
            if (id != QLatin1String("add")) return true;
            if (!guarded) return false;
            *name = guarded->name();
            *days = guarded->days();
            // The name is already trimmed, so one made of spaces also keeps the dialog open. The
            // days need no check, being clamped by the form.
            return !name->isEmpty();
        })
        .maxWidth(420)
        .objectName(QStringLiteral("addTargetDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    if (!alive || choice != QStringLiteral("add")) co_return;

    // The days are counted from the moment the dialog was confirmed, not from when it opened.
    const QDateTime now = Clock::current().now();
    const QDateTime examDate = timetable::addCalendarDays(now, *days);
    std::optional<ExamCountdown> made = co_await ExamsService::instance().create(
        *name, examDate, AppColors::accent, false, QStringList());
    if (!alive) co_return;
    // The exam list is changed only after the service has returned the exam, so a failure leaves
    // the countdowns as they were.
    if (!made) {
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not add \"") + *name +
                                                     QStringLiteral("\". Please try again.")));
        co_return;
    }
    // The clock is read again because creating the exam may have taken time, and the summary is
    // worked out against the present moment. The new exam goes to the end of the list, and just
    // the exams are redrawn.
    m_exams.append(timetable::examSummary(*made, Clock::current().now()));
    renderExams();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Target \"") + *name + QStringLiteral("\" added ✓")));
}
