/*
 * Asks the student for a new topic, a changed topic or a new subject, each through a dialog run as
 * a coroutine that returns what was entered. Each function builds its widgets, awaits the dialog
 * and turns the id it closed with into a result. The input is read by the guard callback while the
 * dialog is open and put into a shared object, which the coroutine reads after the close, when the
 * widgets may be gone. The subject dialog also keeps a form in step with an AddSubjectCascade:
 * input goes into the cascade, and its changed signal redraws the form from it.
 */
#include "exams/views/syllabus_dialogs.h"

#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/dropdown_field.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/side_scroller.h"
#include "ui/snack_bar.h"
#include "ui/text_area.h"
#include "ui/text_field.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace pal = exams::palette;

namespace syllabusdialogs {

namespace {

using pal::rgba;

// The three yield chips; the chosen label is never cleared by a tap.
class YieldChips : public QWidget {
public:
    // The chosen label need not be one of the chips. With another text no chip starts checked, and
    // chosen() still returns that text until a chip is tapped.
    YieldChips(const QString& chosen, QWidget* parent = nullptr) : QWidget(parent), m_chosen(chosen) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(new ui::Label(QStringLiteral("Exam Yield Priority"), ui::TextStyles::Label));
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        int i = 0;
        for (const QString& label : syllabuspage::yieldLabels()) {
            auto* chip = new ui::Chip(label, ui::Chip::Variant::Choice);
            chip->setObjectName(QStringLiteral("yieldChip%1").arg(i++));
            chip->setCheckable(true);
            chip->setAccent(rgba(AppColors::accent));
            chip->setChecked(label == m_chosen);
            // The lambda copies its label, as the loop variable is gone by the time of a click.
            connect(chip, &QAbstractButton::clicked, this, [this, label] { choose(label); });
            row->addWidget(chip);
            m_chips.append(chip);
        }
        row->addStretch();
        column->addWidget(new ui::SideScroller(strip));
    }
    QString chosen() const { return m_chosen; }
    // Qt has already toggled the clicked chip when this runs, so a tap on the checked one has just
    // unchecked it. Setting every chip from m_chosen checks it again and unchecks the others.
    // Chips are matched by their text, so that must stay equal to the label.
    void choose(const QString& label) {
        m_chosen = label;
        for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->text() == m_chosen);
    }

private:
    QString m_chosen;
    QList<ui::Chip*> m_chips;
};

ui::TextField* field(const QString& label, const QString& hint, const QString& name) {
    auto* f = new ui::TextField({.label = label, .hint = hint, .password = false, .prefixIcon = {}, .lines = 1});
    f->setObjectName(name);
    return f;
}

// Asks to delete the topic over the edit dialog; closes the dialog with
// "delete" when the student confirms while it is still open.
ui::ViewTask confirmTopicDelete(QWidget* bin, QString title) {
    // The title is a by-value parameter, so the coroutine has its own copy while it waits for the
    // answer.
    const bool yes = co_await showConfirmDeleteDialog(bin, QStringLiteral("Topic \"") + title + QStringLiteral("\""),
                                                      QStringLiteral("Are you sure you want to delete this syllabus topic?"));
    // The route is looked up after the wait, not before, because the edit dialog may have been
    // closed in the meantime. The "delete" given to complete() is the id askTopicEdit compares its
    // choice with.
    ui::Route* route = ui::Route::of(bin);
    if (yes && route && route->isActive()) route->complete(QVariant(QStringLiteral("delete")));
}

}  // namespace

