#pragma once
// Server-driven switches, beta marks and badges for each screen and study
// tool, kept in the local store so they hold offline, with built-in defaults
// in which everything is on.
//
// Callers pass a bare feature name ("notes"); the service tries, in order,
// "app_<n>_enabled", "app_<n>", "<n>_enabled" and "<n>".

#include "base/json.h"
#include "base/singleton.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class FeatureFlagService : public QObject, public Singleton<FeatureFlagService> {
    Q_OBJECT
    friend class Singleton<FeatureFlagService>;

public:
    struct Badge {
        QString text;
        QString style;
        bool operator==(const Badge&) const = default;
    };

    // Start-up, once: the stored document or the defaults, then a fetch
    // (also on every reconnect).
    void init();
    bool isInitialized() const { return m_initialized; }

    // GET /flags; true when a document was fetched and applied.
    QCoro::Task<bool> syncWithServer();
    // Applies, stores and announces a flag document (flagsChanged). The parts
    // it lacks stay as they were. Throws when the store cannot be written.
    void applyServerFlags(const Json& document);

    bool isEnabled(const QString& name) const;
    bool isBeta(const QString& name) const;
    std::optional<QString> getBadge(const QString& name) const;
    // The badge colour as 0xAARRGGBB.
    quint32 getBadgeColor(const QString& name) const;

    static const QStringList& defaultFlagKeys();
    // The colour of a badge style ("amber" for any style not listed).
    static quint32 colorForStyle(const QString& style);

Q_SIGNALS:
    void flagsChanged();

private:
    FeatureFlagService() = default;
    void applyParts(const Json& document);
    static QStringList keyForms(const QString& name);
    const Badge* badgeFor(const QString& name) const;

    QHash<QString, bool> m_flags;
    QHash<QString, bool> m_beta;
    QHash<QString, Badge> m_badges;
    bool m_initialized = false;
};
