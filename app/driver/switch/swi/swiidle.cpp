// The switch idle entry: the work word's bits served in their fixed order,
// and the classification of received packets.
#include "swiidle.h"

#include <cstring>

#include "if_table.h"
#include "layer2.h"
#include "mono.h"
#include "mono_app_main.h"
#include "pa.h"
#include "stp.h"
#include "swiint.h"
#include "swiprimflush.h"
#include "switrunk.h"
#include "switch.h"
#include "swmxport.h"
#include "swiip6.h"
#include "switrace.h"
#include "utlprint.h"
#include "vlan.h"

volatile uint32_t switchWork_g = 0;
uint32_t switchMaxPktPerIdleLoop = SWITCH_RX_BUDGET;

namespace {

uint32_t lacpTakes_f(const switchPortT *port)
{
    return lacpApiPortManagedByLacpGet(port) != 0 && lacpApiLacpEnabledGet() != 0 ? 1 : 0;
}

}  // namespace

switchRxDeliveryT switchRxDelivery_g{stpBpduReceive,  userEapolSwitchPortProcess, lacpApiRxPkt, zoltApiRxPktPort,
                                     vlanRxPkt, lacpTakes_f,                paPortPacketAllowed};

namespace {

constexpr uint32_t FLAGS_CORRUPT = 0x1000 | 0x2000;
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint16_t ETHERTYPE_EAPOL = 0x888E;
constexpr uint16_t WORD18_BPDU = 0x4242;
constexpr uint16_t WORD18_LACP = 0x0101;
constexpr uint16_t WORD18_RUNT = 0xDEAD;
constexpr uint8_t LACP_SUBTYPE = 1;
constexpr uint32_t KIND_800000 = 0x800000;
constexpr uint32_t RUNT_DUMP_BYTES = 30;
constexpr uint32_t BOARD_TYPE_HOOKED = 216;
constexpr uint32_t TAGGED_HEADER = 20;
constexpr uint8_t STP_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};
constexpr uint8_t LACP_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x02};
constexpr uint8_t EAPOL_DA[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x03};
constexpr uint8_t ZOLT_DA[6] = {0x00, 0xE0, 0x2B, 0x00, 0x00, 0x04};

uint32_t rotatingStart_f = 0;

uint16_t be16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

bool workTake_f(uint32_t bit)
{
    if ((switchWork_g & bit) == 0)
        return false;
    monoAppIntLock();
    switchWork_g = switchWork_g & ~bit;
    monoAppIntUnlock();
    return true;
}

void runtDump_f(const switchPktT *packet)
{
    utlPrint(SWITCH_CONSOLE, "switchIdleEntry: received runt packet\r\n  Pkt =");
    for (uint32_t i = 0; i < RUNT_DUMP_BYTES && i < packet->length; ++i) {
        if (i % 4 == 0)
            utlPrint(SWITCH_CONSOLE, " ");
        utlPrint(SWITCH_CONSOLE, "%x", packet->data[i], 2);
    }
    utlPrint(SWITCH_CONSOLE, "\r\n");
}

// Where a received packet goes.
enum class verdictT { drop, kept, delivered };

// Frames for spanning tree, 802.1X and the ring protocol stay off the ports
// that may not take them.
bool controlRefused_f(const switchPortT *record)
{
    return (record->capability & (SWITCH_KIND_10000 | KIND_800000)) != 0;
}

verdictT deliver_f(void (*entry)(switchPktT *, absPortNumT), switchPktT *packet, absPortNumT port)
{
    entry(packet, port);
    return verdictT::delivered;
}

