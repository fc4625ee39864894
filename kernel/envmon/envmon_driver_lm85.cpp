// The main board's LM85 (device kind 1): five voltage inputs, the local
// and two remote temperatures (the remote readings carry an offset the
// limits do not) and four tachometers whose 16-bit count falls as the fan
// speeds up.
#include <array>

#include "envmon_driver_int.h"

namespace {

constexpr uint8_t STATUS_1 = 0x41;
constexpr uint8_t STATUS_2 = 0x42;
constexpr uint8_t STATUS_2_FLAG = 0x80;
constexpr int32_t TEMPERATURE_MIN = -127;
constexpr int32_t TEMPERATURE_MAX = 127;
constexpr int32_t TENTHS = 10;
// speed = TACH_CLOCK × pulse factor / (2 × count)
constexpr uint64_t TACH_CLOCK = 5400054;
constexpr uint64_t COUNT_MAX = 0xFFFF;
constexpr uint8_t COUNT_LOW_MASK = 0xFC;  // the low byte's two lowest bits are not counted

constexpr std::array<envmonVoltageInputT, 5> voltages_f = {{
    {22, 0x20, 0x45, 0x44, 1302, 332000},
    {23, 0x21, 0x47, 0x46, 1176, 300000},
    {4, 0x22, 0x49, 0x48, 1718, 438000},
    {20, 0x23, 0x4B, 0x4A, 2604, 664000},
    {21, 0x24, 0x4D, 0x4C, 6275, 1600000},
}};
static_assert(EnvmonVoltageScalesFit(voltages_f));

struct lm85TemperatureT {
    uint8_t channel;
    uint8_t reading;
    uint8_t high;
    uint8_t low;
    int32_t offset;  // added to the reading, in degrees
};
constexpr std::array<lm85TemperatureT, 3> temperatures_f = {{
    {0, 0x26, 0x51, 0x50, 0},
    {16, 0x27, 0x53, 0x52, -10},
    {18, 0x25, 0x4F, 0x4E, -6},
}};

// A tachometer: its count's low register (the high one follows) and its
// minimum-speed count limit's low register (likewise).
struct lm85TachometerT {
    uint8_t channel;
    uint8_t count;
    uint8_t limit;
};
constexpr std::array<lm85TachometerT, 4> tachometers_f = {{
    {11, 0x28, 0x54},
    {12, 0x2A, 0x56},
    {9, 0x2C, 0x58},
    {14, 0x2E, 0x5A},
}};

constexpr std::array<envmonStatusBitT, 12> statusBits_f = {{
    {0, 0x01, 22},
    {0, 0x02, 23},
    {0, 0x04, 4},
    {0, 0x08, 20},
    {0, 0x10, 18},
    {0, 0x20, 0},
    {0, 0x40, 16},
    {1, 0x01, 21},
    {1, 0x04, 11},
    {1, 0x08, 12},
    {1, 0x10, 9},
    {1, 0x20, 14},
}};

BOOL wordRead(uint32_t device, uint8_t low, uint32_t *word)
{
    uint8_t lowByte = 0;
    uint8_t highByte = 0;
    if (!EnvmonChipRead(device, low, &lowByte) || !EnvmonChipRead(device, low + 1, &highByte))
        return FALSE;
    *word = (lowByte & COUNT_LOW_MASK) + 256u * highByte;
    return TRUE;
}

// A stopped fan (count 0) reads 0 rpm.
uint64_t speedOf(uint32_t count, uint32_t pulseFactor)
{
    return count == 0 ? 0 : TACH_CLOCK * pulseFactor / (2u * count);
}

uint32_t valueRead(uint32_t device, uint32_t channel, uint32_t pulseFactor, envmonTextT *text)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, channel))
        return EnvmonVoltageValueRead(device, *voltage, text);
    if (const lm85TemperatureT *temperature = EnvmonInputFind(temperatures_f, channel)) {
        uint8_t reading = 0;
        if (!EnvmonChipRead(device, temperature->reading, &reading))
            return ENVMON_DRIVER_FAILED;
        const int32_t degrees = static_cast<int8_t>(reading) + temperature->offset;
        return EnvmonResultOf(EnvmonTextSet(text, static_cast<int64_t>(degrees) * TENTHS,
                                            ENVMON_TEMPERATURE_DECIMALS));
    }
    if (const lm85TachometerT *tachometer = EnvmonInputFind(tachometers_f, channel)) {
        uint32_t count = 0;
        if (!wordRead(device, tachometer->count, &count))
            return ENVMON_DRIVER_FAILED;
        return EnvmonResultOf(EnvmonTextSet(text, static_cast<int64_t>(speedOf(count, pulseFactor)),
                                            ENVMON_FAN_DECIMALS));
    }
    return ENVMON_DRIVER_FAILED;
}

// Register 2 is read only when register 1 flags it.
uint32_t statusRead(uint32_t device, uint32_t *status, uint32_t *deviceFlag)
{
    uint8_t bytes[2] = {};
    if (!EnvmonChipRead(device, STATUS_1, &bytes[0]))
        return ENVMON_DRIVER_FAILED;
    if ((bytes[0] & STATUS_2_FLAG) != 0 && !EnvmonChipRead(device, STATUS_2, &bytes[1]))
        return ENVMON_DRIVER_FAILED;
    EnvmonStatusBuild(statusBits_f, bytes, status, deviceFlag);
    return ENVMON_DRIVER_OK;
}

