/*
 * Connects the messaging client to the server's device registration, to desktop notifications and
 * to the main navigation. initialize() takes the client through bring-up, permission and signal
 * connection, then fetches the launch message and, if permission allows, registers the token.
 * Foreground messages become desktop notices and refresh the unread count, while taps, including
 * the delayed launch message, end in handleNotificationTap(), which picks a tab. m_deviceToken is
 * shared by registration, token refresh and removal. The member coroutines hold a QPointer to the
 * service and test it after every co_await, since the service may be destroyed while they are
 * suspended.
 */
#include "core/push_notifications_service.h"

#include "core/api_client.h"
#include "base/log.h"
#include "core/navigation_service.h"
#include "core/screen_catalogue.h"
#include "core/notifications_service.h"
#include "core/app_version.h"
#include "core/desktop_notifications.h"

namespace {

const QString kPushTag = QStringLiteral("[PushNotificationsService] ");

// Keeps a missing text apart from an empty one in the log: nullopt prints as "null", an empty
// string as nothing.
QString orNull(const std::optional<QString>& text) { return text ? *text : QStringLiteral("null"); }

QString dataText(const PushMessage& message) { return json::dump(message.data); }

// The result points into message.data, so it must not outlive the message; callers take null to
// mean that the key was not sent.
const Json* dataValue(const PushMessage& message, std::string_view key) { return json::member(message.data, key); }

}  // namespace

PushNotificationsService::PushNotificationsService() {
    // Second half of takeInitialMessage(): the stored launch message is opened once the delay has
    // passed. It is copied out and cleared before the tap is handled, so a further timeout finds
    // nothing and the same message is not opened twice.
    connect(&m_initialTapTimer, &ClockTimer::timeout, this, [this] {
        if (!m_initialMessage) return;
        const PushMessage message = *m_initialMessage;
        m_initialMessage.reset();
        handleNotificationTap(message);
    });
}

QCoro::Task<void> PushNotificationsService::initialize() {
    if (m_initialized) co_return;
    // Without a client the run still counts as done: later calls return at once and the line is
    // logged once. A client therefore has to be installed before the first call.
    if (!PushMessaging::isInstalled()) {
        vlog::line(kPushTag + QStringLiteral("No push messaging client is installed; push messages stay off."));
        m_initialized = true;
        co_return;
    }
    // One initialisation at a time: a second caller goes on without waiting.
    if (m_initializing) co_return;
    m_initializing = true;
    QPointer<PushNotificationsService> self(this);
    PushMessaging& messaging = PushMessaging::current();
    // `messaging` is a plain reference to an object the service does not own, so this pointer is
    // tested after every wait, before the reference is used again. The throw lands in the catch
    // below and is logged with the current step.
    QPointer<PushMessaging> client(&messaging);
    QString step = QStringLiteral("initializeApp");
    QString failure;
    bool failed = false;
    try {
        co_await messaging.initializeApp();
        if (!self) co_return;
        if (!client) throw std::runtime_error("the messaging client went away");
        step = QStringLiteral("setBackgroundHandler");
        // A static function is passed, so the handler holds no pointer to this service and can be
        // called after the service is gone.
        messaging.setBackgroundHandler(&PushNotificationsService::backgroundMessageHandler);
        // Nothing to set up for desktop notifications before they are shown.
        step = QStringLiteral("requestPermission");
        PushPermissionRequest request;
        const PushAuthorizationStatus status = co_await messaging.requestPermission(request);
        if (!self) co_return;
        if (!client) throw std::runtime_error("the messaging client went away");
        vlog::line(kPushTag + QStringLiteral("Authorization status: ") + toText(status));
        step = QStringLiteral("setForegroundPresentationOptions");
        co_await messaging.setForegroundPresentationOptions(true, true, true);
        if (!self) co_return;
        if (!client) throw std::runtime_error("the messaging client went away");

        step = QStringLiteral("subscribe");
        // Connections from an earlier run are dropped first; otherwise one message would reach the
        // slots twice, giving two notices and two tab changes.
        if (m_subscribed) disconnect(m_subscribed, nullptr, this, nullptr);
        m_subscribed = client;
        connect(&messaging, &PushMessaging::foregroundMessage, this, &PushNotificationsService::onForegroundMessage);
        connect(&messaging, &PushMessaging::messageOpenedApp, this, &PushNotificationsService::onMessageOpened);
        connect(&messaging, &PushMessaging::tokenRefreshed, this, &PushNotificationsService::onTokenRefreshed);
        // Not awaited: fetching the launch message runs on its own and logs its own errors, so it
        // neither delays nor fails the initialisation.
        takeInitialMessage();

        // Has to be set before syncDeviceToken() below, which calls initialize() again while this
        // is false.
        m_initialized = true;
        vlog::line(kPushTag + QStringLiteral("Initialized successfully."));
        if (status == PushAuthorizationStatus::Authorized || status == PushAuthorizationStatus::Provisional) {
            syncDeviceToken();
        }
    } catch (...) {
        failed = true;
        failure = vlog::describeCurrent();
    }
    // Tested again because an exception from an awaited call skips the checks inside the try
    // block, and the next line writes a member.
    if (!self) co_return;
    m_initializing = false;
    if (failed) {
        // C++ exceptions carry no stack trace: the failed step stands in for it.
        vlog::debug(QStringLiteral("PushNotificationsService Init Error"),
                    failure + QStringLiteral("\nwhile: ") + step);
    }
}

