#pragma once
// The update and announcement dialogs become the presenters of the update
// check and the pop-up service.

namespace shell {

// Once at start-up, before a stored session is restored. A presenter that is
// already installed is kept.
void installPromptPresenters();

}  // namespace shell
