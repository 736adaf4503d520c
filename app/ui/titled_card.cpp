/*
 * Builds two kinds of header row, each a title that takes the spare width and elides, with an
 * optional widget after it at the right. TitledCard can put an icon before the title and adds an
 * empty column below for the caller's content; SectionTitle is the row alone.
 */
#include "ui/titled_card.h"

#include "ui/icon.h"
#include "ui/label.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

TitledCard::TitledCard(const QString& title, const QString& icon, QWidget* parent) : Card(parent) {
    auto* column = this->column(16, 12);
    m_header = new QHBoxLayout;
    m_header->setSpacing(8);
    if (!icon.isEmpty()) {
        m_icon = new Icon(icon, 20, this);
        m_icon->setColor(AppColors::primary(this));
        m_header->addWidget(m_icon);
    }
    m_title = new Label(title, TextStyles::Heading, this);
    m_title->setElide(Qt::ElideRight);
    m_header->addWidget(m_title, 1);
    column->addLayout(m_header);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    column->addLayout(m_body);
    onThemeChange(this, [this] {
        // A colour given through setIconColor() survives a theme change; only the default is
        // looked up again.
        if (m_icon && !m_ownIconColor) m_icon->setColor(AppColors::primary(this));
    });
}

void TitledCard::setIconColor(const QColor& color) {
    m_ownIconColor = true;
    if (m_icon) m_icon->setColor(color);
}

void TitledCard::setTrailing(QWidget* widget) {
    // The old action is deleted, which also takes it out of the header's layout, so callers must
    // not keep a pointer to it.
    delete m_trailing;
    m_trailing = widget;
    if (widget) m_header->addWidget(widget, 0, Qt::AlignVCenter);
}

SectionTitle::SectionTitle(const QString& title, bool caps, QWidget* parent) : QWidget(parent) {
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    if (caps) {
        m_title = new Label(title.toUpper(), TextStyles::Caption, this);
        m_title->setTextStyle(11, 800, 1.2);
        m_title->setRole(AppColors::Role::TextMuted);
    } else {
        m_title = new Label(title, TextStyles::Heading, this);
    }
    m_title->setElide(Qt::ElideRight);
    m_row->addWidget(m_title, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// As in TitledCard, the replaced widget is deleted, and nullptr leaves the title alone in the row.
void SectionTitle::setTrailing(QWidget* widget) {
    delete m_trailing;
    m_trailing = widget;
    if (widget) m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

}  // namespace ui
