// The TSEC's DMA on its rings of big-endian 8-byte descriptors.
//
// Transmit: from TBPTR, the ready descriptors in ring order, a frame's data
// gathered up to its last descriptor; the frame goes to the wire without the
// FCS the controller would add (TC) or the one it carries, padded to 60
// bytes when MACCFG2 asks for it; each descriptor's ready bit cleared and
// its status written. An injected late collision or underrun fails the
// frame instead: the error in its last descriptor, TBPTR past it, THLT set
// and TXE raised; it starts again once TXE is acknowledged and THLT
// cleared. The transmitter halts (THLT) when it meets a descriptor that is
// not ready.
//
// Receive: the frame and its 4 FCS bytes into the next empty descriptor,
// broadcast and multicast marked, RXF0 raised where the descriptor asks for
// an interrupt; with no empty descriptor BSY is raised, the queue halts
// (QHLT) and frames are dropped until it is cleared.
#include <algorithm>
#include <vector>

#include "ethmodel_tsec.h"

namespace {

constexpr uint32_t FRAME_MIN = 60;  // without the FCS
constexpr uint32_t FCS_SIZE = 4;
// A frame spans at most this many descriptors; more is a broken ring.
constexpr uint32_t FRAME_DESCRIPTORS_MAX = 64;
// Ready frames one transmit run takes before it lets the writer go.
constexpr uint32_t TRANSMIT_BUDGET = 1024;

uint32_t &reg_f(ethModelControllerStateT *controller, uint32_t offset)
{
    return controller->tsec.regs[offset / 4];
}

void statAdd_f(ethModelControllerStateT *controller, uint32_t offset, uint32_t amount)
{
    reg_f(controller, offset) += amount;
}

// The transmitter stays halted after an error until the error event is
// acknowledged: a restart that came before the driver's recovery would run
// on past the failed frame under the recovery's feet.
bool transmitterRuns_f(ethModelControllerStateT *controller)
{
    return (reg_f(controller, ETH_TSEC_IEVENT) & TSEC_IEVENT_TXE) == 0 &&
           (reg_f(controller, ETH_TSEC_MACCFG1) &
            (TSEC_MACCFG1_TX_EN | TSEC_MACCFG1_SOFT_RESET)) == TSEC_MACCFG1_TX_EN &&
           (reg_f(controller, ETH_TSEC_DMACTRL) & TSEC_DMACTRL_GTS) == 0 &&
           (reg_f(controller, ETH_TSEC_TSTAT) & TSEC_TSTAT_THLT) == 0 &&
           !controller->faults.transmitStall;
}

uint32_t nextDescriptor_f(ethModelControllerStateT *controller, uint32_t at, uint16_t status,
                          uint16_t wrap)
{
    return (status & wrap) != 0 ? reg_f(controller, ETH_TSEC_TBASE) : at + TSEC_BD_SIZE;
}

void halt_f(ethModelControllerStateT *controller)
{
    reg_f(controller, ETH_TSEC_TSTAT) |= TSEC_TSTAT_THLT;
}

struct gatheredT {
    std::vector<uint8_t> frame;
    std::vector<uint8_t *> descriptors;
    uint32_t next = 0;     // the descriptor after the frame's last
    uint16_t last = 0;     // the last descriptor's status
};

enum class gatherT : uint8_t { Frame, Idle, Broken };

// One whole ready frame from TBPTR.
gatherT gather_f(ethModelControllerStateT *controller, gatheredT *out)
{
    uint32_t at = reg_f(controller, ETH_TSEC_TBPTR);
    for (uint32_t n = 0; n < FRAME_DESCRIPTORS_MAX; ++n) {
        uint8_t *bd = EthModelDmaMap(at, TSEC_BD_SIZE);
        if (bd == nullptr)
            return gatherT::Broken;
        const uint16_t status = EthModelDmaLoad16(bd);
        // A frame not yet ready to its last descriptor waits whole.
        if ((status & TSEC_TXBD_READY) == 0)
            return gatherT::Idle;
        const uint16_t length = EthModelDmaLoad16(bd + 2);
        const uint8_t *data = length == 0 ? nullptr : EthModelDmaMap(EthModelDmaLoad32(bd + 4), length);
        if (length != 0 && data == nullptr)
            return gatherT::Broken;
        if (length != 0)
            EthModelDmaCopyIn(&out->frame, data, length);
        out->descriptors.push_back(bd);
        at = nextDescriptor_f(controller, at, status, TSEC_TXBD_WRAP);
        if ((status & TSEC_TXBD_LAST) != 0) {
            out->next = at;
            out->last = status;
            return gatherT::Frame;
        }
    }
    return gatherT::Broken;
}

void written_f(uint8_t *bd, uint16_t errors)
{
    const uint16_t status = EthModelDmaLoad16(bd);
    EthModelDmaStore16(bd, static_cast<uint16_t>((status & ~(TSEC_TXBD_READY | TSEC_TXBD_WRITTEN)) |
                                              errors));
}

// The injected failure of a frame, if one hits it.
uint16_t transmitFault_f(ethModelControllerStateT *controller, uint32_t *events)
{
    if (EthModelFaultHits(controller, ethModelFaultT::LateCollision)) {
        *events = TSEC_IEVENT_TXE | TSEC_IEVENT_LC;
        statAdd_f(controller, TSEC_STAT_TLCL, 1);
        return TSEC_TXBD_LATE_COLLISION;
    }
    if (EthModelFaultHits(controller, ethModelFaultT::Underrun)) {
        *events = TSEC_IEVENT_TXE | TSEC_IEVENT_XFUN;
        statAdd_f(controller, TSEC_STAT_TUND, 1);
        return TSEC_TXBD_UNDERRUN;
    }
    return 0;
}

bool loopedBack_f(ethModelControllerStateT *controller)
{
    return (reg_f(controller, ETH_TSEC_MACCFG1) & TSEC_MACCFG1_LOOPBACK) != 0 ||
           (controller->tsec.phy != nullptr && EthModelPhyLoopback(controller->tsec.phy));
}

void frameOut_f(ethModelControllerStateT *controller, std::vector<uint8_t> *frame, uint16_t last)
{
    // Without TC the frame carries its own FCS; the wire gets none.
    if ((last & TSEC_TXBD_CRC) == 0 && frame->size() > FCS_SIZE)
        frame->resize(frame->size() - FCS_SIZE);
    if (frame->size() < FRAME_MIN &&
        (reg_f(controller, ETH_TSEC_MACCFG2) & TSEC_MACCFG2_PAD_CRC) != 0)
        frame->resize(FRAME_MIN, 0);
    if (frame->empty())
        return;
    statAdd_f(controller, TSEC_STAT_TPKT, 1);
    statAdd_f(controller, TSEC_STAT_TBYT, static_cast<uint32_t>(frame->size() + FCS_SIZE));
    const uint8_t *d = frame->data();
    if (frame->size() >= 6 && (d[0] & 1) != 0) {
        const bool broadcast = std::all_of(d, d + 6, [](uint8_t b) { return b == 0xFF; });
        statAdd_f(controller, broadcast ? TSEC_STAT_TBCA : TSEC_STAT_TMCA, 1);
    }
    if (loopedBack_f(controller))
        EthModelTsecReceive(controller, frame->data(), static_cast<uint32_t>(frame->size()));
    else
        EthModelWireSend(controller, frame->data(), static_cast<uint32_t>(frame->size()));
}

}  // namespace

