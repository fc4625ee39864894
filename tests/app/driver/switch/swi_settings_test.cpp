// The switch settings: their defaults, the boot options of "switch.ins" in
// NVS or flash, and the enhanced operating mode of "switch.ini".
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shim_file.h"
#include "swiini.h"
#include "switch_unit.h"

namespace {

class SwitchSettings : public switchUnitTest {
protected:
    void TearDown() override
    {
        switchBootNvsPresenceSet(nullptr);
        switchUnitTest::TearDown();
    }
    static std::string Bytes(uint32_t length, uint8_t seed)
    {
        std::string bytes(length, '\0');
        for (uint32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<char>(seed + i);
        return bytes;
    }
};

TEST_F(SwitchSettings, DefaultsAtModuleStart)
{
    Boot(255);
    const switchSettingsT &s = switchSettings_g;
    EXPECT_EQ(s.ageingTime, 300U);
    EXPECT_EQ(s.ageingEnabled, 1U);
    EXPECT_EQ(s.learningEnabled, 1U);
    const uint8_t queues[8] = {1, 0, 0, 1, 2, 2, 3, 3};
    EXPECT_EQ(std::memcmp(s.priorityQueue, queues, 8), 0);
    EXPECT_EQ(s.stpLimitEnabled, 1U);
    EXPECT_EQ(s.stpLimit, 256U);
    EXPECT_EQ(s.ipVlanIntfLimit, 4095U);
    EXPECT_EQ(s.ip4McSwitching, 1U);
    EXPECT_EQ(s.ip4McStatus, 0U);
    const uint32_t mc[5] = {1, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s.ip4McConfig, mc, sizeof(mc)), 0);
    EXPECT_EQ(s.tpid, 0x8100);
    EXPECT_EQ(s.ip6HwWord, 1U);
    EXPECT_EQ(s.mldHwWord, 0U);
    EXPECT_EQ(s.enhancedMode, 0U);
    EXPECT_EQ(s.cpuTxPriority, -1);
    EXPECT_EQ(s.cpuTxQueue, -1);
    EXPECT_EQ(s.thrashLimit, 10);
    EXPECT_EQ(std::memcmp(s.mac, MAC, 6), 0);
    EXPECT_EQ(switchAgeingTimeGet(), 300U);
    EXPECT_EQ(switchIpVlanIntfLimitGet(), 4095U);
    static uint32_t refills = 0;
    swmxChipOps_g.thrashTokensRefill = [] {
        ++refills;
        return 0;
    };
    EXPECT_EQ(switchThrashLimitSet(25), 0);
    EXPECT_EQ(switchThrashLimitGet(), 25);
    EXPECT_EQ(refills, 1U) << "the chip layer refills its tokens for the new limit";
}

TEST_F(SwitchSettings, BootOptionsLiveInNvsAndTheFlashCopyIsIgnored)
{
    EXPECT_STREQ(switchBootOptionsFileName(), "nvs:switch.ins");
    Make("flash:switch.ins", Bytes(336, 7));
    switchBootOptionsT record{};
    uint32_t length = 99;
    EXPECT_EQ(switchBootOptionsRead(&record, &length), 1) << "no file in NVS: the defaults";
    EXPECT_EQ(length, 0U);
    switchBootOptionsT defaults{};
    switchBootOptionsDefaults(&defaults);
    EXPECT_EQ(std::memcmp(&record, &defaults, sizeof(record)), 0);
    EXPECT_EQ(switchBootWordGet(&record, SWITCH_BOOT_DEBUG_DEVICE), 16U);
    switchBootNvsPresenceSet([] { return false; });
    EXPECT_STREQ(switchBootOptionsFileName(), "flash:switch.ins");
    EXPECT_EQ(switchBootOptionsRead(&record, &length), 0);
    EXPECT_EQ(length, 336U);
    EXPECT_EQ(std::memcmp(record.image, Bytes(336, 7).data(), 336), 0);
}

TEST_F(SwitchSettings, AShortFileReplacesTheStartAndASaveWritesTheWholeRecord)
{
    Make("nvs:switch.ins", Bytes(100, 1));
    switchBootOptionsT record{};
    uint32_t length = 0;
    ASSERT_EQ(switchBootOptionsRead(&record, &length), 0);
    EXPECT_EQ(length, 100U);
    switchBootOptionsT defaults{};
    switchBootOptionsDefaults(&defaults);
    EXPECT_EQ(std::memcmp(record.image, Bytes(100, 1).data(), 100), 0);
    EXPECT_EQ(std::memcmp(record.image + 100, defaults.image + 100, 236), 0);
    ASSERT_EQ(switchBootOptionsWrite(&record), 0);
    EXPECT_EQ(Content("nvs:switch.ins"), std::string(reinterpret_cast<char *>(record.image), 336));
}

TEST_F(SwitchSettings, ALongerFileKeepsItsTailAndAnOversizedOneIsLeftAlone)
{
    const std::string long400 = Bytes(400, 3);
    Make("nvs:switch.ins", long400);
    switchBootOptionsT record{};
    switchBootOptionsDefaults(&record);
    ASSERT_EQ(switchBootOptionsWrite(&record), 0);
    const std::string saved = Content("nvs:switch.ins");
    ASSERT_EQ(saved.size(), 400U);
    EXPECT_EQ(saved.substr(0, 336), std::string(reinterpret_cast<char *>(record.image), 336));
    EXPECT_EQ(saved.substr(336), long400.substr(336));
    const std::string huge = Bytes(SWITCH_BOOT_FILE_MAX + 1, 5);
    Make("nvs:switch.ins", huge);
    EXPECT_EQ(switchBootOptionsWrite(&record), SWITCH_ERR_GENERAL);
    EXPECT_EQ(Content("nvs:switch.ins"), huge);
}

TEST_F(SwitchSettings, APersistentTraceScopeIsBoundedToTheFilter)
{
    switchBootOptionsT record{};
    switchBootOptionsDefaults(&record);
    switchBootWordSet(&record, SWITCH_BOOT_PERSISTENT, 1);
    switchBootWordSet(&record, SWITCH_BOOT_DEBUG_SETTINGS, SWITCH_TRACE_ENABLE | SWITCH_DEBUG_DMA);
    std::memset(record.image + SWITCH_BOOT_TRACE_SCOPE, 'a', SWITCH_BOOT_SCOPE_SIZE);  // no terminator
    Make("nvs:switch.ins", std::string(reinterpret_cast<char *>(record.image), 336));
    Boot(255);
    EXPECT_EQ(std::string(switchTrace_g.filter), std::string(43, 'a'));
    EXPECT_EQ(switchTrace_g.flags, SWITCH_TRACE_ENABLE | SWITCH_DEBUG_DMA);
    EXPECT_EQ(switchInstTable_g[1]->debugFlags, SWITCH_TRACE_ENABLE | SWITCH_DEBUG_DMA);
    // A timeout of 0 leaves debugging on.
    EXPECT_EQ(utlTimerIsRunning(&switchInstTable_g[0]->debugTimer), 0U);
}

TEST_F(SwitchSettings, SettingTheEnhancedModeWritesTheIniFileForTheNextStart)
{
    Boot(255);
    ASSERT_EQ(switchEnhancedModeSet(2, SWITCH_CONSOLE), 0);
    EXPECT_EQ(Console(), "\r\nChanges will take effect the next time the switch is restarted\r\n");
    EXPECT_EQ(switchSettings_g.enhancedMode, 0U) << "the running mode stays";
    const std::string ini = Content("flash:switch.ini");
    for (const char *part : {" Switch INI file", " ---------------", "[EnhancedOperatingModeOptions]",
                             " Pre-script control ASIC Reconfiguration options", "EnhancedOperatingMode=NEXTHOP"})
        EXPECT_NE(ini.find(part), std::string::npos) << part << " in\n" << ini;
    EXPECT_EQ(switchEnhancedModeSet(3, SWITCH_CONSOLE), SWITCH_ERR_BAD_CONFIG);
    EXPECT_EQ(Content("flash:switch.ini"), ini);
    swmxChipOps_g.ctrlMemoryModeSet = [](uint32_t) { return 0; };
    ASSERT_EQ(switchInitialiseProcessIniFile(), 0);
    EXPECT_EQ(switchSettings_g.enhancedMode, 2U);
}

TEST_F(SwitchSettings, TheFirstOfTwoKeysIsUsedAndASetLeavesOne)
{
    Make("flash:switch.ini", "[EnhancedOperatingModeOptions]\r\nEnhancedOperatingMode=QOSCOUNTERS\r\n"
                             "EnhancedOperatingMode=NEXTHOP\r\n");
    Boot(255);
    EXPECT_EQ(switchSettings_g.enhancedMode, 1U);
    ASSERT_EQ(switchEnhancedModeSet(0, SWITCH_CONSOLE), 0);
    const std::string ini = Content("flash:switch.ini");
    EXPECT_EQ(ini.find("QOSCOUNTERS"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("NEXTHOP"), std::string::npos) << ini;
    EXPECT_NE(ini.find("EnhancedOperatingMode=NONE"), std::string::npos) << ini;
}

TEST_F(SwitchSettings, ABadKeywordIsIgnored)
{
    Make("flash:switch.ini", "[EnhancedOperatingModeOptions]\r\nEnhancedOperatingMode=FASTEST\r\n");
    Boot(255);
    EXPECT_EQ(switchSettings_g.enhancedMode, 0U);
    EXPECT_EQ(Console(), "");
}

}  // namespace
