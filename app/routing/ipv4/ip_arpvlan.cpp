// ARP's hook for ports joining and leaving VLANs.
#include "ip_arpvlan.h"

ipArpVlanCallsT ipArpVlanCalls_g{};

void ipArpVlanPortChange(uint32_t, absPortNumT, uint32_t joined)
{
    ++(joined != 0 ? ipArpVlanCalls_g.joins : ipArpVlanCalls_g.leaves);
}
