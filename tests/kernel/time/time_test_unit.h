// A unit for the time service's tests: a board directory of the test's own
// (with the clock chip's "rtc.json" when the test gives one), the board's
// port C with the clock chip and its driver, the unit information service
// holding the chip's component record, and the time service, reached from
// the calling thread through the client. Started once per process. (The
// service's console texts go to the event log, which the booted unit's
// tests read.)
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board_devices.h"
#include "board_model.h"
#include "board_model_rtc.h"
#include "board_rtc.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "time_interface.h"
#include "time_server.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

inline std::filesystem::path &TimeTestDirectory()
{
    static std::filesystem::path directory;
    return directory;
}

inline std::string TimeTestChipFile()
{
    std::ifstream file(TimeTestDirectory() / BOARD_RTC_FILE_NAME);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The chip's component record (class 13) with its pins on port C.
inline std::vector<uint8_t> TimeTestChipRecord()
{
    std::vector<uint8_t> record(BOARD_RTC_COMPONENT_SIZE, 0);
    UtlWirePutU32(record.data(), BOARD_RTC_COMPONENT_SIZE);
    UtlWirePutU32(record.data() + 12, BOARD_RTC_COMPONENT_CLASS);
    uint8_t *pins = record.data() + BOARD_RTC_PINS_OFFSET;
    const uint32_t data = BOARD_PORTC_DATA + 3;
    UtlWirePutU32(pins + 0, data);
    UtlWirePutU32(pins + 4, data);
    pins[8] = BOARD_RTC_PIN_CE;
    pins[10] = 1;
    UtlWirePutU32(pins + 12, data);
    UtlWirePutU32(pins + 16, data);
    UtlWirePutU32(pins + 20, BOARD_PORTC_DIRECTION + 3);
    pins[24] = BOARD_RTC_PIN_SCLK;
    pins[25] = BOARD_RTC_PIN_IO;
    pins[26] = BOARD_RTC_PIN_IO;
    return record;
}

// Starts the unit over a chip file holding `chip` ("" for none: a blank
// chip) and waits until the service answers.
inline ::testing::AssertionResult TimeTestUnitStart(const std::string &chip)
{
    namespace fs = std::filesystem;
    TimeTestDirectory() = fs::temp_directory_path() / ("time-unit-" + std::to_string(getpid()));
    fs::create_directories(TimeTestDirectory());
    if (!chip.empty())
        std::ofstream(TimeTestDirectory() / BOARD_RTC_FILE_NAME) << chip;
    setenv("QUILLON_BOARD_DIR", TimeTestDirectory().c_str(), 1);
    const ::testing::AssertionResult started = TestFrameworkStart([] {
        std::error_code error;
        fs::remove_all(TimeTestDirectory(), error);
    });
    if (!started)
        return started;
    const boardModelConfigT config{8};
    if (!BoardModelInitialise(&config) || !BoardModelRtcAttach() || !BoardRtcDriverRegister())
        return ::testing::AssertionFailure() << "board";
    if (UisServerCreate() != SVR_STATUS_SUCCESS || TimeServiceCreate() != SVR_STATUS_SUCCESS ||
        SvrStartThreads() != SVR_STATUS_SUCCESS ||
        SvrNonFrameworkThreadRegister(0, 16, 10, nullptr) != SVR_STATUS_SUCCESS ||
        !UisInterfaceInitialise())
        return ::testing::AssertionFailure() << "services";
    const std::vector<uint8_t> record = TimeTestChipRecord();
    if (UisOp34(BOARD_RTC_COMPONENT_CLASS, 0, record.data(),
                static_cast<uint32_t>(record.size())) != UIS_STATUS_SUCCESS ||
        !UisOp26(0) || !UisOp26(1) || !UisOp26(2))
        return ::testing::AssertionFailure() << "unit information";
    if (TimeInitialise() != TIME_SUCCESS)
        return ::testing::AssertionFailure() << "client";
    int32_t offset = -1;
    if (!TestWaitUntil([&] { return TimeIfaceUtcOffsetGet(&offset) == TIME_SUCCESS; }))
        return ::testing::AssertionFailure() << "the service does not answer";
    return ::testing::AssertionSuccess();
}
