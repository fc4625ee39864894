// Device health over the kit model: the hash mode slot, the two silicon
// checks by device record, and the lockup poll.
#include "cmd_driver.h"
#include "log.h"
#include "swmx_main_unit.h"
#include "switchkit_reg.h"
#include "utltimer.h"

namespace {

using SwmxHealth = swmxMainTest;

TEST_F(SwmxHealth, HashModeSlot)
{
    struct caseT {
        uint32_t operation;
        uint32_t mode;
        int32_t result;
        const char *call;  // the kit call made, "" for none
        uint32_t enable;   // what it was given
        uint32_t l3, l4;   // the instance's flags afterwards (both 1 before)
        const char *report;
    };
    const caseT cases[] = {
        {0, 1, 0, "", 0, 1, 1, nullptr},
        {1, 1, -194, "", 0, 1, 1, "swmxDeviceSetHashMode - L2 Hashing cannot be disabled ("},
        {2, 1, -194, "", 0, 1, 1, "swmxDeviceSetHashMode - L2 Hashing cannot be disabled ("},
        {0, 4, -194, "", 0, 1, 1, "swmxDeviceSetHashMode - Hash mode invalid ("},
        {0, 2, 0, "coreL3HashEnable", 1, 0, 1, nullptr},
        {1, 2, 0, "coreL3HashEnable", 0, 1, 1, nullptr},
        {0, 3, 0, "coreL4HashEnable", 1, 1, 0, nullptr},
        {5, 3, 0, "coreL4HashEnable", 0, 1, 1, nullptr},
    };
    Extended("none of these");
    switchInstanceT *instance = Instance(0);
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + "," + std::to_string(c.mode));
        instance->hashL3Disabled = 1;
        instance->hashL4Disabled = 1;
        SwitchKitCallLogClear();
        Console();
        EXPECT_EQ(swmxDeviceSetHashMode(instance, c.operation, c.mode), c.result);
        const auto calls = SwitchKitCallLogGet();
        if (c.call[0] == '\0') {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].name, c.call);
            EXPECT_EQ(calls[0].args, std::vector<uint32_t>{c.enable});
        }
        EXPECT_EQ(instance->hashL3Disabled, c.l3);
        EXPECT_EQ(instance->hashL4Disabled, c.l4);
        const std::string console = Console();
        if (c.report != nullptr) {
            EXPECT_NE(console.find("SWI ERROR:\x1b[0m (1) "), std::string::npos) << console;
            EXPECT_NE(console.find(c.report), std::string::npos) << console;
        } else {
            EXPECT_EQ(console, "");
        }
    }
}

TEST_F(SwmxHealth, AKitRefusalKeepsTheFlagAndFails)
{
    switchInstanceT *instance = Instance(1);
    instance->hashL3Disabled = 0;
    SwitchKitCallFaultSet("coreL3HashEnable", GT_FAIL);
    EXPECT_EQ(swmxDeviceSetHashMode(instance, 1, 2), -200);
    EXPECT_EQ(instance->hashL3Disabled, 0u);
}

// The main file's path selects the traces of every file of these operations.
TEST_F(SwmxHealth, ANullInstanceIsRefusedAfterTheEntryTrace)
{
    for (const char *filter : {"all", "driver/switch/swmx/swmxmain"}) {
        Extended(filter);
        EXPECT_EQ(swmxDeviceSetHashMode(nullptr, 0, 2), -195);
        EXPECT_EQ(Console(), "\r\nSWI TRACE: swmxDeviceSetHashMode, operation[ENABLE], mode[2]\r\n");
        EXPECT_EQ(swmxMacAdd(nullptr, nullptr, 1, 0, 0, 0, 0), -195);
        EXPECT_EQ(Console(), "\r\nSWI TRACE: swmxMacAdd [0]");
    }
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
}

TEST_F(SwmxHealth, SiliconChecksByDeviceRecord)
{
    struct caseT {
        uint8_t revision;
        bool d2;  // what the D2 register reads
        uint32_t tested;
        uint32_t hasD2;
        uint32_t bug;
    };
    const caseT cases[] = {
        {0, true, 0, 0, 1}, {1, false, 1, 0, 1}, {1, true, 1, 1, 0}, {2, true, 0, 0, 0}, {2, false, 0, 0, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.revision) + (c.d2 ? " d2" : ""));
        const std::array<switchKitDeviceOptionsT, 2> options{switchKitDeviceOptionsT{c.revision, c.d2}, {}};
        KitBoard(options, 0x00E111AB);
        swmxDynT &dyn = Dyn(0);
        uint32_t hasD2 = 7;
        ASSERT_EQ(swmxPpHasD2Silicon(&dyn, &hasD2), 0u);
        EXPECT_EQ(hasD2, c.hasD2);
        uint32_t control = 0;
        ASSERT_EQ(hwPpReadRegister(0, 0x01900000, &control), GT_OK);
        EXPECT_EQ((control >> 25) & 1, c.tested) << "bit 25 is set only to test";
        dyn.ppHasD2Silicon = hasD2;
        EXPECT_EQ(swmxPpHasSiliconBug(&dyn), c.bug);
    }
    // Another device id of the family is neither tested nor buggy.
    const std::array<switchKitDeviceOptionsT, 2> options{switchKitDeviceOptionsT{0, false}, {}};
    KitBoard(options, 0x00D711AB);
    uint32_t hasD2 = 7;
    EXPECT_EQ(swmxPpHasD2Silicon(&Dyn(0), &hasD2), 0u);
    EXPECT_EQ(hasD2, 0u);
    EXPECT_EQ(swmxPpHasSiliconBug(&Dyn(0)), 0u);
}

TEST_F(SwmxHealth, TheLockupPollRepeatsUntilItsFirstLockupAndLogsItOnce)
{
    switchKitDeviceOptionsT buggy{1, false};
    switchKitDeviceOptionsT locking = buggy;
    locking.lockupProbeFails = true;
    for (const bool locks : {false, true}) {
        SCOPED_TRACE(locks ? "device 1 locks up" : "both answer");
        const std::array<switchKitDeviceOptionsT, 2> options{buggy, locks ? locking : buggy};
        KitBoard(options);
        Extended("Polling PP");
        Console();
        swmxPpLockupTimerInit();
        swmxDetectPpLockup(0);
        const auto collected = cmdDriverCollect();
        const std::string console = collected.text(SWITCH_CONSOLE);
        EXPECT_NE(console.find("Polling PP 0\r\n"), std::string::npos) << console;
        EXPECT_NE(console.find("Polling PP 1\r\n"), std::string::npos) << console;
        const std::vector<logRecordedT> &records = collected.logs;
        if (!locks) {
            EXPECT_NE(utlTimerIsRunning(&swmxPpLockupTimer_f), 0u);
            EXPECT_EQ(utlTimerRemainingGet(&swmxPpLockupTimer_f), 10u);
            EXPECT_TRUE(records.empty());
        } else {
            EXPECT_EQ(utlTimerIsRunning(&swmxPpLockupTimer_f), 0u);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].text, "PP memory check");
            EXPECT_EQ(records[0].module, 87u);
            EXPECT_EQ(records[0].type, 66u);
            EXPECT_EQ(records[0].subtype, 3u);
            EXPECT_EQ(records[0].severity & LOG_SEVERITY_MASK, 4u);
            EXPECT_EQ(records[0].referenceNumber, 0u);
        }
        utlTimerStop(&swmxPpLockupTimer_f);
    }
}

}  // namespace
