// The DHCP module's start-up: its block, free lists, arena, lists, timer
// queues, the client's records, message table and debug registration.
#include "dhcpint.h"
#include "ip.h"
#include "shell_cmd_debug.h"
#include "shim_nvs.h"

dhcpModuleT dhcp_g{};

namespace {

constexpr char DEBUG_DISABLE_f[] = "DIS DHCP DEB";

void listEmpty_f(utlListT list)
{
    if (list == nullptr)
        return;
    while (utlListRemoveFirst(list) != 0) {
    }
    utlListDestroy(list);
}

// A second start (the tests start the module afresh) closes the server's
// port, stops the reclaim passes and gives back what the first start made;
// the hash tables stay, emptied.
void restart_f()
{
    if (dhcp_g.serverPort != nullptr)
        ipUdpClose(dhcp_g.serverPort);
    dhcpClientRestart();
    dhcpReclaimStop(nullptr);
    while (dhcp_g.probeQueue.next != nullptr && dhcp_g.probeQueue.next != &dhcp_g.probeQueue)
        dhcpProbeRelease(reinterpret_cast<dhcpProbeT *>(dhcp_g.probeQueue.next));
    utlTimerQueueDestroy(&dhcp_g.entryTimers);
    utlTimerQueueDestroy(&dhcp_g.fileWriteTimers);
    utlTimerQueueDestroy(&dhcp_g.reclaimTimers);
    if (dhcp_g.ranges != nullptr) {
        while (auto *range = reinterpret_cast<dhcpRangeT *>(utlListRemoveFirst(dhcp_g.ranges))) {
            listEmpty_f(range->freeEntries);
            listEmpty_f(range->reclaimEntries);
            if (range->entries != nullptr) {
                while (auto *entry = reinterpret_cast<dhcpEntryT *>(utlListRemoveFirst(range->entries))) {
                    entry->tag = 0;
                    utlFreeListPut(&dhcp_g.entryList, entry);
                }
            }
            listEmpty_f(range->entries);
            utlFreeListPut(&dhcp_g.rangeList, range);
        }
    }
    listEmpty_f(dhcp_g.ranges);
    if (dhcp_g.policies != nullptr) {
        while (auto *policy = reinterpret_cast<dhcpPolicyT *>(utlListRemoveFirst(dhcp_g.policies)))
            utlFreeListPut(&dhcp_g.policyList, policy);
    }
    listEmpty_f(dhcp_g.policies);
    utlFreeArenaClear(&dhcp_g.arena);
    for (dhcpEntryT **table : {dhcp_g.ipHash, dhcp_g.clientHash}) {
        for (uint32_t bucket = 0; table != nullptr && bucket < DHCP_HASH_BUCKETS; ++bucket)
            table[bucket] = nullptr;
    }
}

}  // namespace

void dhcpInit()
{
    if (dhcp_g.entryTimers.tag == UTL_TIMER_TAG)
        restart_f();
    dhcpEntryT **const ipHash = dhcp_g.ipHash;
    dhcpEntryT **const clientHash = dhcp_g.clientHash;
    dhcp_g = dhcpModuleT{};
    dhcp_g.ipHash = ipHash;
    dhcp_g.clientHash = clientHash;
    dhcp_g.storageDevice = nvsIsPresent() ? DHCP_STORAGE_NVS : DHCP_STORAGE_FLASH;
    utlQueueInitNoLock(&dhcp_g.probeQueue);
    // Commands and received requests grow these: at the pool's record floor
    // a get gives nullptr rather than ending the application.
    utlFreeListCreateBounded(&dhcp_g.entryList, sizeof(dhcpEntryT));
    utlFreeListCreateBounded(&dhcp_g.rangeList, sizeof(dhcpRangeT));
    utlFreeListCreateBounded(&dhcp_g.policyList, sizeof(dhcpPolicyT));
    utlFreeListCreateBounded(&dhcp_g.probeList, sizeof(dhcpProbeT));
    utlFreeArenaInit(&dhcp_g.arena);
    dhcp_g.policies = utlListCreate(UTL_LIST_FRONT, dhcpPolicyNameMatch, nullptr);
    dhcp_g.ranges = utlListCreate(UTL_LIST_SORTED, dhcpRangeNameMatch, dhcpRangeNameCompare);
    utlTimerQueueInit(&dhcp_g.entryTimers, UTL_TIMER_TICK_1S, dhcpTimerTimeout, 0);
    utlTimerQueueInit(&dhcp_g.fileWriteTimers, UTL_TIMER_TICK_1S, dhcpRangeFileTimeout, 0);
    utlTimerQueueInit(&dhcp_g.reclaimTimers, UTL_TIMER_TICK_1S, nullptr, 0);
    dhcpClientInit();
    dhcpMsgTableInstall();
    shellDebugModuleRegister(DHCP_MODULE_ID, dhcpDebugOff, dhcpDebugShow, DEBUG_DISABLE_f);
    dhcpMibRegister();
}
