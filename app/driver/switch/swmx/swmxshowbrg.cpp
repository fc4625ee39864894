// The bridge, transmit queue and egress, traffic class, fabric adapter and
// crossbar sections of the device counters display.
#include "swmxshow.h"
#include "swmxshowcnt.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint16_t FABRIC_BOARDS[] = {0xDC, 0xDD, 0xDE, 0xFF, 0x10E, 0x10F, 0x118};

bool fabricBoard_f(const swmxCounterDisplayT &frame)
{
    for (uint16_t code : FABRIC_BOARDS) {
        if (frame.baseBoardType == code)
            return true;
    }
    return false;
}

void macAddressesPrint_f(const swmxCounterDisplayT &frame)
{
    const uint32_t base = frame.db->bridgeRegs.brgMacCntr0;
    const uint32_t first = swmxCounterRead(frame, base);
    const uint32_t second = swmxCounterRead(frame, base + 4);
    const uint8_t destination[6] = {static_cast<uint8_t>(second >> 8),  static_cast<uint8_t>(second),
                                    static_cast<uint8_t>(first >> 24),  static_cast<uint8_t>(first >> 16),
                                    static_cast<uint8_t>(first >> 8),   static_cast<uint8_t>(first)};
    utlPrint(frame.handle, "    - destination mac address %r %E\r\n", '.', 25, destination);
    const uint32_t third = swmxCounterRead(frame, base + 8);
    const uint8_t source[6] = {static_cast<uint8_t>(third >> 24),  static_cast<uint8_t>(third >> 16),
                               static_cast<uint8_t>(third >> 8),   static_cast<uint8_t>(third),
                               static_cast<uint8_t>(second >> 24), static_cast<uint8_t>(second >> 16)};
    utlPrint(frame.handle, "    - source mac address %r %E\r\n", '.', 30, source);
}

}  // namespace

bool swmxShowBridgeCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "BRIDGE"))
        return false;
    frame.found = true;
    // Clear mode leaves the bridge counters as they are.
    if (frame.display == 0)
        return false;
    const auto &br = frame.db->bridgeRegs;
    utlPrint(frame.handle, "\r\nBridge counters\r\n%r\r\n", '-', RULER);
    macAddressesPrint_f(frame);
    swmxCounterLine(frame, "    host incoming packets %r %U\r\n", 10, br.hostInPckt);
    swmxCounterLine(frame, "    host outgoing packets %r %U\r\n", 10, br.hostOutPckt);
    swmxCounterLine(frame, "    host incoming octets %r %U\r\n", 11, br.hostInOct);
    swmxCounterLine(frame, "    host outgoing octets %r %U\r\n", 11, br.hostOutOct);
    swmxCounterLine(frame, "    host outgoing broadcast packets %r %U\r\n", 0, br.hostOutBrdPckt);
    swmxCounterLine(frame, "    host outgoing multicast packets %r %U\r\n", 0, br.hostOutMcPckt);
    swmxCounterLine(frame, "    matrix DA/SA packets %r %U\r\n", 11, br.matrixPckt);
    swmxCounterLine(frame, "    matrix DA/SA octets %r %U\r\n", 12, br.matrixOct);
    swmxCounterLine(frame, "    learned entry discards %r %U\r\n", 9, br.learnedDisc);
    for (uint32_t s = 0; s < br.brgCntrSet.size(); ++s) {
        const auto &set = br.brgCntrSet[s];
        const uint32_t config = swmxCounterRead(frame, set.cntrSetCfg);
        const uint32_t port = swmxCounterPortDisplayNum(frame, config >> 2 & 0x3F);
        const uint32_t vid = config >> 8 & 0xFFF;
        utlPrint(frame.handle, "\r\n    counter set %u: ", s);
        switch (config & 0x3) {
        case 0:
            utlPrint(frame.handle, "source port= all  vlan= all\r\n");
            break;
        case 1:
            utlPrint(frame.handle, "source port= %u\r\n", port);
            break;
        case 2:
            utlPrint(frame.handle, "vlan= %u\r\n", vid);
            break;
        default:
            utlPrint(frame.handle, "source port= %u  vlan= %u\r\n", port, vid);
            break;
        }
        swmxCounterLine(frame, "    incoming packets %r %U\r\n", 15, set.inPckt);
        swmxCounterLine(frame, "    ingress filtered packets %r %U\r\n", 7, set.inFltPckt);
        swmxCounterLine(frame, "    security filtered packets %r %U\r\n", 6, set.secFltPckt);
        swmxCounterLine(frame, "    bridge filtered packets %r %U\r\n", 8, set.brgFltPckt);
    }
    return false;
}

