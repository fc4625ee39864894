// The TSEC driver's controller side: set-up, the descriptor rings,
// transmit and reclaim with the transmit-error recovery, receive, the
// receive filter, stop and restart, and the controller interrupt.
#include "eth85xxT.h"

#include <array>
#include <cstring>

#include "ethmodel.h"
#include "mono.h"
#include "mono_app_int.h"
#include "shim_board_info.h"
#include "sys.h"

namespace {

// Descriptor status and control bits.
constexpr uint16_t BD_EMPTY_READY = 0x8000;
constexpr uint16_t BD_WRAP = 0x2000;
constexpr uint16_t BD_INTERRUPT = 0x1000;
constexpr uint16_t BD_LAST = 0x0800;
constexpr uint16_t BD_TX_CRC = 0x0400;
constexpr uint16_t BD_TX_DEFERRED = 0x0200;
constexpr uint16_t BD_TX_LATE_COLLISION = 0x0080;
constexpr uint16_t BD_TX_RETRY_LIMIT = 0x0040;
constexpr uint16_t BD_TX_UNDERRUN = 0x0002;
constexpr uint16_t BD_TX_MAC_ERROR = 0x0001;
constexpr uint16_t BD_TX_ERRORS = 0x00C3;
constexpr uint16_t BD_RX_NO_ADDRESS_CHECK = 0x0200;
constexpr uint16_t BD_RX_BROADCAST = 0x0080;
constexpr uint16_t BD_RX_MULTICAST = 0x0040;
constexpr uint16_t BD_RX_TOO_LONG = 0x0020;
constexpr uint16_t BD_RX_NON_OCTET = 0x0010;
constexpr uint16_t BD_RX_SHORT = 0x0008;
constexpr uint16_t BD_RX_CRC = 0x0004;
constexpr uint16_t BD_RX_OVERRUN = 0x0002;
constexpr uint16_t BD_RX_TRUNCATED = 0x0001;
constexpr uint16_t BD_RX_ERRORS = 0x003F;
constexpr uint32_t BD_SIZE = 8;

// Register values.
constexpr uint32_t IEVENT_BSY = 0x20000000;
constexpr uint32_t IEVENT_TXE = 0x00400000;
constexpr uint32_t IEVENT_RXF0 = 0x00000080;
constexpr uint32_t IEVENT_GRSC_GTSC = 0x02000100;
constexpr uint32_t IMASK_RUNNING = 0x20400080;
constexpr uint32_t DMACTRL_GRS_GTS = 0x18;
constexpr uint32_t DMACTRL_GTS = 0x08;
constexpr uint32_t DMACTRL_RUNNING = 0xC3;
constexpr uint32_t MACCFG1_SOFT_RESET = 0x80000000;
constexpr uint32_t MACCFG1_FLOW_CONTROL = 0x30;
constexpr uint32_t MACCFG1_RX_TX_ENABLE = 0x05;
constexpr uint32_t TSTAT_THLT = 0x80000000;
constexpr uint32_t RSTAT_QHLT = 0x00800000;
constexpr uint32_t RCTRL_PROM = 0x08;
constexpr uint32_t ECNTRL_CLRCNT = 0x4000;
constexpr uint32_t ECNTRL_10_100 = 0x1008;
constexpr uint32_t ECNTRL_1000 = 0x1000;
constexpr uint32_t GRACEFUL_POLLS = 1000;
constexpr uint32_t GRACEFUL_POLL_US = 10;

// Ring and buffer layout.
constexpr uint32_t RX_BD_MAX = 256;
constexpr uint32_t TX_BD_MAX = 512;
constexpr uint32_t RX_DATA_OFFSET = 387;  // rounded down to 64: at least 324 bytes in
constexpr uint32_t WAKE_BELOW = 10;

constexpr std::array<uint16_t, 4> BOARDS_10_100 = {0xF0, 0xF1, 0xF2, 0x115};

// The MACCFG2 value, and speed and duplex, of each configured mode.
struct tsecModeT {
    uint32_t maccfg2;
    uint8_t speed;
    uint8_t duplex;
};
constexpr tsecModeT MODES[] = {{0, 0, 0}, {0x7104, 1, 1}, {0x7105, 1, 2}, {0x7104, 2, 1},
                               {0x7105, 2, 2}, {0x7205, 3, 2}};

std::array<int32_t, TSEC_COUNT> tsecUnit_f = {-1, -1};

uint16_t bdStatus_f(const uint8_t *bd) { return static_cast<uint16_t>(bd[0] << 8 | bd[1]); }
void bdStatusSet_f(uint8_t *bd, uint16_t status)
{
    bd[0] = static_cast<uint8_t>(status >> 8);
    bd[1] = static_cast<uint8_t>(status);
}
uint16_t bdLength_f(const uint8_t *bd) { return static_cast<uint16_t>(bd[2] << 8 | bd[3]); }
void bdLengthSet_f(uint8_t *bd, uint16_t length)
{
    bd[2] = static_cast<uint8_t>(length >> 8);
    bd[3] = static_cast<uint8_t>(length);
}
void bdAddressSet_f(uint8_t *bd, uint32_t address)
{
    bd[4] = static_cast<uint8_t>(address >> 24);
    bd[5] = static_cast<uint8_t>(address >> 16);
    bd[6] = static_cast<uint8_t>(address >> 8);
    bd[7] = static_cast<uint8_t>(address);
}

uint32_t physOf_f(const void *address)
{
    uintptr_t physical = 0;
    monoAppBufferVirtToPhys(reinterpret_cast<uintptr_t>(address), &physical);
    return static_cast<uint32_t>(physical);
}

uint8_t *virtOf_f(uint32_t physical)
{
    uintptr_t address = 0;
    if (!monoAppBufferPhysToVirt(physical, &address))
        return nullptr;
    return reinterpret_cast<uint8_t *>(address);
}

uint8_t *txAfter_f(const tsecDeviceT *device, uint8_t *bd)
{
    return bd == device->txBdLast ? device->txBdFirst : bd + BD_SIZE;
}
uint8_t *txBefore_f(const tsecDeviceT *device, uint8_t *bd)
{
    return bd == device->txBdFirst ? device->txBdLast : bd - BD_SIZE;
}

// The packet's last descriptor and descriptor count, kept in its driver words.
uint8_t *pktLastBd_f(const switchPktT *packet)
{
    return reinterpret_cast<uint8_t *>(ethPktInfo(packet)->driverWord[0]);
}
uint32_t pktBdCount_f(const switchPktT *packet) { return static_cast<uint32_t>(ethPktInfo(packet)->driverWord[1]); }

switchPktT *pendingFirst_f(tsecDeviceT *device)
{
    return device->txPending.next == &device->txPending ? nullptr
                                                        : reinterpret_cast<switchPktT *>(device->txPending.next);
}

// A fresh receive buffer with its frame area placed as the controller wants it.
switchPktT *rxBufferNew_f()
{
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    const uintptr_t area = (reinterpret_cast<uintptr_t>(packet) + RX_DATA_OFFSET) & ~uintptr_t{63};
    packet->data = reinterpret_cast<uint8_t *>(area);
    return packet;
}

uint8_t *ringStart_f(uint8_t *buffer)
{
    return reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(buffer) + 15) & ~uintptr_t{7});
}

