/*
 * Builds the dialogs that add and edit an exam and hands the student's input back to the caller as
 * a value. The input widgets belong to the dialog, so a guard copies their values into a shared
 * result when a button is pressed, and the waiting coroutine reads only that result once the
 * dialog has closed. Deleting from the edit dialog takes another path: a confirmation on top of it
 * closes it with its own answer. Nothing is stored here; the caller applies the result to its rows
 * and the service.
 */
#include "exams/views/exam_dialogs.h"

#include "base/clock.h"
#include "base/us_date_format.h"
#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/date_picker.h"
#include "ui/dialogs.h"
#include "ui/flow_layout.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/sheet_widgets.h"
#include "ui/text_field.h"
#include "ui/toggles.h"
#include "ui/tokens.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace pal = exams::palette;

namespace examdialogs {

// The countdown card and the date box both take their text from here, so a date reads the same in
// the list and in the dialogs.
QString dateText(const QDateTime& date) { return usdate::format(date, QStringLiteral("EEEE, MMMM d, y")); }

namespace {

// fromRgba keeps the alpha part of the value; the QColor constructor that takes a QRgb ignores it
// and gives an opaque colour.
QColor rgba(QRgb c) { return QColor::fromRgba(c); }

ui::Label* caption(const QString& text) {
    auto* label = new ui::Label(text, ui::TextStyles::Label);
    label->setRole(AppColors::Role::TextSecondary);
    return label;
}

// The chosen date in a box; a tap opens the date picker over the dialog and
// a picked day (its local midnight) replaces the date.
class DateBox : public ui::TapBox {
public:
    // The box starts with exactly the date it is given and changes it only when a day is picked.
    // Saving an exam after editing just its title therefore keeps the original time of day as
    // well.
    DateBox(const QDateTime& date, bool leadingIcon, QWidget* parent = nullptr) : ui::TapBox(parent), m_date(date) {
        setObjectName(QStringLiteral("examDateBox"));
        setDecoration([](const QWidget* w) {
            BoxDecoration d;
            d.color = AppColors::get(AppColors::Role::SunkenSurface, w);
            d.borderColor = AppColors::get(AppColors::Role::CardBorder, w);
            d.borderWidth = 1;
            d.radius = CornerRadii::all(ui::Radius::inner);
            return d;
        });
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(ui::Space::block, ui::Space::row, ui::Space::block, ui::Space::row);
        row->setSpacing(ui::Space::md);
        if (leadingIcon) {
            auto* icon = new ui::Icon(QStringLiteral("calendar_today"), 18);
            icon->setColor(rgba(AppColors::accent));
            row->addWidget(icon);
        }
        m_text = new ui::Label(dateText(m_date), ui::TextStyles::Body);
        m_text->setObjectName(QStringLiteral("examDateText"));
        m_text->setRole(AppColors::Role::TextPrimary);
        m_text->setElide(Qt::ElideRight);
        m_text->setMinimumWidth(0);
        row->addWidget(m_text, 1);
        auto* edit = new ui::Icon(QStringLiteral("edit_calendar"), 18);
        edit->setRole(AppColors::Role::TextMuted);
        row->addWidget(edit);
        connect(this, &QAbstractButton::clicked, this, [this] { pick(); });
    }
    QDateTime date() const { return m_date; }

private:
    ui::ViewTask pick() {
        ui::DatePickerOptions options;
        // The day as the student reads it, kept inside the picker's range.
        options.initial = examrules::clampToPicker(m_date.toLocalTime().date());
        options.first = examrules::kFirstDay;
        options.last = examrules::kLastDay;
        const std::optional<QDate> day = co_await ui::showDatePicker(this, options);
        // Without a picked day both the date and its text stay as they were.
        if (!day) co_return;
        // startOfDay gives the first valid moment of the day in local time, so a day on which a
        // clock change skips midnight still yields a valid date. The text is set from the new
        // value right after, to keep the two in step.
        m_date = day->startOfDay();
        m_text->setText(dateText(m_date));
    }

