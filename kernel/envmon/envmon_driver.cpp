// The sensor drivers' dispatch: each operation goes to the chip driver of
// the device kind; the bay devices have no chip. Also the register
// transfers and value texts the chip drivers share, and the limit check.
#include <cstring>

#include "envmon_driver_int.h"
#include "envmon_values.h"
#include "i2c_interface.h"

namespace {

// Temperatures are compared to the thousandth of a degree.
constexpr uint32_t TEMPERATURE_CHECK_DECIMALS = 3;

// The chip driver of a kind; null with the result for a kind without one.
const envmonChipDriverT *chipOf(uint32_t kind, uint32_t *result)
{
    switch (kind) {
    case ENVMON_DEVICE_UPLINK:
        return &envmonUplinkDriver_g;
    case ENVMON_DEVICE_LM85:
        return &envmonLm85Driver_g;
    case ENVMON_DEVICE_PSU:
    case ENVMON_DEVICE_FOM:
        *result = ENVMON_DRIVER_NOT_APPLICABLE;
        return nullptr;
    default:
        *result = ENVMON_DRIVER_FAILED;
        return nullptr;
    }
}

// Calls a chip's operation: the kind's answer without a chip, NOT_APPLICABLE
// for an operation the chip lacks.
template <typename Operation, typename... Arguments>
uint32_t dispatch(uint32_t kind, Operation envmonChipDriverT::*operation, Arguments... arguments)
{
    uint32_t result = ENVMON_DRIVER_OK;
    const envmonChipDriverT *chip = chipOf(kind, &result);
    if (chip == nullptr)
        return result;
    if (chip->*operation == nullptr)
        return ENVMON_DRIVER_NOT_APPLICABLE;
    return (chip->*operation)(arguments...);
}

void zeroText(envmonTextT *text) { std::strcpy(text->data(), "0"); }

}  // namespace

BOOL EnvmonChipRead(uint32_t device, uint8_t reg, uint8_t *value)
{
    uint32_t count = 0;
    return I2cIfaceTransfer(device, &reg, 1, 1, value, &count) == I2C_STATUS_SUCCESS && count == 1
               ? TRUE
               : FALSE;
}

BOOL EnvmonChipWrite(uint32_t device, uint8_t reg, uint8_t value)
{
    const uint8_t bytes[2] = {reg, value};
    return I2cIfaceTransfer(device, bytes, sizeof bytes, 0, nullptr, nullptr) == I2C_STATUS_SUCCESS
               ? TRUE
               : FALSE;
}

BOOL EnvmonTextSet(envmonTextT *text, int64_t value, uint32_t decimals)
{
    if (value < -INT32_MAX || value > INT32_MAX)
        return FALSE;
    return EnvmonValueTextMake(static_cast<int32_t>(value), decimals, text);
}

BOOL EnvmonTextGet(const char *text, uint32_t decimals, int32_t *value)
{
    if (text == nullptr || text[0] == '\0')
        return FALSE;
    return EnvmonValueTextParse(text, decimals, value);
}

uint32_t EnvmonValueRead(uint32_t kind, uint32_t device, uint32_t channel, uint32_t pulseFactor,
                         envmonTextT *text)
{
    return dispatch(kind, &envmonChipDriverT::valueRead, device, channel, pulseFactor, text);
}

uint32_t EnvmonStatusRead(uint32_t kind, uint32_t device, uint32_t *status, uint32_t *deviceFlag)
{
    return dispatch(kind, &envmonChipDriverT::statusRead, device, status, deviceFlag);
}

uint32_t EnvmonRangeGet(const envmonVariableT *variable, envmonTextT *minimum, envmonTextT *maximum)
{
    uint32_t result = ENVMON_DRIVER_FAILED;
    if (variable != nullptr && variable->instance != nullptr)
        result = dispatch(variable->instance->kind, &envmonChipDriverT::rangeGet, variable, minimum,
                          maximum);
    if (result == ENVMON_DRIVER_FAILED) {
        zeroText(minimum);
        zeroText(maximum);
    }
    return result;
}

uint32_t EnvmonLimitsWrite(uint32_t kind, uint32_t device, envmonVariableT *variable)
{
    const uint32_t written = dispatch(kind, &envmonChipDriverT::limitsWrite, device,
                                      static_cast<const envmonVariableT *>(variable));
    if (written != ENVMON_DRIVER_OK)
        return written;
    zeroText(&variable->upperText);
    zeroText(&variable->lowerText);
    zeroText(&variable->spareText);
    return EnvmonLimitsRead(kind, device, variable->channel, variable->pulseFactor,
                            &variable->upperText, &variable->lowerText, &variable->spareText);
}

uint32_t EnvmonLimitsRead(uint32_t kind, uint32_t device, uint32_t channel, uint32_t pulseFactor,
                          envmonTextT *upper, envmonTextT *lower, envmonTextT *spare)
{
    return dispatch(kind, &envmonChipDriverT::limitsRead, device, channel, pulseFactor, upper,
                    lower, spare);
}

uint32_t EnvmonFanDivisorWrite(uint32_t kind, uint32_t device, uint32_t channel, uint32_t divisor)
{
    return dispatch(kind, &envmonChipDriverT::fanDivisorWrite, device, channel, divisor);
}

uint32_t EnvmonTemperatureModeWrite(uint32_t kind, uint32_t device, uint32_t mode)
{
    return dispatch(kind, &envmonChipDriverT::temperatureModeWrite, device, mode);
}

uint32_t EnvmonInterruptMaskWrite(uint32_t kind, uint32_t device, uint32_t mask,
                                  uint32_t deviceFlagMask)
{
    return dispatch(kind, &envmonChipDriverT::interruptMaskWrite, device, mask, deviceFlagMask);
}

uint32_t EnvmonConfigurationWrite(uint32_t kind, uint32_t device, uint32_t controls)
{
    return dispatch(kind, &envmonChipDriverT::configurationWrite, device, controls);
}

// Voltages between the limits, temperatures up to the upper one, fans at
// least at the lower one.
BOOL EnvmonLimitCheck(const char *upper, const char *lower, const char *reading, uint32_t type)
{
    int32_t high = 0;
    int32_t low = 0;
    int32_t value = 0;
    switch (type) {
    case ENVMON_KIND_VOLTAGE:
        return EnvmonTextGet(upper, ENVMON_VOLTAGE_DECIMALS, &high) &&
                       EnvmonTextGet(lower, ENVMON_VOLTAGE_DECIMALS, &low) &&
                       EnvmonTextGet(reading, ENVMON_VOLTAGE_DECIMALS, &value) && low <= value &&
                       value <= high
                   ? TRUE
                   : FALSE;
    case ENVMON_KIND_TEMPERATURE:
        return EnvmonTextGet(upper, TEMPERATURE_CHECK_DECIMALS, &high) &&
                       EnvmonTextGet(reading, TEMPERATURE_CHECK_DECIMALS, &value) && value <= high
                   ? TRUE
                   : FALSE;
    case ENVMON_KIND_FAN:
        return EnvmonTextGet(lower, ENVMON_FAN_DECIMALS, &low) &&
                       EnvmonTextGet(reading, ENVMON_FAN_DECIMALS, &value) && value >= low
                   ? TRUE
                   : FALSE;
    default:
        return FALSE;
    }
}
