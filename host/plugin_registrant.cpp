/*
 * Fetches a registrar from the engine under each plug-in's own name and passes it straight to the
 * matching registration function, so the name and the function in a call must belong together.
 */
#include "plugin_registrant.h"

#include "plugin_api.h"

void RegisterAllPlugins(EngineRef engine) {
    FileSelectorPluginRegisterWithRegistrar(EngineGetPluginRegistrar(engine, FILE_SELECTOR_PLUGIN_NAME));
    FirebaseCorePluginRegisterWithRegistrar(EngineGetPluginRegistrar(engine, FIREBASE_CORE_PLUGIN_NAME));
    PermissionHandlerPluginRegisterWithRegistrar(EngineGetPluginRegistrar(engine, PERMISSION_HANDLER_PLUGIN_NAME));
    SpeechToTextPluginRegisterWithRegistrar(EngineGetPluginRegistrar(engine, SPEECH_TO_TEXT_PLUGIN_NAME));
    UrlLauncherPluginRegisterWithRegistrar(EngineGetPluginRegistrar(engine, URL_LAUNCHER_PLUGIN_NAME));
}
