// A type-271 unit in the test process for the transceiver service: the
// board model with its 24 SFP cages, unit discovery, the unit information,
// register and I2C services, then the transceiver service created as the
// kernel creates it once discovery is through (so that a test may add
// carrier records of its own first), and the client's stand-in server.
// The main thread is the client. The service's prints are captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_model_spi.h"
#include "board_onewire.h"
#include "board_page.h"
#include "board_page_xcvr.h"
#include "board_services.h"
#include "char_session.h"
#include "i2c_interface.h"
#include "i2c_server.h"
#include "register_interface.h"
#include "register_server.h"
#include "shell_service.h"
#include "svr_context.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_format.h"
#include "utl_wire.h"
#include "xcvr_server.h"
#include "xcvr_test_standin.h"

inline constexpr uint32_t XCVR_TEST_CAGES = 24;
inline constexpr uint32_t XCVR_TEST_CARRIER_CLASS = 22;
inline constexpr uint32_t XCVR_TEST_NONE = 0xFFFFFFFF;

// ---------------------------------------------------------------- prints

inline std::mutex &XcvrTestPrintLock()
{
    static std::mutex lock;
    return lock;
}

inline std::string &XcvrTestPrinted()
{
    static std::string printed;
    return printed;
}

inline uint32_t XcvrTestPrintCapture(uint32_t, const char *format, va_list arguments)
{
    char text[CHAR_SESSION_PRINTF_BUFFER_SIZE + 1];
    const uint32_t length =
        UtlStringVprintf(text, CHAR_SESSION_PRINTF_BUFFER_SIZE, format, arguments);
    std::lock_guard guard(XcvrTestPrintLock());
    XcvrTestPrinted().append(text, length);
    return length;
}

// What was printed since the last take.
inline std::string XcvrTestPrintedTake()
{
    std::lock_guard guard(XcvrTestPrintLock());
    std::string text;
    text.swap(XcvrTestPrinted());
    return text;
}

// ---------------------------------------------------------------- carriers

// A carrier record of the test's own, made from the record of a board
// cage: another carrier id and kind, and some of the cage's ten devices
// and lines taken away (positions in record order: 0 identification
// memory, 1 PHY, 5 TX disable, 7 TX fault, 9 module absent).
struct xcvrTestCarrierT {
    uint32_t carrierId;
    uint32_t kind;  // 1 XFP cage, 2 SFP cage
    uint32_t cage;
    std::vector<uint32_t> removed;
};

inline constexpr uint32_t XCVR_TEST_RECORD_SIZE = 904;
inline constexpr uint32_t XCVR_TEST_RECORD_ID = 20;
inline constexpr uint32_t XCVR_TEST_RECORD_KIND = 220;
inline constexpr uint32_t XCVR_TEST_RECORD_COMPONENTS = 232;
inline constexpr uint32_t XCVR_TEST_RECORD_STRIDE = 68;

// The board's carrier record of a cage.
inline std::vector<uint8_t> XcvrTestCageRecord(uint32_t cage)
{
    std::vector<uint8_t> record(XCVR_TEST_RECORD_SIZE);
    uint32_t index = XCVR_TEST_NONE;
    while (UisInfoRead(XCVR_TEST_CARRIER_CLASS, &index, record.data(), XCVR_TEST_RECORD_SIZE) ==
           UIS_STATUS_SUCCESS)
        if (UtlWireGetU32(record.data() + XCVR_TEST_RECORD_ID) == cage &&
            UtlWireGetU32(record.data() + XCVR_TEST_RECORD_KIND) == 2)
            return record;
    return {};
}

