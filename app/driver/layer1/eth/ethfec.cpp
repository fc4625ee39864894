// The FEC driver: receive and transmit rings in the controller's descriptor
// format, the interrupt service, the address and hash filter, speed and
// duplex, and a PHY poll that reads PHY registers one after the other
// through MII management interrupts. One FEC per system.
#include "ethfec.h"

#include <cstring>

#include "ethmodel.h"
#include "mono.h"
#include "mono_app_int.h"
#include "shim_board_info.h"
#include "sys.h"

namespace {

constexpr uint32_t FEC_ADDR_LOW = 0x000;
constexpr uint32_t FEC_ADDR_HIGH = 0x004;
constexpr uint32_t FEC_HASH_HIGH = 0x008;
constexpr uint32_t FEC_HASH_LOW = 0x00C;
constexpr uint32_t FEC_R_DES_START = 0x010;
constexpr uint32_t FEC_X_DES_START = 0x014;
constexpr uint32_t FEC_R_BUFF_SIZE = 0x018;
constexpr uint32_t FEC_ECNTRL = 0x040;
constexpr uint32_t FEC_IEVENT = 0x044;
constexpr uint32_t FEC_IMASK = 0x048;
constexpr uint32_t FEC_IVEC = 0x04C;
constexpr uint32_t FEC_R_DES_ACTIVE = 0x050;
constexpr uint32_t FEC_X_DES_ACTIVE = 0x054;
constexpr uint32_t FEC_MII_DATA = 0x080;
constexpr uint32_t FEC_MII_SPEED = 0x084;
constexpr uint32_t FEC_X_WMRK = 0x0E4;
constexpr uint32_t FEC_FUN_CODE = 0x134;
constexpr uint32_t FEC_R_CNTRL = 0x144;
constexpr uint32_t FEC_R_HASH = 0x148;
constexpr uint32_t FEC_X_CNTRL = 0x184;

// The FEC's interrupt vector (frames received and MII events).
constexpr uint16_t FEC_VECTOR = 0x3A;
constexpr uint32_t FEC_BUS_WINDOW = 0x04000000;

constexpr uint32_t IEVENT_RXF = 0x02000000;
constexpr uint32_t IEVENT_MII = 0x00800000;
constexpr uint32_t DES_ACTIVE = 0x01000000;
constexpr uint32_t R_CNTRL_LOOP = 0x1;
constexpr uint32_t R_CNTRL_PROM = 0x8;

constexpr uint16_t RX_RING = 40;
constexpr uint16_t TX_RING = 257;
constexpr uint32_t BD_SIZE = 8;
constexpr uint32_t RX_DATA_OFFSET = 0x144;
constexpr uint32_t WAKE_BELOW = 10;
// Event passes of one interrupt service: more than the longest poll list.
constexpr uint32_t FEC_SERVICE_PASSES = 8;

constexpr uint16_t BD_E_R = 0x8000;
constexpr uint16_t BD_W = 0x2000;
constexpr uint16_t BD_L = 0x0800;
constexpr uint16_t BD_TC = 0x0400;
constexpr uint16_t BD_DEF = 0x0200;
constexpr uint16_t BD_M = 0x0100;
constexpr uint16_t BD_LC = 0x0080;
constexpr uint16_t BD_RL = 0x0040;
constexpr uint16_t BD_LG = 0x0020;
constexpr uint16_t BD_NO = 0x0010;
constexpr uint16_t BD_UN = 0x0002;
constexpr uint16_t BD_CR = 0x0004;
constexpr uint16_t BD_OV = 0x0002;
constexpr uint16_t BD_CSL = 0x0001;
constexpr uint16_t BD_RX_ERRORS = BD_LG | BD_NO | 0x0008 | BD_CR | BD_OV;
constexpr uint32_t FEC_TAGGED_MAX = 1522;

constexpr uint32_t DEV_LINK_CHANGES = 0;
constexpr uint32_t DEV_MII_TIMEOUTS = 1;
constexpr uint32_t DEV_AUTONEG_DONE = 2;
constexpr uint32_t DEV_PARALLEL_FAULTS = 3;

constexpr uint8_t PHY_ADDRESS = 31;
constexpr uint32_t POLL_END = 32;
constexpr uint8_t POLL_UNKNOWN[] = {2, POLL_END};
constexpr uint8_t POLL_7810_DOWN[] = {2, 6, 5, 20, 18, 19, POLL_END};
constexpr uint8_t POLL_7810_UP[] = {2, 0, 19, 20, 18, POLL_END};
constexpr uint8_t POLL_0022_DOWN[] = {2, 6, 5, 1, 31, POLL_END};
constexpr uint8_t POLL_0022_UP[] = {2, 0, 1, 31, POLL_END};

struct fecDeviceT {
    uint32_t regs;
    uint16_t txFree;
    uint16_t rxIndex;
    uint8_t *txRing;
    uint8_t *rxRing;
    uint8_t *txNext;
    switchPktT **rxBuffers;  // a pool buffer of RX_RING packet pointers
    utlQueueT txSent;
    utlTimerT pollTimer;
    uint16_t miiSpeed;
    uint16_t phyControl;
    uint8_t txStallFlag;
    uint8_t miiBusy;
    uint8_t miiRegister;
    uint8_t link;
    uint8_t linkAnnounced;
    uint8_t duplex;
    uint8_t duplexProgrammed;
    uint8_t duplexCount;
    uint8_t duplexCandidate;
    uint8_t speed;
    uint8_t autonegState;
    uint8_t pollRunning;
    uint8_t partner[5];  // autoneg, 100 full, 100, 10 full, 10
    uint8_t uniOverflow;
    uint8_t phyType;
    uint8_t phyInitialised;
    const uint8_t *pollList;
};

uint32_t fecUnit_f = ETH_UNIT_LIMIT;

fecDeviceT *fecDevice_f(ethInstanceT *eth) { return ethDriverArea<fecDeviceT>(eth); }
uint32_t fecRead_f(const fecDeviceT *device, uint32_t offset) { return EthModelRead32(device->regs + offset); }
void fecWrite_f(const fecDeviceT *device, uint32_t offset, uint32_t value)
{
    EthModelWrite32(device->regs + offset, value);
}

uint16_t be16_f(const uint8_t *at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }
void be16Put_f(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
void be32Put_f(uint8_t *at, uint32_t value)
{
    be16Put_f(at, static_cast<uint16_t>(value >> 16));
    be16Put_f(at + 2, static_cast<uint16_t>(value));
}

uint32_t busOf_f(const void *address)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) -
                                 reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base)) +
           FEC_BUS_WINDOW;
}

