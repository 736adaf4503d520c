/*
 * Builds the form shown at the end of a focus session and turns the button pressed into one
 * SessionModalResult. The subject box and the mood chips write their choice into members as the
 * user changes them, while the notes are read from their field only on closing. Each of the
 * buttons that end the dialog goes through close(), which completes the surrounding route with the
 * result, and show() hands that result to the awaiting caller.
 */
#include "timer/views/focus_session_complete_modal.h"

#include "ui/app_colors.h"
#include "timer/domain/timer_texts.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/label.h"
#include "ui/text_field.h"

#include <QAbstractButton>
#include <QComboBox>
#include "ui/dropdown_field.h"
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

ui::Label* sectionLabel(const QString& text, QWidget* parent) {
    return new ui::Label(text, ui::TextStyles::Label, AppColors::Role::TextSecondary, parent);
}

}  // namespace

const QList<std::pair<QString, QString>>& FocusSessionCompleteModal::moods() {
    static const QList<std::pair<QString, QString>> table = {
        {QStringLiteral("Great"), QStringLiteral("😄")},    {QStringLiteral("Good"), QStringLiteral("😊")},
        {QStringLiteral("Okay"), QStringLiteral("😐")},     {QStringLiteral("Bad"), QStringLiteral("😔")},
        {QStringLiteral("Terrible"), QStringLiteral("😫")},
    };
    return table;
}

QStringList FocusSessionCompleteModal::subjectOptions(const QStringList& subjects, const QString& selected) {
    QStringList options = subjects;
    if (options.isEmpty()) {
        options = {QStringLiteral("Mathematics"),      QStringLiteral("Physics"),   QStringLiteral("Chemistry"),
                   QStringLiteral("Biology"),          QStringLiteral("Reasoning"), QStringLiteral("English"),
                   QStringLiteral("General Awareness")};
    }
    // The result is sure to contain `selected`, which the constructor relies on when it looks up
    // the index to preselect. With subjects {"Physics"} and "History" selected, the options are
    // "History", "Physics".
    if (!options.contains(selected)) options.prepend(selected);
    return options;
}

