// The discovery service's start-up against the real unit information
// service, register driver and event service on framework threads of the
// test process, over the board model's board logic, with a stand-in for the
// hardware database that holds the main board's personality: a board
// directory made by the test (board.json, bootinfo.bin), the main board's
// records read back through the unit information interface, the start-up
// phases, and the switch chips' reset as the board logic saw it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_personality.h"
#include "char_session.h"
#include "event_interface.h"
#include "event_server.h"
#include "hwdb_interface.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uds_server.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

namespace {

using recordT = std::vector<uint8_t>;

constexpr uint32_t UNIT_RECORD_SIZE = 300;
constexpr uint32_t BAY_RECORD_SIZE = 492;
constexpr uint32_t BAY_COUNT = 4;
constexpr uint32_t NONE = 0xFFFFFFFF;

void BoardDirectoryMake(const std::string &boardJson, uint32_t type, uint32_t memoryMb)
{
    TestDiscoveryBoardMake("uds-server", boardJson, type, memoryMb);
}

struct rawInterfaceT {
    svrHandleT handle = 0;
    const svrClientApiV1T *api = nullptr;
};
rawInterfaceT uis_g;

struct replyT {
    uint32_t first = NONE;
    uint32_t second = NONE;
    recordT record;
};

// One two-way exchange of values; with recordLength the reply is read as
// status and, when it is 0, a record of that length.
replyT Exchange(const rawInterfaceT &to, uint16_t primitive, std::initializer_list<uint32_t> values,
                uint32_t recordLength = 0)
{
    const svrMsgBlockV1T &messages = to.api->messages;
    svrHandleT request = 0;
    EXPECT_EQ(messages.MsgCreate(&request), SVR_STATUS_SUCCESS);
    for (const uint32_t value : values)
        messages.MsgAddValue(request, value);
    const svrHandleT reply = SvrIfaceExchangeOrTrap(to.api, to.handle, primitive, request);
    replyT answer;
    if (reply == 0)
        return answer;
    EXPECT_EQ(messages.MsgRemoveValue(reply, &answer.first), SVR_STATUS_SUCCESS);
    if (recordLength == 0) {
        EXPECT_EQ(messages.MsgRemoveValue(reply, &answer.second), SVR_STATUS_SUCCESS);
    } else if (answer.first == UIS_STATUS_SUCCESS) {
        answer.record.resize(recordLength);
        EXPECT_EQ(messages.MsgRemoveStructure(reply, answer.record.data(), recordLength),
                  SVR_STATUS_SUCCESS);
    }
    messages.MsgClose(reply);
    return answer;
}

BOOL PhaseReached(uint32_t phase)
{
    return Exchange(uis_g, UIS_PRIM_PHASE_REACHED, {phase, 0, 0}).first == TRUE ? TRUE : FALSE;
}

uint32_t Word(const recordT &record, uint32_t offset)
{
    return offset + 4 <= record.size() ? UtlWireGetU32(record.data() + offset) : NONE;
}

// What a phase-2 wait found right when it was answered.
struct phaseTwoSeenT {
    std::atomic<bool> sent = false;
    std::atomic<bool> answered = false;
    uint32_t status = NONE;
    BOOL phaseOne = FALSE;
    uint32_t unitLength = 0;
};
phaseTwoSeenT phaseTwo_g;

// On a framework thread of its own: a blocking wait for phase 2 whose
// request is in before discovery starts; once answered, at once, whether
// phase 1 is reached and the unit record (discovery's last record) is in.
void PhaseTwoWait()
{
    ASSERT_EQ(SvrThreadAdopt(SVR_THREAD_KIND_FRAMEWORK), SVR_STATUS_SUCCESS);
    const svrMsgBlockV1T &messages = uis_g.api->messages;
    svrHandleT request = 0;
    ASSERT_EQ(messages.MsgCreate(&request), SVR_STATUS_SUCCESS);
    for (const uint32_t value : {2u, 0u, 0u})
        messages.MsgAddValue(request, value);
    svrHandleT transaction = 0;
    ASSERT_EQ(uis_g.api->TransactionStartTwoWayBlocking(UIS_PRIM_PHASE_WAIT, uis_g.handle,
                                                        &transaction),
              SVR_STATUS_SUCCESS);
    ASSERT_EQ(uis_g.api->MsgSend(transaction, request), SVR_STATUS_SUCCESS);
    phaseTwo_g.sent = true;
    svrHandleT reply = 0;
    ASSERT_EQ(uis_g.api->MsgReceive(transaction, &reply), SVR_STATUS_SUCCESS);
    uis_g.api->TransactionStop(transaction);
    phaseTwo_g.unitLength = Exchange(uis_g, UIS_PRIM_UNIT_LENGTH_GET, {0, 0, 0}).second;
    phaseTwo_g.phaseOne = PhaseReached(1);
    messages.MsgRemoveValue(reply, &phaseTwo_g.status);
    messages.MsgClose(reply);
    phaseTwo_g.answered = true;
}

// The hardware database's stand-in: "BoardPersonality" holds the main
// board's personality image; every other record is missing.
constexpr char SERIAL[] = "SN-UDS-4711";
constexpr uint8_t MAC[6] = {0x00, 0x0C, 0x29, 0x12, 0x34, 0x56};
const svrApiV1T *hwdbApi_g = nullptr;
svrHandleT hwdbComponent_g = 0;

std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> PersonalityImage()
{
    boardPersonalityImageT fields{};
    fields.version = BOARD_PERSONALITY_VERSION;
    fields.magic = BOARD_PERSONALITY_MAGIC;
    std::memcpy(fields.serialNumber.data(), SERIAL, std::strlen(SERIAL));
    fields.manufacturedYear = 24;
    fields.manufacturedMonth = 6;
    fields.boardType = 255;
    fields.pcbRevision = 2;
    std::memcpy(fields.macAddress.data(), MAC, sizeof MAC);
    std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image{};
    BoardPersonalityEncode(fields, image.data());
    return image;
}

void HwdbRecordRead(svrHandleT transaction, svrHandleT request)
{
    const svrMsgBlockV1T &messages = hwdbApi_g->messages;
    valueT area = 0;
    char name[HWDB_NAME_SIZE] = "";
    valueT size = 0;
    messages.MsgRemoveValue(request, &area);
    messages.MsgRemoveStringBounded(request, name, sizeof name);
    messages.MsgRemoveValue(request, &size);
    messages.MsgClose(request);
    const std::array<uint8_t, BOARD_PERSONALITY_IMAGE_SIZE> image = PersonalityImage();
    const bool found = std::strcmp(name, "BoardPersonality") == 0;
    svrHandleT reply = 0;
    messages.MsgCreate(&reply);
    messages.MsgAddValue(reply, found ? HWDB_STATUS_SUCCESS : HWDB_STATUS_NOT_FOUND);
    messages.MsgAddBytes(reply, image.data(), found ? std::min<uint32_t>(size, image.size()) : 0);
    hwdbApi_g->MsgSend(transaction, reply);
    hwdbApi_g->transactions.TransactionStop(transaction);
}

void HwdbStartup(const void *serverApi)
{
    hwdbApi_g = static_cast<const svrApiV1T *>(serverApi);
    hwdbApi_g->transactions.TransactionRegisterTwoWay(hwdbComponent_g, HWDB_PRIM_RECORD_READ,
                                                      HwdbRecordRead);
}

const svrRequiredInterfaceT hwdbStandIn_g = {HwdbStartup, nullptr, nullptr, nullptr, nullptr};

svrStatusT HwdbStandInCreate()
{
    uint32_t thread = 0;
    const svrStatusT created = SvrThreadCreate("Hwdb_Stand_In", 127, 0x1000, 60, 20, 10, &thread);
    return created == SVR_STATUS_SUCCESS
               ? SvrComponentCreate(thread, HWDB_INTERFACE_NAME, HWDB_INTERFACE_VERSION,
                                    &hwdbStandIn_g, &hwdbComponent_g)
               : created;
}

// Starts the board model, the information service, the register driver,
// the event service and the database's stand-in, binds their clients as
// the kernel does before its services run, puts a phase-2 wait in, then
// starts discovery; `waiter` runs the wait.
::testing::AssertionResult UnitStart(std::thread *waiter)
{
    if (!TestFrameworkStart(TestDiscoveryBoardRemove))
        return ::testing::AssertionFailure() << "framework start";
    const boardModelConfigT board{10};
    if (!BoardModelInitialise(&board) || !BoardModelPldAttach())
        return ::testing::AssertionFailure() << "board model";
    if (UisServerCreate() != SVR_STATUS_SUCCESS || RegisterServiceCreate() != SVR_STATUS_SUCCESS ||
        EventServerCreate() != SVR_STATUS_SUCCESS || HwdbStandInCreate() != SVR_STATUS_SUCCESS ||
        SvrStartThreads() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "services start";
    if (SvrNonFrameworkThreadRegister(0, 64, 10, nullptr) != SVR_STATUS_SUCCESS ||
        SvrIfaceRegisterServerInterface(UIS_INTERFACE_NAME, UIS_INTERFACE_VERSION, &uis_g.handle,
                                        &uis_g.api) != SVR_STATUS_SUCCESS ||
        !UisInterfaceInitialise() || RegisterDriverInitialise() != REGISTER_STATUS_SUCCESS ||
        !HwdbInterfaceInitialise() || !EventApiAuxInitialise() || !CharSessionInitialise())
        return ::testing::AssertionFailure() << "client registration";
    if (PhaseReached(1) != FALSE)
        return ::testing::AssertionFailure() << "phase 1 before discovery";
    *waiter = std::thread(PhaseTwoWait);
    if (!TestWaitUntil([] { return phaseTwo_g.sent.load(); }))
        return ::testing::AssertionFailure() << "phase-2 wait";
    if (TestDiscoveryStart() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "discovery start";
    return ::testing::AssertionSuccess();
}

// Waits for the phase-2 waiter; it is left running only when it never
// got its answer (the failure is reported then).
bool PhaseTwoAnswered(std::thread *waiter)
{
    if (!TestWaitUntil([] { return phaseTwo_g.answered.load(); })) {
        waiter->detach();
        return false;
    }
    waiter->join();
    return true;
}

bool PhaseThreeReached()
{
    return TestPollUntil([] { return PhaseReached(3) == TRUE; });
}

class UdsServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        BoardDirectoryMake(R"({"main_board_type": 255, "memory_mb": 512, "pll_ratio": 10,
                               "module_bays": 1,
                               "devices": [{"name": "lm85", "address": 46}],
                               "serial": {"speeds": [9600, 57600, 115200],
                                          "ports": [{}, {"auto_flow": true,
                                                         "modem_lines": true}]}})",
                           255, 512);
        std::thread waiter;
        ASSERT_TRUE(UnitStart(&waiter));
        ASSERT_TRUE(PhaseTwoAnswered(&waiter));
        ASSERT_TRUE(PhaseThreeReached());
    }
};

