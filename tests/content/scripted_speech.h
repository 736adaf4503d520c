#pragma once
// A speech recogniser the test scripts: whether initialising succeeds, then
// the words, status words and errors it reports while it listens. Installed
// for the test's lifetime.

#include "core/speech_recognition.h"

#include <stdexcept>

namespace contenttest {

class ScriptedSpeech final : public SpeechRecognizer {
public:
    ScriptedSpeech() { SpeechRecognizer::setCurrent(this); }
    ~ScriptedSpeech() override { SpeechRecognizer::setCurrent(nullptr); }

    bool available = true;      // what initialising answers
    bool listenFails = false;   // listening throws
    int initializations = 0;
    int listens = 0;
    int stops = 0;

    QCoro::Task<bool> initialize(TextCallback onStatus, TextCallback onError) override {
        ++initializations;
        m_onStatus = std::move(onStatus);
        m_onError = std::move(onError);
        co_return available;
    }
    QCoro::Task<void> listen(TextCallback onResult) override {
        ++listens;
        if (listenFails) throw std::runtime_error("no audio input");
        m_onResult = std::move(onResult);
        if (m_onStatus) m_onStatus(QStringLiteral("listening"));
        co_return;
    }
    QCoro::Task<void> stop() override {
        ++stops;
        co_return;
    }

    // The words recognised so far, as the platform reports them.
    void hear(const QString& words) {
        if (m_onResult) m_onResult(words);
    }
    void status(const QString& word) {
        if (m_onStatus) m_onStatus(word);
    }
    void fail(const QString& error) {
        if (m_onError) m_onError(error);
    }

private:
    TextCallback m_onStatus;
    TextCallback m_onError;
    TextCallback m_onResult;
};

}  // namespace contenttest