ethInstanceT *fecInstance_f() { return ethInstanceGet(fecUnit_f); }

switchPktT *rxBufferNew_f()
{
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + RX_DATA_OFFSET;
    return packet;
}

void fecMiiSend_f(fecDeviceT *device, uint32_t frame)
{
    fecWrite_f(device, FEC_MII_SPEED, device->miiSpeed * 2u);
    device->miiBusy = 1;
    sysDelayMicroseconds(1);
    fecWrite_f(device, FEC_MII_DATA, frame);
}

void fecMiiRead_f(fecDeviceT *device, uint32_t reg)
{
    device->miiRegister = static_cast<uint8_t>(reg);
    fecMiiSend_f(device, 0x60020000 | uint32_t{PHY_ADDRESS} << 23 | reg << 18);
}

void fecMiiWaitFree_f(const fecDeviceT *device)
{
    if (device->miiBusy != 0)
        sysDelayMicroseconds(100);
}

void fecMiiWrite_f(fecDeviceT *device, uint32_t reg, uint32_t value)
{
    fecMiiWaitFree_f(device);
    device->miiRegister = static_cast<uint8_t>(POLL_END);
    fecMiiSend_f(device, 0x50020000 | uint32_t{PHY_ADDRESS} << 23 | reg << 18 | (value & 0xFFFF));
}

void fecPartnerUnknown_f(fecDeviceT *device) { std::memset(device->partner, 2, sizeof device->partner); }

void fecReset_f(ethInstanceT *eth)
{
    fecWrite_f(fecDevice_f(eth), FEC_ECNTRL, 5);
    monoAppIntLock();
    ethResetRequest(eth);
    monoAppIntUnlock();
}

const uint8_t *fecPollList_f(const fecDeviceT *device)
{
    const bool up = device->link == IF_STATUS_UP;
    switch (device->phyType) {
    case 1:
        return up ? POLL_7810_UP : POLL_7810_DOWN;
    case 2:
        return up ? POLL_0022_UP : POLL_0022_DOWN;
    default:
        return POLL_UNKNOWN;
    }
}

