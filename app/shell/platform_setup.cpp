/*
 * Registers this desktop's implementations behind the interfaces that services and views use. The
 * objects are function-local statics, created on the first call and registered again, not rebuilt,
 * on later ones. The local half needs no session bus, so it can be installed separately from the
 * desktop half.
 */
#include "shell/platform_setup.h"

#include "core/event_stream.h"
#include "core/secret_store.h"
#include "platform/desktop_notifications.h"
#include "platform/image_picker.h"
#include "platform/keychain_backend.h"
#include "platform/push_messaging.h"
#include "platform/speech_to_text.h"
#include "platform/system_appearance.h"
#include "platform/url_launcher.h"
#include "shell/image_loader.h"

#include <QDBusConnection>

namespace shell {

// Each lives as long as the process: the services hold them unowned.

void installPlatform() {
    installLocalPlatform();
    installDesktopServices();
}

void installLocalPlatform() {
    static UnavailablePushMessaging push;
    static DesktopUrlLauncher launcher;
    static DesktopImagePicker picker;
    static SpeechToText speech;
    static NetworkEventStream stream;
    PushMessaging::setCurrent(&push);
    UrlLauncher::setCurrent(&launcher);
    ImagePicker::setCurrent(&picker);
    SpeechRecognizer::setCurrent(&speech);
    EventStreamTransport::install(&stream);
}

void installDesktopServices() {
    // Allocated and never deleted, so unlike the plain statics above no destructor runs for these
    // two at process exit.
    static auto* notices = new FreedesktopNotifications;
    static auto* appearance = new PortalAppearance;
    DesktopNotifications::setCurrent(notices);
    SystemAppearance::setSource(appearance);
    SecretStore::instance().setBackend(makeSystemSecretBackend(QStringLiteral("Velorane")));
    // The theme may have started before the portal was there.
    if (SystemAppearance::exists()) SystemAppearance::instance().start();
}

// Asking for the session bus is what opens the connection, which later callers in the process
// share; the answer itself is not needed.
void connectDesktopBus() { (void)QDBusConnection::sessionBus().isConnected(); }

void installImageLoader() {
    static NetworkImageLoader loader;
    NetworkImages::setLoader(&loader);
}

}  // namespace shell
