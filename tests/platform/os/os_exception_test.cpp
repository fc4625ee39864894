// Exceptions: recorded in the history; a recoverable one returns, a fatal one
// parks its task for good.
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_test_wait.h"

namespace {

struct FatalProbe {
    std::atomic<uint32_t> tid{0};
    std::atomic<bool> returned{false};
};

const char exceptionText_f[] = "os_exception_test.cpp";

void RaiseFatal(uintptr_t argument)
{
    auto *probe = reinterpret_cast<FatalProbe *>(argument);
    probe->tid = static_cast<uint32_t>(::gettid());
    osExceptionRecordT record{1, sizeof exceptionText_f, exceptionText_f, 77};
    OsExceptionRaise(OS_EXCEPTION_FATAL | 8, &record);
    probe->returned = true;
}

std::vector<osExceptionT> History()
{
    std::vector<osExceptionT> history(64);
    history.resize(OsExceptionHistoryGet(history.data(), static_cast<uint32_t>(history.size())));
    return history;
}

}  // namespace

TEST(OsException, RecoverableIsRecordedAndReturns)
{
    OsExceptionHistoryClear();
    osExceptionRecordT record{1, sizeof exceptionText_f, exceptionText_f, 12};
    EXPECT_EQ(OsExceptionRaise(OS_EXCEPTION_RECOVERABLE | 3, &record), Success);
    std::vector<osExceptionT> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].code, 0x28003u);
    EXPECT_EQ(history[0].taskUniqueId, static_cast<uint32_t>(::gettid()));
    EXPECT_EQ(history[0].record.kind, 1u);
    EXPECT_EQ(history[0].record.textLength, sizeof exceptionText_f);
    EXPECT_EQ(history[0].record.text, exceptionText_f);
    EXPECT_EQ(history[0].record.line, 12u);
    OsExceptionHistoryClear();
    EXPECT_TRUE(History().empty());
}

TEST(OsException, FatalParksTheTaskForGood)
{
    OsExceptionHistoryClear();
    static FatalProbe probe;  // the parked task keeps it
    osObjectT task = 0;
    ASSERT_EQ(OsTaskCreate(RaiseFatal, reinterpret_cast<uintptr_t>(&probe), 50, 0, "fatal", &task),
              Success);
    ASSERT_EQ(OsTaskRun(task), Success);
    ASSERT_TRUE(WaitUntil([] { return !History().empty(); }));
    std::vector<osExceptionT> history = History();
    EXPECT_EQ(history[0].code, 0x20008u);
    EXPECT_EQ(history[0].taskUniqueId, probe.tid);
    EXPECT_EQ(history[0].record.line, 77u);
    // Running it again does not resume it either.
    EXPECT_EQ(OsTaskRun(task), Success);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(probe.returned);
}

TEST(OsException, HistoryKeepsTheLastSixtyFour)
{
    OsExceptionHistoryClear();
    for (uint32_t i = 0; i < 70; ++i) {
        osExceptionRecordT record{1, 0, nullptr, i};
        ASSERT_EQ(OsExceptionRaise(OS_EXCEPTION_RECOVERABLE | 1, &record), Success);
    }
    std::vector<osExceptionT> history = History();
    ASSERT_EQ(history.size(), 64u);
    EXPECT_EQ(history.front().record.line, 6u);
    EXPECT_EQ(history.back().record.line, 69u);
    osExceptionT two[2];
    EXPECT_EQ(OsExceptionHistoryGet(two, 2), 2u);
    EXPECT_EQ(two[1].record.line, 7u);
    OsExceptionHistoryClear();
}