// Returns the draft only when the dialog closed through "add" with a title that is not blank;
// otherwise nullopt. The subject's title is taken by value, so the coroutine doesn't depend on the
// caller's string.
QCoro::Task<std::optional<TopicDraft>> askNewTopic(const QWidget* context, QString subjectTitle) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = field(QStringLiteral("Topic Title"), QStringLiteral("e.g. Syllogisms, Para Jumbles..."),
                        QStringLiteral("addTopicTitle"));
    auto* notes = field(QStringLiteral("Key Shortcuts & Revision Notes"), QStringLiteral("e.g. Formula rules, Venn diagrams..."),
                        QStringLiteral("addTopicNotes"));
    auto* chips = new YieldChips(syllabuspage::highYield());
    column->addWidget(title);
    column->addWidget(notes);
    column->addWidget(chips);
    QPointer<ui::TextField> guardedTitle(title);
    // Focus is set from the event loop, after this function has gone on to show the dialog; at
    // this point the field is not yet in a window.
    QTimer::singleShot(0, title, [guardedTitle] {
        if (guardedTitle) guardedTitle->lineEdit()->setFocus();
    });

    // Shared by the guard, which fills it, and by this coroutine, which reads it after the dialog
    // has closed. The guard can run several times, and each "add" overwrites the whole draft.
    auto draft = std::make_shared<TopicDraft>();
    QPointer<ui::TextField> guardedNotes(notes);
    QPointer<YieldChips> guardedChips(chips);
    ui::DialogBuilder dialog(QStringLiteral("Add Topic to ") + subjectTitle);
    dialog.icon(QStringLiteral("add_task"))
        .content(content)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary)
        .action(QStringLiteral("add"), QStringLiteral("Add Topic"), ui::DialogAction::Style::Primary)
        .guard([guardedTitle, guardedNotes, guardedChips, draft](const QString& id) {
            // Only "add" is checked, so Cancel can close the dialog with a blank title.
            if (id != QLatin1String("add")) return true;
            // Trimming comes before the test for blank: "  Algebra " is kept as "Algebra", while "
            // " becomes empty and is refused.
            draft->title = guardedTitle ? guardedTitle->text().trimmed() : QString();
            draft->notes = guardedNotes ? guardedNotes->text().trimmed() : QString();
            draft->yield = guardedChips ? guardedChips->chosen() : syllabuspage::highYield();
            return !draft->title.isEmpty();  // a blank title keeps the dialog open
        })
        .maxWidth(pal::kTopicDialogWidth)
        .objectName(QStringLiteral("addTopicDialog"));
    const std::optional<QString> choice = co_await dialog.show(context);
    // An empty optional differs from any string, so a dialog closed without an id also ends here.
    // The title is tested again, so that a blank draft is never returned.
    if (choice != QStringLiteral("add") || draft->title.isEmpty()) co_return std::nullopt;
    co_return *draft;
}

// The result's choice tells whether to save or delete; any other way of closing leaves it at its
// default. Read the choice before the draft: a save refused for a blank title has already written
// to the draft, even if the student then cancels or deletes.
QCoro::Task<TopicEdit> askTopicEdit(const QWidget* context, syllabuspage::TopicView topic) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = field(QStringLiteral("Topic Title"), QString(), QStringLiteral("editTopicTitle"));
    title->setText(topic.title);
    auto* notes = field(QStringLiteral("Shortcuts & Revision Notes"), QString(), QStringLiteral("editTopicNotes"));
    notes->setText(topic.notes);
    // A topic without a label counts as standard; one of another text has
    // no chip until one is tapped, and keeps its label otherwise.
    auto* chips = new YieldChips(topic.yield.isEmpty() ? syllabuspage::standardYield() : topic.yield);
    column->addWidget(title);
    column->addWidget(notes);
    column->addWidget(chips);

    auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QStringLiteral("Delete topic"), 20);
    bin->setObjectName(QStringLiteral("editTopicDelete"));
    bin->setColor(rgba(AppColors::red));
    bin->setDiameter(32);
    // The confirmation names the topic as it is stored, not as it may have been retyped in the
    // open dialog.
    const QString stored = topic.title;
    QObject::connect(bin, &QAbstractButton::clicked, bin, [bin, stored] { confirmTopicDelete(bin, stored); });

    auto edit = std::make_shared<TopicEdit>();
    QPointer<ui::TextField> guardedTitle(title);
    QPointer<ui::TextField> guardedNotes(notes);
    QPointer<YieldChips> guardedChips(chips);
    ui::DialogBuilder dialog(QStringLiteral("Edit Topic"));
    dialog.icon(QStringLiteral("edit_note"))
        .titleTrailing(bin)
        .content(content)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Secondary)
        .action(QStringLiteral("save"), QStringLiteral("Save Changes"), ui::DialogAction::Style::Primary)
        .guard([guardedTitle, guardedNotes, guardedChips, edit](const QString& id) {
            // Lets "cancel" and "delete" through without looking at the title, so a topic can be
            // deleted even while its title field is blank.
            if (id != QLatin1String("save")) return true;
            edit->draft.title = guardedTitle ? guardedTitle->text().trimmed() : QString();
            edit->draft.notes = guardedNotes ? guardedNotes->text().trimmed() : QString();
            edit->draft.yield = guardedChips ? guardedChips->chosen() : QString();
            return !edit->draft.title.isEmpty();
        })
        .maxWidth(pal::kTopicDialogWidth)
        .objectName(QStringLiteral("editTopicDialog"));
    const std::optional<QString> choice = co_await dialog.show(context);
    // "delete" is not among the dialog's actions; it comes from confirmTopicDelete, started by the
    // bin button in the title row.
    if (choice == QStringLiteral("delete")) {
        edit->choice = TopicEdit::Choice::Delete;
    } else if (choice == QStringLiteral("save") && !edit->draft.title.isEmpty()) {
        edit->choice = TopicEdit::Choice::Save;
    }
    co_return *edit;
}

