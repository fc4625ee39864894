// Packet transmit: from port maps to per-instance, per-port copies, and the
// CPU transmit queue of each instance in transmit class order.
#include <cstddef>
#include <cstring>

#include "if_table.h"
#include "log.h"
#include "mono.h"
#include "pa.h"
#include "stp.h"
#include "swiidle.h"
#include "swiint.h"
#include "swistatic.h"
#include "switch.h"
#include "switrace.h"
#include "utlpkt.h"
#include "utlprint.h"

switchTxAccessT switchTxAccess_g{paPortAuthEnabled, paPortPacketAllowed};

namespace {

constexpr char SOURCE[] = "driver/switch/swi/switx";
constexpr uint32_t LOG_TYPE = 21;
constexpr uint32_t LOG_SUBTYPE = 1;
constexpr uint32_t LOG_SEVERITY = 3;
constexpr uint32_t CLASS_MASK = 7;
constexpr uint32_t DEFAULT_PRIORITY = 2;
constexpr uint32_t NO_MIRROR_PORT = 255;
constexpr uint32_t WORD_BITS = 32;
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint16_t ETHERTYPE_EAPOL = 0x888E;
constexpr uint32_t VID_MASK = 0xFFF;
constexpr uint32_t TEMPLATE_BYTES = 64;
constexpr uint32_t TEST_FRAME_BYTES = 68;  // the template and its frame check sequence
constexpr absPortNumT TEST_FRAME_PORT = 1;
constexpr uint32_t FRAME_OFFSET = 424;
constexpr uint32_t BROADCAST_MASK = 0x7FFFFFFF;  // device ports 0..30 of a chip of kind 2

static_assert(offsetof(switchPktT, next) == offsetof(utlQueueT, next));
static_assert(offsetof(switchPktT, prev) == offsetof(utlQueueT, prev));

utlQueueT *link_f(switchPktT *packet)
{
    return reinterpret_cast<utlQueueT *>(packet);
}

// The packet after a queue position, nullptr at the end.
switchPktT *after_f(switchInstanceT *instance, utlQueueT *position)
{
    utlQueueT *next = position->next;
    return next == &instance->txQueue ? nullptr : reinterpret_cast<switchPktT *>(next);
}

utlQueueT *markerPosition_f(switchInstanceT *instance)
{
    return instance->handOff != nullptr ? link_f(instance->handOff) : &instance->txQueue;
}

uint32_t &counter_f(switchInstanceT *instance, uint32_t which)
{
    return instance->cpuPortMib->counter[which];
}

uint16_t be16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t vidOf_f(const switchPktT *packet)
{
    return be16_f(packet->data + 14) & VID_MASK;
}

// The ports taken out of the frame's VLAN; none for VID 4095.
const switchPortMapT *takenOut_f(uint32_t vid)
{
    const switchPortMapT *map = switchVlanDisabledMapGet(vid);
    return map != nullptr ? map : &switchPortMapEmpty_g;
}

void pairBit_f(uint32_t *pair, uint32_t devicePort)
{
    pair[0] = devicePort >= WORD_BITS ? 1U << (devicePort - WORD_BITS) : 0;
    pair[1] = devicePort < WORD_BITS ? 1U << devicePort : 0;
}

bool pairHas_f(const uint32_t *pair, uint32_t devicePort)
{
    return devicePort >= WORD_BITS ? (pair[0] >> (devicePort - WORD_BITS) & 1) != 0
                                   : (pair[1] >> devicePort & 1) != 0;
}

// Once the marker moved, packets up to it can no longer be overtaken.
void tailsClear_f(switchInstanceT *instance, const switchPktT *previousMarker)
{
    const switchPktT *marker = instance->handOff;
    if (marker == nullptr || marker == previousMarker)
        return;
    const uint32_t markerClass = marker->txClass & CLASS_MASK;
    if (instance->prioTail[markerClass] == marker)
        instance->prioTail[markerClass] = nullptr;
    for (uint32_t c = markerClass + 1; c < SWITCH_TX_CLASSES; ++c)
        instance->prioTail[c] = nullptr;
}

void handOver_f(switchInstanceT *instance)
{
    if (switchTxReap(instance) != 0)
        instance->txDmaFull = 0;
    switchPktT *first = after_f(instance, markerPosition_f(instance));
    if (first == nullptr || instance->rtn.dmaTxPkt == nullptr)
        return;
    const switchPktT *previous = instance->handOff;
    instance->rtn.dmaTxPkt(instance, first);
    tailsClear_f(instance, previous);
}

void insert_f(switchInstanceT *instance, switchPktT *packet)
{
    const uint32_t c = packet->txClass & CLASS_MASK;
    utlQueueT *position = nullptr;
    for (uint32_t higher = c; higher < SWITCH_TX_CLASSES && position == nullptr; ++higher) {
        if (instance->prioTail[higher] != nullptr)
            position = link_f(instance->prioTail[higher]);
    }
    if (position == nullptr)
        position = markerPosition_f(instance);
    utlQueueAppend(position->next, link_f(packet));
    instance->prioTail[c] = packet;
    ++counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH);
}

