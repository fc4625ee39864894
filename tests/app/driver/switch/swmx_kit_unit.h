// The kit model's packet processors for the chip layer's tests: a device
// made through the kit's phase 1 with a PCI device type.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "switchkit_init.h"

inline void SwmxKitDeviceMake(uint8_t number, uint32_t deviceType = 0x00D111AB)
{
    kitPpPhase1ParamsT params{};
    params.devNum = number;
    params.deviceType = deviceType;
    uint32_t answered = 0;
    ASSERT_EQ(corePpPhase1Init(params, &answered), GT_OK);
}
