// An uplink module's environment monitor (device kind 0, LM87 register
// layout): six voltage inputs, the internal temperature with its half
// degree and temperature mode, two 8-bit fan counters with their divisors,
// interrupt masks and the start and interrupt controls.
#include <array>

#include "envmon_driver_int.h"

namespace {

constexpr uint8_t CONFIGURATION = 0x40;
constexpr uint8_t STATUS_1 = 0x41;
constexpr uint8_t STATUS_2 = 0x42;
constexpr uint8_t MASK_1 = 0x43;
constexpr uint8_t MASK_2 = 0x44;
constexpr uint8_t FAN_DIVISORS = 0x47;
constexpr uint8_t TEMPERATURE_MODE = 0x4B;
constexpr uint8_t TEMPERATURE_MODE_MASK = 0x03;
constexpr uint8_t HALF_DEGREE_BIT = 0x80;
constexpr uint8_t TEMPERATURE_SETUP = 0x4C;
constexpr uint8_t TEMPERATURE_SETUP_VALUE = 0x02;
constexpr uint32_t TEMPERATURE_MODE_MAX = 3;
constexpr uint32_t TEMPERATURE_MODE_UPPER_ONLY = 2;

constexpr uint8_t TEMPERATURE_CHANNEL = 0;
constexpr uint8_t TEMPERATURE = 0x27;
constexpr uint8_t TEMPERATURE_HIGH = 0x39;
constexpr uint8_t TEMPERATURE_SPARE = 0x3A;
constexpr int32_t TEMPERATURE_MIN = -55;
constexpr int32_t TEMPERATURE_MAX = 125;
constexpr int32_t TENTHS = 10;
// Limit texts are read with 5 decimals; registers take whole degrees.
constexpr uint32_t LIMIT_DECIMALS = 5;
constexpr int32_t LIMIT_UNIT = 100000;

// speed = FAN_CLOCK / (divisor × count × pulse factor); the largest count
// means stopped.
constexpr uint64_t FAN_CLOCK = 2700000;
constexpr uint32_t COUNT_STOPPED = 255;

constexpr std::array<envmonVoltageInputT, 6> voltages_f = {{
    {14, 0x25, 0x35, 0x36, 1406, 358600},
    {15, 0x24, 0x33, 0x34, 6247, 1593000},
    {16, 0x23, 0x31, 0x32, 2604, 664100},
    {17, 0x22, 0x2F, 0x30, 1719, 438300},
    {18, 0x20, 0x2B, 0x2C, 1302, 332000},
    {19, 0x21, 0x2D, 0x2E, 1406, 358600},
}};
static_assert(EnvmonVoltageScalesFit(voltages_f));

// A fan: its count, its count limit and its divisor's bits in 0x47.
struct uplinkFanT {
    uint8_t channel;
    uint8_t count;
    uint8_t limit;
    uint32_t divisorShift;
};
constexpr std::array<uplinkFanT, 2> fans_f = {{
    {5, 0x28, 0x3B, 4},
    {6, 0x29, 0x3C, 6},
}};
constexpr std::array<uint32_t, 4> divisors_f = {1, 2, 4, 8};

// The status registers' bits; the mask registers use the same places.
constexpr std::array<envmonStatusBitT, 10> statusBits_f = {{
    {0, 0x01, 18},
    {0, 0x02, 19},
    {0, 0x04, 17},
    {0, 0x08, 16},
    {0, 0x10, TEMPERATURE_CHANNEL},
    {0, 0x40, 5},
    {0, 0x80, 6},
    {1, 0x01, 15},
    {1, 0x02, 14},
    {1, 0x10, 7},
}};

// The configuration's six controls by their place in the request.
constexpr std::array<uint8_t, 6> configurationBits_f = {0x01, 0x02, 0x08, 0x10, 0x40, 0x80};

BOOL divisorRead(uint32_t device, const uplinkFanT &fan, uint32_t *divisor)
{
    uint8_t divisors = 0;
    if (!EnvmonChipRead(device, FAN_DIVISORS, &divisors))
        return FALSE;
    *divisor = divisors_f[(divisors >> fan.divisorShift) & 0x3];
    return TRUE;
}

BOOL temperatureModeRead(uint32_t device, uint32_t *mode)
{
    uint8_t byte = 0;
    if (!EnvmonChipRead(device, TEMPERATURE_MODE, &byte))
        return FALSE;
    *mode = byte & TEMPERATURE_MODE_MASK;
    return TRUE;
}

uint32_t temperatureRead(uint32_t device, envmonTextT *text)
{
    uint8_t reading = 0;
    uint8_t mode = 0;
    if (!EnvmonChipRead(device, TEMPERATURE, &reading) ||
        !EnvmonChipRead(device, TEMPERATURE_MODE, &mode))
        return ENVMON_DRIVER_FAILED;
    const int32_t tenths =
        static_cast<int8_t>(reading) * TENTHS + ((mode & HALF_DEGREE_BIT) != 0 ? TENTHS / 2 : 0);
    return EnvmonResultOf(EnvmonTextSet(text, tenths, ENVMON_TEMPERATURE_DECIMALS));
}

// A count of 0 or a pulse factor of 0 gives no speed: the read fails.
uint32_t fanRead(uint32_t device, const uplinkFanT &fan, uint32_t pulseFactor, envmonTextT *text)
{
    uint32_t divisor = 0;
    uint8_t count = 0;
    if (!divisorRead(device, fan, &divisor) || !EnvmonChipRead(device, fan.count, &count))
        return ENVMON_DRIVER_FAILED;
    if (count == COUNT_STOPPED)
        return EnvmonResultOf(EnvmonTextSet(text, 0, ENVMON_FAN_DECIMALS));
    if (count == 0 || pulseFactor == 0)
        return ENVMON_DRIVER_FAILED;
    const uint64_t speed = FAN_CLOCK / (static_cast<uint64_t>(divisor) * count * pulseFactor);
    return EnvmonResultOf(EnvmonTextSet(text, static_cast<int64_t>(speed), ENVMON_FAN_DECIMALS));
}

uint32_t valueRead(uint32_t device, uint32_t channel, uint32_t pulseFactor, envmonTextT *text)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, channel))
        return EnvmonVoltageValueRead(device, *voltage, text);
    if (const uplinkFanT *fan = EnvmonInputFind(fans_f, channel))
        return fanRead(device, *fan, pulseFactor, text);
    if (channel == TEMPERATURE_CHANNEL)
        return temperatureRead(device, text);
    return ENVMON_DRIVER_FAILED;
}

