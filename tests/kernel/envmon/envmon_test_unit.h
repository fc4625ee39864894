// The environment monitor of a test program: the service on its framework
// thread beside the real unit information and event services, over the
// board model's board logic with its power-supply bays, their 1-Wire
// PPROMs and the bays' change interrupt. The unit information service holds
// what discovery would have given it (a main board of type 255, its four
// bays, the LM85's I2C device and an uplink module of type 265 in the left
// uplink bay with its monitor chip); a stand-in for the I2C service holds
// the two chips' registers as plain register files and fails transfers on
// demand.
// The module hooks stand in for discovery: the inserted hook writes a new
// board id into the bay's record. The main thread is the client (a
// non-framework thread that serves its events while it waits). Started once
// for the whole program.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "board_devices.h"
#include "board_model.h"
#include "board_model_bay_irq.h"
#include "board_model_pld.h"
#include "board_onewire.h"
#include "board_page.h"
#include "board_page_pprom.h"
#include "envmon_interface.h"
#include "envmon_server.h"
#include "event_interface.h"
#include "event_server.h"
#include "i2c_interface.h"
#include "svr_context.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

inline constexpr uint32_t ENVMON_TEST_LM85 = 0;    // the chips' logical indexes
inline constexpr uint32_t ENVMON_TEST_UPLINK = 1;
inline constexpr uint32_t ENVMON_TEST_UPLINK_BOARD = 5;  // the uplink module's board id
inline constexpr uint8_t ENVMON_TEST_LM85_STATUS = 0x41;
inline constexpr uint32_t ENVMON_TEST_NONE = 0xFFFFFFFF;
inline constexpr uint32_t ENVMON_TEST_VARIABLES = 15;  // the board's seven, the module's eight
inline constexpr uint32_t ENVMON_TEST_BOARD_ID_WORD = 28;

// What the unit did, as the test saw it. Guarded by lock.
struct envmonTestSeenT {
    std::mutex lock;
    std::vector<std::string> log;
    std::vector<envmonEventT> statuses;
    std::vector<envmonMonitorT> added;
    std::vector<uint32_t> removed;
    std::vector<uint32_t> readStates;
    std::vector<std::string> hooks;  // "inserted 0", "removed 1"
    // The LM85's registers, the transfers still to fail, the reads of its
    // first status register still to fail and those made.
    std::array<uint8_t, 256> lm85{};
    std::array<uint8_t, 256> uplink{};
    uint32_t failures = 0;
    uint32_t statusFailures = 0;
    uint32_t statusReads = 0;
    uint32_t nextBoardId = 100;
};
inline envmonTestSeenT &EnvmonTestSeen()
{
    static envmonTestSeenT seen;
    return seen;
}

inline std::string &EnvmonTestBoardDirectory()
{
    static std::string directory;
    return directory;
}

// ---------------------------------------------------------------- the I2C stand-in

inline const svrApiV2T *&EnvmonTestI2cApi()
{
    static const svrApiV2T *api = nullptr;
    return api;
}

// A write of the register number and a read of one byte reads it; a write
// of register number and value writes it.
inline void EnvmonTestI2cTransfer(svrHandleT transaction, svrHandleT message)
{
    const svrMsgBlockV2T &messages = EnvmonTestI2cApi()->messages;
    valueT index = 0, writeLength = 0, readLength = 0;
    messages.MsgRemoveValue(message, &index);
    messages.MsgRemoveValue(message, &writeLength);
    std::vector<uint8_t> written(writeLength);
    if (writeLength != 0)
        messages.MsgRemoveStructure(message, written.data(), writeLength);
    messages.MsgRemoveValue(message, &readLength);
    std::vector<uint8_t> read(readLength, 0);
    uint32_t status = I2C_STATUS_SUCCESS;
    {
        envmonTestSeenT &seen = EnvmonTestSeen();
        std::lock_guard guard(seen.lock);
        std::array<uint8_t, 256> &chip = index == ENVMON_TEST_LM85 ? seen.lm85 : seen.uplink;
        const bool lm85 = index == ENVMON_TEST_LM85;
        if ((!lm85 && index != ENVMON_TEST_UPLINK) || written.empty()) {
            status = I2C_STATUS_FAILURE;
        } else if (seen.failures != 0) {
            --seen.failures;
            status = I2C_STATUS_FAILURE;
        } else if (lm85 && readLength == 1 && written[0] == ENVMON_TEST_LM85_STATUS &&
                   seen.statusFailures != 0) {
            --seen.statusFailures;
            status = I2C_STATUS_FAILURE;
        } else if (written.size() == 2) {
            chip[written[0]] = written[1];
        } else if (readLength == 1) {
            read[0] = chip[written[0]];
            seen.statusReads += lm85 && written[0] == ENVMON_TEST_LM85_STATUS ? 1 : 0;
        }
    }
    messages.MsgClear(message);
    messages.MsgAddValue(message, status);
    messages.MsgAddValue(message, status == I2C_STATUS_SUCCESS ? readLength : 0);
    if (status == I2C_STATUS_SUCCESS && readLength != 0)
        messages.MsgAddStructure(message, read.data(), readLength);
    EnvmonTestI2cApi()->MsgSend(transaction, message);
    EnvmonTestI2cApi()->transactions.TransactionStop(transaction);
}