TEST_F(UdsServer, ComponentGettersAndServiceUpPrimitive)
{
    EXPECT_STREQ(UdsGetComponentName(), "UdsServer");
    EXPECT_EQ(UdsGetComponentVersion(), 1u);
    EXPECT_STREQ(UDS_SERVER_THREAD_NAME, "Unit_Discovery_Service");
    const svrRequiredInterfaceT *callbacks = UdsGetRequiredInterface();
    EXPECT_NE(callbacks->OnStartup, nullptr);
    EXPECT_NE(callbacks->OnUnload, nullptr);

    rawInterfaceT uds;
    ASSERT_EQ(SvrIfaceRegisterServerInterface("UdsServer", 1, &uds.handle, &uds.api),
              SVR_STATUS_SUCCESS);
    for (const std::initializer_list<uint32_t> values :
         {std::initializer_list<uint32_t>{}, {7, 8, 9}}) {
        const replyT reply = Exchange(uds, 1, values);
        EXPECT_EQ(reply.first, 1u);
        EXPECT_EQ(reply.second, 1u);
    }
}

// The phase-2 wait went out before discovery ran: when it was answered,
// phase 1 had been reached and the unit record, added after the bays, was in.
TEST_F(UdsServer, PhasesAreReachedInOrderWithTheirRecords)
{
    EXPECT_EQ(phaseTwo_g.status, UIS_STATUS_SUCCESS);
    EXPECT_EQ(phaseTwo_g.phaseOne, TRUE);
    EXPECT_EQ(phaseTwo_g.unitLength, UNIT_RECORD_SIZE);
    for (uint32_t phase = 0; phase <= 3; ++phase)
        EXPECT_EQ(PhaseReached(phase), TRUE) << phase;
}

