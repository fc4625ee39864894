// The receive queue between IP's local delivery (main loop) and the OSPF
// task: packets linked through their own queue links, oldest first, bounded
// by pushing the oldest out when more than 1000 wait.
#include "ipgpktinfo.h"
#include "mono.h"
#include "ospfmain.h"
#include "ospfpkt.h"

ospfPktCountersT ospfPktCounters_g{};

namespace {

struct QueueT {
    switchPktT *first;
    switchPktT *last;
    uint32_t count;
};
QueueT queue_f{};

}  // namespace

void ospfPktQueueInit()
{
    queue_f = QueueT{};
}

void ospfPktEnqueue(switchPktT *packet, uint32_t ipIndex, uint32_t logInt)
{
    if (packet == nullptr)
        return;
    ipPktInfoT *info = ipPktInfo(packet);
    info->rxIpIndex = ipIndex;
    info->rxLogInt = logInt;
    if (queue_f.count >= OSPF_PKT_QUEUE_MAX) {
        ospfPktRelease(ospfPktDequeue());
        ++ospfPktCounters_g.queueDrops;
    }
    packet->next = nullptr;
    packet->prev = queue_f.last;
    if (queue_f.last != nullptr)
        queue_f.last->next = packet;
    else
        queue_f.first = packet;
    queue_f.last = packet;
    ++queue_f.count;
    ospfRunRequest_g = ospfRunRequest_g | OSPF_WORK_PACKETS;
}

switchPktT *ospfPktDequeue()
{
    switchPktT *packet = queue_f.first;
    if (packet == nullptr)
        return nullptr;
    queue_f.first = packet->next;
    if (queue_f.first != nullptr)
        queue_f.first->prev = nullptr;
    else
        queue_f.last = nullptr;
    --queue_f.count;
    packet->next = packet->prev = nullptr;
    return packet;
}

uint32_t ospfPktQueueCount()
{
    return queue_f.count;
}

void ospfPktRelease(switchPktT *packet)
{
    if (packet != nullptr)
        monoAppBufferChainFree(packet);
}

void ospfPktQueueFlush()
{
    while (switchPktT *packet = ospfPktDequeue())
        ospfPktRelease(packet);
}
