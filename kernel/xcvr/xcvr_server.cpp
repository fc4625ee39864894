// The "XcvrService" component's getters.
#include "xcvr_server.h"
#include "shell_component.h"

namespace {

constexpr char XCVR_COMPONENT_NAME[] = "XcvrService";
constexpr uint32_t XCVR_INTERFACE_VERSION = 1;

}  // namespace

const char *XcvrGetComponentName() { return XCVR_COMPONENT_NAME; }
uint32_t XcvrGetVersion() { return XCVR_INTERFACE_VERSION; }
const svrRequiredInterfaceT *XcvrGetRequiredInterface() { return ShellGetRequiredInterface(); }
