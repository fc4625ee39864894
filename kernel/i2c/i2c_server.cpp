// The "I2cService" component's getters.
#include "i2c_server.h"
#include "shell_component.h"

uint32_t I2cGetVersion() { return I2C_INTERFACE_VERSION; }
const svrRequiredInterfaceT *I2cGetRequiredInterface() { return ShellGetRequiredInterface(); }
