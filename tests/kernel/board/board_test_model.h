// The board model as the board services' tests use it: set up in the test
// program's own process (one configuration per process), or in a fresh run
// of the test program where a test needs a configuration of its own.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "board_model.h"

// Sets the board model up at PLL ratio 8 unless this process already did.
class BoardModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
    }
};

// Runs `body` in a fresh run of this test program, whose board model nothing
// has set up yet, and expects every check in it to pass.
template <typename Body>
void BoardExpectInFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The accesses the bus trace kept, oldest first.
inline std::vector<boardBusAccessT> BoardTraceTaken()
{
    std::vector<boardBusAccessT> accesses(8192);
    accesses.resize(BoardBusTraceGet(accesses.data(), static_cast<uint32_t>(accesses.size())));
    BoardBusTraceStop();
    return accesses;
}