verdictT classify_f(switchInstanceT *instance, switchPktT *packet)
{
    const uint32_t debug = instance->debugFlags;
    if ((switchPktInfo(packet)->flags & FLAGS_CORRUPT) == FLAGS_CORRUPT) {
        if ((debug & SWITCH_DEBUG_CORRUPT) != 0)
            utlPrint(SWITCH_CONSOLE, "\r\nswitchIdleEntry: corrupt packet\r\n");
        return verdictT::drop;
    }
    // The layer takes a packet's first buffer only: the rest go back to the pool.
    if (packet->nextBuffer != nullptr) {
        monoAppBufferChainFree(packet->nextBuffer);
        packet->nextBuffer = nullptr;
    }
    switchPktInfo(packet)->instIndex = instance->index;
    packet->totalLength = packet->length;
    packet->switchOrigin = 1;
    if (packet->length < TAGGED_HEADER)
        return verdictT::drop;
    const uint8_t *frame = packet->data;
    const uint16_t etherType = be16_f(frame + 12);
    const uint16_t word18 = etherType == ETHERTYPE_TAG ? be16_f(frame + 18) : 0;
    const absPortNumT source = switchPktInfo(packet)->port;
    switchPortT *record = source == SWITCH_PORT_NONE || source == SWITCH_PORT_NONE_1 ? nullptr
                                                                                    : switchPortGet(source);
    if (record == nullptr)
        return verdictT::drop;
    if ((record->capability & SWITCH_KIND_10000) != 0) {
        if ((debug & SWITCH_DEBUG_DMA) != 0)
            utlPrint(instance->debugHandle, "\r\nswitchIdleEntry: Discarding DMA packet from stack link port\r\n");
        return verdictT::drop;
    }
    const uint32_t devicePort = record->portOnDevice;
    // The capture feature's hook takes the port's frames; a board of type 216
    // sends every frame there. Without a hook nothing can take them.
    if (instance->rxHook != nullptr &&
        (instance->hookEnable[devicePort] != 0 || instance->boardType == BOARD_TYPE_HOOKED)) {
        switchPktInfo(packet)->hookData = instance->hookData[devicePort];
        instance->rxHook(packet);
        return verdictT::delivered;
    }
    if (record->enabled == 0)
        return verdictT::drop;
    const switchRxDeliveryT &to = switchRxDelivery_g;
    if (word18 == WORD18_BPDU && std::memcmp(frame, STP_DA, sizeof(STP_DA)) == 0)
        return controlRefused_f(record) ? verdictT::drop : deliver_f(to.stp, packet, source);
    if ((word18 == WORD18_BPDU && std::memcmp(frame, EAPOL_DA, sizeof(EAPOL_DA)) == 0) ||
        be16_f(frame + 16) == ETHERTYPE_EAPOL)
        return controlRefused_f(record) ? verdictT::drop : deliver_f(to.eapol, packet, source);
    if (word18 == WORD18_LACP && std::memcmp(frame, LACP_DA, sizeof(LACP_DA)) == 0 && frame[18] == LACP_SUBTYPE) {
        if ((record->capability & (SWITCH_KIND_10000 | SWITCH_KIND_20000)) != 0 || to.lacpTakes(record) == 0)
            return verdictT::drop;
        return deliver_f(to.lacp, packet, source);
    }
    if (std::memcmp(frame, ZOLT_DA, sizeof(ZOLT_DA)) == 0)
        return controlRefused_f(record) ? verdictT::drop : deliver_f(to.zolt, packet, source);
    if (etherType != ETHERTYPE_TAG) {
        if ((debug & SWITCH_DEBUG_DMA) != 0)
            utlPrint(SWITCH_CONSOLE, "\r\nswitchIdleEntry: no VLAN tag %x\r\n", etherType, 8);
        return verdictT::drop;
    }
    if (word18 == WORD18_RUNT) {
        if ((debug & SWITCH_DEBUG_PHY) != 0)
            runtDump_f(packet);
        return verdictT::drop;
    }
    const uint32_t ifIndex = record->ifEntry != nullptr ? record->ifEntry->ifIndex : 0;
    if (to.portAllowed(ifIndex, PA_DIRECTION_RECEIVE, frame + 6, frame, be16_f(frame + 16), packet) == 0)
        return verdictT::drop;
    return verdictT::kept;
}

// One instance's receive call: false when the pass must end (buffers short).
bool receiveFrom_f(switchInstanceT *instance, uint32_t *budget, bool *received)
{
    if (monoAppBufferFreeCountGet() < monoAppBufferLevel3Get()) {
        ++instance->cpuPortMib->counter[SWITCH_MIB_RX_SKIPPED];
        switchWorkSet(SWITCH_WORK_RECEIVE);
        return false;
    }
    if (instance->rtn.dmaGetRxdPkt == nullptr)
        return true;
    switchPktT *chain = nullptr;
    uint32_t count = *budget;
    instance->rtn.dmaGetRxdPkt(instance, &chain, &count);
    if (count == 0)
        return true;
    if (count >= *budget)
        switchWorkSet(SWITCH_WORK_RECEIVE);
    *budget -= count < *budget ? count : *budget;
    instance->cpuPortMib->counter[SWITCH_MIB_RX_PACKETS] += count;
    *received = true;
    switchRxChainClassify(instance, chain);
    return true;
}

