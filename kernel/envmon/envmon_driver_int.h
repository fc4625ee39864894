// Shared by the sensor drivers: the chip drivers' table of operations, the
// register transfers, the value texts and the voltage inputs both chips
// have.
#pragma once

#include <cstdint>

#include "envmon_driver.h"

// A chip driver's operations (envmon_driver.h without the kind); a null
// entry is an operation the chip does not have.
struct envmonChipDriverT {
    uint32_t (*valueRead)(uint32_t device, uint32_t channel, uint32_t pulseFactor,
                          envmonTextT *text);
    uint32_t (*statusRead)(uint32_t device, uint32_t *status, uint32_t *deviceFlag);
    uint32_t (*rangeGet)(const envmonVariableT *variable, envmonTextT *minimum,
                         envmonTextT *maximum);
    uint32_t (*limitsWrite)(uint32_t device, const envmonVariableT *variable);
    uint32_t (*limitsRead)(uint32_t device, uint32_t channel, uint32_t pulseFactor,
                           envmonTextT *upper, envmonTextT *lower, envmonTextT *spare);
    uint32_t (*fanDivisorWrite)(uint32_t device, uint32_t channel, uint32_t divisor);
    uint32_t (*temperatureModeWrite)(uint32_t device, uint32_t mode);
    uint32_t (*interruptMaskWrite)(uint32_t device, uint32_t mask, uint32_t deviceFlagMask);
    uint32_t (*configurationWrite)(uint32_t device, uint32_t controls);
};

extern const envmonChipDriverT envmonLm85Driver_g;
extern const envmonChipDriverT envmonUplinkDriver_g;

// One register of the chip at the I2C logical index: FALSE when the
// transfer failed.
BOOL EnvmonChipRead(uint32_t device, uint8_t reg, uint8_t *value);
BOOL EnvmonChipWrite(uint32_t device, uint8_t reg, uint8_t value);

// OK when done, else FAILED.
inline uint32_t EnvmonResultOf(BOOL done) { return done ? ENVMON_DRIVER_OK : ENVMON_DRIVER_FAILED; }

// The entry of a chip's table (voltages, temperatures, fans) for a channel;
// null when the table has none.
template <typename Inputs>
const typename Inputs::value_type *EnvmonInputFind(const Inputs &inputs, uint32_t channel)
{
    for (const auto &input : inputs)
        if (input.channel == channel)
            return &input;
    return nullptr;
}

// A value with `decimals` decimal places as its text: FALSE when it does
// not fit.
BOOL EnvmonTextSet(envmonTextT *text, int64_t value, uint32_t decimals);
// A text read with `decimals` decimal places: FALSE for a null or empty
// text or one that does not read.
BOOL EnvmonTextGet(const char *text, uint32_t decimals, int32_t *value);

// Voltages are counted in units of 10 µV (texts with 5 decimals).
inline constexpr uint32_t ENVMON_VOLTAGE_DECIMALS = 5;
inline constexpr uint32_t ENVMON_TEMPERATURE_DECIMALS = 1;
inline constexpr uint32_t ENVMON_FAN_DECIMALS = 0;

// A voltage input: its channel, reading and limit registers, step and full
// scale (the largest settable limit), in units of 10 µV.
struct envmonVoltageInputT {
    uint8_t channel;
    uint8_t reading;
    uint8_t high;
    uint8_t low;
    int32_t step;
    int32_t fullScale;
};

// Whether every input's full scale is at most 255 steps, so that a limit
// the full-scale check lets through fits its byte register.
template <typename Inputs>
constexpr bool EnvmonVoltageScalesFit(const Inputs &inputs)
{
    for (const envmonVoltageInputT &input : inputs)
        if (input.fullScale / input.step > UINT8_MAX)
            return false;
    return true;
}

uint32_t EnvmonVoltageValueRead(uint32_t device, const envmonVoltageInputT &input,
                                envmonTextT *text);
uint32_t EnvmonVoltageRangeGet(const envmonVoltageInputT &input, envmonTextT *minimum,
                               envmonTextT *maximum);
uint32_t EnvmonVoltageLimitsWrite(uint32_t device, const envmonVoltageInputT &input,
                                  const envmonVariableT *variable);
uint32_t EnvmonVoltageLimitsRead(uint32_t device, const envmonVoltageInputT &input,
                                 envmonTextT *upper, envmonTextT *lower);

// A bit of a chip's two status (or mask) registers and its channel
// (channel 0: the device flag).
struct envmonStatusBitT {
    uint8_t reg;  // 0 for the first register, 1 for the second
    uint8_t bit;
    uint8_t channel;
};

// The status word and device flag from the two registers' bytes.
template <typename Bits>
void EnvmonStatusBuild(const Bits &bits, const uint8_t bytes[2], uint32_t *status,
                       uint32_t *deviceFlag)
{
    *status = 0;
    *deviceFlag = 0;
    for (const envmonStatusBitT &bit : bits) {
        if ((bytes[bit.reg] & bit.bit) == 0)
            continue;
        if (bit.channel == 0)
            *deviceFlag = 1;
        else
            *status |= EnvmonChannelBit(bit.channel);
    }
}
