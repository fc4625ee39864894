// The launcher's "i2c" command: the bus faults it sets on the board-state
// page, and the refusals of a bad argument, which change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board_page.h"
#include "vornak_control.h"

namespace {

bool IsError(const std::string &reply)
{
    return reply.rfind("{\"error\":", 0) == 0;
}

TEST(I2cControl, NackAndBusyGoToThePage)
{
    boardPageT page{};
    EXPECT_EQ(VornakControlI2cServe("", &page, "nack dev=I2CDEV_LIDX_LM85_INST_1 count=3"),
              "{\"ok\":\"i2c nack\"}");
    EXPECT_STREQ(page.i2cNackDevice, "I2CDEV_LIDX_LM85_INST_1");
    EXPECT_EQ(page.i2cNackCount.load(), 3u);
    // A shorter name replaces the longer one whole.
    EXPECT_FALSE(IsError(VornakControlI2cServe("", &page, "nack dev=X count=0")));
    EXPECT_STREQ(page.i2cNackDevice, "X");
    EXPECT_EQ(page.i2cNackCount.load(), 0u);

    EXPECT_EQ(VornakControlI2cServe("", &page, "busy on"), "{\"ok\":\"i2c busy\"}");
    EXPECT_EQ(page.i2cBusBusy.load(), 1u);
    EXPECT_FALSE(IsError(VornakControlI2cServe("", &page, "busy off")));
    EXPECT_EQ(page.i2cBusBusy.load(), 0u);
}

TEST(I2cControl, BadArgumentsAreRefusedAndChangeNothing)
{
    boardPageT page{};
    std::strcpy(page.i2cNackDevice, "KEPT");
    page.i2cNackCount.store(5);
    const std::string longName(BOARD_PAGE_I2C_DEVICE_NAME_MAX, 'A');
    const char *bad[] = {
        "",
        "nack",
        "nack dev=X",
        "nack dev= count=1",
        "nack dev=X count=",
        "nack dev=X count=-1",
        "nack dev=X count=12x",
        "nack dev=X count=1000001",
        "nack dev=A B count=1",
        "busy",
        "busy maybe",
        "reset",
    };
    for (const char *argument : bad)
        EXPECT_TRUE(IsError(VornakControlI2cServe("", &page, argument))) << argument;
    EXPECT_TRUE(IsError(VornakControlI2cServe("", &page, "nack dev=" + longName + " count=1")));
    EXPECT_STREQ(page.i2cNackDevice, "KEPT");
    EXPECT_EQ(page.i2cNackCount.load(), 5u);
    EXPECT_EQ(page.i2cBusBusy.load(), 0u);
}

}  // namespace
