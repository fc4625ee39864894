// The AddressSpace hooks of the application image.
#include "svr_addrspace.h"

const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return TRUE; }
