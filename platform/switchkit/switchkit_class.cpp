// Classification: stored.
#include "switchkit_class.h"

#include "switchkit_settings.h"

namespace {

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
    return kitDevSettingCall("gbrgProtoClassPortEnable", {port}, {enable});
}

GT_STATUS gbrgPerPortSubnetClassPortEnable(uint32_t port, uint32_t enable)
{
    return kitDevSettingCall("gbrgPerPortSubnetClassPortEnable", {port}, {enable});
}

GT_STATUS gbrgAddProtClassEntry(uint32_t index, uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                                uint32_t first, uint32_t second)
{
    return kitDevSettingCall("gbrgProtClassEntry", {device, etherType, EncapWord(encap)}, {index, first, second},
                          index < SWITCHKIT_CLASS_ENTRIES);
}

GT_STATUS gbrgAddProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                               const kitClassBindingT &binding)
{
    return kitDevSettingCall("gbrgProtClassPort", {device, etherType, EncapWord(encap), binding.port}, {binding.vid});
}

GT_STATUS gbrgPerPortDelProtClassEntry(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap)
{
    return kitDevSettingRemove("gbrgPerPortDelProtClassEntry", "gbrgProtClassEntry", {device, etherType, EncapWord(encap)});
}

GT_STATUS gbrgPerPortDelProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap, uint32_t port)
{
    return kitDevSettingRemove("gbrgPerPortDelProtClassPort", "gbrgProtClassPort",
                            {device, etherType, EncapWord(encap), port});
}

GT_STATUS gbrgPerPortAddSubnetClassEntry(uint32_t index, uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                         uint32_t first, uint32_t second)
{
    return kitDevSettingCall("gbrgSubnetClassEntry", {device, subnet, prefixLength}, {index, first, second},
                          index < SWITCHKIT_CLASS_ENTRIES && prefixLength <= 32);
}

GT_STATUS gbrgPerPortAddSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                   const kitClassBindingT &binding)
{
    return kitDevSettingCall("gbrgSubnetClassPort", {device, subnet, prefixLength, binding.port}, {binding.vid},
                          prefixLength <= 32);
}

GT_STATUS gbrgPerPortDelSubnetClassEntry(uint8_t device, uint32_t subnet, uint32_t prefixLength)
{
    return kitDevSettingRemove("gbrgPerPortDelSubnetClassEntry", "gbrgSubnetClassEntry", {device, subnet, prefixLength});
}

GT_STATUS gbrgPerPortDelSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength, uint32_t port)
{
    return kitDevSettingRemove("gbrgPerPortDelSubnetPort", "gbrgSubnetClassPort", {device, subnet, prefixLength, port});
}

GT_STATUS coreClassPerPortDbGetPerPortProtocolClassStatus(uint8_t device, uint8_t port, uint32_t *status)
{
    return PortStatus("gbrgProtoClassPortEnable", device, port, status);
}

GT_STATUS coreClassPerPortDbGetPerPortSubnetClassStatus(uint8_t device, uint8_t port, uint32_t *status)
{
    return PortStatus("gbrgPerPortSubnetClassPortEnable", device, port, status);
}
