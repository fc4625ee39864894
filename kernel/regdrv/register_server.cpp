// The "RegisterDriver" component's getters.
#include "register_server.h"
#include "shell_component.h"

namespace {

constexpr char REGISTER_COMPONENT_NAME[] = "RegisterDriver";
constexpr uint32_t REGISTER_INTERFACE_VERSION = 1;

}  // namespace

const char *RegisterGetName() { return REGISTER_COMPONENT_NAME; }
uint32_t RegisterGetVersion() { return REGISTER_INTERFACE_VERSION; }
const svrRequiredInterfaceT *RegisterGetRequiredInterface() { return ShellGetRequiredInterface(); }
