// The wire tests' helpers: a datagram parsed as the unit receives it, held
// with its packet until the test lets it go.
#pragma once

#include <algorithm>
#include <memory>

#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "rsvp_msg.h"
#include "rsvpint.h"

struct rsvpParsedDeleteT {
    void operator()(rsvpPacketT *parsed) const { rsvpPacketFree(parsed); }
};
using rsvpParsedT = std::unique_ptr<rsvpPacketT, rsvpParsedDeleteT>;

// The datagram in pool buffers of at most 1600 bytes each, chained as
// reassembly hands on a long one; nullptr when the pool is empty.
inline switchPktT *rsvpWirePacket(const rsvpBytesT &datagram, uint32_t arrivalIndex = 0)
{
    constexpr size_t BUFFER = 1600;
    switchPktT *packet = nullptr;
    switchPktT **link = &packet;
    for (size_t at = 0; at < datagram.size() || at == 0; at += BUFFER) {
        const size_t size = std::min(BUFFER, datagram.size() - at);
        *link = ipPktFromData(datagram.data() + at, static_cast<uint32_t>(size));
        if (*link == nullptr) {
            if (packet != nullptr)
                monoAppBufferChainFree(packet);
            return nullptr;
        }
        link = &(*link)->nextBuffer;
    }
    ipPktInfo(packet)->rxIpIndex = arrivalIndex;
    ipPktInfo(packet)->flags = 0;
    return packet;
}

// The datagram parsed (its reason in *reason) with its arrival interface
// code recorded as the receive path records it.
inline rsvpParsedT rsvpWireParse(const rsvpBytesT &datagram, uint32_t *reason, rsvpIfCodeT arrival = 0)
{
    switchPktT *packet = rsvpWirePacket(datagram, rsvpIfCodeIndex(arrival));
    rsvpPacketT *parsed = nullptr;
    *reason = packet != nullptr ? rsvpPacketParse(packet, &parsed) : RSVP_PARSE_LENGTH;
    if (parsed != nullptr)
        parsed->ifCode = arrival;
    return rsvpParsedT(parsed);
}