QCoro::Task<void> PushNotificationsService::takeInitialMessage() {
    QPointer<PushNotificationsService> self(this);
    std::optional<PushMessage> message;
    try {
        message = co_await PushMessaging::current().getInitialMessage();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("FCM getInitialMessage"), e);
        co_return;
    }
    // The message is held in a local until here, so nothing is written to a service destroyed
    // during the wait.
    if (!self || !message) co_return;
    vlog::debug(QStringLiteral("FCM getInitialMessage"),
                QStringLiteral("opened from killed state: ") + dataText(*message));
    m_initialMessage = std::move(message);
    m_initialTapTimer.start(kInitialMessageDelayMs);
}

QCoro::Task<void> PushNotificationsService::syncDeviceToken() {
    if (!PushMessaging::isInstalled()) co_return;
    // The device is registered for a signed-in student only (the session's
    // start registers it).
    if (!ApiClient::instance().isAuthenticated()) co_return;
    QPointer<PushNotificationsService> self(this);
    QString failure;
    bool failed = false;
    try {
        // initialize() logs its failures instead of throwing them, so the token is still asked for
        // after a start that failed.
        if (!m_initialized) {
            co_await initialize();
            if (!self) co_return;
        }
        const std::optional<QString> token = co_await PushMessaging::current().getToken();
        if (!self) co_return;
        if (!token || token->isEmpty()) {
            vlog::line(kPushTag + QStringLiteral("FCM token is null or empty."));
            co_return;
        }
        // Stored before the request is sent, so unregisterDeviceToken() knows the token even if
        // the registration fails. A set token therefore does not prove that the server has it.
        m_deviceToken = *token;  // never written to the log

        QString appVersion;
        // Has its own try block so that an unreadable version does not stop the registration. The
        // text joins both parts with a plus sign: version 2.1 and build 7 give "2.1+7".
        try {
            const AppVersion version = AppVersionInfo::read();
            appVersion = version.version + QLatin1Char('+') + version.buildNumber;
        } catch (...) {
            appVersion = QStringLiteral("1.0.5");
        }
        Json body = Json::object();
        body["token"] = token->toStdString();
        body["platform"] = std::string("WEB");
        body["appVersion"] = appVersion.toStdString();
        body["osVersion"] = AppVersionInfo::osVersion().toStdString();
        body["deviceName"] = AppVersionInfo::hostName().toStdString();
        co_await ApiClient::instance().post(QStringLiteral("/push/devices"), std::move(body));
        if (!self) co_return;
        vlog::line(kPushTag + QStringLiteral("Device token registered on backend."));
    } catch (...) {
        failed = true;
        failure = vlog::describeCurrent();
    }
    if (failed) vlog::debug(QStringLiteral("PushNotificationsService syncDeviceToken Error"), failure);
}

QCoro::Task<void> PushNotificationsService::unregisterDeviceToken() {
    if (!PushMessaging::isInstalled()) co_return;
    // A removal that meets an expired session may end the session again
    // while it runs; that second call has nothing more to do.
    if (m_unregistering) co_return;
    m_unregistering = true;
    QPointer<PushNotificationsService> self(this);
    QString failure;
    bool failed = false;
    try {
        // The token last seen is preferred; the client is asked only when none was stored in this
        // run, for example when no registration got that far.
        std::optional<QString> token = m_deviceToken;
        if (!token) token = co_await PushMessaging::current().getToken();
        if (!self) co_return;
        if (token && !token->isEmpty()) {
            Json body = Json::object();
            body["token"] = token->toStdString();
            // The server comes first: if this request throws, deleteToken() and the reset below
            // are skipped, so the token stays known and a later call can try the same removal
            // again.
            co_await ApiClient::instance().del(QStringLiteral("/push/devices"), std::move(body));
            if (!self) co_return;
            vlog::line(kPushTag + QStringLiteral("Device token unregistered from backend."));
        }
        co_await PushMessaging::current().deleteToken();
        if (!self) co_return;
        m_deviceToken.reset();
    } catch (...) {
        failed = true;
        failure = vlog::describeCurrent();
    }
    if (!self) co_return;
    // Reached after success and failure alike; left set, it would turn every later removal into a
    // no-op. The early returns above may skip it because the object is gone by then.
    m_unregistering = false;
    if (failed) vlog::debug(QStringLiteral("PushNotificationsService unregisterDeviceToken Error"), failure);
}

