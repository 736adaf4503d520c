#pragma once
// A drop-down in the look of ui::TextField: a label above, a rounded box with
// an optional leading icon, the chosen item and a chevron. Object names of the
// parts follow the field's: "<name>Combo", "<name>Error". The mouse wheel
// changes the choice only while the drop-down has focus; otherwise it
// scrolls the page the field sits in.
//
//   auto* exam = new ui::DropdownField({.label = tr("Target Exam"), .prefixIcon = "school"}, this);
//   exam->setItems(options);
//   exam->setCurrentText(options.first());
//   connect(exam, &ui::DropdownField::currentTextChanged, this, ...);

#include <QStringList>
#include <QWidget>

class QComboBox;

namespace ui {

class FieldFrame;
class Label;

class DropdownField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString prefixIcon;
    };
    explicit DropdownField(const Options& options, QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    QString currentText() const;
    void setCurrentText(const QString& text);
    QComboBox* comboBox() const { return m_combo; }
    // Shows `error` under the field in the danger ink (empty: none).
    void setError(const QString& error);
    QString error() const { return m_errorText; }

    void setObjectName(const QString& name);
    // The frame's border with focus (the primary colour unless set).
    void setFocusColor(const QColor& color);

Q_SIGNALS:
    void currentTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    Label* m_label = nullptr;
    FieldFrame* m_frame;
    QComboBox* m_combo;
    Label* m_error;
    QString m_errorText;
};

}  // namespace ui
