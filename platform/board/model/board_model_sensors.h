// The environment sensors the board's hardware monitors read, as the
// launcher sets them (`boardctl sensor set NAME VALUE`, `fan set NAME RPM`)
// and the monitor chips' models convert them into register values. One
// table, so the names the launcher takes and the channels the models play
// cannot drift apart.
//
// Values are kept in thousandths of the sensor's unit (millivolts,
// thousandths of a degree Celsius, thousandths of a revolution per minute)
// in the board page; a sensor the launcher never set reads its default,
// which sits at the board's nominal value, so no limit is crossed at
// power-on.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "board_page.h"

enum class boardSensorKindT : uint32_t { Voltage, Temperature, Fan };

// Which chip reads a sensor: the main board's LM85, or the monitor of the
// uplink module in the left (1) or right (2) module bay.
enum class boardSensorChipT : uint32_t { Lm85, Uplink1, Uplink2 };

// The chip's input a sensor feeds, named as the chip's inputs are.
enum class boardSensorInputT : uint32_t {
    V2v5,       // 2.5 V input
    Vccp,       // LM85 Vccp; the uplink monitor's Vccp1
    Vccp2,      // uplink monitor only
    V3v3,
    V5,
    V12,
    Local,      // LM85 local temperature; the uplink monitor's internal one
    Remote1,    // LM85 only
    Remote2,    // LM85 only
    Fan1,
    Fan2,
    Fan3,       // LM85 only
    Fan4,       // LM85 only
};

struct boardSensorT {
    const char *name;
    boardSensorChipT chip;
    boardSensorInputT input;
    boardSensorKindT kind;
    int32_t defaultMilli;
};

// The fans' tachometer pulses per revolution on this board.
inline constexpr uint32_t BOARD_SENSOR_FAN_PULSE_FACTOR = 2;

inline constexpr std::array<boardSensorT, 30> BOARD_SENSORS = {{
    {"lm85.2v5", boardSensorChipT::Lm85, boardSensorInputT::V2v5, boardSensorKindT::Voltage, 2500},
    {"lm85.vccp", boardSensorChipT::Lm85, boardSensorInputT::Vccp, boardSensorKindT::Voltage, 1650},
    {"lm85.3v3", boardSensorChipT::Lm85, boardSensorInputT::V3v3, boardSensorKindT::Voltage, 3300},
    // The board's 1.8 V rail is wired to the chip's 5 V input.
    {"lm85.5v", boardSensorChipT::Lm85, boardSensorInputT::V5, boardSensorKindT::Voltage, 1800},
    {"lm85.12v", boardSensorChipT::Lm85, boardSensorInputT::V12, boardSensorKindT::Voltage, 12000},
    {"lm85.local", boardSensorChipT::Lm85, boardSensorInputT::Local, boardSensorKindT::Temperature,
     35000},
    {"lm85.remote1", boardSensorChipT::Lm85, boardSensorInputT::Remote1,
     boardSensorKindT::Temperature, 30000},
    {"lm85.remote2", boardSensorChipT::Lm85, boardSensorInputT::Remote2,
     boardSensorKindT::Temperature, 40000},
    {"lm85.fan1", boardSensorChipT::Lm85, boardSensorInputT::Fan1, boardSensorKindT::Fan, 0},
    {"lm85.fan2", boardSensorChipT::Lm85, boardSensorInputT::Fan2, boardSensorKindT::Fan, 0},
    {"lm85.fan3", boardSensorChipT::Lm85, boardSensorInputT::Fan3, boardSensorKindT::Fan, 0},
    {"lm85.fan4", boardSensorChipT::Lm85, boardSensorInputT::Fan4, boardSensorKindT::Fan, 0},
    {"uplink1.2v5", boardSensorChipT::Uplink1, boardSensorInputT::V2v5, boardSensorKindT::Voltage,
     2500},
    {"uplink1.vccp1", boardSensorChipT::Uplink1, boardSensorInputT::Vccp,
     boardSensorKindT::Voltage, 1650},
    {"uplink1.vccp2", boardSensorChipT::Uplink1, boardSensorInputT::Vccp2,
     boardSensorKindT::Voltage, 1800},
    {"uplink1.3v3", boardSensorChipT::Uplink1, boardSensorInputT::V3v3, boardSensorKindT::Voltage,
     3300},
    {"uplink1.5v", boardSensorChipT::Uplink1, boardSensorInputT::V5, boardSensorKindT::Voltage,
     5000},
    {"uplink1.12v", boardSensorChipT::Uplink1, boardSensorInputT::V12, boardSensorKindT::Voltage,
     12000},
    {"uplink1.internal", boardSensorChipT::Uplink1, boardSensorInputT::Local,
     boardSensorKindT::Temperature, 40000},
    {"uplink1.fan1", boardSensorChipT::Uplink1, boardSensorInputT::Fan1, boardSensorKindT::Fan,
     5000000},
    {"uplink1.fan2", boardSensorChipT::Uplink1, boardSensorInputT::Fan2, boardSensorKindT::Fan,
     5000000},
    {"uplink2.2v5", boardSensorChipT::Uplink2, boardSensorInputT::V2v5, boardSensorKindT::Voltage,
     2500},
    {"uplink2.vccp1", boardSensorChipT::Uplink2, boardSensorInputT::Vccp,
     boardSensorKindT::Voltage, 1650},
    {"uplink2.vccp2", boardSensorChipT::Uplink2, boardSensorInputT::Vccp2,
     boardSensorKindT::Voltage, 1800},
    {"uplink2.3v3", boardSensorChipT::Uplink2, boardSensorInputT::V3v3, boardSensorKindT::Voltage,
     3300},
    {"uplink2.5v", boardSensorChipT::Uplink2, boardSensorInputT::V5, boardSensorKindT::Voltage,
     5000},
    {"uplink2.12v", boardSensorChipT::Uplink2, boardSensorInputT::V12, boardSensorKindT::Voltage,
     12000},
    {"uplink2.internal", boardSensorChipT::Uplink2, boardSensorInputT::Local,
     boardSensorKindT::Temperature, 40000},
    {"uplink2.fan1", boardSensorChipT::Uplink2, boardSensorInputT::Fan1, boardSensorKindT::Fan,
     5000000},
    {"uplink2.fan2", boardSensorChipT::Uplink2, boardSensorInputT::Fan2, boardSensorKindT::Fan,
     5000000},
}};
static_assert(BOARD_SENSORS.size() <= BOARD_PAGE_SENSORS);

