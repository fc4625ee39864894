// Classification: the calls are stored under their names and written
// into the device's entries and port bindings the data path reads.
#include "switchkit_class.h"

#include "switchkit_pathint.h"
#include "switchkit_reg.h"
#include "switchkit_settings.h"

namespace {

// The port-control register's classification enables.
constexpr uint32_t PORT_CONTROL_PROTOCOL_CLASS = 18;
constexpr uint32_t PORT_CONTROL_SUBNET_CLASS = 19;

uint32_t prefixMask(uint32_t length)
{
    return length == 0 ? 0 : ~0u << (32 - length);
}

// The entry of a device holding this key; -1 when none.
int entryFind(const skDeviceT &device, uint64_t kind, uint32_t encap, uint32_t length, uint32_t value)
{
    for (uint32_t i = 0; i < SWITCHKIT_CLASS_ENTRY_SLOTS; i++) {
        uint64_t e = device.classEntries[i].load();
        if (e != SK_CLASS_NONE && e == skClassEntry(kind, encap, length, value)) {
            return int(i);
        }
    }
    return -1;
}

void entryWrite(uint8_t number, uint32_t index, uint64_t entry)
{
    skDeviceT *device = skDevice(number);
    if (device == nullptr || index >= SWITCHKIT_CLASS_ENTRY_SLOTS) {
        return;
    }
    for (auto &vid : device->classVid[index]) {
        vid.store(0);
    }
    device->classEntries[index].store(entry, std::memory_order_release);
}

void entryClear(uint8_t number, uint64_t kind, uint32_t encap, uint32_t length, uint32_t value)
{
    skDeviceT *device = skDevice(number);
    int index = device != nullptr ? entryFind(*device, kind, encap, length, value) : -1;
    if (index >= 0) {
        device->classEntries[index].store(SK_CLASS_NONE, std::memory_order_release);
        for (auto &vid : device->classVid[index]) {
            vid.store(0);
        }
    }
}

// Binds (vid) or unbinds (0) a port of the device to the entry of a key;
// false when the device has no such entry or the port is not its own.
bool portBind(uint8_t number, uint64_t kind, uint32_t encap, uint32_t length, uint32_t value,
              uint32_t portWord, uint16_t vid)
{
    skDeviceT *device = skDevice(number);
    uint8_t port = 0;
    if (device == nullptr || skPortWord(portWord & 0xFFFF, &port) != device) {
        return false;
    }
    int index = entryFind(*device, kind, encap, length, value);
    if (index < 0) {
        return false;
    }
    device->classVid[index][port].store(vid);
    return true;
}

// The port's classification enable, in the data path and in its
// port-control register's bit.
bool portFlagSet(uint32_t portWord, uint32_t enable, std::atomic<bool> skPortT::*flag, uint32_t controlBit)
{
    uint8_t port = 0;
    skDeviceT *device = skPortWord(portWord & 0xFFFF, &port);
    if (device == nullptr) {
        return false;
    }
    (device->ports[port].*flag).store(enable != 0);
    SwitchKitRegisterFieldSet(device->number, SwitchKitRegAddr().ports[port].portControl, controlBit, 1, enable != 0);
    return true;
}

uint32_t EncapWord(const kitEncapFlagsT &encap)
{
    return (encap.flags[0] != 0 ? 1u : 0u) | (encap.flags[1] != 0 ? 2u : 0u) | (encap.flags[2] != 0 ? 4u : 0u);
}

uint32_t PortWord(uint8_t device, uint8_t port)
{
    return static_cast<uint32_t>(device) << 8 | port;
}

GT_STATUS PortStatus(const char *enableCall, uint8_t device, uint8_t port, uint32_t *status)
{
    if (status == nullptr)
        return GT_BAD_PARAM;
    // Ports are looked up by device and port whatever unit their word named.
    *status = 0;
    for (uint32_t unit = 0; unit < 256; ++unit)
        if (SwitchKitSettingWord(enableCall, {unit << 16 | PortWord(device, port)}, 0) != 0)
            *status = 1;
    return GT_OK;
}

}  // namespace

GT_STATUS gbrgProtoClassPortEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gbrgProtoClassPortEnable", {port}, {enable}, enable <= 1);
    if (status == GT_OK) {
        portFlagSet(port, enable, &skPortT::protocolClass, PORT_CONTROL_PROTOCOL_CLASS);
    }
    return status;
}

GT_STATUS gbrgPerPortSubnetClassPortEnable(uint32_t port, uint32_t enable)
{
    GT_STATUS status = kitDevSettingCall("gbrgPerPortSubnetClassPortEnable", {port}, {enable}, enable <= 1);
    if (status == GT_OK) {
        portFlagSet(port, enable, &skPortT::subnetClass, PORT_CONTROL_SUBNET_CLASS);
    }
    return status;
}

