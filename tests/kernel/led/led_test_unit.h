// The LED control service in the test program as the kernel runs it: the
// standard main board (type 255) with its board logic, the unit
// information service filled by the real unit discovery (the board's LED
// and register records), the register driver, and the service on its own
// framework thread; both client libraries on the main thread (a
// non-framework thread that polls its events). Started once for the whole
// program. Tests add LEDs of their own as class-14 records that the
// auxiliary component defines at run time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_model.h"
#include "board_model_pld.h"
#include "board_page_led.h"
#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "led_server.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uds_template.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

inline constexpr uint32_t LED_TEST_CLASS = 14;
inline constexpr uint32_t LED_TEST_REGISTER_CLASS = 15;
inline constexpr uint32_t LED_TEST_RECORD_SIZE = 244;

// Colours of the board's LED elements.
inline constexpr uint32_t LED_TEST_GREEN = 0;
inline constexpr uint32_t LED_TEST_RED = 1;

inline ::testing::AssertionResult LedTestUnitStart()
{
    static bool started = false;
    static bool ready = false;
    if (started)
        return ready ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure() << "the unit did not start";
    started = true;
    TestDiscoveryBoardMake(
        "led-unit", R"({"main_board_type": 255, "memory_mb": 512, "pll_ratio": 10})", 255, 512);
    ::testing::AssertionResult result = TestFrameworkStart(TestDiscoveryBoardRemove);
    if (!result)
        return result;
    const boardModelConfigT config{10};
    if (!BoardModelInitialise(&config) || !BoardModelPldAttach())
        return ::testing::AssertionFailure() << "board model not attached";
    if (UisServerCreate() != SVR_STATUS_SUCCESS || RegisterServiceCreate() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "unit information or register driver not made";
    if (LedServiceCreate() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "service not created";
    if (LedServiceCreate() != SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE)
        return ::testing::AssertionFailure() << "service created twice";
    if (SvrStartThreads() != SVR_STATUS_SUCCESS ||
        SvrNonFrameworkThreadRegister(0, 64, 10, nullptr) != SVR_STATUS_SUCCESS ||
        !UisInterfaceInitialise() || RegisterDriverInitialise() != REGISTER_STATUS_SUCCESS ||
        TestDiscoveryStart() != SVR_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "threads or discovery not started";
    UisReadyWait(3);
    if (LedControlInitialise() != LED_STATUS_SUCCESS || LedAuxInitialise() != LED_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "clients not started";
    // The primitives are served once the service loaded the definitions.
    if (!TestWaitUntil([] {
            ledRecordT record = {};
            return LedIfaceRecordGet(0, &record) == LED_STATUS_SUCCESS;
        }))
        return ::testing::AssertionFailure() << "service never served";
    ready = true;
    return ::testing::AssertionSuccess();
}

// The id of the board's LED of that name (the word at 20 of its record).
inline uint32_t LedTestIdOf(const char *name)
{
    uint32_t index = UIS_INSTANCE_NONE;
    EXPECT_EQ(UisComptIndexByName(LED_TEST_CLASS, name, &index), UIS_STATUS_SUCCESS) << name;
    uint8_t record[LED_TEST_RECORD_SIZE] = {};
    EXPECT_EQ(UisComptGetConfig(LED_TEST_CLASS, index, record, sizeof(record)),
              UIS_STATUS_SUCCESS);
    return UtlWireGetU32(record + UDS_TEMPLATE_LOCAL_OFFSET);
}

// The logical register of that name.
inline uint32_t LedTestRegisterOf(const char *name)
{
    uint32_t index = UIS_INSTANCE_NONE;
    EXPECT_EQ(UisComptIndexByName(LED_TEST_REGISTER_CLASS, name, &index), UIS_STATUS_SUCCESS)
        << name;
    return index;
}

// An LED of a test's own: element count, the descriptor's two rules, the
// drive path and per element its colour and enable register.
struct ledTestLedT {
    uint32_t id;
    uint32_t elements;
    uint32_t singleLit;
    uint32_t wholeRelease;
    uint32_t drivePath;
    uint32_t colour[2];
    uint32_t enable[2];
};

// Its class-14 record, kept as the component whose instance is the id.
inline ::testing::AssertionResult LedTestRecordAdd(const ledTestLedT &led)
{
    std::vector<uint8_t> record(LED_TEST_RECORD_SIZE);
    UdsRecordHeaderWrite(record.data(), LED_TEST_RECORD_SIZE, led.id, LED_TEST_CLASS,
                         "LED_TEST_" + std::to_string(led.id), 80);
    UtlWirePutU32(record.data() + UDS_TEMPLATE_LOCAL_OFFSET, led.id);
    record[80] = static_cast<uint8_t>(led.elements);
    UtlWirePutU32(record.data() + 84, led.singleLit);
    UtlWirePutU32(record.data() + 88, led.wholeRelease);
    for (uint32_t element = 0; element < 2; ++element) {
        uint8_t *at = record.data() + 92 + 76 * element;
        UtlWirePutU32(at, led.colour[element]);
        UtlWirePutU32(at + 4, led.drivePath);
        UtlWirePutU32(at + 16, led.enable[element]);
    }
    const uisStatusT status = UisOp34(LED_TEST_CLASS, led.id, record.data(), LED_TEST_RECORD_SIZE);
    if (status != UIS_STATUS_SUCCESS)
        return ::testing::AssertionFailure() << "record " << led.id << " not added: " << status;
    return ::testing::AssertionSuccess();
}

// Adds the record and has the service define and enable the LED.
inline ::testing::AssertionResult LedTestLedDefine(const ledTestLedT &led)
{
    ::testing::AssertionResult added = LedTestRecordAdd(led);
    if (!added)
        return added;
    const int32_t defined = LedAuxInstanceAdd(led.id);
    const int32_t enabled = LedAuxInstanceMark(led.id);
    if (defined != LED_STATUS_SUCCESS || enabled != LED_STATUS_SUCCESS)
        return ::testing::AssertionFailure()
               << "LED " << led.id << " define " << defined << " enable " << enabled;
    return ::testing::AssertionSuccess();
}

// The board-logic changes of the LED of that history number that the ring
// still holds, oldest first.
inline std::vector<boardLedChangeT> LedTestHistory(uint32_t led)
{
    std::vector<boardLedChangeT> changes(BOARD_PAGE_LED_HISTORY);
    changes.resize(BoardPageLedHistoryGet(BoardPageAttach(), changes.data(),
                                          static_cast<uint32_t>(changes.size())));
    std::erase_if(changes, [led](const boardLedChangeT &change) { return change.led != led; });
    return changes;
}

// Whether the board-logic LED's element is lit now.
inline bool LedTestLit(uint32_t led, uint32_t element)
{
    return BoardLedElementLit(BoardPageAttach(), led, element);
}
