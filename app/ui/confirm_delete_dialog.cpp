#include "ui/confirm_delete_dialog.h"

ui::DialogSetup ConfirmDeleteDialog::question(const QString& label, const QString& message) {
    ui::DialogSetup s;
    s.title = QStringLiteral("Delete ") + label + QStringLiteral("?");
    s.body = message;
    s.icon = QStringLiteral("delete_forever");
    s.destructive = true;
    s.centered = true;
    s.maxWidth = 380;
    s.objectName = QStringLiteral("confirmDeleteDialog");
    s.titleObjectName = QStringLiteral("confirmDeleteTitle");
    s.bodyObjectName = QStringLiteral("confirmDeleteMessage");
    s.routeObjectName = QStringLiteral("confirmDeleteRoute");
    s.actions = {{QStringLiteral("cancel"), tr("Cancel"), ui::DialogAction::Style::Secondary, QStringLiteral("confirmDeleteCancel"), 0},
                 {QStringLiteral("delete"), tr("Delete"), ui::DialogAction::Style::Destructive,
                  QStringLiteral("confirmDeleteButton"), 0}};
    return s;
}

ConfirmDeleteDialog::ConfirmDeleteDialog(const QString& label, const QString& message, QWidget* parent)
    : ui::DialogContent(question(label, message), parent) {}

ui::DialogOptions ConfirmDeleteDialog::options() { return ui::DialogContent::optionsFor(question(QString(), QString())); }

QCoro::Task<bool> showConfirmDeleteDialog(const QWidget* context, QString label, QString message) {
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, ConfirmDeleteDialog::question(label, message));
    co_return answer == QStringLiteral("delete");
}
