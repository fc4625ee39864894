// The board hardware the user set, kept in "state.json": the round trip of
// signed sensor values, the supplies' lines, the battery and the
// transceiver cages; files of an older launcher; what the launcher did
// not write set aside whole; and the way back into a new board-state page,
// where a supply or a transceiver needs its memory file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_model_sensors.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "board_page_xcvr.h"
#include "vornak_control.h"
#include "vornak_state.h"

namespace {

class HardwareState : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/hardware-state-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    void Write(const std::string &text) const
    {
        std::ofstream(directory_ + "/state.json", std::ios::binary) << text;
    }

    std::string Read() const
    {
        std::ifstream file(directory_ + "/state.json", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::string directory_;
};

uint32_t SensorIndex(const char *name)
{
    return static_cast<uint32_t>(BoardSensorFind(name));
}

TEST_F(HardwareState, WhatTheUserSetGoesThroughTheFileIntoANewPage)
{
    boardPageT page{};
    ASSERT_EQ(VornakControlSensorServe("", &page, "set lm85.remote1 -5"), "{\"ok\":\"sensor set\"}");
    ASSERT_EQ(VornakControlSensorServe("", &page, "set lm85.3v3 3.41"), "{\"ok\":\"sensor set\"}");
    ASSERT_EQ(VornakControlFanServe("", &page, "set uplink1.fan2 0"), "{\"ok\":\"fan set\"}");
    ASSERT_EQ(VornakControlBayServe(directory_, &page, "psu1 insert type=212 fans=bad"),
              "{\"ok\":\"bay insert\"}");
    ASSERT_EQ(VornakControlBayServe(directory_, &page, "psu2 insert type=214 volt=bad"),
              "{\"ok\":\"bay insert\"}");
    ASSERT_EQ(VornakControlRtcServe("", &page, "battery fail"), "{\"ok\":\"rtc battery\"}");

    vornakStateT state;
    state.resets = 3;
    EXPECT_TRUE(VornakStateHardwareTake(page, &state));
    EXPECT_FALSE(VornakStateHardwareTake(page, &state)) << "nothing new to save";
    std::string error;
    ASSERT_TRUE(VornakStateSave(directory_, state, &error)) << error;
    EXPECT_EQ(Read(), "{\"resets\": 3, \"boot_key\": 0, \"reason\": 0, "
                      "\"sensor.lm85.3v3\": 3410, \"sensor.lm85.remote1\": -5000, "
                      "\"sensor.uplink1.fan2\": 0, \"psu1_lines\": 11, \"psu2_lines\": 1, "
                      "\"rtc_battery_failed\": 1}\n");

    vornakStateT loaded;
    ASSERT_TRUE(VornakStateLoad(directory_, &loaded, &error)) << error;
    EXPECT_EQ(loaded.resets, 3u);
    EXPECT_TRUE(loaded.hardware == state.hardware);

    // A new launcher's page; the right supply's memory went meanwhile, so
    // that bay stays empty and the state follows.
    std::filesystem::remove(BoardPpromPath(directory_, BOARD_PPROM_PSU_RIGHT));
    boardPageT fresh{};
    VornakStateHardwareRestore(directory_, loaded, &fresh);
    EXPECT_EQ(BoardSensorMilliGet(&fresh, SensorIndex("lm85.remote1")), -5000);
    EXPECT_EQ(BoardSensorMilliGet(&fresh, SensorIndex("lm85.3v3")), 3410);
    EXPECT_EQ(BoardSensorMilliGet(&fresh, SensorIndex("uplink1.fan2")), 0);
    EXPECT_EQ(fresh.sensorsSet.load(), page.sensorsSet.load());
    EXPECT_EQ(fresh.psu[0].present.load(), 1u);
    EXPECT_EQ(fresh.psu[0].lines.load(), page.psu[0].lines.load());
    EXPECT_EQ(fresh.psu[1].present.load(), 0u);
    EXPECT_EQ(fresh.rtcBatteryFailed.load(), 1u);
    EXPECT_NE(fresh.hardwareChanges.load(), 0u);
    EXPECT_TRUE(VornakStateHardwareTake(fresh, &loaded));
    EXPECT_EQ(loaded.hardware.psuLines[1], 0u);
}

TEST_F(HardwareState, CagesGoBackWhileTheirMemoryFilesStay)
{
    std::ofstream(directory_ + "/board.json") << "{\"main_board_type\": 271}\n";
    boardPageT page{};
    const char *commands[] = {
        "3 insert sfp vendor=\"FINISAR CORP.\" part=FCMJ-8521-3",
        "3 txfault on",
        "3 link up speed=100 duplex=half",
        "4 insert sfp phy=silent",
        "9 insert sfp",
        "12 insert sfp",
        "12 remove",
    };
    for (const char *command : commands)
        ASSERT_EQ(VornakControlXcvrServe(directory_, &page, command).rfind("{\"ok\":", 0), 0u)
            << command;
    // The kernel's transmitter-disable output is not the user's.
    page.cages[2].lines.fetch_or(BOARD_CAGE_TX_DISABLED);

    vornakStateT state;
    EXPECT_TRUE(VornakStateHardwareTake(page, &state));
    std::string error;
    ASSERT_TRUE(VornakStateSave(directory_, state, &error)) << error;
    EXPECT_EQ(Read(), "{\"resets\": 0, \"boot_key\": 0, \"reason\": 0, "
                      "\"xcvr.3.kind\": 1, \"xcvr.3.lines\": 1, \"xcvr.3.link\": 19, "
                      "\"xcvr.4.kind\": 1, \"xcvr.4.lines\": 8, \"xcvr.4.link\": 0, "
                      "\"xcvr.9.kind\": 1, \"xcvr.9.lines\": 0, \"xcvr.9.link\": 0}\n");
    page.cages[2].lines.fetch_and(~BOARD_CAGE_TX_DISABLED);
    EXPECT_FALSE(VornakStateHardwareTake(page, &state)) << "the kernel's line changes nothing";

    // Cage 9's module file went while no launcher ran: the cage stays empty.
    std::filesystem::remove(BoardCageMemoryPath(directory_, 9));
    vornakStateT loaded;
    ASSERT_TRUE(VornakStateLoad(directory_, &loaded, &error)) << error;
    EXPECT_TRUE(loaded.hardware == state.hardware);
    boardPageT fresh{};
    VornakStateHardwareRestore(directory_, loaded, &fresh);
    for (const uint32_t cage : {3u, 4u}) {
        const boardPageCageT &before = *BoardPageCage(&page, cage);
        const boardPageCageT &after = *BoardPageCage(&fresh, cage);
        EXPECT_EQ(after.kind.load(), before.kind.load()) << cage;
        EXPECT_EQ(after.lines.load(), before.lines.load()) << cage;
        EXPECT_EQ(after.link.load(), before.link.load()) << cage;
        EXPECT_EQ(after.insertions.load(), 1u) << cage;
    }
    EXPECT_EQ(BoardPageCage(&fresh, 9)->kind.load(), BOARD_CAGE_EMPTY);
    EXPECT_EQ(BoardPageCage(&fresh, 12)->kind.load(), BOARD_CAGE_EMPTY);
    EXPECT_TRUE(VornakStateHardwareTake(fresh, &loaded));
    EXPECT_EQ(loaded.hardware.cages[8].kind, BOARD_CAGE_EMPTY);
}

TEST_F(HardwareState, OlderFilesLoadAndForeignOnesAreSetAside)
{
    vornakStateT state;
    std::string error;
    Write("{\"resets\": 1, \"boot_key\": 0, \"reason\": 7}");
    ASSERT_TRUE(VornakStateLoad(directory_, &state, &error)) << error;
    EXPECT_EQ(state.reason, 7u);
    EXPECT_TRUE(state.hardware == vornakHardwareStateT{});

    const char *foreign[] = {
        "{\"sensor.nosuch\": 1}",
        "{\"sensor.lm85.3v3\": 2147483648}",
        "{\"sensor.lm85.3v3\": -2147483649}",
        // Beyond what `sensor set` and `fan set` take for the sensor's kind.
        "{\"sensor.lm85.3v3\": 100001}",
        "{\"sensor.lm85.3v3\": -1}",
        "{\"sensor.lm85.remote1\": -273001}",
        "{\"sensor.uplink2.internal\": 1000001}",
        "{\"sensor.lm85.fan1\": 1000000001}",
        "{\"sensor.uplink1.fan1\": -1}",
        "{\"sensor.lm85.3v3\": -}",
        "{\"sensor.LM85.3v3\": 1}",
        "{\"sensor.\": 1}",
        "{\"psu1_lines\": 16}",
        "{\"psu1_lines\": 2}",  // lines without a supply
        "{\"psu3_lines\": 1}",
        "{\"rtc_battery_failed\": 2}",
        "{\"resets\": -1}",
        "{\"boot_key\": -0x1}",
        "{\"xcvr.3.kind\": 0}",
        "{\"xcvr.3.kind\": 3}",
        "{\"xcvr.0.kind\": 1}",
        "{\"xcvr.33.kind\": 1}",
        "{\"xcvr.100.kind\": 1}",
        "{\"xcvr.3x.kind\": 1}",
        "{\"xcvr..kind\": 1}",
        "{\"xcvr.3.colour\": 1}",
        "{\"xcvr.3\": 1}",
        "{\"xcvr.3.kind\": 1, \"xcvr.3.lines\": 4}",  // the kernel's line
        "{\"xcvr.3.kind\": 1, \"xcvr.3.lines\": 16}",
        "{\"xcvr.3.kind\": 1, \"xcvr.3.link\": 51}",  // speed code 3
        "{\"xcvr.3.kind\": 1, \"xcvr.3.link\": 512}",
        "{\"xcvr.3.lines\": 1}",                        // lines without a module
        "{\"xcvr.3.link\": 1, \"xcvr.4.kind\": 2}",
    };
    // Each one, an empty file and one too long among them, goes aside under
    // the next free name, whole, and the launcher starts from the defaults.
    std::vector<std::string> damaged(std::begin(foreign), std::end(foreign));
    damaged.push_back("");
    damaged.push_back("{\"resets\": 1" + std::string(9000, ' ') + "}");
    for (size_t index = 0; index < damaged.size(); ++index) {
        const std::string &text = damaged[index];
        Write(text);
        state.resets = 5;
        ASSERT_TRUE(VornakStateLoad(directory_, &state, &error)) << text << ": " << error;
        EXPECT_EQ(state.resets, 0u) << text;
        EXPECT_TRUE(state.hardware == vornakHardwareStateT{}) << text;
        EXPECT_FALSE(std::filesystem::exists(directory_ + "/state.json")) << text;
        const std::string aside = directory_ + "/state.json.damaged-" + std::to_string(index + 1);
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text) << aside;
    }
    Write("{\"sensor.lm85.remote2\": -273000, \"sensor.lm85.12v\": 100000, "
          "\"sensor.lm85.fan4\": 1000000000, \"psu2_lines\": 15}");
    ASSERT_TRUE(VornakStateLoad(directory_, &state, &error)) << error;
    EXPECT_EQ(state.hardware.sensors[SensorIndex("lm85.remote2")], -273000);
    EXPECT_EQ(state.hardware.sensors[SensorIndex("lm85.12v")], 100000);
    EXPECT_EQ(state.hardware.sensors[SensorIndex("lm85.fan4")], 1000000000);
    EXPECT_EQ(state.hardware.psuLines[1], 15u);
}

}  // namespace
