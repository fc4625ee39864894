// A port's link change as the VLAN module hears it: no VLAN interface
// exists yet whose state would follow.
#include "vlan.h"

void vlanPortLinkStateChange(uint32_t, uint32_t) {}
