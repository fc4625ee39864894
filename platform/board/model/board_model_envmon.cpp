// The monitor chips' register pointer and the conversions both chips share.
#include "board_model_envmon.h"

#include <algorithm>

#include "board_model_envmon_int.h"
#include "board_page.h"

namespace {

bool isLm85(const boardI2cDeviceT &device)
{
    return device.place->kind == boardI2cDeviceKindT::Lm85;
}

}  // namespace

int32_t boardEnvmonMilli(boardSensorChipT chip, boardSensorInputT input)
{
    const int32_t index = BoardSensorOf(chip, input);
    if (index < 0)
        return 0;
    return BoardSensorMilliGet(BoardPageAttach(), static_cast<uint32_t>(index));
}

uint8_t boardEnvmonVoltageCount(int32_t millivolts, uint32_t stepTenMicrovolts)
{
    if (millivolts <= 0)
        return 0;
    const int64_t tenMicrovolts = static_cast<int64_t>(millivolts) * 100;
    const int64_t count = (tenMicrovolts + stepTenMicrovolts / 2) / stepTenMicrovolts;
    return static_cast<uint8_t>(std::min<int64_t>(count, UINT8_MAX));
}

int64_t boardEnvmonWholeBelow(int64_t milli)
{
    const int64_t whole = milli / 1000;
    return (milli % 1000 < 0) ? whole - 1 : whole;
}

uint8_t boardEnvmonTemperatureByte(int64_t degrees)
{
    return static_cast<uint8_t>(static_cast<int8_t>(std::clamp<int64_t>(degrees, -128, 127)));
}

bool boardEnvmonOutside(uint8_t reading, uint8_t low, uint8_t high, bool isSigned)
{
    if (isSigned) {
        const auto value = static_cast<int8_t>(reading);
        return value < static_cast<int8_t>(low) || value > static_cast<int8_t>(high);
    }
    return reading < low || reading > high;
}

void BoardEnvmonPowerOn(boardI2cDeviceT *device)
{
    if (isLm85(*device))
        boardEnvmonLm85PowerOn(device);
    else
        boardEnvmonUplinkPowerOn(device);
}

BOOL BoardEnvmonWrite(boardI2cDeviceT *device, uint8_t byte)
{
    if (device->written == 1) {
        device->pointer = byte;
        return TRUE;
    }
    const uint8_t reg = device->pointer++;
    if (isLm85(*device) ? boardEnvmonLm85Writable(reg) : boardEnvmonUplinkWritable(reg))
        device->memory[reg] = byte;
    return TRUE;
}

uint8_t BoardEnvmonRead(boardI2cDeviceT *device)
{
    const uint8_t reg = device->pointer++;
    return isLm85(*device) ? boardEnvmonLm85Register(*device, reg)
                           : boardEnvmonUplinkRegister(*device, reg);
}
