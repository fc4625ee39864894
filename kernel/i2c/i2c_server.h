// The I2C service's component, named "I2cService" (kernel image, on the
// framework thread "I2C_Driver"): every I2C transfer of the system. It
// registers no primitive yet; its interface exists so that clients find it
// and their registration (I2cApiAuxInitialise) completes.
#pragma once

#include "i2c_interface.h"
#include "svr_api.h"

// The component's name, given as it stands at the component's creation:
// the client library's interface name.
inline constexpr const char *I2C_COMPONENT_NAME = I2C_INTERFACE_NAME;

// The interface version (2) and the component's callbacks, for
// SvrComponentCreateV2.
uint32_t I2cGetVersion();
const svrRequiredInterfaceT *I2cGetRequiredInterface();
