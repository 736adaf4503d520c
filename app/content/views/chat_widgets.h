#pragma once
// The study coach's bubbles: the student's at the right (plain text on the
// accent), the coach's at the left (its light markup drawn, selectable),
// each beside its avatar; and the sparkle mark of the coach.

#include "content/domain/coach_chat.h"

#include <QWidget>

namespace content {

class AnswerText;

// A round mark: the coach's sparkle on its gradient, or the student's figure.
class ChatAvatar : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Coach, Student };
    explicit ChatAvatar(Kind kind, int diameter = 32, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
};

// The coach's tile in the header: a rounded square on the same gradient.
class SparkleTile : public QWidget {
    Q_OBJECT
public:
    explicit SparkleTile(int size = 40, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ChatBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kTail = 4;
    explicit ChatBubble(const ChatMessage& message, QWidget* parent = nullptr);
    const ChatMessage& message() const { return m_message; }
    AnswerText* text() const { return m_text; }

private:
    ChatMessage m_message;
    AnswerText* m_text;
};

}  // namespace content
