// The receive path of UDP port 123: the datagram's packet, its peer (a
// dynamic one made only for a packet that is acted on), the action the
// packet's mode and the peer's association mode choose, and the packet
// procedure with its data and header tests.
#include "ipgip.h"
#include "ntpint.h"

namespace {

enum actionT : uint8_t {
    DROP_f = 0,
    PROCESS_f = 1,          // the packet procedure, then the clock update
    REPLY_f = 2,            // the packet procedure, then an answer at once
    PROCESS_OR_POLL_f = 3,  // as PROCESS_f, and a poll at once when the header tests fail
    DEMOBILISE_f = 4,       // a dynamic peer goes
};

constexpr uint32_t MODES_f = 8;
constexpr uint32_t ASSOCIATIONS_f = 5;
// By packet mode (rows) and association mode (columns). A packet of mode 0
// takes its mode from its ports first; modes 6 and 7 are dropped.
constexpr actionT ACTIONS_f[MODES_f][ASSOCIATIONS_f] = {
    {DROP_f, DROP_f, DROP_f, DROP_f, DROP_f},
    {DROP_f, PROCESS_f, PROCESS_OR_POLL_f, PROCESS_f, REPLY_f},
    {REPLY_f, PROCESS_f, DEMOBILISE_f, PROCESS_f, DEMOBILISE_f},
    {DEMOBILISE_f, REPLY_f, REPLY_f, DEMOBILISE_f, REPLY_f},
    {REPLY_f, PROCESS_f, DEMOBILISE_f, PROCESS_f, DEMOBILISE_f},
    {DEMOBILISE_f, PROCESS_f, DEMOBILISE_f, PROCESS_f, DEMOBILISE_f},
    {DROP_f, DROP_f, DROP_f, DROP_f, DROP_f},
    {DROP_f, DROP_f, DROP_f, DROP_f, DROP_f},
};

// A day: the dispersion of an exchange grows by one second over it.
constexpr ntpFixedT SECONDS_PER_DAY_f = 86400;

// The mode of a packet of mode 0, from its ports: 0 (dropped) when it came
// from port 123.
uint8_t modeFromPorts_f(uint16_t sourcePort, uint16_t destinationPort)
{
    if (sourcePort == NTP_PORT)
        return NTP_MODE_UNSPECIFIED;
    return destinationPort == NTP_PORT ? NTP_MODE_SERVER : NTP_MODE_ACTIVE;
}

actionT actionOf_f(uint8_t mode, uint8_t association)
{
    return mode < MODES_f && association < ASSOCIATIONS_f ? ACTIONS_f[mode][association] : DROP_f;
}

// A dynamic peer answers from the address it was asked at, when that is the
// switch's own; otherwise from the module's host address.
uint32_t hostAddressFor_f(uint32_t destination)
{
    return ipAddressPtIsOwn(&destination) != 0 ? destination : ntp_g.settings.hostAddress;
}

struct outcomeT {
    bool header;  // the header tests passed
    bool data;    // the data tests passed too
};

// The packet procedure: the peer's timestamps, the exchange's offset, delay
// and dispersion, the tests and their counters, and the peer's header
// variables when the header tests pass.
outcomeT packetProcedure_f(ntpPeerT *peer, const ntpPacketT &packet, ntpTimestampT arrival)
{
    const ntpSystemT &sys = ntp_g.sys;
    const bool duplicate = ntpTimestampsEqual(packet.xmt, peer->org);
    // A zero originate is the sender's first packet of the association: it
    // fails the test for non-zero timestamps, not the one for our transmit.
    const bool bogus = packet.org != 0 && !ntpTimestampsEqual(packet.org, peer->xmt);
    const bool unsent = packet.org == 0 || packet.rec == 0;
    peer->org = packet.xmt;
    peer->rec = arrival;
    // T1 the originate, T2 the receive, T3 the transmit timestamp, T4 the arrival.
    const auto out = static_cast<ntpFixedT>(packet.rec - packet.org);
    const auto back = static_cast<ntpFixedT>(packet.xmt - arrival);
    const auto roundTrip = static_cast<ntpFixedT>(arrival - packet.org);
    const auto held = static_cast<ntpFixedT>(packet.xmt - packet.rec);
    const ntpFixedT offset = out / 2 + back / 2;
    const auto delay = static_cast<ntpFixedT>(static_cast<uint64_t>(roundTrip) - static_cast<uint64_t>(held));
    const ntpFixedT dispersion = (NTP_FIXED_ONE >> -sys.precision) + (roundTrip > 0 ? roundTrip / SECONDS_PER_DAY_f : 0);
    // Delay and dispersion mean something only once both sides have sent.
    const bool distant = !unsent && (delay >= NTP_MAX_DISPERSION || dispersion >= NTP_MAX_DISPERSION);
    if (duplicate || bogus || distant)
        ++ntp_g.dataErrors;

    // An unsynchronised sender and a stratum too high are not errors, but
    // no time is taken from them.
    const bool stratumFails = packet.leap == NTP_LEAP_UNSYNCHRONISED || packet.stratum >= NTP_STRATUM_MAX ||
                              (sys.stratum != 0 && packet.stratum > sys.stratum);
    const bool rootFails = packet.rootDelay >= NTP_MAX_DISPERSION || packet.rootDispersion >= NTP_MAX_DISPERSION;
    if (rootFails)
        ++ntp_g.headErrors;
    if (stratumFails || rootFails)
        return {false, false};
    peer->leap = packet.leap;
    peer->stratum = packet.stratum;
    peer->precision = packet.precision;
    peer->rootDelay = packet.rootDelay;
    peer->rootDispersion = packet.rootDispersion;
    peer->refId = packet.refId;
    peer->refTime = packet.refTime;
    if (duplicate || bogus || unsent || distant)
        return {true, false};
    peer->offset = offset;
    peer->delay = delay;
    peer->dispersion = dispersion;
    return {true, true};
}

// Actions 1 and 3: a reply that passes the header tests counts in reach;
// one that passes every test updates the clock.
void process_f(ntpPeerT *peer, const ntpPacketT &packet, ntpTimestampT arrival, bool pollOnFailure)
{
    const outcomeT outcome = packetProcedure_f(peer, packet, arrival);
    if (!outcome.header) {
        if (pollOnFailure)
            ntpTransmit(peer);
        return;
    }
    peer->reach |= 1;
    if (outcome.data)
        ntpClockUpdate(peer);
}

// Action 2: the answer goes at once, and a dynamic peer goes with it.
void reply_f(ntpPeerT *peer, const ntpPacketT &packet, ntpTimestampT arrival)
{
    packetProcedure_f(peer, packet, arrival);
    peer->hostPoll = peer->peerPoll;
    ntpPollUpdate(peer);
    if (ntpTransmit(peer) == 0 && peer->config == 0)
        ntpPeerRemove(peer);
}

}  // namespace

