// The native plug-ins on desktops without Win32. Their work is done inside the
// application by its platform stand-ins (app/platform/); registering a plug-in
// connects its stand-in.

#include "plugin_api.h"

extern "C" {

void FileSelectorPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}

void FirebaseCorePluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}

void PermissionHandlerPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}

void SpeechToTextPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}

void UrlLauncherPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}

}  // extern "C"
