// An uplink module's environment monitor (LM87 register layout): six
// voltage inputs, the internal temperature (whole degrees in 0x27, the
// half degree in bit 7 of 0x4B), two fan counters whose divisors sit in
// 0x47, and interrupt status registers 0x41 and 0x42 computed from the
// readings against the limit registers 0x2B to 0x3C.
#include <algorithm>
#include <array>

#include "board_model_envmon_int.h"

namespace {

using input = boardSensorInputT;

constexpr uint8_t READINGS_FIRST = 0x20;
constexpr uint8_t READINGS_LAST = 0x29;
constexpr uint8_t LIMITS_FIRST = 0x2B;
constexpr uint8_t LIMITS_LAST = 0x3C;
constexpr uint8_t STATUS_1 = 0x41;
constexpr uint8_t STATUS_2 = 0x42;
constexpr uint8_t FAN_DIVISORS = 0x47;
constexpr uint32_t FAN_1_DIVISOR_SHIFT = 4;
constexpr uint32_t FAN_2_DIVISOR_SHIFT = 6;
constexpr uint8_t FAN_DIVISORS_POWER_ON = 0x50;  // both fans divided by 2
constexpr uint8_t TEMPERATURE_MODE = 0x4B;
constexpr uint8_t HALF_DEGREE_BIT = 0x80;
constexpr uint8_t TEMPERATURE = 0x27;
constexpr uint8_t TEMPERATURE_HIGH = 0x39;
constexpr uint8_t TEMPERATURE_LOW = 0x3A;
constexpr uint8_t TEMPERATURE_STATUS_BIT = 0x10;  // in register 1
constexpr uint8_t TEMPERATURE_OPEN_LOW = 0x80;    // -128 degrees
constexpr uint8_t TEMPERATURE_OPEN_HIGH = 0x7F;   // 127 degrees
constexpr uint8_t LIMIT_OPEN_LOW = 0x00;
constexpr uint8_t LIMIT_OPEN_HIGH = 0xFF;
// A fan's count: clock ticks over one period; the largest count means
// stopped or too slow to count.
constexpr uint64_t FAN_CLOCK = 2700000;
constexpr uint32_t COUNT_STOPPED = 0xFF;

// A voltage input: its reading, limits (high, then low) and status bit.
struct uplinkVoltageT {
    boardSensorInputT input;
    uint8_t reading;
    uint8_t high;
    uint8_t low;
    uint32_t stepTenMicrovolts;
    uint8_t statusRegister;
    uint8_t statusBit;
};
constexpr std::array<uplinkVoltageT, 6> voltages_f = {{
    {input::V2v5, 0x20, 0x2B, 0x2C, 1302, STATUS_1, 0x01},
    {input::Vccp, 0x21, 0x2D, 0x2E, 1406, STATUS_1, 0x02},
    {input::V3v3, 0x22, 0x2F, 0x30, 1719, STATUS_1, 0x04},
    {input::V5, 0x23, 0x31, 0x32, 2604, STATUS_1, 0x08},
    {input::V12, 0x24, 0x33, 0x34, 6247, STATUS_2, 0x01},
    {input::Vccp2, 0x25, 0x35, 0x36, 1406, STATUS_2, 0x02},
}};

// A fan: its count, its count limit, the divisor's bits and status bit.
struct uplinkFanT {
    boardSensorInputT input;
    uint8_t count;
    uint8_t limit;
    uint32_t divisorShift;
    uint8_t statusBit;  // in register 1
};
constexpr std::array<uplinkFanT, 2> fans_f = {{
    {input::Fan1, 0x28, 0x3B, FAN_1_DIVISOR_SHIFT, 0x40},
    {input::Fan2, 0x29, 0x3C, FAN_2_DIVISOR_SHIFT, 0x80},
}};

// The module in the left bay carries the first uplink's sensors.
boardSensorChipT chipOf(const boardI2cDeviceT &device)
{
    return device.bay == 1 ? boardSensorChipT::Uplink2 : boardSensorChipT::Uplink1;
}

uint8_t voltageByte(const boardI2cDeviceT &device, const uplinkVoltageT &voltage)
{
    return boardEnvmonVoltageCount(boardEnvmonMilli(chipOf(device), voltage.input),
                                   voltage.stepTenMicrovolts);
}

int32_t temperatureMilli(const boardI2cDeviceT &device)
{
    return boardEnvmonMilli(chipOf(device), input::Local);
}

uint8_t temperatureByte(const boardI2cDeviceT &device)
{
    return boardEnvmonTemperatureByte(boardEnvmonWholeBelow(temperatureMilli(device)));
}

bool halfDegree(const boardI2cDeviceT &device)
{
    const int64_t milli = temperatureMilli(device);
    return milli - boardEnvmonWholeBelow(milli) * 1000 >= 500;
}

uint8_t fanCount(const boardI2cDeviceT &device, const uplinkFanT &fan)
{
    const int32_t milliRpm = boardEnvmonMilli(chipOf(device), fan.input);
    const uint64_t divisor = 1u << ((device.memory[FAN_DIVISORS] >> fan.divisorShift) & 0x3);
    if (milliRpm <= 0)
        return COUNT_STOPPED;
    const uint64_t count =
        FAN_CLOCK * 1000 /
        (divisor * BOARD_SENSOR_FAN_PULSE_FACTOR * static_cast<uint64_t>(milliRpm));
    return static_cast<uint8_t>(std::min<uint64_t>(count, COUNT_STOPPED));
}

// The two status registers: a voltage or the temperature outside its
// limits, a fan slower than its limit (a count above it).
std::array<uint8_t, 2> statusBytes(const boardI2cDeviceT &device)
{
    std::array<uint8_t, 2> status{};
    for (const uplinkVoltageT &voltage : voltages_f)
        if (boardEnvmonOutside(voltageByte(device, voltage), device.memory[voltage.low],
                               device.memory[voltage.high], false))
            status[voltage.statusRegister - STATUS_1] |= voltage.statusBit;
    if (boardEnvmonOutside(temperatureByte(device), device.memory[TEMPERATURE_LOW],
                           device.memory[TEMPERATURE_HIGH], true))
        status[0] |= TEMPERATURE_STATUS_BIT;
    for (const uplinkFanT &fan : fans_f)
        if (fanCount(device, fan) > device.memory[fan.limit])
            status[0] |= fan.statusBit;
    return status;
}

}  // namespace

