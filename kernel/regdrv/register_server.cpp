// The "RegisterDriver" component's getters.
#include "register_interface.h"
#include "register_server.h"
#include "shell_component.h"

const char *RegisterGetName() { return REGISTER_INTERFACE_NAME; }
uint32_t RegisterGetVersion() { return REGISTER_INTERFACE_VERSION; }
const svrRequiredInterfaceT *RegisterGetRequiredInterface() { return ShellGetRequiredInterface(); }
