#pragma once
// The question asked before deleting something the student made. The title
// reads "Delete " + label + "?"; the answer is true only for "Delete"
// ("Cancel", a tap outside, Escape and a closed navigator all answer false).
// It is a built dialog (ui/dialogs.h): a red bin on a disc, the centred
// title and message, "Cancel" and a red "Delete".
//
//   const ui::ViewGuard alive(this);
//   const bool yes = co_await showConfirmDeleteDialog(this, tr("Note \"%1\"").arg(title), tr("This cannot be undone."));
//   if (!alive || !yes) co_return;

#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/mounted.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

// The dialog's content (object names: "confirmDeleteTitle", "confirmDeleteMessage",
// "confirmDeleteCancel", "confirmDeleteButton"). Its route completes with
// "delete" or "cancel".
class ConfirmDeleteDialog : public ui::DialogContent {
    Q_OBJECT
public:
    ConfirmDeleteDialog(const QString& label, const QString& message, QWidget* parent = nullptr);
    static ui::DialogSetup question(const QString& label, const QString& message);
    static ui::DialogOptions options();
};

QCoro::Task<bool> showConfirmDeleteDialog(const QWidget* context, QString label, QString message);

// The red bin of an edit dialog's title line: a tap asks the question above
// over the dialog; "Delete" closes the dialog with "delete", "Cancel" leaves
// it open.
//
//   auto* bin = new ConfirmDeleteButton(tr("Habit \"%1\"").arg(name), tr("Are you sure ...?"), tr("Delete habit"));
//   dialog.titleTrailing(bin);   // the dialog yields "delete"
class ConfirmDeleteButton : public ui::IconButton {
    Q_OBJECT
public:
    ConfirmDeleteButton(QString label, QString message, const QString& toolTip, QWidget* parent = nullptr);
    // The question, then the dialog's answer; returns when it is answered.
    ui::ViewTask ask();

private:
    QString m_label;
    QString m_message;
};
