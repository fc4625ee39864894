// The I2C service's component, named "I2cService" (kernel image, on the
// framework thread "I2C_Driver"): every I2C transfer of the system. It
// learns the board's I2C controllers (unit information class 8) and I2C
// devices (class 11) from the unit information service, at start-up and
// whenever components of those classes are added. A client names a device
// by its logical index (primitives 3 and 4); the service queues the
// transfer on the device's controller, switches the device's bus route
// (multiplexer and switch settings made through the register driver) with
// as few writes as possible, runs the transfer on the controller and
// answers with the bytes read. Primitive 6 sets the trace level of the
// service's trace buffer, primitive 5 prints it.
#pragma once

#include "i2c_interface.h"
#include "svr_api.h"

// The component's name, given as it stands at the component's creation:
// the client library's interface name.
inline constexpr const char *I2C_COMPONENT_NAME = I2C_INTERFACE_NAME;

// The interface version (2) and the component's callbacks, for
// SvrComponentCreateV2; its start-up discovers the controllers and devices
// and registers primitives 3, 4, 1, 2, 5 and 6.
uint32_t I2cGetVersion();
const svrRequiredInterfaceT *I2cGetRequiredInterface();