void fecHardwareSetUp_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    const uint8_t mode = eth->speedMode;
    device->txFree = TX_RING;
    device->autonegState = mode == ETH_SPEED_AUTO ? 0 : 3;
    fecWrite_f(device, FEC_IMASK, IEVENT_RXF | IEVENT_MII);
    fecWrite_f(device, FEC_IEVENT, 0);
    fecWrite_f(device, FEC_IVEC, (eth->config->fec.word >> 16 & 0x7) << 29);
    for (const uint32_t offset : {FEC_ADDR_LOW, FEC_ADDR_HIGH, FEC_HASH_HIGH, FEC_HASH_LOW})
        fecWrite_f(device, offset, 0);
    fecWrite_f(device, FEC_R_HASH, FEC_TAGGED_MAX);
    fecWrite_f(device, FEC_R_BUFF_SIZE, 1536);
    fecWrite_f(device, FEC_R_DES_START, busOf_f(device->rxRing));
    fecWrite_f(device, FEC_X_DES_START, busOf_f(device->txRing));
    const bool full = mode == ETH_SPEED_10_FULL || mode == ETH_SPEED_100_FULL ||
                      (mode == ETH_SPEED_AUTO && device->duplex == 2);
    fecWrite_f(device, FEC_R_CNTRL, full ? 4 : 6);
    fecWrite_f(device, FEC_X_CNTRL, full ? 4 : 0);
    device->duplexProgrammed = full ? 2 : 1;
    fecWrite_f(device, FEC_FUN_CODE, 0x7F000000);
    fecWrite_f(device, FEC_MII_SPEED, 0);
    fecWrite_f(device, FEC_X_WMRK, 3);
    for (uint32_t index = 0; index < RX_RING; ++index) {
        uint8_t *bd = device->rxRing + index * BD_SIZE;
        switchPktT *packet = rxBufferNew_f();
        device->rxBuffers[index] = packet;
        be16Put_f(bd + 2, 0);
        be32Put_f(bd + 4, busOf_f(packet->data));
        be16Put_f(bd, static_cast<uint16_t>(BD_E_R | (index == RX_RING - 1 ? BD_W : 0)));
    }
    device->rxIndex = 0;
    std::memset(device->txRing, 0, TX_RING * BD_SIZE);
    be16Put_f(device->txRing + (TX_RING - 1) * BD_SIZE, BD_W);
    device->txNext = device->txRing;
    device->txStallFlag = 0;
    fecWrite_f(device, FEC_ECNTRL, 6);
    fecWrite_f(device, FEC_R_DES_ACTIVE, DES_ACTIVE);
    device->phyControl = 0x1000;
    if (mode != ETH_SPEED_AUTO) {
        device->phyControl = static_cast<uint16_t>(
            (mode == ETH_SPEED_100_HALF || mode == ETH_SPEED_100_FULL ? 0x2000 : 0) | (full ? 0x0100 : 0));
        if (mode == ETH_SPEED_1000_FULL)
            device->phyControl = 0x1000;
    }
    if (device->phyInitialised != 0) {
        fecMiiWrite_f(device, 0, 0x8000);
        sysDelayMicroseconds(500);
    }
    device->phyInitialised = 1;
    if (mode != ETH_SPEED_AUTO)
        fecMiiWrite_f(device, 0, device->phyControl);
}

void fecPhyPoll_f(uintptr_t argument);

void fecInit_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    *device = fecDeviceT{};
    fecUnit_f = eth->unit;
    device->regs = eth->config->fec.regs;
    fecWrite_f(device, FEC_ECNTRL, 5);
    device->link = IF_STATUS_DOWN;
    device->linkAnnounced = IF_STATUS_DOWN;
    device->duplexProgrammed = 1;
    fecPartnerUnknown_f(device);
    device->miiSpeed = static_cast<uint16_t>(eth->config->fec.clock / 5000000);
    const uint16_t board = boardTypeCodeGet(0);
    device->phyType = board == 181 || board == 182 || board == 193 || board == 194 ? 2 : 1;
    device->txRing = static_cast<uint8_t *>(monoAppPktBufferGet()) + BD_SIZE;
    device->rxRing = static_cast<uint8_t *>(monoAppPktBufferGet()) + BD_SIZE;
    device->rxBuffers = static_cast<switchPktT **>(monoAppPktBufferGet());
    std::memset(device->rxBuffers, 0, RX_RING * sizeof(switchPktT *));
    utlQueueInit(&device->txSent);
    utlTimerInit(&device->pollTimer, 1, fecPhyPoll_f, reinterpret_cast<uintptr_t>(eth));
    utlTimerTimeoutSet(&device->pollTimer, 1);
    device->pollRunning = 1;
    utlTimerStart(&device->pollTimer);
    monoAppInterruptHandlerSet(FEC_VECTOR, [] {
        if (ethInstanceT *fec = fecInstance_f())
            ethFecInterrupt(fec);
    });
    monoAppInterruptEnable(FEC_VECTOR);
    fecHardwareSetUp_f(eth);
}