// ---- Add a subject -------------------------------------------------------

namespace {

using Entry = AddSubjectCascade::Entry;

// The dialog's form over its cascade: three drop-downs, the fields for new
// names, and the topics, kept in step with the cascade.
class AddSubjectForm : public QWidget {
public:
    // The cascade is a child of the form, so Qt deletes both together. The first sync() must come
    // last, as it uses every widget created here.
    AddSubjectForm(const QString& screenExam, QWidget* parent = nullptr)
        : QWidget(parent), m_cascade(new AddSubjectCascade(screenExam, this)) {
        setObjectName(QStringLiteral("addSubjectForm"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);

        m_exam = dropdown(QStringLiteral("Exam"), QStringLiteral("addSubjectExam"));
        column->addWidget(m_exam);
        m_newExam = field(QString(), QStringLiteral("Enter exam name (e.g. NDA)"), QStringLiteral("addSubjectNewExam"));
        column->addWidget(m_newExam);
        column->addLayout(labelRow(QStringLiteral("Subject"), &m_subjectsSpinner));
        m_subject = dropdown(QString(), QStringLiteral("addSubjectSubject"));
        column->addWidget(m_subject);
        m_newSubject = field(QString(), QStringLiteral("Enter subject name (e.g. Mathematics)"),
                             QStringLiteral("addSubjectNewSubject"));
        column->addWidget(m_newSubject);
        column->addLayout(labelRow(QStringLiteral("Sub-subject "), &m_subSubjectsSpinner,
                                   QStringLiteral("(optional \u2014 skip to track the whole subject)")));
        m_subSubject = dropdown(QString(), QStringLiteral("addSubjectSubSubject"));
        column->addWidget(m_subSubject);
        m_newSubSubject = field(QString(), QStringLiteral("Enter sub-subject name"), QStringLiteral("addSubjectNewSubSubject"));
        column->addWidget(m_newSubSubject);
        column->addLayout(labelRow(QStringLiteral("Topics \u2014 one per line"), &m_topicsSpinner, QString(), &m_count));
        m_topics = new ui::TextArea({.label = {}, .hint = QStringLiteral("Number System\nAlgebra\nGeometry\nTrigonometry"), .lines = 6, .maxLength = 0});
        m_topics->setObjectName(QStringLiteral("addSubjectTopics"));
        m_topics->textEdit()->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        column->addWidget(m_topics);

        // activated fires only when the user picks an entry, not when code sets the index, so
        // refilling a drop-down in sync() is not taken for a choice. What is passed on is the
        // entry's value, not its visible label.
        connect(m_exam->comboBox(), &QComboBox::activated, this, [this](int i) {
            m_cascade->chooseExam(m_exam->comboBox()->itemData(i).toString());
        });
        connect(m_subject->comboBox(), &QComboBox::activated, this, [this](int i) {
            m_cascade->onSubjectChanged(m_subject->comboBox()->itemData(i).toString());
        });
        connect(m_subSubject->comboBox(), &QComboBox::activated, this, [this](int i) {
            m_cascade->onSubSubjectChanged(m_subSubject->comboBox()->itemData(i).toString());
        });
        connect(m_newExam, &ui::TextField::textChanged, this, [this](const QString& t) { m_cascade->setNewExam(t); });
        connect(m_newSubject, &ui::TextField::textChanged, this, [this](const QString& t) { m_cascade->setNewSubject(t); });
        connect(m_newSubSubject, &ui::TextField::textChanged, this,
                [this](const QString& t) { m_cascade->setNewSubSubject(t); });
        // The count is updated here directly, so it follows the typing even if the cascade doesn't
        // emit changed for it.
        connect(m_topics, &ui::TextField::textChanged, this, [this](const QString& t) {
            m_cascade->setTopics(t);
            updateCount();
        });
        connect(m_cascade, &AddSubjectCascade::changed, this, [this] { sync(); });
        sync();
    }

    AddSubjectCascade* cascade() const { return m_cascade; }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // The exam catalogue, once, after the dialog is first shown.
        if (!m_cascade->catalogueRequested()) {
            QPointer<AddSubjectCascade> cascade(m_cascade);
            // Starts the load from the event loop instead of inside the show event. With the
            // cascade as the timer's context, the call is dropped if the dialog is gone before it
            // runs.
            QTimer::singleShot(0, m_cascade, [cascade] {
                if (cascade) cascade->loadCatalogue();
            });
        }
    }

private:
    ui::DropdownField* dropdown(const QString& label, const QString& name) {
        auto* d = new ui::DropdownField({.label = label, .prefixIcon = {}});
        d->setObjectName(name);
        return d;
    }

