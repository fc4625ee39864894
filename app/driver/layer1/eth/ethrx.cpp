// The ETH service of the main loop and the receive path: frames pulled from
// the driver into the receive queue, classified to an attachment, passed
// through the address filters and handed to its callback.
#include <cstring>

#include "ethint.h"
#include "mono.h"
#include "pa.h"
#include "utlpkt.h"

volatile uint16_t ethWork_g = 0;

namespace {

constexpr uint32_t ETH_HEADER_LENGTH = 14;
constexpr uint32_t ETH_SNAP_HEADER_LENGTH = 22;
constexpr uint32_t ETH_TAG_LENGTH = 4;
constexpr uint32_t ETH_FCS_LENGTH = 4;
constexpr uint32_t ETH_MAX_LENGTH_FIELD = 1500;
constexpr uint8_t ETH_SAP_SNAP = 0xAA;
constexpr uint8_t ETH_SAP_RAW = 0xFF;
constexpr uint8_t ETH_SNAP_CONTROL = 0x03;

// Takes the interrupt lock, clears the bit and says whether it was set.
bool ethWorkTake_f(uint16_t bit)
{
    monoAppIntLock();
    const bool set = (ethWork_g & bit) != 0;
    ethWork_g = static_cast<uint16_t>(ethWork_g & ~bit);
    monoAppIntUnlock();
    return set;
}

uint16_t ethGet16_f(const uint8_t *bytes) { return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]); }

switchPktT *ethRxQueueTake_f(ethInstanceT *eth)
{
    monoAppIntLock();
    switchPktT *packet = nullptr;
    if (eth->rxQueue.next != &eth->rxQueue) {
        packet = reinterpret_cast<switchPktT *>(eth->rxQueue.next);
        utlQueueUnlink(reinterpret_cast<utlQueueT *>(packet));
        --eth->diag[ETH_DIAG_RX_QUEUE_LENGTH];
    }
    monoAppIntUnlock();
    return packet;
}

// Step 2 of a pass: at most ten frames from the driver onto the queue.
void ethRxFromDriver_f(ethInstanceT *eth)
{
    monoAppIntLock();
    for (uint32_t taken = 0; eth->rxStopped == 0 && taken < ETH_RX_TAKE_PER_PASS; ++taken) {
        uint32_t more = 0;
        switchPktT *packet = eth->ops.rxGet(eth, &more);
        if (packet == nullptr)
            break;
        if (eth->config->controllerType != ETH_CTRL_TYPE_11)
            ethPktInfo(packet)->priority = 1;
        utlQueueAppend(&eth->rxQueue, reinterpret_cast<utlQueueT *>(packet));
        const uint32_t length = ++eth->diag[ETH_DIAG_RX_QUEUE_LENGTH];
        if (length >= eth->rxQueueLimit ||
            (monoAppBufferFreeCountGet() <= monoAppBufferLevel3Get() && length >= eth->rxQueueLowLimit))
            eth->rxStopped = 1;
        if (more == 0)
            break;
    }
    monoAppIntUnlock();
}

// Step 3: the driver's receive off while a backlog waits, on once it is gone.
void ethRxBacklog_f(ethInstanceT *eth, bool hadFrame)
{
    monoAppIntLock();
    const bool waiting = eth->rxQueue.next != &eth->rxQueue;
    if (hadFrame && waiting) {
        eth->rxPending = 1;
        if (eth->rxPaused == 0) {
            eth->rxPaused = 1;
            eth->ops.rxEnable(eth, 0);
        }
    } else if (!waiting && eth->rxPending == 0 && eth->rxPaused != 0) {
        eth->rxPaused = 0;
        eth->ops.rxEnable(eth, 1);
        eth->rxPending = 1;
    }
    monoAppIntUnlock();
}