// At the limit one waiting packet of the lowest class goes.
void overflowDrop_f(switchInstanceT *instance)
{
    uint32_t lowest = 0;
    while (lowest < SWITCH_TX_CLASSES && instance->prioTail[lowest] == nullptr)
        ++lowest;
    if (lowest == SWITCH_TX_CLASSES)
        return;
    utlQueueT *position = nullptr;
    for (uint32_t higher = lowest + 1; higher < SWITCH_TX_CLASSES && position == nullptr; ++higher) {
        if (instance->prioTail[higher] != nullptr)
            position = link_f(instance->prioTail[higher]);
    }
    if (position == nullptr)
        position = markerPosition_f(instance);
    switchPktT *victim = after_f(instance, position);
    while (victim != nullptr && (switchPktInfo(victim)->flags & SWITCH_PKT_KEEP) != 0)
        victim = after_f(instance, link_f(victim));
    if (victim == nullptr)
        return;
    const uint32_t c = victim->txClass & CLASS_MASK;
    if (instance->prioTail[c] == victim) {
        utlQueueT *before = link_f(victim)->prev;
        auto *previous = reinterpret_cast<switchPktT *>(before);
        const bool keep = before != &instance->txQueue && previous != instance->handOff &&
                          previous->txClass == victim->txClass;
        instance->prioTail[c] = keep ? previous : nullptr;
    }
    utlQueueRemove(link_f(victim));
    ++counter_f(instance, SWITCH_MIB_TX_DISCARDED);
    --counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH);
    monoAppBufferChainFree(victim);
}

// Removes the ports port authentication refuses from the packet's masks;
// false when no port is left to send it.
bool portAccessApply_f(switchInstanceT *instance, switchPktT *packet)
{
    if (switchTxAccess_g.active() == 0)
        return true;
    for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
        const switchPortT *record = instance->dev->ports[k];
        if (record == nullptr || !pairHas_f(switchPktInfo(packet)->portMask, k))
            continue;
        const uint32_t ifIndex = record->ifEntry != nullptr ? record->ifEntry->ifIndex : 0;
        const uint8_t *frame = packet->data;
        if (switchTxAccess_g.allowed(ifIndex, PA_DIRECTION_TRANSMIT, frame + 6, frame, be16_f(frame + 16), packet) != 0)
            continue;
        uint32_t bit[2];
        pairBit_f(bit, k);
        switchPktInfo(packet)->portMask[0] &= ~bit[0];
        switchPktInfo(packet)->portMask[1] &= ~bit[1];
        switchPktInfo(packet)->untaggedMask[0] &= ~bit[0];
        switchPktInfo(packet)->untaggedMask[1] &= ~bit[1];
    }
    return (switchPktInfo(packet)->portMask[0] | switchPktInfo(packet)->portMask[1]) != 0;
}

