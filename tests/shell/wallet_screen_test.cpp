// The wallet page: what it shows from the cache, from the server and without
// either; what it keeps in the cache; the copy actions and the invitation link.
#include "account_fixture.h"
#include "core/api_client.h"
#include "account/views/wallet_screen.h"
#include "ui/label.h"

#include <QClipboard>
#include <QGuiApplication>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

TEST(WalletState, AppliesARepliesValuesInOrderAndStopsAtTheFirstWrongOne) {
    wallet::WalletState s;
    s.apply(Json::parse(R"({"balance":249.6,"referralCode":"VLR-ASHA42","totalReferrals":4.9,
                            "transactions":[{"title":"Referral Reward","date":"Yesterday","amount":"+₹50"}]})"));
    EXPECT_EQ(s.balance, 249.6);
    EXPECT_EQ(s.referralCode, QString("VLR-ASHA42"));
    EXPECT_EQ(s.totalReferrals, 4);
    EXPECT_EQ(s.transactions.size(), 1u);

    // Each case works on its own copy, so that one failure does not colour the next.
    wallet::WalletState partial = s;
    EXPECT_THROW(partial.apply(Json::parse(R"({"balance":10,"totalReferrals":"many","transactions":[]})")),
                 json::TypeError);
    EXPECT_EQ(partial.balance, 10.0);        // taken before the failure
    EXPECT_EQ(partial.transactions.size(), 1u);  // not reached
    wallet::WalletState rows = s;
    // One row that is not an object is enough to refuse the reply.
    EXPECT_THROW(rows.apply(Json::parse(R"({"transactions":[{"title":"a"},3]})")), json::TypeError);

    wallet::WalletState keep = s;
    // A null balance and a transactions value that is not a list are passed over without throwing,
    // and the known values stay. Text in totalReferrals, by contrast, throws.
    keep.apply(Json::parse(R"({"balance":null,"transactions":"none"})"));
    EXPECT_EQ(keep.balance, 249.6);
    EXPECT_EQ(keep.transactions.size(), 1u);
    // An empty list is a real answer and clears the rows, unlike a missing or unusable one.
    keep.apply(Json::parse(R"({"transactions":[]})"));
    EXPECT_TRUE(keep.transactions.empty());

    // Unset fields are left out of the cache, while the transactions list is written even when
    // empty.
    EXPECT_EQ(wallet::WalletState().toCache(), (Json{{"transactions", Json::array()}}));
    // Reading the cache is more lenient than apply(): the text balance and the row that is just 1
    // are dropped without an exception, and the usable row is kept.
    EXPECT_EQ(wallet::WalletState::fromCache(Json::parse(R"({"balance":"150","referralCode":"","transactions":[1,{"a":1}]})"))
                  .toCache(),
              Json::parse(R"({"transactions":[{"a":1}]})"));
}

