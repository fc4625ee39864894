// What the GUI objects show of the multicast routing protocols.
#include "dvmrp.h"
#include "ipgguiint.h"
#include "pim.h"

uint32_t ipGuiIgmpEnabled()
{
    return 0;
}

uint32_t ipGuiIgmpIntEnabled(const ipIntT *)
{
    return 0;
}

uint32_t ipGuiMcastRoutingOn(uint32_t, uint32_t)
{
    return pim4InterfaceCount_g != 0 || dvmrpInterfaceCount_g != 0 ? 1 : 0;
}