inline void EnvmonTestI2cStartup(const void *serverApi);
inline const svrRequiredInterfaceT envmonTestI2c_g = {EnvmonTestI2cStartup, nullptr, nullptr,
                                                      nullptr, nullptr};
inline void EnvmonTestI2cStartup(const void *serverApi)
{
    EnvmonTestI2cApi() = static_cast<const svrApiV2T *>(serverApi);
    EnvmonTestI2cApi()->transactions.TransactionRegisterTwoWay(
        SvrComponentHandleOfInterface(&envmonTestI2c_g), I2C_PRIM_TRANSFER,
        EnvmonTestI2cTransfer);
}

inline svrStatusT EnvmonTestI2cCreate()
{
    uint32_t thread = 0;
    const svrStatusT created = SvrThreadCreate("I2C_Stand_In", 140, 0x1000, 60, 20, 10, &thread);
    svrHandleT component = 0;
    return created == SVR_STATUS_SUCCESS
               ? SvrComponentCreateV2(thread, I2C_INTERFACE_NAME, I2C_INTERFACE_VERSION,
                                      &envmonTestI2c_g, &component)
               : created;
}

// ---------------------------------------------------------------- what the unit reports

inline void EnvmonTestLogSeen(svrHandleT, const eventDataT *event)
{
    std::lock_guard guard(EnvmonTestSeen().lock);
    EnvmonTestSeen().log.emplace_back(event->text);
}
inline void EnvmonTestStatusSeen(svrHandleT, const envmonEventT *event)
{
    std::lock_guard guard(EnvmonTestSeen().lock);
    EnvmonTestSeen().statuses.push_back(*event);
}
inline void EnvmonTestAddedSeen(svrHandleT, const envmonMonitorT *monitor)
{
    std::lock_guard guard(EnvmonTestSeen().lock);
    EnvmonTestSeen().added.push_back(*monitor);
}
inline void EnvmonTestRemovedSeen(svrHandleT, uint32_t id)
{
    std::lock_guard guard(EnvmonTestSeen().lock);
    EnvmonTestSeen().removed.push_back(id);
}
inline void EnvmonTestReadStateSeen(svrHandleT, uint32_t value)
{
    std::lock_guard guard(EnvmonTestSeen().lock);
    EnvmonTestSeen().readStates.push_back(value);
}

// Standing in for discovery: an inserted module gets a new board id in its bay's
// record; a removed one leaves the bay empty.
inline void EnvmonTestInserted(uint32_t bay)
{
    uint32_t boardId = 0;
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EnvmonTestSeen().hooks.push_back("inserted " + std::to_string(bay));
        boardId = EnvmonTestSeen().nextBoardId++;
    }
    UisOp33(0, bay, boardId, 212, ENVMON_TEST_NONE, 0);
}
inline void EnvmonTestRemoved(uint32_t bay)
{
    {
        std::lock_guard guard(EnvmonTestSeen().lock);
        EnvmonTestSeen().hooks.push_back("removed " + std::to_string(bay));
    }
    UisOp33(0, bay, ENVMON_TEST_NONE, 0, ENVMON_TEST_NONE, 0);
}

// ---------------------------------------------------------------- the unit

inline std::vector<uint8_t> EnvmonTestRecord(uint32_t length, std::initializer_list<uint32_t> words,
                                             const char *name = nullptr)
{
    std::vector<uint8_t> record(length, 0);
    UtlWirePutU32(record.data(), length);
    uint32_t at = 4;
    for (const uint32_t word : words) {
        UtlWirePutU32(record.data() + at, word);
        at += 4;
    }
    if (name != nullptr)
        std::memcpy(record.data() + 28, name, std::strlen(name));
    return record;
}

inline void EnvmonTestBoardRemove()
{
    std::error_code error;
    std::filesystem::remove_all(EnvmonTestBoardDirectory(), error);
}

