// The switch trace and the debug flags: which lines print under which
// filter, the debug display, disable-all, the debug timer and the boundary
// report.
#include <gtest/gtest.h>

#include <string>

#include "shim_file.h"
#include "switch_unit.h"

namespace {

using SwitchTrace = switchUnitTest;

TEST_F(SwitchTrace, TraceLinesFollowTheFilterAndErrorsOnlyTheEnableBit)
{
    struct {
        uint32_t flags;
        const char *filter;
        bool traced;
    } const cases[] = {
        {SWITCH_TRACE_ENABLE, "all", true},
        {SWITCH_TRACE_ENABLE, "driver/switch/swi/test", true},  // the source path
        {SWITCH_TRACE_ENABLE, "ports", true},                   // a part of the format
        {SWITCH_TRACE_ENABLE, "vlan", false},
        {SWITCH_TRACE_ENABLE, "", false},
        {0, "all", false},
    };
    for (const auto &c : cases) {
        switchTrace_g.flags = c.flags;
        switchTraceFilterSet(c.filter, 64);
        switchTraceLine("driver/switch/swi/test", "counting %u ports\r\n", 24U);
        switchTraceError("bad %s\r\n", "thing");
        switchTraceInfo("driver/switch/swi/test", "ports %u\r\n", 3U);
        std::string expected;
        if (c.traced)
            expected += "\r\nSWI TRACE: counting 24 ports\r\n";
        if (c.flags != 0)
            expected += "\r\n\x1b[0;1mSWI ERROR:\x1b[0m (1) bad thing\r\n";
        if (c.traced)
            expected += "\r\nSWI INFO:  ports 3\r\n";
        EXPECT_EQ(Console(), expected) << c.flags << " " << c.filter;
    }
    switchTraceFilterSet(std::string(50, 'x').c_str(), 50);
    EXPECT_EQ(std::string(switchTrace_g.filter), std::string(43, 'x'));
}

TEST_F(SwitchTrace, TheDebugDisplayShowsInstanceZerosModes)
{
    Boot(255);
    switchInstTable_g[1]->debugFlags = SWITCH_DEBUG_DMA;
    EXPECT_EQ(switchDebugShow(SWITCH_CONSOLE), 0U);
    EXPECT_EQ(Console(), "");
    switchInstTable_g[0]->debugFlags = SWITCH_DEBUG_DMA | SWITCH_DEBUG_PHY;
    EXPECT_EQ(switchDebugShow(SWITCH_CONSOLE), 1U);
    EXPECT_EQ(Console(), "\r\n  SWITCH\r\n  " + std::string(76, '-') +
                             "\r\n    SWITCH Debug Modes:\r\n      dma\r\n      phy\r\n");
}

TEST_F(SwitchTrace, DisableAllClearsEverythingButSavesNothing)
{
    Boot(255);
    switchInstTable_g[0]->debugFlags = 0xFF;
    switchInstTable_g[0]->debugHandle = 40;
    switchInstTable_g[0]->debugTimeout = 50;
    switchPortGet(3)->debugModes = 1;
    switchPortGet(3)->debugHandle = 41;
    switchSettings_g.debugFlags = 4;
    switchTrace_g = switchTraceT{SWITCH_TRACE_ENABLE, "all", 42, 3};
    switchBootWordSet(&switchBootOptions_g, SWITCH_BOOT_PERSISTENT, 1);
    switchBootWordSet(&switchBootOptions_g, SWITCH_BOOT_DEBUG_SETTINGS, 4);
    switchBootOptions_g.image[SWITCH_BOOT_TRACE_SCOPE] = 'a';
    switchDebugDisableAll();
    EXPECT_EQ(switchInstTable_g[0]->debugFlags, 0U);
    EXPECT_EQ(switchInstTable_g[0]->debugHandle, 16U);
    EXPECT_EQ(switchInstTable_g[0]->debugTimeout, 0U);
    EXPECT_EQ(switchPortGet(3)->debugModes, 0U);
    EXPECT_EQ(switchPortGet(3)->debugHandle, 16U);
    EXPECT_EQ(switchSettings_g.debugFlags, 0U);
    EXPECT_EQ(switchTrace_g.flags, 0U);
    EXPECT_EQ(switchTrace_g.handle, 16U);
    EXPECT_EQ(switchTrace_g.filter[0], '\0');
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_PERSISTENT), 0U);
    EXPECT_EQ(switchBootWordGet(&switchBootOptions_g, SWITCH_BOOT_DEBUG_SETTINGS), 0U);
    EXPECT_EQ(switchBootOptions_g.image[SWITCH_BOOT_TRACE_SCOPE], 0);
    EXPECT_FALSE(fileExists(switchBootOptionsFileName()));
}

TEST_F(SwitchTrace, TheDebugTimerSwitchesAnInstancesDebuggingOff)
{
    Boot(255);
    switchInstanceT *instance = switchInstTable_g[0];
    instance->debugFlags = SWITCH_DEBUG_DMA;
    instance->debugHandle = 40;
    switchDebugTimeout(reinterpret_cast<uintptr_t>(instance));
    EXPECT_EQ(instance->debugFlags, 0U);
    EXPECT_EQ(instance->debugHandle, 16U);
}

TEST_F(SwitchTrace, TheBoundaryReportGoesStraightToTheConsole)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(switchArrayBoundaryAssert("swiport", 12), 0U);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nswitchArrayBoundaryAssert: File:swiport Line:12");
}

}  // namespace
