// RIP on demand circuits, receiving a triggered request (the table is sent
// as a new update) and a triggered acknowledgement (one fragment of the
// current update acknowledged; the last one stops retransmission).
#include "ipgbytes.h"
#include "ipgripint.h"

void ipRipTrigRequestReceive(ipRipNeighbourT *neighbour)
{
    if (neighbour->sendMode == IP_RIP_SEND_NONE) {
        ipRipTrace("~ trig. request. rej, send mode NONE\r\n");
        ++neighbour->counters.inDiscards;
        return;
    }
    ipRipTrigUpdate(neighbour);
}

void ipRipTrigAckReceive(ipRipNeighbourT *neighbour, const ipRipWorkT *work)
{
    const uint32_t version = ipGet16(work->header + IP_RIP_TRIG_VERSION);
    const uint32_t fragment = work->header[IP_RIP_TRIG_FRAGMENT];
    const uint8_t bit = static_cast<uint8_t>(1u << (fragment % 8));
    const char *refusal = nullptr;
    if (neighbour->sendMode == IP_RIP_SEND_NONE)
        refusal = "~ trig. ACK. rej, send mode NONE\r\n";
    else if (version != neighbour->updateVersion)
        refusal = "~ trig. ACK. rej, not the current update version\r\n";
    else if (fragment == 0 || fragment > neighbour->fragmentsSent || (neighbour->outstanding[fragment / 8] & bit) == 0)
        refusal = "~ trig. ACK. rej, fragment not outstanding\r\n";
    if (refusal != nullptr) {
        ipRipTrace("%s", refusal);
        ++neighbour->counters.inDiscards;
        return;
    }
    neighbour->outstanding[fragment / 8] &= static_cast<uint8_t>(~bit);
    if (++neighbour->acksReceived >= neighbour->fragmentsSent) {
        ipRipTrace("~ trig. ACK. update %u complete\r\n", version);
        utlTimerStop(&neighbour->retransmitTimer);
    }
}