uint32_t ringCount_f(const uint8_t *buffer, const uint8_t *start, uint32_t cap)
{
    const uint32_t count = (MONO_APP_BUFFER_USER_SIZE - static_cast<uint32_t>(start - buffer)) / BD_SIZE;
    return count < cap ? count : cap;
}

void gracefulStop_f(const tsecDeviceT *device)
{
    tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) & ~DMACTRL_GRS_GTS);
    tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) | DMACTRL_GRS_GTS);
    for (uint32_t poll = 0; poll < GRACEFUL_POLLS; ++poll) {
        if ((tsecRead(device, TSEC_IEVENT) & IEVENT_GRSC_GTSC) != 0)
            break;
        sysDelayMicroseconds(GRACEFUL_POLL_US);
    }
}

bool board10_100_f()
{
    const uint16_t type = boardTypeCodeGet(0);
    for (const uint16_t code : BOARDS_10_100)
        if (code == type)
            return true;
    return false;
}

void tsecIrqHandler_f(uint32_t tsecNumber);
void tsecIrq0_f() { tsecIrqHandler_f(0); }
void tsecIrq1_f() { tsecIrqHandler_f(1); }

void tsecRingsBuild_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    device->numRxBds = ringCount_f(device->rxBdArea, device->rxBdFirst, RX_BD_MAX);
    device->numTxBds = ringCount_f(device->txBdArea, device->txBdFirst, TX_BD_MAX);
    device->rxBdLast = device->rxBdFirst + (device->numRxBds - 1) * BD_SIZE;
    device->txBdLast = device->txBdFirst + (device->numTxBds - 1) * BD_SIZE;
    tsecWrite(device, TSEC_TBASE, physOf_f(device->txBdFirst));
    tsecWrite(device, TSEC_RBASE, physOf_f(device->rxBdFirst));
    monoAppIntLock();
    device->freeTxBds = device->numTxBds;
    device->txNext = device->txBdFirst;
    std::memset(device->txBdFirst, 0, device->numTxBds * BD_SIZE);
    bdStatusSet_f(device->txBdLast, BD_WRAP);
    utlQueueInitNoLock(&device->txPending);
    device->txWakeRequested = 0;
    monoAppIntUnlock();
    device->rxNext = device->rxBdFirst;
    device->rxNextIndex = 0;
    for (uint32_t index = 0; index < device->numRxBds; ++index) {
        uint8_t *bd = device->rxBdFirst + index * BD_SIZE;
        switchPktT *packet = rxBufferNew_f();
        device->rxBuffers[index] = packet;
        bdLengthSet_f(bd, 0);
        bdAddressSet_f(bd, physOf_f(packet->data));
        bdStatusSet_f(bd, static_cast<uint16_t>(BD_EMPTY_READY | BD_INTERRUPT |
                                                (bd == device->rxBdLast ? BD_WRAP : 0)));
    }
}

