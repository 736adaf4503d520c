#pragma once
// The "Wallet & Referrals" page: the referral credit
// balance, the number of friends invited, the student's referral code with
// copy actions, how the programme works, and the wallet's activity.
//
// It shows the cached wallet at once and refreshes from GET /wallet. Only
// what the server sent is shown as the student's and kept in the cache
// (vlr_cached_wallet): without it the balance and the count read as unknown,
// the activity is empty, and no code is offered for sharing.

#include "account/domain/wallet_service.h"
#include "base/json.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace ui {
class Button;
class Label;
}  // namespace ui

class WalletScreen : public QWidget {
    Q_OBJECT
public:
    explicit WalletScreen(std::function<void()> onBack, QWidget* parent = nullptr);

    const wallet::WalletState& state() const { return m_state; }
    // Refreshes from the server (WalletService::fetch); never fails.
    QCoro::Task<void> loadWallet();
    void copyCode();
    void copyLink();

private:
    void build();
    void refresh();

    std::function<void()> m_onBack;
    wallet::WalletState m_state;
    // The code the referral card was last built with (what the link copies).
    QString m_shownCode;

    ui::Label* m_balance = nullptr;
    ui::Label* m_friends = nullptr;
    ui::Label* m_code = nullptr;
    ui::Label* m_codeNote = nullptr;
    ui::Button* m_copyCode = nullptr;
    QWidget* m_copyLink = nullptr;
    QWidget* m_activity = nullptr;
    QVBoxLayout* m_activityRows = nullptr;
};