// A static entry for a unicast destination: false when the packet is dropped.
bool staticApply_f(switchInstanceT *instance, switchPktT *packet)
{
    const uint8_t *frame = packet->data;
    if ((frame[0] & 1) != 0 || switchStaticAddressCountGet() == 0)
        return true;
    const switchStaticEntryT *entry = switchStaticLookup(frame, vidOf_f(packet));
    if (entry == nullptr)
        return true;
    const switchPortT *record = switchPortGet(entry->port);
    const bool here = record != nullptr && record->switchInstPt == instance &&
                      pairHas_f(switchPktInfo(packet)->portMask, record->portOnDevice);
    if (entry->kind == SWITCH_STATIC_FORWARD && here) {
        pairBit_f(switchPktInfo(packet)->portMask, record->portOnDevice);
        switchPktInfo(packet)->untaggedMask[0] &= switchPktInfo(packet)->portMask[0];
        switchPktInfo(packet)->untaggedMask[1] &= switchPktInfo(packet)->portMask[1];
        switchPktInfo(packet)->port = record->portOnDevice;
        return true;
    }
    return entry->kind == SWITCH_STATIC_DISCARD && !here;
}

// The first instance that exists and has not failed.
switchInstanceT *firstInstance_f()
{
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        if (switchInstActiveGet(index) != nullptr)
            return switchInstActiveGet(index);
    }
    return nullptr;
}

// The first port of the map in port order that is up and enabled.
void controlPortAdd_f(uint32_t index, const switchPortMapT *map, uint32_t *allowed)
{
    absPortNumT cursor = SWITCH_PORT_START;
    if (switchPortMapGetNextPort(map, &cursor) != 0)
        return;
    const switchPortT *record = switchPortGet(cursor);
    if (record == nullptr || record->instIndex != index || record->enabled == 0 ||
        switchPortIsLinkUp(cursor) == 0)
        return;
    uint32_t bit[2];
    pairBit_f(bit, record->portOnDevice);
    allowed[0] |= bit[0];
    allowed[1] |= bit[1];
}

// Copies may be taken only while the pool is at level 3 or above, the
// level below which receive stops too: an empty pool would be fatal.
bool copyAllowed_f()
{
    return monoAppBufferFreeCountGet() >= monoAppBufferLevel3Get();
}

enum class walkT { none, onlyHere, alsoOthers };

walkT instanceMask_f(uint32_t index, const switchPortMapT *all, const uint32_t *allowed, uint32_t *mask)
{
    mask[0] = mask[1] = 0;
    const uint32_t result = switchPortMapInstanceMask(index, all, allowed, mask);
    if (result == 0 || (mask[0] | mask[1]) == 0)
        return walkT::none;
    return result == 2 ? walkT::onlyHere : walkT::alsoOthers;
}

// One device port of one instance that a port-map send goes to.
struct portTargetT {
    switchInstanceT *instance;
    uint32_t k;
};

// Queues the packet (or a copy of it) for one device port alone.
void perPortSend_f(const portTargetT &target, switchPktT *packet, const switchPortMapT *untagged)
{
    switchPktInfo(packet)->flags |= SWITCH_PKT_PER_PORT;
    switchPktInfo(packet)->port = target.k;
    pairBit_f(switchPktInfo(packet)->portMask, target.k);
    if (switchPortMapIsMember(untagged, target.instance->absPort[target.k]) != 0)
        pairBit_f(switchPktInfo(packet)->untaggedMask, target.k);
    else
        switchPktInfo(packet)->untaggedMask[0] = switchPktInfo(packet)->untaggedMask[1] = 0;
    switchInstTxPkt(target.instance, packet);
}

}  // namespace

switchPktT *switchPktCopy(const switchPktT *packet)
{
    switchPktT *copy = utlPktDuplicate(packet);
    if (copy == nullptr)
        return nullptr;
    const switchPktInfoT *from = switchPktInfo(packet);
    switchPktInfoT *to = switchPktInfo(copy);
    *to = switchPktInfoT{};
    to->hookData = from->hookData;
    to->flags = from->flags;
    to->port = from->port;
    to->portMask[0] = from->portMask[0];
    to->portMask[1] = from->portMask[1];
    to->untaggedMask[0] = from->untaggedMask[0];
    to->untaggedMask[1] = from->untaggedMask[1];
    return copy;
}

