/*
 * Shows the tracker's form dialogs and hands back what was entered, or nothing when the user backs
 * out. Each show function builds a form, wraps it with formDialog, sets a guard and waits for the
 * id of the action that closed it. The guard reads the form while it still exists and stores the
 * values in a shared optional, which the function picks up after the wait. Editing has a second
 * way out: a confirmed removal closes the dialog with its own id and skips the form's values.
 */
#include "journal/views/revision_dialogs.h"

#include "journal/domain/revision_rules.h"
#include "journal/views/journal_palette.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/flow_layout.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"
#include "ui/side_scroller.h"
#include "ui/text_area.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"

#include <QBoxLayout>
#include <QPointer>
#include <memory>

namespace journal {

namespace pal = journal::palette;

namespace {

ui::Label* dialogCaption(const QString& text) {
    return new ui::Label(text, ui::TextStyles::Label, 700, AppColors::Role::TextSecondary);
}

// "cancel" must differ from actionId, since the guard lets every id but that one through
// unchecked. The names grow from one stem: "revisionNew" gives "revisionNewCancel" and
// "revisionNewAction".
QList<ui::DialogAction> dialogActions(const QString& actionId, const QString& actionText, const QString& name) {
    return {{QStringLiteral("cancel"), QObject::tr("Cancel"), ui::DialogAction::Style::Secondary,
             name + QStringLiteral("Cancel")},
            {actionId, actionText, ui::DialogAction::Style::Primary, name + QStringLiteral("Action")}};
}

// A dialog of the tracker: its title and icon, its form and its two actions.
ui::DialogSetup formDialog(const QString& title, const QString& icon, QWidget* form, const QString& actionId,
                           const QString& actionText, const QString& name, int maxWidth) {
    // The guard is left unset here because its type depends on the form; each caller adds it
    // before showing the dialog.
    ui::DialogSetup setup;
    setup.title = title;
    setup.icon = icon;
    setup.content = form;
    setup.actions = dialogActions(actionId, actionText, name);
    setup.maxWidth = maxWidth;
    setup.objectName = name + QStringLiteral("Dialog");
    return setup;
}

// The guard of a form dialog: its action closes it only when `read` finds
// the form complete, and keeps what it read in `result`; any other way out
// closes it.
template <typename Form, typename Input>
std::function<bool(const QString&)> keepingWhatIsRead(Form* form, const QString& actionId,
                                                      std::shared_ptr<std::optional<Input>> result,
                                                      std::function<std::optional<Input>(const Form&)> read) {
    // The form is held weakly, as the dialog's widgets may go before the guard does. The result is
    // shared with the waiting function, so neither side has to outlive the other.
    return [guarded = QPointer<Form>(form), actionId, result, read](const QString& id) {
        if (id != actionId) return true;
        // With the form gone there is nothing to read, so the action is refused and the result
        // stays as it was.
        if (!guarded) return false;
        *result = read(*guarded);
        // Each try overwrites the result, so a failed one leaves it empty. Pressing "create" with
        // no subject gives an empty optional and false: the dialog stays open with the text still
        // in it.
        return result->has_value();
    };
}

// The new-tracker form.
class NewTrackerForm : public QWidget {
public:
    // The exam field is filled before its change signal is connected, which is why the suggestions
    // are marked once by hand at the end of their block. With no suggestions, neither the chips
    // nor the connection are made.
    NewTrackerForm(const QString& exam, const QStringList& suggestions) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        m_exam = new ui::TextField({.label = tr("Exam Name"), .hint = tr("e.g. UPSC, SSC CGL, Bank PO, NEET..."), .password = false, .prefixIcon = {}, .lines = 1});
        m_exam->setObjectName(QStringLiteral("revisionNewExam"));
        m_exam->setText(exam);
        column->addWidget(m_exam);
        if (!suggestions.isEmpty()) {
            auto* chips = new QWidget;
            chips->setObjectName(QStringLiteral("revisionExamSuggestions"));
            auto* flow = new ui::FlowLayout(chips, 6, 6);
            for (const QString& suggestion : suggestions) {
                auto* chip = new ui::Chip(suggestion, ui::Chip::Variant::Choice);
                chip->setAccent(pal::violet());
                chip->setCheckable(true);
                // A chip only writes its text into the field. The ticks are set by markSuggestion
                // when the field reports a change, so typing and clicking share one path.
                connect(chip, &QAbstractButton::clicked, this, [this, suggestion] { m_exam->setText(suggestion); });
                flow->addWidget(chip);
                m_suggestions << chip;
            }
            column->addWidget(chips);
            connect(m_exam, &ui::TextField::textChanged, this, [this] { markSuggestion(); });
            markSuggestion();
        }
        auto* pair = new QHBoxLayout;
        pair->setSpacing(10);
        m_parent = new ui::TextField({.label = tr("Parent / Group (Optional)"),
                                      .hint = tr("e.g. General Studies, Physics"),
                                      .password = false,
                                      .prefixIcon = {},
                                      .lines = 1});
        m_parent->setObjectName(QStringLiteral("revisionNewParent"));
        m_subject = new ui::TextField({.label = tr("Subject *"), .hint = tr("e.g. Indian Polity, Mechanics"), .password = false, .prefixIcon = {}, .lines = 1});
        m_subject->setObjectName(QStringLiteral("revisionNewSubject"));
        pair->addWidget(m_parent, 1);
        pair->addWidget(m_subject, 1);
        column->addLayout(pair);
        m_topics = new ui::TextArea({.label = tr("Topics (one per line)"),
                                     .hint = QStringLiteral("Fundamental Rights\nPreamble & Citizenship\nDirective Principles"),
                                     .lines = 4,
                                     .maxLength = 0});
        m_topics->setObjectName(QStringLiteral("revisionNewTopics"));
        column->addWidget(m_topics);
    }
    // The three names are trimmed, so one made of spaces counts as empty in the guard. The topics
    // go out as typed, line breaks and blank lines included.
    NewTrackerInput values() const {
        return {m_exam->text().trimmed(), m_parent->text().trimmed(), m_subject->text().trimmed(), m_topics->text()};
    }

private:
    // Case and outer spaces are ignored: "physics " ticks the chip "Physics", and text that
    // matches no chip clears them all. setChecked does not emit clicked, so this cannot write back
    // into the field.
    void markSuggestion() {
        const QString typed = m_exam->text().trimmed().toLower();
        for (ui::Chip* chip : m_suggestions) chip->setChecked(chip->text().trimmed().toLower() == typed);
    }
    // Plain pointers to child widgets: the layouts give them to this form, which deletes them with
    // itself.
    ui::TextField* m_exam;
    ui::TextField* m_parent;
    ui::TextField* m_subject;
    ui::TextArea* m_topics;
    QList<ui::Chip*> m_suggestions;
};

// The add-topic form.
class AddTopicForm : public QWidget {
public:
    // With a target, its exam, subject and parent are taken over and no subject chips appear.
    // Without one, the form starts from the given exam, and the subject stays unset until a chip
    // is clicked.
    AddTopicForm(const std::optional<RevisionTracker>& target, const QString& exam, const QList<RevisionTracker>& trackers)
        : m_trackers(trackers) {
        m_input.confidence = QStringLiteral("medium");
        m_input.exam = target ? target->exam : exam;
        if (target) {
            m_input.subject = target->subject;
            m_input.parent = target->parentSubject;
        }
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        m_name = new ui::TextField({.label = tr("Topic Name"), .hint = tr("e.g. Center-State Relations, Thermodynamics..."), .password = false, .prefixIcon = {}, .lines = 1});
        m_name->setObjectName(QStringLiteral("revisionTopicNameField"));
        column->addWidget(m_name);
        if (!target) {
            column->addWidget(dialogCaption(tr("Subject")));
            // The first option is left out of the choices. mid(1) also copes with a list of one
            // entry or none, giving an empty list and so no strip.
            const QStringList subjects = revision::subjectOptions(trackers).mid(1);
            if (!subjects.isEmpty()) {
                auto* strip = new QWidget;
                auto* row = new QHBoxLayout(strip);
                row->setContentsMargins(0, 0, 0, 2);
                row->setSpacing(6);
                for (const QString& subject : subjects) {
                    auto* chip = new ui::Chip(subject, ui::Chip::Variant::Choice);
                    chip->setObjectName(QStringLiteral("revisionSubjectChoice"));
                    chip->setAccent(pal::violet());
                    chip->setCheckable(true);
                    connect(chip, &QAbstractButton::clicked, this, [this, subject] { chooseSubject(subject); });
                    row->addWidget(chip);
                    m_subjects << chip;
                }
                // The stretch takes the spare width, so a few chips stay packed at the left
                // instead of spreading out.
                row->addStretch(1);
                column->addWidget(new ui::SideScroller(strip));
            }
        }
        column->addWidget(dialogCaption(tr("Initial Confidence")));
        // m_input.confidence only sets the starting chip; later choices live in the chips and are
        // read back by values().
        m_confidence = new ConfidenceChips(m_input.confidence);
        column->addWidget(m_confidence);
    }
    QString name() const { return m_name->text().trimmed(); }
    // Joins two sources: exam, subject and parent as gathered in m_input, and the name and
    // confidence as the widgets hold them at this moment. m_input itself is not changed, so the
    // guard may call this repeatedly.
    AddTopicInput values() const {
        AddTopicInput v = m_input;
        v.name = name();
        v.confidence = m_confidence->chosen();
        return v;
    }

private:
    void chooseSubject(const QString& subject) {
        // This comes before the early return on purpose. Clicking the chosen chip again makes Qt
        // untick it, and this loop ticks it back.
        for (ui::Chip* chip : m_subjects) chip->setChecked(chip->text() == subject);
        if (subject == m_input.subject) return;
        m_input.subject = subject;
        // The first tracker with the subject supplies parent and exam. If "Physics" is listed
        // under exam A and then exam B, A is taken, even when the form started with B. With no
        // match both keep their earlier values.
        for (const RevisionTracker& t : m_trackers) {
            if (t.subject != subject) continue;
            m_input.parent = t.parentSubject;
            m_input.exam = t.exam;
            break;
        }
    }
    // A copy, because chooseSubject searches the list on later clicks, after the constructor's
    // argument is gone.
    QList<RevisionTracker> m_trackers;
    AddTopicInput m_input;
    ui::TextField* m_name;
    QList<ui::Chip*> m_subjects;
    ConfidenceChips* m_confidence;
};

// The edit-topic form: the bin in the title line asks before removing.
class EditTopicForm : public QWidget {
public:
    // The original name is kept apart from the field, so the removal question still names the
    // stored topic after the user has typed something else.
    EditTopicForm(const RevisionTopic& topic, const QString& subject) : m_topicName(topic.name), m_subject(subject) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        m_name = new ui::TextField({.label = tr("Topic Name"), .hint = {}, .password = false, .prefixIcon = {}, .lines = 1});
        m_name->setObjectName(QStringLiteral("revisionEditName"));
        m_name->setText(topic.name);
        column->addWidget(m_name);
        column->addWidget(dialogCaption(tr("Confidence Level")));
        m_confidence = new ConfidenceChips(topic.confidence);
        column->addWidget(m_confidence);
    }
    // The leading false marks an edit; showEditTopicDialog puts true there for a removal.
    EditTopicInput values() const { return {false, m_name->text().trimmed(), m_confidence->chosen()}; }
    // Pauses on a second dialog and closes the form's own one only after a yes; a no leaves the
    // form and its edits as they were.
    ui::ViewTask askToRemove() {
        const QString item = QStringLiteral("Topic \"") + m_topicName + QLatin1Char('"');
        const QString message = tr("Are you sure you want to delete this topic from %1?").arg(m_subject);
        const bool yes = co_await showConfirmDeleteDialog(this, item, message);
        if (!yes) co_return;
        // The form's dialog may have closed while the question was open, so the route is looked up
        // after the wait and completed only if still active. "remove" is not the guarded id, so an
        // emptied name field does not matter here.
        if (ui::Route* route = ui::Route::of(this); route && route->isActive()) route->complete(QStringLiteral("remove"));
    }

private:
    QString m_topicName;
    QString m_subject;
    ui::TextField* m_name;
    ConfidenceChips* m_confidence;
};

}  // namespace

