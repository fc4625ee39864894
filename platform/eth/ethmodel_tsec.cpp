// The TSEC's registers: events and their interrupts, the MAC and DMA
// controls with graceful stop and soft reset, the ring bases, the
// statistics, and the MII management interface through which TSEC1 reaches
// every PHY of the board.
#include <cstdio>

#include "ethmodel_int.h"
#include "ethmodel_tsec.h"

namespace {

uint32_t &reg_f(ethModelControllerStateT *controller, uint32_t offset)
{
    return controller->tsec.regs[offset / 4];
}

void logf_f(ethModelControllerStateT *controller, const char *what, uint32_t value)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s: %s 0x%08X", EthModelControllerName(controller->which),
                  what, value);
    EthModelLog(line);
}

// Raises the vector of each group with a pending event newly unmasked.
void irqCheck_f(ethModelControllerStateT *controller, uint32_t newlyPending)
{
    const uint32_t base = controller->tsec.vectorBase;
    if ((newlyPending & TSEC_EVENTS_TRANSMIT) != 0)
        EthModelIrqNote(base);
    if ((newlyPending & TSEC_EVENTS_RECEIVE) != 0)
        EthModelIrqNote(base + 1);
    if ((newlyPending & ~(TSEC_EVENTS_TRANSMIT | TSEC_EVENTS_RECEIVE)) != 0)
        EthModelIrqNote(base + 5);
}

void dmactrlWrite_f(ethModelControllerStateT *controller, uint32_t value)
{
    const uint32_t was = reg_f(controller, ETH_TSEC_DMACTRL);
    reg_f(controller, ETH_TSEC_DMACTRL) = value;
    const uint32_t stopping = value & ~was & (TSEC_DMACTRL_GRS | TSEC_DMACTRL_GTS);
    if (stopping != 0) {
        EthModelLog(std::string(EthModelControllerName(controller->which)) + ": graceful stop");
        // Nothing is ever half received or half sent here: the stops are
        // complete at once.
        EthModelTsecEvent(controller, ((stopping & TSEC_DMACTRL_GRS) != 0 ? TSEC_IEVENT_GRSC : 0) |
                                          ((stopping & TSEC_DMACTRL_GTS) != 0 ? TSEC_IEVENT_GTSC : 0));
    }
    if ((was & TSEC_DMACTRL_GTS) != 0 && (value & TSEC_DMACTRL_GTS) == 0)
        EthModelTransmitKick(controller);
}

void maccfg1Write_f(ethModelControllerStateT *controller, uint32_t value)
{
    const uint32_t was = reg_f(controller, ETH_TSEC_MACCFG1);
    reg_f(controller, ETH_TSEC_MACCFG1) = value;
    if ((value & TSEC_MACCFG1_SOFT_RESET) != 0 && (was & TSEC_MACCFG1_SOFT_RESET) == 0)
        EthModelLog(std::string(EthModelControllerName(controller->which)) + ": soft reset");
    if ((value & ~was & TSEC_MACCFG1_TX_EN) != 0)
        EthModelTransmitKick(controller);
}

void ecntrlWrite_f(ethModelControllerStateT *controller, uint32_t value)
{
    const uint32_t kept = value & ~TSEC_ECNTRL_CLRCNT;
    // A write that only clears the counters is the driver's poll, not news.
    if ((value & TSEC_ECNTRL_CLRCNT) == 0 || kept != reg_f(controller, ETH_TSEC_ECNTRL))
        logf_f(controller, "ECNTRL", value);
    reg_f(controller, ETH_TSEC_ECNTRL) = kept;
    if ((value & TSEC_ECNTRL_CLRCNT) != 0) {
        for (uint32_t at = ETH_TSEC_STATS_FIRST; at <= ETH_TSEC_STATS_LAST; at += 4)
            reg_f(controller, at) = 0;
    }
}

// An MII management read cycle: the PHY's register in MIIMSTAT, or, from a
// PHY that does not answer, NOT_VALID left in MIIMIND.
void miiRead_f(ethModelControllerStateT *controller)
{
    const uint32_t address = reg_f(controller, ETH_TSEC_MIIMADD);
    ethModelPhyT *phy = controller->which == ethModelControllerT::Tsec1
                            ? EthModelTsecPhyAt((address >> 8) & 31)
                            : nullptr;
    if (phy == nullptr || phy->silent) {
        reg_f(controller, ETH_TSEC_MIIMIND) = TSEC_MIIMIND_NOT_VALID;
        return;
    }
    reg_f(controller, ETH_TSEC_MIIMSTAT) = EthModelPhyRead(phy, address & 31);
    reg_f(controller, ETH_TSEC_MIIMIND) = 0;
}

