// The AddressSpace hooks of application-side test programs.
#include "svr_addrspace.h"

const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
// Test programs are not one of the unit's AddressSpaces: they stay out of
// the start-up counting.
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }
