// Protocol and subnet classification of untagged frames to VLANs: the
// per-port enables, the device's entries (index 0-11) and the port
// bindings, which the data path classifies by (subnet, longest prefix
// first, then protocol, then the PVID). Stored under the call's name too
// (switchkit_settings.h).
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

constexpr uint32_t SWITCHKIT_CLASS_ENTRIES = 12;

// Encapsulation flags: Ethernet II, LLC, SNAP.
struct kitEncapFlagsT {
    std::array<uint32_t, 3> flags;
};
// Where a classified frame goes: a logical port and its VID.
struct kitClassBindingT {
    uint32_t port;
    uint16_t vid;
};

GT_STATUS gbrgProtoClassPortEnable(uint32_t port, uint32_t enable);
GT_STATUS gbrgPerPortSubnetClassPortEnable(uint32_t port, uint32_t enable);
GT_STATUS gbrgAddProtClassEntry(uint32_t index, uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                                uint32_t first, uint32_t second);
GT_STATUS gbrgAddProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                               const kitClassBindingT &binding);
GT_STATUS gbrgPerPortDelProtClassEntry(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap);
GT_STATUS gbrgPerPortDelProtClassPort(uint8_t device, uint16_t etherType, const kitEncapFlagsT &encap,
                                      uint32_t port);
GT_STATUS gbrgPerPortAddSubnetClassEntry(uint32_t index, uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                         uint32_t first, uint32_t second);
GT_STATUS gbrgPerPortAddSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength,
                                   const kitClassBindingT &binding);
GT_STATUS gbrgPerPortDelSubnetClassEntry(uint8_t device, uint32_t subnet, uint32_t prefixLength);
GT_STATUS gbrgPerPortDelSubnetPort(uint8_t device, uint32_t subnet, uint32_t prefixLength, uint32_t port);
// Whether a port of a device classifies by protocol, and by subnet.
GT_STATUS coreClassPerPortDbGetPerPortProtocolClassStatus(uint8_t device, uint8_t port, uint32_t *status);
GT_STATUS coreClassPerPortDbGetPerPortSubnetClassStatus(uint8_t device, uint8_t port, uint32_t *status);