uint32_t switchPktIsL2Control(const switchPktT *packet)
{
    const uint8_t *frame = packet->data;
    constexpr uint8_t PREFIX[5] = {0x01, 0x80, 0xC2, 0x00, 0x00};
    if (std::memcmp(frame, PREFIX, sizeof(PREFIX)) == 0 && (frame[5] <= 0x10 || (frame[5] >= 0x20 && frame[5] <= 0x2F)))
        return 1;
    const uint32_t typeAt = be16_f(frame + 12) == ETHERTYPE_TAG ? 16 : 12;
    return be16_f(frame + typeAt) == ETHERTYPE_EAPOL ? 1 : 0;
}

uint32_t switchTxReap(switchInstanceT *instance)
{
    uint32_t reaped = 0;
    while (instance->handOff != nullptr) {
        switchPktT *front = after_f(instance, &instance->txQueue);
        if (front == nullptr)
            break;
        if (instance->rtn.dmaIsPktTxd != nullptr && instance->rtn.dmaIsPktTxd(instance, front) == 0)
            break;
        utlQueueRemove(link_f(front));
        --counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH);
        reaped = 1;
        const bool wasMarker = front == instance->handOff;
        monoAppBufferChainFree(front);
        if (wasMarker) {
            instance->handOff = nullptr;
            break;
        }
    }
    if (reaped != 0)
        instance->txReaped = 1;
    return reaped;
}

void switchLostTxIntTimeout(uintptr_t argument)
{
    auto *instance = reinterpret_cast<switchInstanceT *>(argument);
    if (instance->failed != 0)
        return;
    instance->txTimerRunning = 0;
    const uint32_t queued = counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH);
    if (instance->txReaped != 0 || switchTxReap(instance) != 0) {
        instance->txReaped = 0;
        instance->txDmaFull = 0;
        const uint32_t length = counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH);
        if ((instance->debugFlags & SWITCH_DEBUG_DMA) != 0)
            utlPrint(instance->debugHandle, "switchLostTxIntTimeout: packets processed, queue length %u\r\n", length);
        if (length != 0) {
            instance->txTimerRunning = 1;
            utlTimerStart(&instance->lostTxTimer);
        }
        return;
    }
    if (queued == 0)
        return;
    ++counter_f(instance, SWITCH_MIB_TX_LOST_INT);
    if (instance->rtn.dmaTxAbort != nullptr)
        instance->rtn.dmaTxAbort(instance);
}

void switchInstTxPkt(switchInstanceT *instance, switchPktT *packet)
{
    if (instance->failed != 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    if (!portAccessApply_f(instance, packet) || !staticApply_f(instance, packet)) {
        monoAppBufferChainFree(packet);
        return;
    }
    insert_f(instance, packet);
    const uint32_t priority = packet->txClass < SWITCH_TX_CLASSES ? packet->txClass : DEFAULT_PRIORITY;
    switchPktInfo(packet)->flags = (switchPktInfo(packet)->flags & ~SWITCH_PKT_HW_QUEUE_MASK) |
                    (static_cast<uint32_t>(switchSettings_g.priorityQueue[priority]) << 8);
    ++counter_f(instance, SWITCH_MIB_TX_QUEUED);
    if (instance->txTimerRunning == 0) {
        instance->txTimerRunning = 1;
        utlTimerStart(&instance->lostTxTimer);
    }
    if (counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH) >= SWITCH_TX_QUEUE_MAX)
        overflowDrop_f(instance);
    if (counter_f(instance, SWITCH_MIB_TX_QUEUE_LENGTH) < SWITCH_TX_BATCH || instance->txDmaFull != 0 ||
        switchInstStarted_g[instance->index] == 0) {
        switchWorkSet(SWITCH_WORK_TRANSMIT);
        return;
    }
    handOver_f(instance);
}

