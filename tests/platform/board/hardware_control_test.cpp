// The launcher's board-hardware commands on the board-state page: sensors
// and fans, the supplies' status lines, the clock's battery and the PCI
// errors; and the refusals of a bad argument, which change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_model_sensors.h"
#include "board_page.h"
#include "board_page_pld.h"
#include "board_page_pprom.h"
#include "vornak_control.h"

namespace {

bool IsError(const std::string &reply)
{
    return reply.rfind("{\"error\":", 0) == 0;
}

uint32_t SensorIndex(const char *name)
{
    const int32_t index = BoardSensorFind(name);
    EXPECT_GE(index, 0) << name;
    return static_cast<uint32_t>(index);
}

TEST(HardwareControl, SensorsAndFansTakeTheirUnitsInThousandths)
{
    struct caseT {
        bool fan;
        const char *argument;
        const char *name;
        int32_t milli;
    };
    const caseT cases[] = {
        {false, "set lm85.3v3 3.41", "lm85.3v3", 3410},
        {false, "set lm85.12v 12", "lm85.12v", 12000},
        {false, "set lm85.vccp 1.666", "lm85.vccp", 1666},
        {false, "set lm85.remote1 -5", "lm85.remote1", -5000},
        {false, "set lm85.local -0.5", "lm85.local", -500},
        {false, "set uplink2.internal 55.25", "uplink2.internal", 55250},
        {false, "set uplink1.2v5 0", "uplink1.2v5", 0},
        {true, "set uplink1.fan1 0", "uplink1.fan1", 0},
        {true, "set lm85.fan2 4500", "lm85.fan2", 4500000},
        {true, "set uplink2.fan2 1000000", "uplink2.fan2", 1000000000},
    };
    boardPageT page{};
    for (const caseT &entry : cases) {
        const std::string reply = entry.fan ? VornakControlFanServe("", &page, entry.argument)
                                            : VornakControlSensorServe("", &page, entry.argument);
        EXPECT_EQ(reply, entry.fan ? "{\"ok\":\"fan set\"}" : "{\"ok\":\"sensor set\"}")
            << entry.argument;
        EXPECT_EQ(BoardSensorMilliGet(&page, SensorIndex(entry.name)), entry.milli)
            << entry.argument;
    }
    EXPECT_EQ(page.hardwareChanges.load(), std::size(cases)) << "each set tells the kernel";

    // The listing gives the values set and the defaults of the others.
    const std::string shown = VornakControlSensorServe("", &page, "show");
    EXPECT_EQ(shown.rfind("{\"sensors\":{\"lm85.2v5\":2500,", 0), 0u) << shown;
    EXPECT_NE(shown.find("\"lm85.3v3\":3410,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"lm85.remote1\":-5000,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"uplink2.fan2\":1000000000}}"), std::string::npos) << shown;
}

TEST(HardwareControl, BadSensorArgumentsAreRefusedAndChangeNothing)
{
    const char *badSensor[] = {
        "",
        "set",
        "set lm85.3v3",
        "set lm85.3v3 3.3 1",
        "get lm85.3v3",
        "show all",
        "set nosuch 1",
        "set LM85.3V3 1",
        "set lm85.3v3 abc",
        "set lm85.3v3 3.4567",  // finer than a thousandth
        "set lm85.3v3 1.",
        "set lm85.3v3 .5",
        "set lm85.3v3 +1",
        "set lm85.3v3 1e3",
        "set lm85.3v3 -1",      // a voltage is never negative
        "set lm85.3v3 100.001",
        "set lm85.remote1 -273.001",
        "set lm85.remote1 99999999999",
        "set lm85.remote1 --5",
        "set lm85.fan1 100",    // a fan takes fan set
    };
    const char *badFan[] = {
        "set lm85.3v3 1", "set lm85.fan1 1.5", "set lm85.fan1 -1", "set lm85.fan1 1000001",
        "set nosuch 1",   "set lm85.fan1",     "show",             "set lm85.fan1 0x10",
    };
    boardPageT page{};
    for (const char *argument : badSensor)
        EXPECT_TRUE(IsError(VornakControlSensorServe("", &page, argument))) << argument;
    for (const char *argument : badFan)
        EXPECT_TRUE(IsError(VornakControlFanServe("", &page, argument))) << argument;
    EXPECT_EQ(page.sensorsSet.load(), 0u);
    EXPECT_EQ(page.hardwareChanges.load(), 0u);
}

TEST(HardwareControl, BatteryAndPciErrorsGoToThePage)
{
    boardPageT page{};
    EXPECT_EQ(VornakControlRtcServe("", &page, "battery fail"), "{\"ok\":\"rtc battery\"}");
    EXPECT_EQ(page.rtcBatteryFailed.load(), 1u);
    EXPECT_EQ(VornakControlRtcServe("", &page, "battery ok"), "{\"ok\":\"rtc battery\"}");
    EXPECT_EQ(page.rtcBatteryFailed.load(), 0u);

    EXPECT_EQ(VornakControlPciServe("", &page, "error 0x240"), "{\"ok\":\"pci error\"}");
    EXPECT_EQ(page.pciErrorInject.load(), 0x240u);
    EXPECT_FALSE(IsError(VornakControlPciServe("", &page, "error 16")));
    EXPECT_FALSE(IsError(VornakControlPciServe("", &page, "error 0xFFFFFFFF")));
    EXPECT_EQ(page.pciErrorInject.load(), 0xFFFFFFFFu) << "errors not yet taken add up";
    EXPECT_EQ(page.hardwareChanges.load(), 5u);

    page.pciErrorInject.store(0);
    page.rtcBatteryFailed.store(0);
    const char *badRtc[] = {"", "battery", "battery maybe", "battery fail now", "fail"};
    const char *badPci[] = {"",           "error",       "error 0",      "error 0x",
                            "error -1",   "error 12g",   "error 0x1FFFFFFFF",
                            "error 4294967296", "fault 1", "error 0x10 0x20"};
    for (const char *argument : badRtc)
        EXPECT_TRUE(IsError(VornakControlRtcServe("", &page, argument))) << argument;
    for (const char *argument : badPci)
        EXPECT_TRUE(IsError(VornakControlPciServe("", &page, argument))) << argument;
    EXPECT_EQ(page.rtcBatteryFailed.load(), 0u);
    EXPECT_EQ(page.pciErrorInject.load(), 0u);
    EXPECT_EQ(page.hardwareChanges.load(), 5u);
}

TEST(HardwareControl, PciBarFaultNamesTheRegisterAndItsMode)
{
    boardPageT page{};
    const struct {
        const char *argument;
        uint32_t fault;
    } cases[] = {
        {"bar 0 once", BOARD_PAGE_PCI_BAR_ONCE | 0x10},
        {"bar 1 always", BOARD_PAGE_PCI_BAR_ALWAYS | 0x14},
        {"bar 1 off", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VornakControlPciServe("", &page, c.argument), "{\"ok\":\"pci bar\"}") << c.argument;
        EXPECT_EQ(page.pciBarFault.load(), c.fault) << c.argument;
    }
    page.pciBarFault.store(BOARD_PAGE_PCI_BAR_ONCE | 0x10);
    for (const char *argument : {"bar", "bar 2 once", "bar 0", "bar 0 twice", "bar 01 once",
                                 "bar 0 once now", "bar x always"})
        EXPECT_TRUE(IsError(VornakControlPciServe("", &page, argument))) << argument;
    EXPECT_EQ(page.pciBarFault.load(), BOARD_PAGE_PCI_BAR_ONCE | 0x10) << "a refusal changes nothing";
}

class SupplyControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/supply-control-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Serve(const std::string &argument)
    {
        return VornakControlBayServe(directory_, &page_, argument);
    }

