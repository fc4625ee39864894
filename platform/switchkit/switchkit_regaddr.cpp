// The model's register map.
#include "switchkit_regaddr.h"

#include "switchkit_device.h"

namespace {

constexpr uint32_t PORT_REGS_BASE = 0x04010000;
constexpr uint32_t PORT_REGS_STRIDE = 0x100;
constexpr uint32_t MAC_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE;
constexpr uint32_t MAC_COUNTERS_STRIDE = 0x80;
constexpr uint32_t SDMA_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2000;
constexpr uint32_t BRIDGE_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2100;
constexpr uint32_t EGRESS_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2200;
constexpr uint32_t TC_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2300;
constexpr uint32_t IPV4_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2400;
constexpr uint32_t IPV4_GLOBAL_COUNTERS = 6;
constexpr uint32_t BUFFER_COUNTERS_BASE = SWITCHKIT_COUNTER_BASE + 0x2500;

switchKitRegAddrT RegAddrBuild()
{
    switchKitRegAddrT db{};
    db.smiPhyAddr = 0x04004000;
    db.smiCtrlReg = 0x04004030;
    for (uint32_t p = 0; p < SWITCHKIT_DEVICE_PORT_SLOTS; ++p) {
        uint32_t base = PORT_REGS_BASE + p * PORT_REGS_STRIDE;
        db.ports[p] = {base,        base + 0x04, base + 0x08, base + 0x10, base + 0x14, base + 0x18,
                       base + 0x1C, base + 0x20, base + 0x24, base + 0x28,
                       MAC_COUNTERS_BASE + p * MAC_COUNTERS_STRIDE};
    }
    db.portIntCause = 0x04020000;
    db.nestedVlanCtrl = 0x04030000;
    db.protoEncap = 0x04030100;
    db.protoValue = 0x04030200;
    db.subnetAddr = 0x04030300;
    db.subnetMaskLen = 0x04030400;
    db.meteringCtrl = 0x04040000;
    db.cosMarking = 0x04050000;
    db.cosRemarking = 0x04050100;
    db.fabricLaneMap = 0x04060000;
    db.unregMcFilterCmd = 0x04080000;
    db.ipv4Regs.mllBaseAddr = 0x04080010;
    db.rxQueueCmd = 0x04070000;
    db.txQueueCmd = 0x04070040;
    for (uint32_t q = 0; q < 8; ++q) {
        db.rxCurrentDesc[q] = 0x04070010 + 4 * q;
        db.txCurrentDesc[q] = 0x04070050 + 4 * q;
        db.sdmaRxPkts[q] = SDMA_COUNTERS_BASE + 4 * q;
        db.sdmaRxOctets[q] = SDMA_COUNTERS_BASE + 0x20 + 4 * q;
        db.sdmaRxResourceErrors[q] = SDMA_COUNTERS_BASE + 0x40 + 4 * q;
        db.sdmaTxPkts[q] = SDMA_COUNTERS_BASE + 0x60 + 4 * q;
    }
    auto &br = db.bridgeRegs;
    uint32_t b = BRIDGE_COUNTERS_BASE;
    br.brgMacCntr0 = b;
    br.hostInPckt = b + 0x0C;
    br.hostOutPckt = b + 0x10;
    br.hostInOct = b + 0x14;
    br.hostOutOct = b + 0x18;
    br.hostOutBrdPckt = b + 0x1C;
    br.hostOutMcPckt = b + 0x20;
    br.matrixPckt = b + 0x24;
    br.matrixOct = b + 0x28;
    br.learnedDisc = b + 0x2C;
    for (uint32_t s = 0; s < 4; ++s) {
        uint32_t set = b + 0x40 + 0x20 * s;
        br.brgCntrSet[s] = {set, set + 4, set + 8, set + 0x0C, set + 0x10};
    }
    for (uint32_t s = 0; s < 2; ++s) {
        uint32_t set = EGRESS_COUNTERS_BASE + 0x20 * s;
        db.egrTxQConf.txQCountSet[s] = {set, set + 4, set + 8, set + 0x0C, set + 0x10, set + 0x14};
    }
    auto &tc = db.trafficClass;
    tc.glRcvPckt = TC_COUNTERS_BASE;
    tc.glRcvOctet = TC_COUNTERS_BASE + 4;
    tc.glDropPckt = TC_COUNTERS_BASE + 8;
    tc.glDropOctet = TC_COUNTERS_BASE + 0x0C;
    for (uint32_t s = 0; s < 3; ++s) {
        uint32_t set = TC_COUNTERS_BASE + 0x40 + 0x40 * s;
        tc.tcCounSet[s] = {set,        set + 4,    set + 8,    set + 0x0C, set + 0x10, set + 0x14,
                           set + 0x18, set + 0x1C, set + 0x20, set + 0x24, set + 0x28, set + 0x2C};
    }
    auto &ip = db.ipv4Regs;
    uint32_t g = IPV4_COUNTERS_BASE;
    ip.glRcvPckt = g;
    ip.glRcvOctetLow = g + 4;
    ip.glRcvOctetHigh = g + 8;
    ip.glDiscPckt = g + 0x0C;
    ip.glDiscOctetLow = g + 0x10;
    ip.glDiscOctetHigh = g + 0x14;
    for (uint32_t s = 0; s < 3; ++s) {
        uint32_t set = IPV4_COUNTERS_BASE + 0x20 + 0x40 * s;
        ip.ipCounSet[s] = {set, set + 4, set + 8, set + 0x0C, set + 0x10, set + 0x14, set + 0x18, set + 0x1C, set + 0x20};
    }
    db.bufferMngRegs.cpuRxBuffer = BUFFER_COUNTERS_BASE;
    return db;
}

const switchKitRegAddrT regAddr_f = RegAddrBuild();

}  // namespace

