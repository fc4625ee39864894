// The transmit path: checks and counts, the link header, the partner
// delivery of a bridge and IP pair, the hand-off to the driver with its
// queue, the reclaim of sent packets, the watchdog and the reset.
#include <cstring>

#include "ethint.h"
#include "mono.h"
#include "pa.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t ETH_HEADER_LENGTH = 14;
constexpr uint32_t ETH_SNAP_HEADER_LENGTH = 22;
constexpr uint32_t ETH_TAG_LENGTH = 4;
constexpr uint32_t ETH_FCS_LENGTH = 4;
constexpr uint32_t ETH_MAX_PIECES = 10;
// A frame carries ifMtu bytes of payload behind its header and tag and in
// front of its FCS.
constexpr uint32_t ETH_FRAME_OVERHEAD = 18;

void ethPut16_f(uint8_t *bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

bool ethQueueEmpty_f(const utlQueueT *queue) { return queue->next == queue; }

switchPktT *ethQueueTakeFirst_f(utlQueueT *queue)
{
    if (ethQueueEmpty_f(queue))
        return nullptr;
    auto *packet = reinterpret_cast<switchPktT *>(queue->next);
    utlQueueUnlink(queue->next);
    return packet;
}

void ethQueuePutFirst_f(utlQueueT *queue, switchPktT *packet)
{
    utlQueueAppend(queue->next, reinterpret_cast<utlQueueT *>(packet));
}

void ethTxDiscard_f(ethInstanceT *eth, switchPktT *packet)
{
    ++eth->ifRecord->ifOutDiscards;
    ethTxRelease(eth, packet);
}

// The link header in front of the first segment's data.
void ethTxHeaderBuild_f(ethInstanceT *eth, ethProtocolSlotT *slot, switchPktT *packet, uint32_t headerLength)
{
    ethPktInfoT *info = ethPktInfo(packet);
    packet->data -= headerLength;
    packet->length = static_cast<uint16_t>(packet->length + headerLength);
    uint8_t *header = packet->data;
    const bool tag = slot->insertTag != 0 && info->tagWord != 0;
    uint8_t *link = header + 12 + (tag ? ETH_TAG_LENGTH : 0);
    if (slot->encapsulation == ETH_ENCAP_ETHII) {
        ethPut16_f(link, slot->node != nullptr ? slot->node->key : info->typeLength);
    } else {
        ethPut16_f(link, packet->totalLength + headerLength - ETH_HEADER_LENGTH);
        if (slot->encapsulation == ETH_ENCAP_SNAP) {
            link[2] = 0xAA;
            link[3] = 0xAA;
            link[4] = 0x03;
            const uint32_t oui = slot->node != nullptr ? slot->node->key : 0;
            link[5] = static_cast<uint8_t>(oui >> 16);
            link[6] = static_cast<uint8_t>(oui >> 8);
            link[7] = static_cast<uint8_t>(oui);
            ethPut16_f(link + 8, slot->node != nullptr ? slot->node->protocolId : 0);
        }
    }
    if (tag) {
        ethPut16_f(header + 12, info->tagWord >> 16);
        ethPut16_f(header + 14, info->tagWord);
    }
    std::memcpy(header, info->destination, 6);
    std::memcpy(header + 6, slot->ownSourceAddress != 0 ? slot->stationAddress : info->source, 6);
    packet->totalLength += headerLength;
    (void)eth;
}

// Delivers a packet as one segment to a receiving slot.
void ethTxDeliverLocal_f(ethInstanceT *eth, ethProtocolSlotT *target, switchPktT *packet)
{
    ethPktInfoT *info = ethPktInfo(packet);
    packet->length = static_cast<uint16_t>(packet->totalLength);
    info->unit = eth->unit;
    info->priority = 1;
    info->moduleId = target->moduleId;
    info->userWord = target->userWord;
    info->slot = target->slot;
    target->receive(packet);
}

}  // namespace

void ethTxRelease(ethInstanceT *eth, switchPktT *packet)
{
    ethPktInfoT *info = ethPktInfo(packet);
    ethProtocolSlotT *slot = info->slot < ETH_SLOT_COUNT ? eth->slots[info->slot] : nullptr;
    if (info->release == 0 && slot != nullptr && slot->transmitDone != nullptr) {
        info->userWord = slot->userWord;
        info->moduleId = slot->moduleId;
        slot->transmitDone(packet);
        return;
    }
    monoAppBufferChainFree(packet);
}

uint32_t ethTxReclaim(ethInstanceT *eth)
{
    bool any = false;
    while (switchPktT *packet = eth->ops.txReclaim(eth)) {
        --eth->ifRecord->ifOutQLen;
        ethTxRelease(eth, packet);
        any = true;
    }
    if (any)
        eth->txReclaimed = 1;
    return any ? 1 : 0;
}

