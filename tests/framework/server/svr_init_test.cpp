#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "svr_context.h"
#include "test_thread.h"
#include "utl_container.h"

TEST(SvrThreadAdopt, GivesEachThreadItsOwnContextOnce)
{
    svrThreadContextT *first = nullptr;
    RunOnFrameworkThread([&] {
        first = SvrThreadContextGet();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_THREAD_ALREADY_REGISTERED);
        uint32_t uniqueId = 0;
        ASSERT_EQ(OsThreadIdGet(OsThreadCurrent(), &uniqueId), Success);
        EXPECT_EQ(first->threadHandle, uniqueId);
        EXPECT_NE(first->messageTable, nullptr);
        EXPECT_NE(first->timerControl.timers, nullptr);
    });
    RunOnFrameworkThread([&] { EXPECT_NE(SvrThreadContextGet(), first); });
    std::thread([] { EXPECT_EQ(SvrThreadContextGet(), nullptr); }).join();
}

TEST(SvrNameCopy, CutsAtThirtyFiveCharacters)
{
    char field[SVR_THREAD_NAME_MAX + 1];
    SvrNameCopy(field, "0123456789012345678901234567890123456789");
    EXPECT_STREQ(field, "01234567890123456789012345678901234");
}

namespace {

struct recordT {
    uint32_t handle;
};

}  // namespace

TEST(SvrHandleAllocate, RestartsAtOneAndSkipsHandlesInUse)
{
    RunOnFrameworkThread([] {
        svrThreadContextT *context = SvrThreadContextGet();
        utlContainerT *table = UtlContainerSortedCreate(UtlCompareFirstWord);
        recordT inUse[2] = {{0x07000001}, {0x07000002}};
        UtlContainerSortedAdd(table, &inUse[0]);
        UtlContainerSortedAdd(table, &inUse[1]);

        context->handleSerial = 0x00FFFFFE;
        EXPECT_EQ(SvrHandleAllocate(context, 7, table, UtlMatchFirstWord), 0x07FFFFFFu);
        EXPECT_EQ(SvrHandleAllocate(context, 7, table, UtlMatchFirstWord), 0x07000003u);
        // Kinds share the serial counter.
        EXPECT_EQ(SvrHandleAllocate(context, 6, table, UtlMatchFirstWord), 0x06000004u);

        UtlContainerSortedRemoveFirst(table);
        UtlContainerSortedRemoveFirst(table);
        UtlContainerSortedDestroy(table);
    });
}
