#pragma once
// The UI engine's embedding interface, as the host program uses it. On
// Windows it is the engine's library; on other desktops the engine is built
// with the program (linux/qt_engine.cpp).
//
// A view controller of a given size is created for an engine project; that
// creates and starts the engine, which loads the application library and runs
// the application's entrypoint. The controller owns the engine and the view;
// releasing it shuts the engine down. Everything here is called on the thread
// that runs the program's message loop.

#include "windows_api.h"

// The engine's library itself defines ENGINE_API to export these.
#ifndef ENGINE_API
#ifdef _WIN32
#define ENGINE_API __declspec(dllimport)
#else
#define ENGINE_API
#endif
#endif

extern "C" {

typedef struct EngineViewControllerState* EngineViewControllerRef;
typedef struct EngineState* EngineRef;
typedef struct EngineViewState* EngineViewRef;
typedef struct EnginePluginRegistrarState* EnginePluginRegistrarRef;

// Where the engine finds its files and how it starts the application. A
// relative path is resolved against the folder of the program, whatever the
// working directory is.
typedef struct {
    const wchar_t* assets_path;       // the engine's asset folder
    const wchar_t* icu_data_path;     // the engine's ICU data file
    const wchar_t* app_library_path;  // the compiled application
    const char* entrypoint;           // null: the application's default entrypoint
    int entrypoint_argc;
    const char* const* entrypoint_argv;  // UTF-8, in order
} EngineProjectProperties;

typedef void (*EngineFrameCallback)(void* user_data);

// Null when the engine or the application cannot be started.
ENGINE_API EngineViewControllerRef EngineViewControllerCreate(int width, int height,
                                                              const EngineProjectProperties* project);
ENGINE_API void EngineViewControllerRelease(EngineViewControllerRef controller);
ENGINE_API EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller);
ENGINE_API EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller);
ENGINE_API void EngineViewControllerForceRedraw(EngineViewControllerRef controller);
// Offers a message of the top-level window; true when the engine handled it,
// with its result in `result`.
ENGINE_API bool EngineViewControllerHandleTopLevelWindowProc(EngineViewControllerRef controller, HWND hwnd,
                                                             UINT message, WPARAM wparam, LPARAM lparam,
                                                             LRESULT* result);

ENGINE_API HWND EngineViewGetNativeWindow(EngineViewRef view);

ENGINE_API void EngineReloadSystemFonts(EngineRef engine);
// Calls `callback` once, after the engine has drawn its next frame.
ENGINE_API void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data);
ENGINE_API EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name);

// A plug-in takes its registrar: the application's side of the plug-in is
// connected to it under the registrar's plug-in name.
ENGINE_API void EnginePluginRegistrarAttach(EnginePluginRegistrarRef registrar);

ENGINE_API UINT EngineGetDpiForMonitor(HMONITOR monitor);
// Points the engine's own output at the process's current standard streams.
ENGINE_API void EngineResyncOutputStreams(void);

}  // extern "C"
