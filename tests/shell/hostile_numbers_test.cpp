// Numbers from the server or the cache that do not fit the field they fill
// (1e19 in an int, 1e300 in a qint64, 2^64 - 1) read as absent in the
// announcement, the update check and the wallet, instead of turning into
// whatever the conversion happens to give.
#include "core/announcement_popup.h"
#include "core/app_update_info.h"
#include "account/views/wallet_screen.h"

#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so callers pass well-formed JSON. Numbers
// arrive as text and reach the parser digit for digit, where a C++ literal such as 1e19 would
// already have a type of its own.
Json read(const std::string& text) { return *json::parse(std::string_view(text)); }

}  // namespace

TEST(HostileNumbers, AnnouncementPollFieldsOutOfRangeAreAbsent) {
    struct Case {
        const char* number;
        // An absent number shows in two ways: as an empty optional here, and as 0 in the plain
        // fields below.
        std::optional<int> voted;  // userVotedOption
        qint64 votes;              // totalVotes, and the option's count
        int small;                 // the option's index and percentage
    };
    // The same number can fit one field and not another. 2147483648 is one above the largest int,
    // so the qint64 counts keep it while the int fields read as absent. 2.7 is in range and loses
    // its fraction, giving 2.
    const Case cases[] = {
        {"1e19", std::nullopt, 0, 0},
        {"-1e19", std::nullopt, 0, 0},
        {"1e300", std::nullopt, 0, 0},
        {"18446744073709551615", std::nullopt, 0, 0},
        {"2147483648", std::nullopt, 2147483648LL, 0},
        {"9223372036854775807", std::nullopt, INT64_MAX, 0},
        {"2", 2, 2, 2},
        {"2.7", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = c.number;
        // One number fills all five numeric fields of the document, so each case tests both widths
        // at once.
        const auto popup = AnnouncementPopup::fromJson(read(
            R"({"id":"p1","title":"Poll","userVotedOption":)" + n + R"(,"pollResults":{"totalVotes":)" + n +
            R"(,"results":[{"index":)" + n + R"(,"text":"A","count":)" + n + R"(,"percentage":)" + n + "}]}}"));
        EXPECT_EQ(popup.userVotedOption, c.voted);
        // The poll itself must survive a bad number in it, and the lines below dereference it, so
        // a missing one ends the test here.
        ASSERT_TRUE(popup.pollResults);
        EXPECT_EQ(popup.pollResults->totalVotes, c.votes);
        ASSERT_EQ(popup.pollResults->results.size(), 1);
        EXPECT_EQ(popup.pollResults->results[0].count, c.votes);
        EXPECT_EQ(popup.pollResults->results[0].index, c.small);
        EXPECT_EQ(popup.pollResults->results[0].percentage, c.small);
    }
}

// The defaults differ: 0 for the client's build, 1 for the latest and the minimum. A rejected
// number has to give the field's own default, not a plain zero.
TEST(HostileNumbers, UpdateBuildNumbersOutOfRangeKeepTheirDefaults) {
    for (const char* n : {"1e19", "-1e19", "1e300", "18446744073709551615"}) {
        SCOPED_TRACE(n);
        const std::string v = n;
        const auto info = AppUpdateInfo::fromJson(
            read(R"({"clientBuildNumber":)" + v + R"(,"latestBuildNumber":)" + v + R"(,"minBuildNumber":)" + v + "}"));
        EXPECT_EQ(info.clientBuildNumber, 0);
        EXPECT_EQ(info.latestBuildNumber, 1);
        EXPECT_EQ(info.minBuildNumber, 1);
    }
    // A whole number written with a fraction part, 21.0, still counts as a build number.
    const auto info = AppUpdateInfo::fromJson(read(R"({"clientBuildNumber":17,"latestBuildNumber":21.0})"));
    EXPECT_EQ(info.clientBuildNumber, 17);
    EXPECT_EQ(info.latestBuildNumber, 21);
    // Only numbers out of range fall back to the default. A string is the wrong type even if its
    // text looks like a number, and it throws.
    EXPECT_THROW(AppUpdateInfo::fromJson(read(R"({"clientBuildNumber":"1e300"})")), json::TypeError);
}

TEST(HostileNumbers, ReferralCountsOutOfRangeAreUnknown) {
    for (const char* n : {"1e19", "-1e19", "1e300", "18446744073709551615"}) {
        SCOPED_TRACE(n);
        // The same document goes through both ways in: a fresh state from the cache, and an update
        // to a state that already has a count.
        const Json hostile = read(std::string(R"({"totalReferrals":)") + n + "}");
        // The count is an optional, so unknown stays distinct from a true count of 0.
        EXPECT_FALSE(wallet::WalletState::fromCache(hostile).totalReferrals.has_value());
        wallet::WalletState state;
        state.totalReferrals = 4;
        state.apply(hostile);
        EXPECT_EQ(state.totalReferrals, 4) << "the known count stays";
    }
    wallet::WalletState state;
    // A fraction is cut off, not rounded: 12.9 gives 12.
    state.apply(read(R"({"totalReferrals":12.9})"));
    EXPECT_EQ(state.totalReferrals, 12);
    // The largest qint64 must come through exactly. Passed through a double it would round up to
    // 2^63, which no longer fits.
    EXPECT_EQ(wallet::WalletState::fromCache(read(R"({"totalReferrals":9223372036854775807})")).totalReferrals,
              INT64_MAX);
}