uint32_t rangeGet(const envmonVariableT *variable, envmonTextT *minimum, envmonTextT *maximum)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, variable->channel))
        return EnvmonVoltageRangeGet(*voltage, minimum, maximum);
    if (EnvmonInputFind(temperatures_f, variable->channel) != nullptr)
        return EnvmonResultOf(
            EnvmonTextSet(minimum, TEMPERATURE_MIN * TENTHS, ENVMON_TEMPERATURE_DECIMALS) &&
            EnvmonTextSet(maximum, TEMPERATURE_MAX * TENTHS, ENVMON_TEMPERATURE_DECIMALS));
    int32_t nominal = 0;
    if (EnvmonInputFind(tachometers_f, variable->channel) == nullptr ||
        variable->pulseFactor == 0 ||
        !EnvmonTextGet(variable->nominalText.data(), ENVMON_FAN_DECIMALS, &nominal))
        return ENVMON_DRIVER_FAILED;
    // The lowest speed whose count still fits 16 bits.
    const uint64_t slowest =
        (TACH_CLOCK * variable->pulseFactor + 2 * COUNT_MAX - 1) / (2 * COUNT_MAX);
    return EnvmonResultOf(
        EnvmonTextSet(minimum, static_cast<int64_t>(slowest), ENVMON_FAN_DECIMALS) &&
        EnvmonTextSet(maximum, nominal, ENVMON_FAN_DECIMALS));
}

// Limits in whole degrees, written as they are (no reading offset).
uint32_t temperatureLimitsWrite(uint32_t device, const lm85TemperatureT &temperature,
                                const envmonVariableT *variable)
{
    int32_t upper = 0;
    int32_t lower = 0;
    if (!EnvmonTextGet(variable->upperText.data(), 0, &upper) ||
        !EnvmonTextGet(variable->lowerText.data(), 0, &lower))
        return ENVMON_DRIVER_FAILED;
    if (lower < TEMPERATURE_MIN || lower > upper || upper > TEMPERATURE_MAX)
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(EnvmonChipWrite(device, temperature.high, static_cast<uint8_t>(upper)) &&
                          EnvmonChipWrite(device, temperature.low, static_cast<uint8_t>(lower)));
}

// The minimum speed as the count limit: low byte, then high byte.
uint32_t tachometerLimitsWrite(uint32_t device, const lm85TachometerT &tachometer,
                               const envmonVariableT *variable)
{
    int32_t minimum = 0;
    int32_t nominal = 0;
    if (variable->pulseFactor == 0 ||
        !EnvmonTextGet(variable->lowerText.data(), ENVMON_FAN_DECIMALS, &minimum) ||
        !EnvmonTextGet(variable->nominalText.data(), ENVMON_FAN_DECIMALS, &nominal))
        return ENVMON_DRIVER_FAILED;
    if (minimum <= 0 || nominal < minimum)
        return ENVMON_DRIVER_FAILED;
    const uint64_t count =
        TACH_CLOCK * variable->pulseFactor / (2u * static_cast<uint64_t>(minimum));
    if (count < 1 || count > COUNT_MAX)
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(
        EnvmonChipWrite(device, tachometer.limit, static_cast<uint8_t>(count & COUNT_LOW_MASK)) &&
        EnvmonChipWrite(device, tachometer.limit + 1, static_cast<uint8_t>(count >> 8)));
}

uint32_t limitsWrite(uint32_t device, const envmonVariableT *variable)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, variable->channel))
        return EnvmonVoltageLimitsWrite(device, *voltage, variable);
    if (const lm85TemperatureT *temperature = EnvmonInputFind(temperatures_f, variable->channel))
        return temperatureLimitsWrite(device, *temperature, variable);
    if (const lm85TachometerT *tachometer = EnvmonInputFind(tachometers_f, variable->channel))
        return tachometerLimitsWrite(device, *tachometer, variable);
    return ENVMON_DRIVER_FAILED;
}

uint32_t limitsRead(uint32_t device, uint32_t channel, uint32_t pulseFactor, envmonTextT *upper,
                    envmonTextT *lower, envmonTextT *)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, channel))
        return EnvmonVoltageLimitsRead(device, *voltage, upper, lower);
    if (const lm85TemperatureT *temperature = EnvmonInputFind(temperatures_f, channel)) {
        uint8_t high = 0;
        uint8_t low = 0;
        if (!EnvmonChipRead(device, temperature->high, &high) ||
            !EnvmonChipRead(device, temperature->low, &low))
            return ENVMON_DRIVER_FAILED;
        return EnvmonResultOf(
            EnvmonTextSet(upper, static_cast<int8_t>(high) * TENTHS, ENVMON_TEMPERATURE_DECIMALS) &&
            EnvmonTextSet(lower, static_cast<int8_t>(low) * TENTHS, ENVMON_TEMPERATURE_DECIMALS));
    }
    if (const lm85TachometerT *tachometer = EnvmonInputFind(tachometers_f, channel)) {
        uint32_t count = 0;
        if (!wordRead(device, tachometer->limit, &count))
            return ENVMON_DRIVER_FAILED;
        return EnvmonResultOf(EnvmonTextSet(
            lower, static_cast<int64_t>(speedOf(count, pulseFactor)), ENVMON_FAN_DECIMALS));
    }
    return ENVMON_DRIVER_FAILED;
}

}  // namespace

// The LM85 has no fan divisors, temperature modes, interrupt masks or
// configuration for the monitor to set.
const envmonChipDriverT envmonLm85Driver_g = {
    valueRead, statusRead, rangeGet, limitsWrite, limitsRead, nullptr, nullptr, nullptr, nullptr,
};