void tsecHardwareInit_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    gracefulStop_f(device);
    tsecWrite(device, TSEC_MACCFG1, MACCFG1_SOFT_RESET);
    tsecWrite(device, TSEC_MACCFG1, MACCFG1_FLOW_CONTROL);
    const bool slow = board10_100_f();
    const uint32_t mode = eth->speedMode;
    uint32_t maccfg2 = slow ? 0x7105 : 0x7205;
    if (mode >= ETH_SPEED_10_HALF && mode <= ETH_SPEED_1000_FULL) {
        maccfg2 = MODES[mode].maccfg2;
        device->speed = MODES[mode].speed;
        device->duplex = MODES[mode].duplex;
    }
    tsecWrite(device, TSEC_MACCFG2, maccfg2);
    tsecWrite(device, TSEC_TBIPA, 0x1E);
    tsecPhyConfigure(eth);
    const bool ecntrl100 = mode == ETH_SPEED_100_HALF || mode == ETH_SPEED_100_FULL ||
                           ((mode == ETH_SPEED_AUTO || mode > ETH_SPEED_1000_FULL) && slow);
    tsecWrite(device, TSEC_ECNTRL, ecntrl100 ? ECNTRL_10_100 : ECNTRL_1000);
    tsecWrite(device, TSEC_IEVENT, 0xFFFFFFFF);
    tsecWrite(device, TSEC_IMASK, 0);
    tsecWrite(device, TSEC_EDIS, 0x20000000);
    tsecWrite(device, TSEC_FIFO_TX_THR, 0x20);
    tsecWrite(device, TSEC_FIFO_TX_STARVE, 0x10);
    tsecWrite(device, TSEC_FIFO_TX_STARVE_SHUTOFF, 0x100);
    tsecWrite(device, TSEC_RXIC, 0x84000064);
    tsecWrite(device, TSEC_MACSTNADDR1, 0);
    tsecWrite(device, TSEC_MACSTNADDR2, 0);
    for (uint32_t index = 0; index < 8; ++index) {
        tsecWrite(device, TSEC_IADDR0 + 4 * index, 0);
        tsecWrite(device, TSEC_GADDR0 + 4 * index, 0);
    }
    tsecWrite(device, TSEC_RCTRL, 0);
    for (uint32_t offset = TSEC_STATS_FIRST; offset <= TSEC_STATS_LAST; offset += 4)
        tsecWrite(device, offset, 0);
    tsecWrite(device, TSEC_CAM1, 0xFFFFFFFF);
    tsecWrite(device, TSEC_CAM2, 0xFFFFFFFF);
    tsecWrite(device, TSEC_MRBLR, 0x600);
    tsecWrite(device, TSEC_MINFLR, 0x40);
    tsecWrite(device, TSEC_ATTR, 0xC0);
    tsecWrite(device, TSEC_ATTRELI, 0);
    tsecRingsBuild_f(eth);
    const monoAppIntHandlerT handler = device->tsecNumber == 0 ? tsecIrq0_f : tsecIrq1_f;
    for (const uint32_t offset : {0u, 1u, 5u}) {
        const auto vector = static_cast<uint16_t>(device->irqVectorBase + offset);
        monoAppInterruptHandlerSet(vector, handler);
        monoAppInterruptEnable(vector);
    }
    if (device->phyIrqVector != 0) {
        const auto vector = static_cast<uint16_t>(device->phyIrqVector);
        monoAppInterruptHandlerSet(vector, device->tsecNumber == 0 ? tsecPhyIrq0 : tsecPhyIrq1);
        monoAppInterruptEnable(vector);
    }
    tsecPhyInterruptEnable(eth);
    monoAppIntLock();
    tsecPhyLinkUpdate(eth);
    monoAppIntUnlock();
    tsecWrite(device, TSEC_MACCFG1, tsecRead(device, TSEC_MACCFG1) | MACCFG1_RX_TX_ENABLE);
    tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) | DMACTRL_RUNNING);
    tsecWrite(device, TSEC_TSTAT, TSTAT_THLT);
    tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) & ~DMACTRL_GRS_GTS);
    tsecWrite(device, TSEC_IMASK, IMASK_RUNNING);
}

