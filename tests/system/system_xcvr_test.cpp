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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "svr_context.h"
#include "system_boardctl.h"
#include "system_client.h"
#include "system_unit.h"
#include "test_unit.h"
#include "xcvr_interface.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t CAGE_BOARD_TYPE = 271;
constexpr auto CLIENT_LIMIT = 70s;
// An empty cage is looked at every eleventh 100 ms poll; a module is
// found well within this, even on a loaded host.
constexpr auto FOUND_LIMIT = 8s;
constexpr auto CHANGE_LIMIT = 5s;
// A module's uplink cages are known once the module itself has started,
// which on a loaded host comes seconds after the unit's start-up (over 20 s
// once on two cores shared with the whole suite).
constexpr auto MODULE_LIMIT = 30s;
constexpr auto END_LIMIT = 15s;
constexpr uint32_t CHANNEL = 1;
constexpr char FINISAR[] = "vendor=FINISAR CORP.";
constexpr char FINISAR_COPPER[] = "part=FCMJ-8521-3";

// A unit of the main board with cages, on a board directory of its own.
struct cageUnitT {
    std::string unitId = SystemUnitIdMake();
    std::string board;
    systemProcessT launcher;
    systemProcessT again;  // the launcher started again on the same board
    bool started = false;
};

// The tests that only put modules into cages and take them out share one
// unit, each with cages of its own that it empties again; the tests that
// power the unit off or reset it with a module in its bay boot their own.
class SystemXcvrTest : public ::testing::Test {
protected:
    static constexpr auto STARTUP_LIMIT = std::chrono::seconds(20);

    static void TearDownTestSuite() { UnitEnd(&shared_); }
    void TearDown() override { UnitEnd(&own_); }

    // The suite's unit, booted by the first test that takes it.
    void SharedUse()
    {
        if (shared_ == nullptr) {
            ASSERT_NO_FATAL_FAILURE(UnitBoot(&shared_));
        }
        unit_ = shared_.get();
        ASSERT_TRUE(unit_->started) << "the suite's unit did not start:\n" << SystemOutputGet(Launcher());
    }
    // A unit of the test's own.
    void OwnUse()
    {
        ASSERT_NO_FATAL_FAILURE(UnitBoot(&own_));
        unit_ = own_.get();
    }

    static void UnitBoot(std::unique_ptr<cageUnitT> *unit)
    {
        *unit = std::make_unique<cageUnitT>();
        (*unit)->board = std::filesystem::temp_directory_path().string() + "/board-xcvr-XXXXXX";
        ASSERT_NE(mkdtemp((*unit)->board.data()), nullptr);
        std::ofstream((*unit)->board + "/board.json") << "{\"main_board_type\": " << CAGE_BOARD_TYPE
                                                      << ", \"module_bays\": 1}\n";
        ASSERT_NO_FATAL_FAILURE(Start(**unit, &(*unit)->launcher));
        (*unit)->started = true;
    }
    static void UnitEnd(std::unique_ptr<cageUnitT> *unit)
    {
        if (*unit == nullptr)
            return;
        SystemUnitKill((*unit)->unitId);
        SystemProcessEnd(&(*unit)->launcher);
        SystemProcessEnd(&(*unit)->again);
        if (!(*unit)->board.empty())
            std::filesystem::remove_all((*unit)->board);
        unit->reset();
    }

    static void Start(const cageUnitT &unit, systemProcessT *launcher)
    {
        ASSERT_TRUE(SystemProcessStart(
            launcher, {VORNAK_PATH, "--unit", unit.unitId, "--app", TEST_QUIET_APP_PATH}, unit.unitId,
            {"QUILLON_BOARD_DIR=" + unit.board}));
        ASSERT_NO_FATAL_FAILURE(StartedWait(launcher, 1));
    }

