// The I2C service's component, named "I2cService" (kernel image, on the
// framework thread "I2C_Driver"): every I2C transfer of the system. It
// registers no primitive yet; its interface exists so that clients find it.
#pragma once

#include "svr_api.h"

// The component's name, given as it stands at the component's creation.
inline constexpr char I2C_COMPONENT_NAME[] = "I2cService";

// The interface version (2) and the component's callbacks, for
// SvrComponentCreateV2.
uint32_t I2cGetVersion();
const svrRequiredInterfaceT *I2cGetRequiredInterface();