// The record of the main board: from the boot information, the board's
// time base, and the personality the hardware database holds as the
// application reads it.
TEST_F(UdsServer, UnitRecordFromBootInformationAndHardwareDatabase)
{
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_UNIT_COUNT, {0, 0, 0}).second, 1u);
    const replyT unit =
        Exchange(uis_g, UIS_PRIM_UNIT_DATA_GET, {0, 0, UNIT_RECORD_SIZE}, UNIT_RECORD_SIZE);
    ASSERT_EQ(unit.first, UIS_STATUS_SUCCESS);
    EXPECT_EQ(Word(unit.record, 0), UNIT_RECORD_SIZE);
    EXPECT_EQ(Word(unit.record, 4), 0u);
    EXPECT_EQ(Word(unit.record, 260), 255u);
    EXPECT_EQ(Word(unit.record, 264), 13u);
    EXPECT_EQ(Word(unit.record, 268), NONE);
    EXPECT_EQ(Word(unit.record, 276), BAY_COUNT);
    EXPECT_EQ(Word(unit.record, 280), 41666250u);
    EXPECT_EQ(Word(unit.record, 292), 512u << 20);

    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_UNIT_TYPE_GET, {0, 0, 0}).second, 255u);
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_UNIT_BAY_COUNT_GET, {0, 0, 0}).second, BAY_COUNT);
    const replyT state = Exchange(uis_g, UIS_PRIM_UNIT_STATE_GET, {0, 0, 0});
    EXPECT_EQ(state.first, UIS_STATUS_SUCCESS);
    EXPECT_EQ(state.second, 2u);

    ASSERT_TRUE(UisInterfaceInitialise());
    uisBoardRecordT record{};
    ASSERT_EQ(UisBoardRecordGet(0, &record), UIS_STATUS_SUCCESS);
    uisBoardFieldsT fields{};
    UisBoardFieldsDecode(&record, &fields);
    EXPECT_STREQ(fields.serialNumber, SERIAL);
    EXPECT_EQ(std::memcmp(fields.macAddress, MAC, sizeof MAC), 0);
    EXPECT_EQ(fields.boardType, 255u);
    EXPECT_EQ(fields.manufactureYear, 2024u);
    EXPECT_EQ(fields.manufactureMonth, 6u);
}

