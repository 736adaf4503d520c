/*
 * Shows one exam's checklist as rows and carries the student's edits to the device store and the
 * server. The constructor builds the fixed frame, shows the stored list if there is one and starts
 * a refresh. An edit changes m_topics through a checklist function and, when that reports a
 * change, goes on to persist(), which stores, reports, starts the save timer and rebuilds the
 * rows. Rows know their items by position only, so m_expanded and m_subtopicDrafts are keyed by
 * position and have to be shifted when an item goes.
 */
#include "exams/views/exam_checklist_widget.h"

#include "exams/domain/exam_checklist_service.h"
#include "exams/views/exams_palette.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/mounted.h"
#include "ui/surface.h"
#include "ui/text_field.h"
#include "ui/toggles.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace pal = exams::palette;

namespace {

// Also the width kept free in rows without an arrow, and part of the sub-items' indent.
constexpr int kArrowBox = 26;
constexpr int kSubIndent = 34;
constexpr int kRowGap = 6;

using pal::rgba;

ExamChecklistService& service() { return ExamChecklistService::instance(); }

// A name that ticks its item on a click, grey and struck through when done.
class ItemName : public ui::Label {
public:
    ItemName(const QString& text, bool done, bool small, std::function<void()> onTap)
        : ui::Label(text, small ? ui::TextStyles::Caption : ui::TextStyles::Body), m_onTap(std::move(onTap)) {
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        if (done) {
            setRole(AppColors::Role::TextMuted);
            QFont f = font();
            f.setStrikeOut(true);
            setFont(f);
        } else {
            setRole(AppColors::Role::TextPrimary);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_onTap) {
            // The tap leads to a rebuild that hides this label and schedules its deletion, so
            // nothing touches the label afterwards.
            m_onTap();
            return;
        }
        ui::Label::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

ui::Checkbox* checkBox(bool done, const QString& name) {
    auto* box = new ui::Checkbox;
    box->setColor(rgba(AppColors::emerald));
    // The rows listen to clicked, which setChecked does not emit, so building a ticked box does
    // not toggle its item.
    box->setChecked(done);
    box->setAccessibleName(name);
    return box;
}

ui::IconButton* smallIcon(const QString& icon, const QString& tip, qreal px) {
    auto* button = new ui::IconButton(icon, tip, px);
    button->setDiameter(kArrowBox);
    button->setRole(AppColors::Role::TextMuted);
    return button;
}

ui::IconButton* addButton(const QString& tip, qreal px) {
    auto* add = new ui::IconButton(QStringLiteral("add"), tip, px);
    add->setColor(QColor::fromRgba(AppColors::onColor));
    add->setBackground(rgba(AppColors::emerald));
    return add;
}

}  // namespace

ExamChecklistWidget::ExamChecklistWidget(const QString& examTitle, std::function<void(int)> onProgress, QWidget* parent)
    : QWidget(parent), m_examTitle(examTitle), m_onProgress(std::move(onProgress)) {
    setObjectName(QStringLiteral("examChecklist"));
    m_saveTimer.setParent(this);
    connect(&m_saveTimer, &ClockTimer::timeout, this, [this] {
        if (ui::isMounted(this)) sendNow();
    });

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);

