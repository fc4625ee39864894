// MSTP's records: the bridge record with the CIST, the VID to MSTI map and
// the port timer queue; and the module's assertion.
#include "mono.h"
#include "mstpint.h"

mstpBridgeT mstpBridge_g;
uint16_t mstpVlanMap_g[MSTP_VLAN_MAP_SIZE];
utlTimerQueueT mstpTimerQueue_g;

void mstpAssertFail(const char *stem, uint32_t line)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, stem, line);
    __builtin_trap();
}