// The destination filter; true when the frame is accepted.
bool ethRxAddressAccept_f(ethInstanceT *eth, ethProtocolSlotT *slot, const uint8_t *frame, uint32_t status)
{
    ifRecordT *record = eth->ifRecord;
    if (ethIsGroup(frame)) {
        if (ethIsBroadcast(frame) || (status & ETH_RX_NO_ADDRESS_CHECK) != 0 || slot->promiscuous != 0) {
            ++record->ifInNUcastPkts;
            return true;
        }
        const bool search = (status & ETH_RX_FILTER_PASSED) != 0 ||
                            (eth->mcastFilter[frame[5] >> 5] & (1u << (frame[5] & 31))) != 0;
        const bool ipGroup = (frame[0] == 0x01 && frame[1] == 0x00 && frame[2] == 0x5E && (frame[3] & 0x80) == 0) ||
                             (frame[0] == 0x33 && frame[1] == 0x33);
        if ((search && ethRcvAddrFind(frame, eth) != nullptr) || (eth->allIpMulticast != 0 && ipGroup)) {
            ++record->ifInNUcastPkts;
            return true;
        }
        ++eth->diag[ETH_DIAG_UNWANTED_MULTI];
        return false;
    }
    if ((status & ETH_RX_NO_ADDRESS_CHECK) != 0 || std::memcmp(frame, slot->stationAddress, 6) == 0 ||
        slot->promiscuous != 0) {
        ++record->ifInUcastPkts;
        ++slot->hits;
        return true;
    }
    if (ethStationAddrT *station = ethStationAddressFind(slot, frame); station != nullptr) {
        ++record->ifInUcastPkts;
        ++station->hits;
        return true;
    }
    return false;
}

// Handles one frame; true when it was delivered.
bool ethRxHandle_f(ethInstanceT *eth, switchPktT *packet)
{
    ethPktInfoT *info = ethPktInfo(packet);
    uint8_t *frame = ethFrame(packet);
    if (eth->config->ledSignal.reg != nullptr && (eth->config->ledState & 0x04) == 0)
        ethLedBlink(eth);
    const bool broadcast = ethIsBroadcast(frame);
    if (broadcast)
        ++eth->rxBroadcastOk;
    else if (ethIsGroup(frame))
        ++eth->rxMulticastOk;
    uint32_t slotNumber = ETH_SLOT_NONE;
    bool tagged = false;
    if (eth->testModeOn != 0 && eth->slots[ETH_SLOT_TEST] != nullptr) {
        slotNumber = ETH_SLOT_TEST;
        info->tagWord = 0;
    } else if (packet->length >= ETH_HEADER_LENGTH + ETH_TAG_LENGTH && ethGet16_f(frame + 12) == ETH_TYPE_VLAN) {
        tagged = true;
        info->tagWord = uint32_t{ethGet16_f(frame + 12)} << 16 | ethGet16_f(frame + 14);
        uint8_t untagged[ETH_SNAP_HEADER_LENGTH];
        std::memcpy(untagged, frame, 12);
        std::memcpy(untagged + 12, frame + 16, sizeof untagged - 12);
        slotNumber = ethRxClassify(eth, untagged);
    } else {
        info->tagWord = 0;
        slotNumber = ethRxClassify(eth, frame);
    }
    ethProtocolSlotT *slot = slotNumber < ETH_SLOT_COUNT ? eth->slots[slotNumber] : nullptr;
    if (slot == nullptr) {
        ++eth->ifRecord->ifInUnknownProtos;
        if (slotNumber == ETH_SLOT_NONE) {
            if (broadcast)
                ++eth->diag[ETH_DIAG_UNWANTED_BROAD];
            else if (ethIsGroup(frame))
                ++eth->diag[ETH_DIAG_UNWANTED_MULTI];
        }
        monoAppBufferChainFree(packet);
        return false;
    }
    if (!ethRxAddressAccept_f(eth, slot, frame, info->rxStatus)) {
        monoAppBufferChainFree(packet);
        return false;
    }
    info->unit = eth->unit;
    switchPktT *copy = nullptr;
    ethProtocolSlotT *partner = slot->partner < ETH_SLOT_COUNT ? eth->slots[slot->partner] : nullptr;
    if (partner != nullptr && (broadcast || std::memcmp(frame, partner->stationAddress, 6) == 0))
        copy = utlPktDuplicate(packet);
    ethRxDeliver(eth, slot, packet, tagged);
    if (copy != nullptr)
        ethRxDeliver(eth, partner, copy, tagged);
    return true;
}

}  // namespace

