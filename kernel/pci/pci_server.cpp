// The "PciServer" component's getters.
#include "pci_server.h"
#include "shell_component.h"

namespace {

constexpr char PCI_COMPONENT_NAME[] = "PciServer";
constexpr uint32_t PCI_COMPONENT_VERSION = 1;

}  // namespace

const char *PciGetComponentName() { return PCI_COMPONENT_NAME; }
uint32_t PciGetVersion() { return PCI_COMPONENT_VERSION; }
const svrRequiredInterfaceT *PciGetRequiredInterface() { return ShellGetRequiredInterface(); }
