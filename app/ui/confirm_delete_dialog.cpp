#include "ui/confirm_delete_dialog.h"

#include "ui/app_colors.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/icon.h"
#include "ui/label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QColor kRed = QColor::fromRgba(AppColors::failure);
}

ConfirmDeleteDialog::ConfirmDeleteDialog(const QString& label, const QString& message, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("confirmDeleteDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bin = new ui::IconDisc(QStringLiteral("delete_forever"), 52, 28, this);
    bin->setColors(AppColors::withOpacity(kRed, 0.15), kRed);
    column->addWidget(bin, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    auto* title = new ui::Label(QStringLiteral("Delete ") + label + QStringLiteral("?"), 17, 800,
                                AppColors::Role::TextPrimary, this);
    title->setObjectName(QStringLiteral("confirmDeleteTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(8);

    auto* text = new ui::Label(message, 13, 400, AppColors::Role::TextSecondary, this);
    text->setObjectName(QStringLiteral("confirmDeleteMessage"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    text->setLineHeight(1.4);
    column->addWidget(text);
    column->addSpacing(22);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* cancel = new ui::Button(tr("Cancel"), ui::Button::Variant::Secondary, this);
    cancel->setObjectName(QStringLiteral("confirmDeleteCancel"));
    cancel->setPadding(QMargins(12, 12, 12, 12));
    cancel->setTextStyle(13, 600);
    auto* confirm = new ui::Button(tr("Delete"), ui::Button::Variant::Destructive, this);
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    confirm->setPadding(QMargins(12, 12, 12, 12));
    confirm->setTextStyle(13, 700);
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    column->addLayout(row);

    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->complete(false);
    });
    connect(confirm, &QAbstractButton::clicked, this, [this] {
        if (auto* route = ui::Route::of(this)) route->complete(true);
    });
}

ui::DialogOptions ConfirmDeleteDialog::options() {
    ui::DialogOptions o;
    o.objectName = QStringLiteral("confirmDeleteRoute");
    o.maxWidth = 380;
    o.insetPadding = QMargins(20, 24, 20, 24);
    o.padding = QMargins(22, 22, 22, 22);
    o.decoration = [](const QWidget* context) {
        BoxDecoration d;
        d.color = AppColors::getCardSurface(context);
        d.radius = CornerRadii::all(22);
        d.borderColor = AppColors::withOpacity(kRed, 0.30);
        d.borderWidth = 1.2;
        d.shadows << BoxShadow{AppColors::withOpacity(QColor(Qt::black), 0.40), {0, 10}, 24, 0};
        return d;
    };
    return o;
}

QCoro::Task<bool> showConfirmDeleteDialog(const QWidget* context, QString label, QString message) {
    auto* content = new ConfirmDeleteDialog(label, message);
    const std::optional<bool> answer = co_await ui::showDialog<bool>(context, content, ConfirmDeleteDialog::options());
    co_return answer.value_or(false);
}
