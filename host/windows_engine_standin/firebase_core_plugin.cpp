// Stand-in for the Firebase core plug-in, which the real program links in
// with the Firebase desktop SDK and exports. Linked into the program built
// with the stand-in engine; registering it records it with the engine.

#include "plugin_api.h"

extern "C" void FirebaseCorePluginRegisterWithRegistrar(EnginePluginRegistrarRef registrar) {
    EnginePluginRegistrarAttach(registrar);
}
