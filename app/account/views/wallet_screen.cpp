/*
 * Builds the wallet page once and afterwards rewrites only the parts that depend on data. The
 * constructor takes the cached state, build() creates the cards with their data labels still
 * empty, refresh() fills them from m_state, and loadWallet() awaits the server, replaces m_state
 * if something came back and calls refresh() again. m_shownCode links refresh(), which sets it, to
 * the two copy actions, which read it. build() has to run before refresh(), because refresh()
 * writes through the widget pointers that build() sets.
 */
#include "account/views/wallet_screen.h"

#include "account/views/account_palette.h"
#include "ui/screen_scaffold.h"
#include "ui/app_colors.h"
#include "ui/sheet_widgets.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/shared_views.h"
#include "ui/layouts.h"
#include "ui/mounted.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/surface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

using accountui::kWalletTealDeep;

// A small round step number.
class StepDot : public QWidget {
public:
    StepDot(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) { setFixedSize(26, 26); }

protected:
    // The pen changes between the two drawings: the disc is filled without an outline, and the
    // text needs a real pen again, since with Qt::NoPen it would not appear.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(AppColors::accent, 0.16));
        p.drawEllipse(rect());
        p.setPen(QColor::fromRgba(AppColors::accent));
        p.setFont(ui::TextStyles::font(ui::TextStyles::Caption, 800));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

}  // namespace

WalletScreen::WalletScreen(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("walletScreen"));
    // The state is set before refresh() reads it, so the first paint already carries the cached
    // values rather than blanks.
    m_state = WalletService::cached();
    build();
    refresh();
    // The returned task is dropped on purpose: a QCoro task starts running at the call and goes on
    // without its handle. It comes last because its continuation calls refresh(), which needs the
    // widgets from build().
    loadWallet();
}

