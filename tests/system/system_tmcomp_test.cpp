// The test manager's component tests at the console of a booted unit: the
// LED test flashing every board LED's element and giving the LEDs back as
// they were, the card slot test's report with and without a card (the
// card's image untouched), and SHOW PHY and SET PHY on a switch port's PHY
// with the command's refusals.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "system_boardctl.h"
#include "led_interface_auxiliary.h"
#include "system_client.h"
#include "system_tty.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr const char *BOARD_LEDS[] = {"system_status", "psu_1_status", "psu_2_status", "memory_card"};
constexpr char SUCCESS[] = "Operation successful";

// The memory card LED's id in the unit's LED definitions.
constexpr uint32_t MEMORY_CARD_LED = 3;

class SystemTmCompTest : public SystemSuiteTtyTest<SystemTmCompTest> {
protected:
    static boardctlRunT Control(const std::vector<std::string> &arguments)
    {
        std::vector<std::string> all = {"--board", Board()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }

    // The LED list without the reply's framing, as `led list` gives it.
    static std::string LedList()
    {
        const boardctlRunT list = Control({"led", "list"});
        EXPECT_EQ(list.status, 0) << list.reply;
        return list.reply;
    }

    // One LED's entry of a `led list` reply; empty when missing.
    static std::string LedOf(const std::string &list, const std::string &led)
    {
        const size_t at = list.find("{\"name\":\"" + led + "\"");
        const size_t end = at == std::string::npos ? at : list.find("]}", at);
        return end == std::string::npos ? "" : list.substr(at, end - at);
    }

    // The switch ports' indicators as the switch-chip model holds them.
    static std::string PortLeds()
    {
        const boardctlRunT leds = Control({"switch", "leds"});
        EXPECT_EQ(leds.status, 0) << leds.reply;
        return leds.reply;
    }

    // boardctl's own wait for an LED state.
    static ::testing::AssertionResult LedBecomes(const std::string &led, const std::string &state)
    {
        const boardctlRunT wait = Control({"wait", "led." + led + "=" + state, "3s"});
        if (wait.status == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << led << "=" << state << ": " << wait.reply;
    }

    // The value of register `reg` in a SHOW PHY listing; -1 when missing.
    static long RegisterIn(const std::string &shown, uint32_t reg)
    {
        char label[8];
        std::snprintf(label, sizeof label, "%2u:", reg);
        const size_t at = shown.find(label);
        return at == std::string::npos ? -1 : std::stol(shown.substr(at + 3, 4), nullptr, 16);
    }
};

TEST_F(SystemTmCompTest, LedTestFlashesEveryLedAndGivesThemBackAsTheyWere)
{
    const std::string before = LedList();
    const std::string noTest = Run("disable test led");
    EXPECT_NE(noTest.find("No tests running, no action taken"), std::string::npos) << Visible(noTest);
    const std::string noType = Run("enable test led");
    EXPECT_NE(noType.find("Parameter TYPE was required in the command line but not given"),
              std::string::npos)
        << Visible(noType);

    const std::string first = Run("enable test led type=element1");
    ASSERT_NE(first.find(SUCCESS), std::string::npos) << Visible(first);
    // The first element of every board LED flashes.
    for (const char *led : BOARD_LEDS) {
        EXPECT_TRUE(LedBecomes(led, "green"));
        EXPECT_TRUE(LedBecomes(led, "off"));
        EXPECT_TRUE(LedBecomes(led, "green"));
    }
    // ELEMENT2 takes over without a DISABLE: the second elements flash
    // (every board LED has two), the first ones stay dark.
    const std::string second = Run("enable test led type=element2");
    ASSERT_NE(second.find(SUCCESS), std::string::npos) << Visible(second);
    for (const char *led : BOARD_LEDS) {
        EXPECT_TRUE(LedBecomes(led, "red"));
        EXPECT_TRUE(LedBecomes(led, "off"));
    }
    const boardctlRunT history = Control({"led", "history", "system_status"});
    const std::string redOn = "\"colour\":\"red\",\"state\":\"on\"";
    const std::string greenOff = "\"colour\":\"green\",\"state\":\"off\"";
    EXPECT_NE(history.reply.find(redOn), std::string::npos) << history.reply;
    EXPECT_LT(history.reply.find(greenOff), history.reply.rfind(redOn)) << history.reply;

    const std::string stopped = Run("disable test led");
    EXPECT_NE(stopped.find(SUCCESS), std::string::npos) << Visible(stopped);
    std::string after;
    EXPECT_TRUE(TestWaitUntil([&] { return (after = LedList()) == before; }, 5s, 200ms))
        << "before: " << before << "\nafter: " << after;
    const std::string again = Run("disable test led");
    EXPECT_NE(again.find("No tests running, no action taken"), std::string::npos) << Visible(again);
}

// The switch ports' LEDs have one element each: ELEMENT2 leaves them in
// their normal indication while the board LEDs' second elements flash,
// ELEMENT1 flashes them too, and DISABLE gives every LED back.
TEST_F(SystemTmCompTest, Element2LeavesTheSingleElementPortLedsAlone)
{
    const std::string boardBefore = LedList();
    // A test before this one may still be giving the port LEDs back: the
    // reading before is one that holds.
    std::string portsBefore = PortLeds();
    ASSERT_TRUE(TestWaitUntil(
        [&] {
            const std::string previous = portsBefore;
            return (portsBefore = PortLeds()) == previous;
        },
        5s, 200ms));
    ASSERT_NE(portsBefore.find("{\"port\":\"0.4\",\"indicators\":["), std::string::npos) << portsBefore;

    ASSERT_NE(Run("enable test led type=element2").find(SUCCESS), std::string::npos);
    // Through two flashes of the board LEDs the port LEDs stay as they were.
    for (int flash = 0; flash < 2; ++flash) {
        EXPECT_TRUE(LedBecomes("system_status", "red"));
        EXPECT_EQ(PortLeds(), portsBefore) << "lit, flash " << flash;
        EXPECT_TRUE(LedBecomes("system_status", "off"));
        EXPECT_EQ(PortLeds(), portsBefore) << "dark, flash " << flash;
    }

    ASSERT_NE(Run("enable test led type=element1").find(SUCCESS), std::string::npos);
    std::string ports;
    for (const char *state : {"\"on\"", "\"off\"", "\"on\""})
        EXPECT_TRUE(TestWaitUntil([&] { return (ports = PortLeds()).find(state) != std::string::npos; }, 3s,
                                  100ms))
            << state << ": " << ports;

    ASSERT_NE(Run("disable test led").find(SUCCESS), std::string::npos);
    EXPECT_TRUE(TestWaitUntil([&] { return (ports = PortLeds()) == portsBefore; }, 5s, 200ms))
        << "before: " << portsBefore << "\nafter: " << ports;
    std::string board;
    EXPECT_TRUE(TestWaitUntil([&] { return (board = LedList()) == boardBefore; }, 5s, 200ms))
        << "before: " << boardBefore << "\nafter: " << board;
}

// A switch of the test's type that fails part way (an LED withdrawn while
// under test) leaves no test behind: the other LEDs are given back at once
// and DISABLE finds nothing running, rather than a test that no command
// can stop.
TEST_F(SystemTmCompTest, LedTestThatCannotSwitchLeavesNoTestBehind)
{
    const std::string before = LedList();
    const auto cardLed = [](bool withdraw) {
        return SystemClientThreadRun(
            UnitId(),
            [withdraw] {
                ASSERT_EQ(LedAuxInitialise(), LED_STATUS_SUCCESS);
                if (withdraw) {
                    EXPECT_EQ(LedAuxInstanceUnmark(MEMORY_CARD_LED), LED_STATUS_SUCCESS);
                    EXPECT_EQ(LedAuxInstanceRemove(MEMORY_CARD_LED), LED_STATUS_SUCCESS);
                } else {
                    EXPECT_EQ(LedAuxInstanceAdd(MEMORY_CARD_LED), LED_STATUS_SUCCESS);
                    EXPECT_EQ(LedAuxInstanceMark(MEMORY_CARD_LED), LED_STATUS_SUCCESS);
                }
            },
            30s);
    };
    ASSERT_NE(Run("enable test led type=element1").find(SUCCESS), std::string::npos);
    ASSERT_EQ(cardLed(true), 0);
    const std::string failed = Run("enable test led type=element2");
    EXPECT_NE(failed.find("Internal error: 4294901767"), std::string::npos) << Visible(failed);
    std::string after;
    const auto othersAsBefore = [&] {
        after = LedList();
        for (const char *led : {"system_status", "psu_1_status", "psu_2_status"})
            if (LedOf(after, led) != LedOf(before, led))
                return false;
        return true;
    };
    EXPECT_TRUE(TestWaitUntil(othersAsBefore, 5s, 200ms))
        << "before: " << before << "\nafter: " << after;
    const std::string idle = Run("disable test led");
    EXPECT_NE(idle.find("No tests running, no action taken"), std::string::npos) << Visible(idle);

    ASSERT_EQ(cardLed(false), 0);
    EXPECT_NE(Run("enable test led type=element2").find(SUCCESS), std::string::npos);
    EXPECT_NE(Run("disable test led").find(SUCCESS), std::string::npos);
}

TEST_F(SystemTmCompTest, CardSlotTestReportsTheCardAndLeavesItUnchanged)
{
    const std::string image = Board() + "/slot-test.img";
    const int made = std::system(("mkfs.fat -C '" + image + "' 8192 >/dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(made) && WEXITSTATUS(made) == 0);
    const auto contents = [&image] {
        std::ifstream in(image, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string original = contents();

    const boardctlRunT inserted = Control({"card", "insert", image});
    ASSERT_EQ(inserted.status, 0) << inserted.reply;
    const std::string good = Run("enable test device=card type=slottest");
    EXPECT_NE(good.find("Running SD card slot test..."), std::string::npos) << Visible(good);
    EXPECT_NE(good.find("SD card is present"), std::string::npos) << Visible(good);
    EXPECT_NE(good.find("All SD card responses are good."), std::string::npos) << Visible(good);
    EXPECT_EQ(good.find("truncated"), std::string::npos) << Visible(good);
    EXPECT_TRUE(contents() == original) << "the slot test changed the card";

    const boardctlRunT removed = Control({"card", "remove"});
    ASSERT_EQ(removed.status, 0) << removed.reply;
    const std::string none = Run("enable test device=card type=slottest");
    EXPECT_NE(none.find("SD card is not present"), std::string::npos) << Visible(none);
    const std::string noType = Run("enable test device=card");
    EXPECT_NE(noType.find("Parameter TYPE was required in the command line but not given"),
              std::string::npos)
        << Visible(noType);
}

TEST_F(SystemTmCompTest, ShowPhyListsTheRegistersAndSetPhyWritesOnlyTheMaskedBits)
{
    const std::string all = Run("show phy port=1");
    // Four lines of eight registers.
    const std::regex line(R"(( ?\d+:[0-9a-f]{4}  ){7} ?\d+:[0-9a-f]{4}\r\n)", std::regex::icase);
    const auto lines = std::distance(std::sregex_iterator(all.begin(), all.end(), line),
                                     std::sregex_iterator());
    EXPECT_EQ(lines, 4) << Visible(all);
    const long control = RegisterIn(all, 0);
    ASSERT_GE(control, 0) << Visible(all);

    const std::string one = Run("show phy port=1 register=4");
    EXPECT_NE(one.find(" 4:"), std::string::npos) << Visible(one);
    EXPECT_EQ(one.find(" 5:"), std::string::npos) << Visible(one);
    const long advertised = RegisterIn(one, 4);
    ASSERT_GE(advertised, 0) << Visible(one);

    // The pause bits of the advertisement (10 and 11) flipped, then put back:
    // the other bits stay.
    const long flipped = advertised ^ 0x0C00;
    char command[96];
    std::snprintf(command, sizeof command, "set phy port=1 register=4 value=%lx mask=c00",
                  flipped & 0x0C00);
    const std::string set = Run(command);
    EXPECT_EQ(set.find("Error"), std::string::npos) << Visible(set);
    EXPECT_EQ(RegisterIn(Run("show phy port=1 register=4"), 4), flipped);
    std::snprintf(command, sizeof command, "set phy port=1 register=4 offset=10 length=2 value=%lx",
                  (advertised >> 10) & 3);
    const std::string field = Run(command);
    EXPECT_EQ(field.find("Error"), std::string::npos) << Visible(field);
    EXPECT_EQ(RegisterIn(Run("show phy port=1 register=4"), 4), advertised);

    // The CPU Ethernet port's PHY: its identifier register reads.
    const std::string eth = Run("show phy eth=0 register=2");
    EXPECT_GE(RegisterIn(eth, 2), 0) << Visible(eth);

    const struct {
        const char *command;
        const char *text;
    } refusals[] = {
        {"show phy register=1", "Parameter PORT or ETH was required in the command line but not given"},
        {"set phy port=1 value=0", "Parameter REGISTER was required in the command line but not given"},
        {"set phy port=1 register=4", "Parameter VALUE was required in the command line but not given"},
        {"set phy port=1 eth=0 register=4 value=0", "Parameters PORT and ETH mutually exclusive"},
        {"set phy port=1 register=4 value=0 mask=1 offset=1 length=1",
         "The MASK parameter may not be used with either OFFSET or LENGTH"},
        {"set phy port=1 register=4 value=0 offset=1", "OFFSET and LENGTH must both be specified"},
        {"set phy port=1 register=4 value=1 offset=12 length=5",
         "The sum of OFFSET and LENGTH values is greater than 16"},
        {"set phy port=1 register=4 value=1ff mask=ff",
         "The VALUE and MASK or LENGTH values are not consistent"},
        {"set phy port=1 register=4 value=13 offset=12 length=4",
         "The VALUE and MASK or LENGTH values are not consistent"},
        {"show phy eth=9", "The specified Ethernet instance number is invalid"},
        {"set phy eth=9 register=0 value=0", "The specified Ethernet instance number is invalid"},
        {"show phy port=1 port=2", "Parameter PORT was incorrectly entered twice on the command line"},
    };
    for (const auto &refusal : refusals) {
        const std::string shown = Run(refusal.command);
        EXPECT_NE(shown.find(refusal.text), std::string::npos) << refusal.command << ":\n" << Visible(shown);
    }
    EXPECT_EQ(RegisterIn(Run("show phy port=1 register=4"), 4), advertised) << "no refusal wrote";
}

}  // namespace
