#include <gtest/gtest.h>

#include <thread>

#include "svr_event.h"
#include "test_thread.h"

namespace {

uint32_t runs_f = 0;

svrStatusT countRun(svrThreadContextT *, svrEventT *event)
{
    runs_f += 1;
    return SvrEventActivate(event);  // keep waiting for the next release
}

}  // namespace

TEST(SvrEvent, SemaphoreReleaseRunsTheHandlerOnTheOwningThread)
{
    RunOnFrameworkThread([] {
        svrThreadContextT *context = SvrThreadContextGet();
        osObjectT semaphore = 0;
        ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
        svrEventT *event = SvrEventCreate(context, SVR_EVENT_KIND_SEMAPHORE, 100, semaphore, nullptr,
                                          countRun, 0);
        ASSERT_NE(event, nullptr);
        ASSERT_EQ(SvrEventActivate(event), SVR_STATUS_SUCCESS);

        uint32_t handled = 1;
        EXPECT_EQ(SvrEventRunOne(FALSE, &handled), SVR_STATUS_SUCCESS);
        EXPECT_EQ(handled, 0u);

        runs_f = 0;
        std::thread([semaphore] {
            OsSemaphoreRelease(semaphore);
            OsSemaphoreRelease(semaphore);
        }).join();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(SvrEventRunOne(TRUE, &handled), SVR_STATUS_SUCCESS);
            EXPECT_EQ(handled, 1u);
        }
        EXPECT_EQ(runs_f, 2u);

        SvrEventReset(event);
        SvrEventDestroy(context, event);
        OsObjectClose(semaphore);
    });
}

TEST(SvrEvent, CreateRefusesAMissingHandler)
{
    RunOnFrameworkThread([] {
        EXPECT_EQ(SvrEventCreate(SvrThreadContextGet(), SVR_EVENT_KIND_TIMER, 1, 0, nullptr, nullptr, 0),
                  nullptr);
    });
}

TEST(SvrEvent, RunOneNeedsAFrameworkThread)
{
    std::thread([] {
        uint32_t handled = 1;
        EXPECT_EQ(SvrEventRunOne(FALSE, &handled), SVR_STATUS_THREAD_NOT_INITIALISED);
        EXPECT_EQ(handled, 0u);
    }).join();
}
