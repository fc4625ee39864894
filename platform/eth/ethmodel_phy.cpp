// The PHYs: the TSECs' gigabit PHY and the FEC's 10/100 PHY in its two
// identities. Each resolves its link from the wire's carrier, its control
// register and the link partner's abilities (autonegotiation takes the best
// common mode, a forced control register forces it), shows the result in
// its status registers and, the gigabit PHY, raises its interrupt on a
// change it is enabled for.
#include <cstdio>

#include "ethmodel_int.h"

namespace {

// Standard registers.
constexpr uint32_t REG_CONTROL = 0;
constexpr uint32_t REG_STATUS = 1;
constexpr uint32_t REG_ID1 = 2;
constexpr uint32_t REG_ADVERTISE = 4;
constexpr uint32_t REG_PARTNER = 5;
constexpr uint32_t REG_EXPANSION = 6;
constexpr uint32_t REG_GIGABIT_CONTROL = 9;
constexpr uint32_t REG_GIGABIT_STATUS = 10;
constexpr uint32_t REG_EXTENDED_STATUS = 15;
// The gigabit PHY's own registers.
constexpr uint32_t REG_SPECIFIC_STATUS = 17;
constexpr uint32_t REG_IRQ_ENABLE = 18;
constexpr uint32_t REG_IRQ_STATUS = 19;
constexpr uint32_t REG_PAGE = 22;
constexpr uint32_t REG_EXTENDED_ADDRESS = 29;
constexpr uint32_t REG_EXTENDED_DATA = 30;
// The FEC PHYs' status registers.
constexpr uint32_t REG_STATUS_7810 = 20;
constexpr uint32_t REG_STATUS_0022 = 31;

constexpr uint16_t CONTROL_RESET = 0x8000;
constexpr uint16_t CONTROL_LOOPBACK = 0x4000;
constexpr uint16_t CONTROL_SPEED_LSB = 0x2000;
constexpr uint16_t CONTROL_AUTONEG = 0x1000;
constexpr uint16_t CONTROL_RESTART = 0x0200;
constexpr uint16_t CONTROL_FULL = 0x0100;
constexpr uint16_t CONTROL_SPEED_MSB = 0x0040;

constexpr uint16_t STATUS_GIGABIT_BASE = 0x7949;
constexpr uint16_t STATUS_FAST_BASE = 0x7849;
constexpr uint16_t STATUS_LINK = 0x0004;
constexpr uint16_t STATUS_AUTONEG_DONE = 0x0020;

constexpr uint16_t ABILITY_10_HALF = 0x0020;
constexpr uint16_t ABILITY_10_FULL = 0x0040;
constexpr uint16_t ABILITY_100_HALF = 0x0080;
constexpr uint16_t ABILITY_100_FULL = 0x0100;
constexpr uint16_t PARTNER_ACK_SELECTOR = 0x4001;
constexpr uint16_t GIGABIT_ADVERTISE_HALF = 0x0100;
constexpr uint16_t GIGABIT_ADVERTISE_FULL = 0x0200;
constexpr uint16_t PAGE1_1000_FULL = 0x0020;
constexpr uint16_t PAGE1_1000_HALF = 0x0040;
constexpr uint16_t GIGABIT_PARTNER_FULL = 0x0800;
constexpr uint16_t GIGABIT_PARTNER_HALF = 0x0400;

constexpr uint16_t SPECIFIC_LINK = 0x0400;
constexpr uint16_t SPECIFIC_RESOLVED = 0x0800;
constexpr uint16_t SPECIFIC_FULL = 0x2000;
constexpr uint32_t SPECIFIC_SPEED_SHIFT = 14;
constexpr uint16_t IRQ_SPEED = 0x4000;
constexpr uint16_t IRQ_DUPLEX = 0x2000;
constexpr uint16_t IRQ_LINK = 0x0400;

constexpr uint16_t ID_7810 = 0x7810;
constexpr uint16_t ID_0022 = 0x0022;
constexpr uint16_t IRQ_ENABLE_7810 = 0x4000;

// The modes a link may run at, best first, as partner ability bits.
struct modeT {
    uint32_t ability;
    uint8_t speed;
    bool full;
};
constexpr modeT modes_f[] = {
    {ETH_MODEL_PARTNER_1000_FULL, ETH_MODEL_SPEED_1000, true},
    {ETH_MODEL_PARTNER_1000_HALF, ETH_MODEL_SPEED_1000, false},
    {ETH_MODEL_PARTNER_100_FULL, ETH_MODEL_SPEED_100, true},
    {ETH_MODEL_PARTNER_100_HALF, ETH_MODEL_SPEED_100, false},
    {ETH_MODEL_PARTNER_10_FULL, ETH_MODEL_SPEED_10, true},
    {ETH_MODEL_PARTNER_10_HALF, ETH_MODEL_SPEED_10, false},
};

bool gigabit_f(const ethModelPhyT *phy)
{
    return phy->kind == ethModelPhyKindT::Gigabit;
}

// What the PHY advertises, as partner ability bits.
uint32_t advertised_f(const ethModelPhyT *phy)
{
    const uint16_t ad = phy->regs[REG_ADVERTISE];
    uint32_t modes = 0;
    modes |= (ad & ABILITY_10_HALF) != 0 ? ETH_MODEL_PARTNER_10_HALF : 0;
    modes |= (ad & ABILITY_10_FULL) != 0 ? ETH_MODEL_PARTNER_10_FULL : 0;
    modes |= (ad & ABILITY_100_HALF) != 0 ? ETH_MODEL_PARTNER_100_HALF : 0;
    modes |= (ad & ABILITY_100_FULL) != 0 ? ETH_MODEL_PARTNER_100_FULL : 0;
    if (gigabit_f(phy)) {
        const uint16_t gig = phy->regs[REG_GIGABIT_CONTROL];
        modes |= (gig & GIGABIT_ADVERTISE_HALF) != 0 ? ETH_MODEL_PARTNER_1000_HALF : 0;
        modes |= (gig & GIGABIT_ADVERTISE_FULL) != 0 ? ETH_MODEL_PARTNER_1000_FULL : 0;
    }
    return modes;
}

// The mode autonegotiation settles on; false when there is none. A partner
// without autonegotiation is detected in parallel: its best speed at half
// duplex, never 1000.
bool negotiate_f(const ethModelPhyT *phy, modeT *mode)
{
    const uint32_t ours = advertised_f(phy);
    const bool partnerNegotiates = (phy->partner & ETH_MODEL_PARTNER_AUTONEG) != 0;
    for (const modeT &candidate : modes_f) {
        if (partnerNegotiates) {
            if ((candidate.ability & ours & phy->partner) != 0) {
                *mode = candidate;
                return true;
            }
            continue;
        }
        if (candidate.speed == ETH_MODEL_SPEED_1000 || (candidate.ability & phy->partner) == 0)
            continue;
        const uint32_t half = candidate.speed == ETH_MODEL_SPEED_100 ? ETH_MODEL_PARTNER_100_HALF
                                                                     : ETH_MODEL_PARTNER_10_HALF;
        *mode = {half, candidate.speed, false};
        return (ours & half) != 0;
    }
    return false;
}

uint16_t partnerPage0_f(uint32_t partner)
{
    uint16_t bits = PARTNER_ACK_SELECTOR;
    bits |= (partner & ETH_MODEL_PARTNER_10_HALF) != 0 ? ABILITY_10_HALF : 0;
    bits |= (partner & ETH_MODEL_PARTNER_10_FULL) != 0 ? ABILITY_10_FULL : 0;
    bits |= (partner & ETH_MODEL_PARTNER_100_HALF) != 0 ? ABILITY_100_HALF : 0;
    bits |= (partner & ETH_MODEL_PARTNER_100_FULL) != 0 ? ABILITY_100_FULL : 0;
    return bits;
}

// The status registers of the resolved link.
void statusShow_f(ethModelPhyT *phy, bool negotiated)
{
    const bool up = phy->linkUp;
    const bool fullPartner = up && negotiated && (phy->partner & ETH_MODEL_PARTNER_AUTONEG) != 0;
    phy->regs[REG_STATUS] = static_cast<uint16_t>(
        (gigabit_f(phy) ? STATUS_GIGABIT_BASE : STATUS_FAST_BASE) | (up ? STATUS_LINK : 0) |
        (up && negotiated ? STATUS_AUTONEG_DONE : 0));
    phy->regs[REG_PARTNER] = up && negotiated ? partnerPage0_f(phy->partner) : 0;
    phy->regs[REG_EXPANSION] = fullPartner ? 1 : 0;
    phy->partnerPage1 = 0;
    phy->regs[REG_GIGABIT_STATUS] = 0;
    if (fullPartner && gigabit_f(phy)) {
        const bool full1000 = (phy->partner & ETH_MODEL_PARTNER_1000_FULL) != 0;
        const bool half1000 = (phy->partner & ETH_MODEL_PARTNER_1000_HALF) != 0;
        phy->partnerPage1 =
            static_cast<uint16_t>((full1000 ? PAGE1_1000_FULL : 0) | (half1000 ? PAGE1_1000_HALF : 0));
        phy->regs[REG_GIGABIT_STATUS] = static_cast<uint16_t>(
            (full1000 ? GIGABIT_PARTNER_FULL : 0) | (half1000 ? GIGABIT_PARTNER_HALF : 0));
    }
    switch (phy->kind) {
    case ethModelPhyKindT::Gigabit:
        phy->regs[REG_SPECIFIC_STATUS] =
            up ? static_cast<uint16_t>(SPECIFIC_LINK | SPECIFIC_RESOLVED |
                                       phy->speed << SPECIFIC_SPEED_SHIFT |
                                       (phy->fullDuplex ? SPECIFIC_FULL : 0))
               : 0;
        break;
    case ethModelPhyKindT::Fast7810:
        phy->regs[REG_STATUS_7810] = static_cast<uint16_t>(
            (up ? 0x2000 : 0) | (up && phy->fullDuplex ? 0x1000 : 0) |
            (up && phy->speed == ETH_MODEL_SPEED_100 ? 0x0800 : 0) |
            (up && negotiated ? 0x0200 : 0));
        break;
    case ethModelPhyKindT::Fast0022:
        phy->regs[REG_STATUS_0022] = static_cast<uint16_t>(
            (up && phy->fullDuplex ? 0x0010 : 0) |
            (up && phy->speed == ETH_MODEL_SPEED_100 ? 0x0008 : 0) |
            (up && negotiated ? 0x1000 : 0));
        break;
    }
}

void irqCheck_f(ethModelPhyT *phy)
{
    const bool pending = (phy->regs[REG_IRQ_ENABLE] & phy->regs[REG_IRQ_STATUS]) != 0;
    if (pending && !phy->irqAsserted && phy->irqVector != 0 && gigabit_f(phy))
        EthModelIrqNote(phy->irqVector);
    phy->irqAsserted = pending;
}

void controlWrite_f(ethModelPhyT *phy, uint16_t value)
{
    // Reset and restart complete at once and read back clear.
    phy->regs[REG_CONTROL] = value & static_cast<uint16_t>(~(CONTROL_RESET | CONTROL_RESTART));
    EthModelPhyResolve(phy);
}

}  // namespace