// The switch chips' reset as the board logic's reset registers saw it: all
// seven lines asserted, at least 100 ms later the packet processors, the
// fabric adaptors and their TWS bus released, then both buffer memories;
// the PHYs stay in reset.
TEST_F(UdsServer, SwitchChipsResetInOrder)
{
    std::array<boardPldWriteT, 64> writes{};
    const uint32_t count =
        BoardModelPldTraceGet(BOARD_PLD_RESETS_FIRST, BOARD_PLD_RESETS_LAST, writes.data(),
                              writes.size());
    ASSERT_GT(count, 0u);
    // The lines as the writes left them, one state per write.
    struct linesT {
        uint8_t pp, ppBuffer, fa, faBuffer, phy1, phy2, tws;
        uint64_t at;
    };
    std::vector<linesT> states;
    uint8_t switches = 0, misc = 0, phys = 0;
    for (uint32_t at = 0; at < count; ++at) {
        const boardPldWriteT &write = writes[at];
        (write.address == BOARD_PLD_RESETS_SWITCH ? switches
         : write.address == BOARD_PLD_RESETS_MISC ? misc
                                                  : phys) = write.value;
        states.push_back({static_cast<uint8_t>(switches >> BOARD_PLD_RESET_PP_SHIFT & 3),
                          static_cast<uint8_t>(switches >> BOARD_PLD_RESET_PP_BUF_MEM_SHIFT & 3),
                          static_cast<uint8_t>(switches >> BOARD_PLD_RESET_FA_SHIFT & 3),
                          static_cast<uint8_t>(switches >> BOARD_PLD_RESET_FA_BUF_MEM_SHIFT & 3),
                          static_cast<uint8_t>(phys >> BOARD_PLD_RESET_PHY_PP1_SHIFT & 0xF),
                          static_cast<uint8_t>(phys >> BOARD_PLD_RESET_PHY_PP2_SHIFT & 0xF),
                          static_cast<uint8_t>(misc & BOARD_PLD_RESET_FA_TWS_BIT),
                          write.microseconds});
    }
    const auto allAsserted = [](const linesT &l) {
        return l.pp == 3 && l.ppBuffer == 3 && l.fa == 3 && l.faBuffer == 3 && l.phy1 == 0xF &&
               l.phy2 == 0xF && l.tws == 1;
    };
    std::string trace;
    for (uint32_t at = 0; at < count; ++at)
        trace += std::to_string(writes[at].microseconds) + " " +
                 std::to_string(writes[at].address & 0xFF) + "=" +
                 std::to_string(writes[at].value) + "\n";
    const auto asserted = std::find_if(states.begin(), states.end(), allAsserted);
    ASSERT_NE(asserted, states.end()) << trace;
    // The first line let go comes at least 100 ms after all were held; the
    // buffer memories go only once the chips and the bus are out of reset.
    const auto firstRelease = std::find_if(asserted, states.end(),
                                           [&](const linesT &l) { return !allAsserted(l); });
    ASSERT_NE(firstRelease, states.end());
    EXPECT_GE(firstRelease->at - asserted->at, 100000u);
    for (auto state = firstRelease; state != states.end(); ++state) {
        if (state->ppBuffer != 3 || state->faBuffer != 3)
            EXPECT_TRUE(state->pp == 0 && state->fa == 0 && state->tws == 0)
                << "a buffer memory left reset before its chips";
    }
    const linesT &last = states.back();
    EXPECT_EQ(last.pp + last.ppBuffer + last.fa + last.faBuffer + last.tws, 0);
    EXPECT_EQ(last.phy1, 0xF);
    EXPECT_EQ(last.phy2, 0xF);
}