void fecResume_f(ethInstanceT *eth)
{
    fecHardwareSetUp_f(eth);
    fecDeviceT *device = fecDevice_f(eth);
    if (device->pollRunning != 0)
        utlTimerStart(&device->pollTimer);
}

uint32_t fecTransmit_f(ethInstanceT *eth, switchPktT *packet)
{
    fecDeviceT *device = fecDevice_f(eth);
    ethPktInfoT *info = ethPktInfo(packet);
    if (device->txFree < (info->pieceCount & ETH_PIECES_MASK)) {
        ++eth->diag[ETH_DIAG_TX_AREA_FULL];
        return 1;
    }
    uint8_t *const end = device->txRing + (TX_RING - 1) * BD_SIZE;
    uint8_t *bd = device->txNext;
    uint8_t *last = nullptr;
    uint32_t count = 0;
    for (switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer) {
        if (segment->length == 0)
            continue;
        be32Put_f(bd + 4, busOf_f(segment->data));
        be16Put_f(bd + 2, segment->length);
        last = bd;
        ++count;
        bd = bd == end ? device->txRing : bd + BD_SIZE;
    }
    info->driverWord[0] = reinterpret_cast<uintptr_t>(last);
    info->driverWord[1] = count;
    utlQueueAppend(&device->txSent, reinterpret_cast<utlQueueT *>(packet));
    uint8_t *at = last;
    for (uint32_t n = 0; n < count; ++n) {
        uint16_t status = BD_E_R | (at == end ? BD_W : 0);
        if (at == last)
            status |= BD_L | ((info->pieceCount & ETH_PIECES_APPEND_FCS) != 0 ? BD_TC : 0);
        be16Put_f(at, status);
        at = at == device->txRing ? end : at - BD_SIZE;
    }
    device->txFree = static_cast<uint16_t>(device->txFree - count);
    device->txNext = bd;
    fecWrite_f(device, FEC_X_DES_ACTIVE, DES_ACTIVE);
    return 0;
}

void fecTxStallNotify_f(ethInstanceT *eth) { fecDevice_f(eth)->txStallFlag = 1; }

switchPktT *fecTxReclaim_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    if (device->txSent.next == &device->txSent)
        return nullptr;
    auto *packet = reinterpret_cast<switchPktT *>(device->txSent.next);
    ethPktInfoT *info = ethPktInfo(packet);
    const auto *last = reinterpret_cast<const uint8_t *>(info->driverWord[0]);
    const uint16_t status = be16_f(last);
    if ((status & BD_E_R) != 0)
        return nullptr;
    utlQueueUnlink(reinterpret_cast<utlQueueT *>(packet));
    const bool fcs = (info->pieceCount & ETH_PIECES_APPEND_FCS) != 0;
    eth->ifRecord->ifOutOctets += fcs && packet->totalLength < 60 ? 72 : packet->totalLength + 12;
    const uint32_t retries = (status >> 2) & 0xF;
    if (retries != 0 && (status & BD_RL) == 0) {
        ++eth->collisionFreq[retries];
        ++eth->dot3[retries == 1 ? ETH_DOT3_SINGLE_COLL : ETH_DOT3_MULTIPLE_COLL];
    }
    if ((status & BD_DEF) != 0)
        ++eth->dot3[ETH_DOT3_DEFERRED];
    if ((status & BD_LC) != 0)
        ++eth->dot3[ETH_DOT3_LATE_COLL];
    if ((status & BD_RL) != 0) {
        ++eth->dot3[ETH_DOT3_EXCESSIVE_COLL];
        ++eth->collisionFreq[16];
    }
    if ((status & BD_UN) != 0)
        ++eth->diag[ETH_DIAG_TX_UNDERRUN];
    if ((status & BD_CSL) != 0)
        ++eth->dot3[ETH_DOT3_CARRIER];
    if ((status & (BD_LC | BD_RL | BD_UN | BD_CSL)) != 0)
        eth->txErrorSeen = 1;
    if ((status & (BD_LC | BD_RL | BD_UN)) != 0) {
        ++eth->ifRecord->ifOutErrors;
    } else if ((status & BD_CSL) == 0) {
        eth->txOkSeen = 1;
        const ethProtocolSlotT *slot = info->slot < ETH_SLOT_COUNT ? eth->slots[info->slot] : nullptr;
        const uint8_t *destination = slot != nullptr && slot->buildHeader != 0 ? info->destination : packet->data;
        if (ethIsBroadcast(destination))
            ++eth->txBroadcastOk;
        else if ((destination[0] & 0x01) != 0)
            ++eth->txMulticastOk;
    }
    device->txFree = static_cast<uint16_t>(device->txFree + info->driverWord[1]);
    if (device->txStallFlag != 0 && uint32_t{TX_RING} - device->txFree < WAKE_BELOW) {
        device->txStallFlag = 0;
        ethTxReadySignal(eth);
    }
    if ((status & BD_UN) != 0 && fecTransmit_f(eth, packet) == 0)
        return nullptr;
    return packet;
}

