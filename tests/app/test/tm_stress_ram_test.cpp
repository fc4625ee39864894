// The RAM stress test and the refusals every stress test shares, over a
// fake PCI host whose memory controller error byte the test sets.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "mono.h"
#include "pci_interface.h"
#include "tmcmd.h"
#include "tmstress.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HANDLE = 0x41;
constexpr uint32_t ERROR_REGISTER = 0xB8;

uint8_t errorByte_f = 0;    // what the memory controller reports
uint32_t errorWrites_f = 0;  // writes to its error register

BOOL pciRead_f(uintptr_t, uint32_t address, uint32_t width, uint32_t *value)
{
    const bool hostBridge = (address >> 8 & 0xFF) == 0;
    *value = hostBridge && (address & 0xFC) == ERROR_REGISTER && width == 1 ? errorByte_f : 0;
    return TRUE;
}

BOOL pciWrite_f(uintptr_t, uint32_t address, uint32_t, uint32_t)
{
    if ((address & 0xFC) == ERROR_REGISTER)
        ++errorWrites_f;
    return TRUE;
}

// The module's texts these tests print, as the command module installs them.
const std::array<const char *, TM_MSG_LAST - TM_MSG_FIRST + 1> texts_f = [] {
    std::array<const char *, TM_MSG_LAST - TM_MSG_FIRST + 1> texts{};
    texts[263 - TM_MSG_FIRST] = "Tests still running";
    texts[266 - TM_MSG_FIRST] = "Requested test(s) already running,\r\nno action taken";
    texts[283 - TM_MSG_FIRST] = "Test could not be started due to no enough free RAM";
    texts[284 - TM_MSG_FIRST] = "%s test results have been cleared";
    texts[285 - TM_MSG_FIRST] = "%s tests have been completed";
    texts[286 - TM_MSG_FIRST] = "%s test is not running, no action taken";
    return texts;
}();

class TmStressRam : public ::testing::Test {
protected:
    void SetUp() override
    {
        const pciIfaceHostOpsT ops = {pciRead_f, pciWrite_f, 0};
        ASSERT_TRUE(PciIfaceHostAccessSet(0, &ops));
        utlMsgModuleTableSet(TM_MODULE_ID, {texts_f.data(), texts_f.size()});
        errorByte_f = 0;
        errorWrites_f = 0;
        ASSERT_TRUE(tmStressInit());
        utlPrintCaptureTake(HANDLE);
    }
    void TearDown() override
    {
        tmStressInit();
        PciIfaceHostAccessSet(0, nullptr);
        utlMsgModuleTableSet(TM_MODULE_ID, {});
    }
    static std::string Printed() { return utlPrintCaptureTake(HANDLE); }
    static const tmStressTestT &Ram() { return *tmStressTestGet(TM_STRESS_RAM); }
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t tick = 0; tick < ticks; ++tick)
            tmStressTick();
    }
    static uint32_t AllowedKb()
    {
        uint32_t bytes = 0;
        EXPECT_EQ(monoAppFreeMemoryGet(&bytes), 0);
        return static_cast<uint32_t>(bytes * 0.95 / 1024);
    }
};

TEST_F(TmStressRam, RunsItsTimeOverTheWholeBlockThenCompletesGood)
{
    ASSERT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, 1, TRUE, 200), 1);
    EXPECT_EQ(errorWrites_f, 1u);  // the controller's error indication cleared first
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_TESTING);
    EXPECT_EQ(Ram().remaining, 6000u);
    EXPECT_EQ(Ram().ramSizeKb, 200u);
    Ticks(4);  // 64 + 64 + 64 + 8 kilobytes: the pass ends exactly at the block's end
    EXPECT_EQ(Ram().ramRemainingKb, 0u);
    EXPECT_EQ(Ram().ramCursor, 200u * 256);
    Ticks(1);  // the next pass starts at the beginning
    EXPECT_EQ(Ram().ramRemainingKb, 200u - 64);
    EXPECT_EQ(Ram().pattern, 5u * 0x01010101);
    Ticks(594);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_TESTING);
    EXPECT_EQ(Printed(), "");
    Ticks(1);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_COMPLETE);
    EXPECT_EQ(Ram().result, TM_STRESS_RESULT_GOOD);
    EXPECT_EQ(Ram().elapsed, 6000u);
    EXPECT_EQ(Ram().ramBuffer, nullptr);
    EXPECT_NE(Printed().find("RAM tests have been completed"), std::string::npos);
}

TEST_F(TmStressRam, MemoryControllerErrorsMakeItBad)
{
    ASSERT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, TM_STRESS_CONTINUOUS, TRUE, 8), 1);
    Ticks(1000);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_TESTING);  // CONTINUOUS: only DISABLE ends it
    errorByte_f = 3;
    EXPECT_EQ(tmStressRamCorruptionGet(), 3u);
    ASSERT_EQ(tmStressTestStop(TM_STRESS_RAM, HANDLE), 1);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_HALTED);
    EXPECT_EQ(Ram().result, TM_STRESS_RESULT_BAD);
    EXPECT_EQ(Ram().ramErrorByte, 3u);
    EXPECT_EQ(Printed(), "");
}

TEST_F(TmStressRam, CommandsRefuseWhatTheStateDoesNotAllow)
{
    const uint32_t allowed = AllowedKb();
    ASSERT_GT(allowed, 2u);
    // More than 95 % of the free memory is refused; exactly that is taken.
    EXPECT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, 1, TRUE, allowed + 1), 0);
    EXPECT_NE(Printed().find("Test could not be started due to no enough free RAM"), std::string::npos);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_NONE);
    const uint32_t exact = AllowedKb();
    ASSERT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, 1, TRUE, exact), 1);
    EXPECT_EQ(Ram().ramSizeKb, exact);
    ASSERT_EQ(tmStressTestStop(TM_STRESS_RAM, HANDLE), 1);
    ASSERT_EQ(tmStressTestReset(TM_STRESS_RAM, HANDLE), 1);
    Printed();

    EXPECT_EQ(tmStressTestStop(TM_STRESS_PCI, HANDLE), 0);
    EXPECT_NE(Printed().find("PCI stress test is not running, no action taken"), std::string::npos);

    ASSERT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, 1, TRUE, 16), 1);
    Printed();
    EXPECT_EQ(tmStressTestStart(TM_STRESS_RAM, HANDLE, 1, TRUE, 16), 0);
    EXPECT_NE(Printed().find("Requested test(s) already running,\r\nno action taken"), std::string::npos);
    EXPECT_EQ(tmStressTestReset(TM_STRESS_RAM, HANDLE), 0);
    EXPECT_NE(Printed().find("Tests still running"), std::string::npos);
    ASSERT_EQ(tmStressTestStop(TM_STRESS_RAM, HANDLE), 1);
    EXPECT_EQ(tmStressTestStop(TM_STRESS_RAM, HANDLE), 0);
    EXPECT_NE(Printed().find("RAM test is not running, no action taken"), std::string::npos);
    EXPECT_EQ(tmStressTestReset(TM_STRESS_RAM, HANDLE), 1);
    EXPECT_NE(Printed().find("RAM test results have been cleared"), std::string::npos);
    EXPECT_EQ(Ram().state, TM_STRESS_STATE_NONE);
    EXPECT_EQ(Ram().result, TM_STRESS_RESULT_NONE);
}

}  // namespace