void EthModelPhyReset(ethModelPhyT *phy)
{
    phy->regs = {};
    phy->extended = {};
    phy->partnerPage1 = 0;
    phy->irqAsserted = false;
    phy->linkUp = false;
    phy->speed = ETH_MODEL_SPEED_10;
    phy->fullDuplex = false;
    phy->regs[REG_ADVERTISE] = 0x01E1;
    switch (phy->kind) {
    case ethModelPhyKindT::Gigabit:
        phy->regs[REG_CONTROL] = CONTROL_AUTONEG | CONTROL_FULL | CONTROL_SPEED_MSB;
        phy->regs[REG_GIGABIT_CONTROL] = GIGABIT_ADVERTISE_HALF | GIGABIT_ADVERTISE_FULL;
        phy->regs[REG_EXTENDED_STATUS] = 0x3000;
        break;
    case ethModelPhyKindT::Fast7810:
        phy->regs[REG_CONTROL] = CONTROL_AUTONEG | CONTROL_SPEED_LSB;
        phy->regs[REG_ID1] = ID_7810;
        phy->regs[REG_IRQ_ENABLE] = IRQ_ENABLE_7810;
        break;
    case ethModelPhyKindT::Fast0022:
        phy->regs[REG_CONTROL] = CONTROL_AUTONEG | CONTROL_SPEED_LSB;
        phy->regs[REG_ID1] = ID_0022;
        break;
    }
    EthModelPhyResolve(phy);
    // What a reset found is no news.
    if (gigabit_f(phy))
        phy->regs[REG_IRQ_STATUS] = 0;
}