    QDateTime m_date;
    ui::Label* m_text = nullptr;
};

// A title, a line under it and a switch at the right.
ui::Switch* switchRow(QVBoxLayout* column, const QString& title, const QString& subtitle, bool on) {
    auto* row = new QHBoxLayout;
    row->setSpacing(ui::Space::row);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new ui::Label(title, ui::TextStyles::Label);
    label->setRole(AppColors::Role::TextPrimary);
    texts->addWidget(label);
    // An empty subtitle adds no label at all, so the edit dialog's row has no blank line under its
    // title.
    if (!subtitle.isEmpty()) {
        auto* line = new ui::Label(subtitle, ui::TextStyles::Caption);
        line->setRole(AppColors::Role::TextMuted);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    auto* toggle = new ui::Switch;
    toggle->setObjectName(QStringLiteral("examPrimarySwitch"));
    toggle->setChecked(on);
    toggle->setColor(rgba(AppColors::accent));
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(row);
    // The switch is returned because the caller reads its state when the dialog is saved; the row
    // has no other link to the form.
    return toggle;
}

// The subjects of a new exam: chips that remove themselves, a field and "Add".
class SubjectsEditor : public QWidget {
public:
    explicit SubjectsEditor(QWidget* parent = nullptr) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(ui::Space::md);
        column->addWidget(caption(QStringLiteral("Included Subjects")));
        m_chips = new QWidget;
        m_chips->setObjectName(QStringLiteral("examSubjectChips"));
        m_flow = new ui::FlowLayout(m_chips, ui::Space::sm, ui::Space::sm);
        m_flow->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_chips);
        auto* row = new QHBoxLayout;
        row->setSpacing(ui::Space::md);
        m_field = new ui::TextField({.label = {}, .hint = QStringLiteral("Add subject (e.g. Reasoning)..."),
                                     .password = false, .prefixIcon = {}, .lines = 1});
        m_field->setObjectName(QStringLiteral("examSubjectField"));
        // Enter here does nothing: it neither adds the subject nor saves the exam.
        m_field->lineEdit()->installEventFilter(this);
        row->addWidget(m_field, 1);
        auto* add = new ui::Button(QStringLiteral("Add"));
        add->setObjectName(QStringLiteral("examSubjectAdd"));
        add->setColors(rgba(AppColors::accent), AppColors::getOnColor(this));
        connect(add, &QAbstractButton::clicked, this, [this] { addTyped(); });
        row->addWidget(add, 0, Qt::AlignVCenter);
        column->addLayout(row);
        // The first call has no chips to make, but it hides the empty chip area.
        showChips();
    }
    // The reference is valid only as long as the editor; the dialog's guard copies the list while
    // the editor still exists.
    const QStringList& subjects() const { return m_subjects; }
    ui::TextField* field() const { return m_field; }

