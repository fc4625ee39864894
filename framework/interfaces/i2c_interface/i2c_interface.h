// Client library of the I2C driver: the named interface "I2cService"
// (interface version 2, a version-2 interface). The kernel's I2C driver
// owns every I2C bus of the board; application threads reach its devices
// through this library.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char I2C_INTERFACE_NAME[] = "I2cService";
inline constexpr uint32_t I2C_INTERFACE_VERSION = 2;

using i2cStatusT = uint32_t;

enum : i2cStatusT {
    I2C_STATUS_SUCCESS = 0,
    I2C_STATUS_RESOURCE_EXHAUSTED = 1,  // the framework ran out of resources
    I2C_STATUS_CHANNEL_LOST = 2,        // the connection to the driver was lost
    I2C_STATUS_FAILURE = 3,             // any other failure of the framework
    I2C_STATUS_BUS_BUSY = 4,            // the bus is busy; statuses above read as 4
};

// Registers "I2cService", waiting until the driver exists: I2C_STATUS_SUCCESS
// (also when already registered), I2C_STATUS_RESOURCE_EXHAUSTED, or
// I2C_STATUS_FAILURE for any other refusal of the framework.
i2cStatusT I2cApiAuxInitialise();
