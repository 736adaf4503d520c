#pragma once
// Registration functions of the native plug-ins. Each takes the registrar the
// engine gives under the plug-in's name.
//
// On Windows the file selector, permission handler, speech-to-text and URL
// launcher come from their own plug-in libraries, and the Firebase core
// plug-in is linked into the program with the Firebase desktop SDK, which is
// why the program exports its registration function.

#include "engine_api.h"

// A plug-in library itself defines PLUGIN_LIBRARY_API to export its function.
#ifndef PLUGIN_LIBRARY_API
#ifdef _WIN32
#define PLUGIN_LIBRARY_API __declspec(dllimport)
#else
#define PLUGIN_LIBRARY_API
#endif
#endif
#ifdef _WIN32
#define PROGRAM_EXPORT_API __declspec(dllexport)
#else
#define PROGRAM_EXPORT_API __attribute__((visibility("default")))
#endif

// The names under which the plug-ins ask the engine for their registrars.
#define FILE_SELECTOR_PLUGIN_NAME "FileSelectorPlugin"
#define FIREBASE_CORE_PLUGIN_NAME "FirebaseCorePlugin"
#define PERMISSION_HANDLER_PLUGIN_NAME "PermissionHandlerPlugin"
#define SPEECH_TO_TEXT_PLUGIN_NAME "SpeechToTextPlugin"
#define URL_LAUNCHER_PLUGIN_NAME "UrlLauncherPlugin"

extern "C" {
PLUGIN_LIBRARY_API void FileSelectorPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar);
PROGRAM_EXPORT_API void FirebaseCorePluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar);
PLUGIN_LIBRARY_API void PermissionHandlerPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar);
PLUGIN_LIBRARY_API void SpeechToTextPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar);
PLUGIN_LIBRARY_API void UrlLauncherPluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar);
}
