// The egress scheduler: which queue of a port sends next (strict queues
// highest first, then the weighted groups by deficit round robin), as
// switchkit_egressint.h describes.
#include "switchkit_egressint.h"

namespace {

constexpr uint8_t QUEUES = SWITCHKIT_EGRESS_QUEUES;

// Deficit round robin among a weighted group's queues that may send now
// (the mask): the queue whose turn it is sends while its deficit covers
// its first frame; each new turn adds the queue's quantum; a queue found
// empty loses what it had left.
uint16_t roundRobin(const skEgressDeviceT &egress, skEgressPortT &port, uint32_t group, uint32_t mask)
{
    for (;;) {
        const uint8_t q = port.turn[group];
        skEgressQueueT &queue = port.queues[q];
        if ((mask >> q & 1) == 0) {
            if (queue.head == SK_EGRESS_NONE) {
                queue.deficit = 0;
            }
            port.turn[group] = uint8_t((q + 1) % QUEUES);
            port.quantumGiven[group] = false;
            continue;
        }
        if (!port.quantumGiven[group]) {
            const uint8_t weight = queue.set.weight.load(std::memory_order_relaxed);
            queue.deficit += int64_t{weight == 0 ? 1 : weight} * SK_EGRESS_WEIGHT_BYTES;
            port.quantumGiven[group] = true;
        }
        const uint32_t length = egress.length[queue.head];
        if (queue.deficit >= int64_t{length}) {
            queue.deficit -= length;
            return q;
        }
        port.turn[group] = uint8_t((q + 1) % QUEUES);
        port.quantumGiven[group] = false;
    }
}

}  // namespace

uint16_t skEgressPick(skEgressDeviceT &egress, skEgressPortT &port, uint64_t nowPs, uint64_t *readyPs)
{
    *readyPs = UINT64_MAX;
    uint32_t strict = 0;
    std::array<uint32_t, 2> weighted{};
    for (uint8_t q = 0; q < QUEUES; q++) {
        skEgressQueueT &queue = port.queues[q];
        if (queue.head == SK_EGRESS_NONE || !queue.set.enabled.load(std::memory_order_relaxed)) {
            continue;
        }
        uint64_t ready = egress.queuedAtPs[queue.head];
        const uint64_t shaperAt = skEgressShaperAt(queue);
        ready = shaperAt > ready ? shaperAt : ready;
        if (ready > nowPs) {
            *readyPs = ready < *readyPs ? ready : *readyPs;
            continue;
        }
        const uint8_t group = queue.set.group.load(std::memory_order_relaxed);
        if (group == SWITCHKIT_ARB_STRICT) {
            strict |= 1u << q;
        } else {
            weighted[group & 1] |= 1u << q;
        }
    }
    if (strict != 0) {
        return uint16_t(31 - __builtin_clz(strict));
    }
    if (weighted[0] == 0 && weighted[1] == 0) {
        return SK_EGRESS_NONE;
    }
    // The group behind in bytes sent goes next; a group with nothing to
    // send now banks no share for later.
    uint32_t group = 0;
    if (weighted[0] == 0 || weighted[1] == 0) {
        group = weighted[0] == 0 ? 1 : 0;
        const uint32_t other = 1 - group;
        if (port.groupSent[other] < port.groupSent[group]) {
            port.groupSent[other] = port.groupSent[group];
        }
    } else {
        group = port.groupSent[1] < port.groupSent[0] ? 1 : 0;
    }
    const uint16_t q = roundRobin(egress, port, group, weighted[group]);
    port.groupSent[group] += egress.length[port.queues[q].head];
    return q;
}
