// The FEC: its registers, its MII management frames to its PHY, its
// address filter (station address, 64-bit group hash, promiscuous) and its
// DMA on the rings from R_DES_START and X_DES_START, which it sees through
// its bus window on the buffer pool.
#include <algorithm>
#include <vector>

#include "ethmodel_int.h"

namespace {

constexpr uint32_t ECNTRL_RESET = 0x1;
constexpr uint32_t ECNTRL_ENABLE = 0x2;
constexpr uint32_t EVENT_RECEIVED = 0x02000000;
constexpr uint32_t EVENT_MII = 0x00800000;
constexpr uint32_t DES_ACTIVE = 0x01000000;
constexpr uint32_t R_CNTRL_PROM = 0x8;
constexpr uint32_t R_CNTRL_LOOP = 0x1;
constexpr uint32_t MII_OP_MASK = 0xF0000000;
constexpr uint32_t MII_OP_READ = 0x60000000;
constexpr uint32_t MII_OP_WRITE = 0x50000000;

constexpr uint32_t BD_SIZE = 8;
constexpr uint16_t BD_READY_EMPTY = 0x8000;  // transmit R, receive E
constexpr uint16_t BD_WRAP = 0x2000;
constexpr uint16_t BD_LAST = 0x0800;
constexpr uint16_t TX_CRC = 0x0400;
constexpr uint16_t TX_LATE_COLLISION = 0x0080;
constexpr uint16_t TX_UNDERRUN = 0x0002;
constexpr uint16_t TX_WRITTEN = 0x03FF;
constexpr uint16_t RX_MISS = 0x0100;
constexpr uint16_t RX_BROADCAST = 0x0080;
constexpr uint16_t RX_MULTICAST = 0x0040;
constexpr uint16_t RX_TOO_LONG = 0x0020;
constexpr uint16_t RX_CRC = 0x0004;
constexpr uint16_t RX_OVERRUN = 0x0002;
constexpr uint16_t RX_TRUNCATED = 0x0001;

constexpr uint32_t FRAME_MIN = 60;
constexpr uint32_t FCS_SIZE = 4;
// Longer frames (with their FCS) are flagged LG; the driver takes a tagged
// one up to 1522 bytes all the same.
constexpr uint32_t FRAME_MAX = 1518;
constexpr uint32_t FRAME_DESCRIPTORS_MAX = 64;
constexpr uint32_t TRANSMIT_BUDGET = 1024;

uint32_t &reg_f(ethModelControllerStateT *controller, uint32_t offset)
{
    return controller->fec.regs[offset / 4];
}

uint8_t *busMap_f(uint32_t address, uint32_t length)
{
    const ethModelHostT &host = ethModel_g.host;
    if (address < ETH_MODEL_FEC_WINDOW || host.fecPoolBase == 0)
        return nullptr;
    const uintptr_t offset = address - ETH_MODEL_FEC_WINDOW;
    if (offset + length > host.fecPoolSize)
        return nullptr;
    return reinterpret_cast<uint8_t *>(host.fecPoolBase + offset);
}

void event_f(ethModelControllerStateT *controller, uint32_t events)
{
    uint32_t &ievent = reg_f(controller, ETH_FEC_IEVENT);
    const uint32_t newly = events & ~ievent;
    ievent |= events;
    if ((newly & reg_f(controller, ETH_FEC_IMASK)) != 0)
        EthModelIrqNote(ETH_MODEL_FEC_VECTOR);
}

void miiFrame_f(ethModelControllerStateT *controller, uint32_t frame)
{
    ethModelPhyT *phy = controller->fec.phy;
    const uint32_t address = (frame >> 23) & 31;
    const uint32_t reg = (frame >> 18) & 31;
    reg_f(controller, ETH_FEC_MII_DATA) = frame;
    // No PHY at the address: the frame is never answered.
    if (phy == nullptr || phy->address != address)
        return;
    if ((frame & MII_OP_MASK) == MII_OP_READ)
        reg_f(controller, ETH_FEC_MII_DATA) = (frame & 0xFFFF0000) | EthModelPhyRead(phy, reg);
    else if ((frame & MII_OP_MASK) == MII_OP_WRITE)
        EthModelPhyWrite(phy, reg, static_cast<uint16_t>(frame));
    else
        return;
    event_f(controller, EVENT_MII);
}

void reset_f(ethModelControllerStateT *controller, uint32_t value)
{
    controller->fec.regs = {};
    controller->fec.rxIndex = 0;
    controller->fec.txIndex = 0;
    reg_f(controller, ETH_FEC_ECNTRL) = value & ~ECNTRL_RESET;
    EthModelLog("fec: reset");
}

bool enabled_f(ethModelControllerStateT *controller)
{
    return (reg_f(controller, ETH_FEC_ECNTRL) & ECNTRL_ENABLE) != 0;
}

bool accepts_f(ethModelControllerStateT *controller, const uint8_t *d, bool *miss)
{
    *miss = false;
    if (std::all_of(d, d + 6, [](uint8_t b) { return b == 0xFF; }))
        return true;
    bool match = false;
    if ((d[0] & 1) != 0) {
        const uint32_t h = EthModelFilterCrc(d) >> 26;
        const uint32_t word = h >= 32 ? reg_f(controller, ETH_FEC_HASH_TABLE_HIGH)
                                      : reg_f(controller, ETH_FEC_HASH_TABLE_LOW);
        match = (word & (1U << (h & 31))) != 0;
    } else {
        const uint32_t low = uint32_t{d[0]} << 24 | uint32_t{d[1]} << 16 | uint32_t{d[2]} << 8 | d[3];
        const uint32_t high = uint32_t{d[4]} << 24 | uint32_t{d[5]} << 16;
        match = reg_f(controller, ETH_FEC_ADDR_LOW) == low &&
                (reg_f(controller, ETH_FEC_ADDR_HIGH) & 0xFFFF0000) == high;
    }
    if (match)
        return true;
    *miss = true;
    return (reg_f(controller, ETH_FEC_R_CNTRL) & R_CNTRL_PROM) != 0;
}

uint32_t descriptorAt_f(ethModelControllerStateT *controller, uint32_t start, uint32_t index)
{
    return reg_f(controller, start) + index * BD_SIZE;
}

}  // namespace

