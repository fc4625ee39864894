// SYN cookies: a SYN that finds its listener's backlog full is answered
// with a SYN-ACK whose initial sequence number is the cookie, and nothing
// is kept. The cookie is a keyed MD5 digest of the connection's addresses,
// ports and the peer's initial sequence number, with the period of the
// SYN, whose low three bits carry the peer's MSS as an index into a table;
// an ACK to the listener that returns a valid cookie (of this period or the
// one before) makes the connection as if it had waited in SYN_RECEIVED.
#include <algorithm>
#include <array>
#include <cstring>

#include "ipgoutput.h"
#include "sys.h"
#include "tcpint.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t MSS_BITS_f = 0x7;
constexpr std::array<uint16_t, 8> MSS_f = {216, 536, 1024, 1220, 1300, 1380, 1440, 1460};
constexpr uint32_t SECRET_WORDS_f = 4;

std::array<uint32_t, SECRET_WORDS_f> secret_f{};
// The tick of the last cookie sent: ACKs are checked for a cookie only
// within two periods of it.
uint32_t lastSentTick_f = 0;

uint32_t periodOf_f(uint32_t ticks)
{
    return ticks / TCP_COOKIE_PERIOD;
}

// The table's largest MSS that does not exceed the value (its smallest for less).
uint32_t mssIndex_f(uint32_t mss)
{
    uint32_t index = 0;
    while (index + 1 < MSS_f.size() && MSS_f[index + 1] <= mss)
        ++index;
    return index;
}

// The digest covers the MSS index too: the low bits are not free to change.
uint32_t digest_f(const tcpTcbT *tcb, uint32_t peerIss, uint32_t period, uint32_t mssIndex)
{
    uint8_t data[16 + 16 + 5 * 4 + SECRET_WORDS_f * 4];
    uint8_t *at = data;
    std::memcpy(at, tcb->tcpConnLocalAddress_t, 16);
    std::memcpy(at + 16, tcb->tcpConnRemAddress_t, 16);
    at += 32;
    for (const uint32_t word : {tcb->tcpConnLocalPort, tcb->tcpConnRemPort, peerIss, period, mssIndex}) {
        ipPut32(at, word);
        at += 4;
    }
    for (const uint32_t word : secret_f) {
        ipPut32(at, word);
        at += 4;
    }
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(data, sizeof data, digest);
    return ipGet32(digest);
}

uint32_t cookie_f(const tcpTcbT *tcb, uint32_t peerIss, uint32_t period, uint32_t mssIndex)
{
    return (digest_f(tcb, peerIss, period, mssIndex) & ~MSS_BITS_f) | mssIndex;
}

// A cookie's ACK reaches the listener's handler only for a listener on any
// local address (or IPv6): a bound IPv4 listener's lookup refuses segments
// without SYN.
bool ackReaches_f(const tcpTcbT *listener)
{
    return listener->remAddrType == TCP_ADDR_IPV6 || (listener->openFlags & TCP_FLAG_ANY_LOCAL) != 0;
}

bool options_f(tcpTcbT *tcb, const tcpSegT *seg)
{
    return (tcpHeaderLength(seg->tcp) <= 20 && (tcb->openFlags & TCP_FLAG_MD5) == 0) ||
           tcpOptionsProcess(tcb, seg) == 0;
}

// Frees a TCB that never became a connection: nobody hears of it.
void discard_f(tcpTcbT *tcb)
{
    tcb->stateCallback = nullptr;
    TCP_Deallocate_TCB(tcb);
}

}  // namespace

void tcpCookieInit()
{
    for (uint32_t &word : secret_f)
        word = sysRandomGet(0xFFFFFFFF);
    lastSentTick_f = tcpTicks_g - 2 * TCP_COOKIE_PERIOD;
}

int32_t tcpCookieAnswer(tcpTcbT *listener, tcpSegT *seg)
{
    if (!ackReaches_f(listener)) {
        ++tcpHalfOpenCounters_g.synsDropped;
        return 1;
    }
    tcpTcbT *tcb = tcpChildMake(listener, seg);
    if (tcb == nullptr)
        return -1;
    if (options_f(tcb, seg)) {
        const uint32_t peerIss = ipGet32(seg->tcp + 4);
        tcb->iss = cookie_f(tcb, peerIss, periodOf_f(tcpTicks_g), mssIndex_f(tcb->sndMss));
        tcb->sndUna = tcb->iss;
        tcb->sndNxt = tcb->iss;
        tcb->rcvNxt = peerIss + 1;
        if (tcb->remAddrType == TCP_ADDR_IPV6)
            tcpSegmentSend6(tcb, 0);
        else
            tcpSegmentSend(tcb, 0);
        ++tcpHalfOpenCounters_g.cookiesSent;
        lastSentTick_f = tcpTicks_g;
    }
    discard_f(tcb);
    return 1;
}

int32_t tcpCookieConnect(tcpTcbT *listener, tcpSegT *seg)
{
    if (tcpTicks_g - lastSentTick_f >= 2 * TCP_COOKIE_PERIOD)
        return 0;
    tcpTcbT *tcb = tcpChildMake(listener, seg);
    if (tcb == nullptr)
        return 0;
    const uint32_t peerIss = ipGet32(seg->tcp + 4) - 1;
    const uint32_t iss = ipGet32(seg->tcp + 8) - 1;
    const uint32_t period = periodOf_f(tcpTicks_g);
    const uint32_t mssIndex = iss & MSS_BITS_f;
    if (iss != cookie_f(tcb, peerIss, period, mssIndex) && iss != cookie_f(tcb, peerIss, period - 1, mssIndex)) {
        discard_f(tcb);
        return 0;
    }
    // The state the SYN would have left: our SYN sent and not yet
    // acknowledged, the peer's SYN taken.
    tcb->iss = iss;
    tcb->sndUna = iss;
    tcb->sndNxt = iss + 1;
    tcb->sndWl1 = peerIss;
    tcb->sndWl2 = iss;
    tcb->rcvNxt = peerIss + 1;
    tcb->rcvAdvEdge = tcb->rcvBufSize + tcb->rcvNxt;
    tcb->sndMss = std::min(MSS_f[mssIndex], tcb->sndMss);
    tcb->cwnd = tcb->sndMss;
    tcb->connFlags = 0;
    tcb->rxPacket = listener->rxPacket;
    listener->rxPacket = nullptr;
    if (!options_f(tcb, seg)) {
        discard_f(tcb);
        return -1;
    }
    tcpStateSet(tcb, TCP_STATE_SYN_RECEIVED);
    if (!tcpTcbValid(tcb))
        return -1;
    tcpHashAdd(tcb);
    ++tcpMib_g.tcpPassiveOpens;
    ++tcpHalfOpenCounters_g.cookiesAccepted;
    // The segment is handled in its connection, which frees it after, as
    // input does for a connection it found.
    const int32_t result = tcpStateHandle(tcb, seg);
    if (result != 2 && tcpTcbValid(tcb) && tcb->rxPacket != nullptr) {
        monoAppBufferChainFree(tcb->rxPacket);
        tcb->rxPacket = nullptr;
    }
    return result;
}