TEST_F(UdsServer, FourEmptyBaysOfTheMainBoard)
{
    for (uint32_t bay = 0; bay < BAY_COUNT; ++bay) {
        SCOPED_TRACE(bay);
        const replyT record =
            Exchange(uis_g, UIS_PRIM_BAY_DATA_GET, {0, bay, BAY_RECORD_SIZE}, BAY_RECORD_SIZE);
        ASSERT_EQ(record.first, UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(record.record, 0), BAY_RECORD_SIZE);
        EXPECT_EQ(Word(record.record, 15 * 4), bay < 2 ? 19u : 12u);
        EXPECT_EQ(Word(record.record, 25 * 4), 255u);
        const replyT head = Exchange(uis_g, UIS_PRIM_BAY_RECORD_GET, {0, bay, 0}, 128);
        ASSERT_EQ(head.first, UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(head.record, 112), NONE);  // no board in the bay
    }
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_BAY_LENGTH_GET, {0, BAY_COUNT, 0}).first,
              UIS_STATUS_NOT_FOUND);
}

// The two serial ports as the UART service finds them: walked by class,
// newly added (state 1), 420 bytes each, with the board description's
// speeds and port 1's wiring.
TEST_F(UdsServer, SerialPortRecordsReadBackByTheirClass)
{
    constexpr uint32_t UART_CLASS = 12;
    constexpr uint32_t UART_RECORD_SIZE = 420;
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_CLASS_COUNT_GET, {UART_CLASS, 0, 0}).second, 2u);
    uint32_t instance = NONE;
    for (uint32_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const replyT next = Exchange(uis_g, UIS_PRIM_CLASS_NEXT_GET, {UART_CLASS, instance, 0});
        ASSERT_EQ(next.first, UIS_STATUS_SUCCESS);
        instance = next.second;
        EXPECT_EQ(instance, channel);
        EXPECT_EQ(Exchange(uis_g, UIS_PRIM_COMPONENT_STATE_GET, {UART_CLASS, instance, 0}).second,
                  1u);
        EXPECT_EQ(Exchange(uis_g, UIS_PRIM_COMPONENT_LENGTH_GET, {UART_CLASS, instance, 0}).second,
                  UART_RECORD_SIZE);
        const replyT port = Exchange(uis_g, UIS_PRIM_COMPONENT_DATA_GET,
                                     {UART_CLASS, instance, UART_RECORD_SIZE}, UART_RECORD_SIZE);
        ASSERT_EQ(port.first, UIS_STATUS_SUCCESS);
        const recordT &record = port.record;
        EXPECT_EQ(Word(record, 0), UART_RECORD_SIZE);
        EXPECT_EQ(Word(record, 12), UART_CLASS);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(record.data() + 28)),
                  "UART_LIDX_" + std::to_string(channel));
        EXPECT_EQ(Word(record, 68), 0u);
        EXPECT_EQ(Word(record, 72), channel);
        EXPECT_EQ(Word(record, 76), 0xFF704500u + channel * 0x100);
        EXPECT_EQ(Word(record, 84), 26u);
        EXPECT_EQ(Word(record, 88), channel);       // auto flow on port 1 only
        EXPECT_EQ(Word(record, 92), channel * 2);   // modem lines on port 1 only
        EXPECT_EQ(Word(record, 96), 0u);            // carrier detect polled
        // Hunting at 115200, then the three speeds at their speed indexes
        // (12, 17 and 18), nothing elsewhere.
        uint32_t speeds[20] = {115200};
        uint8_t signatures[20] = {0x0D};
        speeds[12] = 9600;
        speeds[17] = 57600;
        signatures[17] = 0xE6;
        speeds[18] = 115200;
        signatures[18] = 0x0D;
        for (uint32_t entry = 0; entry < 20; ++entry) {
            const uint32_t at = 100 + entry * 16;
            EXPECT_EQ(Word(record, at + 4), speeds[entry]) << entry;
            EXPECT_EQ(record[at + 8], signatures[entry]) << entry;
            EXPECT_EQ(Word(record, at + 12), speeds[entry] != 0 ? 1u : 0u) << entry;
        }
    }
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_CLASS_NEXT_GET, {UART_CLASS, instance, 0}).first,
              UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(Exchange(uis_g, UIS_PRIM_COMPONENT_DATA_GET, {UART_CLASS, 0, 416}, 416).first,
              UIS_STATUS_LENGTH);
}