TEST(WalletState, TextsAndTheInvitationLink) {
    // An unknown balance shows a dash and a known zero shows "₹0", so the two cannot be confused.
    // Other amounts are rounded to whole rupees.
    EXPECT_EQ(wallet::balanceText(std::nullopt), "₹—");
    EXPECT_EQ(wallet::balanceText(249.6), "₹250");
    EXPECT_EQ(wallet::balanceText(0.0), "₹0");
    const QString site = AppEnv::webBaseUrl();
    EXPECT_EQ(wallet::referralLink("VLR-65F0A1"), site + "/register?ref=VLR-65F0A1");
    // The code is percent-encoded as UTF-8, so é becomes %C3%A9. A raw & would start another
    // parameter and a raw # would end the query.
    EXPECT_EQ(wallet::referralLink("A&B+C #1/é"), site + "/register?ref=A%26B%2BC%20%231%2F%C3%A9");
    const QUrl url(wallet::referralLink("x&admin=1"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue("ref", QUrl::FullyDecoded), "x&admin=1");
    EXPECT_FALSE(QUrlQuery(url).hasQueryItem("admin"));
    // A number in a row is turned into text, while an object gives an empty string.
    EXPECT_EQ(wallet::rowText(Json::parse(R"({"title":"T","amount":50,"date":null})"), "amount"), "50");
    EXPECT_EQ(wallet::rowText(Json::parse(R"({"date":{"d":1}})"), "date"), "");
}

class WalletTest : public accounttest::AccountTest {
protected:
    int backs = 0;
    // Opening the page starts a load by itself, so the cache and the /wallet route have to be set
    // up before this is called.
    WalletScreen* open() {
        auto* s = mount(new WalletScreen([this] { ++backs; }));
        return s;
    }
    QString text(const char* name) { return find<ui::Label>(name)->text(); }
    // Reads the store anew on each call. No value means that no wallet has been saved.
    std::optional<Json> cached() { return store().getWallet(); }
};

TEST_F(WalletTest, WithoutServerOrCacheNothingIsMadeUp) {
    signIn("65f0a1b2c3d4e5f6a7b8c9d0");
    api.on("GET", "/wallet", Reply::drop());
    auto* screen = open();
    ASSERT_TRUE(waitUntil([this] { return api.count("GET", "/wallet") > 0; }));
    // A counted request has only reached the server. The page may not have seen the dropped
    // connection yet, hence the drain before the checks.
    drain();
    EXPECT_EQ(text("walletBalance"), "₹—");
    EXPECT_EQ(text("walletFriends"), "— Friends Invited");
    EXPECT_EQ(text("walletCode"), "—");
    EXPECT_FALSE(find<QWidget>("walletCopyCode")->isEnabled());
    EXPECT_FALSE(find<QWidget>("walletCopyLink")->isEnabled());
    EXPECT_TRUE(find<QWidget>("walletCodeNote")->isVisibleTo(screen));
    EXPECT_EQ(find<QWidget>("walletActivityRow0"), nullptr);
    // No activity: an empty-state text under the heading, not a bare heading.
    ASSERT_NE(find<QWidget>("walletActivityEmpty"), nullptr);
    EXPECT_TRUE(find<QWidget>("walletActivityEmpty")->isVisibleTo(screen));
    // A failed load must not write a blank wallet, which would be shown as known data at the next
    // opening.
    EXPECT_FALSE(cached());
    EXPECT_TRUE(snacks().empty());

    click("walletBack");
    EXPECT_EQ(backs, 1);
}

TEST_F(WalletTest, ShowsTheCacheAtOnceThenTheServersWalletAndKeepsIt) {
    signIn("u1");
    store().saveWallet(Json::parse(R"J({"balance":249.6,"referralCode":"VLR-OLD","totalReferrals":2,
        "transactions":[{"title":"Referral Reward (Ravi)","date":"Yesterday","amount":"+₹50","isCredit":true}]})J"));
    // Holding the reply leaves time to check the cached values before the server's replace them.
    api.on("GET", "/wallet", Reply::held());
    auto* screen = open();
    // Read straight after opening with no wait, so the cache has to be applied while the page is
    // being set up.
    EXPECT_EQ(text("walletBalance"), "₹250");
    EXPECT_EQ(text("walletFriends"), "2 Friends Invited");
    EXPECT_EQ(text("walletCode"), "VLR-OLD");
    ASSERT_NE(find<QWidget>("walletActivityRow0"), nullptr);
    EXPECT_EQ(find<QWidget>("walletActivityEmpty"), nullptr);
    ASSERT_TRUE(waitUntil([this] { return api.heldCount("GET", "/wallet") == 1; }));
    ASSERT_TRUE(api.release("GET", "/wallet",
                            Reply::json(Json::parse(R"({"balance":300,"referralCode":"VLR-NEW","totalReferrals":6})"))));
    ASSERT_TRUE(waitUntil([this] { return text("walletBalance") == "₹300"; }));
    EXPECT_EQ(text("walletCode"), "VLR-NEW");
    EXPECT_EQ(text("walletFriends"), "6 Friends Invited");
    // The reply carried no activity: the cached rows stay and are stored again.
    EXPECT_EQ(screen->state().transactions.size(), 1u);
    EXPECT_EQ(*cached(), Json::parse(R"J({"balance":300.0,"referralCode":"VLR-NEW","totalReferrals":6,
        "transactions":[{"title":"Referral Reward (Ravi)","date":"Yesterday","amount":"+₹50","isCredit":true}]})J"));

    click("walletCopyCode");
    // Both copy actions must use the server's code, not the VLR-OLD that the page opened with.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "VLR-NEW");
    EXPECT_EQ(lastSnack()->text, "Referral code copied! 📋");
    EXPECT_EQ(lastSnack()->durationMs, 4000);
    click("walletCopyLink");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), AppEnv::webBaseUrl() + "/register?ref=VLR-NEW");
    EXPECT_EQ(lastSnack()->text, "Referral invitation link copied! Share with friends! 🚀");
}