void tsecInit_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    *device = tsecDeviceT{};
    const ethTsecConfigT &config = eth->config->tsec;
    device->regs = config.regs;
    device->miiRegs = config.miiRegs;
    device->phyAddress = config.phyAddress;
    device->tsecNumber = config.tsecNumber;
    device->irqVectorBase = config.irqVectorBase;
    device->phyIrqVector = config.phyIrqVector;
    device->rxBuffers = static_cast<switchPktT **>(monoAppPktBufferGet());
    std::memset(device->rxBuffers, 0, MONO_APP_BUFFER_USER_SIZE);
    device->rxBdArea = static_cast<uint8_t *>(monoAppPktBufferGet());
    device->rxBdFirst = ringStart_f(device->rxBdArea);
    device->txBdArea = static_cast<uint8_t *>(monoAppPktBufferGet());
    device->txBdFirst = ringStart_f(device->txBdArea);
    std::memset(device->partner, TSEC_ABILITY_UNKNOWN, sizeof device->partner);
    device->link = IF_STATUS_DOWN;
    device->lastLink = IF_STATUS_DOWN;
    if (device->tsecNumber >= TSEC_COUNT || eth->unit >= ETH_UNIT_LIMIT) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "eth85xxT", __LINE__);
        return;
    }
    tsecUnit_f[device->tsecNumber] = eth->unit;
    tsecHardwareInit_f(eth);
}

uint32_t tsecTransmit_f(ethInstanceT *eth, switchPktT *packet)
{
    tsecDeviceT *device = tsecDevice(eth);
    ethPktInfoT *info = ethPktInfo(packet);
    // The interrupt thread's error recovery walks the ring and txPending too.
    monoAppIntLock();
    if (device->freeTxBds < (info->pieceCount & ETH_PIECES_MASK)) {
        monoAppIntUnlock();
        ++eth->diag[ETH_DIAG_TX_AREA_FULL];
        return 1;
    }
    utlQueueAppend(&device->txPending, reinterpret_cast<utlQueueT *>(packet));
    uint8_t *first = device->txNext;
    uint8_t *bd = first;
    uint8_t *last = nullptr;
    uint32_t count = 0;
    for (switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        if (segment->length == 0)
            continue;
        bdAddressSet_f(bd, physOf_f(segment->data));
        bdLengthSet_f(bd, segment->length);
        --device->freeTxBds;
        ++count;
        last = bd;
        bd = txAfter_f(device, bd);
    }
    info->driverWord[0] = reinterpret_cast<uintptr_t>(last);
    info->driverWord[1] = count;
    device->txNext = bd;
    for (uint8_t *at = last; count != 0; at = txBefore_f(device, at), --count) {
        uint16_t status = BD_EMPTY_READY;
        if (at == last)
            status |= BD_LAST | ((info->pieceCount & ETH_PIECES_APPEND_FCS) != 0 ? BD_TX_CRC : 0);
        if (at == device->txBdLast)
            status |= BD_WRAP;
        bdStatusSet_f(at, status);
    }
    // The restart too: a transmitter restarted between the error
    // interrupt's acknowledgement and its recovery would run past the
    // failed frame.
    tsecWrite(device, TSEC_TSTAT, TSTAT_THLT);
    monoAppIntUnlock();
    return 0;
}

void tsecTxStallNotify_f(ethInstanceT *eth) { tsecDevice(eth)->txWakeRequested = 1; }

void tsecTxCount_f(ethInstanceT *eth, switchPktT *packet, uint16_t status)
{
    ethPktInfoT *info = ethPktInfo(packet);
    const uint32_t retries = (status >> 2) & 0xF;
    if (retries != 0 && (status & BD_TX_RETRY_LIMIT) == 0) {
        ++eth->collisionFreq[retries];
        ++eth->dot3[retries == 1 ? ETH_DOT3_SINGLE_COLL : ETH_DOT3_MULTIPLE_COLL];
    }
    if ((status & BD_TX_DEFERRED) != 0)
        ++eth->dot3[ETH_DOT3_DEFERRED];
    const std::pair<uint16_t, uint32_t *> errors[] = {
        {BD_TX_LATE_COLLISION, &eth->dot3[ETH_DOT3_LATE_COLL]},
        {BD_TX_RETRY_LIMIT, &eth->dot3[ETH_DOT3_EXCESSIVE_COLL]},
        {BD_TX_UNDERRUN, &eth->diag[ETH_DIAG_TX_UNDERRUN]},
        {BD_TX_MAC_ERROR, &eth->dot3[ETH_DOT3_MAC_TX]},
    };
    for (const auto &[bit, counter] : errors) {
        if ((status & bit) != 0) {
            ++*counter;
            eth->txErrorSeen = 1;
        }
    }
    if ((status & BD_TX_RETRY_LIMIT) != 0)
        ++eth->collisionFreq[16];
    if ((status & BD_TX_ERRORS) != 0) {
        ++eth->ifRecord->ifOutErrors;
        return;
    }
    eth->txOkSeen = 1;
    const ethProtocolSlotT *slot = info->slot < ETH_SLOT_COUNT ? eth->slots[info->slot] : nullptr;
    if (slot == nullptr)
        return;
    const uint8_t *destination = slot->buildHeader != 0 ? info->destination : packet->data;
    if (ethIsBroadcast(destination))
        ++eth->txBroadcastOk;
    else if ((destination[0] & 0x01) != 0)
        ++eth->txMulticastOk;
}

