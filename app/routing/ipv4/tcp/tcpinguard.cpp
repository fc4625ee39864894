// The checks that keep a blind segment from ending a connection or drawing
// answers a hostile host can count on: in a synchronized state a SYN, or a
// RST that is in the window but not exactly at rcvNxt, draws a challenge ACK
// (limited per connection) instead of ending the connection, so only the
// real peer, who learns rcvNxt from it, can reset it; a listener drops
// without answer the segments that start no handshake.
#include "ipgoutput.h"
#include "tcpint.h"

tcpGuardCountersT tcpGuardCounters_g{};

namespace {

constexpr const char *STEM_f = "tcpin";

bool guarded_f(const tcpTcbT *tcb)
{
    return tcb->tcpConnState >= TCP_STATE_ESTABLISHED && tcb->tcpConnState <= TCP_STATE_CLOSING;
}

// The limit counts each connection's own challenges: one count for the
// whole unit would let an off-path host see, in the challenges its own
// connection gets, when another connection drew some, and so search out
// that connection's sequence numbers.
bool challengeAllowed_f(tcpTcbT *tcb)
{
    if (tcpTicks_g - tcb->challengeStart >= TCP_TICKS_PER_SECOND) {
        tcb->challengeStart = tcpTicks_g;
        tcb->challengeCount = 0;
    }
    if (tcb->challengeCount >= TCP_CHALLENGE_ACKS_PER_SECOND)
        return false;
    ++tcb->challengeCount;
    return true;
}

}  // namespace

bool tcpChallenged(tcpTcbT *tcb, const tcpSegT *seg, bool inWindow)
{
    const uint8_t flags = seg->tcp[13];
    if (!guarded_f(tcb))
        return false;
    const bool syn = (flags & TCP_SYN) != 0;
    const bool rst = (flags & TCP_RST) != 0 && inWindow && ipGet32(seg->tcp + 4) != tcb->rcvNxt;
    if (!syn && !rst)
        return false;
    if (!challengeAllowed_f(tcb)) {
        TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Challenge ACK limit reached, Dumping Pkt\r\n");
        ++tcpGuardCounters_g.challengesLimited;
        return true;
    }
    TCP_TRACE(TCP_DEBUG_IN, STEM_f, "Challenge ACK for a %s\r\n", syn ? "SYN" : "RST");
    if (tcpBuffersAvailable() != 0) {
        ++tcpGuardCounters_g.challengeAcks;
        tcpSendAck(tcb);
    }
    return true;
}

bool tcpListenDrops(const tcpSegT *seg)
{
    const uint8_t flags = seg->tcp[13];
    if ((flags & (TCP_RST | TCP_ACK)) != 0 || (flags & (TCP_SYN | TCP_FIN)) == TCP_SYN)
        return false;
    TCP_TRACE(TCP_DEBUG_IN, STEM_f, "No handshake in segment to listener, Dumping Pkt\r\n");
    ++tcpGuardCounters_g.listenDrops;
    return true;
}

void tcpGuardCountersShow(utlPrintHandleT handle)
{
    utlPrint(handle, "  Challenge ACKs:    %U   Challenges Limited: %U\r\n", tcpGuardCounters_g.challengeAcks, 10,
             tcpGuardCounters_g.challengesLimited, 10);
    utlPrint(handle, "  Listen Drops:      %U\r\n\r\n", tcpGuardCounters_g.listenDrops, 10);
}