// Creates every fixed widget and keeps pointers to the ones that refresh() changes later. It reads
// nothing from m_state and adds to the layout each time, so it must run exactly once.
void WalletScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The wallet shows its cached values at once: no loading state.
    auto* scaffold = new ui::ScreenScaffold(tr("Wallet & Referrals"), this);
    scaffold->setObjectName(QStringLiteral("walletScaffold"));
    // The callback may be empty, and calling an empty std::function throws, hence the test.
    scaffold->setOnBack([this] {
        if (m_onBack) m_onBack();
    });
    scaffold->backButton()->setObjectName(QStringLiteral("walletBack"));
    auto* page = new ui::PageColumn(720, QMargins(16, 12, 16, 12));
    page->setObjectName(QStringLiteral("walletPage"));
    scaffold->setContent(page);
    // A refresh asked for by the user takes the same path as the first load. Returning the task
    // lets the scaffold await the end of the load.
    scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadWallet(); });
    scaffold->setState(ui::ScreenScaffold::State::Content);
    column->addWidget(scaffold, 1);

    // Balance.
    auto* balanceCard = new ui::Card;
    balanceCard->setObjectName(QStringLiteral("walletBalanceCard"));
    // The decoration is a function of the widget, not a fixed value: it starts from the shared
    // card look each time it is called, then puts the teal gradient and border over it. The teal
    // shadow is appended, so shadows the shared look already has are kept.
    balanceCard->setDecoration([](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        LinearGradientSpec g;
        g.begin = QPointF(-1, -1);
        g.end = QPointF(1, 1);
        g.stops = {{0.0, QColor::fromRgba(AppColors::teal)}, {1.0, QColor::fromRgba(kWalletTealDeep)}};
        d.gradient = g;
        d.borderColor = AppColors::withOpacity(AppColors::teal, 0.5);
        d.shadows.append(BoxShadow{AppColors::withOpacity(AppColors::teal, 0.25), QPointF(0, 8), 22, 0});
        return d;
    });
    auto* bc = balanceCard->column(20, 10);
    auto* bTop = new QHBoxLayout;
    auto* bTitle = new ui::Label(tr("Available VLR Balance"), ui::TextStyles::Label, AppColors::Role::TextPrimary, balanceCard);
    bTitle->setColor(AppColors::light(0.86));
    bTop->addWidget(bTitle, 1);
    auto* friendsPill = new QWidget(balanceCard);
    friendsPill->setObjectName(QStringLiteral("walletFriendsPill"));
    // A plain QWidget is used as the pill, so its background comes from the style sheet. The
    // #walletFriendsPill selector limits the rule to this widget; without it the label inside
    // would get the translucent background as well.
    friendsPill->setAttribute(Qt::WA_StyledBackground, true);
    friendsPill->setStyleSheet(
        QStringLiteral("#walletFriendsPill{background:rgba(255,255,255,0.18);border-radius:11px;}"));
    auto* fp = new QHBoxLayout(friendsPill);
    fp->setContentsMargins(10, 4, 10, 4);
    // Left empty here, like the balance and code labels below; refresh() supplies the text.
    m_friends = new ui::Label(QString(), ui::TextStyles::Caption, 700, AppColors::Role::TextPrimary, friendsPill);
    m_friends->setObjectName(QStringLiteral("walletFriends"));
    m_friends->setColor(AppColors::getOnColor());
    fp->addWidget(m_friends);
    bTop->addWidget(friendsPill, 0, Qt::AlignTop);
    bc->addLayout(bTop);
    m_balance = new ui::Label(QString(), ui::TextStyles::Hero, AppColors::Role::TextPrimary, balanceCard);
    m_balance->setObjectName(QStringLiteral("walletBalance"));
    m_balance->setColor(AppColors::getOnColor());
    bc->addWidget(m_balance);
    page->addWidget(balanceCard);
    page->addSpacing(18);

    // Referral code.
    auto* refCard = new ui::Card;
    refCard->setObjectName(QStringLiteral("walletReferralCard"));
    auto* rc = refCard->column(18, 12);
    auto* rHead = new QHBoxLayout;
    rHead->setSpacing(10);
    auto* share = new ui::Icon(QStringLiteral("share"), 20, refCard);
    share->setColor(QColor::fromRgba(AppColors::accent));
    rHead->addWidget(share);
    rHead->addWidget(new ui::Label(tr("Your Referral Code"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, refCard), 1);
    rc->addLayout(rHead);
    auto* rText = new ui::Label(tr("Share with fellow aspirants. When they join, both of you earn ₹50 in your VLR wallet."), ui::TextStyles::Caption, AppColors::Role::TextSecondary, refCard);
    rText->setWordWrap(true);
    rText->setLineHeight(1.4);
    rc->addWidget(rText);
    auto* codeBox = new ui::Card(refCard);
    // The tint is chosen when the function is called, from the brightness of the widget passed in:
    // opacity 0.10 in dark mode and 0.08 in light mode.
    codeBox->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(AppColors::accent, AppColors::isDark(w) ? 0.10 : 0.08);
        d.borderColor = AppColors::withOpacity(AppColors::accent, 0.35);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(14);
        return d;
    });
    auto* cb = codeBox->row(14, 10);
    m_code = new ui::Label(QString(), ui::TextStyles::Numeric, AppColors::Role::TextPrimary, codeBox);
    m_code->setObjectName(QStringLiteral("walletCode"));
    m_code->setTextStyle(ui::TextStyles::Numeric, 900, 2.5);
    m_code->setColor(QColor::fromRgba(AppColors::accent));
    m_code->setElide(Qt::ElideRight);
    cb->addWidget(m_code, 1);
    m_copyCode = new ui::Button(tr("COPY"), ui::Button::Variant::Secondary, codeBox);
    m_copyCode->setObjectName(QStringLiteral("walletCopyCode"));
    m_copyCode->setTextStyle(ui::TextStyles::Caption, 800);
    m_copyCode->setPadding({12, 6, 12, 6});
    m_copyCode->setRadius(10);
    m_copyCode->setColors(AppColors::withOpacity(AppColors::accent, 0.18), QColor::fromRgba(AppColors::accent),
                          AppColors::withOpacity(AppColors::accent, 0.5));
    connect(m_copyCode, &QAbstractButton::clicked, this, &WalletScreen::copyCode);
    cb->addWidget(m_copyCode);
    rc->addWidget(codeBox);
    // Stands in for the code while there is none: refresh() shows it exactly when both copy
    // buttons are disabled.
    m_codeNote = new ui::Label(tr("Your referral code appears here once your wallet has loaded from the server."), ui::TextStyles::Caption, AppColors::Role::TextMuted, refCard);
    m_codeNote->setObjectName(QStringLiteral("walletCodeNote"));
    m_codeNote->setWordWrap(true);
    rc->addWidget(m_codeNote);
    auto* link = new ui::GradientButton(tr("Copy Referral Link"), refCard);
    link->setObjectName(QStringLiteral("walletCopyLink"));
    link->setColors(QColor::fromRgba(AppColors::success), QColor::fromRgba(AppColors::emeraldDeep), QColor::fromRgba(AppColors::success));
    link->setIconName(QStringLiteral("content_copy"));
    link->setHeight(46);
    connect(link, &QAbstractButton::clicked, this, &WalletScreen::copyLink);
    m_copyLink = link;
    rc->addWidget(link);
    page->addWidget(refCard);
    page->addSpacing(18);

    // How it works.
    auto* howCard = new ui::Card;
    howCard->setObjectName(QStringLiteral("walletHowCard"));
    auto* hc = howCard->column(18, 12);
    hc->addWidget(new ui::Label(tr("How Referral Program Works"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, howCard));
    const std::pair<QString, QString> steps[] = {
        {QStringLiteral("1"), tr("Share your unique invite code with study partners")},
        {QStringLiteral("2"), tr("They register their free account on Velorane")},
        {QStringLiteral("3"), tr("Instant ₹50 added to both your wallets automatically")},
    };
    // The text takes all the width the dot leaves and wraps within it; top alignment keeps the dot
    // beside the first line when the text runs to several.
    for (const auto& [number, text] : steps) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new StepDot(number, howCard), 0, Qt::AlignTop);
        auto* t = new ui::Label(text, ui::TextStyles::Body, AppColors::Role::TextSecondary, howCard);
        t->setWordWrap(true);
        row->addWidget(t, 1);
        hc->addLayout(row);
    }
    page->addWidget(howCard);
    page->addSpacing(18);

    // Activity.
    m_activity = new QWidget;
    m_activity->setObjectName(QStringLiteral("walletActivity"));
    auto* ac = new QVBoxLayout(m_activity);
    ac->setContentsMargins(0, 0, 0, 0);
    ac->setSpacing(10);
    ac->addWidget(new ui::Label(tr("Wallet Activity"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, m_activity));
    // The rows have a layout of their own, apart from the heading, so that refresh() can empty it
    // completely and leave the heading in place.
    m_activityRows = new QVBoxLayout;
    m_activityRows->setSpacing(10);
    ac->addLayout(m_activityRows);
    page->addWidget(m_activity);
    // Room to scroll the last row above the narrow layout's bottom bar.
    page->addSpacing(96);
    // Takes up spare height on a tall window, so the cards stay at the top instead of spreading
    // out.
    page->addStretch();
}

