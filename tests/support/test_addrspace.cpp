// The AddressSpace hooks of application-side test programs.
#include "test_addrspace.h"

#include "svr_addrspace.h"

namespace {

const char *name_f = "Quillon";
BOOL inSystemImage_f = FALSE;
// Test programs are not one of the unit's AddressSpaces unless a test says
// so: they stay out of the start-up counting.
BOOL countsStartup_f = FALSE;

}  // namespace

void TestAddressSpaceSet(const char *name, BOOL inSystemImage, BOOL countsStartup)
{
    name_f = name;
    inSystemImage_f = inSystemImage;
    countsStartup_f = countsStartup;
}

const char *SvrGetAddressSpaceName() { return name_f; }
BOOL SvrAddressSpaceInSystemImage() { return inSystemImage_f; }
BOOL SvrAddressSpaceCountsStartup() { return countsStartup_f; }
