#include "platform/speech_to_text.h"

#include <stdexcept>

QCoro::Task<bool> SpeechToText::initialize(TextCallback, TextCallback) {
    // No recogniser on this desktop, whether or not the plug-in is connected.
    co_return false;
}

QCoro::Task<void> SpeechToText::listen(TextCallback) {
    throw std::runtime_error("speech recognition is not available on this desktop");
    co_return;
}

QCoro::Task<void> SpeechToText::stop() { co_return; }
