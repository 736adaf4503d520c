#pragma once
// The AI study coach (a slot of the main navigation): a conversation with
// the coach, typed or dictated, with four personas that change only the
// suggested prompts and the labels. The conversation lives in the page
// alone: nothing is stored, and a page built again starts over with the
// welcome message.

#include "content/domain/coach_chat.h"
#include "ui/mounted.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class SkeletonLoader;
namespace ui {
class IconButton;
class Label;
class TextField;
}  // namespace ui

namespace content {
class ChatBubble;
}

class AIChatScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 350;
    static constexpr int kMaxFieldCharacters = 250;

    explicit AIChatScreen(QWidget* parent = nullptr);
    ~AIChatScreen() override;

    bool isLoading() const { return m_isLoading; }
    bool isListening() const { return m_isListening; }
    bool speechAvailable() const { return m_speechAvailable; }
    bool isThinking() const { return m_isThinking; }
    QString selectedPersona() const { return m_selectedPersona; }
    const QList<ChatMessage>& messages() const { return m_messages; }
    // Whether the side panel (wide) or the persona pills (narrow) show.
    bool isWide() const { return m_wide; }

    void selectPersona(const QString& id);
    // Sends `text` as a question (from the send button, Enter or a prompt).
    QCoro::Task<void> sendMessage(QString text);
    QCoro::Task<void> toggleListening();
    // The header's delete button: asks, then empties the conversation.
    QCoro::Task<void> clearChat();

    ui::TextField* inputField() const { return m_input; }
    ui::IconButton* micButton() const { return m_mic; }
    QAbstractButton* sendButton() const { return m_send; }
    ui::IconButton* clearButton() const { return m_clear; }
    ui::Label* personaLine() const { return m_personaLine; }
    QWidget* suggestionsCard() const { return m_suggestions; }
    QWidget* thinkingRow() const { return m_thinking; }
    QWidget* sidePanel() const { return m_side; }
    QWidget* personaPills() const { return m_pills; }
    QScrollArea* stream() const { return m_stream; }
    SkeletonLoader* loader() const { return m_loader; }
    QList<content::ChatBubble*> bubbles() const { return m_bubbles; }

Q_SIGNALS:
    void answered();
    void listeningChanged(bool listening);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<bool> initSpeech();
    ui::ViewTask startSend(QString text);
    ui::ViewTask startListening();
    ui::ViewTask startClear();
    void setListening(bool listening);
    void append(const ChatMessage& message);
    void refreshPersona();
    void refreshStream();
    void scrollToBottom();
    void arrange();
    QWidget* buildHeader();
    QWidget* buildSidePanel();
    QWidget* buildPills();
    QWidget* buildConsole();
    QWidget* promptTile(const QString& prompt, const QString& icon);

    bool m_isLoading = true;
    bool m_isListening = false;
    bool m_speechAvailable = false;
    bool m_isThinking = false;
    QString m_selectedPersona;
    QList<ChatMessage> m_messages;
    bool m_wide = false;
    QTimer m_reveal;

    SkeletonLoader* m_loader = nullptr;
    ui::Label* m_personaLine = nullptr;
    ui::IconButton* m_clear = nullptr;
    QWidget* m_side = nullptr;
    QWidget* m_sideDivider = nullptr;
    QVBoxLayout* m_personaCards = nullptr;
    QVBoxLayout* m_quickPrompts = nullptr;
    QWidget* m_pills = nullptr;
    QHBoxLayout* m_pillRow = nullptr;
    QScrollArea* m_stream = nullptr;
    QVBoxLayout* m_streamBody = nullptr;
    QWidget* m_suggestions = nullptr;
    ui::Label* m_suggestionsTitle = nullptr;
    QVBoxLayout* m_suggestionTiles = nullptr;
    QWidget* m_thinking = nullptr;
    ui::TextField* m_input = nullptr;
    ui::IconButton* m_mic = nullptr;
    QAbstractButton* m_send = nullptr;
    QList<content::ChatBubble*> m_bubbles;
};
