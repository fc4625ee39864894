// The main of every GoogleTest program: runs the tests the command line
// selects, and ends with TEST_ALL_SKIPPED when every test that ran was
// skipped (a peers test without root, a missing peer program) and none
// failed, so that ctest shows such a run as skipped and a run where some
// tests passed beside a skipped one as passed.
#include <gtest/gtest.h>

namespace {

constexpr int TEST_ALL_SKIPPED = 77;

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &run = *::testing::UnitTest::GetInstance();
    if (result == 0 && run.Passed() && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return TEST_ALL_SKIPPED;
    return result;
}
