// IGMP snooping as the software flood of multicast frames asks it: not running.
#include "igmp_snoop.h"

uint32_t igmpSnoopFloodFilterApplies(const switchPktT *, uint32_t)
{
    return 0;
}
