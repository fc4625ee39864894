// The environment monitor chips on the I2C buses: the main board's LM85
// and an uplink module's monitor (LM87 register layout). Their readings
// and status registers follow the sensor values of the board page
// (board_model_sensors.h); limits, configuration, masks, divisors and
// mode are plain registers that keep what the kernel writes.
#pragma once

#include "board_model_i2c_bus.h"

// The chip's registers at power-on: limits wide open, so that no reading
// is out of limits before the kernel programs them.
void BoardEnvmonPowerOn(boardI2cDeviceT *device);
// A byte written to the chip: the first sets the register pointer, the
// next ones go to the registers from there (the readings and status
// registers ignore them). Always acknowledged.
BOOL BoardEnvmonWrite(boardI2cDeviceT *device, uint8_t byte);
// The register at the pointer, then the pointer moves on.
uint8_t BoardEnvmonRead(boardI2cDeviceT *device);