// The sensor's index in BOARD_SENSORS; -1 for a name not there.
inline int32_t BoardSensorFind(const char *name)
{
    for (uint32_t index = 0; index < BOARD_SENSORS.size(); ++index) {
        if (std::strcmp(BOARD_SENSORS[index].name, name) == 0)
            return static_cast<int32_t>(index);
    }
    return -1;
}

// The index of a chip's input; -1 when the chip has no such sensor.
inline int32_t BoardSensorOf(boardSensorChipT chip, boardSensorInputT input)
{
    for (uint32_t index = 0; index < BOARD_SENSORS.size(); ++index) {
        if (BOARD_SENSORS[index].chip == chip && BOARD_SENSORS[index].input == input)
            return static_cast<int32_t>(index);
    }
    return -1;
}

// A sensor's value in thousandths: what the launcher set, else the default.
inline int32_t BoardSensorMilliGet(const boardPageT *page, uint32_t index)
{
    if ((page->sensorsSet.load() & (1u << index)) == 0)
        return BOARD_SENSORS[index].defaultMilli;
    return page->sensors[index].load();
}

// Sets a sensor's value (the launcher's side) and tells the kernel.
inline void BoardSensorMilliSet(boardPageT *page, uint32_t index, int32_t milli)
{
    page->sensors[index].store(milli);
    page->sensorsSet.fetch_or(1u << index);
    BoardPageHardwareChanged(page);
}

// Whether a value in thousandths is one the launcher takes for a sensor of
// its kind: 0 to 100 V, -273 to 1000 degrees Celsius, 0 to 1000000 RPM. The
// chips' models convert only values in these ranges, so every way into the
// board page (the control commands, the state file) keeps to them.
inline bool BoardSensorMilliValid(uint32_t index, int64_t milli)
{
    struct rangeT {
        int64_t minimumMilli;
        int64_t maximumMilli;
    };
    // Indexed by boardSensorKindT.
    constexpr rangeT ranges[] = {{0, 100000}, {-273000, 1000000}, {0, 1000000000}};
    const rangeT &range = ranges[static_cast<uint32_t>(BOARD_SENSORS[index].kind)];
    return milli >= range.minimumMilli && milli <= range.maximumMilli;
}