void ethRxDeliver(ethInstanceT *eth, ethProtocolSlotT *slot, switchPktT *packet, bool tagged)
{
    ethPktInfoT *info = ethPktInfo(packet);
    info->moduleId = slot->moduleId;
    info->userWord = slot->userWord;
    info->slot = slot->slot;
    uint8_t *frame = ethFrame(packet);
    if (slot->buildHeader != 0) {
        std::memcpy(info->destination, frame, 6);
        std::memcpy(info->source, frame + 6, 6);
        uint32_t strip = 0;
        const uint8_t *header = frame + (tagged ? ETH_TAG_LENGTH : 0);
        switch (slot->encapsulation) {
        case ETH_ENCAP_ETHII:
        case ETH_ENCAP_8022:
        case ETH_ENCAP_RAW:
            info->typeLength = ethGet16_f(header + 12);
            strip = ETH_HEADER_LENGTH;
            break;
        case ETH_ENCAP_SNAP:
            info->typeLength = ethGet16_f(header + 12);
            info->dsap = header[14];
            info->ssap = header[15];
            info->control = header[16];
            std::memcpy(info->oui, header + 17, 3);
            info->protocolId = ethGet16_f(header + 20);
            strip = ETH_SNAP_HEADER_LENGTH;
            break;
        default:
            break;
        }
        if (strip != 0) {
            strip += tagged ? ETH_TAG_LENGTH : 0;
            strip = strip < packet->length ? strip : packet->length;
            packet->data += strip;
            packet->length = static_cast<uint16_t>(packet->length - strip);
            packet->totalLength -= strip;
        }
    }
    if (slot->keepFcs == 0) {
        switchPktT *last = packet;
        while (last->nextBuffer != nullptr)
            last = last->nextBuffer;
        const uint32_t fcs = last->length < ETH_FCS_LENGTH ? last->length : ETH_FCS_LENGTH;
        last->length = static_cast<uint16_t>(last->length - fcs);
        packet->totalLength -= fcs;
        info->flags &= ~ETH_PKT_FCS;
    } else {
        info->flags |= ETH_PKT_FCS;
    }
    info->encapsulation = slot->encapsulation;
    const bool allowed = paPortPacketAllowed(eth->ifRecord->ifIndex, PA_DIRECTION_RECEIVE, info->source,
                                             info->destination, info->typeLength, packet) != 0;
    if (allowed && (eth->ifRecord->ifOperStatus == IF_STATUS_UP || slot->moduleId == ETH_MODULE_TEST))
        slot->receive(packet);
    else
        monoAppBufferChainFree(packet);
}

uint32_t ethDiscrimLookup(uint32_t kind, uint32_t key, uint16_t protocolId, ethInstanceT *eth)
{
    if (kind == ETH_ENCAP_RAW)
        return eth->rawSlot;
    ethDiscrimNodeT *head = kind == ETH_ENCAP_ETHII ? &eth->typeList
                            : kind == ETH_ENCAP_8022 ? &eth->sapList
                                                     : &eth->snapList;
    ethDiscrimNodeT **cache = kind == ETH_ENCAP_ETHII ? &eth->typeCache
                              : kind == ETH_ENCAP_8022 ? &eth->sapCache
                                                       : &eth->snapCache;
    const uint32_t miss = kind == ETH_ENCAP_ETHII ? ETH_DIAG_ETH_MISS
                          : kind == ETH_ENCAP_8022 ? ETH_DIAG_8022_MISS
                                                   : ETH_DIAG_SNAP_MISS;
    for (ethDiscrimNodeT *node = head->next; node != head; node = node->next) {
        if (node->key == key && (kind != ETH_ENCAP_SNAP || node->protocolId == protocolId)) {
            ++node->hits;
            ++eth->diag[miss];
            *cache = node;
            return node->slot;
        }
    }
    return ETH_SLOT_NONE;
}

