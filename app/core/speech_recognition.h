#pragma once
// Dictation: speech recognised as text, for a field the student fills by
// voice. The platform layer brings the desktop's recogniser, installed by the
// app at start-up; while none is installed, recognition cannot be used.
//
//   auto& speech = SpeechRecognizer::current();
//   if (!co_await speech.initialize(onStatus, onError)) { ...microphone message...; co_return; }
//   co_await speech.listen([field](const QString& words) { field->setText(words); });
//   ...
//   co_await speech.stop();
//
// Status words: "listening" while it listens; "done" and "notListening" end
// a dictation.

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class SpeechRecognizer {
public:
    using TextCallback = std::function<void(const QString&)>;
    static constexpr const char* kDone = "done";
    static constexpr const char* kNotListening = "notListening";

    virtual ~SpeechRecognizer() = default;

    // Prepares recognition with callbacks for its status words and its
    // errors; false when it cannot be used (no recogniser, the microphone
    // refused). May be asked again after a false.
    virtual QCoro::Task<bool> initialize(TextCallback onStatus, TextCallback onError) = 0;
    // Listens in dictation mode with partial results and no time limits;
    // `onResult` gets the words recognised so far. Throws when it cannot
    // start.
    virtual QCoro::Task<void> listen(TextCallback onResult) = 0;
    virtual QCoro::Task<void> stop() = 0;

    // The recogniser in use: the installed one, else one that is never
    // available.
    static SpeechRecognizer& current();
    // Installs `recognizer` (not owned); nullptr: none.
    static void setCurrent(SpeechRecognizer* recognizer);
};