uint32_t EthModelFecRead(ethModelControllerStateT *controller, uint32_t offset)
{
    return reg_f(controller, offset);
}

void EthModelFecWrite(ethModelControllerStateT *controller, uint32_t offset, uint32_t value)
{
    switch (offset) {
    case ETH_FEC_ECNTRL:
        if ((value & ECNTRL_RESET) != 0) {
            reset_f(controller, value);
            return;
        }
        reg_f(controller, offset) = value;
        return;
    case ETH_FEC_IEVENT:
        reg_f(controller, offset) &= ~value;
        return;
    case ETH_FEC_IMASK: {
        const uint32_t was = reg_f(controller, offset);
        reg_f(controller, offset) = value;
        if ((value & ~was & reg_f(controller, ETH_FEC_IEVENT)) != 0)
            EthModelIrqNote(ETH_MODEL_FEC_VECTOR);
        return;
    }
    case ETH_FEC_R_DES_START:
        reg_f(controller, offset) = value;
        controller->fec.rxIndex = 0;
        return;
    case ETH_FEC_X_DES_START:
        reg_f(controller, offset) = value;
        controller->fec.txIndex = 0;
        return;
    case ETH_FEC_R_DES_ACTIVE:
        reg_f(controller, offset) = DES_ACTIVE;
        return;
    case ETH_FEC_X_DES_ACTIVE:
        reg_f(controller, offset) = DES_ACTIVE;
        EthModelTransmitKick(controller);
        return;
    case ETH_FEC_MII_DATA:
        miiFrame_f(controller, value);
        return;
    case ETH_FEC_X_CNTRL:
    case ETH_FEC_R_CNTRL:
        reg_f(controller, offset) = value;
        EthModelLog(std::string(offset == ETH_FEC_R_CNTRL ? "fec: R_CNTRL " : "fec: X_CNTRL ") +
                    std::to_string(value));
        return;
    default:
        if (offset < ETH_MODEL_FEC_BLOCK_SIZE)
            reg_f(controller, offset) = value;
        return;
    }
}

