// The resource manager: names that are not there yet, passwords, copies.
#include <gtest/gtest.h>

#include <string>

#include "os.h"

TEST(OsResource, RequestAnswersNotAvailableUntilTheNameIsRegistered)
{
    osObjectT found = 0;
    EXPECT_EQ(OsResourceRequest("test.later", nullptr, &found), ResourceNotAvailable);
    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateCounting(0, &semaphore), Success);
    ASSERT_EQ(OsResourceRegisterLinkable("test.later", semaphore, nullptr), Success);
    EXPECT_EQ(OsResourceRegister("test.later", semaphore, nullptr), ResourceAlreadyExists);
    // The registry holds the object itself: the registrant's number may go.
    ASSERT_EQ(OsObjectClose(semaphore), Success);

    ASSERT_EQ(OsResourceRequest("test.later", "", &found), Success);
    osObjectT second = 0;
    ASSERT_EQ(OsResourceRequest("test.later", nullptr, &second), Success);
    EXPECT_NE(found, second);
    ASSERT_EQ(OsSemaphoreRelease(found), Success);
    uint32_t value = 0;
    ASSERT_EQ(OsSemaphoreGetValue(second, &value), Success);
    EXPECT_EQ(value, 1u);

    ASSERT_EQ(OsResourceDelete("test.later", nullptr), Success);
    EXPECT_EQ(OsResourceRequest("test.later", nullptr, &found), ResourceNotAvailable);
    EXPECT_EQ(OsResourceDelete("test.later", nullptr), ResourceNotAvailable);
    OsObjectClose(found);
    OsObjectClose(second);
}

TEST(OsResource, PasswordMustMatch)
{
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    ASSERT_EQ(OsResourceRegister("test.guarded", clock, "secret"), Success);
    osObjectT found = 0;
    EXPECT_EQ(OsResourceRequest("test.guarded", "wrong", &found), PermissionDenied);
    EXPECT_EQ(OsResourceRequest("test.guarded", nullptr, &found), PermissionDenied);
    EXPECT_EQ(OsResourceDelete("test.guarded", "wrong"), PermissionDenied);
    ASSERT_EQ(OsResourceRequest("test.guarded", "secret", &found), Success);
    osTimeT now;
    EXPECT_EQ(OsClockTimeGet(found, &now), Success);
    EXPECT_EQ(OsResourceDelete("test.guarded", "secret"), Success);
    OsObjectClose(found);
    OsObjectClose(clock);
}

TEST(OsResource, NamesAreChecked)
{
    osObjectT clock = 0;
    ASSERT_EQ(OsClockCreate(&clock), Success);
    osObjectT found = 0;
    EXPECT_EQ(OsResourceRegister(nullptr, clock, nullptr), IllegalName);
    EXPECT_EQ(OsResourceRegister("", clock, nullptr), IllegalName);
    EXPECT_EQ(OsResourceRegister(std::string(256, 'n').c_str(), clock, nullptr), NameTooLong);
    EXPECT_EQ(OsResourceRegister("test.none", 0, nullptr), IllegalObjectNumber);
    EXPECT_EQ(OsResourceRequest("test.none", nullptr, nullptr), IllegalParameter);
    EXPECT_EQ(OsResourceRequest(nullptr, nullptr, &found), IllegalName);
    OsObjectClose(clock);
}