void EthModelTsecTransmit(ethModelControllerStateT *controller)
{
    for (uint32_t sent = 0; sent < TRANSMIT_BUDGET && transmitterRuns_f(controller); ++sent) {
        gatheredT gathered;
        const gatherT got = gather_f(controller, &gathered);
        if (got != gatherT::Frame) {
            halt_f(controller);
            if (got == gatherT::Broken)
                EthModelTsecEvent(controller, TSEC_IEVENT_TXE);
            return;
        }
        uint32_t events = 0;
        const uint16_t errors = transmitFault_f(controller, &events);
        for (size_t i = 0; i + 1 < gathered.descriptors.size(); ++i)
            written_f(gathered.descriptors[i], 0);
        written_f(gathered.descriptors.back(), errors);
        reg_f(controller, ETH_TSEC_TBPTR) = gathered.next;
        if (errors != 0) {
            halt_f(controller);
            EthModelTsecEvent(controller, events);
            return;
        }
        frameOut_f(controller, &gathered.frame, gathered.last);
        if ((gathered.last & TSEC_TXBD_INTERRUPT) != 0)
            EthModelTsecEvent(controller, TSEC_IEVENT_TXF);
    }
}

void EthModelTsecReceive(ethModelControllerStateT *controller, const uint8_t *frame,
                         uint32_t length)
{
    if ((reg_f(controller, ETH_TSEC_MACCFG1) & (TSEC_MACCFG1_RX_EN | TSEC_MACCFG1_SOFT_RESET)) !=
            TSEC_MACCFG1_RX_EN ||
        (reg_f(controller, ETH_TSEC_DMACTRL) & TSEC_DMACTRL_GRS) != 0 || length < 14)
        return;
    if (!EthModelTsecFilterAccepts(controller, frame))
        return;
    std::vector<uint8_t> data(frame, frame + length);
    if (data.size() < FRAME_MIN)
        data.resize(FRAME_MIN, 0);
    if (data.size() + FCS_SIZE < reg_f(controller, ETH_TSEC_MINFLR)) {
        statAdd_f(controller, TSEC_STAT_RUND, 1);
        return;
    }
    const uint32_t fcs = EthModelFcs(data.data(), static_cast<uint32_t>(data.size()));
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(fcs >> (8 * i)));
    statAdd_f(controller, TSEC_STAT_RPKT, 1);
    statAdd_f(controller, TSEC_STAT_RBYT, static_cast<uint32_t>(data.size()));
    const uint32_t at = reg_f(controller, ETH_TSEC_RBPTR);
    uint8_t *bd = EthModelDmaMap(at, TSEC_BD_SIZE);
    const bool halted = (reg_f(controller, ETH_TSEC_RSTAT) & TSEC_RSTAT_QHLT) != 0;
    if (halted || bd == nullptr || (EthModelDmaLoad16(bd) & TSEC_RXBD_EMPTY) == 0 ||
        controller->faults.noDescriptors) {
        statAdd_f(controller, ETH_TSEC_RDRP, 1);
        reg_f(controller, ETH_TSEC_RSTAT) |= TSEC_RSTAT_QHLT;
        EthModelTsecEvent(controller, TSEC_IEVENT_BSY);
        return;
    }
    const uint16_t status = EthModelDmaLoad16(bd);
    uint32_t room = reg_f(controller, ETH_TSEC_MRBLR);
    uint16_t flags = TSEC_RXBD_LAST | TSEC_RXBD_FIRST;
    if (data.size() > room) {
        data.resize(room);
        flags |= TSEC_RXBD_TOO_LONG | TSEC_RXBD_TRUNCATED;
    }
    uint8_t *buffer = EthModelDmaMap(EthModelDmaLoad32(bd + 4), static_cast<uint32_t>(data.size()));
    if (buffer == nullptr) {
        statAdd_f(controller, ETH_TSEC_RDRP, 1);
        return;
    }
    EthModelDmaCopyOut(buffer, data);
    const uint8_t *d = frame;
    if ((d[0] & 1) != 0) {
        const bool broadcast = std::all_of(d, d + 6, [](uint8_t b) { return b == 0xFF; });
        flags |= broadcast ? TSEC_RXBD_BROADCAST : TSEC_RXBD_MULTICAST;
        statAdd_f(controller, broadcast ? TSEC_STAT_RBCA : TSEC_STAT_RMCA, 1);
    }
    if (EthModelFaultHits(controller, ethModelFaultT::CrcError)) {
        flags |= TSEC_RXBD_CRC;
        statAdd_f(controller, TSEC_STAT_RFCS, 1);
    }
    if (EthModelFaultHits(controller, ethModelFaultT::Overrun)) {
        flags |= TSEC_RXBD_OVERRUN;
        statAdd_f(controller, TSEC_STAT_ROVR, 1);
    }
    EthModelDmaStore16(bd + 2, static_cast<uint16_t>(data.size()));
    EthModelDmaStore16(bd, static_cast<uint16_t>((status & (TSEC_RXBD_WRAP | TSEC_RXBD_INTERRUPT)) |
                                              flags));
    reg_f(controller, ETH_TSEC_RBPTR) =
        (status & TSEC_RXBD_WRAP) != 0 ? reg_f(controller, ETH_TSEC_RBASE) : at + TSEC_BD_SIZE;
    if ((status & TSEC_RXBD_INTERRUPT) != 0)
        EthModelTsecEvent(controller, TSEC_IEVENT_RXF0);
}
