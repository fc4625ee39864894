// The VRRP module's state and the look-up of a router by its VRID.
#include "vrrpint.h"

vrrpGlobalT vrrp_g;

vrrpVrT *vrrpVrGet(uint32_t vrid)
{
    return vrid >= 1 && vrid <= VRRP_VRID_MAX ? vrrp_g.vrTable[vrid] : nullptr;
}
