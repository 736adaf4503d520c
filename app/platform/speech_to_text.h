#pragma once
// Dictation: speech recognised as text.
// Stand-in for the native plug-in "SpeechToTextPlugin" that the host program registers.

#include "platform/platform_plugins.h"

class SpeechToText {
public:
    static constexpr const char* pluginName = "SpeechToTextPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }
};