// Each bay record names the logical indices of its bay's lines, found by
// name: the power-supply bays their PPROM select and interrupt registers,
// the module bays their PPROM, controllers and lines, the module variant
// they take, and the route to their I2C segment.
TEST_F(UdsServer, BayRecordsNameTheirLines)
{
    ASSERT_TRUE(UisInterfaceInitialise());
    const auto indexOf = [](uint32_t componentClass, const std::string &name) {
        uint32_t index = NONE;
        EXPECT_EQ(UisComptIndexByName(componentClass, name.c_str(), &index), UIS_STATUS_SUCCESS)
            << name;
        return index;
    };
    for (uint32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const std::string psu = side == 0 ? "LEFT" : "RIGHT";
        const replyT supply =
            Exchange(uis_g, UIS_PRIM_BAY_DATA_GET, {0, side, BAY_RECORD_SIZE}, BAY_RECORD_SIZE);
        ASSERT_EQ(supply.first, UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(supply.record, 32 * 4),
                  indexOf(15, std::string("REG_LOG_LIDX_") + (side == 0 ? "L" : "R") +
                                  "_PSU_PPROM_SELECT"));
        EXPECT_EQ(Word(supply.record, 33 * 4),
                  indexOf(15, "REG_LOG_LIDX_PSU_INTR_" + psu + "_FAN_FAIL"));
        EXPECT_EQ(Word(supply.record, 34 * 4),
                  indexOf(15, "REG_LOG_LIDX_PSU_INTR_" + psu + "_POWER_GOOD"));
        EXPECT_EQ(Word(supply.record, 35 * 4),
                  indexOf(15, "REG_LOG_LIDX_PSU_INTR_" + psu + "_OVER_TEMP"));

        const std::string vub = std::string("REG_LOG_LIDX_") + (side == 0 ? "L" : "R") + "_VUB_";
        const replyT module = Exchange(uis_g, UIS_PRIM_BAY_DATA_GET, {0, 2 + side, BAY_RECORD_SIZE},
                                       BAY_RECORD_SIZE);
        ASSERT_EQ(module.first, UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(module.record, 4 * 4), side);
        const char *pprom = side == 0 ? "I2CDEV_LIDX_VUB_LEFT_PPROM" : "I2CDEV_LIDX_VUB_RIGHT_PPROM";
        EXPECT_EQ(Word(module.record, 27 * 4), indexOf(11, pprom));
        EXPECT_EQ(Word(module.record, 33 * 4), indexOf(7, "PCICTL_LIDX_PCI2_VUBS_PAC2"));
        EXPECT_EQ(Word(module.record, 34 * 4), indexOf(8, "I2CCTL_LIDX_SLOW"));
        EXPECT_EQ(Word(module.record, 35 * 4), indexOf(8, "I2CCTL_LIDX_FAST"));
        const char *lines[] = {"IN", "POWER", "READY", "HS_BUF_ENABLE", "RESET"};
        for (uint32_t line = 0; line < std::size(lines); ++line)
            EXPECT_EQ(Word(module.record, (36 + line) * 4), indexOf(15, vub + lines[line]))
                << lines[line];
        EXPECT_EQ(Word(module.record, 41 * 4), 1u);
        EXPECT_EQ(Word(module.record, 42 * 4), 1u);
        // The route to the bay's segment: one step whose register is a
        // logical register, then the end entry.
        EXPECT_NE(Word(module.record, 172), 0u);
        const uint32_t routeRegister = Word(module.record, 172 + 20);
        EXPECT_EQ(Exchange(uis_g, UIS_PRIM_COMPONENT_LENGTH_GET, {15, routeRegister, 0}).first,
                  UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(module.record, 252), 0u);
    }
}