switchPktT *tsecTxReclaim_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    monoAppIntLock();
    switchPktT *packet = pendingFirst_f(device);
    if (packet == nullptr || (bdStatus_f(pktLastBd_f(packet)) & BD_EMPTY_READY) != 0) {
        monoAppIntUnlock();
        return nullptr;
    }
    utlQueueUnlink(reinterpret_cast<utlQueueT *>(packet));
    const uint16_t status = bdStatus_f(pktLastBd_f(packet));
    device->freeTxBds += pktBdCount_f(packet);
    const bool wake = device->txWakeRequested != 0 && device->numTxBds - device->freeTxBds < WAKE_BELOW;
    if (wake)
        device->txWakeRequested = 0;
    monoAppIntUnlock();
    const ethPktInfoT *info = ethPktInfo(packet);
    eth->ifRecord->ifOutOctets +=
        packet->totalLength + 8 + ((info->pieceCount & ETH_PIECES_APPEND_FCS) != 0 ? 4 : 0);
    tsecTxCount_f(eth, packet, status);
    if (wake)
        ethTxReadySignal(eth);
    return packet;
}

// The transmit-error recovery, on the interrupt thread under the lock: the
// controller halted at TBPTR; find the failed frame, mark it failed on its
// last descriptor and restart after it.
void tsecTxErrorRecover_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    uint8_t *cur = virtOf_f(tsecRead(device, TSEC_TBPTR));
    if (cur == nullptr || cur < device->txBdFirst || cur > device->txBdLast)
        cur = device->txNext;
    // Only descriptors of frames not yet reclaimed count: the error bits of
    // older frames stay in descriptors nobody reads any more, and the
    // failed frame's own may already hold a new frame.
    uint8_t *oldest = nullptr;
    if (switchPktT *first = pendingFirst_f(device)) {
        oldest = pktLastBd_f(first);
        for (uint32_t n = 1; n < pktBdCount_f(first); ++n)
            oldest = txBefore_f(device, oldest);
    }
    uint8_t *errored = nullptr;
    for (uint8_t *bd = txBefore_f(device, cur); oldest != nullptr; bd = txBefore_f(device, bd)) {
        const uint16_t status = bdStatus_f(bd);
        if ((status & BD_EMPTY_READY) == 0 && (status & BD_TX_ERRORS) != 0) {
            errored = bd;
            break;
        }
        if (bd == cur || bd == oldest)
            break;
    }
    uint8_t *restart = device->txNext;
    const auto packets = [device](auto visit) {
        for (utlQueueT *link = device->txPending.next; link != &device->txPending; link = link->next)
            if (visit(reinterpret_cast<switchPktT *>(link)))
                return reinterpret_cast<switchPktT *>(link);
        return static_cast<switchPktT *>(nullptr);
    };
    if (errored != nullptr && (bdStatus_f(errored) & BD_TX_ERRORS) == BD_TX_MAC_ERROR) {
        if ((bdStatus_f(errored) & BD_LAST) == 0) {
            ++eth->dot3[ETH_DOT3_MAC_TX];
            eth->txErrorSeen = 1;
        }
    } else if (errored != nullptr) {
        // The failed frame is the pending packet whose descriptors hold the
        // errored one; one that reclaim already took (and counted as
        // failed) leaves the frames after it alone.
        switchPktT *packet = packets([device, errored](switchPktT *p) {
            uint8_t *bd = pktLastBd_f(p);
            for (uint32_t n = 0; n < pktBdCount_f(p); ++n, bd = txBefore_f(device, bd))
                if (bd == errored)
                    return true;
            return false;
        });
        uint8_t *last = packet != nullptr ? pktLastBd_f(packet) : errored;
        if (last != errored) {
            for (uint8_t *bd = txBefore_f(device, last); bd != errored; bd = txBefore_f(device, bd))
                if ((bdStatus_f(bd) & BD_EMPTY_READY) != 0)
                    bdStatusSet_f(bd, static_cast<uint16_t>(bdStatus_f(bd) & BD_WRAP));
            const uint16_t wrap = last == device->txBdLast ? BD_WRAP : 0;
            bdStatusSet_f(last, static_cast<uint16_t>((bdStatus_f(errored) & ~(BD_EMPTY_READY | BD_WRAP)) |
                                                      BD_LAST | wrap));
        }
        restart = txAfter_f(device, last);
    } else {
        switchPktT *packet =
            packets([](switchPktT *p) { return (bdStatus_f(pktLastBd_f(p)) & BD_EMPTY_READY) != 0; });
        if (packet != nullptr) {
            uint8_t *last = pktLastBd_f(packet);
            uint8_t *first = last;
            bool allReady = true;
            for (uint32_t n = 1; n < pktBdCount_f(packet); ++n) {
                first = txBefore_f(device, first);
                allReady = allReady && (bdStatus_f(first) & BD_EMPTY_READY) != 0;
            }
            if (allReady) {
                restart = first;
            } else {
                bdStatusSet_f(last, static_cast<uint16_t>(bdStatus_f(last) & ~BD_EMPTY_READY));
                for (uint8_t *bd = txAfter_f(device, first); bd != last; bd = txAfter_f(device, bd))
                    bdStatusSet_f(bd, static_cast<uint16_t>(bdStatus_f(bd) & BD_WRAP));
                restart = txAfter_f(device, last);
            }
        }
    }
    tsecWrite(device, TSEC_TBPTR, physOf_f(restart));
    tsecWrite(device, TSEC_TSTAT, TSTAT_THLT);
    tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) & ~DMACTRL_GTS);
}