uint32_t statusRead(uint32_t device, uint32_t *status, uint32_t *deviceFlag)
{
    uint8_t bytes[2] = {};
    if (!EnvmonChipRead(device, STATUS_1, &bytes[0]) ||
        !EnvmonChipRead(device, STATUS_2, &bytes[1]))
        return ENVMON_DRIVER_FAILED;
    EnvmonStatusBuild(statusBits_f, bytes, status, deviceFlag);
    return ENVMON_DRIVER_OK;
}

// The slowest speed a fan's counter shows: that of the largest count.
uint64_t slowestSpeed(uint32_t divisor, uint32_t pulseFactor)
{
    return FAN_CLOCK / (static_cast<uint64_t>(divisor) * pulseFactor * COUNT_STOPPED);
}

uint32_t rangeGet(const envmonVariableT *variable, envmonTextT *minimum, envmonTextT *maximum)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, variable->channel))
        return EnvmonVoltageRangeGet(*voltage, minimum, maximum);
    if (variable->channel == TEMPERATURE_CHANNEL)
        return EnvmonResultOf(
            EnvmonTextSet(minimum, TEMPERATURE_MIN * TENTHS, ENVMON_TEMPERATURE_DECIMALS) &&
            EnvmonTextSet(maximum, TEMPERATURE_MAX * TENTHS, ENVMON_TEMPERATURE_DECIMALS));
    int32_t nominal = 0;
    if (EnvmonInputFind(fans_f, variable->channel) == nullptr || variable->pulseFactor == 0 ||
        variable->fanDivisor == 0 ||
        !EnvmonTextGet(variable->nominalText.data(), ENVMON_FAN_DECIMALS, &nominal))
        return ENVMON_DRIVER_FAILED;
    const uint64_t slowest = slowestSpeed(variable->fanDivisor, variable->pulseFactor);
    return EnvmonResultOf(
        EnvmonTextSet(minimum, static_cast<int64_t>(slowest), ENVMON_FAN_DECIMALS) &&
        EnvmonTextSet(maximum, nominal, ENVMON_FAN_DECIMALS));
}

