/*
 * Answers questions about features from three maps (switches, beta marks, badges) that a JSON
 * document fills. init() loads the stored document or the defaults, registers for reconnects and
 * starts a fetch when online. syncWithServer() hands an object reply to applyServerFlags(), which
 * updates the maps, saves the document and then signals the change. The lookups read only memory,
 * so they never wait for the network.
 */
#include "core/feature_flag_service.h"

#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "base/log.h"

#include <QPointer>

namespace {

// On only for the JSON boolean true or the number 1.
bool isOn(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // Compared as a double, so 1 and 1.0 are on while 0 and 2 are off; a string such as "true"
    // falls through to false.
    if (value.is_number()) return value.get<double>() == 1.0;
    return false;
}

QHash<QString, bool> switchesOf(const Json& object) {
    QHash<QString, bool> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.insert(json::qs(it.key()), isOn(it.value()));
    return out;
}

const QHash<QString, bool>& defaults() {
    // Built on first use and then shared by init() and isEnabled().
    static const QHash<QString, bool> map = [] {
        QHash<QString, bool> m;
        for (const auto& key : FeatureFlagService::defaultFlagKeys()) m.insert(key, true);
        return m;
    }();
    return map;
}

}  // namespace

const QStringList& FeatureFlagService::defaultFlagKeys() {
    static const QStringList keys{
        "app_study_tools_enabled",     "app_focus_timer_enabled",   "app_session_history_enabled",
        "app_timetable_enabled",       "app_exam_countdown_enabled", "app_goals_enabled",
        "app_journal_enabled",         "app_analytics_enabled",     "app_syllabus_tracker_enabled",
        "app_revision_tracker_enabled", "app_habit_tracker_enabled", "app_notes_enabled",
        "app_hall_of_fame_enabled",    "app_mock_analysis_enabled", "app_mock_hub_enabled",
        "app_error_matrix_enabled",    "app_weak_topics_enabled",   "app_learning_media_enabled",
        "app_tutorials_enabled",       "app_playlists_enabled",     "app_academic_vault_enabled",
        "app_flashcards_enabled",      "app_formula_sheets_enabled", "app_current_affairs_enabled",
        "app_doubts_enabled",          "app_exam_alerts_enabled",   "app_wallet_enabled",
        "app_offline_sync_enabled",    "study_tools_enabled",       "focus_timer_enabled",
        "timetable_enabled",           "goals_enabled",             "journal_enabled",
        "mock_analysis_enabled",       "flashcards_enabled",        "notes_enabled",
    };
    return keys;
}

quint32 FeatureFlagService::colorForStyle(const QString& style) {
    static const QHash<QString, quint32> colors{
        {QStringLiteral("emerald"), 0xFF10B981}, {QStringLiteral("purple"), 0xFF8B5CF6},
        {QStringLiteral("rose"), 0xFFEF4444},    {QStringLiteral("cyan"), 0xFF06B6D4},
        {QStringLiteral("blue"), 0xFF3B82F6},    {QStringLiteral("rainbow"), 0xFFEC4899},
    };
    // This value is amber, which is why "amber" has no entry of its own in the table.
    return colors.value(style, 0xFFF59E0B);
}

QStringList FeatureFlagService::keyForms(const QString& n) {
    // The order is the priority of the lookups. A full key such as "app_notes_enabled" is found
    // through the last form, the name as given, since the others wrap it a second time.
    return {QStringLiteral("app_") + n + QStringLiteral("_enabled"), QStringLiteral("app_") + n,
            n + QStringLiteral("_enabled"), n};
}

void FeatureFlagService::init() {
    // A second call would register the listener and start the fetch again.
    if (m_initialized) return;
    std::optional<Json> stored;
    try {
        stored = LocalStorageService::instance().getFeatureFlags();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("FeatureFlagService init error"), e);
    }
    // A stored document without a "flags" object leaves m_flags empty; isEnabled() then still
    // finds the defaults in its second pass.
    if (stored) applyParts(*stored);
    else m_flags = defaults();
    m_initialized = true;
    // The listener may run after this object is gone, so it holds a guarded pointer instead of a
    // bare this.
    QPointer<FeatureFlagService> self(this);
    auto& connectivity = ConnectivityService::instance();
    connectivity.addReconnectListener(QStringLiteral("FeatureFlagService"), [self] {
        if (self) self->syncWithServer();
    });
    // The returned task is dropped on purpose: init() doesn't wait, and the fetch goes on by
    // itself and reports through flagsChanged.
    if (connectivity.online()) syncWithServer();
}

QCoro::Task<bool> FeatureFlagService::syncWithServer() {
    if (!ConnectivityService::instance().online()) co_return false;
    QPointer<FeatureFlagService> self(this);
    bool applied = false;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/flags"));
        // The object may have been destroyed while the coroutine was suspended, so no member may
        // be touched before this test.
        if (!self) co_return false;
        // A reply that is no object, such as a list, changes nothing and gives false.
        if (reply.is_object()) {
            applyServerFlags(reply);
            applied = true;
        }
    } catch (const std::exception& e) {
        // A failed save arrives here as well as a failed request; both are logged and give false.
        vlog::debug(QStringLiteral("FeatureFlagService syncWithServer Error"), e);
    }
    co_return applied;
}

