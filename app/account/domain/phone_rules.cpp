/*
 * Normalises a typed phone number, judges it by its digit count and picks the text for a failed
 * request. The check counts digits after normalising, so a bare ten-digit number counts as twelve.
 */
#include "account/domain/phone_rules.h"

#include "core/api_client.h"

#include <QRegularExpression>

namespace phone {

QString cleanPhoneNumber(const QString& typed) {
    QString s = typed.trimmed();
    // Separators go first because the tests below measure length: "098765-43210" becomes 11
    // characters and ends as "+919876543210".
    s.remove(QRegularExpression(QStringLiteral("[\\s\\-()]")));
    if (s.startsWith(QLatin1Char('+'))) return s;
    static const QRegularExpression tenDigits(QStringLiteral("^\\d{10}$"));
    // Tested before the "91" prefix, so 9123456789 is taken as a number without a country code and
    // becomes "+919123456789".
    if (tenDigits.match(s).hasMatch()) return QStringLiteral("+91") + s;
    if (s.startsWith(QLatin1String("91")) && s.size() == 12) return QLatin1Char('+') + s;
    if (s.startsWith(QLatin1Char('0')) && s.size() == 11) return QStringLiteral("+91") + s.mid(1);
    return QLatin1Char('+') + s;
}

bool isValidPhone(const QString& typed) {
    const QString clean = cleanPhoneNumber(typed);
    int digits = 0;
    for (const QChar c : clean) {
        if (c.isDigit()) ++digits;
    }
    return digits >= 10 && digits <= 15;
}

QString failureText(const std::exception& error, const QString& fallback) {
    QString message = fallback;
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) message = api->message;
    const QString lower = message.toLower();
    if (lower.contains(QLatin1String("prisma")) || lower.contains(QLatin1String("invocation"))) {
        return QStringLiteral("Server is currently updating. Please try again in 1-2 minutes.");
    }
    return message;
}

}  // namespace phone