    // One bay's four bits of the bays' status byte (board_page_pld.h).
    uint32_t BayStatus(uint32_t bay) const
    {
        return (BoardPageBayStatus(&page_) >> BoardPldPsuShift(bay)) & 0xF;
    }

    std::string directory_;
    boardPageT page_{};
};

constexpr uint32_t ABSENT = BOARD_PLD_BAY_ABSENT_BIT;
constexpr uint32_t FANS_GOOD = BOARD_PLD_BAY_FANS_GOOD_BIT;
constexpr uint32_t TEMPERATURE_GOOD = BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT;
constexpr uint32_t VOLTAGE_FAILED = BOARD_PLD_BAY_VOLTAGE_FAILED_BIT;

TEST_F(SupplyControl, InsertAndSetDriveTheNamedLinesOnly)
{
    EXPECT_EQ(Serve("psu1 insert type=212 fans=bad temp=ok volt=ok"), "{\"ok\":\"bay insert\"}");
    EXPECT_EQ(page_.psu[0].lines.load(),
              BOARD_PAGE_PSU_PRESENT | BOARD_PAGE_PSU_FAN_FAIL | BOARD_PAGE_PSU_POWER_GOOD);
    EXPECT_EQ(BayStatus(0), TEMPERATURE_GOOD);
    // A fan-only module gets its memory as a supply does, its lines good.
    EXPECT_EQ(Serve("psu2 insert type=214"), "{\"ok\":\"bay insert\"}");
    EXPECT_TRUE(std::filesystem::exists(BoardPpromPath(directory_, BOARD_PPROM_PSU_RIGHT)));
    EXPECT_EQ(BayStatus(1), FANS_GOOD | TEMPERATURE_GOOD);

    EXPECT_EQ(Serve("psu1 set temp=bad"), "{\"ok\":\"bay set\"}");
    EXPECT_EQ(BayStatus(0), 0u) << "the fans stay failed";
    EXPECT_EQ(Serve("psu1 set volt=bad fans=ok"), "{\"ok\":\"bay set\"}");
    EXPECT_EQ(BayStatus(0), FANS_GOOD | VOLTAGE_FAILED);
    EXPECT_EQ(Serve("psu1 set temp=ok volt=ok"), "{\"ok\":\"bay set\"}");
    EXPECT_EQ(BayStatus(0), FANS_GOOD | TEMPERATURE_GOOD);

    EXPECT_EQ(Serve("psu1 remove"), "{\"ok\":\"bay remove\"}");
    EXPECT_EQ(BayStatus(0), ABSENT | FANS_GOOD | TEMPERATURE_GOOD);
    EXPECT_TRUE(IsError(Serve("psu1 set fans=bad"))) << "an empty bay has no lines";
    EXPECT_EQ(Serve("psu1 insert type=212 volt=bad temp=bad"), "{\"ok\":\"bay insert\"}");
    EXPECT_EQ(BayStatus(0), FANS_GOOD | VOLTAGE_FAILED);
}

