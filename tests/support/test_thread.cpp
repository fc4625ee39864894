#include "test_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "svr_context.h"

void RunOnFrameworkThread(const std::function<void()> &body)
{
    std::thread thread([&body] {
        ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
        body();
    });
    thread.join();
}
