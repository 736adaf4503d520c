#pragma once
// The platform's local notifications: a scheduled alarm, cancelling it, the
// ongoing timer notification and a one-off alert.
//
// The desktop build has no such facility: the default backend accepts every
// request and does nothing. Callers treat every request as one that may fail
// (a backend throws) and never let a failure stop their own work.

#include <QDateTime>
#include <QString>

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Schedules a notification at `at` (local time), replacing one with the same id.
    virtual void schedule(int id, const QDateTime& at, const QString& title, const QString& body) = 0;
    // Shows a notification now.
    virtual void show(int id, const QString& title, const QString& body) = 0;
    // Withdraws a shown or scheduled notification.
    virtual void cancel(int id) = 0;

    // The backend in use; the inert one unless another was installed.
    static LocalNotifications& current();
    // Installs `backend` (not owned); nullptr restores the inert one.
    static void setCurrent(LocalNotifications* backend);
};

// The desktop default: accepts every request and does nothing.
class InertLocalNotifications final : public LocalNotifications {
public:
    void schedule(int, const QDateTime&, const QString&, const QString&) override {}
    void show(int, const QString&, const QString&) override {}
    void cancel(int) override {}
};