    // Builds a heading row and hands back its spinner, and the count label if asked for, through
    // the pointers. The spinner starts hidden; sync() shows it while the matching list loads.
    QHBoxLayout* labelRow(const QString& text, ui::Spinner** spinner, const QString& faint = {}, ui::Label** count = nullptr) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new ui::Label(text, ui::TextStyles::Label));
        if (!faint.isEmpty()) {
            auto* note = new ui::Label(faint, ui::TextStyles::Caption);
            note->setRole(AppColors::Role::TextMuted);
            // Eliding, with a minimum width of 0, lets the note shrink in a narrow dialog instead
            // of forcing the row wider.
            note->setElide(Qt::ElideRight);
            note->setMinimumWidth(0);
            row->addWidget(note, 1);
        }
        if (count) {
            *count = new ui::Label(QString(), ui::TextStyles::Label, 800, AppColors::Role::TextPrimary);
            (*count)->setColor(pal::ink(AppColors::accent, this));
            (*count)->setObjectName(QStringLiteral("addSubjectTopicCount"));
            row->addWidget(*count);
        }
        *spinner = new ui::Spinner(14);
        (*spinner)->setColor(rgba(AppColors::accent));
        (*spinner)->hide();
        row->addWidget(*spinner);
        // A faint note already takes the spare width through its stretch of 1; without one, this
        // stretch keeps the label and spinner to the left.
        if (faint.isEmpty()) row->addStretch();
        return row;
    }

    // Rebuilds a drop-down and selects the entry whose value matches. If two entries share the
    // value, the first wins: for values a, b, b and the value b, index 1 is selected. With no
    // match the index stays -1 and nothing is selected.
    static void fill(ui::DropdownField* d, const QList<Entry>& entries, const QString& value, const QWidget* context) {
        QComboBox* combo = d->comboBox();
        // Clearing and adding items change the current index; blocking the signals keeps listeners
        // from seeing those passing states.
        QSignalBlocker quiet(combo);
        combo->clear();
        int current = -1;
        for (const Entry& e : entries) {
            combo->addItem(e.label, e.value);
            const int i = combo->count() - 1;
            if (e.look == Entry::Look::New) combo->setItemData(i, pal::ink(AppColors::accent, context), Qt::ForegroundRole);
            if (e.look == Entry::Look::Muted) combo->setItemData(i, AppColors::getTextMuted(context), Qt::ForegroundRole);
            if (current < 0 && e.value == value) current = i;
        }
        // Needed even for -1, because Qt may select the first item added to an empty combo box by
        // itself.
        combo->setCurrentIndex(current);
    }

    // Writes only a differing text. While the student types, the cascade's text normally comes
    // back equal, so the field and its cursor are left alone and no new textChanged starts another
    // round.
    static void syncText(ui::TextField* f, const QString& text) {
        if (f->text() != text) f->setText(text);
    }

    // Shows "(4)" for four topics and nothing for none. The number comes from the cascade, so its
    // topics must be set before this is called.
    void updateCount() {
        const int n = m_cascade->topicCount();
        m_count->setText(n > 0 ? QStringLiteral("(%1)").arg(n) : QString());
    }

    // Draws the whole form from the cascade and can be called at any time, as it keeps no state
    // but m_focused. Visibility and texts are set before the focus loop, which tests both.
    void sync() {
        const AddSubjectCascade& c = *m_cascade;
        fill(m_exam, c.examEntries(), c.selectedExamId(), this);
        fill(m_subject, c.subjectEntries(), c.selectedSubject(), this);
        fill(m_subSubject, c.subSubjectEntries(), c.selectedSubSubject(), this);
        m_newExam->setVisible(c.showsNewExamField());
        m_newSubject->setVisible(c.showsNewSubjectField());
        m_newSubSubject->setVisible(c.showsNewSubSubjectField());
        syncText(m_newExam, c.newExam());
        syncText(m_newSubject, c.newSubject());
        syncText(m_newSubSubject, c.newSubSubject());
        syncText(m_topics, c.topics());
        m_subjectsSpinner->setVisible(c.loadingSubjects());
        m_subSubjectsSpinner->setVisible(c.loadingSubSubjects());
        m_topicsSpinner->setVisible(c.loadingTopics());
        updateCount();
        // A field that has just appeared takes the keyboard.
        for (ui::TextField* f : {m_newSubSubject, m_newSubject, m_newExam}) {
            // isHidden is used rather than !isVisible because the first call comes from the
            // constructor, when no child is visible yet. A field that already holds text doesn't
            // take the focus.
            if (!f->isHidden() && f->text().isEmpty() && !m_focused.contains(f)) {
                m_focused.insert(f);
                f->lineEdit()->setFocus();
                break;
            }
            // Forgetting a hidden field lets it take the focus again the next time it appears.
            if (f->isHidden()) m_focused.remove(f);
        }
    }

    AddSubjectCascade* m_cascade;
    ui::DropdownField* m_exam = nullptr;
    ui::DropdownField* m_subject = nullptr;
    ui::DropdownField* m_subSubject = nullptr;
    ui::TextField* m_newExam = nullptr;
    ui::TextField* m_newSubject = nullptr;
    ui::TextField* m_newSubSubject = nullptr;
    ui::TextArea* m_topics = nullptr;
    ui::Spinner* m_subjectsSpinner = nullptr;
    ui::Spinner* m_subSubjectsSpinner = nullptr;
    ui::Spinner* m_topicsSpinner = nullptr;
    ui::Label* m_count = nullptr;
    // The fields that have had the focus since they appeared. Without it, each sync() would pull
    // the keyboard back to a field left empty.
    QSet<ui::TextField*> m_focused;
};

}  // namespace

