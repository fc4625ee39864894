// The main board's LM85: five voltage inputs, the local and two remote
// temperatures, four tachometers, and interrupt status registers 1 (0x41)
// and 2 (0x42, flagged in bit 7 of register 1) computed from the readings
// against the limit registers 0x44 to 0x5B.
#include <algorithm>
#include <array>

#include "board_model_envmon_int.h"

namespace {

using input = boardSensorInputT;

constexpr uint8_t READINGS_FIRST = 0x20;
constexpr uint8_t READINGS_LAST = 0x2F;
constexpr uint8_t STATUS_1 = 0x41;
constexpr uint8_t STATUS_2 = 0x42;
constexpr uint8_t STATUS_2_FLAG = 0x80;
constexpr uint8_t LIMITS_FIRST = 0x44;
constexpr uint8_t LIMITS_LAST = 0x5B;
constexpr uint8_t LIMIT_OPEN_LOW = 0x00;
constexpr uint8_t LIMIT_OPEN_HIGH = 0xFF;
constexpr uint8_t TEMPERATURE_OPEN_LOW = 0x81;   // -127 degrees
constexpr uint8_t TEMPERATURE_OPEN_HIGH = 0x7F;  // 127 degrees
// A tachometer's count: clock ticks over the pulses of one period.
constexpr uint64_t TACH_CLOCK = 5400054;
constexpr uint32_t COUNT_MAX = 0xFFFF;

// A reading with its limits and its status bit (register, bit mask).
struct lm85InputT {
    boardSensorInputT input;
    uint8_t reading;
    uint8_t low;
    uint8_t high;
    uint8_t statusRegister;
    uint8_t statusBit;
};

struct lm85VoltageT {
    lm85InputT place;
    uint32_t stepTenMicrovolts;
};
constexpr std::array<lm85VoltageT, 5> voltages_f = {{
    {{input::V2v5, 0x20, 0x44, 0x45, STATUS_1, 0x01}, 1302},
    {{input::Vccp, 0x21, 0x46, 0x47, STATUS_1, 0x02}, 1176},
    {{input::V3v3, 0x22, 0x48, 0x49, STATUS_1, 0x04}, 1718},
    {{input::V5, 0x23, 0x4A, 0x4B, STATUS_1, 0x08}, 2604},
    {{input::V12, 0x24, 0x4C, 0x4D, STATUS_2, 0x01}, 6275},
}};

// The remote diodes' registers hold the temperature plus an offset.
struct lm85TemperatureT {
    lm85InputT place;
    int32_t offset;
};
constexpr std::array<lm85TemperatureT, 3> temperatures_f = {{
    {{input::Remote1, 0x25, 0x4E, 0x4F, STATUS_1, 0x10}, 6},
    {{input::Local, 0x26, 0x50, 0x51, STATUS_1, 0x20}, 0},
    {{input::Remote2, 0x27, 0x52, 0x53, STATUS_1, 0x40}, 10},
}};

// A tachometer: its count (low byte, then high byte) and its minimum-speed
// count limit (low, high) in 0x42.
constexpr std::array<lm85InputT, 4> tachometers_f = {{
    {input::Fan1, 0x28, 0x54, 0x55, STATUS_2, 0x04},
    {input::Fan2, 0x2A, 0x56, 0x57, STATUS_2, 0x08},
    {input::Fan3, 0x2C, 0x58, 0x59, STATUS_2, 0x10},
    {input::Fan4, 0x2E, 0x5A, 0x5B, STATUS_2, 0x20},
}};

int32_t milliOf(boardSensorInputT which) { return boardEnvmonMilli(boardSensorChipT::Lm85, which); }

uint8_t voltageByte(const lm85VoltageT &voltage)
{
    return boardEnvmonVoltageCount(milliOf(voltage.place.input), voltage.stepTenMicrovolts);
}

uint8_t temperatureByte(const lm85TemperatureT &temperature)
{
    const int64_t degrees =
        boardEnvmonWholeBelow(static_cast<int64_t>(milliOf(temperature.place.input)) + 500);
    return boardEnvmonTemperatureByte(degrees + temperature.offset);
}

// The count of a fan turning at the sensor's speed; a stopped fan reads 0
// and one too slow for 16 bits the largest count.
uint32_t tachometerCount(const lm85InputT &tachometer)
{
    const int32_t milliRpm = milliOf(tachometer.input);
    if (milliRpm <= 0)
        return 0;
    const uint64_t count =
        TACH_CLOCK * BOARD_SENSOR_FAN_PULSE_FACTOR * 1000 / (2 * static_cast<uint64_t>(milliRpm));
    return static_cast<uint32_t>(std::min<uint64_t>(count, COUNT_MAX));
}

// A stopped fan counts 0, below any limit; it is too slow for every
// minimum but the largest count, which sets none.
bool tachometerSlow(uint32_t count, uint32_t limit)
{
    return count > limit || (count == 0 && limit != COUNT_MAX);
}

uint32_t wordAt(const boardI2cDeviceT &device, uint8_t low)
{
    return device.memory[low] | static_cast<uint32_t>(device.memory[low + 1]) << 8;
}

// The two status registers: a voltage or temperature outside its limits,
// a fan slower than its minimum (a count above the limit, or a stopped fan
// once a minimum is set).
std::array<uint8_t, 2> statusBytes(const boardI2cDeviceT &device)
{
    std::array<uint8_t, 2> status{};
    const auto flag = [&status](const lm85InputT &place) {
        status[place.statusRegister - STATUS_1] |= place.statusBit;
    };
    for (const lm85VoltageT &voltage : voltages_f)
        if (boardEnvmonOutside(voltageByte(voltage), device.memory[voltage.place.low],
                               device.memory[voltage.place.high], false))
            flag(voltage.place);
    for (const lm85TemperatureT &temperature : temperatures_f)
        if (boardEnvmonOutside(temperatureByte(temperature), device.memory[temperature.place.low],
                               device.memory[temperature.place.high], true))
            flag(temperature.place);
    for (const lm85InputT &tachometer : tachometers_f)
        if (tachometerSlow(tachometerCount(tachometer), wordAt(device, tachometer.low)))
            flag(tachometer);
    if (status[1] != 0)
        status[0] |= STATUS_2_FLAG;
    return status;
}

}  // namespace

