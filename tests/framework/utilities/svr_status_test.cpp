#include <gtest/gtest.h>

#include <string>

#include "svr_status.h"
#include "test_exception.h"

TEST(SvrStatusNameGet, NamesTheKnownValuesOnly)
{
    const struct {
        int32_t status;
        const char *name;
    } cases[] = {
        {0, "SVR_STATUS_SUCCESS"},
        {2, "SVR_STATUS_NULL_POINTER"},
        {28, "SVR_STATUS_RESOURCE_EXHAUSTED"},
        {33, "SVR_STATUS_FRAMEWORK_INTERFACE_COMPONENT_NOT_INITIALISED"},
        {35, "SVR_STATUS_FRAMEWORK_ERROR"},
        {36, "SVR_STATUS_OS_ERROR"},
        {1, "(unrecognised error)"},
        {34, "(unrecognised error)"},
        {-1, "(unrecognised error)"},
        {37, "(unrecognised error)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(SvrStatusNameGet(c.status)), c.name) << c.status;
}

TEST(SvrOsErrorNameGet, NamesMinusOneToTwoTwentyThree)
{
    const struct {
        int32_t error;
        const char *name;
    } cases[] = {
        {-1, "Preempted"},
        {0, "Success"},
        {56, "NotEnoughBuffers"},
        {223, "AddressSpaceContainsResources"},
        {224, "(unrecognised error)"},
        {-2, "(unrecognised error)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(std::string(SvrOsErrorNameGet(c.error)), c.name) << c.error;
}

TEST(SvrContainerStatusConvert, MapsOkAndBusyAndTrapsOnAnythingElse)
{
    OsExceptionHistoryClear();
    EXPECT_EQ(SvrContainerStatusConvert(1), SVR_STATUS_SUCCESS);
    EXPECT_EQ(SvrContainerStatusConvert(2), SVR_STATUS_INVALID_CONTAINER_STATE);
    EXPECT_TRUE(ExceptionHistory().empty());

    EXPECT_EQ(SvrContainerStatusConvert(0), SVR_STATUS_FRAMEWORK_ERROR);
    EXPECT_EQ(SvrContainerStatusConvert(3), SVR_STATUS_FRAMEWORK_ERROR);
    const auto history = ExceptionHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].code, 0x28003u);
    EXPECT_EQ(history[1].code, 0x28003u);
}
