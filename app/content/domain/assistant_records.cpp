/*
 * Shortens outgoing turns to their limit and reads a reply body into an AssistantReply, throwing
 * when it holds no answer text.
 */
#include "content/domain/assistant_records.h"

namespace content {

QString cutToUnits(const QString& text, int units) {
    if (units <= 0) return {};
    if (text.size() <= units) return text;
    int end = units;
    // For "abc😀" (5 units) cut to 4, the last unit kept would be the emoji's first half, so end
    // drops to 3 and "abc" remains.
    if (text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

}  // namespace content

Json AssistantTurn::toJson() const {
    return Json{{"role", json::ss(role)}, {"text", json::ss(content::cutToUnits(text, kMaxUnits))}};
}

AssistantReply AssistantReply::fromJson(const Json& body) {
    const Json* reply = json::member(body, "reply");
    const QString text = reply ? json::toText(*reply).trimmed() : QString();
    // A missing reply and a blank one both end here.
    if (text.isEmpty()) throw AssistantException(QStringLiteral("The assistant returned an empty response."));
    AssistantReply out{text, {}};
    if (const Json* actions = json::member(body, "actions"); actions && actions->is_array()) {
        for (const Json& action : *actions) {
            if (action.is_null()) continue;
            const QString line = json::toText(action);
            if (!line.isEmpty()) out.actions << line;
        }
    }
    return out;
}
