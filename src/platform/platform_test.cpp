#include "platform/platform.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/platform_testing.h"

namespace {

bool sameAsDefaults() {
  return memcmp(&platformCalls, &platformDefaultCalls, sizeof platformCalls) == 0;
}

// Every test must leave the table as it found it: a stand-in left behind
// would quietly change the tests that run after it in the same process.
// The offender is named and the test program ends with a failure status.
class DefaultsRestoredCheck : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    if (sameAsDefaults()) return;
    fprintf(stderr, "%s.%s left platform calls replaced\n", test.test_suite_name(), test.name());
    platformRestoreDefaults();
    leftReplaced = true;
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (!leftReplaced) return;
    fflush(stdout);
    fflush(stderr);
    _Exit(1);
  }
  bool leftReplaced = false;
};

const bool kCheckInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new DefaultsRestoredCheck);
  return true;
}();

int64_t fixedTime() { return 42; }
int refuseDelete(const char*) { return 0; }
int counted;
unsigned countedACP() { return (unsigned)++counted; }

TEST(PlatformCalls, ForwardersReachTheTable) {
  ASSERT_TRUE(sameAsDefaults());
  ASSERT_TRUE(kCheckInstalled);
  {
    PlatformCallsGuard guard;
    platformCalls.time = fixedTime;
    platformCalls.deleteFile = refuseDelete;
    EXPECT_EQ(42, platformTime());
    EXPECT_EQ(0, platformDeleteFile("any"));
    EXPECT_FALSE(sameAsDefaults());
  }
  // The guard put every default back.
  EXPECT_TRUE(sameAsDefaults());
  EXPECT_NE(42, platformTime());
}

// Only the n-th call fails; the calls around it reach the member that
// stood before.
TEST(PlatformCalls, NthCallFails) {
  PlatformCallsGuard guard;
  counted = 0;
  platformCalls.getACP = countedACP;
  failNthCall<&PlatformCalls::getACP>(3, 0u);
  EXPECT_EQ(1u, platformGetACP());
  EXPECT_EQ(2u, platformGetACP());
  EXPECT_EQ(0u, platformGetACP());
  EXPECT_EQ(3u, platformGetACP());
  EXPECT_EQ(4, callsSinceFault<&PlatformCalls::getACP>());
  // Set up a second time, it still passes the other calls on.
  failNthCall<&PlatformCalls::getACP>(2, 0u);
  EXPECT_EQ(4u, platformGetACP());
  EXPECT_EQ(0u, platformGetACP());
  EXPECT_EQ(5u, platformGetACP());
  platformRestoreDefaults();
  EXPECT_TRUE(sameAsDefaults());
}

}  // namespace
