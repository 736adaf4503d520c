/*
 * Puts an optional character limit on a multi-line TextField. Each textChanged runs enforceLimit,
 * which either cuts the excess, and so triggers itself again, or updates the counter. Without a
 * limit there is no connection and m_count stays null.
 */
#include "ui/text_area.h"

#include "ui/label.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ui {

// Asks for at least 2 lines because TextField builds its QPlainTextEdit only above one, and
// enforceLimit uses textEdit() without a null test.
TextArea::TextArea(const Options& options, QWidget* parent)
    : TextField(TextField::Options{.label = options.label, .hint = options.hint, .password = false, .prefixIcon = {},
                                   .lines = std::max(2, options.lines)},
                parent),
      m_maxLength(std::max(0, options.maxLength)) {
    if (m_maxLength > 0) {
        m_count = new Label(QString(), TextStyles::Caption, this);
        m_count->setRole(AppColors::Role::TextMuted);
        m_count->setAlignment(Qt::AlignRight);
        if (auto* column = qobject_cast<QVBoxLayout*>(layout())) column->addWidget(m_count);
        connect(this, &TextField::textChanged, this, [this] { enforceLimit(); });
        enforceLimit();
    }
}

void TextArea::setObjectName(const QString& name) {
    TextField::setObjectName(name);
    if (m_count) m_count->setObjectName(name + QStringLiteral("Count"));
}

void TextArea::enforceLimit() {
    QPlainTextEdit* edit = textEdit();
    const QString text = edit->toPlainText();
    if (text.size() > m_maxLength) {
        // Cut the excess where it was typed or pasted, keeping the caret there.
        QTextCursor cursor = edit->textCursor();
        const int excess = int(text.size()) - m_maxLength;
        // Keeps end at excess or more so that start cannot fall below 0. With 13 characters and a
        // limit of 10, a caret at 5 removes 2 to 5, and a caret at 1 removes 0 to 3.
        const int end = std::clamp(cursor.position(), excess, int(text.size()));
        int start = end - excess;
        if (start > 0 && text.at(start - 1).isHighSurrogate()) --start;  // never half a character
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
        return;  // the removal comes back here through textChanged
    }
    m_count->setText(QStringLiteral("%1/%2").arg(text.size()).arg(m_maxLength));
}

}  // namespace ui