FocusSessionCompleteModal::FocusSessionCompleteModal(QStringList subjects, int focusedSeconds, QString initialSubject,
                                                     QWidget* parent)
    : QWidget(parent), m_subjects(std::move(subjects)) {
    setObjectName(QStringLiteral("sessionCompleteModal"));
    // An empty subject would otherwise be put in front of the options as a blank entry.
    m_selectedSubject = initialSubject.isEmpty() ? QStringLiteral("Mathematics") : initialSubject;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    auto* title = new ui::Label(tr("Focus session completed 🎉"), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
    title->setObjectName(QStringLiteral("sessionModalTitle"));
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    auto* closeButton = new ui::IconButton(QStringLiteral("close"), 20, this);
    closeButton->setObjectName(QStringLiteral("sessionModalClose"));
    closeButton->setToolTip(tr("Close"));
    titleRow->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(titleRow);
    column->addSpacing(6);

    auto* duration = new ui::Label(timertext::clockTime(focusedSeconds) + tr(" of focused study"), ui::TextStyles::Body,
                                   AppColors::Role::TextSecondary, this);
    duration->setObjectName(QStringLiteral("sessionModalDuration"));
    duration->setAlignment(Qt::AlignHCenter);
    column->addWidget(duration);
    column->addSpacing(18);

    column->addWidget(sectionLabel(tr("Subject"), this));
    column->addSpacing(8);
    // The kit's drop-down (its combo box keeps the name tests look for).
    auto* subjectField = new ui::DropdownField({}, this);
    subjectField->setObjectName(QStringLiteral("sessionModalSubjectField"));
    m_subjectBox = subjectField->comboBox();
    m_subjectBox->setObjectName(QStringLiteral("sessionModalSubject"));
    const QStringList options = subjectOptions(m_subjects, m_selectedSubject);
    subjectField->setItems(options);
    m_subjectBox->setCurrentIndex(static_cast<int>(options.indexOf(m_selectedSubject)));
    // Connected after the items and the index are set, so filling the box cannot overwrite the
    // initial subject. An empty text is ignored, and the last real choice stays.
    connect(m_subjectBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) m_selectedSubject = text;
    });
    column->addWidget(subjectField);
    column->addSpacing(18);

    column->addWidget(sectionLabel(tr("How do you feel?"), this));
    column->addSpacing(8);
    auto* moodRow = new QHBoxLayout;
    moodRow->setSpacing(8);
    for (const auto& [label, emoji] : moods()) {
        // One mood: its emoji above its label; the chosen one is tinted.
        auto* chip = new ui::Chip(label, ui::Chip::Variant::Choice, this);
        chip->setEmoji(emoji, /*above=*/true);
        chip->setTextStyle(ui::TextStyles::Caption, 500, 800);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        chip->setFocusPolicy(Qt::StrongFocus);
        chip->setToolTip(label);
        chip->setObjectName(QStringLiteral("sessionModalMood") + label);
        // The label is a structured binding, so it is copied into the lambda by an init capture;
        // the copy also outlives the loop.
        connect(chip, &QAbstractButton::clicked, this, [this, label = label] { selectMood(label); });
        // Chips are stored in the order of moods(), because selectMood() pairs the two lists by
        // index.
        m_moodChips << chip;
        moodRow->addWidget(chip, 1);
    }
    column->addLayout(moodRow);
    column->addSpacing(18);

    column->addWidget(sectionLabel(tr("What did you work on during this session?"), this));
    column->addSpacing(8);
    ui::TextField::Options notesOptions;
    notesOptions.hint = tr("Describe what you studied or accomplished...");
    notesOptions.lines = 3;
    m_notes = new ui::TextField(notesOptions, this);
    m_notes->setObjectName(QStringLiteral("sessionModalNotes"));
    column->addWidget(m_notes);
    column->addSpacing(20);

    auto* save = new ui::Button(tr("Save Session"), ui::Button::Variant::Primary, this);
    save->setObjectName(QStringLiteral("sessionModalSave"));
    save->setTextStyle(ui::TextStyles::Heading, 700);
    column->addWidget(save);
    column->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* cont = new ui::Button(tr("Continue session"), ui::Button::Variant::Secondary, this);
    cont->setObjectName(QStringLiteral("sessionModalContinue"));
    cont->setTextStyle(ui::TextStyles::Label, 600);
    auto* discard = new ui::Button(tr("Discard"), ui::Button::Variant::Secondary, this);
    discard->setObjectName(QStringLiteral("sessionModalDiscard"));
    discard->setTextStyle(ui::TextStyles::Label, 700);
    discard->setColors(Qt::transparent, QColor::fromRgba(AppColors::failure),
                       AppColors::withOpacity(AppColors::failure, 0.45));
    // The stretch factors share the row 6 to 4: of 310 px, 10 go to the gap, 180 to Continue and
    // 120 to Discard, as long as the buttons' minimum widths allow it.
    row->addWidget(cont, 6);
    row->addWidget(discard, 4);
    column->addLayout(row);

    connect(save, &QAbstractButton::clicked, this, [this] { close(SessionModalResultType::save); });
    connect(cont, &QAbstractButton::clicked, this, [this] { close(SessionModalResultType::continueSession); });
    // The cross counts as Continue, so it still yields a result and does not drop the session.
    connect(closeButton, &QAbstractButton::clicked, this, [this] { close(SessionModalResultType::continueSession); });
    connect(discard, &QAbstractButton::clicked, this, [this] { close(SessionModalResultType::discard); });

    // Marks the default mood; it has to follow the loop that creates the chips.
    selectMood(m_selectedMood);
}

// Stores the mood and sets the checked state of every chip anew, so a second click on the chosen
// chip leaves it chosen. The comparison ignores case. A mood outside the table would leave all
// chips unchecked.
void FocusSessionCompleteModal::selectMood(const QString& mood) {
    m_selectedMood = mood;
    for (int i = 0; i < m_moodChips.size(); ++i) {
        auto* chip = static_cast<QAbstractButton*>(m_moodChips[i]);
        chip->setChecked(moods()[i].first.toLower() == m_selectedMood.toLower());
    }
}

// Gathers the current choices and completes the route with them. Subject, mood and notes are
// filled in for Discard as well, so the caller must look at the type first. The name hides
// QWidget::close() within this class.
void FocusSessionCompleteModal::close(SessionModalResultType type) {
    SessionModalResult result;
    result.type = type;
    result.subject = m_selectedSubject;
    result.mood = m_selectedMood;
    result.notes = m_notes->text().trimmed();
    // Without a surrounding route, as when the widget is used on its own, nothing happens. The
    // QVariant needs the metatype declared beside the struct.
    if (auto* route = ui::Route::of(this)) route->complete(QVariant::fromValue(result));
}

QCoro::Task<std::optional<SessionModalResult>> FocusSessionCompleteModal::show(const QWidget* context,
                                                                               QStringList subjects, int focusedSeconds,
                                                                               QString initialSubject) {
    ui::DialogOptions options;
    options.objectName = QStringLiteral("sessionCompleteRoute");
    options.maxWidth = 440;
    // A stray tap outside must not lose the session, so the user has to decide with a button or
    // Escape.
    options.barrierDismissible = false;
    options.padding = QMargins(22, 20, 22, 22);
    auto* content = new FocusSessionCompleteModal(std::move(subjects), focusedSeconds, std::move(initialSubject));
    co_return co_await ui::showDialog<SessionModalResult>(context, content, options);
}