// --- Confidence chips ------------------------------------------------------------------

ConfidenceChips::ConfidenceChips(const QString& chosen, QWidget* parent) : QWidget(parent), m_chosen(chosen) {
    setObjectName(QStringLiteral("revisionConfidenceChips"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const QString& value : revision::confidenceValues()) {
        auto* chip = new ui::Chip(revision::confidenceChipText(value), ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("revisionConfidence_") + value);
        // The raw value is kept on the chip because its text is wording for display; choose()
        // compares this property.
        chip->setProperty("confidence", value);
        chip->setAccent(pal::confidenceColor(value));
        chip->setCheckable(true);
        // Together with the equal stretch below, this makes all chips the same width whatever
        // their text.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { choose(value); });
        row->addWidget(chip, 1);
        m_chips << chip;
    }
    // Has to follow the loop, since it ticks the chips gathered in m_chips. A value that belongs
    // to none of them leaves all unticked but is still kept in m_chosen.
    choose(chosen);
}

// Sets every chip anew, which keeps at most one value ticked. It also restores the tick that Qt
// removes when the chosen chip is clicked again.
void ConfidenceChips::choose(const QString& value) {
    m_chosen = value;
    for (ui::Chip* chip : m_chips) chip->setChecked(chip->property("confidence").toString() == value);
}

// --- The dialogs -------------------------------------------------------------------------

QCoro::Task<std::optional<NewTrackerInput>> showNewTrackerDialog(const QWidget* context, QString exam,
                                                                QStringList suggestions) {
    // The function is a coroutine, so its text and list arguments are taken by value; references
    // could be dead by the time it resumes.
    auto* form = new NewTrackerForm(exam, suggestions);
    // Filled by the guard and read after the wait, when the form can no longer be counted on.
    auto result = std::make_shared<std::optional<NewTrackerInput>>();
    ui::DialogSetup setup = formDialog(QObject::tr("New Subject Revision Tracker"), QStringLiteral("create_new_folder"),
                                       form, QStringLiteral("create"), QObject::tr("Create Tracker"),
                                       QStringLiteral("revisionNew"), 480);
    // Both template arguments are written out because a lambda is not a std::function, and the
    // compiler could not work them out from it.
    setup.guard = keepingWhatIsRead<NewTrackerForm, NewTrackerInput>(
        form, QStringLiteral("create"), result, [](const NewTrackerForm& f) -> std::optional<NewTrackerInput> {
            const NewTrackerInput v = f.values();
            // Only exam and subject are required; a tracker may come back with no parent and no
            // topics.
            if (v.exam.isEmpty() || v.subject.isEmpty()) return std::nullopt;
            return v;
        });
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, std::move(setup));
    // An empty answer never equals a string, so a dialog closed without an action ends here just
    // like "cancel". Past this line the guard has accepted the form, and the result holds a value.
    if (answer != QStringLiteral("create")) co_return std::nullopt;
    co_return *result;
}

