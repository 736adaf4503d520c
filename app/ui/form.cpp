/*
 * Runs the rules of a form's fields and shows, clears and reports their messages. Each add()
 * overload reduces its field to an Entry of callbacks, so validate() and revalidate() treat all
 * kinds alike through check(). m_live connects the two: change signals arrive from the start, but
 * they have an effect only between a validate() and the next clearErrors().
 */
#include "ui/form.h"

#include "ui/dropdown_field.h"
#include "ui/layouts.h"
#include "ui/number_field.h"
#include "ui/text_field.h"
#include "ui/toggles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QTimer>

namespace ui {

Form::Form(QObject* parent) : QObject(parent) {}

void Form::add(TextField* field, Rule rule) {
    addEntry({field, field->editor(), std::move(rule), {}, [field](const QString& m) { field->setError(m); }, {}});
    // The form is the context object, so the connection ends when either the form or the field is
    // destroyed.
    connect(field, &TextField::textChanged, this, [this, field] { revalidate(field); });
}

void Form::add(NumberField* field, Rule rule) {
    addEntry({field, field->lineEdit(), std::move(rule), [field] { return field->validationError(); },
              [field](const QString& m) { field->setError(m); }, {}});
    connect(field, &NumberField::valueChanged, this, [this, field] { revalidate(field); });
}

void Form::add(DropdownField* field, Rule rule) {
    addEntry({field, field->comboBox(), std::move(rule), {}, [field](const QString& m) { field->setError(m); }, {}});
    connect(field, &DropdownField::currentTextChanged, this, [this, field] { revalidate(field); });
}

void Form::add(ToggleControl* field, Rule rule) {
    addEntry({field, field, std::move(rule), {}, [field](const QString& m) { field->setError(m); }, {}});
    connect(field, &QAbstractButton::toggled, this, [this, field] { revalidate(field); });
}

void Form::add(RadioGroup* field, Rule rule) {
    // No focus widget is stored for a group; validate() asks it for its focus target when one is
    // needed.
    addEntry({field, nullptr, std::move(rule), {}, [field](const QString& m) { field->setError(m); }, {}});
    connect(field, &RadioGroup::currentChanged, this, [this, field] { revalidate(field); });
}

void Form::add(QWidget* field, Rule rule, std::function<void(const QString&)> showError, QWidget* focusTarget) {
    addEntry({field, focusTarget ? focusTarget : field, std::move(rule), {}, std::move(showError), {}});
}

void Form::addEntry(Entry entry) {
    if (!entry.field) return;
    m_entries.push_back(std::move(entry));
}

// Visibility is judged relative to the window, so a field counts even while its window is not
// shown yet, but not when it or a parent inside the window is hidden. A field that is itself a
// window has no such parent to check.
bool Form::takesPart(const Entry& e) {
    if (!e.field) return false;
    QWidget* window = e.field->window();
    return e.field->isEnabled() && (window == e.field || e.field->isVisibleTo(window));
}

// The rule runs only when the built-in check has no complaint. A field that takes no part gets an
// empty message, which also removes one shown before it was hidden or disabled.
QString Form::check(Entry& e) {
    QString message;
    if (takesPart(e)) {
        if (e.builtIn) message = e.builtIn();
        if (message.isEmpty() && e.rule) message = e.rule();
    }
    e.message = message;
    if (e.field && e.show) e.show(message);
    return message;
}

bool Form::validate() {
    m_live = true;
    Entry* first = nullptr;
    for (Entry& e : m_entries) {
        // check() stands first in the condition so that it runs for every field, even after the
        // first fault is found. `first` points into m_entries, so a rule must not add fields.
        if (!check(e).isEmpty() && !first) first = &e;
    }
    if (first) {
        QWidget* focus = first->focus;
        if (!focus) {
            if (auto* group = qobject_cast<RadioGroup*>(first->field.data())) focus = group->focusTarget();
        }
        reveal(first->field, focus ? focus : first->field.data());
    }
    Q_EMIT validated(!first);
    return !first;
}

void Form::revalidate(QWidget* field) {
    if (!m_live) return;
    for (Entry& e : m_entries) {
        if (e.field == field) check(e);
    }
}

void Form::clearErrors() {
    // Cleared first, so change signals raised from here on bring no message back.
    m_live = false;
    for (Entry& e : m_entries) {
        e.message.clear();
        if (e.field && e.show) e.show(QString());
    }
}

QWidget* Form::firstInvalid() const {
    for (const Entry& e : m_entries) {
        if (e.field && !e.message.isEmpty()) return e.field;
    }
    return nullptr;
}

QStringList Form::messages() const {
    QStringList out;
    for (const Entry& e : m_entries) out << e.message;
    return out;
}

void Form::reveal(QWidget* field, QWidget* focus) {
    if (!field) return;
    // The messages just shown change the layout: settle it before scrolling,
    // so the field and the message under it come into view together.
    for (QWidget* w = field; w; w = w->parentWidget()) {
        // Goes from the field outwards, so each parent is laid out after its child.
        if (w->layout()) w->layout()->activate();
    }
    // Handling one layout request can post another for a parent, hence the repeated passes.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    focus->setFocus(Qt::OtherFocusReason);
    scrollIntoView(field, 16, 24);
}

}  // namespace ui
