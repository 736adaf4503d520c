#pragma once
// Whether this process is an automated test run: the test programs set
// VELORANE_TEST_RUN to a non-empty value. The notification stream and push
// messaging stay inert under test runs; a test that exercises them turns the
// marker off for its own scope with TestRun::LiveScope.

class TestRun {
public:
    static bool isActive();

    // While alive, the process counts as a normal run (scopes nest).
    class LiveScope {
    public:
        LiveScope();
        ~LiveScope();
        LiveScope(const LiveScope&) = delete;
        LiveScope& operator=(const LiveScope&) = delete;
    };
};
