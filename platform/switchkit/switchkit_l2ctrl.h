// Where a packet processor keeps its bridge's ingress control register, its
// hardware MAC table and its VLAN table, as the kit's per-device record gives them.
#pragma once

#include <cstdint>

#include "switchkit_status.h"

// The L2 ingress control register: bit 1 learning, bits 1, 3, 23 and 24 in
// controlled learning, bit 24 ageing.
constexpr uint32_t SWITCHKIT_REG_L2_INGRESS_CONTROL = 0x04080000;

// GT_BAD_PARAM for a device the kit has not created.
GT_STATUS coreL2IngressControlAddrGet(uint8_t device, uint32_t *address);
// The hardware MAC table: its first entry's address and its number of entries.
GT_STATUS coreFdbTableAddrGet(uint8_t device, uint32_t *base, uint32_t *entries);
// The VLAN table: its first entry's address and the bytes of an entry.
GT_STATUS coreVlanTableAddrGet(uint8_t device, uint32_t *base, uint32_t *entryBytes);