void FeatureFlagService::applyParts(const Json& document) {
    // Each part present replaces its whole map instead of merging: {"beta":{"notes":true}} drops
    // earlier beta marks but leaves switches and badges alone.
    if (const Json* flags = json::member(document, "flags"); flags && flags->is_object()) m_flags = switchesOf(*flags);
    if (const Json* beta = json::member(document, "beta"); beta && beta->is_object()) m_beta = switchesOf(*beta);
    if (const Json* badges = json::member(document, "badges"); badges && badges->is_object()) {
        QHash<QString, Badge> out;
        for (auto it = badges->begin(); it != badges->end(); ++it) {
            // An entry that is no object is skipped; the others still count.
            if (!it.value().is_object()) continue;
            out.insert(json::qs(it.key()), Badge{json::str(it.value(), {"text"}),
                                                 json::str(it.value(), {"style"}, QStringLiteral("amber"))});
        }
        m_badges = std::move(out);
    }
}

void FeatureFlagService::applyServerFlags(const Json& document) {
    applyParts(document);
    LocalStorageService::instance().saveFeatureFlags(document);
    // Emitted last, so listeners that query the service already see the new values.
    Q_EMIT flagsChanged();
}

bool FeatureFlagService::isEnabled(const QString& name) const {
    const QStringList forms = keyForms(name);
    // All four forms are tried in the current switches before any default. With only
    // "notes_enabled" set to false, "notes" misses twice, finds the third form and is off,
    // although the defaults hold "app_notes_enabled" as on.
    for (const auto& key : forms) {
        if (auto it = m_flags.constFind(key); it != m_flags.constEnd()) return *it;
    }
    for (const auto& key : forms) {
        if (auto it = defaults().constFind(key); it != defaults().constEnd()) return *it;
    }
    // A feature that neither map knows is on, so a new screen shows without an entry here.
    return true;
}

bool FeatureFlagService::isBeta(const QString& name) const {
    for (const auto& key : keyForms(name)) {
        if (auto it = m_beta.constFind(key); it != m_beta.constEnd()) return *it;
    }
    return false;
}

std::optional<QString> FeatureFlagService::getBadge(const QString& n) const {
    // The name as given comes first; an entry with empty text doesn't end the search.
    if (auto it = m_badges.constFind(n); it != m_badges.constEnd() && !it->text.isEmpty()) return it->text;
    if (!n.startsWith(QLatin1String("app_"))) {
        const QString appEnabled = QStringLiteral("app_") + n + QStringLiteral("_enabled");
        const QString app = QStringLiteral("app_") + n;
        auto it = m_badges.constFind(appEnabled);
        // "app_<n>" is consulted only when "app_<n>_enabled" has no entry at all, even an empty
        // one.
        if (it == m_badges.constEnd()) it = m_badges.constFind(app);
        if (it != m_badges.constEnd() && !it->text.isEmpty()) return it->text;
        // The form without "app_" counts only if no switch exists under an "app_" form: with
        // "app_notes_enabled" in m_flags, a badge stored under "notes_enabled" is not used for
        // "notes".
        if (!m_flags.contains(appEnabled) && !m_flags.contains(app)) {
            const QString key = n.endsWith(QLatin1String("_enabled")) ? n : n + QStringLiteral("_enabled");
            if (auto it = m_badges.constFind(key); it != m_badges.constEnd() && !it->text.isEmpty()) return it->text;
        }
    }
    // A badge's own text wins over the beta mark.
    if (isBeta(n)) return QStringLiteral("BETA");
    return std::nullopt;
}

const FeatureFlagService::Badge* FeatureFlagService::badgeFor(const QString& n) const {
    // Searches in the order of getBadge(), but the first entry found wins even when its text is
    // empty. The pointer leads into m_badges and must not be kept across an update of that map.
    if (auto it = m_badges.constFind(n); it != m_badges.constEnd()) return &*it;
    if (n.startsWith(QLatin1String("app_"))) return nullptr;
    const QString appEnabled = QStringLiteral("app_") + n + QStringLiteral("_enabled");
    const QString app = QStringLiteral("app_") + n;
    if (auto it = m_badges.constFind(appEnabled); it != m_badges.constEnd()) return &*it;
    if (auto it = m_badges.constFind(app); it != m_badges.constEnd()) return &*it;
    if (m_flags.contains(appEnabled) || m_flags.contains(app)) return nullptr;
    const QString key = n.endsWith(QLatin1String("_enabled")) ? n : n + QStringLiteral("_enabled");
    if (auto it = m_badges.constFind(key); it != m_badges.constEnd()) return &*it;
    return nullptr;
}

quint32 FeatureFlagService::getBadgeColor(const QString& name) const {
    const Badge* badge = badgeFor(name);
    // A feature marked only as beta has no badge entry, so its "BETA" label takes the amber
    // colour.
    return colorForStyle(badge ? badge->style : QStringLiteral("amber"));
}
