/*
 * Loads the student's wallet from the cache or the server and formats its values for display. A
 * caller can start from the cached state and pass it to the fetch, which lays the reply over it,
 * so values the reply leaves out survive. Reading the cache is lenient and skips what it cannot
 * use, while reading a reply is strict and throws. That difference decides what gets stored: a
 * reply that could only be read in part is returned but not written to the cache.
 */
#include "account/domain/wallet_service.h"

#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"

#include <QUrl>
#include <cmath>

namespace wallet {

QString balanceText(const std::optional<double>& balance) {
    // NaN and infinity count as unknown too, since llround has no meaningful result for them.
    if (!balance || !std::isfinite(*balance)) return QStringLiteral("₹—");
    // Halves round away from zero: 249.5 shows as ₹250.
    return QStringLiteral("₹") + QString::number(std::llround(*balance));
}

QString referralLink(const QString& code) {
    QString base = AppEnv::webBaseUrl().trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Every character outside the unreserved set is escaped, so a code
    // holding "&", "#", "+" or a space stays one value of one key.
    return base + QStringLiteral("/register?ref=") + QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString rowText(const Json& row, const char* key) {
    const Json* v = json::member(row, key);
    if (!v) return {};
    // Booleans, nulls, objects and arrays fall through to the empty text.
    if (v->is_string() || v->is_number()) return json::toText(*v);
    return {};
}

WalletState WalletState::fromCache(const std::optional<Json>& cached) {
    WalletState s;
    if (!cached || !cached->is_object()) return s;
    const Json& c = *cached;
    if (const Json* v = json::member(c, "balance"); v && v->is_number()) s.balance = v->get<double>();
    if (const Json* v = json::member(c, "referralCode"); v && !v->is_null()) {
        const QString code = json::toText(*v).trimmed();
        if (!code.isEmpty()) s.referralCode = code;
    }
    if (const Json* v = json::member(c, "totalReferrals"); v && v->is_number()) {
        s.totalReferrals = json::asInteger(*v);  // absent when out of range
    }
    if (const Json* v = json::member(c, "transactions"); v && v->is_array()) {
        for (const Json& row : *v) {
            // A bad cached row is skipped and the others are kept, whereas apply() refuses the
            // whole list.
            if (row.is_object()) s.transactions.push_back(row);
        }
    }
    return s;
}

// Writes straight into the members as it goes, so a throw leaves a mix of new and old values. A
// missing or null key keeps the value already known.
void WalletState::apply(const Json& reply) {
    if (const Json* v = json::member(reply, "balance"); v && !v->is_null()) {
        if (!v->is_number()) throw json::TypeError("balance is not a number");
        balance = v->get<double>();
    }
    if (const Json* v = json::member(reply, "referralCode"); v && !v->is_null()) {
        const QString code = json::toText(*v).trimmed();
        // A blank code clears the known one, unlike null, which leaves it alone.
        if (code.isEmpty()) referralCode.reset();
        else referralCode = code;
    }
    if (const Json* v = json::member(reply, "totalReferrals"); v && !v->is_null()) {
        if (!v->is_number()) throw json::TypeError("totalReferrals is not a number");
        // A number out of range counts as not sent: the known count stays.
        if (const auto count = json::asInteger(*v)) totalReferrals = *count;
    }
    if (const Json* v = json::member(reply, "transactions"); v && v->is_array()) {
        // Rows are gathered apart and moved in at the end, so a bad row in the middle leaves the
        // earlier activity untouched.
        Json rows = Json::array();
        for (const Json& row : *v) {
            if (!row.is_object()) throw json::TypeError("an activity row is not an object");
            rows.push_back(row);
        }
        transactions = std::move(rows);
    }
}

Json WalletState::toCache() const {
    Json out = Json::object();
    // Unknown values are left out rather than written as zero, so fromCache() reads them back as
    // unknown.
    if (balance) out["balance"] = *balance;
    if (referralCode) out["referralCode"] = json::ss(*referralCode);
    if (totalReferrals) out["totalReferrals"] = *totalReferrals;
    out["transactions"] = transactions;
    return out;
}

}  // namespace wallet

wallet::WalletState WalletService::cached() {
    return wallet::WalletState::fromCache(LocalStorageService::instance().getWallet());
}

// `base` is taken by value, so the coroutine holds its own copy while it is suspended at the
// request.
QCoro::Task<std::optional<wallet::WalletState>> WalletService::fetch(wallet::WalletState base) {
    std::optional<wallet::WalletState> result;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/wallet"));
        if (!reply.is_object()) co_return result;
        bool complete = false;
        // The inner try keeps a bad value from discarding the whole reply: what apply() took
        // before the throw is still returned, but `complete` stays false and the cache keeps its
        // last full wallet.
        try {
            base.apply(reply);
            complete = true;
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Wallet Load Info"), e);
        }
        result = base;
        // Runs after `result` is set, so an exception while saving is logged and the fetched
        // wallet is still returned.
        if (complete) LocalStorageService::instance().saveWallet(base.toCache());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Wallet Load Info"), e);
    }
    co_return result;
}