void switchTxHandOverAll()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr)
            continue;
        if (switchInstStarted_g[index] == 0) {
            switchWorkSet(SWITCH_WORK_TRANSMIT);
            continue;
        }
        if (instance->driverType == SWITCH_DRIVER_TYPE_SWMX)
            handOver_f(instance);
    }
}

void switchTxPkt(switchPktT *packet, const switchPortMapT *tagged, const switchPortMapT *untagged)
{
    switchInstanceT *first = firstInstance_f();
    if (first == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    if ((first->debugFlags & SWITCH_DEBUG_DMA) != 0) {
        utlPrint(first->debugHandle, "switchTxPkt: inst %u, pkt %x, tag %x, \r\n untag %x, portMS %x, untPortMS %x\r\n",
                 first->index, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(packet)), 8,
                 tagged->word[2 * first->index + 1], 8, untagged->word[2 * first->index + 1], 8,
                 switchPktInfo(packet)->portMask[1], 8, switchPktInfo(packet)->untaggedMask[1], 8);
    }
    // A chip of kind 2 floods a broadcast itself: one packet to all its ports.
    constexpr uint8_t BROADCAST[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (first->chipKind == SWITCH_CHIP_KIND_2 && std::memcmp(packet->data, BROADCAST, sizeof(BROADCAST)) == 0) {
        switchPktInfo(packet)->portMask[1] = BROADCAST_MASK;
        switchInstTxPkt(first, packet);
        return;
    }
    switchPortMapT all{};
    switchPortMapOr(tagged, untagged, &all);
    const uint32_t vid = vidOf_f(packet);
    const bool control = switchPktIsL2Control(packet) != 0;
    if (!control) {
        if (stpVlanForwardingPortMapApply(vid, &all) == 0) {
            monoAppBufferChainFree(packet);
            return;
        }
        switchPortMapSubtract(takenOut_f(vid), &all);
    }
    bool sent = false;
    bool starved = false;
    switchInstanceT *noPorts = nullptr;
    switchInstanceT *last = first;
    // The packet itself goes to the last port; each port before it gets a copy.
    portTargetT held{};
    for (uint32_t index = 0; index <= switchLastInstIndex_g && index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr)
            continue;
        last = instance;
        uint32_t allowed[2] = {instance->activeMask[0], instance->activeMask[1]};
        if (control)
            controlPortAdd_f(index, switchPortMapIsEmpty(tagged) == 0 ? tagged : untagged, allowed);
        uint32_t mask[2];
        const walkT walk = instanceMask_f(index, &all, allowed, mask);
        if (walk == walkT::none) {
            if (noPorts == nullptr)
                noPorts = instance;
            continue;
        }
        const uint32_t slots = instance->portSlotCount > WORD_BITS ? SWITCH_DEV_PORT_MAX : WORD_BITS;
        for (uint32_t k = 0; k < slots; ++k) {
            if (!pairHas_f(mask, k))
                continue;
            if (held.instance != nullptr) {
                // Once the pool is short no more copies are taken: each
                // port left without one is counted on its instance.
                switchPktT *copy = starved || !copyAllowed_f() ? nullptr : switchPktCopy(packet);
                if (copy != nullptr) {
                    perPortSend_f(held, copy, untagged);
                } else {
                    starved = true;
                    ++counter_f(held.instance, SWITCH_MIB_TX_DISCARDED);
                }
            }
            held = portTargetT{instance, k};
        }
        sent = true;
        if (walk == walkT::onlyHere)
            break;
    }
    if (held.instance != nullptr) {
        perPortSend_f(held, packet, untagged);
        return;
    }
    if (!sent && noPorts != nullptr) {
        if ((last->debugFlags & SWITCH_DEBUG_DMA) != 0)
            utlPrint(last->debugHandle, "switchTxPkt: Pkt went to no ports, discarding...\r\n");
        ++counter_f(noPorts, SWITCH_MIB_TX_DISCARDED);
    }
    monoAppBufferChainFree(packet);
}