void tsecIrqHandler_f(uint32_t tsecNumber)
{
    ethInstanceT *eth = tsecInstanceOf(tsecNumber);
    if (eth == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "eth85xxT", __LINE__);
        return;
    }
    tsecDeviceT *device = tsecDevice(eth);
    const uint32_t events = tsecRead(device, TSEC_IEVENT);
    tsecWrite(device, TSEC_IEVENT, events);
    if ((events & IEVENT_BSY) != 0) {
        tsecWrite(device, TSEC_RSTAT, RSTAT_QHLT);
        ++eth->diag[ETH_DIAG_RX_TOO_FEW_BUFFERS];
    }
    if ((events & IEVENT_RXF0) != 0 && eth->rxPaused == 0) {
        eth->rxPending = 1;
        ethWork_g = static_cast<uint16_t>(ethWork_g | ETH_WORK_RX);
        tsecWrite(device, TSEC_IMASK, tsecRead(device, TSEC_IMASK) & ~IEVENT_RXF0);
        eth->rxPaused = 1;
    }
    if ((events & IEVENT_TXE) != 0)
        tsecTxErrorRecover_f(eth);
}

void tsecRxEnable_f(ethInstanceT *eth, uint32_t on)
{
    tsecDeviceT *device = tsecDevice(eth);
    if (on == 0 && eth->promiscOn != 0)
        return;
    monoAppIntLock();
    const uint32_t mask = tsecRead(device, TSEC_IMASK);
    tsecWrite(device, TSEC_IMASK, on != 0 ? mask | IEVENT_RXF0 : mask & ~IEVENT_RXF0);
    monoAppIntUnlock();
}

uint32_t tsecRxFrameWaiting_f(ethInstanceT *eth)
{
    return (bdStatus_f(tsecDevice(eth)->rxNext) & BD_EMPTY_READY) == 0 ? 1 : 0;
}

void tsecRxCountDropped_f(ethInstanceT *eth, uint16_t status)
{
    ifRecordT *record = eth->ifRecord;
    if ((status & (BD_RX_TOO_LONG | BD_RX_TRUNCATED)) != 0) {
        ++eth->dot3[ETH_DOT3_TOO_LONG];
        ++record->ifInErrors;
    }
    if ((status & BD_RX_OVERRUN) != 0) {
        ++eth->diag[ETH_DIAG_RX_OVERRUN];
        ++eth->dot3[ETH_DOT3_MAC_RX];
    }
    if ((status & BD_RX_CRC) != 0) {
        ++eth->dot3[ETH_DOT3_FCS];
        ++record->ifInErrors;
    }
    if ((status & BD_RX_SHORT) != 0)
        ++eth->dot3[ETH_DOT3_MAC_RX];
    if ((status & BD_RX_NON_OCTET) != 0) {
        ++eth->dot3[ETH_DOT3_ALIGNMENT];
        ++record->ifInErrors;
    }
}

