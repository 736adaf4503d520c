/*
 * Builds a static page once, in the constructor: a disc, the title and a fixed note stacked in one
 * column, under a back button when the caller passes a callback. Nothing is updated afterwards,
 * and title() returns the string kept from construction.
 */
#include "ui/screen_placeholder.h"

#include "ui/app_colors.h"
#include "ui/buttons.h"
#include "ui/icon.h"
#include "ui/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ScreenPlaceholder::ScreenPlaceholder(const QString& title, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_title(title) {
    setObjectName(QStringLiteral("screenPlaceholder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 24);
    // An empty std::function throws when called, so without a callback there is no button to
    // press.
    if (onBack) {
        auto* top = new QHBoxLayout;
        auto* back = new ui::IconButton(QStringLiteral("arrow_back"), tr("Back"), 22, this);
        back->setObjectName(QStringLiteral("placeholderBack"));
        back->setRole(AppColors::Role::TextPrimary);
        // The lambda keeps its own copy of the callback, which therefore lives as long as the
        // connection.
        connect(back, &QAbstractButton::clicked, this, [onBack] { onBack(); });
        top->addWidget(back);
        top->addStretch();
        column->addLayout(top);
    }
    // Spare height is split 1 to 2 with the closing stretch: of 300 px, 100 go above the disc and
    // 200 below the note.
    column->addStretch(1);
    auto* disc = new ui::IconDisc(QStringLiteral("auto_awesome"), 64, 30, this);
    disc->setColors(AppColors::withOpacity(AppColors::accent, 0.14), QColor::fromRgba(AppColors::accent));
    column->addWidget(disc, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* name = new ui::Label(title, 20, 800, AppColors::Role::TextPrimary, this);
    name->setObjectName(QStringLiteral("placeholderTitle"));
    name->setAlignment(Qt::AlignHCenter);
    name->setWordWrap(true);
    column->addWidget(name);
    column->addSpacing(6);
    auto* note = new ui::Label(tr("This screen is on its way."), 13, 500, AppColors::Role::TextSecondary, this);
    note->setAlignment(Qt::AlignHCenter);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(2);
}
