// The board's environment as a user sets it through boardctl on a booted
// unit: sensor values, a supply with a failed fan and the clock's battery
// stay in the board through a power cycle and through a new launcher on the
// same board directory, kept in "state.json"; a supply whose memory is gone
// is not put back.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "system_launch.h"

namespace {

constexpr char STARTED[] = "Switch startup complete";
// The bays' status byte with the left supply's fans failed and the right
// bay empty: left temperature good; right absent, fans and temperature good.
constexpr char BAY_STATUS_FAN_FAILED[] = "{\"address\":\"0xFF0000AC\",\"value\":116}\n";

std::string Contents(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool Holds(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class SystemBoardctlEnvTest : public SystemBoardTest {
protected:
    std::string Reply(const std::vector<std::string> &arguments)
    {
        return Control(arguments).reply;
    }

    // What the board shows of the settings made below.
    void SettingsExpect(const char *when)
    {
        SCOPED_TRACE(when);
        const std::string sensors = Reply({"sensor", "show"});
        EXPECT_TRUE(Holds(sensors, "\"lm85.3v3\":3410,")) << sensors;
        EXPECT_TRUE(Holds(sensors, "\"lm85.remote1\":-5000,")) << sensors;
        EXPECT_TRUE(Holds(sensors, "\"uplink1.fan1\":0,")) << sensors;
        EXPECT_EQ(Reply({"pld", "read", "0xFF0000AC"}), BAY_STATUS_FAN_FAILED);
        const std::string state = Contents(board_ + "/state.json");
        for (const char *member :
             {"\"sensor.lm85.3v3\": 3410", "\"sensor.lm85.remote1\": -5000",
              "\"sensor.uplink1.fan1\": 0", "\"psu1_lines\": 11", "\"rtc_battery_failed\": 1"})
            EXPECT_TRUE(Holds(state, member)) << member << " missing in " << state;
    }
};

TEST_F(SystemBoardctlEnvTest, SettingsOutlivePowerCyclesAndTheLauncher)
{
    systemProcessT *launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    EXPECT_EQ(Reply({"sensor", "set", "lm85.3v3", "3.41"}), "{\"ok\":\"sensor set\"}\n");
    EXPECT_EQ(Reply({"sensor", "set", "lm85.remote1", "-5"}), "{\"ok\":\"sensor set\"}\n");
    EXPECT_EQ(Reply({"fan", "set", "uplink1.fan1", "0"}), "{\"ok\":\"fan set\"}\n");
    EXPECT_EQ(Reply({"bay", "psu1", "insert", "type=212", "fans=bad"}), "{\"ok\":\"bay insert\"}\n");
    EXPECT_EQ(Reply({"bay", "psu2", "insert", "type=214"}), "{\"ok\":\"bay insert\"}\n");
    EXPECT_EQ(Reply({"bay", "psu2", "remove"}), "{\"ok\":\"bay remove\"}\n");
    EXPECT_EQ(Reply({"rtc", "battery", "fail"}), "{\"ok\":\"rtc battery\"}\n");
    EXPECT_EQ(Reply({"pci", "error", "0x240"}), "{\"ok\":\"pci error\"}\n");
    // Refused settings change nothing.
    EXPECT_EQ(Reply({"sensor", "set", "lm85.3v3", "3.4567"}),
              "{\"error\":\"VALUE of a voltage must be 0 to 100 volts, up to 3 decimals\"}\n");
    EXPECT_EQ(Reply({"fan", "set", "lm85.3v3", "100"}), "{\"error\":\"no fan of that name\"}\n");
    SettingsExpect("set");
    EXPECT_FALSE(Holds(Contents(board_ + "/state.json"), "psu2_lines"));

    ASSERT_EQ(Reply({"power-cycle"}), "{\"ok\":\"power-cycle\"}\n");
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT, 2)) << SystemOutputGet(launcher);
    SettingsExpect("after a power cycle");

    PowerOff(launcher);
    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    SettingsExpect("with a new launcher");

    // A supply is its memory: without the file the bay stays empty.
    PowerOff(launcher);
    std::filesystem::remove(board_ + "/pprom/psu-left.bin");
    launcher = Boot();
    ASSERT_TRUE(SystemOutputWait(launcher, STARTED, BOOT_LIMIT)) << SystemOutputGet(launcher);
    EXPECT_EQ(Reply({"pld", "read", "0xFF0000AC"}), "{\"address\":\"0xFF0000AC\",\"value\":119}\n");
    EXPECT_TRUE(Holds(Reply({"sensor", "show"}), "\"lm85.3v3\":3410,"));
    EXPECT_EQ(Reply({"rtc", "battery", "ok"}), "{\"ok\":\"rtc battery\"}\n");
    const std::string state = Contents(board_ + "/state.json");
    EXPECT_FALSE(Holds(state, "psu1_lines")) << state;
    EXPECT_FALSE(Holds(state, "rtc_battery_failed")) << state;
    PowerOff(launcher);
}

}  // namespace