uint32_t ethTxToDriver(ethInstanceT *eth, switchPktT *packet)
{
    ethTxReclaim(eth);
    const uint32_t refused = eth->ops.transmit(eth, packet);
    if (refused != 0) {
        if (eth->txStalled == 0) {
            monoAppIntLock();
            eth->ops.txStallNotify(eth);
            monoAppIntUnlock();
            eth->txStalled = 1;
        }
        return refused;
    }
    if (eth->config->ledSignal.reg != nullptr && (eth->config->ledState & 0x04) == 0)
        ethLedBlink(eth);
    if (eth->txWatchdogRunning == 0) {
        eth->txWatchdogRunning = 1;
        utlTimerStart(&eth->txWatchdog);
    }
    return 0;
}

// Loopback to a partner; 0 when the partner consumed the packet.
static uint32_t ethTxLoopback_f(ethInstanceT *eth, ethProtocolSlotT *slot, switchPktT *packet)
{
    ethProtocolSlotT *partner = eth->slots[slot->partner];
    if (partner == nullptr)
        return 1;
    if (slot->moduleId == ETH_MODULE_IP) {
        switchPktT *copy = utlPktDuplicate(packet);
        if (copy != nullptr) {
            ethPktInfo(copy)->flags &= ~ETH_PKT_FCS;
            ethTxDeliverLocal_f(eth, partner, copy);
        }
        return 1;
    }
    if (slot->moduleId != ETH_MODULE_BRIDGE)
        return 1;
    const uint8_t *frame = packet->data;
    const uint32_t type = uint32_t{frame[12]} << 8 | frame[13];
    if (type != ETH_TYPE_IP && type != ETH_TYPE_ARP)
        return 1;
    ethProtocolSlotT *target = nullptr;
    if (partner->node != nullptr && partner->node->key == type) {
        target = partner;
    } else {
        const uint32_t found = ethRxClassify(eth, frame);
        ethProtocolSlotT *classified = found < ETH_SLOT_COUNT ? eth->slots[found] : nullptr;
        if (classified != nullptr && classified->partner != ETH_SLOT_NONE) {
            ethProtocolSlotT *other = eth->slots[classified->partner];
            target = classified->moduleId == ETH_MODULE_IP ? classified
                     : other != nullptr && other->moduleId == ETH_MODULE_IP ? other
                                                                             : nullptr;
        }
    }
    if (target == nullptr)
        return 1;
    const bool group = ethIsGroup(frame);
    if (!group && std::memcmp(frame, target->stationAddress, 6) != 0)
        return 1;
    switchPktT *delivered = group ? utlPktDuplicate(packet) : packet;
    if (delivered == nullptr)
        return 1;
    ethPktInfoT *info = ethPktInfo(delivered);
    std::memcpy(info->destination, delivered->data, 6);
    std::memcpy(info->source, delivered->data + 6, 6);
    info->typeLength = static_cast<uint16_t>(type);
    const uint32_t strip = ETH_HEADER_LENGTH + ((info->flags & ETH_PKT_FCS) != 0 ? ETH_FCS_LENGTH : 0);
    delivered->data += ETH_HEADER_LENGTH;
    delivered->length = static_cast<uint16_t>(delivered->length - strip);
    delivered->totalLength -= strip;
    ethTxDeliverLocal_f(eth, target, delivered);
    return group ? 1 : 0;
}

