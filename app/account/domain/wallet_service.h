#pragma once
// The student's wallet: the referral credit balance, the referral code, the
// number of friends invited and the activity, as the server sends them
// (GET /wallet) and as the cache keeps them (vlr_cached_wallet).

#include "base/json.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace wallet {

struct WalletState {
    std::optional<double> balance;
    std::optional<QString> referralCode;  // issued by the server
    std::optional<qint64> totalReferrals;
    Json transactions = Json::array();     // activity rows (objects), in order

    // The cached wallet; values of the wrong kind count as unknown.
    static WalletState fromCache(const std::optional<Json>& cached);
    // Takes the values a reply object carries, in the order balance,
    // referralCode, totalReferrals, transactions. Throws json::TypeError at
    // the first value of the wrong kind (the values taken before it stay).
    void apply(const Json& reply);
    // The cached form: the known values only.
    Json toCache() const;
};

// "₹" and the balance rounded to a whole number, or "₹—" when unknown.
QString balanceText(const std::optional<double>& balance);
// The invitation link: the web site's registration page with the code as the
// escaped value of its `ref` query key.
QString referralLink(const QString& code);
// The text of an activity row's `key`: a text as it is, a number as its
// digits, anything else empty.
QString rowText(const Json& row, const char* key);

}  // namespace wallet

class WalletService {
public:
    // The cached wallet (nothing known when the store holds none).
    static wallet::WalletState cached();
    // Asks the server for the wallet and gives `base` with the values the
    // reply carries. The result is cached only when every value of the reply
    // could be read; a reply of the wrong kind gives the values read before
    // it. nullopt when the call failed or the reply is not an object
    // (nothing is cached then). Never throws; failures are logged.
    static QCoro::Task<std::optional<wallet::WalletState>> fetch(wallet::WalletState base);
};
