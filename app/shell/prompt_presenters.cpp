/*
 * Installs the dialog presenters of the update check and the pop-up service, each only where none
 * is set; the service takes ownership of its presenter, and repeated calls change nothing.
 */
#include "shell/prompt_presenters.h"

#include "core/app_update_service.h"
#include "core/popup_service.h"
#include "shell/announcement_popup_dialog.h"
#include "shell/update_dialogs.h"

#include <memory>

namespace shell {

void installPromptPresenters() {
    // A presenter already installed (a test's) stays.
    if (!AppUpdateService::instance().presenter()) {
        AppUpdateService::instance().setPresenter(std::make_unique<UpdateDialogPresenter>());
    }
    if (!PopupService::instance().presenter()) {
        PopupService::instance().setPresenter(std::make_unique<AnnouncementDialogPresenter>());
    }
}

}  // namespace shell