bool swmxShowEgressCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "EGRESS"))
        return false;
    frame.found = true;
    const auto &sets = frame.db->egrTxQConf.txQCountSet;
    if (frame.display == 0) {
        // Both sets count everything again; the chip clears their counters as they are read.
        for (const auto &set : sets) {
            hwPpWriteRegister(frame.device, set.txQConfig, 0);
            for (uint32_t address : {set.outUcPkts, set.outMcPkts, set.outBytePkts, set.brgEgrFiltered, set.txQFiltered})
                swmxCounterRead(frame, address);
        }
        return false;
    }
    utlPrint(frame.handle, "\r\nTransmit Queue and Egress MIB counters\r\n%r\r\n", '-', RULER);
    for (uint32_t s = 0; s < sets.size(); ++s) {
        const auto &set = sets[s];
        const uint32_t config = swmxCounterRead(frame, set.txQConfig);
        utlPrint(frame.handle, "\r\n  counter set %u: ", s);
        if ((config & 0x1) != 0)
            utlPrint(frame.handle, "port= %u ", swmxCounterPortDisplayNum(frame, config >> 4 & 0x3F));
        else
            utlPrint(frame.handle, "port= all ");
        if ((config & 0x2) != 0)
            utlPrint(frame.handle, "vlan= %u ", config >> 10 & 0xFFF);
        else
            utlPrint(frame.handle, "vlan= all ");
        if ((config & 0x4) != 0)
            utlPrint(frame.handle, "tc= %u ", config >> 22 & 0x7);
        else
            utlPrint(frame.handle, "tc= all ");
        if ((config & 0x8) != 0)
            utlPrint(frame.handle, "dp= %u\r\n", config >> 25 & 0x3);
        else
            utlPrint(frame.handle, "dp= all\r\n");
        swmxCounterLine(frame, "    outgoing unicast packets %r %U\r\n", 7, set.outUcPkts);
        swmxCounterLine(frame, "    outgoing multicast packets %r %U\r\n", 5, set.outMcPkts);
        swmxCounterLine(frame, "    outgoing broadcast packets %r %U\r\n", 5, set.outBytePkts);
        swmxCounterLine(frame, "    bridge egress filtered packets %r %U\r\n", 1, set.brgEgrFiltered);
        swmxCounterLine(frame, "    transmit queue filtered packets %r %U\r\n", 0, set.txQFiltered);
    }
    return false;
}

bool swmxShowTrafficCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "TRAFFIC"))
        return false;
    frame.found = true;
    const auto &tc = frame.db->trafficClass;
    struct octetsT {
        const char *packetsLine;
        uint32_t packetsDots;
        const char *octetsLine;
        uint32_t octetsDots;
        uint32_t switchKitTcCountSetT::*packets;
        uint32_t switchKitTcCountSetT::*low;
        uint32_t switchKitTcCountSetT::*high;
    };
    static constexpr octetsT COLOURS[] = {
        {"    management green packets %r %U\r\n", 7, "    management green octets %r %L\r\n", 8,
         &switchKitTcCountSetT::greenPckt, &switchKitTcCountSetT::greenOctetLow, &switchKitTcCountSetT::greenOctetHigh},
        {"    management red packets %r %U\r\n", 9, "    management red octets %r %L\r\n", 10,
         &switchKitTcCountSetT::redPckt, &switchKitTcCountSetT::redOctetLow, &switchKitTcCountSetT::redOctetHigh},
        {"    management yellow packets %r %U\r\n", 6, "    management yellow octets %r %L\r\n", 7,
         &switchKitTcCountSetT::yellowPckt, &switchKitTcCountSetT::yellowOctetLow,
         &switchKitTcCountSetT::yellowOctetHigh},
        {"    management discard packets %r %U\r\n", 5, "    management discard octets %r %L\r\n", 6,
         &switchKitTcCountSetT::discardPckt, &switchKitTcCountSetT::discardOctetLow,
         &switchKitTcCountSetT::discardOctetHigh},
    };
    if (frame.display == 0) {
        // The chip clears these counters when 0 is written to them.
        for (uint32_t address : {tc.glRcvPckt, tc.glRcvOctet, tc.glDropPckt, tc.glDropOctet})
            hwPpWriteRegister(frame.device, address, 0);
        for (const auto &set : tc.tcCounSet) {
            for (const octetsT &colour : COLOURS) {
                for (uint32_t address : {set.*colour.packets, set.*colour.low, set.*colour.high})
                    hwPpWriteRegister(frame.device, address, 0);
            }
        }
        return false;
    }
    utlPrint(frame.handle, "\r\nTraffic class counters\r\n%r\r\n", '-', RULER);
    swmxCounterLine(frame, "  global received packets %r %U\r\n", 10, tc.glRcvPckt);
    swmxCounterLine(frame, "  global received octets %r %U\r\n", 11, tc.glRcvOctet);
    swmxCounterLine(frame, "  global dropped packets %r %U\r\n", 11, tc.glDropPckt);
    swmxCounterLine(frame, "  global dropped octets %r %U\r\n", 12, tc.glDropOctet);
    for (uint32_t s = 0; s < tc.tcCounSet.size(); ++s) {
        const auto &set = tc.tcCounSet[s];
        utlPrint(frame.handle, "\r\n  counter set %u\r\n", s);
        for (const octetsT &colour : COLOURS) {
            swmxCounterLine(frame, colour.packetsLine, colour.packetsDots, set.*colour.packets);
            const uint64_t low = swmxCounterRead(frame, set.*colour.low);
            const uint64_t octets = uint64_t{swmxCounterRead(frame, set.*colour.high)} << 32 | low;
            utlPrint(frame.handle, colour.octetsLine, '.', colour.octetsDots, &octets);
        }
    }
    return false;
}

bool swmxShowFabricAdapterCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "FA") || !fabricBoard_f(frame))
        return false;
    frame.found = true;
    swmxCfgFaCountersShow(frame.handle, frame.device);
    return false;
}

bool swmxShowCrossbarCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "XBAR") || !fabricBoard_f(frame))
        return false;
    swmxCfgXbarCountersShow(frame.handle, frame.device);
    utlPrint(frame.handle, " \r\n");
    return true;
}
