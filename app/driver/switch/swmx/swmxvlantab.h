// The chip layer's own VLAN tables of a packet processor: one entry per VID
// with the member and tagging codes last written, and the device's twelve
// classification entries shared by protocol and subnet rules.
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_vlan.h"

inline constexpr uint32_t SWMX_VLAN_ENTRIES = 4096;
inline constexpr uint32_t SWMX_PORT_CODE_BYTES = 16;
inline constexpr uint32_t SWMX_CLASS_ENTRIES = 12;

struct swmxVlanEntryT {
    uint8_t valid;
    uint8_t memberCount;
    uint8_t vlanType;
    uint8_t lastEntry;  // the classification entry a rule of the VLAN used last
    gvlnKitFlagsT kitFlags;
    // Two bits per device port (bits 2(i mod 4) and +1 of byte i/4): 1
    // untagged member, 3 tagged member.
    std::array<uint8_t, SWMX_PORT_CODE_BYTES> portCodes;
};

struct swmxProtocolEntryT {
    uint32_t inUse;
    uint16_t vid;
    uint16_t ethType;
    std::array<uint32_t, 3> encap;  // Ethernet II, LLC, SNAP
};

struct swmxSubnetEntryT {
    uint32_t inUse;
    uint16_t vid;
    uint8_t reserved;
    uint8_t prefixLength;
    uint32_t subnet;
};
