/*
 * Reads the test marker from the environment on each call, unless a live scope is open.
 */
#include "core/test_run.h"

#include <QtGlobal>

namespace {
int g_liveScopes = 0;
}

bool TestRun::isActive() {
    if (g_liveScopes > 0) return false;
    return !qEnvironmentVariableIsEmpty("VELORANE_TEST_RUN");
}

TestRun::LiveScope::LiveScope() { ++g_liveScopes; }
TestRun::LiveScope::~LiveScope() { --g_liveScopes; }