QCoro::Task<std::optional<AddTopicInput>> showAddTopicDialog(const QWidget* context,
                                                             std::optional<RevisionTracker> target,
                                                             QString startExam, QList<RevisionTracker> trackers) {
    auto* form = new AddTopicForm(target, startExam, trackers);
    auto result = std::make_shared<std::optional<AddTopicInput>>();
    // The title names the subject only when it is already settled; otherwise the form itself
    // offers the choice.
    const QString title = target ? QObject::tr("Add Topic to %1").arg(target->subject) : QObject::tr("Add Revision Topic");
    ui::DialogSetup setup = formDialog(title, QStringLiteral("add_task"), form, QStringLiteral("add"),
                                       QObject::tr("Add Topic"), QStringLiteral("revisionAddTopic"), 440);
    setup.guard = keepingWhatIsRead<AddTopicForm, AddTopicInput>(
        form, QStringLiteral("add"), result, [](const AddTopicForm& f) -> std::optional<AddTopicInput> {
            // The name is the only condition. Without a target, the input can therefore carry no
            // subject if no chip was clicked, and the caller has to allow for that.
            if (f.name().isEmpty()) return std::nullopt;
            return f.values();
        });
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, std::move(setup));
    if (answer != QStringLiteral("add")) co_return std::nullopt;
    co_return *result;
}

