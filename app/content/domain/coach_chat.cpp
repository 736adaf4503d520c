/*
 * Supplies the chat's fixed texts and converts between bubbles and what the service exchanges. The
 * persona list and the prompt table are separate and joined by the persona's id. replyText() makes
 * one bubble of an answer, and historyOf() turns the bubbles into turns for the next question. No
 * conversation is kept here; callers pass it in.
 */
#include "content/domain/coach_chat.h"

#include <QHash>

namespace coach {

const QList<CoachPersona>& personas() {
    // Built on the first call and kept, so the references that persona() returns stay valid while
    // the program runs. Each id must match a key in prompts() exactly, or that persona has no
    // suggestions.
    static const QList<CoachPersona> list = {
        {QStringLiteral("Exam Strategist"), QStringLiteral("🎯 Exam Strategist"), QStringLiteral("Roadmaps & Target Sprints"),
         ColorRole::Accent},
        {QStringLiteral("Doubt Solver"), QStringLiteral("💡 Doubt Solver"), QStringLiteral("Formulas & Concepts"),
         ColorRole::Violet},
        {QStringLiteral("Revision Coach"), QStringLiteral("⚡ Revision Coach"), QStringLiteral("Active Recall Quizzes"),
         ColorRole::Emerald},
        {QStringLiteral("Schedule Planner"), QStringLiteral("📅 Schedule Planner"), QStringLiteral("Routine & Time Pacing"),
         ColorRole::Amber},
    };
    return list;
}

const CoachPersona& persona(const QString& id) {
    for (const CoachPersona& p : personas()) {
        if (p.id == id) return p;
    }
    // An unknown id falls back to the first persona, so the list must not be empty. prompts() has
    // no such fallback, so the two can differ for the same id.
    return personas().front();
}

QStringList prompts(const QString& personaId) {
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("Exam Strategist"),
         {QStringLiteral("How do I score 30+ in SBI PO Quant in 28 days?"),
          QStringLiteral("Create a 7-day mock test & revision roadmap"),
          QStringLiteral("Analyze my weak areas based on today's study stats")}},
        {QStringLiteral("Doubt Solver"),
         {QStringLiteral("Explain Quadratic Equations signs trick with examples"),
          QStringLiteral("Shortcut to solve 8-person circular seating puzzles"),
          QStringLiteral("How to eliminate options in Reading Comprehension")}},
        {QStringLiteral("Revision Coach"),
         {QStringLiteral("Quiz me on 5 high-frequency Banking GK terms"),
          QStringLiteral("Rapid-fire review on Percentage to Fraction values"),
          QStringLiteral("Test my knowledge on Syllogism \"Only a few\" rules")}},
        {QStringLiteral("Schedule Planner"),
         {QStringLiteral("What should I prioritize on my schedule today?"),
          QStringLiteral("Add a task: \"Revise SBI PO Mock #4 Errors\" tomorrow"),
          QStringLiteral("Plan a 3-hour Pomodoro routine for tonight")}},
    };
    return table.value(personaId);
}

QString welcomeText() {
    return QStringLiteral("👋 **Welcome to your Velorane AI Study Coach!**\n\n"
                          "Ask me about your syllabus, revision plan or schedule. I can also create to-dos and "
                          "timetable slots for you.\n\n"
                          "Choose a persona above or tap a quick prompt below to begin.");
}

QString offlineNotice() {
    return QStringLiteral(
        "📡 You're offline. The AI Study Coach needs an internet connection — your message wasn't sent.");
}

QString failureNotice(const QString& message) { return QStringLiteral("⚠️ ") + message; }

// The same sentence as the last fallback of AssistantService::messageForStatus(); a change of
// wording is needed in both places.
QString unreachableText() { return QStringLiteral("Could not reach the AI Study Coach. Please try again."); }

QString replyText(const AssistantReply& reply) {
    QString text = reply.reply;
    // Without actions the reply stands alone, with no line breaks left at its end.
    if (reply.actions.isEmpty()) return text;
    text += QStringLiteral("\n\n");
    for (const QString& action : reply.actions) text += QStringLiteral("\n✅ ") + action;
    return text;
}

// Keeps the order of the bubbles, which must be oldest first because send() drops turns from the
// front. Neither the number of turns nor their length is limited here: send() does the first and
// AssistantTurn::toJson() the second.
QList<AssistantTurn> historyOf(const QList<ChatMessage>& messages) {
    QList<AssistantTurn> out;
    for (const ChatMessage& m : messages) {
        // Trimming serves only this test; a bubble that passes is sent with its outer spaces.
        if (m.text.trimmed().isEmpty()) continue;
        out.append({m.isUser ? QStringLiteral("user") : QStringLiteral("model"), m.text});
    }
    return out;
}

}  // namespace coach
