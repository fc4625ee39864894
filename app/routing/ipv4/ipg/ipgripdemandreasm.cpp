// RIP on demand circuits, reassembly: the fragments of one update version
// queued once each until all have arrived, then learned in arrival order
// and acknowledged; a new version discards a partial older one.
#include <cstring>
#include <new>

#include "ipgbytes.h"
#include "ipgripint.h"

namespace {

bool queued_f(const ipRipNeighbourT *neighbour, uint32_t fragment)
{
    for (const ipRipFragmentT *f = neighbour->fragments; f != nullptr; f = f->next) {
        if (f->fragment == fragment)
            return true;
    }
    return false;
}

void append_f(ipRipNeighbourT *neighbour, ipRipFragmentT *record)
{
    ipRipFragmentT **link = &neighbour->fragments;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = record;
}

// Learns one fragment's routes and acknowledges it to its sender.
void learnAndAck_f(ipRipNeighbourT *neighbour, ipRipFragmentT *f)
{
    ipRipWorkT work;
    std::memcpy(work.bytes, f->bytes, f->length);
    work.source = f->source;
    work.length = f->length;
    work.header = work.bytes;
    work.entry = work.bytes + IP_RIP_TRIG_HEADER_SIZE;
    const uint8_t *routes = work.entry;
    if (work.length >= IP_RIP_TRIG_HEADER_SIZE + IP_RIP_ENTRY_SIZE && ipGet16(work.entry) == IP_RIP_FAMILY_AUTH)
        routes += IP_RIP_ENTRY_SIZE;
    // The MD5 trailer is no route entry.
    if (work.header[1] == IP_RIP_VERSION_2 && neighbour->authentication == IP_RIP_AUTH_MD5)
        work.length = static_cast<uint16_t>(work.length - IP_RIP_TRAILER_SIZE);
    RipRxRoutes(neighbour, &work, routes, f->ipIntIndex, f->logIntNumber);
    uint8_t ack[IP_RIP_TRIG_HEADER_SIZE];
    std::memcpy(ack, f->bytes, sizeof ack);
    ack[0] = IP_RIP_CMD_TRIG_ACK;
    ++neighbour->counters.outTrigAcks;
    ipRipPacketSend(ack, f->source, sizeof ack, neighbour, IP_RIP_PORT);
}

}  // namespace

void ipRipDemandQueueDrop(ipRipNeighbourT *neighbour)
{
    while (neighbour->fragments != nullptr) {
        ipRipFragmentT *next = neighbour->fragments->next;
        delete neighbour->fragments;
        neighbour->fragments = next;
    }
    neighbour->receivedVersion = IP_RIP_DEMAND_VERSION_NONE;
    neighbour->expectedFragments = 0;
    neighbour->receivedFragments = 0;
}

void ipRipTrigResponseReceive(ipRipNeighbourT *neighbour, ipRipWorkT *work, uint32_t ipIntIndex,
                              uint32_t logIntNumber)
{
    const uint32_t version = ipGet16(work->header + IP_RIP_TRIG_VERSION);
    const uint32_t fragment = work->header[IP_RIP_TRIG_FRAGMENT];
    const uint32_t fragments = work->header[IP_RIP_TRIG_FRAGMENTS];
    if (fragment == 0 || fragment > fragments) {
        ipRipTrace("~ trig. response. rej, fragment %u of %u\r\n", fragment, fragments);
        ++neighbour->counters.inDiscards;
        return;
    }
    utlTimerStop(&neighbour->trigRequestTimer);
    if (version != neighbour->receivedVersion) {
        if (neighbour->fragments != nullptr)
            ipRipTrace("~ trig. response. update %u replaces partial %u\r\n", version, neighbour->receivedVersion);
        ipRipDemandQueueDrop(neighbour);
        neighbour->receivedVersion = version;
        neighbour->expectedFragments = fragments;
        utlTimerTimeoutSet(&neighbour->reassemblyTimer, IP_RIP_DEMAND_REASSEMBLY);
        utlTimerStart(&neighbour->reassemblyTimer);
    } else if (fragments != neighbour->expectedFragments) {
        // One update cannot change its number of fragments on the way.
        ipRipTrace("~ trig. response. rej, %u fragments, update %u has %u\r\n", fragments, version,
                   neighbour->expectedFragments);
        ++neighbour->counters.inDiscards;
        return;
    }
    if (queued_f(neighbour, fragment)) {
        ipRipTrace("~ trig. response. duplicate fragment %u\r\n", fragment);
        return;
    }
    auto *record = new (std::nothrow) ipRipFragmentT{};
    if (record == nullptr || work->length > sizeof record->bytes) {
        delete record;
        ++neighbour->counters.inDiscards;
        return;
    }
    record->source = work->source;
    record->fragment = fragment;
    record->ipIntIndex = ipIntIndex;
    record->logIntNumber = logIntNumber;
    record->length = work->length;
    std::memcpy(record->bytes, work->header, work->length);
    append_f(neighbour, record);
    if (++neighbour->receivedFragments < neighbour->expectedFragments)
        return;
    utlTimerStop(&neighbour->reassemblyTimer);
    ipRipFragmentT *queue = neighbour->fragments;
    neighbour->fragments = nullptr;
    ipRipDemandQueueDrop(neighbour);
    while (queue != nullptr) {
        ipRipFragmentT *next = queue->next;
        learnAndAck_f(neighbour, queue);
        delete queue;
        queue = next;
    }
}