void EthModelPhyResolve(ethModelPhyT *phy)
{
    const bool wasUp = phy->linkUp;
    const uint8_t wasSpeed = phy->speed;
    const bool wasFull = phy->fullDuplex;
    const uint16_t control = phy->regs[REG_CONTROL];
    const bool negotiating = (control & CONTROL_AUTONEG) != 0;
    bool up = !phy->silent && phy->wireUp;
    if (up && negotiating) {
        modeT mode{};
        up = negotiate_f(phy, &mode);
        phy->speed = mode.speed;
        phy->fullDuplex = mode.full;
    } else if (up) {
        phy->speed = (control & CONTROL_SPEED_MSB) != 0 && gigabit_f(phy) ? ETH_MODEL_SPEED_1000
                     : (control & CONTROL_SPEED_LSB) != 0                 ? ETH_MODEL_SPEED_100
                                                                          : ETH_MODEL_SPEED_10;
        phy->fullDuplex = (control & CONTROL_FULL) != 0;
    }
    phy->linkUp = up;
    statusShow_f(phy, negotiating);
    if (!gigabit_f(phy))
        return;
    uint16_t changes = 0;
    if (up != wasUp)
        changes |= IRQ_LINK;
    if (up && wasUp && phy->speed != wasSpeed)
        changes |= IRQ_SPEED;
    if (up && wasUp && phy->fullDuplex != wasFull)
        changes |= IRQ_DUPLEX;
    phy->regs[REG_IRQ_STATUS] |= changes;
    irqCheck_f(phy);
}

