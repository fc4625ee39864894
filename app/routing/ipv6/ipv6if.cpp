// The IPv6 interfaces as other modules look them up.
#include "ipv6.h"

uint32_t ipv6IfIndexToInterface(uint32_t)
{
    return 0;
}
