// The board's level-triggered interrupt service: a connected handler runs
// while its line is up and its vector unmasked, and a change of another
// vector's line or mask does not wake it.
#include <gtest/gtest.h>
#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "board_model.h"

namespace {

using namespace std::chrono_literals;

// Vectors no board model drives.
constexpr uint32_t SERVED = 200;
constexpr uint32_t OTHER = 201;
constexpr uint32_t PLL_RATIO = 8;
constexpr int TOGGLES = 2000;

std::atomic<int> calls_f {0};
std::atomic<bool> lowerLine_f {false};

// Drops the line when told to, as a driver clears its cause, and then
// counts: a test that raises the line again once it sees the count must
// not have that raise lowered by the call it saw.
void Service(void *)
{
    if (lowerLine_f)
        BoardInterruptLineSet(SERVED, FALSE);
    calls_f++;
}

void MaskSet(uint32_t vector, bool masked)
{
    BoardBusWrite32(BoardPicVectorRegister(vector), (masked ? BOARD_PIC_MASK : 0) | 5u << 16);
}

template <typename predicateT>
bool WaitUntil(predicateT predicate)
{
    for (int round = 0; round < 500; round++) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return predicate();
}

// The times the thread named `name` of this process went to sleep; -1 when
// there is no such thread.
long Sleeps(const std::string &name)
{
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    long sleeps = -1;
    while (dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        const std::string base = std::string("/proc/self/task/") + task->d_name;
        char comm[32] = {};
        if (FILE *file = std::fopen((base + "/comm").c_str(), "r")) {
            if (std::fgets(comm, sizeof comm, file) == nullptr)
                comm[0] = 0;
            std::fclose(file);
        }
        comm[std::strcspn(comm, "\n")] = 0;
        if (name != comm)
            continue;
        if (FILE *file = std::fopen((base + "/status").c_str(), "r")) {
            char line[128];
            while (std::fgets(line, sizeof line, file) != nullptr)
                std::sscanf(line, "voluntary_ctxt_switches: %ld", &sleeps);
            std::fclose(file);
        }
    }
    closedir(tasks);
    return sleeps;
}

class BoardInterrupt : public testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config {PLL_RATIO};
        ASSERT_TRUE(BoardModelInitialise(&config));
        calls_f = 0;
        lowerLine_f = false;
        BoardInterruptLineSet(SERVED, FALSE);
        BoardInterruptLineSet(OTHER, FALSE);
        MaskSet(SERVED, true);
        MaskSet(OTHER, true);
    }
    void TearDown() override
    {
        BoardInterruptDisconnect(SERVED);
        BoardInterruptLineSet(SERVED, FALSE);
    }
};

TEST_F(BoardInterrupt, HandlerRunsOnlyWhileTheLineIsUpAndTheVectorUnmasked)
{
    lowerLine_f = true;
    ASSERT_TRUE(BoardInterruptConnect(SERVED, Service, nullptr));
    BoardInterruptLineSet(SERVED, TRUE);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls_f, 0) << "masked";

    MaskSet(SERVED, false);
    ASSERT_TRUE(WaitUntil([] { return calls_f == 1; })) << "unmasking lets the raised line through";

    BoardInterruptLineSet(SERVED, TRUE);
    ASSERT_TRUE(WaitUntil([] { return calls_f == 2; })) << "raised again while unmasked";

    MaskSet(SERVED, true);
    BoardInterruptLineSet(SERVED, TRUE);
    MaskSet(OTHER, false);
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls_f, 2) << "another vector's unmask does not serve this one";
    MaskSet(SERVED, false);
    ASSERT_TRUE(WaitUntil([] { return calls_f == 3; }));
}

TEST_F(BoardInterrupt, OtherVectorsChangesDoNotWakeTheServiceThread)
{
    ASSERT_TRUE(BoardInterruptConnect(SERVED, Service, nullptr));
    const std::string name = "isr" + std::to_string(SERVED);
    ASSERT_TRUE(WaitUntil([&] { return Sleeps(name) >= 0; }));
    // Let the thread reach its wait.
    std::this_thread::sleep_for(30ms);
    const long before = Sleeps(name);
    for (int toggle = 0; toggle < TOGGLES; toggle++) {
        MaskSet(OTHER, toggle % 2 == 0);
        MaskSet(SERVED, toggle % 2 != 0);  // its own mask, but its line is down
        BoardInterruptLineSet(OTHER, toggle % 2 == 0 ? TRUE : FALSE);
        if (toggle % 20 == 0)
            std::this_thread::sleep_for(1ms);  // let a woken thread run and sleep again
    }
    const long woken = Sleeps(name) - before;
    EXPECT_EQ(calls_f, 0);
    // A condition may wake spuriously now and then; the fault woke it at
    // nearly every change.
    EXPECT_LT(woken, 10) << "the service thread of a quiet vector was woken " << woken
                                    << " times";
}

}  // namespace
