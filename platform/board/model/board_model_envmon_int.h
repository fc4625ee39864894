// Shared by the monitor chips' models: the sensor values and their
// conversions into register values.
#pragma once

#include <cstdint>

#include "board_model_i2c_bus.h"
#include "board_model_sensors.h"

// A sensor's value in thousandths (0 for a chip without that input).
int32_t boardEnvmonMilli(boardSensorChipT chip, boardSensorInputT input);
// A voltage in millivolts as a count of steps (steps in units of 10 µV),
// rounded to the nearest and held within a byte.
uint8_t boardEnvmonVoltageCount(int32_t millivolts, uint32_t stepTenMicrovolts);
// Thousandths divided by 1000, rounded down (towards minus infinity). In
// 64 bits, so that any sensor value with a rounding or offset added fits.
int64_t boardEnvmonWholeBelow(int64_t milli);
// A temperature register: whole degrees held within a signed byte.
uint8_t boardEnvmonTemperatureByte(int64_t degrees);
// Whether a reading lies outside its low and high limits (signed bytes
// when isSigned).
bool boardEnvmonOutside(uint8_t reading, uint8_t low, uint8_t high, bool isSigned);

// Per chip: a register's value now and whether a register keeps writes.
uint8_t boardEnvmonLm85Register(const boardI2cDeviceT &device, uint8_t reg);
bool boardEnvmonLm85Writable(uint8_t reg);
void boardEnvmonLm85PowerOn(boardI2cDeviceT *device);
uint8_t boardEnvmonUplinkRegister(const boardI2cDeviceT &device, uint8_t reg);
bool boardEnvmonUplinkWritable(uint8_t reg);
void boardEnvmonUplinkPowerOn(boardI2cDeviceT *device);
