// Cases that pass only in the order they are written, each after the one before it: the check
// that a test program run shuffled, or cut into shards, fails on such cases.

#include <gtest/gtest.h>

namespace {

int lastStep = 0;

void Step(int n) {
    EXPECT_EQ(lastStep, n - 1) << "step " << n << " ran after step " << lastStep;
    lastStep = n;
}

} // namespace

TEST(InWrittenOrder, Step1) { Step(1); }
TEST(InWrittenOrder, Step2) { Step(2); }
TEST(InWrittenOrder, Step3) { Step(3); }
TEST(InWrittenOrder, Step4) { Step(4); }
TEST(InWrittenOrder, Step5) { Step(5); }
TEST(InWrittenOrder, Step6) { Step(6); }
TEST(InWrittenOrder, Step7) { Step(7); }
TEST(InWrittenOrder, Step8) { Step(8); }