void switchTxPktPerPort(switchPktT *packet, switchInstanceT *instance, uint32_t devicePort, uint32_t untagged)
{
    if (instance == nullptr || devicePort >= SWITCH_DEV_PORT_MAX) {
        monoAppBufferChainFree(packet);
        return;
    }
    switchPortMapT untaggedMap{};
    if (untagged != 0)
        switchPortMapAddPort(&untaggedMap, instance->absPort[devicePort]);
    perPortSend_f(portTargetT{instance, devicePort}, packet, &untaggedMap);
}

void switchTxPktToPort(switchPktT *packet, absPortNumT port, uint32_t untagged)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr) {
        logMessageGenerate(SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE, LOG_SUBTYPE, LOG_SEVERITY, nullptr, 0, 0,
                           "Error: Port %P is not active (maybe down).\r\n", port);
        monoAppBufferChainFree(packet);
        return;
    }
    switchInstanceT *instance = record->switchInstPt;
    const uint32_t devicePort = record->portOnDevice;
    if (instance->rxHook != nullptr && instance->hookEnable[devicePort] != 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    switchPktInfo(packet)->port = devicePort;
    constexpr uint8_t SLOW_PROTOCOLS[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x02};
    const bool mirrored = instance->mirrorPort != NO_MIRROR_PORT && instance->mirrorEnabled != 0;
    if (mirrored || switchPktIsL2Control(packet) != 0 ||
        std::memcmp(packet->data, SLOW_PROTOCOLS, sizeof(SLOW_PROTOCOLS)) == 0) {
        if (untagged != 0)
            switchTxPkt(packet, &switchPortMapEmpty_g, &record->ownMap);
        else
            switchTxPkt(packet, &record->ownMap, &switchPortMapEmpty_g);
        return;
    }
    switchPortMapT map = record->ownMap;
    const uint32_t vid = vidOf_f(packet);
    if (stpVlanForwardingPortMapApply(vid, &map) == 0 || switchPortMapIsEmpty(&map) != 0 ||
        !pairHas_f(instance->activeMask, devicePort) ||
        switchPortMapIsMember(takenOut_f(vid), port) != 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    switchPktInfo(packet)->portMask[0] = record->ownMap.word[2 * instance->index];
    switchPktInfo(packet)->portMask[1] = record->ownMap.word[2 * instance->index + 1];
    if (untagged != 0) {
        switchPktInfo(packet)->untaggedMask[0] = switchPktInfo(packet)->portMask[0];
        switchPktInfo(packet)->untaggedMask[1] = switchPktInfo(packet)->portMask[1];
    } else {
        switchPktInfo(packet)->untaggedMask[0] = switchPktInfo(packet)->untaggedMask[1] = 0;
    }
    switchInstTxPkt(instance, packet);
}

void switchTestFramesSend(uint32_t count)
{
    auto *frame = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(frame, 0, sizeof(*frame) + sizeof(switchPktInfoT));
    frame->data = reinterpret_cast<uint8_t *>(frame) + FRAME_OFFSET;
    uint8_t *bytes = frame->data;
    std::memset(bytes, 0, TEST_FRAME_BYTES);
    std::memset(bytes, 0xFF, 6);
    bytes[11] = 0x01;
    bytes[12] = 0x81;
    bytes[13] = 0x00;
    bytes[15] = 0x01;
    bytes[17] = 0x01;
    for (uint32_t i = 18; i < TEMPLATE_BYTES; ++i)
        bytes[i] = static_cast<uint8_t>(i - 16);
    // The four bytes after the template stand for the frame check sequence:
    // zero, so no stale buffer bytes go out.
    frame->length = TEST_FRAME_BYTES;
    frame->totalLength = TEST_FRAME_BYTES;
    for (uint32_t i = 0; i < count; ++i) {
        switchPktT *copy = switchPktCopy(frame);
        if (copy != nullptr)
            switchTxPktToPort(copy, TEST_FRAME_PORT, 1);
    }
    monoAppBufferFree(frame);
}
