// The voltage inputs, alike on both chips: a reading and two limits in
// steps of the input's resolution.
#include "envmon_driver_int.h"

namespace {

// Range ends are kept to whole millivolts.
constexpr int32_t MILLIVOLT = 100;
constexpr int32_t COUNT_MIDDLE = 128;

}  // namespace

uint32_t EnvmonVoltageValueRead(uint32_t device, const envmonVoltageInputT &input,
                                envmonTextT *text)
{
    uint8_t count = 0;
    if (!EnvmonChipRead(device, input.reading, &count))
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(
        EnvmonTextSet(text, static_cast<int64_t>(count) * input.step, ENVMON_VOLTAGE_DECIMALS));
}

uint32_t EnvmonVoltageRangeGet(const envmonVoltageInputT &input, envmonTextT *minimum,
                               envmonTextT *maximum)
{
    const int32_t lowest = (input.step + MILLIVOLT - 1) / MILLIVOLT * MILLIVOLT;
    const int32_t highest = input.fullScale / MILLIVOLT * MILLIVOLT;
    return EnvmonResultOf(EnvmonTextSet(minimum, lowest, ENVMON_VOLTAGE_DECIMALS) &&
                          EnvmonTextSet(maximum, highest, ENVMON_VOLTAGE_DECIMALS));
}

// The low limit rounded up to a step, the high one down (the full-scale
// check keeps it within a byte); a pair that meets in one step is moved
// apart (the high one up while it can).
uint32_t EnvmonVoltageLimitsWrite(uint32_t device, const envmonVoltageInputT &input,
                                  const envmonVariableT *variable)
{
    int32_t upper = 0;
    int32_t lower = 0;
    if (!EnvmonTextGet(variable->upperText.data(), ENVMON_VOLTAGE_DECIMALS, &upper) ||
        !EnvmonTextGet(variable->lowerText.data(), ENVMON_VOLTAGE_DECIMALS, &lower))
        return ENVMON_DRIVER_FAILED;
    if (upper <= input.step || upper > input.fullScale || lower < input.step || lower >= upper)
        return ENVMON_DRIVER_FAILED;
    int32_t low = (lower + input.step - 1) / input.step;
    int32_t high = upper / input.step;
    while (high <= low) {
        if (high <= COUNT_MIDDLE)
            ++high;
        else
            --low;
    }
    return EnvmonResultOf(EnvmonChipWrite(device, input.high, static_cast<uint8_t>(high)) &&
                          EnvmonChipWrite(device, input.low, static_cast<uint8_t>(low)));
}

uint32_t EnvmonVoltageLimitsRead(uint32_t device, const envmonVoltageInputT &input,
                                 envmonTextT *upper, envmonTextT *lower)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!EnvmonChipRead(device, input.high, &high) || !EnvmonChipRead(device, input.low, &low))
        return ENVMON_DRIVER_FAILED;
    return EnvmonResultOf(
        EnvmonTextSet(upper, static_cast<int64_t>(high) * input.step, ENVMON_VOLTAGE_DECIMALS) &&
        EnvmonTextSet(lower, static_cast<int64_t>(low) * input.step, ENVMON_VOLTAGE_DECIMALS));
}