    // Waits until the unit's start-up has been through `count` times.
    static void StartedWait(systemProcessT *launcher, size_t count)
    {
        for (const char *line : {"system: start-up complete", "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(SystemOutputWait(launcher, line, STARTUP_LIMIT, count))
                << line << " missing in:\n" << SystemOutputGet(launcher);
    }

    const std::string &UnitId() const { return unit_->unitId; }
    const std::string &Board() const { return unit_->board; }
    systemProcessT *Launcher() const { return &unit_->launcher; }

    boardctlRunT Control(const std::vector<std::string> &arguments) const
    {
        std::vector<std::string> all = {"--board", Board(), "xcvr"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Boardctl(all);
    }

    // Runs body on a client thread of its own with the transceiver client
    // library initialised.
    int ClientRun(const std::function<void()> &body)
    {
        return SystemClientThreadRun(
            UnitId(),
            [&body] {
                ASSERT_EQ(XcvrApiInitialise(), XCVR_STATUS_SUCCESS);
                body();
            },
            CLIENT_LIMIT);
    }

    static inline std::unique_ptr<cageUnitT> shared_;
    std::unique_ptr<cageUnitT> own_;
    cageUnitT *unit_ = nullptr;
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
    ASSERT_NO_FATAL_FAILURE(SharedUse());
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
                      CHANGE_LIMIT, 100ms))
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
    ASSERT_NO_FATAL_FAILURE(SharedUse());
    // A good module beside it shows when the poll has been round the cages.
    ASSERT_EQ(Control({"8", "insert", "sfp"}).status, 0);
    const boardctlRunT spoiled = Control({"7", "insert", "sfp", "vendor-bytes=ff,ff,ff,ff"});
    ASSERT_EQ(spoiled.status, 0) << spoiled.reply;
    EXPECT_EQ(ClientRun([] {
                  ASSERT_TRUE(TestWaitUntil([] { return Valid(8); }, FOUND_LIMIT));
                  // The refusal turns the transmitter off again.
                  ASSERT_TRUE(TestWaitUntil([] { return TxOff(7); }, CHANGE_LIMIT));
                  // The cage's carrier answers: a module it holds, not valid, its
                  // transmitter disabled again.
                  BOOL valid = TRUE;
                  EXPECT_EQ(XcvrApiDeviceValidGet(7, CHANNEL, &valid), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(valid, FALSE);
                  BOOL enabled = TRUE;
                  EXPECT_EQ(XcvrApiTxRxEnabledGet(7, &enabled), XCVR_STATUS_SUCCESS);
                  EXPECT_EQ(enabled, FALSE);
              }),
              0);
    const boardctlRunT shown = Control({"7", "show"});
    EXPECT_NE(shown.reply.find("\"kind\":\"sfp\""), std::string::npos) << shown.reply;
    EXPECT_NE(shown.reply.find("\"tx_disabled\":true"), std::string::npos) << shown.reply;
    const boardctlRunT good = Control({"8", "show"});
    EXPECT_NE(good.reply.find("\"tx_disabled\":false"), std::string::npos) << good.reply;
    for (const char *cage : {"7", "8"})
        EXPECT_EQ(Control({cage, "remove"}).status, 0) << cage;
}

TEST_F(SystemXcvrTest, CagesOutliveTheLauncher)
{
    ASSERT_NO_FATAL_FAILURE(OwnUse());
    ASSERT_EQ(Control({"6", "insert", "sfp", FINISAR, FINISAR_COPPER}).status, 0);
    ASSERT_EQ(Control({"6", "txfault", "on"}).status, 0);
    const boardctlRunT off = Boardctl({"--board", Board(), "power-off"});
    ASSERT_EQ(off.status, 0) << off.reply;
    int status = -1;
    ASSERT_TRUE(SystemProcessSignalWait(Launcher(), 0, END_LIMIT, &status)) << SystemOutputGet(Launcher());
    SystemUnitKill(UnitId());

    ASSERT_NO_FATAL_FAILURE(Start(*unit_, &unit_->again));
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
    ASSERT_NO_FATAL_FAILURE(OwnUse());
    const boardctlRunT plugged = Boardctl({"--board", Board(), "module", "insert", "1", "272", "SN-XFP1"});
    ASSERT_EQ(plugged.status, 0) << plugged.reply;
    const boardctlRunT reset = Boardctl({"--board", Board(), "reset"});
    ASSERT_EQ(reset.status, 0) << reset.reply;
    ASSERT_NO_FATAL_FAILURE(StartedWait(Launcher(), 2));

    EXPECT_EQ(ClientRun([] {
                  for (const uint32_t id : {25u, 26u}) {
                      BOOL valid = TRUE;
                      EXPECT_TRUE(TestWaitUntil(
                          [id, &valid] {
                              return XcvrApiDeviceValidGet(id, CHANNEL, &valid) ==
                                     XCVR_STATUS_SUCCESS;
                          },
                          MODULE_LIMIT))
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
