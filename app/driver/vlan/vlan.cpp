// The least VLAN module: no VLAN exists yet.
#include "vlan.h"

#include "mono.h"
#include "utlpkt.h"

vlanEntryT *vlanTable_g[VLAN_VID_LIMIT] = {};

uint32_t vlanGetVidByName(const char *name)
{
    (void)name;
    return 0;
}

uint32_t vlanGetIfIndex(uint32_t vid, uint32_t *ifIndex)
{
    (void)vid;
    (void)ifIndex;
    return 0;
}

void vlanRxPkt(uint32_t, switchPktT *chain)
{
    while (chain != nullptr) {
        switchPktT *next = chain->next;
        monoAppBufferChainFree(chain);
        chain = next;
    }
}
