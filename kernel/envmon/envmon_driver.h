// The environment monitor's sensor drivers: one set of operations that
// routes each call by device kind (envmon_model.h) to the chip driver of
// the main board's LM85 or of an uplink module's monitor (LM87 register
// layout), and the power-supply bays' logic in the board logic.
//
// Every chip register access is one I2C transfer through the I2C service
// with the device's logical index: a read sends the register number and
// receives one byte, a write sends the register number and the value. The
// drivers keep no state. Called on the monitor's thread only.
#pragma once

#include <cstdint>

#include "board_model_pld.h"
#include "envmon_model.h"

// Results of every operation. Callers treat only FAILED as a failure: the
// bay devices (kinds 2 and 3) have no chip and answer NOT_APPLICABLE, as
// does an operation the LM85 lacks; kinds 4 and above answer FAILED.
inline constexpr uint32_t ENVMON_DRIVER_OK = 0;
inline constexpr uint32_t ENVMON_DRIVER_FAILED = 1;
inline constexpr uint32_t ENVMON_DRIVER_NOT_APPLICABLE = 2;

// A channel's bit in status and mask words (channel 0, the device-level
// temperature, has the separate device flag instead).
constexpr uint32_t EnvmonChannelBit(uint32_t channel) { return channel == 0 ? 0 : 1u << (channel - 1); }

// The value of a channel as text: volts with 5 decimals, degrees Celsius
// with 1, revolutions per minute with 0.
uint32_t EnvmonValueRead(uint32_t kind, uint32_t device, uint32_t channel, uint32_t pulseFactor,
                         envmonTextT *text);
// The chip's status word (channel bits) and device flag.
uint32_t EnvmonStatusRead(uint32_t kind, uint32_t device, uint32_t *status, uint32_t *deviceFlag);
// The limits the chip accepts for a variable, as texts in its units ("0" and
// "0" with FAILED when they cannot be formed).
uint32_t EnvmonRangeGet(const envmonVariableT *variable, envmonTextT *minimum,
                        envmonTextT *maximum);
// Checks and writes the variable's limit texts; on success the variable's
// upper, lower and spare texts become what the chip holds then (read back),
// and the result is that of the read-back.
uint32_t EnvmonLimitsWrite(uint32_t kind, uint32_t device, envmonVariableT *variable);
// The chip's limits of a channel as texts; a text no register gives is
// left as it was.
uint32_t EnvmonLimitsRead(uint32_t kind, uint32_t device, uint32_t channel, uint32_t pulseFactor,
                          envmonTextT *upper, envmonTextT *lower, envmonTextT *spare);
// Uplink monitor only: a fan's counter divisor (channels 5 and 6; 1, 2, 4
// or 8), the temperature mode (0..3), the interrupt masks (channels 5, 6, 7
// and 14 to 19, and the device-flag mask) and the six configuration bits
// (start, interrupt enable, then four further controls; 0x03 starts).
uint32_t EnvmonFanDivisorWrite(uint32_t kind, uint32_t device, uint32_t channel, uint32_t divisor);
uint32_t EnvmonTemperatureModeWrite(uint32_t kind, uint32_t device, uint32_t mode);
uint32_t EnvmonInterruptMaskWrite(uint32_t kind, uint32_t device, uint32_t mask,
                                  uint32_t deviceFlagMask);
uint32_t EnvmonConfigurationWrite(uint32_t kind, uint32_t device, uint32_t controls);

// Whether a reading lies within a variable's limits (texts; type
// ENVMON_KIND_*): a voltage between lower and upper, a temperature at most
// the upper, a fan speed at least the lower. FALSE for a text that does not
// read or any other type.
BOOL EnvmonLimitCheck(const char *upper, const char *lower, const char *reading, uint32_t type);

// The power-supply bays' status byte (bits per bay: ENVMON_BAY_*, bay 1 in
// the low nibble, bay 2 in the high one, as the board logic lays them out):
// FALSE when it cannot be read.
inline constexpr uint32_t ENVMON_BAY_ABSENT = BOARD_PLD_BAY_ABSENT_BIT;
inline constexpr uint32_t ENVMON_BAY_FANS_GOOD = BOARD_PLD_BAY_FANS_GOOD_BIT;
inline constexpr uint32_t ENVMON_BAY_TEMPERATURE_GOOD = BOARD_PLD_BAY_TEMPERATURE_GOOD_BIT;
inline constexpr uint32_t ENVMON_BAY_VOLTAGE_FAILED = BOARD_PLD_BAY_VOLTAGE_FAILED_BIT;
BOOL EnvmonBayStatusRead(uint8_t *status);
// The type code of the module in a bay (ENVMON_LOCATION_BAY1 or _BAY2) from
// its identity memory; 0 when it cannot be read.
uint32_t EnvmonBayModuleTypeRead(uint32_t bayCode);