uint8_t boardEnvmonLm85Register(const boardI2cDeviceT &device, uint8_t reg)
{
    for (const lm85VoltageT &voltage : voltages_f)
        if (reg == voltage.place.reading)
            return voltageByte(voltage);
    for (const lm85TemperatureT &temperature : temperatures_f)
        if (reg == temperature.place.reading)
            return temperatureByte(temperature);
    for (const lm85InputT &tachometer : tachometers_f) {
        if (reg == tachometer.reading)
            return static_cast<uint8_t>(tachometerCount(tachometer));
        if (reg == tachometer.reading + 1)
            return static_cast<uint8_t>(tachometerCount(tachometer) >> 8);
    }
    if (reg == STATUS_1 || reg == STATUS_2)
        return statusBytes(device)[reg - STATUS_1];
    return device.memory[reg];
}

bool boardEnvmonLm85Writable(uint8_t reg)
{
    return (reg < READINGS_FIRST || reg > READINGS_LAST) && reg != STATUS_1 && reg != STATUS_2;
}

void boardEnvmonLm85PowerOn(boardI2cDeviceT *device)
{
    for (uint32_t reg = LIMITS_FIRST; reg <= LIMITS_LAST; reg += 2) {
        device->memory[reg] = LIMIT_OPEN_LOW;
        device->memory[reg + 1] = LIMIT_OPEN_HIGH;
    }
    for (const lm85TemperatureT &temperature : temperatures_f) {
        device->memory[temperature.place.low] = TEMPERATURE_OPEN_LOW;
        device->memory[temperature.place.high] = TEMPERATURE_OPEN_HIGH;
    }
    for (const lm85InputT &tachometer : tachometers_f) {
        device->memory[tachometer.low] = LIMIT_OPEN_HIGH;
        device->memory[tachometer.high] = LIMIT_OPEN_HIGH;
    }
}
