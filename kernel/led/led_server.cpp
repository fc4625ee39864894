// The getters of the LED control service's two components.
#include "led_server.h"
#include "shell_component.h"

namespace {

constexpr char LED_CONTROL_COMPONENT_NAME[] = "LedControlService";
constexpr uint32_t LED_CONTROL_INTERFACE_VERSION = 1;
constexpr char LED_AUXILIARY_COMPONENT_NAME[] = "LedControlServiceAuxiliary";
constexpr uint32_t LED_AUXILIARY_INTERFACE_VERSION = 1;

}  // namespace

const char *LedGetServerComponentName() { return LED_CONTROL_COMPONENT_NAME; }
uint32_t LedGetVersionNumber() { return LED_CONTROL_INTERFACE_VERSION; }
const svrRequiredInterfaceT *LedGetRequiredInterface() { return ShellGetRequiredInterface(); }

const char *LedGetAuxiliaryServerComponentName() { return LED_AUXILIARY_COMPONENT_NAME; }
uint32_t LedGetAuxiliaryVersionNumber() { return LED_AUXILIARY_INTERFACE_VERSION; }
const svrRequiredInterfaceT *LedGetAuxiliaryRequiredInterface()
{
    return ShellGetRequiredInterface();
}
