// The device counters display's CPU DMA, IPv4 and buffer management
// sections: printed, or in the reset mode cleared.
#include "swmxshowcnt.h"
#include "switchkit_reg.h"

namespace {

constexpr uint32_t RULER = 79;
constexpr uint32_t RESOURCE_ERROR_COUNTERS = 2;

// The nine registers of an IPv4 counter set, with their lines.
struct ipSetLineT {
    const char *format;
    uint32_t dots;
    uint32_t switchKitIpv4CountSetT::*reg;
};
constexpr ipSetLineT IP_SET_PACKETS_1[] = {
    {"    ip receive packet[%u] %r %U\r\n", 15, &switchKitIpv4CountSetT::rcvPckt},
};
constexpr ipSetLineT IP_SET_PACKETS_2[] = {
    {"    ip discard packet[%u] %r %U\r\n", 15, &switchKitIpv4CountSetT::discPckt},
    {"    ip discard octet[%u] %r %U\r\n", 16, &switchKitIpv4CountSetT::discOctet},
    {"    ip multicast packet[%u] %r %U\r\n", 13, &switchKitIpv4CountSetT::mcPckt},
    {"    ip trap packet[%u] %r %U\r\n", 18, &switchKitIpv4CountSetT::trapPckt},
};

void indexedLine_f(const swmxCounterDisplayT &frame, const char *format, uint32_t index, uint32_t dots,
                   uint32_t address)
{
    constexpr int32_t WIDTH = 20;
    utlPrint(frame.handle, format, index, '.', dots, swmxCounterRead(frame, address), WIDTH);
}

void ipSetPrint_f(const swmxCounterDisplayT &frame, uint32_t s, const switchKitIpv4CountSetT &set)
{
    utlPrint(frame.handle, "\r\n");
    for (const ipSetLineT &line : IP_SET_PACKETS_1)
        indexedLine_f(frame, line.format, s, line.dots, set.*line.reg);
    const uint64_t octets = swmxCounterRead64(frame, set.rcvOctetLow, set.rcvOctetHigh);
    utlPrint(frame.handle, "    ip receive octet[%u] %r %L\r\n", s, '.', 16, &octets);
    for (const ipSetLineT &line : IP_SET_PACKETS_2)
        indexedLine_f(frame, line.format, s, line.dots, set.*line.reg);
    // Only devices with tunnel termination have its counter.
    if (set.tunnelTermPckt != 0)
        indexedLine_f(frame, "    ip tunnel terminate packet[%u] %r %U\r\n", s, 6, set.tunnelTermPckt);
    indexedLine_f(frame, "    ip failed RPF packet[%u] %r %U\r\n", s, 12, set.failRpfPckt);
}

}  // namespace

bool swmxShowSdmaCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "SDMA"))
        return false;
    frame.found = true;
    const switchKitRegAddrT &db = *frame.db;
    if (frame.display == 0) {
        // These counters clear when read.
        for (uint32_t q = 0; q < db.sdmaRxPkts.size(); ++q) {
            swmxCounterRead(frame, db.sdmaRxPkts[q]);
            swmxCounterRead(frame, db.sdmaRxOctets[q]);
        }
        for (uint32_t i = 0; i < RESOURCE_ERROR_COUNTERS; ++i)
            swmxCounterRead(frame, db.sdmaRxResourceErrors[i]);
        return false;
    }
    utlPrint(frame.handle, "\r\nSDMA counters\r\n%r\r\n", '-', RULER);
    for (uint32_t q = 0; q < db.sdmaRxPkts.size(); ++q)
        indexedLine_f(frame, "    receive SDMA packet[%u] %r %U\r\n", q, 9, db.sdmaRxPkts[q]);
    for (uint32_t q = 0; q < db.sdmaRxOctets.size(); ++q)
        indexedLine_f(frame, "    receive SDMA byte[%u] %r %U\r\n", q, 11, db.sdmaRxOctets[q]);
    for (uint32_t i = 0; i < RESOURCE_ERROR_COUNTERS; ++i)
        indexedLine_f(frame, "    receive SDMA resource error[%u] %r %U\r\n", i, 1, db.sdmaRxResourceErrors[i]);
    return false;
}

bool swmxShowIpv4Counters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "IPV4"))
        return false;
    frame.found = true;
    const auto &ip = frame.db->ipv4Regs;
    if (frame.display == 0) {
        for (uint32_t address : {ip.glRcvPckt, ip.glRcvOctetLow, ip.glRcvOctetHigh, ip.glDiscPckt, ip.glDiscOctetLow,
                                 ip.glDiscOctetHigh})
            swmxCounterRead(frame, address);
        for (const switchKitIpv4CountSetT &set : ip.ipCounSet) {
            for (uint32_t address : {set.rcvPckt, set.rcvOctetLow, set.rcvOctetHigh, set.discPckt, set.discOctet,
                                     set.mcPckt, set.trapPckt, set.tunnelTermPckt, set.failRpfPckt})
                if (address != 0)
                    hwPpWriteRegister(frame.device, address, 0);
        }
        return false;
    }
    utlPrint(frame.handle, "\r\nIpv4 counters\r\n%r\r\n", '-', RULER);
    swmxCounterLine(frame, "    ip global receive packet %r %U\r\n", 11, ip.glRcvPckt);
    const uint64_t received = swmxCounterRead64(frame, ip.glRcvOctetLow, ip.glRcvOctetHigh);
    utlPrint(frame.handle, "    ip global receive octet %r %L\r\n", '.', 12, &received);
    swmxCounterLine(frame, "    ip global discard packet %r %U\r\n", 11, ip.glDiscPckt);
    const uint64_t discarded = swmxCounterRead64(frame, ip.glDiscOctetLow, ip.glDiscOctetHigh);
    utlPrint(frame.handle, "    ip global discard octet %r %L\r\n", '.', 12, &discarded);
    for (uint32_t s = 0; s < ip.ipCounSet.size(); ++s)
        ipSetPrint_f(frame, s, ip.ipCounSet[s]);
    return false;
}

bool swmxShowBufferCounters(swmxCounterDisplayT &frame)
{
    if (!swmxCounterSelected(frame, "BUFFER"))
        return false;
    frame.found = true;
    if (frame.display != 0) {
        utlPrint(frame.handle, "\r\nBuffer Management counters\r\n%r\r\n", '-', RULER);
        swmxCounterLine(frame, "    cpu receive buffer %r %U\r\n", 13, frame.db->bufferMngRegs.cpuRxBuffer);
    }
    return false;
}
