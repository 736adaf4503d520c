/*
 * Lets the student pick a preset exam or add a typed name, and closes the sheet with that name as
 * its result. The query, the presets, the chosen exams and the loading flag are the whole state;
 * typing or a new preset list changes it, and one rebuild then derives all that is visible from
 * it. The rules for filtering and for the custom entry come from the profile functions. A tap on a
 * row, a tap on the custom box and the Enter key meet in one method, which completes the
 * surrounding route.
 */
#include "account/views/add_exam_sheet.h"

#include "ui/divider.h"
#include "ui/app_colors.h"
#include "ui/sheet_widgets.h"
#include "account/domain/profile_logic.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/root_navigator.h"
#include "ui/style.h"
#include "ui/text_field.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace account {

namespace {

// Used with 20 more for both the fixed height and the size hint, giving 500 in each; change them
// together.
constexpr int kBodyHeight = 480;

// The widget argument is ignored, so every row has the same look.
BoxDecoration rowLook(const QWidget*) {
    BoxDecoration d;
    d.color = Qt::transparent;
    d.radius = CornerRadii::all(10);
    return d;
}

}  // namespace

AddExamSheet::AddExamSheet(const QStringList& presets, const QStringList& chosen, bool loading, QWidget* parent)
    : QWidget(parent), m_presets(presets), m_chosen(chosen), m_loading(loading) {
    setObjectName(QStringLiteral("addExamSheet"));
    // A fixed height keeps the sheet from jumping as the result list grows and shrinks while
    // typing.
    setFixedHeight(kBodyHeight + 20);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);
    column->addWidget(ui::sheetHandle(this));
    auto* title = new ui::Label(tr("Add Target Exam"), ui::TextStyles::Title, AppColors::Role::TextPrimary, this);
    column->addWidget(title);
    auto* sub = new ui::Label(tr("Choose from active competitive exam presets or enter a custom name."), ui::TextStyles::Caption,
                              AppColors::Role::TextSecondary, this);
    sub->setWordWrap(true);
    column->addWidget(sub);

    m_search = new ui::TextField({.label = QString(),
                                  .hint = tr("Search or type exam name (e.g. SSC CGL)..."),
                                  .password = false,
                                  .prefixIcon = QStringLiteral("search"),
                                  .lines = 1},
                                 this);
    m_search->setObjectName(QStringLiteral("addExamSearch"));
    connect(m_search, &ui::TextField::textChanged, this, [this](const QString& text) {
        // Stored as typed, spaces included; the places that add or show a custom name trim it
        // themselves.
        m_query = text;
        rebuild();
    });
    connect(m_search, &ui::TextField::submitted, this, [this] {
        // Enter prefers the custom entry: "ssc" with three matching presets adds "ssc" itself.
        // Only when no custom entry is offered, as when the text equals a preset, does it take a
        // preset, and then just if a single one is listed. With several listed, Enter does
        // nothing.
        if (showsCustomRow()) choose(m_query.trimmed());
        else if (m_shown.size() == 1) choose(m_shown.first());
    });
    column->addWidget(m_search);

    m_custom = new ui::TapBox(this);
    m_custom->setObjectName(QStringLiteral("addExamCustom"));
    m_custom->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::accent, 0.10);
        d.borderColor = AppColors::withOpacity(AppColors::accent, 0.35);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(12);
        (void)w;
        return d;
    });
    auto* customRow = new QHBoxLayout(m_custom);
    customRow->setContentsMargins(14, 12, 14, 12);
    customRow->setSpacing(10);
    auto* plus = new ui::Icon(QStringLiteral("add_circle_outline"), 20, m_custom);
    plus->setColor(QColor::fromRgba(AppColors::accent));
    customRow->addWidget(plus);
    m_customText = new ui::Label(QString(), ui::TextStyles::Heading, AppColors::Role::TextPrimary, m_custom);
    m_customText->setColor(QColor::fromRgba(AppColors::accent));
    // The box shows whatever was typed, so a long name is cut with an ellipsis instead of widening
    // the sheet.
    m_customText->setElide(Qt::ElideRight);
    customRow->addWidget(m_customText, 1);
    connect(m_custom, &QAbstractButton::clicked, this, [this] { choose(m_query.trimmed()); });
    column->addWidget(m_custom);

    m_spinner = new ui::Spinner(28, this);
    m_spinner->setObjectName(QStringLiteral("addExamSpinner"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    auto* scroll = new QScrollArea(this);
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    m_results = new QWidget(scroll);
    m_results->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_results);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    scroll->setWidget(m_results);
    m_results->setAutoFillBackground(false);  // setWidget() turned it on
    // The list and the empty text below have the same stretch and are never shown together, so
    // whichever is visible fills the rest of the sheet.
    column->addWidget(scroll, 1);

    m_empty = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextMuted, this);
    m_empty->setObjectName(QStringLiteral("addExamEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty, 1);

    // Must come after all the widgets above exist, because it uses the custom box, the spinner,
    // the scroll area, the list layout and the empty text without null checks.
    rebuild();
    // The field has the focus as soon as the sheet shows.
    QTimer::singleShot(0, this, [this] { m_search->lineEdit()->setFocus(); });
}

QSize AddExamSheet::sizeHint() const { return {560, kBodyHeight + 20}; }

// Lets the presets arrive after the sheet has opened: the typed query and the chosen exams stay,
// and the rows are worked out again.
void AddExamSheet::setPresets(const QStringList& presets, bool loading) {
    m_presets = presets;
    m_loading = loading;
    rebuild();
}

// Sets only the field; m_query and the rows follow through the field's textChanged connection.
void AddExamSheet::setQuery(const QString& query) { m_search->setText(query); }

// Does not look at m_loading, so a custom name can be added while the presets are still being
// fetched.
bool AddExamSheet::showsCustomRow() const { return profile::offersCustom(m_query, m_presets, m_chosen); }
bool AddExamSheet::showsSpinner() const { return m_loading; }

QString AddExamSheet::emptyText() const {
    return m_query.isEmpty() ? tr("All available presets are already selected.")
                             : tr("No matching presets found.\nTap above to add as custom exam.");
}

// Rebuilds the rows from nothing on each change. Exactly one of the spinner, the list and the
// empty text is switched on: the spinner while loading, otherwise the list if it has rows,
// otherwise the text. The custom box is decided separately and can stand beside each of them.
void AddExamSheet::rebuild() {
    const bool custom = showsCustomRow();
    m_custom->setVisible(custom);
    if (custom) m_customText->setText(tr("Add custom: \"") + m_query.trimmed() + QStringLiteral("\""));

    // takeAt() hands over the layout item but not its widget, so both need freeing; the closing
    // stretch has no widget. Since deleteLater() waits for the event loop, the old rows are hidden
    // at once so that they do not show among the new ones.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Empty while loading, so Enter cannot pick a preset that is not on screen.
    m_shown = m_loading ? QStringList() : profile::availablePresets(m_presets, m_chosen, m_query);
    m_spinner->setVisible(m_loading);
    m_scroll->setVisible(!m_loading && !m_shown.isEmpty());
    m_empty->setVisible(!m_loading && m_shown.isEmpty());
    m_empty->setText(emptyText());
    for (int i = 0; i < m_shown.size(); ++i) {
        const QString name = m_shown[i];
        // Dividers go between rows only: three presets get two lines.
        if (i > 0) {
            auto* line = new ui::Divider(m_results);
            line->setOpacity(0.7);
            m_list->addWidget(line);
        }
        auto* row = new ui::TapBox(m_results);
        // The number is the position in the filtered list, so the same preset can have another
        // name after the query changes.
        row->setObjectName(QStringLiteral("addExamPreset%1").arg(i));
        row->setDecoration(rowLook);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 12, 8, 12);
        h->setSpacing(12);
        auto* school = new ui::Icon(QStringLiteral("school"), 20, row);
        school->setColor(QColor::fromRgba(AppColors::accent));
        h->addWidget(school);
        auto* label = new ui::Label(name, ui::TextStyles::Body, AppColors::Role::TextPrimary, row);
        label->setElide(Qt::ElideRight);
        h->addWidget(label, 1);
        auto* add = new ui::Icon(QStringLiteral("add"), 20, row);
        add->setRole(AppColors::Role::TextMuted);
        h->addWidget(add);
        // The name is captured by value because m_shown is replaced on the next rebuild.
        connect(row, &QAbstractButton::clicked, this, [this, name] { choose(name); });
        m_list->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay together at the top.
    m_list->addStretch();
}

// The single way out with a result. Blank names are ignored and the sheet stays open; otherwise
// the route completes with the name exactly as passed. Without a surrounding route nothing
// happens.
void AddExamSheet::choose(const QString& name) {
    if (name.trimmed().isEmpty()) return;
    if (auto* route = ui::Route::of(this)) route->complete(QVariant(name));
}

}  // namespace account
