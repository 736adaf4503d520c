#pragma once
// Waiting in tests: always for a condition, never for a length of time.
//
//   ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/todos") == 1; }));
//   ASSERT_TRUE(waitForIdle());              // before a check that nothing happened
//   EXPECT_EQ(api.count("PATCH", "/read"), 1);
//   ASSERT_TRUE(waitForLayout(navigator));   // before reading geometry or a grab
//                                            // (support/navigator.h: views only)
//
// A signal: a QSignalSpy made before the action, then
// waitUntil([&] { return spy.count() == n; }) (or spy.wait(kEventBudgetMs)
// for the next one). Replies in a given order: Reply::held() and
// ApiFixture::release(), then waitForReplies() or a condition on the view.
//
// A negative check ("no second request", "nothing shown") first waits for
// the event that would have broken it: waitForIdle() lets every request the
// app started reach the fixture and every reply reach the code awaiting it.
// A timer of the app that would break it is fired, not waited out: the fake
// clock (ClockTimer::fireDue) or a spy on the timer's timeout.

#include <QtGlobal>
#include <functional>

namespace testsupport {

// How long a wait for an event may take before the test fails. Generous, so
// that a loaded machine never fails a test: every wait ends as soon as its
// event is in.
inline constexpr int kEventBudgetMs = 30'000;

// Spins the event loop until `condition` holds or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kEventBudgetMs);

// Runs what is queued now (posted events, due timers, deferred deletions)
// and returns; it waits for nothing that is not already due.
void settle();

// Waits until every request on the app's network manager has its reply, so
// that the code awaiting those replies has taken them. An open event stream
// does not count: its reply ends only with the stream.
bool waitForReplies(int timeoutMs = kEventBudgetMs);
// How many requests on the app's network manager still wait for their reply
// (open event streams included).
int openReplies();

// Waits until the app has nothing under way: every request it sent has its
// reply (an open event stream: the head of its reply, so the server has seen
// it), no outbox pass or pull runs, no work runs on the thread pool, and
// what those answers queued has run, twice over with nothing new started.
// After it, a request the app was going to send has reached the fixture.
bool waitForIdle(int timeoutMs = kEventBudgetMs);

}  // namespace testsupport
