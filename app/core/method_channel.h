#pragma once
// Named method channels between the application and the native side of its
// window: a method name plus one argument value (maps with text keys, texts,
// integers, booleans), answered with one value or an error.
//
// Both sides live in this process. The native side installs a handler for the
// calls the application makes; while it has none, every call fails as not
// implemented. The application installs a handler for the calls the native
// side makes.

#include "base/json.h"
#include "base/singleton.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// The other side has no handler for the channel.
struct MissingPluginException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The other side's handler failed; `code` names the failure.
struct PlatformException : std::runtime_error {
    PlatformException(const QString& code, const QString& message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), code(code) {}
    QString code;
};

class MethodChannel {
public:
    // A handler answers one call or throws to fail it.
    using Handler = std::function<Json(const QString& method, const Json& arguments)>;

    // The process-wide channel of that name.
    static MethodChannel& named(const QString& name);

    explicit MethodChannel(QString name) : m_name(std::move(name)) {}
    QString name() const { return m_name; }

    // Application to native. Throws MissingPluginException when the native side
    // has no handler, PlatformException when its handler fails.
    QCoro::Task<Json> invokeMethod(QString method, Json arguments = nullptr);
    // Installs (or with an empty function removes) the application's handler.
    void setMethodCallHandler(Handler handler) { m_appHandler = std::move(handler); }
    bool hasMethodCallHandler() const { return static_cast<bool>(m_appHandler); }

    // The native side installs its handler here.
    void setNativeHandler(Handler handler) { m_nativeHandler = std::move(handler); }
    // Native to application: runs the application's handler. Throws
    // MissingPluginException without one, PlatformException when it fails.
    Json deliverFromNative(const QString& method, const Json& arguments = nullptr);

private:
    static Json call(const Handler& handler, const QString& channel, const QString& method, const Json& arguments);
    QString m_name;
    Handler m_appHandler;
    Handler m_nativeHandler;
};

// The registry behind MethodChannel::named(); reset with the services.
class MethodChannels : public Singleton<MethodChannels> {
    friend class Singleton<MethodChannels>;

public:
    MethodChannel& channel(const QString& name);

private:
    MethodChannels() = default;
    QHash<QString, std::shared_ptr<MethodChannel>> m_channels;
};