QCoro::Task<std::optional<QString>> showAddSubtopicDialog(const QWidget* context, QString topicName) {
    // One field is the whole form here, so it goes in as the dialog's content and is also what the
    // guard reads.
    auto* field = new ui::TextField({.label = QObject::tr("Subtopic Name"),
                                     .hint = QObject::tr("e.g. Key Amendments, Exceptions..."),
                                     .password = false,
                                     .prefixIcon = {},
                                     .lines = 1});
    field->setObjectName(QStringLiteral("revisionSubtopicNameField"));
    auto result = std::make_shared<std::optional<QString>>();
    ui::DialogSetup setup = formDialog(QObject::tr("Add Subtopic"), QString(), field, QStringLiteral("add"),
                                       QObject::tr("Add Subtopic"), QStringLiteral("revisionAddSubtopic"), 400);
    setup.body = QObject::tr("Under \"%1\"").arg(topicName);
    setup.guard = keepingWhatIsRead<ui::TextField, QString>(
        field, QStringLiteral("add"), result, [](const ui::TextField& f) -> std::optional<QString> {
            const QString name = f.text().trimmed();
            if (name.isEmpty()) return std::nullopt;
            return name;
        });
    // The name takes the keyboard as the dialog opens.
    QPointer<QWidget> editor(field->editor());
    // The call is queued so that it runs from the event loop, after the code below has started to
    // show the dialog; a field not yet in a window cannot take the keyboard. Qt drops the call if
    // the field is deleted first, and the weak pointer covers the editor inside it.
    QMetaObject::invokeMethod(field, [editor] {
        if (editor) editor->setFocus(Qt::OtherFocusReason);
    }, Qt::QueuedConnection);
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, std::move(setup));
    if (answer != QStringLiteral("add")) co_return std::nullopt;
    co_return *result;
}

