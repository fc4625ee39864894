// The PCI controllers' devices "pciIODevice0" and "pciIODevice1": their
// register calls are the configuration accesses the PCI driver serves, and
// each carries its controller's error line (vectors BOARD_VECTOR_PCI0 and
// BOARD_VECTOR_PCI1). The line is level-triggered and stays asserted until
// the driver clears the error, so its handler masks the vector when it
// signals the device and the driver enables it again.
#include <array>
#include <atomic>
#include <string>

#include "board_devices.h"
#include "board_model.h"
#include "board_pci_device.h"
#include "board_services.h"
#include "svr_config.h"

namespace {

constexpr uint32_t vectorPriority_f = 5;
constexpr uint32_t priorityShift_f = 16;

struct pciLineT {
    uint32_t index;  // the model the register routines are given
    const char *handlerName;
    uint32_t vector;
    osObjectT device;
    BOOL registered;
};

std::array<pciLineT, BOARD_PCI_DEVICE_COUNT> devices_f = {{
    {0, "pciIODevice 0 handler", BOARD_VECTOR_PCI0, 0, FALSE},
    {1, "pciIODevice 1 handler", BOARD_VECTOR_PCI1, 0, FALSE},
}};

// The PCI driver's register routines; configuration access on the devices
// is served once it has taken them over, until then they only carry the
// error lines.
std::atomic<const osDeviceModelT *> access_f{nullptr};

osErrorT registerRead_f(void *model, uint32_t reg, uint32_t *value)
{
    const osDeviceModelT *access = access_f.load();
    if (access == nullptr || access->registerRead == nullptr)
        return OperationNotSupported;
    return access->registerRead(model, reg, value);
}

osErrorT registerWrite_f(void *model, uint32_t reg, uint32_t value)
{
    const osDeviceModelT *access = access_f.load();
    if (access == nullptr || access->registerWrite == nullptr)
        return OperationNotSupported;
    return access->registerWrite(model, reg, value);
}

constexpr osDeviceModelT deviceOps_f = {registerRead_f, registerWrite_f, nullptr, nullptr};

void vectorMaskSet_f(uint32_t vector, BOOL masked)
{
    const uint32_t value = masked ? BOARD_PIC_MASK : 0;
    BoardBusWrite32(BoardPicVectorRegister(vector),
                    value | (vectorPriority_f << priorityShift_f & BOARD_PIC_PRIORITY_MASK));
}

void errorLineHandler_f(void *argument)
{
    const auto *entry = static_cast<const pciLineT *>(argument);
    vectorMaskSet_f(entry->vector, TRUE);
    OsIoDeviceInterruptRaise(entry->device, BOARD_PCI_DEVICE_EVENT);
}

BOOL deviceRegister_f(pciLineT *entry)
{
    if (OsIoDeviceModelCreate(&deviceOps_f, &entry->index, &entry->device) != Success)
        return FALSE;
    if (OsResourceRegister(BOARD_PCI_DEVICE_NAMES[entry->index], entry->device,
                           SvrResourcePasswordGet()) != Success) {
        OsObjectClose(entry->device);
        return FALSE;
    }
    entry->registered = TRUE;
    return TRUE;
}

// Connects the device's handler to its vector and enables the vector.
BOOL interruptAttach_f(pciLineT *entry)
{
    if (!BoardInterruptConnect(entry->vector, errorLineHandler_f, entry)) {
        const std::string line = std::string("board: ") + entry->handlerName +
                                 " not attached to vector " + std::to_string(entry->vector) +
                                 "\r\n";
        BoardConsoleWrite(line.data(), static_cast<uint32_t>(line.size()));
        return FALSE;
    }
    vectorMaskSet_f(entry->vector, FALSE);
    return TRUE;
}

}  // namespace

BOOL PciDeviceSetup(uint32_t count)
{
    if (count > devices_f.size())
        return FALSE;
    for (uint32_t index = 0; index < count; ++index) {
        pciLineT &entry = devices_f[index];
        if (entry.registered)
            continue;
        if (!deviceRegister_f(&entry) || !interruptAttach_f(&entry))
            return FALSE;
    }
    return TRUE;
}

void BoardPciDeviceAccessSet(const osDeviceModelT *access) { access_f.store(access); }

void BoardPciErrorLineEnable(uint32_t index)
{
    if (index < devices_f.size() && devices_f[index].registered)
        vectorMaskSet_f(devices_f[index].vector, FALSE);
}
