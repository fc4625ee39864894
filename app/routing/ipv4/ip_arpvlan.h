// ARP as the VLAN module tells it of ports joining and leaving VLANs; the
// calls are counted until ARP keeps entries per VLAN port.
#pragma once

#include <cstdint>

#include "swi.h"

struct ipArpVlanCallsT {
    uint32_t joins;
    uint32_t leaves;
};
extern ipArpVlanCallsT ipArpVlanCalls_g;
void ipArpVlanPortChange(uint32_t vid, absPortNumT port, uint32_t joined);