uint32_t ntpUdpReceive(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    ++ntp_g.received;
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    // The packet's fields stand at fixed offsets: a shorter one is not read.
    if (datagram.length < NTP_PACKET_SIZE)
        return 0;
    const ntpTimestampT arrival = ntpNow();
    ntpPacketT packet{};
    ntpPacketDecode(datagram.data, &packet);
    const uint8_t mode =
        packet.mode != NTP_MODE_UNSPECIFIED ? packet.mode : modeFromPorts_f(datagram.sourcePort, datagram.destinationPort);
    ntpPeerT *peer = ntpPeerFind(datagram.source, datagram.sourcePort);
    const uint8_t association =
        peer != nullptr ? peer->mode : mode == NTP_MODE_CLIENT ? NTP_MODE_SERVER : NTP_MODE_PASSIVE;
    const actionT action = actionOf_f(mode, association);
    if (peer == nullptr) {
        // The action is chosen first: a packet that is dropped, or whose
        // new peer would go at once, takes no record.
        if (action == DROP_f || action == DEMOBILISE_f)
            return 1;
        peer = ntpPeerDynamicCreate(association, datagram.source, datagram.sourcePort,
                                    hostAddressFor_f(datagram.destination));
        if (peer == nullptr)
            return 1;
    }
    peer->peerPoll = packet.poll;
    switch (action) {
    case PROCESS_f:
        process_f(peer, packet, arrival, false);
        break;
    case PROCESS_OR_POLL_f:
        process_f(peer, packet, arrival, true);
        break;
    case REPLY_f:
        reply_f(peer, packet, arrival);
        break;
    case DEMOBILISE_f:
        if (peer->config == 0)
            ntpPeerRemove(peer);
        break;
    case DROP_f:
        break;
    }
    return 1;
}
