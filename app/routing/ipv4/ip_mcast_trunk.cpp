// A trunk master's takeover as IGMP snooping sees it.
#include "ip_mcast_trunk.h"

void igmpSnoopTrunkMasterUpdate(uint32_t, const switchPortMapT *, absPortNumT) {}
