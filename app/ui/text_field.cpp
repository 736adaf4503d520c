/*
 * Builds a labelled, framed input around one editor: a QLineEdit for one line, a QPlainTextEdit
 * for more. Exactly one of m_line and m_multi is set, and the methods choose between them by
 * testing m_line. Both editors feed the same textChanged signal, while submitted comes only from
 * the single-line one. The frame does not hold the focus or the error text itself, so the field
 * passes focus events to it and asks it to repaint when the error or the theme changes.
 */
#include "ui/text_field.h"

#include "ui/app_colors.h"
#include "ui/field_frame.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ui {

TextField::TextField(const Options& options, QWidget* parent) : QWidget(parent), m_options(options) {
    const FieldParts parts = buildFieldParts(this, options.label, options.prefixIcon);
    m_label = parts.label;
    m_frame = parts.frame;
    // The frame asks for the error state through this callback, which is why setError ends by
    // updating the frame.
    m_frame->hasError = [this] { return !error().isEmpty(); };
    QVBoxLayout* column = parts.column;
    QHBoxLayout* row = parts.row;
    // The eye button ends the row of a password field, so the right margin shrinks from 14 to 4.
    row->setContentsMargins(14, 0, options.password ? 4 : 14, 0);
    if (parts.prefix) row->setAlignment(parts.prefix, options.lines > 1 ? Qt::AlignTop : Qt::AlignVCenter);
    if (options.lines > 1) {
        m_multi = new QPlainTextEdit(m_frame);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setStyleSheet(QStringLiteral("QPlainTextEdit{background:transparent;border:none;}"));
        m_multi->setPlaceholderText(options.hint);
        m_multi->setTabChangesFocus(true);
        m_multi->viewport()->setAutoFillBackground(false);
        m_multi->setAutoFillBackground(false);
        m_multi->setFont(TextStyles::font(TextStyles::Body));
        const int lineH = QFontMetrics(m_multi->font()).lineSpacing();
        // The height follows the font: a line spacing of 20 and 4 lines give 20 * 4 + 20 = 100
        // pixels. Longer text scrolls inside.
        m_multi->setFixedHeight(lineH * options.lines + 20);
        row->setContentsMargins(10, 4, 10, 4);
        row->addWidget(m_multi, 1);
        // QPlainTextEdit's signal carries no text, so it is read here to match the signal of the
        // single-line editor.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(m_multi->toPlainText()); });
        m_multi->installEventFilter(this);
    } else {
        m_line = new QLineEdit(m_frame);
        m_line->setFrame(false);
        m_line->setPlaceholderText(options.hint);
        m_line->setFont(TextStyles::font(TextStyles::Body));
        m_line->setMinimumHeight(46);
        // Stops macOS from drawing its own focus ring inside the frame, which shows the focus
        // instead.
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_line->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;padding:0;}"));
        if (options.password) {
            m_line->setEchoMode(QLineEdit::Password);
            // Hidden characters show as bullets (U+2022).
            m_line->setStyleSheet(m_line->styleSheet() + QStringLiteral("QLineEdit{lineedit-password-character:8226;}"));
        }
        row->addWidget(m_line, 1);
        connect(m_line, &QLineEdit::textChanged, this, &TextField::textChanged);
        connect(m_line, &QLineEdit::returnPressed, this, &TextField::submitted);
        m_line->installEventFilter(this);
    }
    if (options.password) {
        m_eye = new IconButton(QStringLiteral("visibility_off"), tr("Show password"), 20, m_frame);
        m_eye->setDiameter(38);
        m_eye->setRole(AppColors::Role::TextMuted);
        // A click on the eye leaves the focus and the caret in the input, and Tab passes over the
        // button.
        m_eye->setFocusPolicy(Qt::NoFocus);
        connect(m_eye, &QAbstractButton::clicked, this, [this] { setObscured(!m_obscured); });
        row->addWidget(m_eye);
    }
    if (!options.password) {
        m_pencil = new Icon(QStringLiteral("edit"), 16, m_frame);
        m_pencil->setObjectName(QStringLiteral("fieldEditHint"));
        m_pencil->hide();
        row->addWidget(m_pencil, 0, options.lines > 1 ? Qt::AlignTop : Qt::AlignVCenter);
    }
    m_error = new Label(QString(), TextStyles::Caption, this);
    m_error->setRole(AppColors::Role::Danger);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    // Needs the editor and the frame, so it runs after both are built.
    restyle();
    onThemeChange(this, [this] { restyle(); });
}

// QObject's setObjectName is not virtual: called through a QObject or QWidget pointer, it names
// the field but not its parts.
void TextField::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    if (QWidget* e = editor()) e->setObjectName(name + QStringLiteral("Input"));
    if (m_eye) m_eye->setObjectName(name + QStringLiteral("Eye"));
    m_error->setObjectName(name + QStringLiteral("Error"));
}

QWidget* TextField::editor() const {
    if (m_line) return m_line;
    return m_multi;
}

QString TextField::text() const { return m_line ? m_line->text() : m_multi->toPlainText(); }

// Text set from code emits textChanged as typing does, so a TextArea applies its limit to it too.
void TextField::setText(const QString& text) {
    if (m_line) m_line->setText(text);
    else m_multi->setPlainText(text);
}

// An empty string hides the line and also ends the frame's error state, since hasError tests the
// same text.
void TextField::setError(const QString& error) {
    m_errorText = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    m_frame->update();
}

// Does nothing on a field without a password or with several lines, as only QLineEdit has an echo
// mode. The icon shows the present state, while the tooltip names what the next click does.
void TextField::setObscured(bool obscured) {
    if (!m_options.password || !m_line) return;
    m_obscured = obscured;
    m_line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    m_eye->setIconName(obscured ? QStringLiteral("visibility_off") : QStringLiteral("visibility"));
    m_eye->setToolTip(obscured ? tr("Show password") : tr("Hide password"));
}

void TextField::setFocusColor(const QColor& color) { m_frame->setFocusColor(color); }

void TextField::setEditHint(bool on) {
    m_frame->setEditHint(on);
    if (m_pencil) {
        // The colour is read from the frame at this moment, so call setFocusColor before
        // setEditHint if the two are to match. Password fields have no pencil, hence the null
        // test.
        m_pencil->setColor(m_frame->focusColor());
        m_pencil->setVisible(on);
    }
}

bool TextField::editHint() const { return m_frame->editHint(); }

void TextField::setReadOnly(bool readOnly) {
    if (m_line) m_line->setReadOnly(readOnly);
    else m_multi->setReadOnly(readOnly);
}

// The colours go into the palette because the editors' style sheets set no text colour. They are
// looked up anew on each call, so a theme change has to run this again.
void TextField::restyle() {
    QWidget* e = editor();
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AppColors::getTextPrimary(this));
    pal.setColor(QPalette::PlaceholderText, AppColors::getTextMuted(this));
    pal.setColor(QPalette::Highlight, AppColors::primary(this));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    e->setPalette(pal);
    m_frame->update();
}

// Only watches: the base class returns false, so the editor still receives its own focus events.
bool TextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_frame->followFocus(event);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
