/*
 * Builds a bar with a hub button and a scrolling row of checkable chips, and shows one screen
 * below it. Taps are only reported through the callbacks; the owner answers with setCurrentIndex,
 * which moves the highlight and replaces the screen. m_index is the single source for which chip
 * is checked.
 */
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
#include <algorithm>

namespace {

class StripBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The colours are asked for at each paint, so a changed look shows with the next repaint.
        p.fillRect(rect(), AppColors::getCardSurface(this));
        p.fillRect(QRect(0, height() - 1, width(), 1), AppColors::getCardBorder(this));
    }
};

}  // namespace

NavigationFrame* createNavigationFrame(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                                       NavigationFrame::ScreenBuilder screens, QWidget* parent) {
    return new StandInFrame(currentIndex, std::move(onTap), std::move(onHubTap), std::move(screens), parent);
}

// The bar, strip and column must exist before the closing setCurrentIndex, which clamps the index
// and builds the first screen, so `screens` already runs during construction.
StandInFrame::StandInFrame(int currentIndex, std::function<void(int)> onTap, std::function<void()> onHubTap,
                           ScreenBuilder screens, QWidget* parent)
    : NavigationFrame(parent),
      m_index(currentIndex),
      m_onTap(std::move(onTap)),
      m_onHubTap(std::move(onHubTap)),
      m_screens(std::move(screens)) {
    setObjectName(QStringLiteral("navigationFrame"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* bar = new StripBar(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 0, 0);
    barRow->setSpacing(4);
    auto* hub = new ui::IconButton(QStringLiteral("apps"), 22, bar);
    hub->setObjectName(QStringLiteral("navigationHub"));
    hub->setToolTip(tr("Home"));
    hub->setColor(QColor::fromRgba(AppColors::accent));
    connect(hub, &QAbstractButton::clicked, this, [this] {
        if (m_onHubTap) m_onHubTap();
    });
    barRow->addWidget(hub);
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
        // Skipping the unused slot makes a chip's place in m_slots differ from its slot number, so
        // the number is stored on the chip.
        chip->setProperty("slotIndex", i);
        // A checkable button has already toggled itself when clicked arrives, so the highlight is
        // put back to m_index before the tap is reported.
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            markSelected();  // the main navigation decides what is shown
            if (m_onTap) m_onTap(i);
        });
        row->addWidget(chip);
        m_slots.append(chip);
    }
    row->addStretch();
    m_strip->setWidget(chips);
    // This must follow setWidget, which turns the background fill on for the widget it receives.
    chips->setAutoFillBackground(false);
    // Measured after all chips are in the row, since the size hint depends on them.
    m_strip->setFixedHeight(chips->sizeHint().height() + 10);
    barRow->addWidget(m_strip);
    m_column->addWidget(bar);
    setCurrentIndex(m_index);
}

// setChecked does not emit clicked, so this cannot report a tap. An index without a chip leaves
// every chip unchecked.
void StandInFrame::markSelected() {
    for (QAbstractButton* chip : m_slots) {
        const bool selected = chip->property("slotIndex").toInt() == m_index;
        chip->setChecked(selected);
        if (selected) m_strip->ensureWidgetVisible(chip, 24, 0);
    }
}

// An index of -1 becomes 0, and one past the end becomes the last slot. The same index again still
// disposes of the screen and builds a new one.
void StandInFrame::setCurrentIndex(int index) {
    m_index = std::clamp(index, 0, navigation::kScreenCount - 1);
    markSelected();
    // The guarded pointer is null if the screen was already destroyed elsewhere, and then there is
    // nothing to remove.
    if (m_screen) {
        m_column->removeWidget(m_screen);
        ui::dispose(m_screen);
    }
    // Without a builder, or when it returns null, the frame shows just its bar.
    m_screen = m_screens ? m_screens(m_index) : nullptr;
    if (m_screen) m_column->addWidget(m_screen, 1);
}