// The module of `type` in power-supply bay `bay` (0 or 1) with its fault
// lines (BOARD_PAGE_PSU_*).
inline ::testing::AssertionResult EnvmonTestBayInsert(uint32_t bay, uint32_t type, uint32_t lines)
{
    std::string error;
    const char *memory = bay == 0 ? BOARD_PPROM_PSU_LEFT : BOARD_PPROM_PSU_RIGHT;
    const std::string path = BoardPpromPath(EnvmonTestBoardDirectory(), memory);
    if (!BoardPpromOneWireFileWrite(path, type, "4242", &error))
        return ::testing::AssertionFailure() << error;
    boardPageT *page = BoardPageAttach();
    if (!BoardPagePsuInsert(page, bay, lines))
        return ::testing::AssertionFailure() << "bay " << bay << " not filled";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult EnvmonTestUnitStart()
{
    static bool started = false;
    if (started)
        return ::testing::AssertionSuccess();
    started = true;
    std::string directory = std::filesystem::temp_directory_path().string() + "/envmon-unit-XXXXXX";
    if (mkdtemp(directory.data()) == nullptr)
        return ::testing::AssertionFailure() << "no board directory";
    EnvmonTestBoardDirectory() = directory;
    setenv("QUILLON_BOARD_DIR", directory.c_str(), 1);
    std::filesystem::create_directories(directory + "/" + BOARD_PPROM_DIRECTORY);
    // The monitor polls ten times sooner.
    std::ofstream(directory + "/board.json") << "{\"envmon_speedup\": 10}\n";
    ::testing::AssertionResult result = TestFrameworkStart(EnvmonTestBoardRemove);
    if (!result)
        return result;
    const boardModelConfigT board{8};
    if (!BoardModelInitialise(&board) || !BoardModelPldAttach() ||
        !BoardModelBayInterruptAttach() || !EnvmonIoDeviceRegister())
        return ::testing::AssertionFailure() << "board model not started";
    OneWireTimingDefaultsSet();
    EnvmonModuleHooksSet(EnvmonTestInserted, EnvmonTestRemoved);
    if (UisServerCreate() != SVR_STATUS_SUCCESS || EventServerCreate() != SVR_STATUS_SUCCESS ||
        EnvmonTestI2cCreate() != SVR_STATUS_SUCCESS ||
        EnvmonServiceCreate() != SVR_STATUS_SUCCESS ||
        SvrStartThreads() != SVR_STATUS_SUCCESS ||
        SvrNonFrameworkThreadRegister(0, 64, 10, nullptr) != SVR_STATUS_SUCCESS ||
        !UisInterfaceInitialise() || !EventApiAuxInitialise() || !EnvmonInterfaceInitialise())
        return ::testing::AssertionFailure() << "services not started";
    svrHandleT key = 0;
    if (!EventApiNotifyLogEnable(EnvmonTestLogSeen, &key))
        return ::testing::AssertionFailure() << "log not followed";

    // What discovery would have recorded: the main board, its two empty
    // supply bays, the uplink module in the left uplink bay, and the chips.
    const std::vector<uint8_t> unit = EnvmonTestRecord(300, {0, 255});
    const std::vector<uint8_t> module = EnvmonTestRecord(300, {0, 265});
    if (UisOp27(0, unit.data(), 300) != UIS_STATUS_SUCCESS ||
        UisOp27(ENVMON_TEST_UPLINK_BOARD, module.data(), 300) != UIS_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "no boards";
    for (uint32_t bay = 0; bay < 4; ++bay) {
        std::vector<uint8_t> record = EnvmonTestRecord(UIS_BAY_RECORD_SIZE, {});
        UtlWirePutU32(record.data() + ENVMON_TEST_BOARD_ID_WORD * 4,
                      bay == 2 ? ENVMON_TEST_UPLINK_BOARD : ENVMON_TEST_NONE);
        if (UisOp31(0, bay, record.data(), UIS_BAY_RECORD_SIZE) != UIS_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "no bay " << bay;
    }
    const std::vector<uint8_t> lm85 =
        EnvmonTestRecord(64, {0, ENVMON_TEST_LM85, 11}, "I2CDEV_LIDX_LM85_INST_1");
    const std::vector<uint8_t> uplink =
        EnvmonTestRecord(64, {0, ENVMON_TEST_UPLINK, 11}, "I2CDEV_LIDX_UPLINK_ENVT_MONITOR.0");
    if (UisOp34(11, ENVMON_TEST_LM85, lm85.data(), 64) != UIS_STATUS_SUCCESS ||
        UisOp34(11, ENVMON_TEST_UPLINK, uplink.data(), 64) != UIS_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "no chips";
    for (uint32_t phase = 0; phase <= 3; ++phase)
        if (!UisOp26(phase))
            return ::testing::AssertionFailure() << "phase " << phase << " not set";
    // The start-up is done when the board's and the module's variables are
    // listed; the service answers its subscribers from then on.
    const bool listed = TestPollUntil([] {
        uint8_t count = 0;
        std::array<envmonMonitorT, ENVMON_MONITORS_MAX> records;
        return EnvmonIfaceMonitorListGet(&count, &records) && count == ENVMON_TEST_VARIABLES;
    });
    if (!listed)
        return ::testing::AssertionFailure() << "the board's variables were not listed";
    if (!EnvmonIfaceNotificationsRegister(EnvmonTestStatusSeen, &key, EnvmonTestAddedSeen, &key,
                                          EnvmonTestRemovedSeen, &key) ||
        !EnvmonIfaceAlarmRegister(EnvmonTestReadStateSeen, &key))
        return ::testing::AssertionFailure() << "subscriptions not made";
    return ::testing::AssertionSuccess();
}