void EthModelFecTransmit(ethModelControllerStateT *controller)
{
    ethModelFecT &fec = controller->fec;
    for (uint32_t sent = 0; sent < TRANSMIT_BUDGET && enabled_f(controller) &&
                            !controller->faults.transmitStall;
         ++sent) {
        std::vector<uint8_t> frame;
        std::vector<uint8_t *> descriptors;
        uint32_t index = fec.txIndex;
        uint16_t last = 0;
        for (uint32_t n = 0; n < FRAME_DESCRIPTORS_MAX && last == 0; ++n) {
            uint8_t *bd = busMap_f(descriptorAt_f(controller, ETH_FEC_X_DES_START, index), BD_SIZE);
            if (bd == nullptr || (EthModelDmaLoad16(bd) & BD_READY_EMPTY) == 0) {
                reg_f(controller, ETH_FEC_X_DES_ACTIVE) = 0;
                return;  // nothing (whole) ready
            }
            const uint16_t status = EthModelDmaLoad16(bd);
            const uint16_t length = EthModelDmaLoad16(bd + 2);
            const uint8_t *data = length == 0 ? nullptr : busMap_f(EthModelDmaLoad32(bd + 4), length);
            if (data != nullptr)
                EthModelDmaCopyIn(&frame, data, length);
            descriptors.push_back(bd);
            index = (status & BD_WRAP) != 0 ? 0 : index + 1;
            if ((status & BD_LAST) != 0)
                last = status;
        }
        if (last == 0)
            return;  // a broken ring: more descriptors than a frame may have
        uint16_t errors = 0;
        if (EthModelFaultHits(controller, ethModelFaultT::LateCollision))
            errors = TX_LATE_COLLISION;
        else if (EthModelFaultHits(controller, ethModelFaultT::Underrun))
            errors = TX_UNDERRUN;
        for (size_t i = 0; i < descriptors.size(); ++i) {
            uint8_t *bd = descriptors[i];
            const uint16_t status = EthModelDmaLoad16(bd);
            const uint16_t mine = i + 1 == descriptors.size() ? errors : 0;
            EthModelDmaStore16(bd, static_cast<uint16_t>((status & ~(BD_READY_EMPTY | TX_WRITTEN)) | mine));
        }
        fec.txIndex = index;
        if (errors != 0)
            continue;
        if ((last & TX_CRC) == 0 && frame.size() > FCS_SIZE)
            frame.resize(frame.size() - FCS_SIZE);
        if (frame.empty())
            continue;
        const bool looped = (reg_f(controller, ETH_FEC_R_CNTRL) & R_CNTRL_LOOP) != 0 ||
                            EthModelPhyLoopback(fec.phy);
        if (looped)
            EthModelFecReceive(controller, frame.data(), static_cast<uint32_t>(frame.size()));
        else
            EthModelWireSend(controller, frame.data(), static_cast<uint32_t>(frame.size()));
    }
}

void EthModelFecReceive(ethModelControllerStateT *controller, const uint8_t *frame,
                        uint32_t length)
{
    ethModelFecT &fec = controller->fec;
    if (!enabled_f(controller) || (reg_f(controller, ETH_FEC_R_DES_ACTIVE) & DES_ACTIVE) == 0 ||
        length < 14)
        return;
    bool miss = false;
    if (!accepts_f(controller, frame, &miss))
        return;
    std::vector<uint8_t> data(frame, frame + length);
    if (data.size() < FRAME_MIN)
        data.resize(FRAME_MIN, 0);
    const uint32_t fcs = EthModelFcs(data.data(), static_cast<uint32_t>(data.size()));
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(fcs >> (8 * i)));
    uint8_t *bd = busMap_f(descriptorAt_f(controller, ETH_FEC_R_DES_START, fec.rxIndex), BD_SIZE);
    if (bd == nullptr || (EthModelDmaLoad16(bd) & BD_READY_EMPTY) == 0 || controller->faults.noDescriptors) {
        reg_f(controller, ETH_FEC_R_DES_ACTIVE) = 0;
        return;
    }
    const uint16_t status = EthModelDmaLoad16(bd);
    uint16_t flags = BD_LAST;
    if (data.size() > FRAME_MAX)
        flags |= RX_TOO_LONG;
    const uint32_t room = std::max<uint32_t>(reg_f(controller, ETH_FEC_R_BUFF_SIZE), 1);
    if (data.size() > room) {
        data.resize(room);
        flags |= RX_TRUNCATED;
    }
    uint8_t *buffer = busMap_f(EthModelDmaLoad32(bd + 4), static_cast<uint32_t>(data.size()));
    if (buffer == nullptr)
        return;
    EthModelDmaCopyOut(buffer, data);
    if ((frame[0] & 1) != 0)
        flags |= std::all_of(frame, frame + 6, [](uint8_t b) { return b == 0xFF; }) ? RX_BROADCAST
                                                                                     : RX_MULTICAST;
    if (miss)
        flags |= RX_MISS;
    if (EthModelFaultHits(controller, ethModelFaultT::CrcError))
        flags |= RX_CRC;
    if (EthModelFaultHits(controller, ethModelFaultT::Overrun))
        flags |= RX_OVERRUN;
    EthModelDmaStore16(bd + 2, static_cast<uint16_t>(data.size()));
    EthModelDmaStore16(bd, static_cast<uint16_t>((status & BD_WRAP) | flags));
    fec.rxIndex = (status & BD_WRAP) != 0 ? 0 : fec.rxIndex + 1;
    event_f(controller, EVENT_RECEIVED);
}