const switchKitRegAddrT &SwitchKitRegAddr()
{
    return regAddr_f;
}

const switchKitRegAddrT *coreRegAddrGet(uint8_t device)
{
    return SwitchKitDeviceGet(device) != nullptr ? &regAddr_f : nullptr;
}

bool SwitchKitCounterClearsOnRead(uint32_t address)
{
    if (address < SWITCHKIT_COUNTER_BASE || address >= SWITCHKIT_COUNTER_BASE + 4 * SWITCHKIT_COUNTER_WORDS)
        return false;
    uint8_t port = 0;
    uint32_t index = 0;
    if (address < SDMA_COUNTERS_BASE)  // MAC counters, but for the gaps between ports
        return SwitchKitMacCounterAt(address, &port, &index);
    if (address < BRIDGE_COUNTERS_BASE)
        return address < SDMA_COUNTERS_BASE + 0x80;
    if (address >= IPV4_COUNTERS_BASE && address < IPV4_COUNTERS_BASE + 4 * IPV4_GLOBAL_COUNTERS)
        return true;
    if (address >= EGRESS_COUNTERS_BASE && address < TC_COUNTERS_BASE) {
        uint32_t offset = (address - EGRESS_COUNTERS_BASE) % 0x20;
        return address < EGRESS_COUNTERS_BASE + 0x40 && offset != 0 && offset <= 0x14;
    }
    return false;
}

bool SwitchKitMacCounterAt(uint32_t address, uint8_t *port, uint32_t *index)
{
    if (address < MAC_COUNTERS_BASE || address % 4 != 0 ||
        address >= MAC_COUNTERS_BASE + SWITCHKIT_DEVICE_PORT_SLOTS * MAC_COUNTERS_STRIDE)
        return false;
    uint32_t offset = address - MAC_COUNTERS_BASE;
    if (offset % MAC_COUNTERS_STRIDE >= 4 * SWITCHKIT_MAC_COUNTERS)
        return false;
    *port = static_cast<uint8_t>(offset / MAC_COUNTERS_STRIDE);
    *index = offset % MAC_COUNTERS_STRIDE / 4;
    return true;
}