// ---------------------------------------------------------------------------

void PushNotificationsService::onForegroundMessage(const PushMessage& message) {
    const auto part = message.notification.value_or(PushNotificationPart{});
    vlog::debug(QStringLiteral("FCM Foreground Message"), orNull(part.title) + QStringLiteral(" - ") + orNull(part.body));
    showForegroundNotification(message);
    // Runs for data-only messages too, which show no notice but may still have changed the count.
    NotificationsService::instance().refreshUnreadCount();
}

void PushNotificationsService::onMessageOpened(const PushMessage& message) {
    vlog::debug(QStringLiteral("FCM onMessageOpenedApp"), QStringLiteral("tapped notification: ") + dataText(message));
    handleNotificationTap(message);
}

void PushNotificationsService::onTokenRefreshed(const QString& token) {
    // Stored here as well because syncDeviceToken() returns early when no student is signed in,
    // and a later removal must not use the replaced token.
    m_deviceToken = token;
    syncDeviceToken();
}

void PushNotificationsService::showForegroundNotification(const PushMessage& message) {
    if (!message.notification) return;
    LocalNotice notice;
    // Each message gets its own identifier, derived from its notification.
    const QString seed = message.messageId + QLatin1Char('\n') + message.notification->title.value_or(QString()) +
                         QLatin1Char('\n') + message.notification->body.value_or(QString());
    // The running count makes two messages with equal text differ, and the mask clears the sign
    // bit so the id is never negative. A hash of 0x80000010 gives 17 with count 1 and 18 with
    // count 2.
    notice.id = static_cast<int>((qHash(seed) ^ ++m_shownCount) & 0x7fffffff);
    notice.title = message.notification->title.value_or(QString());
    notice.body = message.notification->body.value_or(QString());
    // Same order as linkOf(), but with neither key present the payload keeps its default.
    if (const Json* url = dataValue(message, "url")) notice.payload = json::toText(*url);
    else if (const Json* link = dataValue(message, "link")) notice.payload = json::toText(*link);
    try {
        DesktopNotifications::current().show(notice);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("PushNotificationsService"), e);
    }
}

QString PushNotificationsService::linkOf(const PushMessage& message) {
    if (const Json* url = dataValue(message, "url")) return json::toText(*url);
    if (const Json* link = dataValue(message, "link")) return json::toText(*link);
    return {};
}

int PushNotificationsService::screenIndexFor(const PushMessage& message) {
    const QString link = linkOf(message);
    const Json* screenValue = dataValue(message, "screen");
    const QString screen = screenValue ? json::toText(*screenValue).toLower() : QString();
    const auto has = [&link](const char* word) { return link.contains(QLatin1String(word), Qt::CaseSensitive); };

    // The tests run from top to bottom and each looks at both screen and link, so an earlier link
    // match beats a later screen match: screen "Profile" with a link containing "timer" gives
    // kTimer (1), not kProfile (7). Only the screen text is lowercased; a link with "Timer" does
    // not match.
    if (screen == QLatin1String("exams") || has("exam-notifications") || has("exam-alerts")) return navigation::kExamNotices;
    if (screen == QLatin1String("timer") || has("pomodoro") || has("timer")) return navigation::kTimer;
    if (screen == QLatin1String("profile") || has("profile") || screen == QLatin1String("reports") || has("reports")) {
        return navigation::kProfile;
    }
    return navigation::kHome;
}

void PushNotificationsService::handleNotificationTap(const PushMessage& message) {
    const Json* screenValue = dataValue(message, "screen");
    const QString screen = screenValue ? json::toText(*screenValue).toLower() : QString();
    // The value after "url=" comes from the `link` key when the message has no `url`.
    vlog::line(QStringLiteral("[PushNotificationsService DeepLink] url=") + linkOf(message) + QStringLiteral(" screen=") +
               screen);
    NavigationService::instance().openTab(screenIndexFor(message));
}

// Takes the message by value so that the coroutine owns it across the wait, even if the caller's
// copy is gone.
QCoro::Task<void> PushNotificationsService::backgroundMessageHandler(PushMessage message) {
    try {
        co_await PushMessaging::current().initializeApp();
    } catch (...) {
        // Logging the message does not need the client.
    }
    const QString title = message.notification ? orNull(message.notification->title) : QStringLiteral("null");
    vlog::debug(QStringLiteral("FCM Background Message"), message.messageId + QStringLiteral(" - ") + title);
}
