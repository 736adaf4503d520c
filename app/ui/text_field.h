#pragma once
// A text field with a label above, a hint inside, an error line below, and
// for passwords an eye toggle. Object names of the parts follow the field's:
// "<name>Input", "<name>Eye", "<name>Error".
//
//   auto* pw = new ui::TextField({.label = tr("Password"), .hint = tr("Enter your password"),
//                                 .password = true}, this);
//   pw->setObjectName("signInPassword");
//   pw->setError(tr("Password must be at least 8 characters"));

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

class FieldFrame;
class Icon;
class IconButton;
class Label;

class TextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString label;
        QString hint;
        bool password = false;
        QString prefixIcon;  // a Material icon inside the field, before the text
        int lines = 1;       // more than one: a multi-line field of that height
    };
    explicit TextField(const Options& options, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows `error` under the field in red (empty: no error).
    void setError(const QString& error);
    QString error() const { return m_errorText; }
    // Passwords: whether the text is hidden (true at first).
    bool isObscured() const { return m_obscured; }
    void setObscured(bool obscured);
    void setReadOnly(bool readOnly);
    // The frame's border with focus (the primary colour unless set).
    void setFocusColor(const QColor& color);
    FieldFrame* frame() const { return m_frame; }
    // Marks the field as editable now among locked ones: a border in the
    // focus colour and a small pencil at its end.
    void setEditHint(bool on);
    bool editHint() const;

    QLineEdit* lineEdit() const { return m_line; }
    QPlainTextEdit* textEdit() const { return m_multi; }
    QWidget* editor() const;

    void setObjectName(const QString& name);

Q_SIGNALS:
    void textChanged(const QString& text);
    void submitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    Options m_options;
    Label* m_label = nullptr;
    FieldFrame* m_frame;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    IconButton* m_eye = nullptr;
    Icon* m_pencil = nullptr;
    Label* m_error;
    QString m_errorText;
    bool m_obscured = true;
};

}  // namespace ui
