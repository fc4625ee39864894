// The transceiver cages of a booted unit on the main board with cages
// (type 271): modules that "boardctl xcvr" puts in and takes out are found
// and identified by the transceiver service, as its client library shows;
// a known copper module's PHY is set up (its write log), its transmitter
// fault and link reach the client; a module with a spoiled vendor name is
// refused with its transmitter off; the cages outlive the launcher; and
// an expansion module's XFP uplink cages become carriers of their own.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_launch.h"
#include "test_unit.h"
#include "xcvr_interface.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CAGE_BOARD_TYPE = 271;
constexpr auto CLIENT_LIMIT = 40s;
// An empty cage is looked at every eleventh 100 ms poll; a module is
// found well within this, even on a loaded host.
constexpr auto FOUND_LIMIT = 8s;
constexpr auto CHANGE_LIMIT = 5s;
constexpr auto END_LIMIT = 15s;
constexpr uint32_t CHANNEL = 1;
constexpr char FINISAR[] = "vendor=FINISAR CORP.";
constexpr char FINISAR_COPPER[] = "part=FCMJ-8521-3";

class SystemXcvrTest : public SystemLaunchTest {
protected:
    void SetUp() override
    {
        board_ = std::filesystem::temp_directory_path().string() + "/board-xcvr-XXXXXX";
        ASSERT_NE(mkdtemp(board_.data()), nullptr);
        std::ofstream(board_ + "/board.json") << "{\"main_board_type\": " << CAGE_BOARD_TYPE
                                              << ", \"module_bays\": 1}\n";
        ASSERT_NO_FATAL_FAILURE(Start(&launcher_));
    }
    void TearDown() override
    {
        SystemLaunchTest::TearDown();
        SystemProcessEnd(&again_);
        std::filesystem::remove_all(board_);
    }

    void Start(systemProcessT *launcher)
    {
        ASSERT_TRUE(SystemProcessStart(
            launcher, {VORNAK_PATH, "--unit", unitId_, "--app", TEST_QUIET_APP_PATH}, unitId_,
            {"QUILLON_BOARD_DIR=" + board_}));
        ASSERT_NO_FATAL_FAILURE(StartedWait(launcher, 1));
    }

    // Waits until the unit's start-up has been through `count` times.
    static void StartedWait(systemProcessT *launcher, size_t count)
    {
        for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(SystemOutputWait(launcher, line, STARTUP_LIMIT, count))
                << line << " missing in:\n" << SystemOutputGet(launcher);
    }

