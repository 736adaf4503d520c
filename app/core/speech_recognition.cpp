/*
 * Keeps one process-wide recogniser pointer and hands out a fallback whose initialize() answers
 * false while none is set, so current() always yields a usable reference.
 */
#include "core/speech_recognition.h"

#include <stdexcept>

namespace {

SpeechRecognizer* g_recognizer = nullptr;

class NoSpeechRecognizer final : public SpeechRecognizer {
public:
    QCoro::Task<bool> initialize(TextCallback, TextCallback) override { co_return false; }
    QCoro::Task<void> listen(TextCallback) override {
        throw std::runtime_error("no speech recogniser is installed");
        // Never reached, but it makes this a coroutine: the exception surfaces when the task is
        // awaited.
        co_return;
    }
    QCoro::Task<void> stop() override { co_return; }
};

}  // namespace

SpeechRecognizer& SpeechRecognizer::current() {
    static NoSpeechRecognizer none;
    return g_recognizer ? *g_recognizer : none;
}

void SpeechRecognizer::setCurrent(SpeechRecognizer* recognizer) { g_recognizer = recognizer; }
