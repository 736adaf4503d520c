/*
 * Both debug() overloads and line() end in emitLine(), which masks the text and gives it to the
 * installed sink, or to qDebug() when there is none. The masking runs four patterns in turn over
 * one copy of the text.
 */
#include "base/log.h"

#include <QDebug>
#include <QRegularExpression>

namespace vlog {

namespace {
Sink g_sink = nullptr;

void emitLine(const QString& text) {
    // Masked before the sink is chosen, so a test's sink sees the same text as the real log.
    const QString safe = redact(text);
    if (g_sink) {
        g_sink(safe);
        return;
    }
    qDebug().noquote() << safe;
}
}  // namespace

void setSink(Sink sink) { g_sink = sink; }

QString redact(const QString& text) {
    static const QRegularExpression bearer(QStringLiteral("(Bearer)\\s+[^\\s\"',;]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression header(QStringLiteral("(Authorization\\s*[:=]\\s*)[^\\r\\n,;]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Group 1 holds the member's name, colon and spacing, so "otp": "123" becomes "otp": "***" and
    // the JSON around it keeps its shape.
    static const QRegularExpression jsonMember(
        QStringLiteral("(\"(?:[A-Za-z_]*(?:token|Token|password|Password|secret|Secret)[A-Za-z_]*|code|otp)\"\\s*:\\s*)\"[^\"]*\""));
    static const QRegularExpression query(
        QStringLiteral("([?&](?:[A-Za-z_]*token|[A-Za-z_]*password|code)=)[^&\\s#]+"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(header, QStringLiteral("\\1***"));
    out.replace(bearer, QStringLiteral("\\1 ***"));
    out.replace(jsonMember, QStringLiteral("\\1\"***\""));
    out.replace(query, QStringLiteral("\\1***"));
    return out;
}

QString describe(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString describeCurrent() {
    try {
        // Rethrows the exception being handled so the handlers below can sort it by type. With
        // none being handled, this would end in std::terminate.
        throw;
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void debug(const QString& tag, const QString& message) {
    emitLine(QLatin1Char('[') + tag + QStringLiteral("]: ") + message);
}

void debug(const QString& tag, const std::exception& error) { debug(tag, describe(error)); }

void line(const QString& text) { emitLine(text); }

}  // namespace vlog