void receive_f()
{
    uint32_t budget = switchMaxPktPerIdleLoop;
    const uint32_t start = rotatingStart_f;
    rotatingStart_f = start < switchLastInstIndex_g ? start + 1 : 0;
    if (budget == 0)
        return;
    const uint32_t count = switchLastInstIndex_g + 1;
    bool received = true;
    while (received && budget > 0) {
        received = false;
        for (uint32_t step = 1; step <= count; ++step) {
            const uint32_t index = (start + step) % count;
            switchInstanceT *instance = switchInstTable_g[index];
            if (instance == nullptr || switchInstStarted_g[index] == 0)
                continue;
            if (!receiveFrom_f(instance, &budget, &received))
                return;
            if (budget == 0)
                return;
        }
    }
}

void counters_f()
{
    if (monoAppMainLoopStarted_g == 0)
        return;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance == nullptr || instance->countersPending == 0)
            continue;
        instance->countersPending = 0;
        if (instance->rtn.deviceStatsCopyMacCntrs != nullptr)
            instance->rtn.deviceStatsCopyMacCntrs(instance);
    }
    // Every 2 seconds: well before a member's 32-bit counter can wrap twice.
    switchTrunkCountersSample();
}

void portResets_f()
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstTable_g[index];
        if (instance == nullptr || switchInstStarted_g[index] == 0 || instance->rtn.portReset == nullptr)
            continue;
        for (uint32_t k = 0; k < instance->portSlotCount && k < SWITCH_DEV_PORT_MAX; ++k) {
            switchPortT *record = instance->dev->ports[k];
            if (record != nullptr && record->resetHold == 0)
                instance->rtn.portReset(instance, record, 1);
        }
    }
}

}  // namespace

void switchWorkSet(uint32_t bits)
{
    // Bits are only cleared under the lock by the idle entry on this same
    // thread: bits already set need no lock.
    if ((switchWork_g & bits) == bits)
        return;
    monoAppIntLock();
    switchWork_g = switchWork_g | bits;
    monoAppIntUnlock();
}

void switchReceiveInitialise()
{
    switchMaxPktPerIdleLoop = SWITCH_RX_BUDGET;
    rotatingStart_f = 0;
}

void switchRxChainClassify(switchInstanceT *instance, switchPktT *chain)
{
    switchPktT *keptFirst = nullptr;
    switchPktT *keptLast = nullptr;
    while (chain != nullptr) {
        switchPktT *packet = chain;
        chain = chain->next;
        packet->next = nullptr;
        switch (classify_f(instance, packet)) {
        case verdictT::drop:
            monoAppBufferChainFree(packet);
            break;
        case verdictT::delivered:
            break;
        case verdictT::kept:
            if (keptLast == nullptr)
                keptFirst = packet;
            else
                keptLast->next = packet;
            keptLast = packet;
            break;
        }
    }
    if (keptFirst != nullptr)
        switchRxDelivery_g.vlan(instance->index, keptFirst);
}

void switchIdleEntry()
{
    if (workTake_f(SWITCH_WORK_RECEIVE))
        receive_f();
    if (workTake_f(SWITCH_WORK_TRANSMIT))
        switchTxHandOverAll();
    if (workTake_f(SWITCH_WORK_COUNTERS))
        counters_f();
    if (workTake_f(SWITCH_WORK_PORT_RESET))
        portResets_f();
    if (workTake_f(SWITCH_WORK_ADDRESS_FLUSH))
        switchDeleteFDBFromDeferredPortmap();
    if (workTake_f(SWITCH_WORK_CHIP_DEFERRED))
        swmxBrgAddrUpdateRun();
    if (workTake_f(SWITCH_WORK_KIT_INTERRUPTS))
        swmxIntIdleRun();
    if (workTake_f(SWITCH_WORK_ROUTE_QUEUE))
        swmxIp4RouteDeferSynchronise(0);
    if (workTake_f(SWITCH_WORK_HW_RETRY))
        switchHwUpdateQueuePoll();
}
