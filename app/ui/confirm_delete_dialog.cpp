/*
 * Builds the delete question, shows it and reduces the answer to yes or no. question() is the one
 * source of texts and action ids for the content, its options and the awaited dialog. The button
 * asks through the same function, then answers for the dialog it sits in.
 */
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

// The strings are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<bool> showConfirmDeleteDialog(const QWidget* context, QString label, QString message) {
    const std::optional<QString> answer = co_await ui::showDialogSetup(context, ConfirmDeleteDialog::question(label, message));
    // An empty optional never equals a string, so a question closed without an action counts as
    // no.
    co_return answer == QStringLiteral("delete");
}

ConfirmDeleteButton::ConfirmDeleteButton(QString label, QString message, const QString& toolTip, QWidget* parent)
    : ui::IconButton(QStringLiteral("delete"), toolTip, 20, parent), m_label(std::move(label)), m_message(std::move(message)) {
    setColor(QColor::fromRgba(AppColors::danger));
    connect(this, &QAbstractButton::clicked, this, [this] { ask(); });
}

ui::ViewTask ConfirmDeleteButton::ask() {
    const ui::ViewGuard alive(this);
    const bool yes = co_await showConfirmDeleteDialog(this, m_label, m_message);
    // The button may be destroyed while the question is open, so the guard is tested before any
    // member is used.
    if (!alive || !yes) co_return;
    ui::Route* route = ui::Route::of(this);
    // Completes the route that holds the button, and only while that route is active.
    if (route && route->isActive()) route->complete(QVariant(QStringLiteral("delete")));
}
