/*
 * Links the picture-in-picture flag, the native channel and the timer engine. Calls go out through
 * enterPip and exitPip, which set the flag and then await the channel; calls come in through
 * handleNativeCall, which writes the same flag or drives the timer engine. Until init has
 * installed the handler, native requests do not reach this object, though enterPip and exitPip do
 * not check for that.
 */
#include "timer/domain/pip_service.h"

#include "base/log.h"
#include "core/method_channel.h"
#include "timer/domain/background_timer_service.h"

#include <QPointer>
#include <stdexcept>

namespace {
MethodChannel& channel() {
    return MethodChannel::named(QString::fromLatin1(PipService::kChannelName));
}
}  // namespace

void PipService::init() {
    if (m_initialized) return;
    m_initialized = true;
    // The channel keeps the handler independently of this object, so the lambda holds a QPointer,
    // which becomes null on destruction; a later call then gets a null reply.
    QPointer<PipService> self(this);
    channel().setMethodCallHandler([self](const QString& method, const Json& arguments) -> Json {
        if (!self) return nullptr;
        return self->handleNativeCall(method, arguments);
    });
    BackgroundTimerService::instance().stateNotifier.listen(
        this, [this](const TimerState& state) { onTimerStateChanged(state); });
}

QCoro::Task<bool> PipService::isPipSupported() {
    co_return true;
}

QCoro::Task<bool> PipService::enterPip(bool isPaused) {
    isInPipMode.setValue(true);
    const Json arguments = {{"aspectRatioNumerator", 16}, {"aspectRatioDenominator", 9}, {"isPaused", isPaused}};
    QString failure;
    try {
        co_await channel().invokeMethod(QStringLiteral("enterPip"), arguments);
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    if (!failure.isNull()) vlog::line(QStringLiteral("[PipService] Native desktop enterPip call: ") + failure);
    // A failed native call is only logged: the result stays true and the flag stays set, so the
    // compact view remains.
    co_return true;
}

QCoro::Task<bool> PipService::exitPip() {
    isInPipMode.setValue(false);
    bool result = true;
    try {
        const Json reply = co_await channel().invokeMethod(QStringLiteral("exitPip"));
        // Only an explicit boolean false makes the result false; a null or other non-boolean reply
        // leaves it true, as does an exception.
        if (reply.is_boolean()) result = reply.get<bool>();
    } catch (const std::exception&) {
        result = true;
    }
    co_return result;
}

QCoro::Task<void> PipService::updatePipActions(bool isPaused) {
    Q_UNUSED(isPaused);
    co_return;
}

void PipService::onTimerStateChanged(const TimerState& state) {
    if (state.isRunning) {
        // The returned task can be dropped because the coroutine finishes without suspending.
        updatePipActions(state.isPaused);
        updateNativeTimerState(true, state.isPaused);
    } else {
        updateNativeTimerState(false, state.isPaused);
    }
}

Json PipService::handleNativeCall(const QString& method, const Json& arguments) {
    if (method == QLatin1String("onPipModeChanged")) {
        bool value = false;
        // A missing flag counts as false, so such a call leaves picture-in-picture mode; a flag of
        // another type throws before anything changes.
        if (const Json* flag = json::member(arguments, "isInPipMode")) {
            if (!flag->is_boolean()) throw std::invalid_argument("isInPipMode is not a boolean");
            value = flag->get<bool>();
        }
        isInPipMode.setValue(value);
        vlog::line(QStringLiteral("[PipService] PiP mode changed: ") +
                   (value ? QStringLiteral("true") : QStringLiteral("false")));
        return nullptr;
    }
    if (method == QLatin1String("onTimerAction")) {
        const Json* action = json::member(arguments, "action");
        if (!action) return nullptr;
        if (!action->is_string()) throw std::invalid_argument("action is not text");
        const QString name = json::qs(action->get<std::string>());
        vlog::line(QStringLiteral("[PipService] Native PiP action received: ") + name);
        BackgroundTimerService& engine = BackgroundTimerService::instance();
        if (name == QLatin1String("pause")) {
            engine.pauseTimer();
        } else if (name == QLatin1String("resume")) {
            engine.resumeTimer();
        } else if (name == QLatin1String("togglePause")) {
            // The direction comes from the engine's state when the call arrives: isPaused true
            // sends "timer_resume", false sends "timer_pause".
            engine.handleTimerAction(engine.state().isPaused ? QStringLiteral("timer_resume")
                                                             : QStringLiteral("timer_pause"));
        } else if (name == QLatin1String("stop")) {
            // An unrecognised action name matches no branch, so it is logged above, changes
            // nothing and still gets the null reply.
            engine.stopTimer();
        }
        return nullptr;
    }
    vlog::line(QStringLiteral("[PipService] Unhandled native call: ") + method);
    return nullptr;
}
