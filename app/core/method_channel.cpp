/*
 * Both directions share one dispatcher, which runs the opposite side's handler directly and turns
 * its failures into exceptions.
 */
#include "core/method_channel.h"

MethodChannel& MethodChannel::named(const QString& name) {
    return MethodChannels::instance().channel(name);
}

MethodChannel& MethodChannels::channel(const QString& name) {
    // A new name first gets an empty slot. The channel itself lives on the heap, so references
    // handed out survive a rehash.
    auto& slot = m_channels[name];
    if (!slot) slot = std::make_shared<MethodChannel>(name);
    return *slot;
}

Json MethodChannel::call(const Handler& handler, const QString& channel, const QString& method, const Json& arguments) {
    if (!handler) {
        throw MissingPluginException(
            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel).toStdString());
    }
    try {
        return handler(method, arguments);
    } catch (const PlatformException&) {
        // Rethrown unchanged to keep the handler's own code; the next clause would replace it with
        // "error".
        throw;
    } catch (const std::exception& e) {
        throw PlatformException(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<Json> MethodChannel::invokeMethod(QString method, Json arguments) {
    co_return call(m_nativeHandler, m_name, method, arguments);
}

Json MethodChannel::deliverFromNative(const QString& method, const Json& arguments) {
    return call(m_appHandler, m_name, method, arguments);
}
