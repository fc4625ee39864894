// The AddressSpace hooks of the kernel image: both of its AddressSpaces are
// in the system image and take part in the start-up counting.
#include "kernel.h"
#include "svr_addrspace.h"

namespace {

const char *addressSpaceName_f = "system";

}  // namespace

void KernelAddressSpaceNameSet(const char *name) { addressSpaceName_f = name; }

const char *SvrGetAddressSpaceName() { return addressSpaceName_f; }
BOOL SvrAddressSpaceInSystemImage() { return TRUE; }
BOOL SvrAddressSpaceCountsStartup() { return TRUE; }
