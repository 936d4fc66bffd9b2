/*
 * Checks that a default start succeeds and lists the sixty messages of the generated base.
 */
#include <gtest/gtest.h>

#include "tests/support/program_harness.h"

namespace tessel::testing {
namespace {

TEST(Smoke, StartsOnGeneratedBase) {
  ProgramHarness h;
  EXPECT_TRUE(h.StartUp());
  EXPECT_EQ(h.ctx().list.size(), 60u);
}

}  // namespace
}  // namespace tessel::testing
