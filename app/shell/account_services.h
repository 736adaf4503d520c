#pragma once
// What the account screens bring to start-up: the update and announcement
// dialogs become the presenters of the update check and the pop-up service,
// and a profile photo still on its way to the server is followed (sent again
// when the server is back, kept over a reloaded profile).

namespace shell {

// Once at start-up, before a stored session is restored. A presenter that is
// already installed is kept.
void installAccountServices();

}  // namespace shell