void fecRxEnable_f(ethInstanceT *eth, uint32_t on)
{
    if (on == 0 && eth->promiscOn != 0)
        return;
    const fecDeviceT *device = fecDevice_f(eth);
    monoAppIntLock();
    const uint32_t mask = fecRead_f(device, FEC_IMASK);
    fecWrite_f(device, FEC_IMASK, on != 0 ? mask | IEVENT_RXF : mask & ~IEVENT_RXF);
    monoAppIntUnlock();
}

uint32_t fecRxFrameWaiting_f(ethInstanceT *eth)
{
    const fecDeviceT *device = fecDevice_f(eth);
    return (be16_f(device->rxRing + device->rxIndex * BD_SIZE) & BD_E_R) == 0 ? 1 : 0;
}

switchPktT *fecRxGet_f(ethInstanceT *eth, uint32_t *more)
{
    fecDeviceT *device = fecDevice_f(eth);
    *more = 0;
    for (;;) {
        uint8_t *bd = device->rxRing + device->rxIndex * BD_SIZE;
        uint16_t status = be16_f(bd);
        if ((status & BD_E_R) != 0)
            return nullptr;
        const uint16_t length = be16_f(bd + 2);
        eth->ifRecord->ifInOctets += length + 8u;
        switchPktT *buffer = device->rxBuffers[device->rxIndex];
        if ((status & BD_LG) != 0 && length <= FEC_TAGGED_MAX && buffer->data[12] == 0x81 && buffer->data[13] == 0x00)
            status = static_cast<uint16_t>(status & ~BD_LG);
        const bool good = (status & BD_RX_ERRORS) == 0;
        const bool poolOk = monoAppBufferFreeCountGet() >= monoAppBufferLevel3Get();
        switchPktT *packet = nullptr;
        if (good && poolOk) {
            packet = buffer;
            packet->length = length;
            packet->totalLength = length;
            packet->nextBuffer = nullptr;
            switchPktT *fresh = rxBufferNew_f();
            device->rxBuffers[device->rxIndex] = fresh;
            be32Put_f(bd + 4, busOf_f(fresh->data));
        } else if (good) {
            ++eth->diag[ETH_DIAG_RX_TOO_FEW_BUFFERS];
            ++eth->ifRecord->ifInDiscards;
        }
        const bool wrap = device->rxIndex == RX_RING - 1;
        be16Put_f(bd + 2, 0);
        be16Put_f(bd, static_cast<uint16_t>(BD_E_R | (wrap ? BD_W : 0)));
        device->rxIndex = wrap ? 0 : static_cast<uint16_t>(device->rxIndex + 1);
        fecWrite_f(device, FEC_R_DES_ACTIVE, DES_ACTIVE);
        if ((status & BD_LG) != 0)
            ++eth->dot3[ETH_DOT3_TOO_LONG];
        if ((status & BD_OV) != 0) {
            ++eth->diag[ETH_DIAG_RX_OVERRUN];
            ++eth->dot3[ETH_DOT3_MAC_RX];
        }
        if ((status & BD_CR) != 0) {
            ++eth->dot3[ETH_DOT3_FCS];
            ++eth->ifRecord->ifInErrors;
        }
        if ((status & BD_NO) != 0) {
            ++eth->dot3[ETH_DOT3_ALIGNMENT];
            ++eth->ifRecord->ifInErrors;
        }
        if (packet == nullptr)
            continue;
        eth->rxSeen = 1;
        const uint8_t *frame = packet->data;
        const bool matched = eth->promiscOn != 0 && (status & BD_M) != 0;
        ethPktInfo(packet)->rxStatus = ethIsBroadcast(frame) ? 0x12 : (frame[0] & 0x01) != 0 ? (matched ? 1 : 9)
                                                                                           : (matched ? 0 : 0x10);
        *more = (be16_f(device->rxRing + device->rxIndex * BD_SIZE) & BD_E_R) == 0 ? 1 : 0;
        return packet;
    }
}

