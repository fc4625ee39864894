// A trunk master's takeover as IPv4 multicast sees it.
#include "ip_mcast_trunk.h"

void ipMRouteTrunkMasterUpdate(const switchPortMapT *, absPortNumT) {}

void igmpSnoopTrunkMasterUpdate(uint32_t, const switchPortMapT *, absPortNumT) {}
