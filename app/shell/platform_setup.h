#pragma once
// What this desktop puts behind the interfaces the services and views use.
// The entry point installs both before the start-up; without them (in tests)
// the services run with their inert defaults.

namespace shell {

// The platform stand-ins: the system credential store for the session, push
// messaging (reported unavailable here), the desktop's notification service,
// the desktop portal's dark-look preference, the address launcher, the image
// picker, and the network transport of the notification stream. Both halves
// below.
void installPlatform();
// The stand-ins that need no desktop service: push messaging, the address
// launcher, the image picker and the stream's transport.
void installLocalPlatform();
// The ones on the session bus: the credential store, the desktop's
// notification service and the portal's look (started at once when the
// theme has already started without it).
void installDesktopServices();

// Connects the session bus the desktop services use (starting one when the
// desktop has none): slow, and safe on any thread.
void connectDesktopBus();

// The loader that fetches the pictures of NetworkImages over the app's
// network manager (with the session's token where it may go).
void installImageLoader();

}  // namespace shell