TEST_F(SupplyControl, BadLineArgumentsAreRefusedAndChangeNothing)
{
    ASSERT_EQ(Serve("psu2 insert type=212 temp=bad"), "{\"ok\":\"bay insert\"}");
    const uint32_t lines = page_.psu[1].lines.load();
    const uint32_t changes = page_.hardwareChanges.load();
    const char *bad[] = {
        "psu2 set",
        "psu2 set fans",
        "psu2 set fans=",
        "psu2 set fans=maybe",
        "psu2 set fans=bad fans=ok",
        "psu2 set type=212",
        "psu2 set fans=bad colour=red",
        "psu1 set fans=bad",  // empty
        "vub-left set fans=bad",
        "psu1 insert type=212 fans=BAD",
        "psu1 insert type=212 volt=bad volt=ok",
        "psu1 insert type=212 ready-after=5",
    };
    for (const char *argument : bad)
        EXPECT_TRUE(IsError(Serve(argument))) << argument;
    EXPECT_EQ(page_.psu[1].lines.load(), lines);
    EXPECT_EQ(page_.psu[0].present.load(), 0u);
    EXPECT_FALSE(std::filesystem::exists(BoardPpromPath(directory_, BOARD_PPROM_PSU_LEFT)));
    EXPECT_EQ(page_.hardwareChanges.load(), changes);
}

// Every command reads its words alike: a double quote at the start of a
// word or of its value keeps the spaces up to the next one, which ends the
// word, and both are dropped; one left open refuses the line. Any other
// quote is text, as a module's serial number may hold.
TEST_F(SupplyControl, QuotedWordsAreTakenWholeAndAnOpenQuoteRefused)
{
    std::ofstream(directory_ + "/board.json") << "{\"module_bays\": 2}\n";
    EXPECT_TRUE(IsError(Serve("vub-left insert type=265 serial=\"SN-7")));
    EXPECT_TRUE(IsError(Serve("vub-left insert type=265 serial=\"SN\"-7")));
    EXPECT_EQ(page_.modules[0].present.load(), 0u);
    EXPECT_EQ(Serve("vub-left insert \"type=265\" serial=\"SN-7\""), "{\"ok\":\"bay insert\"}");
    EXPECT_EQ(Serve("vub-right insert type=265 serial=Q\"7\\"), "{\"ok\":\"bay insert\"}");
    boardPageModuleIdT module{};
    ASSERT_TRUE(BoardPageModuleGet(&page_, 0, &module));
    EXPECT_STREQ(module.serial, "SN-7");
    ASSERT_TRUE(BoardPageModuleGet(&page_, 1, &module));
    EXPECT_STREQ(module.serial, "Q\"7\\");

    EXPECT_EQ(VornakControlSensorServe("", &page_, "set \"lm85.3v3\" \"3.3\""),
              "{\"ok\":\"sensor set\"}");
    EXPECT_EQ(BoardSensorMilliGet(&page_, SensorIndex("lm85.3v3")), 3300);
}

}  // namespace
