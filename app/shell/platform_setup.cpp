#include "shell/platform_setup.h"

#include "core/event_stream.h"
#include "core/secret_store.h"
#include "platform/desktop_notifications.h"
#include "platform/image_picker.h"
#include "platform/keychain_backend.h"
#include "platform/push_messaging.h"
#include "platform/system_appearance.h"
#include "platform/url_launcher.h"
#include "shell/image_loader.h"

namespace shell {

void installPlatform() {
    // Each lives as long as the process: the services hold them unowned.
    static UnavailablePushMessaging push;
    static DesktopUrlLauncher launcher;
    static DesktopImagePicker picker;
    static NetworkEventStream stream;
    static auto* notices = new FreedesktopNotifications;
    static auto* appearance = new PortalAppearance;
    PushMessaging::setCurrent(&push);
    UrlLauncher::setCurrent(&launcher);
    ImagePicker::setCurrent(&picker);
    EventStreamTransport::install(&stream);
    DesktopNotifications::setCurrent(notices);
    SystemAppearance::setSource(appearance);
    SecretStore::instance().setBackend(makeSystemSecretBackend(QStringLiteral("Velorane")));
}

void installImageLoader() {
    static NetworkImageLoader loader;
    NetworkImages::setLoader(&loader);
}

}  // namespace shell
