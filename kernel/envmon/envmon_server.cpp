// The "EnvironmentMonitoring" component's getters.
#include "envmon_server.h"
#include "shell_component.h"

namespace {

constexpr char ENVMON_COMPONENT_NAME[] = "EnvironmentMonitoring";
constexpr uint32_t ENVMON_INTERFACE_VERSION = 1;

}  // namespace

const char *EnvmonGetName() { return ENVMON_COMPONENT_NAME; }
uint32_t EnvmonGetVersion() { return ENVMON_INTERFACE_VERSION; }
const svrRequiredInterfaceT *EnvmonGetRequiredInterface() { return ShellGetRequiredInterface(); }
