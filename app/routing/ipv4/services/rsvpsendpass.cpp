// Messages that only pass through the router: the IP receive path hands
// RSVP every RSVP datagram, whatever its destination, so a message for
// another node is marked as RSVP's (the receive path then lets it go) and
// put back on the IP receive queue to be forwarded as it is. Only a
// message for one node is passed on.
#include "ip.h"
#include "ipgip.h"
#include "ipgroute.h"
#include "ipgrx.h"
#include "rsvpint.h"

namespace {

uint32_t *forwardCounter_f(uint8_t type)
{
    rsvpCountersT &c = rsvpCounters_g;
    switch (type) {
    case RSVP_MSG_RESV: return &c.fwdResv;
    case RSVP_MSG_PATH_ERR: return &c.fwdPathErr;
    case RSVP_MSG_RESV_ERR: return &c.fwdResvErr;
    case RSVP_MSG_RESV_TEAR: return &c.fwdResvTear;
    default: return nullptr;
    }
}

// Whether a message for another node may be passed on towards its
// destination: Resv, PathErr, ResvErr, ResvTear and ResvConf travel hop by
// hop to one node. One for a group or a broadcast address would reach the
// router's own local delivery again and again, so it goes no further.
bool passable_f(uint32_t destination)
{
    return !ipIsMulticast(destination) && destination != IP_ADDRESS_BROADCAST &&
           ipAddressIsSubnetBroadcast(destination) == 0;
}

// Takes the packet out of the parsed message and hands it on; 1 when it
// went back on the receive queue, 0 when no route leads to its destination
// or it is not for one node.
uint32_t passOn_f(rsvpPacketT *parsed)
{
    switchPktT *packet = parsed->packet;
    parsed->packet = nullptr;
    const uint32_t destination = ipHdrDestination(parsed->ip);
    const rsvpIfCodeT outIfCode = passable_f(destination) ? rsvpRouteIfCode(destination, nullptr) : 0;
    if (outIfCode == 0) {
        monoAppBufferChainFree(packet);
        rsvpNoRoute(destination);
        return 0;
    }
    // The receive path lets a marked datagram go on; it goes on as having
    // arrived where it did (a copy taken from UDP receive holds none of the
    // IP words, so they come from the arrival code).
    rsvpDebugPacket("Fd", parsed->ip, parsed->rsvp, parsed->udp != nullptr ? 1 : 0, outIfCode);
    ipPktInfoT *info = ipPktInfo(packet);
    info->flags = RSVP_PKT_ORIGINATED;
    info->priority = RSVP_PRIORITY_MESSAGE;
    info->rxLogInt = parsed->ifCode >> 8 & 0xFF;
    ipRxEnqueue(packet, rsvpIfCodeIndex(parsed->ifCode), info->rxPort, info->l2Class);
    return 1;
}

}  // namespace

void rsvpPacketForward(rsvpPacketT *parsed)
{
    if (uint32_t *counter = forwardCounter_f(parsed->messageType); counter != nullptr)
        ++*counter;
    passOn_f(parsed);
    rsvpPacketFree(parsed);
}

uint32_t rsvpResvConfForward(rsvpPacketT *conf)
{
    const uint32_t passed = passOn_f(conf);
    rsvpPacketFree(conf);
    return passed;
}