// A unit whose board description is not valid JSON and whose boot
// information names a type that is no main board: the unit is still
// recorded, failed (state 4), with no bays, and every phase is published
// so that the services waiting for them start. Runs in a process of its own.
TEST(UdsServerBadBoard, UnitRecordedFailedAndPhasesPublished)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BoardDirectoryMake("{\"pll_ratio\": 8,", 201, 256);
            std::thread waiter;
            int failures = UnitStart(&waiter) ? 0 : 1;
            failures += PhaseTwoAnswered(&waiter) ? 0 : 1;
            failures += PhaseThreeReached() ? 0 : 1;
            failures += phaseTwo_g.phaseOne == TRUE ? 0 : 1;
            const replyT state = Exchange(uis_g, UIS_PRIM_UNIT_STATE_GET, {0, 0, 0});
            failures += state.first == UIS_STATUS_SUCCESS && state.second == 4 ? 0 : 1;
            const replyT unit = Exchange(uis_g, UIS_PRIM_UNIT_DATA_GET,
                                         {0, 0, UNIT_RECORD_SIZE}, UNIT_RECORD_SIZE);
            failures += unit.first == UIS_STATUS_SUCCESS && Word(unit.record, 260) == 201 &&
                                Word(unit.record, 276) == 0 && Word(unit.record, 280) == 0
                            ? 0
                            : 1;
            failures += Exchange(uis_g, UIS_PRIM_BAY_LENGTH_GET, {0, 0, 0}).first ==
                                UIS_STATUS_NOT_FOUND
                            ? 0
                            : 1;
            TestDiscoveryBoardRemove();
            _exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