    void addTyped() {
        // When addSubject refuses the text, the field keeps it for the student to correct. It is
        // cleared only after the list has really changed.
        if (!examrules::addSubject(m_subjects, m_field->text())) return;
        m_field->setText(QString());
        showChips();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_field->lineEdit() && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Returning true ends the event here. Both keys are tested because Qt reports the main
            // Enter key and the one on the keypad differently.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    void showChips() {
        while (QLayoutItem* item = m_flow->takeAt(0)) {
            // takeAt removes only the layout item, so the widget and the item each have to be
            // disposed of. The widget goes later because this can run inside the close signal of
            // one of these very chips, which must outlive its own signal.
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        for (const QString& subject : std::as_const(m_subjects)) {
            auto* chip = new ui::Chip(subject, ui::Chip::Variant::Input);
            chip->setObjectName(QStringLiteral("examSubjectChip"));
            chip->setAccent(rgba(AppColors::accent));
            chip->setClosable(true);
            // The subject is captured by value, since the list entry it came from is removed in
            // the handler. Removal goes by text, after which the whole row of chips is built
            // again.
            connect(chip, &ui::Chip::closeClicked, this, [this, subject] {
                m_subjects.removeAll(subject);
                showChips();
            });
            m_flow->addWidget(chip);
        }
        // A hidden widget takes neither room nor spacing in the column, so without subjects the
        // field moves up under the caption.
        m_chips->setVisible(!m_subjects.isEmpty());
    }

    QStringList m_subjects;
    QWidget* m_chips = nullptr;
    ui::FlowLayout* m_flow = nullptr;
    ui::TextField* m_field = nullptr;
};

ui::TextField* nameField(const QString& label, const QString& hint, const QString& name) {
    auto* f = new ui::TextField({.label = label, .hint = hint, .password = false, .prefixIcon = {}, .lines = 1});
    f->setObjectName(name);
    QPointer<ui::TextField> guarded(f);
    // The field is not in a dialog yet, so asking for the focus now would be too early. A zero
    // timer runs it on the next turn of the event loop, and with the field as its context it is
    // dropped if the field is deleted first.
    QTimer::singleShot(0, f, [guarded] {
        if (guarded) guarded->lineEdit()->setFocus();
    });
    return f;
}

// Returns the widget to hand to the dialog and passes its layout back through the pointer, so the
// caller can fill it. The widget has no parent until the dialog takes it as content.
QWidget* formColumn(QVBoxLayout** column) {
    auto* content = new QWidget;
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(0, 0, 0, 0);
    (*column)->setSpacing(ui::Space::block);
    return content;
}

// Asks to delete the exam over the edit dialog; closes the dialog with
// "delete" when the student confirms while it is still open.
ui::ViewTask confirmExamDelete(QWidget* bin, QString title) {
    const bool yes = co_await showConfirmDeleteDialog(bin, QStringLiteral("Exam \"") + title + QStringLiteral("\""),
                                                      QStringLiteral("Are you sure you want to delete this exam countdown?"));
    ui::Route* route = ui::Route::of(bin);
    // The edit dialog may have closed while the question was open, so only an active route is
    // completed. The text has to be the same as the one askExamEdit compares its choice with.
    if (yes && route && route->isActive()) route->complete(QVariant(QStringLiteral("delete")));
}

}  // namespace

// Gives a value only for a save with a name; cancelling or dismissing the dialog gives nullopt.
// The exam is not created here.
QCoro::Task<std::optional<NewExam>> askNewExam(const QWidget* context) {
    QVBoxLayout* column = nullptr;
    QWidget* content = formColumn(&column);
    auto* name = nameField(QStringLiteral("Exam Name"), QStringLiteral("e.g. UPSC CSE, GATE 2027, SBI Clerk..."),
                           QStringLiteral("examNameField"));
    column->addWidget(name);
    column->addWidget(caption(QStringLiteral("Exam Date")));
    auto* date = new DateBox(examrules::defaultNewDate(Clock::current().now()), true);
    column->addWidget(date);
    auto* primary = switchRow(column, QStringLiteral("Mark as Primary Target Exam"),
                              QStringLiteral("Highlights countdown on Hub dashboard"), false);
    auto* subjects = new SubjectsEditor;
    column->addWidget(subjects);

    // The guard and this coroutine share the result, so it survives the widgets it was read from.
    // The QPointers turn null if a widget is deleted early, and the guard then falls back to an
    // empty value.
    auto result = std::make_shared<NewExam>();
    QPointer<ui::TextField> guardedName(name);
    QPointer<DateBox> guardedDate(date);
    QPointer<ui::Switch> guardedPrimary(primary);
    QPointer<SubjectsEditor> guardedSubjects(subjects);
    ui::DialogBuilder dialog(QStringLiteral("Add Exam Countdown"));
    dialog.icon(QStringLiteral("school"))
        .content(content)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary, {}, 1)
        .action(QStringLiteral("save"), QStringLiteral("Save Exam"), ui::DialogAction::Style::Primary, {}, 2)
        .guard([=](const QString& id) {
            // Any other button closes the dialog at once, without its fields being read or
            // checked.
            if (id != QLatin1String("save")) return true;
            // Outer blanks are cut before the check at the end, so a name of three spaces becomes
            // empty and counts as no name.
            result->title = guardedName ? guardedName->text().trimmed() : QString();
            result->date = guardedDate ? guardedDate->date() : QDateTime();
            result->isPrimary = guardedPrimary && guardedPrimary->isChecked();
            // Only subjects already turned into chips are taken; text still standing in the
            // subject field is not part of the exam.
            result->subjects = guardedSubjects ? guardedSubjects->subjects() : QStringList();
            return !result->title.isEmpty();  // a blank name keeps the dialog open
        })
        .maxWidth(pal::kExamDialogWidth)
        .objectName(QStringLiteral("addExamDialog"));
    const std::optional<QString> choice = co_await dialog.show(context);
    // An empty optional differs from "save", so a dialog closed without a button counts as
    // cancelled.
    if (choice != QStringLiteral("save") || result->title.isEmpty()) co_return std::nullopt;
    co_return *result;
}