void ethTxPkt(switchPktT *packet)
{
    ethPktInfoT *info = ethPktInfo(packet);
    ethInstanceT *eth = info->unit < ethInstanceCount ? ethInstanceGet(info->unit) : nullptr;
    ethProtocolSlotT *slot = eth != nullptr && info->slot < ETH_SLOT_COUNT ? eth->slots[info->slot] : nullptr;
    if (slot == nullptr) {
        if (info->release != 0)
            monoAppBufferChainFree(packet);
        return;
    }
    ifRecordT *record = eth->ifRecord;
    if (eth->testModeOn != 0 && info->slot != ETH_SLOT_TEST) {
        ethTxDiscard_f(eth, packet);
        return;
    }
    const uint8_t *destination = slot->buildHeader != 0 ? info->destination : packet->data;
    if (ethIsGroup(destination))
        ++record->ifOutNUcastPkts;
    else
        ++record->ifOutUcastPkts;
    uint32_t headerLength = 0;
    if (slot->buildHeader != 0) {
        headerLength = slot->encapsulation == ETH_ENCAP_SNAP ? ETH_SNAP_HEADER_LENGTH
                       : slot->encapsulation <= ETH_ENCAP_RAW ? ETH_HEADER_LENGTH
                                                              : 0;
        if (slot->insertTag != 0 && info->tagWord != 0)
            headerLength += ETH_TAG_LENGTH;
    }
    uint32_t pieces = slot->buildHeader != 0 ? 1 : 0;
    uint32_t total = 0;
    for (switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        if (pieces > ETH_MAX_PIECES) {
            ++eth->diag[ETH_DIAG_TX_TOO_MANY_FRAGMENTS];
            ethTxDiscard_f(eth, packet);
            return;
        }
        if (segment->length != 0) {
            ++pieces;
            total += segment->length;
        }
    }
    const bool withFcs = slot->keepFcs != 0 && (info->flags & ETH_PKT_FCS) != 0;
    const bool tagged = packet->length >= 14 && packet->data[12] == 0x81 && packet->data[13] == 0x00;
    uint32_t limit = record->ifMtu + ETH_FRAME_OVERHEAD + (tagged ? ETH_TAG_LENGTH : 0);
    if (!withFcs)
        limit -= ETH_FCS_LENGTH;
    if (total + headerLength > limit) {
        ++eth->diag[ETH_DIAG_TX_TOO_LONG];
        ethTxDiscard_f(eth, packet);
        return;
    }
    packet->totalLength = total;
    info->pieceCount = pieces | (withFcs ? 0 : ETH_PIECES_APPEND_FCS);
    if (slot->buildHeader != 0) {
        if (paPortPacketAllowed(record->ifIndex, PA_DIRECTION_TRANSMIT, info->source, info->destination,
                                info->typeLength, packet) == 0) {
            monoAppBufferChainFree(packet);
            return;
        }
        if (headerLength != 0)
            ethTxHeaderBuild_f(eth, slot, packet, headerLength);
    }
    if (slot->partner != ETH_SLOT_NONE && ethTxLoopback_f(eth, slot, packet) == 0)
        return;
    ++record->ifOutQLen;
    uint32_t refused = 0;
    if (ethQueueEmpty_f(&eth->txQueue)) {
        refused = ethTxToDriver(eth, packet);
        if (refused != 0)
            utlQueueAppend(&eth->txQueue, reinterpret_cast<utlQueueT *>(packet));
    } else {
        utlQueueAppend(&eth->txQueue, reinterpret_cast<utlQueueT *>(packet));
        switchPktT *oldest = ethQueueTakeFirst_f(&eth->txQueue);
        refused = ethTxToDriver(eth, oldest);
        if (refused != 0)
            ethQueuePutFirst_f(&eth->txQueue, oldest);
    }
    if (refused != 0 &&
        (record->ifOutQLen > ETH_OUT_QUEUE_LIMIT || monoAppBufferFreeCountGet() < monoAppBufferLevel2Get())) {
        switchPktT *oldest = ethQueueTakeFirst_f(&eth->txQueue);
        --record->ifOutQLen;
        ethTxDiscard_f(eth, oldest);
    }
}

void ethTxReadyProcess(ethInstanceT *eth)
{
    eth->txReadyPending = 0;
    while (switchPktT *packet = ethQueueTakeFirst_f(&eth->txQueue)) {
        if (ethTxToDriver(eth, packet) != 0) {
            ethQueuePutFirst_f(&eth->txQueue, packet);
            return;
        }
    }
}

void ethTxWatchdog(uintptr_t argument)
{
    auto *eth = reinterpret_cast<ethInstanceT *>(argument);
    eth->txWatchdogRunning = 0;
    if (eth->txReclaimed != 0 || ethTxReclaim(eth) != 0) {
        eth->txReclaimed = 0;
        if (eth->ifRecord->ifOutQLen != 0) {
            eth->txWatchdogRunning = 1;
            utlTimerStart(&eth->txWatchdog);
        }
        return;
    }
    if (eth->ifRecord->ifOutQLen != 0) {
        ++eth->diag[ETH_DIAG_TX_LOST_INTERRUPT];
        eth->ops.txTimeout(eth);
    }
}

void ethResetProcess(ethInstanceT *eth)
{
    ethTxReclaim(eth);
    utlTimerStop(&eth->txWatchdog);
    eth->txWatchdogRunning = 0;
    eth->txReclaimed = 0;
    eth->ifRecord->ifOutQLen = 0;
    monoAppIntLock();
    for (;;) {
        uint32_t more = 0;
        switchPktT *packet = eth->ops.rxGet(eth, &more);
        if (packet == nullptr)
            break;
        utlQueueAppend(&eth->rxQueue, reinterpret_cast<utlQueueT *>(packet));
        ++eth->diag[ETH_DIAG_RX_QUEUE_LENGTH];
        if (more == 0)
            break;
    }
    monoAppIntUnlock();
    if (eth->addrTimerRunning != 0) {
        utlTimerStop(&eth->addrTimer);
        eth->addrTimerRunning = 0;
        eth->addrChangePending = 0;
    }
    while (switchPktT *packet = ethQueueTakeFirst_f(&eth->txQueue)) {
        ++eth->dot3[ETH_DOT3_MAC_TX];
        ethTxDiscard_f(eth, packet);
    }
    eth->rxPaused = 0;
    eth->ops.resetHalt(eth);
    eth->resetPending = 0;
    ++eth->diag[ETH_DIAG_RESETS];
}

void ethResetRestore(ethInstanceT *eth)
{
    if (eth->ops.resetResume != nullptr)
        eth->ops.resetResume(eth);
    eth->ops.rxFilterReload(eth);
    if (eth->promiscUsers != 0)
        eth->promiscOn = static_cast<uint8_t>(eth->ops.setPromiscuous(eth, 1));
    if (eth->testModeOn != 0)
        eth->testModeOn = static_cast<uint8_t>(eth->ops.setTestMode(eth, eth->testModeOn));
}
