// The walks over the unit information's controllers and devices, and the
// table of controller types.
#include "pci_controller.h"

#include "utl_wire.h"

namespace {

// Where the fields are in the records.
constexpr uint32_t controllerTypeAt_f = 80;
constexpr uint32_t controllerBaseAt_f = 84;
constexpr uint32_t outboundAt_f = 88;
constexpr uint32_t inboundAt_f = 112;
constexpr uint32_t windowStride_f = 12;
constexpr uint32_t deviceControllerAt_f = 88;
constexpr uint32_t deviceIdAt_f = 148;
constexpr uint32_t vendorIdAt_f = 152;
constexpr uint32_t busAt_f = 156;
constexpr uint32_t functionAt_f = 160;
constexpr uint32_t deviceNumberAt_f = 164;

constexpr pciControllerTypeT types_f[] = {{PciHostSetup, PciHostProbe, PciHostErrorText}};

template <size_t N>
uint32_t wordAt_f(const std::array<uint8_t, N> &record, uint32_t offset)
{
    return UtlWireGetU32(record.data() + offset);
}

void windowsDecode_f(const pciControllerT &controller, uint32_t first,
                     std::array<pciWindowT, PCI_WINDOWS> *windows)
{
    for (uint32_t window = 0; window < PCI_WINDOWS; ++window) {
        const uint32_t at = first + window * windowStride_f;
        (*windows)[window] = {wordAt_f(controller.record, at),
                              wordAt_f(controller.record, at + 4)};
    }
}

void controllerDecode_f(uint32_t index, pciControllerT *controller)
{
    controller->index = index;
    controller->type = wordAt_f(controller->record, controllerTypeAt_f);
    controller->base = wordAt_f(controller->record, controllerBaseAt_f);
    windowsDecode_f(*controller, outboundAt_f, &controller->outbound);
    windowsDecode_f(*controller, inboundAt_f, &controller->inbound);
    controller->enabled = FALSE;
}

void deviceDecode_f(pciDeviceT *device)
{
    device->controller = wordAt_f(device->record, deviceControllerAt_f);
    device->deviceId = wordAt_f(device->record, deviceIdAt_f);
    device->vendorId = wordAt_f(device->record, vendorIdAt_f);
    device->bus = wordAt_f(device->record, busAt_f);
    device->function = wordAt_f(device->record, functionAt_f);
    device->device = wordAt_f(device->record, deviceNumberAt_f);
    device->present = FALSE;
}

// The devices taken so far with the ids of device.
uint32_t instanceCount_f(const pciDriverT &driver, const pciDeviceT &device)
{
    uint32_t earlier = 0;
    for (uint32_t index = 0; index < PCI_DEVICES_MAX; ++index) {
        const pciDeviceT &other = driver.devices[index];
        if (driver.deviceKnown[index] && other.vendorId == device.vendorId &&
            other.deviceId == device.deviceId)
            ++earlier;
    }
    return earlier;
}

}  // namespace

const pciControllerTypeT *PciControllerTypeGet(uint32_t type)
{
    return type < std::size(types_f) ? &types_f[type] : nullptr;
}

void PciControllersTake(pciDriverT *driver, pciRecordReadT read, pciControllerEnabledT enabled)
{
    uint32_t index = UIS_INSTANCE_NONE;
    std::array<uint8_t, PCI_CONTROLLER_RECORD_SIZE> record{};
    while (read(PCI_CLASS_CONTROLLER, &index, record.data(), record.size()) == 0) {
        if (index >= PCI_CONTROLLERS_MAX)
            continue;
        pciControllerT &controller = driver->controllers[index];
        controller.record = record;
        controllerDecode_f(index, &controller);
        driver->controllerKnown[index] = TRUE;
        const pciControllerTypeT *type = PciControllerTypeGet(controller.type);
        if (type == nullptr || type->setup == nullptr || type->setup(&controller) == 0)
            continue;
        controller.enabled = TRUE;
        if (enabled != nullptr)
            enabled(&controller);
    }
}

void PciDevicesTake(pciDriverT *driver, pciRecordReadT read)
{
    uint32_t index = UIS_INSTANCE_NONE;
    std::array<uint8_t, PCI_DEVICE_RECORD_SIZE> record{};
    while (read(PCI_CLASS_DEVICE, &index, record.data(), record.size()) == 0) {
        if (index >= PCI_DEVICES_MAX)
            continue;
        pciDeviceT &device = driver->devices[index];
        device.record = record;
        deviceDecode_f(&device);
        device.instance = instanceCount_f(*driver, device);
        driver->deviceKnown[index] = TRUE;
        if (device.controller >= PCI_CONTROLLERS_MAX ||
            !driver->controllerKnown[device.controller])
            continue;
        const pciControllerT &controller = driver->controllers[device.controller];
        const pciControllerTypeT *type = PciControllerTypeGet(controller.type);
        if (controller.enabled && type != nullptr && type->probe != nullptr &&
            type->probe(&controller, &device) != 0)
            device.present = TRUE;
    }
}