BOOL temperatureLimitGet(const envmonTextT &text, int32_t *degrees)
{
    int32_t value = 0;
    if (!EnvmonTextGet(text.data(), LIMIT_DECIMALS, &value) ||
        value < TEMPERATURE_MIN * LIMIT_UNIT || value > TEMPERATURE_MAX * LIMIT_UNIT)
        return FALSE;
    *degrees = value / LIMIT_UNIT;
    return TRUE;
}

// By the temperature mode: modes 0 and 1 take the upper and the spare
// limit, mode 2 the upper one only, mode 3 none.
uint32_t temperatureLimitsWrite(uint32_t device, const envmonVariableT *variable)
{
    uint32_t mode = 0;
    if (!temperatureModeRead(device, &mode) || mode == TEMPERATURE_MODE_MAX)
        return ENVMON_DRIVER_FAILED;
    const bool withSpare = mode < TEMPERATURE_MODE_UPPER_ONLY;
    int32_t upper = 0;
    int32_t spare = 0;
    if (!temperatureLimitGet(variable->upperText, &upper) ||
        (withSpare && !temperatureLimitGet(variable->spareText, &spare)))
        return ENVMON_DRIVER_FAILED;
    if (!EnvmonChipWrite(device, TEMPERATURE_HIGH, static_cast<uint8_t>(upper)))
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(!withSpare ||
                          EnvmonChipWrite(device, TEMPERATURE_SPARE, static_cast<uint8_t>(spare)));
}

uint32_t fanLimitsWrite(uint32_t device, const uplinkFanT &fan, const envmonVariableT *variable)
{
    int32_t minimum = 0;
    int32_t nominal = 0;
    uint32_t divisor = 0;
    if (variable->pulseFactor == 0 ||
        !EnvmonTextGet(variable->lowerText.data(), ENVMON_FAN_DECIMALS, &minimum) ||
        !EnvmonTextGet(variable->nominalText.data(), ENVMON_FAN_DECIMALS, &nominal) ||
        !divisorRead(device, fan, &divisor))
        return ENVMON_DRIVER_FAILED;
    if (minimum <= 0 || minimum > nominal ||
        static_cast<uint64_t>(minimum) < slowestSpeed(divisor, variable->pulseFactor))
        return ENVMON_DRIVER_FAILED;
    const uint64_t count =
        FAN_CLOCK / (static_cast<uint64_t>(variable->pulseFactor) * divisor * minimum);
    if (count < 1 || count > COUNT_STOPPED)
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(EnvmonChipWrite(device, fan.limit, static_cast<uint8_t>(count)));
}

uint32_t limitsWrite(uint32_t device, const envmonVariableT *variable)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, variable->channel))
        return EnvmonVoltageLimitsWrite(device, *voltage, variable);
    if (const uplinkFanT *fan = EnvmonInputFind(fans_f, variable->channel))
        return fanLimitsWrite(device, *fan, variable);
    if (variable->channel == TEMPERATURE_CHANNEL)
        return temperatureLimitsWrite(device, variable);
    return ENVMON_DRIVER_FAILED;
}

BOOL degreesText(uint32_t device, uint8_t reg, envmonTextT *text)
{
    uint8_t byte = 0;
    return EnvmonChipRead(device, reg, &byte) &&
           EnvmonTextSet(text, static_cast<int8_t>(byte) * TENTHS, ENVMON_TEMPERATURE_DECIMALS);
}

uint32_t temperatureLimitsRead(uint32_t device, envmonTextT *upper, envmonTextT *spare)
{
    uint32_t mode = 0;
    if (!temperatureModeRead(device, &mode) || !degreesText(device, TEMPERATURE_HIGH, upper))
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(mode >= TEMPERATURE_MODE_UPPER_ONLY ||
                          degreesText(device, TEMPERATURE_SPARE, spare));
}