inline ::testing::AssertionResult XcvrTestCarriersAdd(const std::vector<xcvrTestCarrierT> &carriers)
{
    // Instances follow the board's own.
    uint32_t instance = 0;
    if (UisComptCountGet(XCVR_TEST_CARRIER_CLASS, &instance) != UIS_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "no carrier count";
    for (const xcvrTestCarrierT &carrier : carriers) {
        std::vector<uint8_t> record = XcvrTestCageRecord(carrier.cage);
        if (record.empty())
            return ::testing::AssertionFailure() << "no record of cage " << carrier.cage;
        UtlWirePutU32(record.data() + 8, instance);
        UtlWirePutU32(record.data() + XCVR_TEST_RECORD_ID, carrier.carrierId);
        UtlWirePutU32(record.data() + XCVR_TEST_RECORD_KIND, carrier.kind);
        for (const uint32_t position : carrier.removed)
            UtlWirePutU32(record.data() + XCVR_TEST_RECORD_COMPONENTS +
                              position * XCVR_TEST_RECORD_STRIDE,
                          XCVR_TEST_NONE);
        if (UisOp34(XCVR_TEST_CARRIER_CLASS, instance++, record.data(),
                    XCVR_TEST_RECORD_SIZE) != UIS_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "carrier " << carrier.carrierId << " not added";
    }
    if (!carriers.empty() && !UisOp36(UIS_NOTIFY_ADDED))
        return ::testing::AssertionFailure() << "carriers not announced";
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- the unit

inline svrHandleT &XcvrTestServiceComponent()
{
    static svrHandleT component = 0;
    return component;
}

// The transceiver service's thread and component, as the kernel's start-up
// makes them.
inline svrStatusT XcvrTestServiceCreate()
{
    uint32_t thread = 0;
    svrStatusT status =
        SvrThreadCreate(XCVR_SERVICE_THREAD_NAME, 127, 0x1000, 60, 20, 10, &thread);
    if (status == SVR_STATUS_SUCCESS)
        status = SvrComponentCreateV2(thread, XcvrGetComponentName(), XcvrGetVersion(),
                                      XcvrGetRequiredInterface(), &XcvrTestServiceComponent());
    if (status == SVR_STATUS_SUCCESS)
        status = XcvrComponentHandleSet(XcvrTestServiceComponent());
    return status == SVR_STATUS_SUCCESS ? SvrStartWorkerThread(thread) : status;
}

inline ::testing::AssertionResult XcvrTestBoardStart(uint32_t boardType)
{
    TestDiscoveryBoardMake("xcvr-unit",
                           "{\"main_board_type\": " + std::to_string(boardType) +
                               ", \"pll_ratio\": 10}",
                           boardType, 512);
    std::filesystem::create_directories(TestDiscoveryDirectory() + "/xcvr");
    ::testing::AssertionResult result = TestFrameworkStart(TestDiscoveryBoardRemove);
    if (!result)
        return result;
    const boardModelConfigT config{10, boardType};
    if (!BoardModelInitialise(&config) || !BoardModelPldAttach() || !BoardModelSpiInitialise() ||
        !I2cDevicesRegister(2))
        return ::testing::AssertionFailure() << "board model";
    OneWireTimingDefaultsSet();
    CharSessionPrintRoutineSet(XcvrTestPrintCapture);
    return ::testing::AssertionSuccess();
}

inline svrStatusT XcvrTestStandInCreate()
{
    const shellServiceT standIn = {
        "Xcvr_Test_Server", 127, 0x1000, 60, 20, 10,
        [] { return XCVR_TEST_SERVER_NAME; }, [] { return 1u; }, XcvrTestServerCallbacks,
        [](svrHandleT component) {
            return ShellComponentHandleKeep(&XcvrTestServerComponent(), component);
        },
        TRUE};
    return ShellServiceCreate(standIn, XcvrTestServerComponent());
}

// The unit on a board of `boardType` with the test's carriers added to
// the board's; the client registered unless the service is expected to
// register nothing.
inline ::testing::AssertionResult XcvrTestUnitBuild(uint32_t boardType,
                                                    const std::vector<xcvrTestCarrierT> &carriers,
                                                    bool clientRegister = true)
{
    ::testing::AssertionResult result = XcvrTestBoardStart(boardType);
    if (!result)
        return result;
    uint32_t i2cThread = 0;
    svrHandleT i2cComponent = 0;
    if (UisServerCreate() != SVR_STATUS_SUCCESS || RegisterServiceCreate() != SVR_STATUS_SUCCESS ||
        SvrThreadCreate("I2C_Driver", 140, 0x1000, 60, 20, 10, &i2cThread) !=
            SVR_STATUS_SUCCESS ||
        SvrComponentCreateV2(i2cThread, I2C_COMPONENT_NAME, I2cGetVersion(),
                             I2cGetRequiredInterface(), &i2cComponent) != SVR_STATUS_SUCCESS ||
        XcvrTestStandInCreate() != SVR_STATUS_SUCCESS || SvrStartThreads() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "services not started";
    if (SvrNonFrameworkThreadRegister(0, 64, 10, nullptr) != SVR_STATUS_SUCCESS ||
        !UisInterfaceInitialise() || RegisterDriverInitialise() != REGISTER_STATUS_SUCCESS ||
        I2cApiAuxInitialise() != I2C_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "clients not registered";
    if (TestDiscoveryStart() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "discovery not started";
    UisReadyWait(3);
    result = XcvrTestCarriersAdd(carriers);
    if (!result)
        return result;
    if (XcvrTestServiceCreate() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "transceiver service not created";
    if (clientRegister && XcvrApiInitialise() != XCVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "transceiver client not registered";
    return ::testing::AssertionSuccess();
}

// Carriers the board does not have: a known copper module's cage without
// its PHY device, a cage without TX disable, and an XFP cage (the memory
// of cage 22 played as an XFP's, its lines those of cage 22).
inline constexpr uint32_t XCVR_TEST_NO_PHY = 40;
inline constexpr uint32_t XCVR_TEST_NO_PHY_CAGE = 20;
inline constexpr uint32_t XCVR_TEST_NO_TX_DISABLE = 41;
inline constexpr uint32_t XCVR_TEST_NO_TX_DISABLE_CAGE = 21;
inline constexpr uint32_t XCVR_TEST_XFP = 42;
inline constexpr uint32_t XCVR_TEST_XFP_CAGE = 22;

inline const std::vector<xcvrTestCarrierT> &XcvrTestCarriers()
{
    static const std::vector<xcvrTestCarrierT> carriers = {
        {XCVR_TEST_NO_PHY, 2, XCVR_TEST_NO_PHY_CAGE, {1}},
        {XCVR_TEST_NO_TX_DISABLE, 2, XCVR_TEST_NO_TX_DISABLE_CAGE, {5}},
        {XCVR_TEST_XFP, 1, XCVR_TEST_XFP_CAGE, {1}},
    };
    return carriers;
}

// The whole test program's unit, started once.
inline ::testing::AssertionResult XcvrTestUnitStart()
{
    static bool started = false;
    static ::testing::AssertionResult result = ::testing::AssertionSuccess();
    if (!started) {
        started = true;
        result = XcvrTestUnitBuild(271, XcvrTestCarriers());
    }
    return result;
}

// ---------------------------------------------------------------- modules

inline constexpr uint32_t XCVR_TEST_MEMORY_SIZE = BOARD_CAGE_MEMORY_SIZE;

// An SFP's identification memory: vendor name and part number (blank
// filled), media codes at byte 6, the connector at byte 2.
inline std::vector<uint8_t> XcvrTestSfpMemory(const std::string &vendor, const std::string &part,
                                              uint8_t media, uint8_t connector = 0x07)
{
    std::vector<uint8_t> memory(XCVR_TEST_MEMORY_SIZE, 0);
    memory[0] = 0x03;
    memory[2] = connector;
    memory[6] = media;
    for (uint32_t at = 0; at < 16; ++at) {
        memory[20 + at] = at < vendor.size() ? static_cast<uint8_t>(vendor[at]) : ' ';
        memory[40 + at] = at < part.size() ? static_cast<uint8_t>(part[at]) : ' ';
    }
    for (uint32_t at = 64; at < 128; ++at)
        memory[at] = static_cast<uint8_t>(at);
    return memory;
}

// Puts a module with that memory into the cage, as the launcher does: the
// cage file first, then the page.
inline void XcvrTestInsert(uint32_t cage, const std::vector<uint8_t> &memory, uint32_t lines = 0)
{
    const std::string path = BoardCageMemoryPath(TestDiscoveryDirectory(), cage);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(memory.data()),
               static_cast<std::streamsize>(memory.size()));
    ASSERT_TRUE(BoardPageCageInsert(BoardPageAttach(), cage, BOARD_CAGE_SFP, lines));
}

inline void XcvrTestRemove(uint32_t cage)
{
    ASSERT_TRUE(BoardPageCageRemove(BoardPageAttach(), cage));
}

// The PHY's write log of the cage, one "REG = VVVV" line each.
inline std::vector<std::string> XcvrTestPhyLog(uint32_t cage)
{
    std::ifstream file(BoardCagePhyLogPath(TestDiscoveryDirectory(), cage));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

inline bool XcvrTestTxDisabled(uint32_t cage)
{
    return (BoardPageCage(BoardPageAttach(), cage)->lines.load() & BOARD_CAGE_TX_DISABLED) != 0;
}

// Whether a valid module is in the carrier (primitive 0, selector 1).
inline bool XcvrTestValid(uint32_t carrierId)
{
    BOOL valid = FALSE;
    return XcvrApiDeviceValidGet(carrierId, 1, &valid) == XCVR_STATUS_SUCCESS && valid;
}

// The carrier's LED-state entry (primitive 5): flags, speed, duplex, 0.
inline std::vector<uint8_t> XcvrTestLedEntry(uint32_t carrierId)
{
    uint32_t table[128] = {};
    uint32_t length = 0;
    if (XcvrApiIdListGet(sizeof table, table, &length) != XCVR_STATUS_SUCCESS ||
        (carrierId + 1) * 4 > length)
        return {};
    const uint32_t entry = table[carrierId];
    return {static_cast<uint8_t>(entry >> 24), static_cast<uint8_t>(entry >> 16),
            static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry)};
}