void miiWrite_f(ethModelControllerStateT *controller, uint32_t value)
{
    reg_f(controller, ETH_TSEC_MIIMCON) = value & 0xFFFF;
    const uint32_t address = reg_f(controller, ETH_TSEC_MIIMADD);
    ethModelPhyT *phy = controller->which == ethModelControllerT::Tsec1
                            ? EthModelTsecPhyAt((address >> 8) & 31)
                            : nullptr;
    reg_f(controller, ETH_TSEC_MIIMIND) = 0;
    if (phy != nullptr && !phy->silent)
        EthModelPhyWrite(phy, address & 31, static_cast<uint16_t>(value));
}

}  // namespace

void EthModelTsecEvent(ethModelControllerStateT *controller, uint32_t events)
{
    uint32_t &ievent = reg_f(controller, ETH_TSEC_IEVENT);
    const uint32_t newly = events & ~ievent;
    ievent |= events;
    irqCheck_f(controller, newly & reg_f(controller, ETH_TSEC_IMASK));
}

ethModelPhyT *EthModelTsecPhyAt(uint32_t address)
{
    for (auto &phy : ethModel_g.tsecPhys)
        if (phy->address == address)
            return phy.get();
    return nullptr;
}

uint32_t EthModelTsecRead(ethModelControllerStateT *controller, uint32_t offset)
{
    return reg_f(controller, offset);
}

void EthModelTsecWrite(ethModelControllerStateT *controller, uint32_t offset, uint32_t value)
{
    switch (offset) {
    case ETH_TSEC_IEVENT:
        reg_f(controller, offset) &= ~value;  // write one to clear
        return;
    case ETH_TSEC_IMASK: {
        const uint32_t was = reg_f(controller, offset);
        reg_f(controller, offset) = value;
        irqCheck_f(controller, value & ~was & reg_f(controller, ETH_TSEC_IEVENT));
        return;
    }
    case ETH_TSEC_ECNTRL:
        ecntrlWrite_f(controller, value);
        return;
    case ETH_TSEC_DMACTRL:
        dmactrlWrite_f(controller, value);
        return;
    case ETH_TSEC_TSTAT:
        // A transmitter halted by an error stays so until TXE is acknowledged.
        if ((value & TSEC_TSTAT_THLT) != 0 &&
            (reg_f(controller, ETH_TSEC_IEVENT) & TSEC_IEVENT_TXE) == 0) {
            reg_f(controller, offset) &= ~TSEC_TSTAT_THLT;
            EthModelTransmitKick(controller);
        }
        return;
    case ETH_TSEC_RSTAT:
        reg_f(controller, offset) &= ~(value & TSEC_RSTAT_QHLT);
        return;
    case ETH_TSEC_TBASE:
        reg_f(controller, offset) = value & ~7U;
        reg_f(controller, ETH_TSEC_TBPTR) = value & ~7U;
        logf_f(controller, "TBASE", value);
        return;
    case ETH_TSEC_RBASE:
        reg_f(controller, offset) = value & ~7U;
        reg_f(controller, ETH_TSEC_RBPTR) = value & ~7U;
        logf_f(controller, "RBASE", value);
        return;
    case ETH_TSEC_TBPTR:
    case ETH_TSEC_RBPTR:
        reg_f(controller, offset) = value & ~7U;
        return;
    case ETH_TSEC_MACCFG1:
        maccfg1Write_f(controller, value);
        return;
    case ETH_TSEC_MACCFG2:
        reg_f(controller, offset) = value;
        logf_f(controller, "MACCFG2", value);
        return;
    case ETH_TSEC_MIIMCFG:
        reg_f(controller, offset) = value & ~TSEC_MIIMCFG_RESET;
        if ((value & TSEC_MIIMCFG_RESET) != 0)
            reg_f(controller, ETH_TSEC_MIIMIND) = 0;
        return;
    case ETH_TSEC_MIIMCOM: {
        const uint32_t was = reg_f(controller, offset);
        reg_f(controller, offset) = value;
        if ((value & ~was & TSEC_MIIMCOM_READ) != 0)
            miiRead_f(controller);
        return;
    }
    case ETH_TSEC_MIIMCON:
        miiWrite_f(controller, value);
        return;
    case ETH_TSEC_MIIMSTAT:
    case ETH_TSEC_MIIMIND:
        return;  // read only
    default:
        if (offset < ETH_MODEL_TSEC_BLOCK_SIZE)
            reg_f(controller, offset) = value;
        return;
    }
}
