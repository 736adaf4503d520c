// Stand-ins for the plug-in libraries that the program imports (file
// selector, permission handler, speech-to-text, URL launcher), built into the
// stand-in engine library so that no other library is needed. Registering
// one records it with the engine; nothing of the plug-in runs.

#define ENGINE_API __declspec(dllexport)
#define PLUGIN_LIBRARY_API __declspec(dllexport)
#include "plugin_api.h"

extern "C" {

void FileSelectorPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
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