switchPktT *tsecRxGet_f(ethInstanceT *eth, uint32_t *more)
{
    tsecDeviceT *device = tsecDevice(eth);
    *more = 0;
    for (;;) {
        uint8_t *bd = device->rxNext;
        const uint16_t status = bdStatus_f(bd);
        if ((status & BD_EMPTY_READY) != 0)
            return nullptr;
        const uint16_t length = bdLength_f(bd);
        eth->ifRecord->ifInOctets += length + 8u;
        eth->rxSeen = 1;
        const bool good = (status & BD_RX_ERRORS) == 0;
        const bool poolOk = monoAppBufferFreeCountGet() >= monoAppBufferLevel3Get();
        switchPktT *packet = nullptr;
        if (good && poolOk) {
            packet = device->rxBuffers[device->rxNextIndex];
            packet->length = length;
            packet->totalLength = length;
            packet->nextBuffer = nullptr;
            switchPktT *fresh = rxBufferNew_f();
            device->rxBuffers[device->rxNextIndex] = fresh;
            bdAddressSet_f(bd, physOf_f(fresh->data));
        } else if (good) {
            ++eth->diag[ETH_DIAG_RX_TOO_FEW_BUFFERS];
            ++eth->ifRecord->ifInDiscards;
        }
        bdLengthSet_f(bd, 0);
        bdStatusSet_f(bd, static_cast<uint16_t>(BD_EMPTY_READY | BD_INTERRUPT |
                                                (bd == device->rxBdLast ? BD_WRAP : 0)));
        device->rxNext = bd == device->rxBdLast ? device->rxBdFirst : bd + BD_SIZE;
        device->rxNextIndex = bd == device->rxBdLast ? 0 : device->rxNextIndex + 1;
        if (!good)
            tsecRxCountDropped_f(eth, status);
        if (packet == nullptr)
            continue;
        *more = (bdStatus_f(device->rxNext) & BD_EMPTY_READY) == 0 ? 1 : 0;
        ethPktInfoT *info = ethPktInfo(packet);
        info->rxStatus = ((status & BD_RX_NO_ADDRESS_CHECK) != 0 ? ETH_RX_NO_ADDRESS_CHECK : 0) |
                         ((status & BD_RX_BROADCAST) != 0   ? ETH_RX_BROADCAST
                          : (status & BD_RX_MULTICAST) != 0 ? ETH_RX_MULTICAST
                                                            : 0);
        return packet;
    }
}

// The filter hash: the address CRC's low 8 bits in reverse order.
uint32_t tsecAddrHash_f(const uint8_t *address)
{
    const uint32_t crc = ethAddressCrc(address);
    uint32_t hash = 0;
    for (int bit = 0; bit < 8; ++bit)
        hash |= ((crc >> bit) & 1) << (7 - bit);
    return hash;
}

uint32_t tsecAddressAdd_f(ethInstanceT *eth, const uint8_t *address)
{
    tsecDeviceT *device = tsecDevice(eth);
    if (ethIsBroadcast(address))
        return 0;
    const bool group = (address[0] & 0x01) != 0;
    if (!group && tsecRead(device, TSEC_MACSTNADDR1) == 0 && tsecRead(device, TSEC_MACSTNADDR2) == 0) {
        tsecWrite(device, TSEC_MACSTNADDR1, uint32_t{address[5]} << 24 | uint32_t{address[4]} << 16 |
                                                uint32_t{address[3]} << 8 | address[2]);
        tsecWrite(device, TSEC_MACSTNADDR2, uint32_t{address[1]} << 24 | uint32_t{address[0]} << 16);
        return 0;
    }
    const uint32_t hash = tsecAddrHash_f(address);
    const uint32_t reg = (group ? TSEC_GADDR0 : TSEC_IADDR0) + 4 * (hash >> 5);
    tsecWrite(device, reg, tsecRead(device, reg) | (0x80000000u >> (hash & 31)));
    return 0;
}

void tsecRxFilterReloadOp_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    for (uint32_t index = 0; index < 8; ++index) {
        tsecWrite(device, TSEC_GADDR0 + 4 * index, eth->allIpMulticast != 0 ? 0xFFFFFFFF : 0);
        tsecWrite(device, TSEC_IADDR0 + 4 * index, 0);
    }
    if (eth->promiscOn == 0)
        tsecWrite(device, TSEC_RCTRL, tsecRead(device, TSEC_RCTRL) & ~RCTRL_PROM);
    const ethRcvAddrT *head = &eth->rcvAddrList;
    for (const ethRcvAddrT *entry = head->next; entry != head; entry = entry->next) {
        if ((entry->address[0] & 0x01) != 0 && eth->allIpMulticast != 0)
            continue;
        tsecAddressAdd_f(eth, entry->address);
    }
}

uint32_t tsecRxFilterReload_f(ethInstanceT *eth, const uint8_t *)
{
    tsecRxFilterReloadOp_f(eth);
    return 0;
}

uint32_t tsecSetPromiscuous_f(ethInstanceT *eth, uint32_t on)
{
    tsecDeviceT *device = tsecDevice(eth);
    const uint32_t rctrl = tsecRead(device, TSEC_RCTRL);
    tsecWrite(device, TSEC_RCTRL, on != 0 ? rctrl | RCTRL_PROM : rctrl & ~RCTRL_PROM);
    return on;
}

