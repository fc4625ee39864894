// A trunk master's takeover as MLD snooping sees it.
#include "ipv6trunk.h"

void mldSnoopTrunkMasterUpdate(uint32_t, const switchPortMapT *, absPortNumT) {}
