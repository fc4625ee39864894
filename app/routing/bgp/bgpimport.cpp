// Imports of IP routes into BGP. No network or import entry can be
// configured in this image: a recheck finds nothing to do, an IP route
// matches no entry, and the listings are empty.
#include "bgpint.h"

uint32_t bgpImportListRecheck(uint32_t) { return 0; }

uint32_t bgpImportRecheckFlagAll(uint32_t)
{
    bgpProcessDone(BGP_PROC_IMPORT_RECHECK_FLAGALL);
    return 0;
}

void bgpImportIpgRouteAdd(const ipRouteT *) {}

void bgpImportIpgRouteDelete(const ipRouteT *) {}

void bgpImportShow(uint32_t) {}

void bgpNetworkShow(uint32_t) {}

void bgpMainImportConfigWrite(uint32_t) {}

void bgpMainNetworkConfigWrite(uint32_t) {}

uint32_t bgpImportRouteMapUsed(const char *) { return 0; }

uint32_t bgpNetworkRouteMapUsed(const char *) { return 0; }
