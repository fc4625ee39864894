// The board's interrupt lock: recursive on its holder, exclusive between
// threads, and deaf to a give from a thread that does not hold it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "board_model.h"

namespace {

using namespace std::chrono_literals;

TEST(BoardInterruptLock, RecursiveOnItsHolderExclusiveBetweenThreads)
{
    BoardInterruptLockTake();
    BoardInterruptLockTake();
    std::atomic<bool> taken {false};
    auto other = std::async(std::launch::async, [&taken] {
        BoardInterruptLockGive();  // not the holder: changes nothing
        BoardInterruptLockTake();
        taken = true;
        BoardInterruptLockGive();
    });
    EXPECT_EQ(other.wait_for(100ms), std::future_status::timeout);
    BoardInterruptLockGive();
    EXPECT_EQ(other.wait_for(100ms), std::future_status::timeout) << "still held once";
    EXPECT_FALSE(taken);
    BoardInterruptLockGive();
    ASSERT_EQ(other.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(taken);
    BoardInterruptLockGive();  // a give with nothing held changes nothing
    BoardInterruptLockTake();
    BoardInterruptLockGive();
}

}  // namespace