    m_loadingLine = new QWidget;
    auto* loadingRow = new QHBoxLayout(m_loadingLine);
    loadingRow->setContentsMargins(0, 8, 0, 8);
    loadingRow->addStretch();
    auto* spinner = new ui::Spinner(16);
    spinner->setColor(rgba(AppColors::emerald));
    loadingRow->addWidget(spinner);
    loadingRow->addWidget(new ui::Label(QStringLiteral("Loading checklist…"), ui::TextStyles::Caption));
    loadingRow->addStretch();
    m_column->addWidget(m_loadingLine);

    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("examChecklistCard"));
    // Starts from the theme's card look and replaces only colour, radius and shadows, so the rest
    // follows AppTheme.
    card->setDecoration([](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.color = AppColors::getCardSurfaceLight(w);
        d.radius = CornerRadii::all(14);
        d.shadows.clear();
        return d;
    });
    m_card = card;
    auto* cardColumn = card->column(12, 8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* icon = new ui::Icon(QStringLiteral("checklist"), 18);
    icon->setColor(rgba(AppColors::emerald));
    header->addWidget(icon);
    m_title = new ui::Label(QString(), ui::TextStyles::Label);
    m_title->setObjectName(QStringLiteral("examChecklistTitle"));
    header->addWidget(m_title, 1);
    m_savingMark = new QWidget;
    m_savingMark->setObjectName(QStringLiteral("examChecklistSaving"));
    auto* savingRow = new QHBoxLayout(m_savingMark);
    savingRow->setContentsMargins(0, 0, 0, 0);
    savingRow->setSpacing(4);
    savingRow->addWidget(new ui::Spinner(12));
    savingRow->addWidget(new ui::Label(QStringLiteral("Saving"), ui::TextStyles::Caption));
    header->addWidget(m_savingMark);
    cardColumn->addLayout(header);

    m_list = new QWidget;
    auto* listColumn = new QVBoxLayout(m_list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(kRowGap);
    cardColumn->addWidget(m_list);

    auto* inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    auto* field = new ui::TextField({.label = {}, .hint = QStringLiteral("Add checklist item"), .password = false, .prefixIcon = {}, .lines = 1});
    field->setObjectName(QStringLiteral("examChecklistNewItem"));
    m_itemField = field->lineEdit();
    inputRow->addWidget(field, 1);
    auto* add = addButton(QStringLiteral("Add checklist item"), 20);
    add->setObjectName(QStringLiteral("examChecklistAdd"));
    inputRow->addWidget(add, 0, Qt::AlignVCenter);
    // Shared by the add button and the field's submit; the text is read when either fires.
    const auto addTyped = [this] { addItem(m_itemField->text()); };
    connect(add, &QAbstractButton::clicked, this, addTyped);
    connect(field, &ui::TextField::submitted, this, addTyped);
    cardColumn->addLayout(inputRow);
    m_column->addWidget(card);

    const Checklist stored = service().stored(m_examTitle);
    // An empty stored list counts as none: the loading line then stays until load() has finished.
    if (!stored.isEmpty()) {
        m_topics = stored;
        m_loading = false;
    }
    // The widgets that rebuild() fills or hides must all exist by here. It runs before load() so
    // that the stored list or the loading line is in place while the refresh is under way.
    rebuild();
    load();
}

ExamChecklistWidget::~ExamChecklistWidget() {
    // A change still waiting for its save is sent now; its request runs on.
    if (m_saveTimer.isActive()) {
        m_saveTimer.stop();
        service().save(m_examTitle, m_topics);
    }
}

ui::ViewTask ExamChecklistWidget::load() {
    std::optional<Checklist> fresh = co_await service().refresh(m_examTitle);
    // A change made meanwhile is newer than the server's copy.
    if (fresh && !m_changedWhileLoading) {
        m_topics = *fresh;
        service().store(m_examTitle, *fresh, false);
    }
    // Reached also when the refresh brought nothing, so the card replaces the loading line either
    // way and items can be added.
    m_loading = false;
    rebuild();
}

void ExamChecklistWidget::persist() {
    if (m_loading) m_changedWhileLoading = true;
    service().store(m_examTitle, m_topics);
    // The callback may be empty. It hears of edits only; taking over a stored or refreshed list
    // does not call it.
    if (m_onProgress) m_onProgress(checklist::percent(m_topics));
    // Starting again moves the deadline: edits at 0, 300 and 600 ms lead to one save at 1000 ms.
    m_saveTimer.start(kSaveDelayMs);
    rebuild();
}

ui::ViewTask ExamChecklistWidget::sendNow() {
    // A count and not a flag, because an edit can start a second save while the first is still
    // awaited. With two under way the count goes 2, 1, 0, and the "Saving" mark goes only at 0.
    ++m_saving;
    rebuild();
    const bool sent = co_await service().save(m_examTitle, m_topics);
    --m_saving;
    rebuild();
    // Comes after the count has dropped, so a listener that asks isSaving() gets the state without
    // this request.
    Q_EMIT saveFinished(sent);
}

void ExamChecklistWidget::addItem(const QString& text) {
    // A text that is not accepted stays in the field, and nothing is stored or sent.
    if (!checklist::addTopic(m_topics, text)) return;
    m_itemField->clear();
    persist();
}

void ExamChecklistWidget::toggleItem(qsizetype index) {
    if (checklist::toggleTopic(m_topics, index)) persist();
}

void ExamChecklistWidget::deleteItem(qsizetype index) {
    if (!checklist::removeTopic(m_topics, index)) return;
    // The panels and drafts behind it move up with their items.
    QSet<qsizetype> expanded;
    // Positions behind the deleted item drop by one and its own entry goes. Deleting item 1 with
    // panels 0, 1 and 3 open leaves 0 and 2. A new set is filled because m_expanded must not
    // change while it is being walked.
    for (qsizetype i : std::as_const(m_expanded)) {
        if (i != index) expanded.insert(i > index ? i - 1 : i);
    }
    m_expanded = expanded;
    QHash<qsizetype, QString> drafts;
    for (auto it = m_subtopicDrafts.cbegin(); it != m_subtopicDrafts.cend(); ++it) {
        // The same shift for the typed texts; what was typed under the deleted item goes with it.
        if (it.key() != index) drafts.insert(it.key() > index ? it.key() - 1 : it.key(), it.value());
    }
    m_subtopicDrafts = drafts;
    persist();
}

void ExamChecklistWidget::togglePanel(qsizetype index) {
    if (index < 0 || index >= m_topics.size()) return;
    // QSet::remove tells whether the position was there, so this one call closes an open panel and
    // otherwise falls through to opening it.
    if (!m_expanded.remove(index)) {
        m_expanded.insert(index);
        // addSubItem() and the field's textChanged handler ignore a position without a draft, so
        // an opened panel needs one, even if empty. An existing draft is kept: text typed before
        // the panel was closed is there again when it reopens.
        if (!m_subtopicDrafts.contains(index)) m_subtopicDrafts.insert(index, QString());
    }
    // Opening or closing a panel is no change to the list, so it bypasses persist(): nothing is
    // stored or sent.
    rebuild();
}

void ExamChecklistWidget::addSubItem(qsizetype index, const QString& text) {
    if (!m_subtopicDrafts.contains(index)) return;
    if (!checklist::addSubtopic(m_topics, index, text)) return;
    // Must come before persist(), whose rebuild fills the new field from the draft; otherwise the
    // text just added would show up in it again.
    m_subtopicDrafts[index].clear();
    persist();
}

void ExamChecklistWidget::toggleSubItem(qsizetype index, qsizetype sub) {
    if (checklist::toggleSubtopic(m_topics, index, sub)) persist();
}

void ExamChecklistWidget::deleteSubItem(qsizetype index, qsizetype sub) {
    if (checklist::removeSubtopic(m_topics, index, sub)) persist();
}

// ---- The view ---------------------------------------------------------------

void ExamChecklistWidget::rebuild() {
    m_loadingLine->setVisible(m_loading);
    m_card->setVisible(!m_loading);
    m_title->setText(m_topics.isEmpty() ? QStringLiteral("Checklist")
                                        : QStringLiteral("Checklist (%1)").arg(m_topics.size()));
    m_savingMark->setVisible(m_saving > 0);

    // The sub-item field that has the focus keeps it across the rebuild.
    std::optional<qsizetype> focused;
    // The rows are about to be replaced, so the position is remembered and not the widget. The
    // "Add checklist item" field lies outside m_list, is never rebuilt and needs no such help.
    if (QWidget* f = focusWidget(); f && m_list->isAncestorOf(f)) {
        const QVariant index = f->property("subtopicIndex");
        if (index.isValid()) focused = index.toLongLong();
    }
    m_subFields.clear();
    auto* column = static_cast<QVBoxLayout*>(m_list->layout());
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    // The widget goes by deleteLater because this rebuild may have been started by a click on that
    // very row, whose handler is still running; hiding it takes it off the screen until then.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (qsizetype i = 0; i < m_topics.size(); ++i) column->addWidget(buildTopic(i));
    m_list->setVisible(!m_topics.isEmpty());
    if (focused) {
        // Finds nothing when no field was built for that position, as when its panel has been
        // closed; the focus is then not set.
        if (QLineEdit* edit = m_subFields.value(*focused)) edit->setFocus();
    }
}

QWidget* ExamChecklistWidget::buildTopic(qsizetype index) {
    // The reference serves only while the row is built. The handlers below capture the position
    // instead, which holds as long as the row is shown, because edits and a finished load both end
    // in a rebuild with new rows.
    const ChecklistTopic& topic = m_topics.at(index);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("examChecklistItem%1").arg(index));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const bool hasSubs = !topic.subtopics.isEmpty();
    const bool open = m_expanded.contains(index);
    if (hasSubs) {
        auto* arrow = smallIcon(open ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"),
                                open ? QStringLiteral("Hide sub-items") : QStringLiteral("Show sub-items"), 20);
        arrow->setObjectName(QStringLiteral("examChecklistArrow%1").arg(index));
        connect(arrow, &QAbstractButton::clicked, this, [this, index] { togglePanel(index); });
        row->addWidget(arrow);
    } else {
        // Keeps the arrow's place free in a row that has none.
        row->addSpacing(kArrowBox);
    }
    auto* box = checkBox(topic.isCompleted, topic.name);
    box->setObjectName(QStringLiteral("examChecklistCheck%1").arg(index));
    connect(box, &QAbstractButton::clicked, this, [this, index] { toggleItem(index); });
    row->addWidget(box, 0, Qt::AlignTop);
    row->addWidget(new ItemName(topic.name, topic.isCompleted, false, [this, index] { toggleItem(index); }), 1);
    auto* remove = smallIcon(QStringLiteral("delete_outline"), QStringLiteral("Delete item"), 18);
    remove->setObjectName(QStringLiteral("examChecklistDelete%1").arg(index));
    connect(remove, &QAbstractButton::clicked, this, [this, index] { deleteItem(index); });
    row->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(row);

    auto* under = new QVBoxLayout;
    // 34 + 26 / 2 = 47 pixels from the left.
    under->setContentsMargins(kSubIndent + kArrowBox / 2, 0, 0, 0);
    under->setSpacing(4);
    if (open) {
        for (qsizetype s = 0; s < topic.subtopics.size(); ++s) under->addWidget(buildSubtopic(index, s));
        auto* fieldRow = new QHBoxLayout;
        fieldRow->setSpacing(6);
        auto* field = new ui::TextField({.label = {}, .hint = QStringLiteral("Add subtopic"), .password = false, .prefixIcon = {}, .lines = 1});
        field->setObjectName(QStringLiteral("examChecklistSubField%1").arg(index));
        // The mark by which rebuild() recognises a focused sub-item field and its position.
        field->lineEdit()->setProperty("subtopicIndex", QVariant::fromValue<qlonglong>(index));
        m_subFields.insert(index, field->lineEdit());
        // Filled before textChanged is connected, so putting the draft back is not taken for
        // typing.
        field->setText(m_subtopicDrafts.value(index));
        connect(field, &ui::TextField::textChanged, this, [this, index](const QString& text) {
            // Without the check, operator[] would create a draft for a position that has none.
            if (m_subtopicDrafts.contains(index)) m_subtopicDrafts[index] = text;
        });
        // The connections below have the view as their context, not the field. The pointer turns
        // null once the field is deleted, and the handler then does nothing.
        QPointer<ui::TextField> guarded(field);
        const auto addTyped = [this, index, guarded] {
            if (guarded) addSubItem(index, guarded->text());
        };
        connect(field, &ui::TextField::submitted, this, addTyped);
        fieldRow->addWidget(field, 1);
        auto* add = addButton(QStringLiteral("Add subtopic"), 16);
        add->setObjectName(QStringLiteral("examChecklistSubAdd%1").arg(index));
        add->setDiameter(28);
        connect(add, &QAbstractButton::clicked, this, addTyped);
        fieldRow->addWidget(add, 0, Qt::AlignVCenter);
        under->addLayout(fieldRow);
    }
    // Without sub-items there is no arrow, so this link opens and closes the panel. That also
    // covers an open panel whose last sub-item was deleted: its position stays in m_expanded and
    // the input field remains.
    if (!hasSubs) {
        auto* link = new ui::Button(QStringLiteral("+ Add subtopic"), ui::Button::Variant::Text);
        link->setObjectName(QStringLiteral("examChecklistSubLink%1").arg(index));
        link->setColors(Qt::transparent, pal::ink(AppColors::emerald, this));
        link->setPadding(QMargins(2, 2, 2, 2));
        link->setTextStyle(ui::TextStyles::Caption, 700);
        connect(link, &QAbstractButton::clicked, this, [this, index] {
            if (!m_subtopicDrafts.contains(index)) m_subtopicDrafts.insert(index, QString());
            togglePanel(index);
        });
        under->addWidget(link, 0, Qt::AlignLeft);
    }
    column->addLayout(under);
    return block;
}

QWidget* ExamChecklistWidget::buildSubtopic(qsizetype index, qsizetype sub) {
    // Both positions must be in range, as at() does not accept others; the loop in buildTopic()
    // sees to that.
    const ChecklistSubtopic& s = m_topics.at(index).subtopics.at(sub);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("examChecklistSub%1_%2").arg(index).arg(sub));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* box = checkBox(s.isCompleted, s.name);
    // Captures the two positions, which hold until the next rebuild replaces this row.
    connect(box, &QAbstractButton::clicked, this, [this, index, sub] { toggleSubItem(index, sub); });
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(new ItemName(s.name, s.isCompleted, true, [this, index, sub] { toggleSubItem(index, sub); }), 1);
    auto* remove = smallIcon(QStringLiteral("close"), QStringLiteral("Delete sub-item"), 16);
    connect(remove, &QAbstractButton::clicked, this, [this, index, sub] { deleteSubItem(index, sub); });
    layout->addWidget(remove, 0, Qt::AlignTop);
    return row;
}