    boardctlRunT Control(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> all = {"--board", board_, "xcvr"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }

    // Runs body on a client thread of its own with the transceiver client
    // library initialised.
    int ClientRun(const std::function<void()> &body)
    {
        return SystemClientThreadRun(
            unitId_,
            [&body] {
                ASSERT_EQ(XcvrApiInitialise(), XCVR_STATUS_SUCCESS);
                body();
            },
            CLIENT_LIMIT);
    }

    std::string board_;
    systemProcessT again_;
};

// Whether the service has a valid module in the transceiver's cage.
bool Valid(uint32_t id)
{
    BOOL valid = FALSE;
    return XcvrApiDeviceValidGet(id, CHANNEL, &valid) == XCVR_STATUS_SUCCESS && valid == TRUE;
}

bool TxFault(uint32_t id)
{
    BOOL fault = FALSE;
    return XcvrApiTxFaultGet(id, CHANNEL, &fault) == XCVR_STATUS_SUCCESS && fault == TRUE;
}

// Whether the carrier answers with its transmitter disabled.
bool TxOff(uint32_t id)
{
    BOOL enabled = TRUE;
    return XcvrApiTxRxEnabledGet(id, &enabled) == XCVR_STATUS_SUCCESS && enabled == FALSE;
}

bool LinkUp(uint32_t id)
{
    BOOL up = FALSE;
    return XcvrApiLinkUpGet(id, CHANNEL, &up) == XCVR_STATUS_SUCCESS && up == TRUE;
}

TEST_F(SystemXcvrTest, CopperSfpIsIdentifiedSetUpAndLeaves)
{
    const boardctlRunT empty = Control({"3", "show"});
    ASSERT_EQ(empty.status, 0) << empty.reply;
    EXPECT_NE(empty.reply.find("\"kind\":\"empty\""), std::string::npos) << empty.reply;
    const boardctlRunT insert = Control({"3", "insert", "sfp", FINISAR, FINISAR_COPPER});
    ASSERT_EQ(insert.status, 0) << insert.reply;

    const auto control = [this](const std::vector<std::string> &arguments) {
        return Control(arguments);
    };
    EXPECT_EQ(ClientRun([&control] {
                  ASSERT_TRUE(TestWaitUntil([] { return Valid(3); }, FOUND_LIMIT));
                  BOOL copper = FALSE;
                  EXPECT_EQ(XcvrApiMediaIsCopper(3, &copper), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(copper, TRUE);
                  BOOL multispeed = FALSE;
                  EXPECT_EQ(XcvrApiModuleSupportsMultispeed(3, &multispeed), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(multispeed, TRUE);
                  std::array<uint8_t, XCVR_SERIAL_ID_SIZE_KIND0> data{};
                  uint32_t length = 0;
                  ASSERT_EQ(XcvrApiGetModuleSerialInfo(3, XCVR_SERIAL_ID_SIZE_KIND0, data.data(),
                                                       &length),
                            XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(length, XCVR_SERIAL_ID_SIZE_KIND0);
                  EXPECT_EQ(std::string(data.begin() + 20, data.begin() + 36),
                            "FINISAR CORP.   ");
                  EXPECT_FALSE(Valid(4)) << "an empty cage";

                  // The PHY's set-up is in its write log.
                  std::string shown;
                  EXPECT_TRUE(TestWaitUntil(
                      [&control, &shown] {
                          shown = control({"3", "show"}).reply;
                          return shown.find("\"27 = 9084\"") != std::string::npos &&
                                 shown.find("\"0 = 9140\"") != std::string::npos;
                      },
                      CHANGE_LIMIT))
                      << shown;

                  EXPECT_FALSE(TxFault(3));
                  ASSERT_EQ(control({"3", "txfault", "on"}).status, 0);
                  EXPECT_TRUE(TestWaitUntil([] { return TxFault(3); }, CHANGE_LIMIT));
                  ASSERT_EQ(control({"3", "txfault", "off"}).status, 0);
                  EXPECT_TRUE(TestWaitUntil([] { return !TxFault(3); }, CHANGE_LIMIT));

                  ASSERT_EQ(control({"3", "link", "up", "speed=1000", "duplex=full"}).status, 0);
                  EXPECT_TRUE(TestWaitUntil([] { return LinkUp(3); }, CHANGE_LIMIT));
                  BOOL up = FALSE;
                  uint32_t speed = 0;
                  uint32_t duplex = 0;
                  uint32_t polarity = 0;
                  EXPECT_EQ(XcvrApiLinkStateGet(3, CHANNEL, &up, &speed, &duplex, &polarity),
                            XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(speed, 2u) << "1000 Mbit/s";
                  EXPECT_EQ(duplex, 0u) << "full duplex";

                  ASSERT_EQ(control({"3", "remove"}).status, 0);
                  EXPECT_TRUE(TestWaitUntil([] { return !Valid(3); }, CHANGE_LIMIT));
                  EXPECT_EQ(XcvrApiGetModuleSerialInfo(3, XCVR_SERIAL_ID_SIZE_KIND0,
                                                       data.data(), &length),
                            XCVR_STATUS_NOT_AVAILABLE);
              }),
              0);
}

TEST_F(SystemXcvrTest, SpoiledVendorNameIsRefusedWithItsTransmitterOff)
{
    // A good module beside it shows when the poll has been round the cages.
    ASSERT_EQ(Control({"4", "insert", "sfp"}).status, 0);
    const boardctlRunT spoiled = Control({"3", "insert", "sfp", "vendor-bytes=ff,ff,ff,ff"});
    ASSERT_EQ(spoiled.status, 0) << spoiled.reply;
    EXPECT_EQ(ClientRun([] {
                  ASSERT_TRUE(TestWaitUntil([] { return Valid(4); }, FOUND_LIMIT));
                  // The refusal turns the transmitter off again.
                  ASSERT_TRUE(TestWaitUntil([] { return TxOff(3); }, CHANGE_LIMIT));
                  // The cage's carrier answers: a module it holds, not valid, its
                  // transmitter disabled again.
                  BOOL valid = TRUE;
                  EXPECT_EQ(XcvrApiDeviceValidGet(3, CHANNEL, &valid), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(valid, FALSE);
                  BOOL enabled = TRUE;
                  EXPECT_EQ(XcvrApiTxRxEnabledGet(3, &enabled), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(enabled, FALSE);
              }),
              0);
    const boardctlRunT shown = Control({"3", "show"});
    EXPECT_NE(shown.reply.find("\"kind\":\"sfp\""), std::string::npos) << shown.reply;
    EXPECT_NE(shown.reply.find("\"tx_disabled\":true"), std::string::npos) << shown.reply;
    const boardctlRunT good = Control({"4", "show"});
    EXPECT_NE(good.reply.find("\"tx_disabled\":false"), std::string::npos) << good.reply;
}

TEST_F(SystemXcvrTest, CagesOutliveTheLauncher)
{
    ASSERT_EQ(Control({"6", "insert", "sfp", FINISAR, FINISAR_COPPER}).status, 0);
    ASSERT_EQ(Control({"6", "txfault", "on"}).status, 0);
    const boardctlRunT off = Boardctl({"--board", board_, "power-off"});
    ASSERT_EQ(off.status, 0) << off.reply;
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(&launcher_, 0, END_LIMIT, &status))
        << SystemOutputGet(&launcher_);
    SystemUnitKill(unitId_);

    ASSERT_NO_FATAL_FAILURE(Start(&again_));
    const boardctlRunT shown = Control({"6", "show"});
    EXPECT_NE(shown.reply.find("\"kind\":\"sfp\",\"tx_fault\":true"), std::string::npos)
        << shown.reply;
    EXPECT_EQ(ClientRun([] {
                  EXPECT_TRUE(TestWaitUntil([] { return Valid(6) && TxFault(6); }, FOUND_LIMIT));
              }),
              0);
}

// A 10 Gbit/s module (type 272, the kind this main board takes) in the left
// bay at power-on: its uplink cages become carriers 25 and 26, while the
// right bay's ids stay unknown.
TEST_F(SystemXcvrTest, ModuleUplinkCagesBecomeCarriers)
{
    const boardctlRunT plugged =
        Boardctl({"--board", board_, "module", "insert", "1", "272", "SN-XFP1"});
    ASSERT_EQ(plugged.status, 0) << plugged.reply;
    const boardctlRunT reset = Boardctl({"--board", board_, "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    ASSERT_NO_FATAL_FAILURE(StartedWait(&launcher_, 2));

    EXPECT_EQ(ClientRun([] {
                  for (const uint32_t id : {25u, 26u}) {
                      BOOL valid = TRUE;
                      EXPECT_TRUE(TestWaitUntil(
                          [id, &valid] {
                              return XcvrApiDeviceValidGet(id, CHANNEL, &valid) ==
                                     XCVR_STATUS_SUCCESS;
                          },
                          CHANGE_LIMIT))
                          << id;
                      EXPECT_EQ(valid, FALSE) << id;
                  }
                  BOOL valid = TRUE;
                  EXPECT_EQ(XcvrApiDeviceValidGet(27, CHANNEL, &valid),
                            XCVR_STATUS_NOT_AVAILABLE)
                      << "the right bay is not wired";
              }),
              0);
}

}  // namespace
