/*
 * Runs the desktop notification client against a real message daemon that each test starts for
 * itself, so the user's own session bus is not touched. PrivateBus starts the daemon and hands out
 * named connections to it; the fake service sits on one and the client under test on the other, so
 * calls really cross the bus. The fake records what arrives, and the tests compare those records
 * and the client's signals. Where the daemon can't be started, the parts that need it are skipped.
 */
#include "platform/desktop_notifications.h"
#include "support/sandbox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// A private message bus for one test, with a stand-in notification service.
class PrivateBus {
public:
    // Each step that fails returns early and leaves the address empty, which is what ok() reports.
    // A test must ask ok() before it connects.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return;
        // The daemon picks its own socket name inside the temporary directory, so the address is
        // known only once it has been printed. The open policy lets the fake service claim its
        // well-known name.
        file.write(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" + dir.path().toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing flushes the text to disk; the daemon started next would otherwise find an
        // incomplete configuration.
        file.close();
        // Without forking, the daemon stays the direct child of this process and kill() reaches
        // it. The 1 is the standard output, from which the address is read.
        process.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        if (!process.waitForStarted(testsupport::kEventBudgetMs)) return;
        // Waits for a complete line, so that half an address is never taken.
        if (!testsupport::waitUntil([&] { return process.canReadLine(); })) return;
        address = QString::fromUtf8(process.readLine()).trimmed();
    }
    ~PrivateBus() {
        // Qt keeps connections by name for the whole process, and asking for a known name returns
        // the existing one. Left in place, the next bus would be given a connection to this dead
        // daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("notices-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notices-server"));
        process.kill();
        process.waitForFinished(3000);
    }
    bool ok() const { return !address.isEmpty(); }
    QDBusConnection connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }

    // Declared before the process and thus destroyed after it, so the directory with the socket
    // outlives the daemon.
    QTemporaryDir dir;
    QProcess process;
    QString address;
};

}  // namespace

// The stand-in notification service, exported on the private bus.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Returned to the client as it stands; a test sets it before the client is created.
    QStringList capabilities;
    struct Call {
        QString app, summary, body;
        uint replaces;
        int timeout;
    };
    QList<Call> calls;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // QtDBus finds the slot by its argument types, so the unnamed parameters must stay although
    // nothing reads them.
    uint Notify(const QString& app, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int timeout) {
        calls.append({app, summary, body, replaces, timeout});
        // The size after appending, so ids run 1, 2 and so on and are never 0.
        return static_cast<uint>(calls.size());
    }
};

TEST(DesktopNotificationsTest, SendsPlainTextNoticesToTheSessionService) {
    for (const bool markup : {true, false}) {
        SCOPED_TRACE(markup ? "service reads markup" : "plain service");
        PrivateBus bus;
        if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon on this machine";
        FakeNotificationServer server;
        if (markup) server.capabilities = {"body", "body-markup", "actions"};
        QDBusConnection serverBus = bus.connect(QStringLiteral("notices-server"));
        // The object is exported before the name is claimed, so whoever sees the name also finds
        // the object behind it.
        ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        FreedesktopNotifications notices(bus.connect(QStringLiteral("notices-client")));
        ASSERT_TRUE(notices.isAvailable());
        QList<uint> delivered;
        QObject::connect(&notices, &FreedesktopNotifications::delivered, [&](uint id) { delivered << id; });
        notices.show({1, "Admit card <b>out</b>", "Hall A & B <i>", QString("/exam-alerts")});
        notices.show({2, "Second", "two", std::nullopt});
        // The fake answers in this same process, so the replies have to be waited for; the records
        // are complete once both notices are reported.
        ASSERT_TRUE(testsupport::waitUntil([&] { return delivered.size() == 2; }));

        ASSERT_EQ(server.calls.size(), 2);
        EXPECT_EQ(server.calls[0].app, "Velorane");
        EXPECT_EQ(server.calls[0].summary, "Admit card <b>out</b>");
        // Only the body depends on the service: with "body-markup" its special characters are
        // escaped so that they show literally, without it they go out unchanged. The summary is
        // sent as it is in both passes.
        EXPECT_EQ(server.calls[0].body, markup ? "Hall A &amp; B &lt;i&gt;" : "Hall A & B <i>");
        // The notice's own id, 1, is not sent as the one to replace; 0 asks for a new notice, and
        // -1 below leaves the display time to the service.
        EXPECT_EQ(server.calls[0].replaces, 0u);
        EXPECT_EQ(server.calls[0].timeout, -1);
        EXPECT_EQ(server.calls[1].summary, "Second");
    }
}

TEST(DesktopNotificationsTest, WithoutABusOrAServiceNothingHappens) {
    FreedesktopNotifications offline(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                   QStringLiteral("no-bus")));
    EXPECT_FALSE(offline.isAvailable());
    offline.show({1, "t", "b", std::nullopt});  // silently nothing
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));

    PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon on this machine";
    // This bus works but nobody owns the notification name, so the call itself fails and is
    // reported once through the failed signal.
    FreedesktopNotifications notices(bus.connect(QStringLiteral("notices-client")));
    QStringList failures;
    QObject::connect(&notices, &FreedesktopNotifications::failed, [&](const QString& e) { failures << e; });
    notices.show({1, "t", "b", std::nullopt});
    ASSERT_TRUE(testsupport::waitUntil([&] { return failures.size() == 1; }));

    // Until the app installs the desktop's, the backend shows nothing anywhere.
    EXPECT_NE(dynamic_cast<SilentDesktopNotifications*>(&DesktopNotifications::current()), nullptr);
}

#include "desktop_notifications_test.moc"