void fecControl_f(ethInstanceT *eth, uint32_t) { fecReset_f(eth); }
void fecTxTimeout_f(ethInstanceT *eth) { fecReset_f(eth); }

void fecResetHalt_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    while (device->txSent.next != &device->txSent) {
        auto *packet = reinterpret_cast<switchPktT *>(device->txSent.next);
        utlQueueUnlink(reinterpret_cast<utlQueueT *>(packet));
        ++eth->dot3[ETH_DOT3_MAC_TX];
        ++eth->ifRecord->ifOutDiscards;
        ethTxRelease(eth, packet);
    }
    for (uint32_t index = 0; index < RX_RING; ++index) {
        if (device->rxBuffers[index] != nullptr)
            monoAppPktBufferFree(device->rxBuffers[index]);
        device->rxBuffers[index] = nullptr;
    }
    fecWrite_f(device, FEC_ECNTRL, fecRead_f(device, FEC_ECNTRL) & ~0x2u);
}

// The hash: the top six bits of the address CRC.
uint32_t fecHash_f(const uint8_t *address) { return ethAddressCrc(address) >> 26; }

uint32_t fecAddressAdd_f(ethInstanceT *eth, const uint8_t *address)
{
    fecDeviceT *device = fecDevice_f(eth);
    if (ethIsBroadcast(address))
        return 0;
    if ((address[0] & 0x01) != 0) {
        const uint32_t hash = fecHash_f(address);
        const uint32_t reg = hash >= 32 ? FEC_HASH_HIGH : FEC_HASH_LOW;
        fecWrite_f(device, reg, fecRead_f(device, reg) | 1u << (hash & 31));
        return 0;
    }
    if (fecRead_f(device, FEC_ADDR_LOW) == 0 && fecRead_f(device, FEC_ADDR_HIGH) == 0) {
        fecWrite_f(device, FEC_ADDR_LOW, uint32_t{address[0]} << 24 | uint32_t{address[1]} << 16 |
                                             uint32_t{address[2]} << 8 | address[3]);
        fecWrite_f(device, FEC_ADDR_HIGH, uint32_t{address[4]} << 24 | uint32_t{address[5]} << 16);
        return 0;
    }
    fecWrite_f(device, FEC_R_CNTRL, fecRead_f(device, FEC_R_CNTRL) | R_CNTRL_PROM);
    device->uniOverflow = 1;
    return 0;
}

void fecFilterReload_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    const uint32_t address = eth->allIpMulticast != 0 ? 0xFFFFFFFF : 0;
    fecWrite_f(device, FEC_ADDR_LOW, address);
    fecWrite_f(device, FEC_ADDR_HIGH, address);
    fecWrite_f(device, FEC_HASH_HIGH, 0);
    fecWrite_f(device, FEC_HASH_LOW, 0);
    if (eth->promiscUsers == 0)
        fecWrite_f(device, FEC_R_CNTRL, fecRead_f(device, FEC_R_CNTRL) & ~R_CNTRL_PROM);
    device->uniOverflow = 0;
    const ethRcvAddrT *head = &eth->rcvAddrList;
    for (const ethRcvAddrT *entry = head->next; entry != head; entry = entry->next) {
        if ((entry->address[0] & 0x01) != 0 && eth->allIpMulticast != 0)
            continue;
        fecAddressAdd_f(eth, entry->address);
    }
}

uint32_t fecAddressRemoved_f(ethInstanceT *eth, const uint8_t *)
{
    fecFilterReload_f(eth);
    return 0;
}

uint32_t fecSetPromiscuous_f(ethInstanceT *eth, uint32_t on)
{
    fecDeviceT *device = fecDevice_f(eth);
    const uint32_t control = fecRead_f(device, FEC_R_CNTRL);
    if (on != 0) {
        fecWrite_f(device, FEC_R_CNTRL, control | R_CNTRL_PROM);
        return 1;
    }
    if (device->uniOverflow == 0)
        fecWrite_f(device, FEC_R_CNTRL, control & ~R_CNTRL_PROM);
    return 0;
}

uint32_t fecSetSpeed_f(ethInstanceT *eth, uint32_t mode)
{
    eth->speedMode = static_cast<uint8_t>(mode);
    fecReset_f(eth);
    return 1;
}

