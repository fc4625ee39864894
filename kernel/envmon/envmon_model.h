// The environment monitor's model: the monitored devices (instances) and
// the monitored quantities of each (variables), as the monitor's files and
// its chip drivers (envmon_driver.h) share them. Everything here lives on
// the "Environment_Monitoring_Service" thread.
#pragma once

#include <array>
#include <cstdint>

#include "envmon_interface.h"
#include "svr_context.h"
#include "utl_container.h"

// The chip driver that serves an instance (its device kind).
inline constexpr uint32_t ENVMON_DEVICE_UPLINK = 0;  // uplink monitor, LM87 register layout
inline constexpr uint32_t ENVMON_DEVICE_LM85 = 1;    // the main board's LM85
inline constexpr uint32_t ENVMON_DEVICE_PSU = 2;     // a power supply in a bay (no chip)
inline constexpr uint32_t ENVMON_DEVICE_FOM = 3;     // a fan-only module in a bay (no chip)

// Where an instance sits (its location, the bay code for bay devices).
inline constexpr uint32_t ENVMON_LOCATION_BOARD = 0;
inline constexpr uint32_t ENVMON_LOCATION_UPLINK = 1;
inline constexpr uint32_t ENVMON_LOCATION_BAY1 = 2;
inline constexpr uint32_t ENVMON_LOCATION_BAY2 = 3;

// A variable's type (ENVMON_KIND_VOLTAGE, _TEMPERATURE, _FAN of the client)
// and class (0 PSU voltage state, 1 bay temperature state, 2 bay fan state,
// then ENVMON_CLASS_VOLTAGE, _TEMPERATURE, _FAN); classes 0 to 2 carry no
// reading and have decimals ENVMON_DECIMALS_NONE.
inline constexpr uint32_t ENVMON_CLASS_PSU_VOLTAGE_STATE = 0;
inline constexpr uint32_t ENVMON_CLASS_BAY_TEMPERATURE_STATE = 1;
inline constexpr uint32_t ENVMON_CLASS_BAY_FAN_STATE = 2;
inline constexpr uint32_t ENVMON_DECIMALS_NONE = 7;

// Texts of values and limits: at most 10 characters and the terminator.
using envmonTextT = std::array<char, ENVMON_VALUE_TEXT_SIZE>;

struct envmonVariableT;

// One monitored device.
struct envmonInstanceT {
    uint32_t kind = 0;       // ENVMON_DEVICE_*
    uint32_t location = 0;   // ENVMON_LOCATION_*
    uint8_t deviceId = 0;    // unique among the instances; the list's order
    uint32_t device = 0;     // the chip's I2C logical index (kinds 0 and 1), else 0
    utlContainerT *variables = nullptr;  // envmonVariableT, sorted by id
    uint32_t interruptMask = 0;      // channel c is bit c - 1
    uint32_t deviceFlagMask = 0;     // 1 masks the chip's device-level flag
    uint32_t totalFails = 0;         // failed hardware-status reads
    uint32_t consecutiveFails = 0;
};

// One monitored quantity of a device.
struct envmonVariableT {
    uint32_t id = 0;           // unique over the run, never reused
    uint32_t type = 0;         // ENVMON_KIND_VOLTAGE, _TEMPERATURE, _FAN
    uint32_t unit = 0;         // board id of the module carrying the sensor, 0 the main board
    uint32_t index = 0;        // ordinal within its device's table, from 1
    uint8_t channel = 0;       // the chip's channel, 0 its device-level temperature
    std::array<char, 31> description{};  // at most 30 characters
    uint32_t variableClass = 0;  // 0..5 (see above)
    uint32_t decimals = 0;       // 0..6, ENVMON_DECIMALS_NONE without reading
    int32_t upper = 0;
    int32_t lower = 0;
    int32_t spare = 0;
    int32_t nominal = 0;
    // Classes 3 to 5 only; empty for the others. The limit texts show what
    // the chip holds once its limits were written.
    envmonTextT upperText{};
    envmonTextT nominalText{};
    envmonTextT lowerText{};
    envmonTextT spareText{};
    uint32_t normal = 1;         // 0 while an alarm stands
    uint8_t pulseFactor = 0;     // fans: the speed formulas' factor; 0 for others
    uint8_t fanDivisor = 0;      // uplink fans: 1, 2, 4 or 8; 0 for others
    svrHandleT timer = 0;        // the one-shot 10 s alarm-clear timer
    envmonInstanceT *instance = nullptr;
    uint32_t totalFails = 0;     // failed value reads
    uint32_t consecutiveFails = 0;
};
