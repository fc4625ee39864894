// The board-state page between two processes: the child attaches through
// the descriptor in the environment, sees the parent's writes, and its
// interrupt raise wakes the parent's wait.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <future>
#include <string>
#include <unistd.h>

#include "board_page.h"
#include "board_test_child.h"

namespace {

constexpr uint32_t PARENT_TCR = 0x28000000;
constexpr uint32_t CHILD_TSR = 0x40000000;

// The child's side. "shared": the parent's page; "private": a page of its own.
TEST(BoardPageChild, Attach)
{
    const char *childCase = boardtest::ChildCase();
    if (childCase == nullptr)
        GTEST_SKIP() << "runs as a child of BoardPage tests";
    boardPageT *page = BoardPageAttach();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page, BoardPageAttach());
    EXPECT_EQ(page->magic.load(), BOARD_PAGE_MAGIC);
    if (std::string(childCase) == "private") {
        EXPECT_EQ(page->tcr.load(), 0u);
        return;
    }
    EXPECT_EQ(page->tcr.load(), PARENT_TCR);
    const int fd = atoi(getenv(BOARD_PAGE_FD_VARIABLE));
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "the kernel's children must not keep it";
    page->tsr.store(CHILD_TSR);
    BoardPageInterruptRaise(page, BOARD_PAGE_LINE_WATCHDOG);
}

class BoardPage : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(BoardPageCreate(&page_, &fd_)); }
    void TearDown() override
    {
        unsetenv(BOARD_PAGE_FD_VARIABLE);
        munmap(page_, BOARD_PAGE_SIZE);
        close(fd_);
    }
    boardPageT *page_ = nullptr;
    int fd_ = -1;
};

TEST_F(BoardPage, ChildSeesWritesAndWakesTheWaiter)
{
    page_->tcr.store(PARENT_TCR);
    auto waiter = std::async(std::launch::async, [this] { return BoardPageInterruptWait(page_); });
    setenv(BOARD_PAGE_FD_VARIABLE, std::to_string(fd_).c_str(), 1);
    EXPECT_TRUE(boardtest::RunChild("BoardPageChild.Attach", "shared"));
    if (waiter.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        BoardPageInterruptRaise(page_, 0x80000000);  // lets the waiter end
        FAIL() << "the raise from the child did not wake the wait";
    }
    EXPECT_EQ(waiter.get(), BOARD_PAGE_LINE_WATCHDOG);
    EXPECT_EQ(page_->tsr.load(), CHILD_TSR);
    EXPECT_EQ(page_->interruptLines.load(), 0u) << "the wait takes the lines";
}

// A descriptor variable that names no page gives the child a private page.
TEST_F(BoardPage, UnusableDescriptorGivesAPrivatePage)
{
    page_->tcr.store(PARENT_TCR);
    const int empty = memfd_create("not-a-page", 0);
    ASSERT_GE(empty, 0);
    for (const std::string &value : {std::string("junk"), std::string("12x"),
                                     std::string("-1"), std::string("99999"),
                                     std::to_string(empty)}) {
        setenv(BOARD_PAGE_FD_VARIABLE, value.c_str(), 1);
        EXPECT_TRUE(boardtest::RunChild("BoardPageChild.Attach", "private")) << value;
    }
    close(empty);
}

TEST_F(BoardPage, ResetAndWatchdogClear)
{
    page_->tsr.store(BOARD_PAGE_LINE_WATCHDOG);
    BoardPageWatchdogClear(page_);
    BoardPageWatchdogClear(page_);
    EXPECT_EQ(page_->clears.load(), 2u);
    EXPECT_NE(page_->clearedAtNs.load(), 0u);
    page_->tcr.store(PARENT_TCR);
    page_->timeBaseHz.store(33333000);
    BoardPageInterruptRaise(page_, BOARD_PAGE_LINE_WATCHDOG);
    BoardPageReset(page_);
    EXPECT_EQ(page_->tcr.load(), 0u);
    EXPECT_EQ(page_->tsr.load(), 0u);
    EXPECT_EQ(page_->clears.load(), 0u);
    EXPECT_EQ(page_->clearedAtNs.load(), 0u);
    EXPECT_EQ(page_->interruptLines.load(), 0u);
    EXPECT_EQ(page_->magic.load(), BOARD_PAGE_MAGIC);
    EXPECT_EQ(page_->timeBaseHz.load(), 33333000u) << "the kernel's clock survives a reset";
}

// A serial input that went and came back between two looks of the follower
// shows its other level in between; one that changed once, or not at all,
// needs nothing in between. Each input is counted apart, modulo 256.
TEST_F(BoardPage, SerialInputThatCameBackShowsItsOtherLevelInBetween)
{
    constexpr uint32_t port = 0;
    constexpr uint32_t levels = BOARD_PAGE_SERIAL_INPUTS_DEFAULT;
    std::atomic<uint32_t> &word = page_->serial[port].inputs;
    const auto between = [&](uint32_t seen) { return BoardPageSerialLevelsBetween(seen, word.load()); };

    uint32_t seen = word.load();
    EXPECT_EQ(between(seen), levels) << "nothing changed";
    ASSERT_TRUE(BoardPageSerialInputsSet(page_, port, levels & ~BOARD_PAGE_SERIAL_DSR));
    EXPECT_EQ(between(seen), levels & ~BOARD_PAGE_SERIAL_DSR) << "one change is the level itself";
    ASSERT_TRUE(BoardPageSerialInputsSet(page_, port, levels));
    EXPECT_EQ(between(seen), levels & ~BOARD_PAGE_SERIAL_DSR) << "DSR went and came back";
    EXPECT_EQ(word.load() & 0xFF, levels) << "the levels are as set";

    seen = word.load();
    for (const uint32_t set : {levels & ~(BOARD_PAGE_SERIAL_CTS | BOARD_PAGE_SERIAL_DCD), levels})
        ASSERT_TRUE(BoardPageSerialInputsSet(page_, port, set));
    EXPECT_EQ(between(seen), levels & ~(BOARD_PAGE_SERIAL_CTS | BOARD_PAGE_SERIAL_DCD));

    // Past a count's wrap: 254 more changes of DSR, then a drop and return.
    for (int pair = 0; pair < 127; ++pair)
        for (const uint32_t set : {levels & ~BOARD_PAGE_SERIAL_DSR, levels})
            ASSERT_TRUE(BoardPageSerialInputsSet(page_, port, set));
    seen = word.load();
    for (const uint32_t set : {levels & ~BOARD_PAGE_SERIAL_DSR, levels})
        ASSERT_TRUE(BoardPageSerialInputsSet(page_, port, set));
    EXPECT_EQ(between(seen), levels & ~BOARD_PAGE_SERIAL_DSR);
    EXPECT_FALSE(BoardPageSerialInputsSet(page_, BOARD_PAGE_SERIAL_PORTS, levels));
}

}  // namespace
