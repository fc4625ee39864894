// The UDP probe of a hop: 8 data bytes (the owner and the send time) to the
// hop's destination port, with the hop's TTL, the session's TOS and source.
#include <array>

#include "ip.h"
#include "ipgoutput.h"
#include "ipgrx.h"
#include "traceint.h"

namespace {

constexpr uint8_t PROTOCOL_UDP_f = 17;
constexpr uint32_t UDP_LENGTH_f = IP_UDP_HEADER_SIZE + TRACE_PROBE_DATA_LENGTH;
constexpr uint32_t TOTAL_LENGTH_f = IP_HEADER_SIZE + UDP_LENGTH_f;
constexpr uint32_t TOS_MASK_f = 0xFF;

}  // namespace

uint32_t traceUdpProbeSend(const traceSessionT *session, const traceHopT *hop)
{
    std::array<uint8_t, TOTAL_LENGTH_f> packet{};
    uint8_t *udp = packet.data() + IP_HEADER_SIZE;
    ipPut16(udp, hop->sourcePort);
    ipPut16(udp + 2, hop->destinationPort);
    ipPut16(udp + 4, UDP_LENGTH_f);
    ipPut32(udp + IP_UDP_HEADER_SIZE, session->owner);
    ipPut32(udp + IP_UDP_HEADER_SIZE + 4, hop->sendTime);
    const uint32_t destination = session->destination.ipv4;
    ipHeaderBuild(packet.data(), TOTAL_LENGTH_f, PROTOCOL_UDP_f, session->source.ipv4, destination,
                  session->tos & TOS_MASK_f, hop->ttl);
    const uint16_t sum = ipUdpChecksum(packet.data(), UDP_LENGTH_f);
    // A computed 0 is sent as all ones: 0 means "no checksum".
    ipPut16(udp + 6, sum == 0 ? 0xFFFF : sum);
    switchPktT *copy = ipPktFromData(packet.data(), TOTAL_LENGTH_f);
    if (copy == nullptr)
        return 0;
    ++ipCounters_g.outRequests;
    ++ipUdpCounters_g.outDatagrams;
    return ipPacketOutput(copy, destination);
}