uint32_t fanLimitsRead(uint32_t device, const uplinkFanT &fan, uint32_t pulseFactor,
                       envmonTextT *lower)
{
    uint32_t divisor = 0;
    uint8_t count = 0;
    if (!divisorRead(device, fan, &divisor) || !EnvmonChipRead(device, fan.limit, &count) ||
        count == 0 || pulseFactor == 0)
        return ENVMON_DRIVER_FAILED;
    const uint64_t speed = FAN_CLOCK / (static_cast<uint64_t>(divisor) * count * pulseFactor);
    return EnvmonResultOf(EnvmonTextSet(lower, static_cast<int64_t>(speed), ENVMON_FAN_DECIMALS));
}

uint32_t limitsRead(uint32_t device, uint32_t channel, uint32_t pulseFactor, envmonTextT *upper,
                    envmonTextT *lower, envmonTextT *spare)
{
    if (const envmonVoltageInputT *voltage = EnvmonInputFind(voltages_f, channel))
        return EnvmonVoltageLimitsRead(device, *voltage, upper, lower);
    if (const uplinkFanT *fan = EnvmonInputFind(fans_f, channel))
        return fanLimitsRead(device, *fan, pulseFactor, lower);
    if (channel == TEMPERATURE_CHANNEL)
        return temperatureLimitsRead(device, upper, spare);
    return ENVMON_DRIVER_FAILED;
}

uint32_t fanDivisorWrite(uint32_t device, uint32_t channel, uint32_t divisor)
{
    const uplinkFanT *fan = EnvmonInputFind(fans_f, channel);
    uint32_t code = 0;
    while (code < divisors_f.size() && divisors_f[code] != divisor)
        ++code;
    uint8_t divisors = 0;
    if (fan == nullptr || code == divisors_f.size() ||
        !EnvmonChipRead(device, FAN_DIVISORS, &divisors))
        return ENVMON_DRIVER_FAILED;
    divisors =
        static_cast<uint8_t>((divisors & ~(0x3u << fan->divisorShift)) | code << fan->divisorShift);
    return EnvmonResultOf(EnvmonChipWrite(device, FAN_DIVISORS, divisors));
}

uint32_t temperatureModeWrite(uint32_t device, uint32_t mode)
{
    if (mode > TEMPERATURE_MODE_MAX)
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(EnvmonChipWrite(device, TEMPERATURE_SETUP, TEMPERATURE_SETUP_VALUE) &&
                          EnvmonChipWrite(device, TEMPERATURE_MODE, static_cast<uint8_t>(mode)));
}

// Only the channels the registers can mask: the fans, the intrusion input
// and the voltages.
uint32_t interruptMaskWrite(uint32_t device, uint32_t mask, uint32_t deviceFlagMask)
{
    uint8_t bytes[2] = {};
    uint32_t maskable = 0;
    for (const envmonStatusBitT &bit : statusBits_f) {
        const bool masked = bit.channel == TEMPERATURE_CHANNEL
                                ? deviceFlagMask != 0
                                : (mask & EnvmonChannelBit(bit.channel)) != 0;
        if (masked)
            bytes[bit.reg] |= bit.bit;
        maskable |= EnvmonChannelBit(bit.channel);
    }
    if ((mask & ~maskable) != 0)
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(EnvmonChipWrite(device, MASK_1, bytes[0]) &&
                          EnvmonChipWrite(device, MASK_2, bytes[1]));
}

// The controls are written, then read back: a control the chip did not
// take is a failure.
uint32_t configurationWrite(uint32_t device, uint32_t controls)
{
    if (controls >> configurationBits_f.size() != 0)
        return ENVMON_DRIVER_FAILED;
    uint8_t wanted = 0;
    uint8_t controlMask = 0;
    for (uint32_t place = 0; place < configurationBits_f.size(); ++place) {
        controlMask |= configurationBits_f[place];
        if ((controls >> place & 1) != 0)
            wanted |= configurationBits_f[place];
    }
    uint8_t held = 0;
    if (!EnvmonChipWrite(device, CONFIGURATION, wanted) ||
        !EnvmonChipRead(device, CONFIGURATION, &held))
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf((held & controlMask) == wanted);
}

}  // namespace

const envmonChipDriverT envmonUplinkDriver_g = {
    valueRead,       statusRead,           rangeGet,           limitsWrite,        limitsRead,
    fanDivisorWrite, temperatureModeWrite, interruptMaskWrite, configurationWrite,
};