// The row is taken by value because the coroutine goes on after the caller's expression has ended.
// Subjects are not offered for editing, and the result carries none.
QCoro::Task<ExamEdit> askExamEdit(const QWidget* context, examrules::ExamRow row) {
    QVBoxLayout* column = nullptr;
    QWidget* content = formColumn(&column);
    auto* title = nameField(QStringLiteral("Exam Title"), QString(), QStringLiteral("examTitleField"));
    title->setText(row.title);
    column->addWidget(title);
    column->addWidget(caption(QStringLiteral("Exam Date")));
    auto* date = new DateBox(row.date, false);
    column->addWidget(date);
    auto* primary = switchRow(column, QStringLiteral("Primary Target Exam"), QString(), row.isPrimary);

    auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete exam"), 20);
    bin->setObjectName(QStringLiteral("editExamDelete"));
    bin->setColor(rgba(AppColors::red));
    bin->setDiameter(32);
    // The confirmation names the exam by its stored title, even if the student has already typed
    // another into the field.
    const QString shownTitle = row.title;
    QObject::connect(bin, &QAbstractButton::clicked, bin, [bin, shownTitle] { confirmExamDelete(bin, shownTitle); });

    auto edit = std::make_shared<ExamEdit>();
    QPointer<ui::TextField> guardedTitle(title);
    QPointer<DateBox> guardedDate(date);
    QPointer<ui::Switch> guardedPrimary(primary);
    ui::DialogBuilder dialog(QStringLiteral("Edit Exam Countdown"));
    dialog.icon(QStringLiteral("edit_calendar"))
        .titleTrailing(bin)
        .content(content)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary, {}, 1)
        .action(QStringLiteral("save"), QStringLiteral("Save Changes"), ui::DialogAction::Style::Primary, {}, 2)
        .guard([=](const QString& id) {
            // Saving is refused while the trimmed title is empty, and the dialog then stays open.
            // A later attempt overwrites the values noted here, so only the last one counts.
            if (id != QLatin1String("save")) return true;
            edit->title = guardedTitle ? guardedTitle->text().trimmed() : QString();
            edit->date = guardedDate ? guardedDate->date() : QDateTime();
            edit->isPrimary = guardedPrimary && guardedPrimary->isChecked();
            return !edit->title.isEmpty();
        })
        .maxWidth(pal::kExamDialogWidth)
        .objectName(QStringLiteral("editExamDialog"));
    const std::optional<QString> choice = co_await dialog.show(context);
    // This answer comes from confirmExamDelete and not from a button of the dialog. The guard has
    // not necessarily filled the other fields by then, so the caller should rely on the row it
    // passed in.
    if (choice == QStringLiteral("delete")) {
        edit->choice = ExamEdit::Choice::Delete;
    } else if (choice == QStringLiteral("save") && !edit->title.isEmpty()) {
        edit->choice = ExamEdit::Choice::Save;
    }
    // The choice is set only for a delete or a valid save; in other cases ExamEdit's own default
    // goes back to the caller.
    co_return *edit;
}

}  // namespace examdialogs
