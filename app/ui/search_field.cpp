/*
 * Couples a text field with a clear button and passes the field's text changes on as its own
 * signal. The field holds the text; nothing is stored twice.
 */
#include "ui/search_field.h"

#include "ui/buttons.h"
#include "ui/text_field.h"

#include <QHBoxLayout>

namespace ui {

SearchField::SearchField(const QString& hint, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_field = new TextField({.label = {}, .hint = hint, .password = false, .prefixIcon = QStringLiteral("search"), .lines = 1},
                            this);
    row->addWidget(m_field, 1);
    m_clear = new IconButton(QStringLiteral("close"), tr("Clear search"), 18, this);
    m_clear->hide();
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    // The button's visibility and the outward signal both hang on the field's signal, so clear()
    // and setText() need to do no more than change the field.
    connect(m_field, &TextField::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(m_clear, &QAbstractButton::clicked, this, &SearchField::clear);
}

QString SearchField::text() const { return m_field->text(); }
void SearchField::setText(const QString& text) { m_field->setText(text); }
void SearchField::clear() { m_field->setText(QString()); }
void SearchField::setFocusColor(const QColor& color) { m_field->setFocusColor(color); }

// QObject::setObjectName() is not virtual, so calling this through a QWidget pointer names the
// outer widget alone. "journalSearch" names the field "journalSearchInput".
void SearchField::setObjectName(const QString& name) {
    QWidget::setObjectName(name);
    m_field->setObjectName(name + QStringLiteral("Input"));
    m_clear->setObjectName(name + QStringLiteral("Clear"));
}

}  // namespace ui
