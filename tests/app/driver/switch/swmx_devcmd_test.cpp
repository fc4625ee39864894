// The device operations behind the switch commands over the kit model:
// named register access (show, set and its errors) and the configuration
// display of the learn delay and the route update queue.
#include "swmx_main_unit.h"
#include "swmxdevcmd.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "utlprint.h"

namespace {

using SwmxDevCmd = swmxMainTest;

constexpr uint32_t OUT = 0x1F02;

std::string Take()
{
    return utlPrintCaptureTake(OUT);
}

TEST_F(SwmxDevCmd, NamedRegistersAreWrittenAndShownByNameGroupOrAll)
{
    utlPrintCaptureSet(true);
    Take();
    const uint8_t device = static_cast<uint8_t>(Dyn(1).devNum);
    const uint32_t address = coreRegAddrGet(device)->meteringCtrl;
    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "meteringctrl", 0x28, SWMX_REGISTER_SET), 1u);
    uint32_t value = 0;
    ASSERT_EQ(hwPpReadRegister(device, address, &value), GT_OK);
    EXPECT_EQ(value, 0x28u);
    EXPECT_EQ(Take(), "");

    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "METERINGCTRL", 0, SWMX_REGISTER_SHOW), 1u);
    std::string text = Take();
    EXPECT_NE(text.find("GLOBAL   METERINGCTRL"), std::string::npos) << text;
    EXPECT_NE(text.find("0x00000028"), std::string::npos) << text;

    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "groups", 0, SWMX_REGISTER_SHOW), 1u);
    text = Take();
    for (const char *group : {"GLOBAL", "DMA", "BRIDGE", "IPV4"})
        EXPECT_NE(text.find(std::string("  ") + group + "\r\n"), std::string::npos) << text;
    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "dma", 0, SWMX_REGISTER_SHOW), 1u);
    text = Take();
    EXPECT_NE(text.find("RXQUEUECMD"), std::string::npos) << text;
    EXPECT_EQ(text.find("METERINGCTRL"), std::string::npos) << text;
    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "all", 0, SWMX_REGISTER_SHOW), 1u);
    text = Take();
    EXPECT_NE(text.find("RXQUEUECMD"), std::string::npos) << text;
    EXPECT_NE(text.find("METERINGCTRL"), std::string::npos) << text;

    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "", 1, SWMX_REGISTER_SET), 0u);
    EXPECT_EQ(Take(), "\r\nError: Please enter a register name to set value to.\r\n");
    EXPECT_EQ(swmxRegisterAccess(OUT, Instance(1), "nosuch", 1, SWMX_REGISTER_SET), 0u);
    EXPECT_EQ(Take(), "\r\nError: Register nosuch not found.\r\n");
    // A device the kit does not know has no registers to give.
    EXPECT_EQ(swmxRegisterAccess(OUT, nullptr, "meteringctrl", 0, SWMX_REGISTER_SHOW), 0u);
    EXPECT_NE(Take().find("Error"), std::string::npos);
}

TEST_F(SwmxDevCmd, TheConfigurationDisplayShowsTheLearnDelayAndTheQueue)
{
    utlPrintCaptureSet(true);
    Take();
    const uint32_t delay = switchHwLearnDelay_g;
    switchHwLearnDelay_g = 4000;
    swmxIp4RouteDeferMaxSet(200000);
    swmxIp4RouteDeferDefaultSet(10000);
    swmxRouteQueueLimitSet(5000);
    EXPECT_EQ(swmxDeviceShowConfig(Instance(0), OUT), 0);
    std::string text = Take();
    for (const char *line : {"Hardware learn delay ............ 4 ms\r\n", "  Length ........................ 0\r\n",
                             "  Limit ......................... 5000\r\n", "  In use ........................ 0%\r\n",
                             "  Maximum ....................... 200000\r\n",
                             "  Default ....................... 10000\r\n",
                             "  State ......................... 0 Pending\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    switchHwLearnDelay_g = 0xFFFFFFFF;
    swmxDeviceShowConfig(Instance(0), OUT);
    text = Take();
    EXPECT_NE(text.find("Hardware learn delay ............ OFF\r\n"), std::string::npos) << text;
    switchHwLearnDelay_g = delay;
    EXPECT_EQ(swmxRouteQueueLimitGet(), 5000u);
}

}  // namespace
