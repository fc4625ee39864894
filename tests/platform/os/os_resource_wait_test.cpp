// Waiting requests of the resource manager, in the registry of the process
// and through the unit's broker: the registration of the name answers a
// waiting request, the end of its wait answers it as not there, a
// registration racing that end is never lost, and a broker that goes away
// ends the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "os_unit_child.h"

namespace {

using clockT = std::chrono::steady_clock;

// Registers a counting semaphore of `value` under the name.
osErrorT SemaphoreRegister(const std::string &name, uint32_t value, const char *password = nullptr)
{
    osObjectT semaphore = 0;
    const osErrorT created = OsSemaphoreCreateCounting(value, &semaphore);
    if (created != Success)
        return created;
    const osErrorT status = OsResourceRegister(name.c_str(), semaphore, password);
    OsObjectClose(semaphore);
    return status;
}

uint32_t SemaphoreValue(osObjectT semaphore)
{
    uint32_t value = 0;
    EXPECT_EQ(OsSemaphoreGetValue(semaphore, &value), Success);
    return value;
}

// Where the names live: the registry of this process, or a unit's broker in
// a child process that this test talks to.
enum class whereT { process, broker };

class OsResourceWait : public ::testing::TestWithParam<whereT> {
protected:
    void SetUp() override
    {
        if (GetParam() == whereT::process)
            return;
        unit_ = std::make_unique<TestUnit>("wait");
        broker_ = std::make_unique<TestChild>(BrokerChild());
        // The broker answers once it listens.
        osErrorT status = ResourceNotAvailable;
        for (int i = 0; i < 500 && status == ResourceNotAvailable; ++i) {
            status = SemaphoreRegister("ready", 0);
            std::this_thread::sleep_for(5ms);
        }
        ASSERT_EQ(status, Success);
    }
    void TearDown() override
    {
        broker_.reset();
        unit_.reset();
    }
    // A name of this test and mode, so the process's registry never sees
    // one twice.
    std::string Name(const std::string &base) const
    {
        return base + (GetParam() == whereT::process ? ".process" : ".broker");
    }

    std::unique_ptr<TestUnit> unit_;
    std::unique_ptr<TestChild> broker_;
};

TEST_P(OsResourceWait, RegistrationAnswersTheWaitersAndTheEndOfTheWaitAnswersNotThere)
{
    osObjectT found = 0;
    // Nothing registers: not there once the wait is over, never before.
    const auto asked = clockT::now();
    EXPECT_EQ(OsResourceRequestWait(Name("absent").c_str(), nullptr, 200, &found),
              ResourceNotAvailable);
    EXPECT_GE(clockT::now() - asked, 200ms);

    // Four waiters on one name are all given it by its one registration,
    // long before their wait ends.
    const std::string name = Name("later");
    std::atomic<int> given{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            osObjectT object = 0;
            if (OsResourceRequestWait(name.c_str(), nullptr, OS_RESOURCE_WAIT_MAX_MS, &object) ==
                    Success &&
                SemaphoreValue(object) == 3)
                ++given;
            OsObjectClose(object);
        });
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(SemaphoreRegister(name, 3), Success);
    for (std::thread &waiter : waiters)
        waiter.join();
    EXPECT_EQ(given, 4);

    // A name that is there is given at once, a password that does not
    // match refused at once, and a waiter with the wrong password is
    // refused by the registration, not left waiting.
    EXPECT_EQ(OsResourceRequestWait(name.c_str(), nullptr, OS_RESOURCE_WAIT_MAX_MS, &found), Success);
    OsObjectClose(found);
    EXPECT_EQ(OsResourceRequestWait(name.c_str(), "other", OS_RESOURCE_WAIT_MAX_MS, &found),
              PermissionDenied);
    const std::string secret = Name("secret");
    osErrorT refused = Success;
    std::thread wrong([&] {
        osObjectT object = 0;
        refused = OsResourceRequestWait(secret.c_str(), nullptr, OS_RESOURCE_WAIT_MAX_MS, &object);
    });
    std::this_thread::sleep_for(100ms);
    ASSERT_EQ(SemaphoreRegister(secret, 0, "pw"), Success);
    wrong.join();
    EXPECT_EQ(refused, PermissionDenied);
    EXPECT_EQ(OsResourceRequestWait(secret.c_str(), "pw", OS_RESOURCE_WAIT_MAX_MS, &found), Success);
    OsObjectClose(found);
}

// Registrations a little before, at and a little after the end of a wait:
// the waiter either gets the name or is told it is not there, and then the
// name is there for the next request. No registration is lost and no wait
// outlasts its bound by more than the scheduling of the call.
TEST_P(OsResourceWait, RegistrationRacingTheEndOfTheWaitIsNeverLost)
{
    constexpr uint32_t WAIT_MS = 100;
    for (int offset = -6; offset <= 6; offset += 2) {
        const std::string name = Name("race" + std::to_string(offset + 10));
        osErrorT answer = Success;
        clockT::duration waited{};
        std::thread waiter([&] {
            osObjectT object = 0;
            const auto asked = clockT::now();
            answer = OsResourceRequestWait(name.c_str(), nullptr, WAIT_MS, &object);
            waited = clockT::now() - asked;
            OsObjectClose(object);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(WAIT_MS + offset));
        ASSERT_EQ(SemaphoreRegister(name, 1), Success);
        waiter.join();
        EXPECT_TRUE(answer == Success || answer == ResourceNotAvailable) << offset << ": " << answer;
        EXPECT_LT(waited, std::chrono::milliseconds(WAIT_MS) + 1s) << offset;
        osObjectT found = 0;
        EXPECT_EQ(OsResourceRequest(name.c_str(), nullptr, &found), Success) << offset;
        OsObjectClose(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Where, OsResourceWait, ::testing::Values(whereT::process, whereT::broker),
                         [](const ::testing::TestParamInfo<whereT> &info) {
                             return info.param == whereT::process ? "Process" : "Broker";
                         });

TEST(OsResourceWaitBroker, BrokerThatGoesAwayEndsTheWait)
{
    TestUnit unit("waitgone");
    TestChild broker(BrokerChild([] { return SemaphoreRegister("ready", 0) == Success ? 0 : 2; }));
    osObjectT found = 0;
    ASSERT_EQ(RequestWhenAvailable("ready", nullptr, &found), Success);
    OsObjectClose(found);
    std::thread killer([&] {
        std::this_thread::sleep_for(200ms);
        broker.Kill();
    });
    const auto asked = clockT::now();
    EXPECT_EQ(OsResourceRequestWait("never", nullptr, OS_RESOURCE_WAIT_MAX_MS, &found),
              ResourceNotAvailable);
    killer.join();
    EXPECT_LT(clockT::now() - asked, std::chrono::milliseconds(OS_RESOURCE_WAIT_MAX_MS));
    // Without a broker the answer comes at once.
    EXPECT_EQ(OsResourceRequestWait("never", nullptr, OS_RESOURCE_WAIT_MAX_MS, &found),
              ResourceNotAvailable);
}

}  // namespace
