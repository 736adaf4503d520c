#pragma once
// The validation of a form. Fields are added in the order they are shown,
// each with a rule that returns its message (empty when the value is fine).
// validate() checks every field in that order, shows each field's message
// under it, focuses the first faulty field and scrolls it into view inside
// any scroll area around it (a page, a dialog, a sheet). After a failed
// validate() a field checks itself again as it changes, so its message goes
// as soon as it is fixed. Hidden and disabled fields are left out.
//
//   auto* form = new ui::Form(this);
//   form->add(m_email, [this] { return isEmail(m_email->text()) ? QString() : tr("Enter a valid email"); });
//   form->add(m_terms, [this] { return m_terms->isChecked() ? QString() : tr("Please accept the terms"); });
//   connect(submit, &QAbstractButton::clicked, this, [this, form] { if (form->validate()) save(); });
//
// A number field's own check ("Enter a number from 1 to 180") comes before
// its rule.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class DropdownField;
class NumberField;
class RadioGroup;
class TextField;
class ToggleControl;

class Form : public QObject {
    Q_OBJECT
public:
    using Rule = std::function<QString()>;
    explicit Form(QObject* parent = nullptr);

    void add(TextField* field, Rule rule);
    void add(NumberField* field, Rule rule = {});
    void add(DropdownField* field, Rule rule);
    void add(ToggleControl* field, Rule rule);
    void add(RadioGroup* field, Rule rule);
    // Any other field: how it shows a message and what takes the focus
    // (the field itself when null). Call revalidate(field) when it changes.
    void add(QWidget* field, Rule rule, std::function<void(const QString&)> showError, QWidget* focusTarget = nullptr);

    // Checks every field in order; true when none has a message.
    bool validate();
    // Checks one field again (no focus change).
    void revalidate(QWidget* field);
    // Removes every message and stops the checks on change.
    void clearErrors();
    // The first faulty field of the last check, or nullptr.
    QWidget* firstInvalid() const;
    // The message each field shows now, in field order (empty when fine).
    QStringList messages() const;

Q_SIGNALS:
    void validated(bool ok);

private:
    struct Entry {
        QPointer<QWidget> field;
        QPointer<QWidget> focus;
        Rule rule;
        Rule builtIn;
        std::function<void(const QString&)> show;
        QString message;
    };
    void addEntry(Entry entry);
    QString check(Entry& entry);
    static bool takesPart(const Entry& entry);
    static void reveal(QWidget* field, QWidget* focus);
    std::vector<Entry> m_entries;
    bool m_live = false;
};

}  // namespace ui