GT_STATUS gbrgAddProtClassEntry(uint32_t index, uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                                uint32_t first, uint32_t second)
{
    GT_STATUS status = kitDevSettingCall("gbrgProtClassEntry", {device, etherType, EncapWord(encap)},
                                         {index, first, second},
                                         index < SWITCHKIT_CLASS_ENTRIES);
    if (status == GT_OK) {
        entryWrite(device, index, skClassEntry(SK_CLASS_PROTOCOL, EncapWord(encap), 0, etherType));
    }
    return status;
}

GT_STATUS gbrgAddProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                               const kitClassBindingT &binding)
{
    skDeviceT *d = skDevice(device);
    // A device of the data path binds only a port of an entry it has.
    bool bound = binding.vid < SWITCHKIT_VLAN_ENTRIES &&
                 (d == nullptr || entryFind(*d, SK_CLASS_PROTOCOL, EncapWord(encap), 0, etherType) >= 0);
    GT_STATUS status = kitDevSettingCall("gbrgProtClassPort", {device, etherType, EncapWord(encap), binding.port},
                                         {binding.vid}, bound);
    if (status == GT_OK) {
        portBind(device, SK_CLASS_PROTOCOL, EncapWord(encap), 0, etherType, binding.port, binding.vid);
    }
    return status;
}

GT_STATUS gbrgPerPortDelProtClassEntry(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap)
{
    GT_STATUS status =
        kitDevSettingRemove("gbrgPerPortDelProtClassEntry", "gbrgProtClassEntry", {device, etherType, EncapWord(encap)});
    if (status == GT_OK) {
        entryClear(device, SK_CLASS_PROTOCOL, EncapWord(encap), 0, etherType);
    }
    return status;
}

GT_STATUS gbrgPerPortDelProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap, uint32_t port)
{
    GT_STATUS status = kitDevSettingRemove("gbrgPerPortDelProtClassPort", "gbrgProtClassPort",
                                           {device, etherType, EncapWord(encap), port});
    if (status == GT_OK) {
        portBind(device, SK_CLASS_PROTOCOL, EncapWord(encap), 0, etherType, port, 0);
    }
    return status;
}

GT_STATUS gbrgPerPortAddSubnetClassEntry(uint32_t index, uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                         uint32_t first, uint32_t second)
{
    GT_STATUS status = kitDevSettingCall("gbrgSubnetClassEntry", {device, subnet, prefixLength}, {index, first, second},
                                         index < SWITCHKIT_CLASS_ENTRIES && prefixLength <= 32);
    if (status == GT_OK) {
        entryWrite(device, index, skClassEntry(SK_CLASS_SUBNET, 0, prefixLength, subnet & prefixMask(prefixLength)));
    }
    return status;
}

GT_STATUS gbrgPerPortAddSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                   const kitClassBindingT &binding)
{
    skDeviceT *d = skDevice(device);
    bool bound = prefixLength <= 32 && binding.vid < SWITCHKIT_VLAN_ENTRIES &&
                 (d == nullptr || entryFind(*d, SK_CLASS_SUBNET, 0, prefixLength, subnet & prefixMask(prefixLength)) >= 0);
    GT_STATUS status = kitDevSettingCall("gbrgSubnetClassPort", {device, subnet, prefixLength, binding.port},
                                         {binding.vid}, bound);
    if (status == GT_OK) {
        portBind(device, SK_CLASS_SUBNET, 0, prefixLength, subnet & prefixMask(prefixLength), binding.port,
                 binding.vid);
    }
    return status;
}

GT_STATUS gbrgPerPortDelSubnetClassEntry(uint8_t device, uint32_t subnet, uint32_t prefixLength)
{
    GT_STATUS status =
        kitDevSettingRemove("gbrgPerPortDelSubnetClassEntry", "gbrgSubnetClassEntry", {device, subnet, prefixLength});
    if (status == GT_OK && prefixLength <= 32) {
        entryClear(device, SK_CLASS_SUBNET, 0, prefixLength, subnet & prefixMask(prefixLength));
    }
    return status;
}

GT_STATUS gbrgPerPortDelSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength, uint32_t port)
{
    GT_STATUS status =
        kitDevSettingRemove("gbrgPerPortDelSubnetPort", "gbrgSubnetClassPort", {device, subnet, prefixLength, port});
    if (status == GT_OK && prefixLength <= 32) {
        portBind(device, SK_CLASS_SUBNET, 0, prefixLength, subnet & prefixMask(prefixLength), port, 0);
    }
    return status;
}

GT_STATUS coreClassPerPortDbGetPerPortProtocolClassStatus(uint8_t device, uint8_t port, uint32_t *status)
{
    return PortStatus("gbrgProtoClassPortEnable", device, port, status);
}

GT_STATUS coreClassPerPortDbGetPerPortSubnetClassStatus(uint8_t device, uint8_t port, uint32_t *status)
{
    return PortStatus("gbrgPerPortSubnetClassPortEnable", device, port, status);
}
