#pragma once
// Notifications shown by the desktop while the application runs (a push
// message that arrives in the foreground). The platform layer brings the
// desktop's notification service, installed by the app at start-up; while
// none is installed nothing is shown and nothing fails.

#include <QString>
#include <optional>

struct LocalNotice {
    int id = 0;  // the application's own identifier of the notice
    QString title;
    QString body;
    std::optional<QString> payload;  // the link the notice points to
};

class DesktopNotifications {
public:
    virtual ~DesktopNotifications() = default;
    // Shows a notice; never throws.
    virtual void show(const LocalNotice& notice) = 0;

    // The backend in use: the installed one, else the silent one.
    static DesktopNotifications& current();
    // Installs `backend` (not owned); nullptr: the silent one.
    static void setCurrent(DesktopNotifications* backend);
};

class SilentDesktopNotifications final : public DesktopNotifications {
public:
    void show(const LocalNotice&) override {}
};