uint32_t fecSetTestMode_f(ethInstanceT *eth, uint32_t mode)
{
    fecDeviceT *device = fecDevice_f(eth);
    if (mode != 0) {
        utlTimerStop(&device->pollTimer);
        device->pollRunning = 0;
    } else {
        device->pollRunning = 1;
        utlTimerStart(&device->pollTimer);
    }
    fecWrite_f(device, FEC_R_CNTRL, fecRead_f(device, FEC_R_CNTRL) & ~R_CNTRL_LOOP);
    device->phyControl = static_cast<uint16_t>(device->phyControl & ~0x4000);
    fecMiiWrite_f(device, 0, device->phyControl);
    switch (mode) {
    case 1:
        fecWrite_f(device, FEC_R_CNTRL, fecRead_f(device, FEC_R_CNTRL) | R_CNTRL_LOOP);
        return 1;
    case 2:
        device->phyControl = static_cast<uint16_t>(device->phyControl | 0x4000);
        fecMiiWrite_f(device, 0, device->phyControl);
        return 2;
    case 3:  // the wire itself: a plug on the far end loops the frames
    case 4:
        return mode;
    default:
        return 0;
    }
}

void fecPoll_f(ethInstanceT *) {}

// The duplex debounce of a status answer; true when the answer is taken.
bool fecDuplexTake_f(fecDeviceT *device, uint8_t duplex)
{
    if (duplex == device->duplex) {
        if (duplex != device->duplexCandidate) {
            device->duplexCandidate = duplex;
            device->duplexCount = 0;
        }
        return true;
    }
    if (duplex != device->duplexCandidate) {
        device->duplexCandidate = duplex;
        device->duplexCount = 3;
        return false;
    }
    if (device->duplexCount == 0)
        return true;
    return --device->duplexCount == 0;
}

void fecStatusAnswer_f(ethInstanceT *eth, uint32_t value)
{
    fecDeviceT *device = fecDevice_f(eth);
    const bool type2 = device->phyType == 2;
    const uint8_t duplex = (value & (type2 ? 0x0010 : 0x1000)) != 0 ? 2 : 1;
    if (!fecDuplexTake_f(device, duplex))
        return;
    device->duplex = duplex;
    device->speed = (value & (type2 ? 0x0008 : 0x0800)) != 0 ? 2 : 1;
    if (!type2)
        device->link = (value & 0x2000) != 0 ? IF_STATUS_UP : IF_STATUS_DOWN;
    if (eth->speedMode != ETH_SPEED_AUTO)
        return;
    if ((value & (type2 ? 0x1000 : 0x0200)) != 0 || device->link == IF_STATUS_UP) {
        if (device->autonegState != 1)
            ++eth->device[DEV_AUTONEG_DONE];
        device->autonegState = 1;
    }
    if (device->link == IF_STATUS_DOWN) {
        device->autonegState = 0;
        device->duplex = 0;
        device->speed = 0;
        fecPartnerUnknown_f(device);
    }
}

void fecPhyAnswer_f(ethInstanceT *eth, uint32_t reg, uint32_t value)
{
    fecDeviceT *device = fecDevice_f(eth);
    const uint32_t statusRegister = device->phyType == 2 ? 31 : 20;
    if (reg == 2) {
        device->phyType = value == 0x0022 ? 2 : value == 0x7810 ? 1 : 0;
        if (device->phyType == 0)
            fecReset_f(eth);
    } else if (reg == 0) {
        if ((value & 0x0C00) != 0)
            fecReset_f(eth);
    } else if (reg == 1) {
        device->link = (value & 0x0004) != 0 ? IF_STATUS_UP : IF_STATUS_DOWN;
    } else if (reg == 5) {
        device->partner[1] = (value & 0x0100) != 0 ? 1 : 0;
        device->partner[2] = (value & 0x0080) != 0 ? 1 : 0;
        device->partner[3] = (value & 0x0040) != 0 ? 1 : 0;
        device->partner[4] = (value & 0x0020) != 0 ? 1 : 0;
    } else if (reg == 6) {
        device->partner[0] = (value & 0x0001) != 0 ? 1 : 0;
        if ((value & 0x0010) != 0)
            ++eth->device[DEV_PARALLEL_FAULTS];
    }
    if (reg == statusRegister)
        fecStatusAnswer_f(eth, value);
    if (device->phyType == 1 && ((reg == 19 && value != 0) || (reg == 18 && (value & 0x4000) == 0)))
        fecReset_f(eth);
}

void fecMiiEvent_f(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    fecWrite_f(device, FEC_MII_SPEED, 0);
    device->miiBusy = 0;
    const uint32_t value = fecRead_f(device, FEC_MII_DATA) & 0xFFFF;
    const uint32_t reg = device->miiRegister;
    if (reg >= POLL_END || device->pollList == nullptr)
        return;
    fecPhyAnswer_f(eth, reg, value);
    ++device->pollList;
    if (*device->pollList < POLL_END)
        fecMiiRead_f(device, *device->pollList);
}

