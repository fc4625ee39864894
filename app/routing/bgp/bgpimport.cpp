// Imports of IP routes into BGP. No network or import entry can be
// configured in this image: a recheck finds nothing to do.
#include "bgpint.h"

uint32_t bgpImportListRecheck(uint32_t) { return 0; }

uint32_t bgpImportRecheckFlagAll(uint32_t)
{
    bgpProcessDone(BGP_PROC_IMPORT_RECHECK_FLAGALL);
    return 0;
}
