// The LED control service on its own framework thread, driven through the
// client library from the main thread.
#include <gtest/gtest.h>

#include "led_interface.h"
#include "led_server.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"

namespace {

class LedService : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(TestFrameworkStart());
        ASSERT_EQ(LedServiceCreate(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(LedServiceCreate(), SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(LedControlInitialise(), LED_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    }
};

TEST_F(LedService, OneClientControlsAnInstanceUntilItCloses)
{
    EXPECT_EQ(LedIfaceOpen(nullptr, 0, nullptr, nullptr), LED_STATUS_NULL_POINTER);
    uint32_t first = 0;
    ASSERT_EQ(LedIfaceOpen(&first, 0, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_NE(first, 0u);
    uint32_t second = 0;
    ASSERT_EQ(LedIfaceOpen(&second, 1, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_NE(second, first);
    EXPECT_EQ(LedIfaceOpen(&second, 0, nullptr, nullptr), LED_STATUS_INVALID_STATE);
    uint32_t none = 0;
    EXPECT_EQ(LedIfaceOpen(&none, LED_SERVER_INSTANCES, nullptr, nullptr), LED_STATUS_NO_MATCH);
    EXPECT_EQ(none, 0u);

    const ledStateT lit = {0, 1};
    EXPECT_EQ(LedIfaceStateSet(first, 0, &lit), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceStateSet(second, 0, &lit), LED_STATUS_NOT_CONTROLLED);
    EXPECT_EQ(LedIfaceStateSet(first, 0, nullptr), LED_STATUS_NULL_POINTER);
    EXPECT_EQ(LedIfaceDefaultRestore(first, 0), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceDefaultRestore(second, 0), LED_STATUS_NOT_CONTROLLED);

    EXPECT_EQ(LedIfaceClose(first, 0), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceOpen(&second, 0, nullptr, nullptr), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceClose(second, 0), LED_STATUS_SUCCESS);
    EXPECT_EQ(LedIfaceClose(second, 1), LED_STATUS_SUCCESS);
}

// Selector 0 with an element of the LED; anything else is refused.
TEST_F(LedService, StateSetChecksSelectorAndElement)
{
    uint32_t client = 0;
    ASSERT_EQ(LedIfaceOpen(&client, 2, nullptr, nullptr), LED_STATUS_SUCCESS);
    const struct {
        ledStateT state;
        int32_t status;
    } cases[] = {
        {{0, 0}, LED_STATUS_SUCCESS},
        {{0, 1}, LED_STATUS_SUCCESS},
        {{0, 2}, LED_STATUS_INVALID_PARAMETER},
        {{1, 1}, LED_STATUS_INVALID_PARAMETER},
        {{7, 0}, LED_STATUS_INVALID_PARAMETER},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LedIfaceStateSet(client, 2, &c.state), c.status)
            << c.state.selector << "," << c.state.value;
    EXPECT_EQ(LedIfaceClose(client, 2), LED_STATUS_SUCCESS);
}

}  // namespace