TEST_F(WalletTest, RepliesOfTheWrongShapeChangeNothingAndStoreNothing) {
    signIn("u1");
    struct Case {
        const char* reply;
        const char* balance;
    };
    // The first row fails at the balance, so its code is never reached. The second is a list, not
    // an object. The third takes 7 before "x" throws, and since the wallet is saved only after a
    // complete apply, the 7 is shown but not kept.
    const Case cases[] = {
        {R"({"balance":"150","referralCode":"VLR-X"})", "₹—"},  // text balance: nothing taken
        {R"([{"balance":5}])", "₹—"},
        {R"({"balance":7,"totalReferrals":"x"})", "₹7"},  // shown, not stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        api.on("GET", "/wallet", Reply::json(Json::parse(c.reply)));
        // Waiting for a label to change would not work here, because the first two rows leave the
        // page as it was.
        auto* screen = open();
        // A load of our own, awaited: once it returns the reply has been taken.
        run(screen->loadWallet());
        EXPECT_EQ(text("walletBalance"), c.balance);
        EXPECT_EQ(text("walletCode"), "—");
        // The rows share one store, so a wallet saved by one of them would also show up in those
        // after it.
        EXPECT_FALSE(cached());
    }

    // An empty activity list from the server empties the activity and is kept.
    store().saveWallet(Json::parse(R"({"transactions":[{"title":"a","date":"b","amount":"+₹1"}]})"));
    api.on("GET", "/wallet", Reply::json(Json::parse(R"({"balance":0,"referralCode":"VLR-Z","transactions":[]})")));
    auto* screen = open();
    // The cached wallet has no code, so a code in the state proves that the server's reply has
    // been applied.
    ASSERT_TRUE(waitUntil([&] { return screen->state().referralCode.has_value(); }));
    EXPECT_EQ(find<QWidget>("walletActivityRow0"), nullptr);
    EXPECT_EQ((*cached())["transactions"], Json::array());
    EXPECT_EQ(text("walletBalance"), "₹0");
}

}  // namespace

// Referral counts that do not fit (1e19, 1e300, 2^64 - 1) read as unknown,
// never as whatever the conversion happens to give.
namespace {

// The text must be valid JSON, because the parse result is dereferenced without a check.
Json hostileJson(const std::string& text) { return *json::parse(std::string_view(text)); }

}  // namespace

// Converting a double that does not fit the integer type is undefined in C++, so the range has to
// be tested before the cast. 2^64 - 1 is a whole number but still too large for a signed 64-bit
// count.
TEST(HostileNumbers, ReferralCountsOutOfRangeAreUnknown) {
    for (const char* n : {"1e19", "-1e19", "1e300", "18446744073709551615"}) {
        SCOPED_TRACE(n);
        // The number is spliced in as text, so the parser sees it exactly as written.
        const Json hostile = hostileJson(std::string(R"({"totalReferrals":)") + n + "}");
        EXPECT_FALSE(wallet::WalletState::fromCache(hostile).totalReferrals.has_value());
        wallet::WalletState state;
        // Starting from 4 tells a count left alone from one that was reset. Out of range does not
        // throw, unlike text in the same field.
        state.totalReferrals = 4;
        state.apply(hostile);
        EXPECT_EQ(state.totalReferrals, 4) << "the known count stays";
    }
    wallet::WalletState state;
    state.apply(hostileJson(R"({"totalReferrals":12.9})"));
    EXPECT_EQ(state.totalReferrals, 12);
    // The largest count that fits must come through exactly. By way of a double it would round up
    // to 2^63, which no longer fits.
    EXPECT_EQ(wallet::WalletState::fromCache(hostileJson(R"({"totalReferrals":9223372036854775807})")).totalReferrals,
              INT64_MAX);
}
