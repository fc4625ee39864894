// DVMRP's hook of the VLAN module.
#include "dvmrp.h"

uint32_t dvmrpEnabled_g = 0;
dvmrpVlanCallsT dvmrpVlanCalls_g{};

void dvmrpVlanPortLeave(uint32_t vid, absPortNumT port)
{
    ++dvmrpVlanCalls_g.portLeaves;
    dvmrpVlanCalls_g.lastVid = vid;
    dvmrpVlanCalls_g.lastPort = port;
}
