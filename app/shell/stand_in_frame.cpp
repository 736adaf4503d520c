#include "shell/stand_in_frame.h"

#include "core/app_colors.h"
#include "core/navigation_screens.h"
#include "ui/buttons.h"
#include "ui/mounted.h"
#include "ui/style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

class StripBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppColors::getCardSurface(this));
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::getCardBorder(this));
    }
};

}  // namespace

NavigationFrame* createNavigationFrame(QWidget* parent) { return new StandInFrame(parent); }

StandInFrame::StandInFrame(QWidget* parent) : NavigationFrame(parent) {
    setObjectName(QStringLiteral("navigationFrame"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* bar = new StripBar(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    m_strip = new QScrollArea(bar);
    m_strip->setObjectName(QStringLiteral("navigationSlots"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setAutoFillBackground(false);
    m_strip->viewport()->setAutoFillBackground(false);
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    for (int i = 0; i < navigation::kScreenCount; ++i) {
        if (i == navigation::kUnused) continue;
        auto* chip = new ui::Chip(QString::fromUtf8(navigation::slot(i).title), chips);
        chip->setObjectName(QStringLiteral("navigationSlot%1").arg(i));
        chip->setCheckable(true);
        chip->setProperty("slotIndex", i);
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            setCurrentIndex(i);  // keeps the pick shown while the screen is built
            Q_EMIT tapped(i);
        });
        row->addWidget(chip);
        m_slots.append(chip);
    }
    row->addStretch();
    m_strip->setWidget(chips);
    chips->setAutoFillBackground(false);
    m_strip->setFixedHeight(chips->sizeHint().height() + 10);
    barRow->addWidget(m_strip);
    m_column->addWidget(bar);
}

void StandInFrame::setCurrentIndex(int index) {
    for (QAbstractButton* chip : m_slots) {
        const bool selected = chip->property("slotIndex").toInt() == index;
        chip->setChecked(selected);
        if (selected) m_strip->ensureWidgetVisible(chip, 24, 0);
    }
}

void StandInFrame::setBody(QWidget* screen) {
    if (m_body) {
        m_column->removeWidget(m_body);
        ui::dispose(m_body);
    }
    m_body = screen;
    if (screen) m_column->addWidget(screen, 1);
}
