// The transmit procedure: a peer's packet built from the system variables
// and the peer's timestamps, sent from port 123 of the peer's host address,
// then the peer's reach and poll interval brought up to date.
#include "ntpint.h"

namespace {

// A day: the dispersion grows by one second over it.
constexpr ntpFixedT SECONDS_PER_DAY_f = 86400;
// Polls answered among the last two once the reach has shifted.
constexpr uint8_t LAST_TWO_POLLS_f = 0x06;

// The system's root dispersion as a packet carries it: the dispersion the
// clock gained since it was last set, a second when it never was or when
// that was a day or more ago, and the clock's precision.
ntpFixedT rootDispersion_f(ntpTimestampT now)
{
    const ntpSystemT &sys = ntp_g.sys;
    ntpFixedT grown = NTP_FIXED_ONE;
    const auto age = static_cast<ntpFixedT>(now - sys.refTime);
    if (sys.leap != NTP_LEAP_UNSYNCHRONISED && age < SECONDS_PER_DAY_f * NTP_FIXED_ONE)
        grown = age > 0 ? age / SECONDS_PER_DAY_f : 0;
    return sys.rootDispersion + (NTP_FIXED_ONE >> -sys.precision) + grown;
}

void send_f(ntpPeerT *peer)
{
    const ntpTimestampT now = ntpNow();
    const ntpSystemT &sys = ntp_g.sys;
    ntpPacketT packet{};
    packet.leap = sys.leap;
    packet.version = NTP_VERSION;
    packet.mode = peer->mode;
    packet.stratum = sys.stratum;
    packet.poll = peer->hostPoll;
    packet.precision = sys.precision;
    packet.rootDelay = sys.rootDelay;
    packet.rootDispersion = rootDispersion_f(now);
    packet.refId = sys.refId;
    packet.refTime = sys.refTime;
    packet.org = peer->org;
    packet.rec = peer->rec;
    packet.xmt = peer->xmt = now;
    uint8_t data[NTP_PACKET_SIZE];
    ntpPacketEncode(&packet, data);
    if (ipUdpSend(data, peer->peerAddress, 0, 0, peer->hostPort, peer->peerPort, peer->hostAddress,
                  NTP_PACKET_SIZE, 1, nullptr) != 0)
        ++ntp_g.sent;
}

}  // namespace

uint32_t ntpTransmit(ntpPeerT *peer)
{
    send_f(peer);
    peer->reach = static_cast<uint8_t>(peer->reach << 1);
    if (peer->reach == 0 && peer->config == 0) {
        ntpPeerRemove(peer);
        return 1;
    }
    if ((peer->reach & LAST_TWO_POLLS_f) != 0) {
        if (peer->valid < NTP_VALID_MAX)
            ++peer->valid;
        else
            ++peer->hostPoll;
    } else {
        if (peer->valid > 0)
            --peer->valid;
        --peer->hostPoll;
        ntpClockSelect();
    }
    ntpPollUpdate(peer);
    return 0;
}