QCoro::Task<std::optional<EditTopicInput>> showEditTopicDialog(const QWidget* context, RevisionTopic topic,
                                                               QString subject) {
    auto* form = new EditTopicForm(topic, subject);
    // The bin goes into the title line and not the form, so it reaches the form through a weak
    // pointer.
    auto* bin = new ui::IconButton(QStringLiteral("delete_outline"), QObject::tr("Delete topic"), 20);
    bin->setObjectName(QStringLiteral("revisionEditDelete"));
    bin->setColor(pal::red());
    QPointer<EditTopicForm> guarded(form);
    // Naming the form as context ends the connection when the form is deleted, even if the button
    // lives longer.
    QObject::connect(bin, &QAbstractButton::clicked, form, [guarded] {
        if (guarded) guarded->askToRemove();
    });
    auto result = std::make_shared<std::optional<EditTopicInput>>();
    ui::DialogSetup setup = formDialog(QObject::tr("Edit Topic"), QString(), form, QStringLiteral("save"),
                                       QObject::tr("Save Changes"), QStringLiteral("revisionEdit"), 420);
    setup.titleTrailing = bin;
    setup.guard = keepingWhatIsRead<EditTopicForm, EditTopicInput>(
        form, QStringLiteral("save"), result, [](const EditTopicForm& f) -> std::optional<EditTopicInput> {
            const EditTopicInput v = f.values();
            if (v.name.isEmpty()) return std::nullopt;
            return v;
        });
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, std::move(setup));
    // This id comes from askToRemove, without the guard having read the form, so the result is
    // empty and a fixed value is returned. It has to be tested before the next line, which would
    // turn it into a cancel.
    if (answer == QStringLiteral("remove")) co_return EditTopicInput{true, {}, {}};
    if (answer != QStringLiteral("save")) co_return std::nullopt;
    // Reached only for "save", which the guard lets through with a name that is not empty.
    co_return *result;
}

}  // namespace journal
