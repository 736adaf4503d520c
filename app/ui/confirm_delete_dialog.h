#pragma once
// The question asked before deleting something the student made. The title
// reads "Delete " + label + "?"; the answer is true only for "Delete"
// ("Cancel", a tap outside, Escape and a closed navigator all answer false).
//
//   const ui::ViewGuard alive(this);
//   const bool yes = co_await showConfirmDeleteDialog(this, tr("Note \"%1\"").arg(title), tr("This cannot be undone."));
//   if (!alive || !yes) co_return;

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace ui {
class DialogRoute;
struct DialogOptions;
}

// The dialog's content (object names: "confirmDeleteTitle", "confirmDeleteMessage",
// "confirmDeleteCancel", "confirmDeleteButton").
class ConfirmDeleteDialog : public QWidget {
    Q_OBJECT
public:
    ConfirmDeleteDialog(const QString& label, const QString& message, QWidget* parent = nullptr);
    static ui::DialogOptions options();
};

QCoro::Task<bool> showConfirmDeleteDialog(const QWidget* context, QString label, QString message);
