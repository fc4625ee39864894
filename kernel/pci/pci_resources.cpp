// Kernel main's republication of the PCI devices: the board's start-up
// registered them for the kernel alone; registered again as linkable
// resources, every AddressSpace that knows the password can link to them.
#include "pci_server.h"

#include "board_pci_device.h"
#include "os.h"
#include "svr_config.h"

namespace {

BOOL republish_f(const char *name)
{
    const char *password = SvrResourcePasswordGet();
    osObjectT device = 0;
    if (OsResourceRequest(name, password, &device) != Success)
        return FALSE;
    // The registry keeps its own hold on the device, so this number is
    // closed either way.
    const BOOL published = OsResourceDelete(name, password) == Success &&
                           OsResourceRegisterLinkable(name, device, password) == Success;
    OsObjectClose(device);
    return published;
}

}  // namespace

BOOL PciResourcesPublish()
{
    BOOL published = TRUE;
    for (const char *name : BOARD_PCI_DEVICE_NAMES) {
        if (!republish_f(name))
            published = FALSE;
    }
    return published;
}