uint32_t ethRxClassify(ethInstanceT *eth, const uint8_t *frame)
{
    const uint16_t field = ethGet16_f(frame + 12);
    uint32_t kind = ETH_ENCAP_ETHII;
    uint32_t key = field;
    uint16_t protocolId = 0;
    ethDiscrimNodeT *cache = eth->typeCache;
    uint32_t hit = ETH_DIAG_ETH_HIT;
    if (field <= ETH_MAX_LENGTH_FIELD) {
        const uint8_t dsap = frame[14];
        if (dsap == ETH_SAP_SNAP) {
            if (frame[15] != ETH_SAP_SNAP || frame[16] != ETH_SNAP_CONTROL)
                return ETH_SLOT_NONE;
            kind = ETH_ENCAP_SNAP;
            key = uint32_t{frame[17]} << 16 | uint32_t{frame[18]} << 8 | frame[19];
            protocolId = ethGet16_f(frame + 20);
            cache = eth->snapCache;
            hit = ETH_DIAG_SNAP_HIT;
        } else if (dsap == ETH_SAP_RAW) {
            return frame[15] == ETH_SAP_RAW ? eth->rawSlot : ETH_SLOT_NONE;
        } else {
            kind = ETH_ENCAP_8022;
            key = dsap;
            cache = eth->sapCache;
            hit = ETH_DIAG_8022_HIT;
        }
    }
    if (cache != nullptr && cache->key == key && (kind != ETH_ENCAP_SNAP || cache->protocolId == protocolId)) {
        ++cache->hits;
        ++eth->diag[hit];
        return cache->slot;
    }
    const uint32_t slot = ethDiscrimLookup(kind, key, protocolId, eth);
    return slot != ETH_SLOT_NONE ? slot : eth->defaultSlot[kind];
}

void ethRxProcess(ethInstanceT *eth)
{
    eth->rxPending = 0;
    if (eth->rxStopped != 0 && eth->diag[ETH_DIAG_RX_QUEUE_LENGTH] < eth->rxQueueLowLimit)
        eth->rxStopped = 0;
    ethRxFromDriver_f(eth);
    uint32_t taken = 0;
    uint32_t delivered = 0;
    for (;;) {
        switchPktT *packet = ethRxQueueTake_f(eth);
        ethRxBacklog_f(eth, packet != nullptr);
        if (packet == nullptr)
            return;
        ++taken;
        if (ethRxHandle_f(eth, packet)) {
            if (++delivered >= ETH_RX_HANDLE_PER_PASS)
                return;
        } else if (taken >= ETH_RX_HANDLE_PER_PASS) {
            return;
        }
    }
}

void ethService()
{
    static constexpr uint16_t ORDER[] = {ETH_WORK_DRIVER_EVENT, ETH_WORK_RESET, ETH_WORK_RX, ETH_WORK_TX_READY,
                                         ETH_WORK_LINK_TIMER};
    for (const uint16_t bit : ORDER) {
        if (!ethWorkTake_f(bit))
            continue;
        for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
            ethInstanceT *eth = ethInstanceTable[unit];
            if (eth == nullptr)
                continue;
            switch (bit) {
            case ETH_WORK_DRIVER_EVENT:
                if (eth->driverEventPending != 0 && eth->ops.driverEvent != nullptr)
                    eth->ops.driverEvent(eth);
                break;
            case ETH_WORK_RESET:
                if (eth->resetPending != 0) {
                    ethResetProcess(eth);
                    ethResetRestore(eth);
                    if (eth->resetPending != 0)
                        ethWorkSet(ETH_WORK_RESET);
                }
                break;
            case ETH_WORK_RX:
                if (eth->rxPending != 0) {
                    ethRxProcess(eth);
                    if (eth->rxPending != 0)
                        ethWorkSet(ETH_WORK_RX);
                }
                break;
            case ETH_WORK_TX_READY:
                if (eth->txReadyPending != 0) {
                    ethTxReadyProcess(eth);
                    if (eth->txReadyPending != 0)
                        ethWorkSet(ETH_WORK_TX_READY);
                }
                break;
            default:
                if (eth->linkTimerRestart != 0) {
                    utlTimerStart(&eth->linkTimer);
                    eth->linkTimerRestart = 0;
                }
                break;
            }
        }
    }
}