uint8_t boardEnvmonUplinkRegister(const boardI2cDeviceT &device, uint8_t reg)
{
    for (const uplinkVoltageT &voltage : voltages_f)
        if (reg == voltage.reading)
            return voltageByte(device, voltage);
    for (const uplinkFanT &fan : fans_f)
        if (reg == fan.count)
            return fanCount(device, fan);
    if (reg == TEMPERATURE)
        return temperatureByte(device);
    if (reg >= READINGS_FIRST && reg <= READINGS_LAST)
        return 0;  // an input nothing is wired to
    if (reg == STATUS_1 || reg == STATUS_2)
        return statusBytes(device)[reg - STATUS_1];
    if (reg == TEMPERATURE_MODE)
        return static_cast<uint8_t>((device.memory[reg] & ~HALF_DEGREE_BIT) |
                                    (halfDegree(device) ? HALF_DEGREE_BIT : 0));
    return device.memory[reg];
}

bool boardEnvmonUplinkWritable(uint8_t reg)
{
    return (reg < READINGS_FIRST || reg > READINGS_LAST) && reg != STATUS_1 && reg != STATUS_2;
}

void boardEnvmonUplinkPowerOn(boardI2cDeviceT *device)
{
    for (uint32_t reg = LIMITS_FIRST; reg <= LIMITS_LAST; ++reg)
        device->memory[reg] = LIMIT_OPEN_HIGH;
    for (const uplinkVoltageT &voltage : voltages_f)
        device->memory[voltage.low] = LIMIT_OPEN_LOW;
    device->memory[TEMPERATURE_HIGH] = TEMPERATURE_OPEN_HIGH;
    device->memory[TEMPERATURE_LOW] = TEMPERATURE_OPEN_LOW;
    device->memory[FAN_DIVISORS] = FAN_DIVISORS_POWER_ON;
}