void fecPassStart_f(fecDeviceT *device)
{
    device->pollList = fecPollList_f(device);
    fecMiiRead_f(device, *device->pollList);
}

void fecPhyPoll_f(uintptr_t argument)
{
    auto *eth = reinterpret_cast<ethInstanceT *>(argument);
    fecDeviceT *device = fecDevice_f(eth);
    monoAppIntLock();
    if (device->miiBusy != 0) {
        ++eth->device[DEV_MII_TIMEOUTS];
        fecPassStart_f(device);
        monoAppIntUnlock();
        utlTimerStart(&device->pollTimer);
        return;
    }
    fecPassStart_f(device);
    if (device->speed == 1)
        eth->ifRecord->ifSpeed = 10000000;
    else if (device->speed == 2)
        eth->ifRecord->ifSpeed = 100000000;
    const bool linkChanged = device->link != device->linkAnnounced;
    if (device->duplex != 0 && device->duplex != device->duplexProgrammed) {
        fecReset_f(eth);
        device->phyInitialised = 0;
        device->duplexProgrammed = device->duplex;
        if (!linkChanged)
            ++eth->device[DEV_LINK_CHANGES];
    }
    if (linkChanged) {
        eth->operState = device->link;
        eth->linkTimerRestart = 1;
        ethWork_g = static_cast<uint16_t>(ethWork_g | ETH_WORK_LINK_TIMER);
        ++eth->device[DEV_LINK_CHANGES];
        device->linkAnnounced = device->link;
    }
    monoAppIntUnlock();
    utlTimerStart(&device->pollTimer);
}

}  // namespace

void ethFecInterrupt(ethInstanceT *eth)
{
    fecDeviceT *device = fecDevice_f(eth);
    // An MII answer can come while this service runs (it starts the next
    // read itself): the events are taken again until none is left, so an
    // answer is never left waiting for an interrupt that came while the
    // vector was masked.
    for (uint32_t pass = 0; pass < FEC_SERVICE_PASSES; ++pass) {
        const uint32_t events = fecRead_f(device, FEC_IEVENT) & fecRead_f(device, FEC_IMASK);
        if (events == 0)
            return;
        fecWrite_f(device, FEC_IEVENT, 0xFFFFFFFF);
        if ((events & IEVENT_RXF) != 0 && eth->rxPaused == 0) {
            eth->rxPending = 1;
            ethWork_g = static_cast<uint16_t>(ethWork_g | ETH_WORK_RX);
        }
        for (uint32_t moved = 0;
             eth->promiscOn != 0 && eth->rxStopped == 0 && eth->resetPending == 0 && moved < RX_RING; ++moved) {
            uint32_t more = 0;
            switchPktT *packet = fecRxGet_f(eth, &more);
            if (packet == nullptr)
                break;
            ethPktInfo(packet)->priority = 1;
            utlQueueAppend(&eth->rxQueue, reinterpret_cast<utlQueueT *>(packet));
            if (++eth->diag[ETH_DIAG_RX_QUEUE_LENGTH] >= eth->rxQueueLimit) {
                eth->rxStopped = 1;
                fecWrite_f(device, FEC_IMASK, fecRead_f(device, FEC_IMASK) & ~IEVENT_RXF);
                eth->rxPaused = 1;
            }
        }
        if ((events & IEVENT_MII) != 0)
            fecMiiEvent_f(eth);
    }
}

ethFecLinkT ethFecLinkGet(ethInstanceT *eth)
{
    const fecDeviceT *device = fecDevice_f(eth);
    ethFecLinkT state{device->link, device->speed, device->duplex, device->autonegState, {}};
    std::memcpy(state.partner, device->partner, sizeof state.partner);
    return state;
}

const ethDriverOpsT ethFecDriverOps = {
    fecInit_f,        nullptr,           fecTransmit_f,    fecTxStallNotify_f, fecTxReclaim_f,
    fecRxEnable_f,    fecRxFrameWaiting_f, fecRxGet_f,     fecControl_f,       fecResetHalt_f,
    fecResume_f,      fecAddressAdd_f,   fecAddressRemoved_f, fecFilterReload_f, fecSetTestMode_f,
    fecSetPromiscuous_f, fecSetSpeed_f,  fecPoll_f,        fecTxTimeout_f,     nullptr,
    nullptr,          nullptr,           nullptr,          nullptr,            nullptr,
    nullptr,          nullptr,           nullptr,
};
