#pragma once
// Dictation: speech recognised as text.
// Stand-in for the native plug-in "SpeechToTextPlugin" that the host program
// registers. This desktop has no speech recogniser: initialising answers
// false (the chat then asks for the microphone), listening fails and
// stopping does nothing.

#include "core/speech_recognition.h"
#include "platform/platform_plugins.h"

class SpeechToText final : public SpeechRecognizer {
public:
    static constexpr const char* pluginName = "SpeechToTextPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }

    QCoro::Task<bool> initialize(TextCallback onStatus, TextCallback onError) override;
    QCoro::Task<void> listen(TextCallback onResult) override;
    QCoro::Task<void> stop() override;
};