// Brings every data-dependent widget in line with m_state. It can run any number of times: texts
// are overwritten and the activity rows are rebuilt from nothing.
void WalletScreen::refresh() {
    m_balance->setText(wallet::balanceText(m_state.balance));
    // An unknown count differs from zero: a missing value gives "— Friends Invited", while a
    // stored 0 gives "0 Friends Invited".
    m_friends->setText((m_state.totalReferrals ? QString::number(*m_state.totalReferrals) : QStringLiteral("—")) +
                       tr(" Friends Invited"));
    // A missing code and an empty one end up the same: m_shownCode is empty, the label shows a
    // dash, both copy buttons are off and the note is visible.
    m_shownCode = m_state.referralCode.value_or(QString());
    const bool hasCode = !m_shownCode.isEmpty();
    m_code->setText(hasCode ? m_shownCode : QStringLiteral("—"));
    m_copyCode->setEnabled(hasCode);
    m_copyLink->setEnabled(hasCode);
    m_codeNote->setVisible(!hasCode);

    // takeAt() hands over the layout item but the item does not own its widget, so both are
    // deleted, the widget first because it is reached through the item. The loop ends when
    // takeAt(0) returns null on an empty layout, and it also clears the empty-state view of an
    // earlier call.
    while (QLayoutItem* item = m_activityRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int i = 0;
    for (const Json& row : m_state.transactions) {
        auto* card = new ui::Card(m_activity);
        // Numbering restarts at 0 on each refresh, so the first transaction is always
        // walletActivityRow0, in the order of m_state.transactions.
        card->setObjectName(QStringLiteral("walletActivityRow%1").arg(i++));
        card->setDecoration([](const QWidget* w) {
            BoxDecoration d = AppTheme::cardDecoration(w);
            d.radius = CornerRadii::all(14);
            d.shadows.clear();
            return d;
        });
        auto* h = card->row(14, 12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* title = new ui::Label(wallet::rowText(row, "title"), ui::TextStyles::Heading, AppColors::Role::TextPrimary, card);
        title->setElide(Qt::ElideRight);
        texts->addWidget(title);
        texts->addWidget(new ui::Label(wallet::rowText(row, "date"), ui::TextStyles::Caption, AppColors::Role::TextMuted, card));
        h->addLayout(texts, 1);
        auto* amount = new ui::Label(wallet::rowText(row, "amount"), ui::TextStyles::Heading, 900, AppColors::Role::TextPrimary, card);
        amount->setColor(QColor::fromRgba(AppColors::success));
        h->addWidget(amount);
        m_activityRows->addWidget(card);
    }
    // The view goes into the same layout as the rows, so the next refresh removes it once there
    // are transactions.
    if (m_state.transactions.empty()) {
        // No activity yet: say so instead of a bare heading.
        auto* empty = new EmptyStateView(QStringLiteral("account_balance_wallet"), tr("No wallet activity yet"),
                                         tr("Credits you earn by inviting friends show here."), 16, m_activity);
        empty->setObjectName(QStringLiteral("walletActivityEmpty"));
        m_activityRows->addWidget(empty);
    }
}

QCoro::Task<void> WalletScreen::loadWallet() {
    // The user can leave the page while the request is pending, which destroys this widget. The
    // guard is taken before the await so that the test after it can tell, before any member is
    // touched.
    const ui::ViewGuard alive(this);
    const std::optional<wallet::WalletState> fetched = co_await WalletService::fetch(m_state);
    if (!alive) co_return;
    // With no result the previous state stays, so a failed fetch leaves the cached values on
    // screen.
    if (fetched) m_state = *fetched;
    refresh();
}

// Copies m_shownCode rather than reading m_state, so the clipboard gets what the card displays.
// The empty test is needed besides the disabled button, because this method is public and can be
// called directly.
void WalletScreen::copyCode() {
    if (m_shownCode.isEmpty()) return;
    QGuiApplication::clipboard()->setText(m_shownCode);
    ui::showSnackBar(this, ui::SnackBar::success(tr("Referral code copied! 📋"))
                               .withDuration(4000)
                               .withIcon(QStringLiteral("content_copy")));
}

// Follows copyCode(), but wallet::referralLink() first turns the shown code into a link; without a
// code the clipboard is left as it was.
void WalletScreen::copyLink() {
    if (m_shownCode.isEmpty()) return;
    QGuiApplication::clipboard()->setText(wallet::referralLink(m_shownCode));
    ui::showSnackBar(this, ui::SnackBar::success(tr("Referral invitation link copied! Share with friends! 🚀"))
                               .withDuration(4000)
                               .withIcon(QStringLiteral("link")));
}
