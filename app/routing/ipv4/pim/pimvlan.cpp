// PIM's hook of the VLAN module.
#include "pim.h"

uint32_t pim4Enabled_g = 0;
uint32_t pim4InterfaceCount_g = 0;
pimVlanCallsT pimVlanCalls_g{};

void pimVlanPortLeave(uint32_t vid, absPortNumT port)
{
    ++pimVlanCalls_g.portLeaves;
    pimVlanCalls_g.lastVid = vid;
    pimVlanCalls_g.lastPort = port;
}
