// The texts and small steps the ring machines share.
#include "zoltstateint.h"

uint32_t zoltRingPortShown(const zoltDomainT *domain, uint32_t portIndex)
{
    return switchPortGetDisplayNum(domain->ringPort[portIndex]);
}

void zoltUnexpectedState(const zoltDomainT *domain, const char *handler, const char *message,
                         const char *stateWord, const uint8_t *frame)
{
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                   "\r\n%s: Rcvd %s message for ctrlvid %u whose domain state is %s and rx state is %u", handler,
                   message, domain->controlVid, stateWord, zoltFrameState(frame));
}

void zoltInvalidMasterState(const zoltDomainT *domain, const char *handler)
{
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO, "\r\n%s: The master node state %u for ZOTL domain ctrl vid %u is invalid",
                   handler, domain->state, domain->controlVid);
}

void zoltInvalidTransitState(const zoltDomainT *domain, const char *handler)
{
    zoltDebugPrint(domain, ZOLT_DEBUG_INFO,
                   "\r\n%s: The transit node state %u for ZOTL domain ctrl vid %u is invalid", handler,
                   domain->state, domain->controlVid);
}

const char *zoltMasterStateWord(uint8_t state)
{
    switch (state) {
    case ZOLT_STATE_IDLE: return "idle";
    case ZOLT_STATE_COMPLETE: return "complete";
    default: return "failed";
    }
}

void zoltBlockedPortsOpen(zoltDomainT *domain)
{
    for (uint32_t i = 0; i < 2; ++i) {
        if (domain->blockState[i] != ZOLT_BLOCK_BLOCKED)
            continue;
        zoltPortUnblock(domain, i);
        zoltPortEventLog(domain, i, ZOLT_EVENT_FORWARDING, nullptr);
    }
}
