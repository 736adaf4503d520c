/*
 * Turns a caught exception into text by testing its dynamic type, since the plain what() text
 * would lack the "Exception: " form.
 */
#include "content/domain/content_error.h"

#include "core/api_client.h"

namespace content {

QString errorText(const std::exception& error) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) return api->toString();
    if (const auto* own = dynamic_cast<const ContentError*>(&error)) return QStringLiteral("Exception: ") + own->message;
    return QString::fromUtf8(error.what());
}

QString currentErrorText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString withoutExceptionPrefix(const QString& text) {
    QString out = text;
    const qsizetype at = out.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: "; "ApiException (404): x" stays whole, as " (" follows the
    // word there.
    if (at >= 0) out.remove(at, 11);
    return out;
}

}  // namespace content
