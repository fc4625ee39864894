// The discovery service's start-up against the real unit information
// service, both on framework threads of the test process: a board directory
// made by the test (board.json, bootinfo.bin), the main board's records read
// back through the unit information interface, and the start-up phases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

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

// Starts the information service, puts a phase-2 wait in, then starts
// discovery; `waiter` runs the wait.
::testing::AssertionResult UnitStart(std::thread *waiter)
{
    if (!TestFrameworkStart(TestDiscoveryBoardRemove))
        return ::testing::AssertionFailure() << "framework start";
    if (UisServerCreate() != SVR_STATUS_SUCCESS || SvrStartThreads() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "information service start";
    if (SvrNonFrameworkThreadRegister(0, 64, 10, nullptr) != SVR_STATUS_SUCCESS ||
        SvrIfaceRegisterServerInterface(UIS_INTERFACE_NAME, UIS_INTERFACE_VERSION, &uis_g.handle,
                                        &uis_g.api) != SVR_STATUS_SUCCESS)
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

TEST_F(UdsServer, UnitRecordFromBootInformationAndBoardDescription)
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

// "module_bays": 1 wires bay 1 (left) alone: its register components
// resolve by name through the client, and its bay record names their
// logical indices in bay-record order; bay 2 names none.
TEST_F(UdsServer, RegisterComponentsOfTheWiredModuleBay)
{
    constexpr uint32_t LOGICAL_CLASS = 15;
    constexpr uint32_t PHYSICAL_CLASS = 16;
    ASSERT_TRUE(UisInterfaceInitialise());
    const char *bayNames[] = {"IN", "POWER", "READY", "RESET", "HS_BUF_ENABLE", "ID_ENABLE",
                              "ID_DATA"};
    std::vector<uint32_t> indices;
    for (const char *name : bayNames) {
        const std::string full = std::string("REG_LOG_LIDX_L_VUB_") + name;
        uint32_t index = 0;
        EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, full.c_str(), &index), UIS_STATUS_SUCCESS)
            << full;
        indices.push_back(index);
    }
    const replyT bay = Exchange(uis_g, UIS_PRIM_BAY_DATA_GET, {0, 2, BAY_RECORD_SIZE},
                                BAY_RECORD_SIZE);
    ASSERT_EQ(bay.first, UIS_STATUS_SUCCESS);
    for (uint32_t at = 0; at < indices.size(); ++at)
        EXPECT_EQ(Word(bay.record, (33 + at) * 4), indices[at]) << bayNames[at];
    EXPECT_EQ(Word(bay.record, 40 * 4), NONE);
    const replyT right = Exchange(uis_g, UIS_PRIM_BAY_DATA_GET, {0, 3, BAY_RECORD_SIZE},
                                  BAY_RECORD_SIZE);
    ASSERT_EQ(right.first, UIS_STATUS_SUCCESS);
    for (uint32_t word = 33; word <= 40; ++word)
        EXPECT_EQ(Word(right.record, word * 4), NONE) << word;

    // Presence: the status byte's bit 0, inverted; reset: the control byte's
    // bit 2, inverted; identity data: bay 1's identity byte register.
    uint32_t status = 0, control = 0, identity = 0;
    ASSERT_EQ(UisComptIndexByName(PHYSICAL_CLASS, "PHYREG_LIDX_MODULE_STATUS", &status), 0u);
    ASSERT_EQ(UisComptIndexByName(PHYSICAL_CLASS, "PHYREG_LIDX_MODULE_CONTROL", &control), 0u);
    ASSERT_EQ(UisComptIndexByName(PHYSICAL_CLASS, "PHYREG_LIDX_MODULE_ID_1", &identity), 0u);
    const struct {
        uint32_t index;
        uint32_t access, physical, width, shift, invert;
    } fields[] = {
        {indices[0], 0, status, 1, 0, 1},    // IN
        {indices[2], 0, status, 1, 2, 0},    // READY
        {indices[3], 2, control, 1, 2, 1},   // RESET
        {indices[5], 2, control, 1, 3, 0},   // ID_ENABLE
        {indices[6], 0, identity, 8, 0, 0},  // ID_DATA
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.index);
        const replyT record =
            Exchange(uis_g, UIS_PRIM_COMPONENT_DATA_GET, {LOGICAL_CLASS, field.index, 168}, 168);
        ASSERT_EQ(record.first, UIS_STATUS_SUCCESS);
        EXPECT_EQ(Word(record.record, 80), field.access);
        EXPECT_EQ(Word(record.record, 92), field.physical);
        EXPECT_EQ(Word(record.record, 152), 0u);
        EXPECT_EQ(Word(record.record, 156), field.width);
        EXPECT_EQ(Word(record.record, 160), field.shift);
        EXPECT_EQ(Word(record.record, 164), field.invert);
    }
    const replyT identityRecord =
        Exchange(uis_g, UIS_PRIM_COMPONENT_DATA_GET, {PHYSICAL_CLASS, identity, 164}, 164);
    ASSERT_EQ(identityRecord.first, UIS_STATUS_SUCCESS);
    EXPECT_EQ(Word(identityRecord.record, 4), 1u);  // board logic
    EXPECT_EQ(Word(identityRecord.record, 148), 0xFF000042u);
    EXPECT_EQ(Word(identityRecord.record, 152), 8u);

    // Names that do not resolve: the index reads "none".
    uint32_t index = 0;
    EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, "REG_LOG_LIDX_R_VUB_IN", &index),
              UIS_STATUS_NOT_FOUND);
    EXPECT_EQ(index, NONE);
    EXPECT_EQ(UisComptIndexByName(PHYSICAL_CLASS, "PHYREG_LIDX_MODULE_ID_2", &index),
              UIS_STATUS_NOT_FOUND);
    index = 0;
    EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, "", &index), UIS_STATUS_FAILURE);
    EXPECT_EQ(index, NONE);
    EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, nullptr, &index), UIS_STATUS_FAILURE);
    EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, "REG_LOG_LIDX_L_VUB_IN", nullptr),
              UIS_STATUS_FAILURE);
    EXPECT_EQ(UisComptIndexByName(99, "REG_LOG_LIDX_L_VUB_IN", &index), UIS_STATUS_OUT_OF_RANGE);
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