// Returns what the cascade created, or nullopt when the dialog closed in any way other than
// through "create".
QCoro::Task<std::optional<AddSubjectCascade::Created>> askNewSubject(const QWidget* context, QString screenExam) {
    auto* form = new AddSubjectForm(screenExam);
    auto* close = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Close"), 20);
    close->setObjectName(QStringLiteral("addSubjectClose"));
    close->setDiameter(32);
    QObject::connect(close, &QAbstractButton::clicked, close, [close] {
        if (ui::Route* route = ui::Route::of(close)) route->dismiss();
    });
    auto created = std::make_shared<std::optional<AddSubjectCascade::Created>>();
    QPointer<AddSubjectForm> guarded(form);
    ui::DialogBuilder dialog(QStringLiteral("Add a Subject"));
    dialog.titleTrailing(close)
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("create"), QStringLiteral("Create Tracker"), ui::DialogAction::Style::Primary)
        .guard([guarded, created](const QString& id) {
            if (id != QLatin1String("create")) return true;
            if (!guarded) return false;
            // create() gives either a message or the created subject. A message is shown over the
            // form and keeps the dialog open, with the input still there to be completed.
            auto result = guarded->cascade()->create();
            if (const QString* missing = std::get_if<QString>(&result)) {
                ui::showSnackBar(guarded, ui::SnackBar::failure(*missing));
                return false;
            }
            *created = std::get<AddSubjectCascade::Created>(std::move(result));
            return true;
        })
        .maxWidth(pal::kSubjectDialogWidth)
        .objectName(QStringLiteral("addSubjectDialog"));
    const std::optional<QString> choice = co_await dialog.show(context);
    // Cancel and the close button both end here, since neither gives the id "create".
    if (choice != QStringLiteral("create")) co_return std::nullopt;
    co_return *created;
}

}  // namespace syllabusdialogs