void tsecStop_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    if ((tsecRead(device, TSEC_DMACTRL) & DMACTRL_GRS_GTS) != DMACTRL_GRS_GTS) {
        tsecWrite(device, TSEC_DMACTRL, tsecRead(device, TSEC_DMACTRL) | DMACTRL_GRS_GTS);
        for (uint32_t poll = 0; poll < GRACEFUL_POLLS; ++poll) {
            if ((tsecRead(device, TSEC_IEVENT) & IEVENT_GRSC_GTSC) != 0)
                break;
            sysDelayMicroseconds(GRACEFUL_POLL_US);
        }
    }
    tsecWrite(device, TSEC_MACCFG1, tsecRead(device, TSEC_MACCFG1) & ~MACCFG1_RX_TX_ENABLE);
    for (const uint32_t offset : {0u, 1u, 5u})
        monoAppInterruptDisable(static_cast<uint16_t>(device->irqVectorBase + offset));
    if (device->phyIrqVector != 0)
        monoAppInterruptDisable(static_cast<uint16_t>(device->phyIrqVector));
    monoAppIntLock();
    ethResetRequest(eth);
    monoAppIntUnlock();
}

void tsecControl_f(ethInstanceT *eth, uint32_t) { tsecStop_f(eth); }

void tsecRestart_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    for (;;) {
        monoAppIntLock();
        switchPktT *packet = pendingFirst_f(device);
        if (packet != nullptr)
            utlQueueUnlink(reinterpret_cast<utlQueueT *>(packet));
        monoAppIntUnlock();
        if (packet == nullptr)
            break;
        ++eth->dot3[ETH_DOT3_MAC_TX];
        ++eth->ifRecord->ifOutDiscards;
        ethTxRelease(eth, packet);
    }
    for (uint32_t index = 0; index < device->numRxBds; ++index) {
        if (device->rxBuffers[index] != nullptr) {
            monoAppPktBufferFree(device->rxBuffers[index]);
            device->rxBuffers[index] = nullptr;
        }
    }
}

uint32_t tsecSetSpeed_f(ethInstanceT *eth, uint32_t mode)
{
    if (mode == ETH_SPEED_1000_FULL && eth->config->tsec.speedCapability == ETH_SPEED_CAP_NO_1000)
        return 0;
    eth->speedMode = static_cast<uint8_t>(mode);
    tsecStop_f(eth);
    return 1;
}

void tsecPoll_f(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    eth->device[TSEC_DEV_RX_DROPPED] += tsecRead(device, TSEC_RDRP);
    tsecWrite(device, TSEC_ECNTRL, tsecRead(device, TSEC_ECNTRL) | ECNTRL_CLRCNT);
}

uint32_t tsecSetTestMode_f(ethInstanceT *eth, uint32_t mode) { return tsecSetLoopback(eth, mode); }

void tsecLedTest_f(ethInstanceT *eth, uint32_t record, uint32_t position, uint32_t on, uint32_t value)
{
    tsecLedOverride(eth, record, position, on, value);
}

}  // namespace

const ethDriverOpsT tsecDriverOps = {
    tsecInit_f,          nullptr,          tsecTransmit_f,        tsecTxStallNotify_f,
    tsecTxReclaim_f,     tsecRxEnable_f,   tsecRxFrameWaiting_f,  tsecRxGet_f,
    tsecControl_f,       tsecRestart_f,    tsecHardwareInit_f,    tsecAddressAdd_f,
    tsecRxFilterReload_f, tsecRxFilterReloadOp_f, tsecSetTestMode_f, tsecSetPromiscuous_f,
    tsecSetSpeed_f,      tsecPoll_f,       tsecStop_f,            nullptr,
    nullptr,             nullptr,          nullptr,               tsecPhyRegisterWrite,
    tsecPhyRegisterRead, tsecLedTest_f,    nullptr,               nullptr,
};

uint32_t tsecRead(const tsecDeviceT *device, uint32_t offset) { return EthModelRead32(device->regs + offset); }

void tsecWrite(const tsecDeviceT *device, uint32_t offset, uint32_t value)
{
    EthModelWrite32(device->regs + offset, value);
}

void tsecBoardRegisterWrite(uint32_t address, uint8_t value) { EthModelWrite8(address, value); }

ethInstanceT *tsecInstanceOf(uint32_t tsecNumber)
{
    if (tsecNumber >= TSEC_COUNT) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "eth85xxT", __LINE__);
        return nullptr;
    }
    const int32_t unit = tsecUnit_f[tsecNumber];
    return unit < 0 ? nullptr : ethInstanceGet(static_cast<uint32_t>(unit));
}
