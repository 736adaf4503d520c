// Feature flags and branding: the lookup rules, the stored documents, and
// the fetches against the API.
#include "core/branding_service.h"
#include "core/connectivity_service.h"
#include "core/feature_flag_service.h"
#include "core/local_storage_service.h"
#include "service_fixture.h"

#include <QSignalSpy>

using testsupport::Reply;
using testsupport::run;

namespace {

class FlagsTest : public coretest::ServiceTest {
protected:
    FeatureFlagService& flags() { return FeatureFlagService::instance(); }
    // Writes the stored text before init(), which reads it, and goes offline first so that init()
    // sends no request that could replace the flags under test. With nullptr nothing is written
    // and the service starts on its defaults.
    void startWith(const char* stored) {
        if (stored) store().prefs().setString("vlr_store_feature_flags", stored);
        ConnectivityService::instance().reportUnreachable();  // no fetch at start
        flags().init();
    }
};

// A name the service has no entry for, such as "anything_new", is on as well. The badge colour has
// a fallback even where there is no badge text.
TEST_F(FlagsTest, DefaultsAreAllOnWithoutBadges) {
    startWith(nullptr);
    for (const char* name : {"notes", "study_tools", "wallet", "anything_new", "google_auth_enabled"}) {
        EXPECT_TRUE(flags().isEnabled(name)) << name;
        EXPECT_FALSE(flags().isBeta(name)) << name;
        EXPECT_FALSE(flags().getBadge(name)) << name;
        EXPECT_EQ(flags().getBadgeColor(name), 0xFFF59E0Bu) << name;
    }
}

TEST_F(FlagsTest, LookupRules) {
    struct Case {
        const char* document;
        const char* name;
        bool enabled;
        bool beta;
        std::optional<QString> badge;
        quint32 color;
    };
    // Each row is one document and one name looked up in it. "notes" is also found as
    // "app_notes_enabled" or "notes_enabled", and in the third row "app_notes": false wins over
    // "notes_enabled": true. The number 1 switches on, while 0 and the string "true" switch off. A
    // beta flag supplies the text "BETA" when the badge has none; without beta, a badge with a
    // style but no text yields no badge yet still sets the colour. The unknown style "glitter"
    // falls back to 0xFFF59E0B.
    const Case cases[] = {
        {R"({"flags":{"app_notes_enabled":false}})", "notes", false, false, {}, 0xFFF59E0B},
        {R"({"flags":{"app_notes_enabled":false}})", "goals", true, false, {}, 0xFFF59E0B},
        {R"({"flags":{"app_notes":false,"notes_enabled":true}})", "notes", false, false, {}, 0xFFF59E0B},
        {R"({"flags":{"notes":0,"goals":"true","wallet":1}})", "notes", false, false, {}, 0xFFF59E0B},
        {R"({"flags":{"notes":0,"goals":"true","wallet":1}})", "goals", false, false, {}, 0xFFF59E0B},
        {R"({"flags":{"notes":0,"goals":"true","wallet":1}})", "wallet", true, false, {}, 0xFFF59E0B},
        {R"({"beta":{"notes":true},"badges":{"notes":{"style":"rose"}}})", "notes", true, true, "BETA", 0xFFEF4444},
        {R"({"badges":{"notes":{"style":"rose"}}})", "notes", true, false, {}, 0xFFEF4444},
        {R"({"badges":{"app_notes_enabled":{"text":"NEW","style":"cyan"}}})", "notes", true, false, "NEW", 0xFF06B6D4},
        {R"({"badges":{"notes":{"text":"HOT","style":"glitter"}}})", "notes", true, false, "HOT", 0xFFF59E0B},
        {R"({"flags":{},"badges":{"notes_enabled":{"text":"PRO","style":"purple"}}})", "notes", true, false, "PRO", 0xFF8B5CF6},
        {R"({"badges":{"app_x":{"text":"A","style":"blue"},"x":5}})", "app_x", true, false, "A", 0xFF3B82F6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " / " + c.name);
        // Parts absent from a document are kept from the one before, so each case needs a fresh
        // instance. init() is not called either: it would seed the defaults and hide the badge
        // stored under "notes_enabled".
        FeatureFlagService::resetInstance();
        flags().applyServerFlags(Json::parse(c.document));
        EXPECT_EQ(flags().isEnabled(c.name), c.enabled);
        EXPECT_EQ(flags().isBeta(c.name), c.beta);
        EXPECT_EQ(flags().getBadge(c.name), c.badge);
        EXPECT_EQ(flags().getBadgeColor(c.name), c.color);
    }
}

TEST_F(FlagsTest, APartlyDocumentKeepsTheOtherPartsAndSeededDefaultsHideBareBadges) {
    startWith(nullptr);
    flags().applyServerFlags(Json::parse(R"({"flags":{"app_goals_enabled":false}})"));
    QSignalSpy changed(&flags(), &FeatureFlagService::flagsChanged);
    // This document has no "flags" part, so the switch set by the previous one stays in force and
    // just the badges change, with a single signal.
    flags().applyServerFlags(Json::parse(R"({"badges":{"goals_enabled":{"text":"X"}}})"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(flags().isEnabled("goals"));  // switch kept
    EXPECT_EQ(flags().getBadge("goals"), std::nullopt);  // "app_goals_enabled" is a server flag
    // The store holds the last document as it was received, not the merged state, so the switch
    // that is still off in memory is not in the stored text.
    EXPECT_EQ(*store().getFeatureFlags(), Json::parse(R"({"badges":{"goals_enabled":{"text":"X"}}})"));
    EXPECT_TRUE(store().prefs().getString("vlr_store_flags_updated_at").has_value());

}

TEST_F(FlagsTest, AfterAStartOnDefaultsABadgeUnderTheBareKeyIsNotFound) {
    startWith(nullptr);  // the server flags are seeded with the defaults
    flags().applyServerFlags(Json::parse(R"({"badges":{"notes_enabled":{"text":"Y"}}})"));
    EXPECT_EQ(flags().getBadge("notes"), std::nullopt);
    // Asking by the exact key still finds the badge; it is the lookup from the short name that
    // stops at the seeded switch.
    EXPECT_EQ(flags().getBadge("notes_enabled"), "Y");
}

TEST_F(FlagsTest, StartReadsTheStoredDocumentAndFetchesWhenOnline) {
    store().prefs().setString("vlr_store_feature_flags", R"({"flags":{"app_wallet_enabled":false}})");
    api.on("GET", "/flags", Reply::json({{"flags", {{"app_notes_enabled", false}}}}));
    flags().init();
    // The stored switch is readable as soon as init() returns; the fetched reply is handled later,
    // once the event loop runs.
    EXPECT_FALSE(flags().isEnabled("wallet"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !flags().isEnabled("notes"); }));
    EXPECT_TRUE(flags().isEnabled("wallet"));  // the fetched document replaced the switches
    // A second init() must not fetch again: after draining, the count is still 1.
    flags().init();
    drain();
    EXPECT_EQ(api.count("GET", "/flags"), 1);

    // A failed fetch changes nothing; offline, nothing is asked.
    api.on("GET", "/flags", Reply::empty(500));
    EXPECT_FALSE(run(flags().syncWithServer()));
    EXPECT_FALSE(flags().isEnabled("notes"));
    ConnectivityService::instance().reportUnreachable();
    EXPECT_FALSE(run(flags().syncWithServer()));
    // One request from the start and one answered with 500; the offline call added none.
    EXPECT_EQ(api.count("GET", "/flags"), 2);
    // The reconnect refetches.
    api.on("GET", "/flags", Reply::json({{"flags", Json::object()}}));
    ConnectivityService::instance().reportReachable();
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/flags") == 3; }));
}

TEST_F(FlagsTest, AStoredDocumentThatIsNoObjectMeansDefaults) {
    // A start on the defaults seeds them as the server's switches, so a badge
    // under the bare key is then not found for "notes"; a stored object is
    // read as it is and seeds nothing.
    const QString badge = QStringLiteral(R"({"badges":{"notes_enabled":{"text":"Y"}}})");
    for (const char* stored : {"[1,2]", "\"flags\"", "{not json", "null"}) {
        SCOPED_TRACE(stored);
        FeatureFlagService::resetInstance();
        // The badge document applied at the end of each round is also written to the store, so the
        // stored text has to be set again before every start.
        startWith(stored);
        EXPECT_TRUE(flags().isEnabled("notes"));
        EXPECT_FALSE(flags().isBeta("notes"));
        // The badge shows which way the start went: not found for "notes" means that the defaults
        // were seeded.
        flags().applyServerFlags(*json::parse(badge));
        EXPECT_EQ(flags().getBadge("notes"), std::nullopt);
        EXPECT_EQ(flags().getBadge("notes_enabled"), "Y");
    }
    FeatureFlagService::resetInstance();
    // An object without a "flags" part is enough to prevent the seeding, so the same badge is now
    // found under the short name.
    startWith(R"({"beta":{}})");
    flags().applyServerFlags(*json::parse(badge));
    EXPECT_EQ(flags().getBadge("notes"), "Y");
}

class BrandingTest : public coretest::ServiceTest {
protected:
    BrandingService& branding() { return BrandingService::instance(); }
};

// The dropped connection must not fail initialize(): the service still counts as loaded, with
// version 1 and an empty logo address, and the error goes to the log.
TEST_F(BrandingTest, FirstStartWithoutNetworkUsesTheDefaults) {
    api.on("GET", "/branding", Reply::drop());
    run(branding().initialize());
    EXPECT_TRUE(branding().isLoaded());
    EXPECT_EQ(branding().appName(), "Velorane");
    EXPECT_EQ(branding().getEffectiveLogoUrl(true), "");
    EXPECT_EQ(branding().activeLauncherPreset(), "default");
    EXPECT_EQ(branding().version(), 1);
    EXPECT_TRUE(log.contains("[BrandingService fetchAndSync non-fatal]: "));
}

TEST_F(BrandingTest, VersionsLogosAndUnchangedObjects) {
    struct Case {
        const char* object;
        qint64 version;
    };
    // A version given as the string "3" is read as 3, while 2.5 or no version gives 1. The cases
    // run on one instance, so the 1 after the 3 shows that an unusable version resets to the
    // default and does not keep the earlier value.
    for (const auto& c : {Case{R"({"version":"3"})", 3}, Case{R"({"version":2.5})", 1}, Case{R"({})", 1},
                          Case{R"({"version":7})", 7}}) {
        branding().updateFromSyncPull(Json::parse(c.object));
        EXPECT_EQ(branding().version(), c.version) << c.object;
    }
    // Version 4 follows 7 here and is accepted: a lower number is no reason to refuse an object.
    const Json object = Json::parse(R"({"version":4,"appName":"Velorane Pro","logoLightUrl":"https://cdn/l.png","logoDarkUrl":""})");
    QSignalSpy changed(&branding(), &BrandingService::changed);
    branding().updateFromSyncPull(object);
    branding().updateFromSyncPull(object);
    // The second, identical object emits nothing, so listeners are told of a real change alone.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store().prefs().getString("app_branding_app_name"), "Velorane Pro");
    EXPECT_EQ(store().prefs().getInt("app_branding_version"), 4);
    EXPECT_EQ(branding().getEffectiveLogoUrl(true), "https://cdn/l.png");  // no dark logo

    // The wrong type of appName refuses the whole object. Version 9 must not be taken over either,
    // or the state would mix two documents.
    EXPECT_THROW(branding().updateFromSyncPull(Json::parse(R"({"appName":5,"version":9})")), json::TypeError);
    EXPECT_EQ(branding().appName(), "Velorane Pro");
    EXPECT_EQ(branding().version(), 4);
}

TEST_F(BrandingTest, StartLoadsTheStoreThenFetchesOnce) {
    store().prefs().setString("app_branding_logo_dark", "https://cdn/d.png");
    store().prefs().setInt("app_branding_version", 2);
    api.on("GET", "/branding", Reply::json({{"branding", {{"version", 3}, {"logoDarkUrl", "https://cdn/d3.png"}, {"appName", 1}}}}));
    // initialize() loads the stored values and then fetches; here the fetch is refused for its
    // numeric appName, and the stored version 2 and logo remain.
    run(branding().initialize());
    EXPECT_EQ(branding().version(), 2);  // the fetched object had a wrong type: nothing changed
    EXPECT_EQ(branding().getEffectiveLogoUrl(true), "https://cdn/d.png");
    api.on("GET", "/branding", Reply::json({{"branding", {{"version", 3}, {"logoDarkUrl", "https://cdn/d3.png"}}}}));
    run(branding().fetchAndSync());
    EXPECT_EQ(branding().getEffectiveLogoUrl(true), "https://cdn/d3.png");
    run(branding().initialize());
    // One request came from the first initialize() and one from fetchAndSync(); the repeated
    // initialize() asked for nothing.
    EXPECT_EQ(api.count("GET", "/branding"), 2);
}

}  // namespace