uint16_t EthModelPhyRead(ethModelPhyT *phy, uint32_t reg)
{
    reg &= 31;
    if (reg == REG_PARTNER && gigabit_f(phy) && phy->regs[REG_PAGE] == 1)
        return phy->partnerPage1;
    if (reg == REG_EXTENDED_DATA && gigabit_f(phy))
        return phy->extended[phy->regs[REG_EXTENDED_ADDRESS] & 31];
    const uint16_t value = phy->regs[reg];
    if (reg == REG_IRQ_STATUS && gigabit_f(phy)) {
        phy->regs[REG_IRQ_STATUS] = 0;
        irqCheck_f(phy);
    }
    return value;
}

void EthModelPhyWrite(ethModelPhyT *phy, uint32_t reg, uint16_t value)
{
    reg &= 31;
    char line[64];
    std::snprintf(line, sizeof line, "phy %u: register %u = 0x%04X", phy->address, reg, value);
    EthModelLog(line);
    switch (reg) {
    case REG_CONTROL:
        controlWrite_f(phy, value);
        return;
    case REG_STATUS:
    case REG_ID1:
    case REG_PARTNER:
    case REG_EXPANSION:
    case REG_GIGABIT_STATUS:
    case REG_EXTENDED_STATUS:
        return;  // read only
    case REG_ADVERTISE:
    case REG_GIGABIT_CONTROL:
        phy->regs[reg] = value;
        EthModelPhyResolve(phy);
        return;
    default:
        break;
    }
    if (gigabit_f(phy)) {
        if (reg == REG_SPECIFIC_STATUS || reg == REG_IRQ_STATUS)
            return;
        if (reg == REG_EXTENDED_DATA) {
            phy->extended[phy->regs[REG_EXTENDED_ADDRESS] & 31] = value;
            return;
        }
        phy->regs[reg] = value;
        if (reg == REG_IRQ_ENABLE)
            irqCheck_f(phy);
        return;
    }
    if (reg == REG_STATUS_7810 || reg == REG_STATUS_0022)
        return;
    phy->regs[reg] = value;
}

bool EthModelPhyLoopback(const ethModelPhyT *phy)
{
    return !phy->silent && (phy->regs[REG_CONTROL] & CONTROL_LOOPBACK) != 0;
}
