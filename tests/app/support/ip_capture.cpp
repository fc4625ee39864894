// IP output's capture, on from the start of the test binary, read as UDP
// datagrams.
#include "ip_capture.h"

#include "ip.h"
#include "ipgoutput.h"
#include "utlstr.h"

namespace {

const bool captureOn_f = [] {
    ipOutputCaptureSet(1);
    return true;
}();

uint32_t get32_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

}  // namespace

std::vector<ipUdpSentT> ipUdpSentTake()
{
    std::vector<ipUdpSentT> sent;
    for (std::vector<uint8_t> &packet : ipOutputCaptureTake()) {
        if (packet.size() < IP_UDP_DATA_OFFSET || packet[9] != 17)
            continue;
        const uint8_t *udp = packet.data() + (packet[0] & 0x0F) * 4;
        sent.push_back({get32_f(packet.data() + 16), static_cast<uint16_t>(udp[0] << 8 | udp[1]),
                        static_cast<uint16_t>(udp[2] << 8 | udp[3]), std::move(packet)});
    }
    return sent;
}

uint32_t ipUdpTestDeliver(const std::vector<uint8_t> &data, uint32_t source, uint16_t sourcePort, uint32_t destination,
                      uint16_t destinationPort)
{
    std::vector<uint8_t> ip(IP_UDP_DATA_OFFSET, 0);
    ip.insert(ip.end(), data.begin(), data.end());
    ip[0] = 0x45;
    utlBytesPutU16(ip.data() + 2, static_cast<uint16_t>(ip.size()));
    ip[8] = 64;
    ip[9] = 17;
    utlBytesPutU32(ip.data() + 12, source);
    utlBytesPutU32(ip.data() + 16, destination);
    utlBytesPutU16(ip.data() + 20, sourcePort);
    utlBytesPutU16(ip.data() + 22, destinationPort);
    utlBytesPutU16(ip.data() + 24, static_cast<uint16_t>(data.size() + IP_UDP_HEADER_SIZE));
    uint32_t result = 0;
    ipUdpReceive(ipPktFromData(ip.data(), static_cast<uint32_t>(ip.size())), 1, 0, nullptr, 1, &result);
    return result;
}

std::vector<uint8_t> ipDnsTestReply(const ipUdpSentT &query, uint32_t address, uint32_t rcode)
{
    std::vector<uint8_t> reply(query.packet.begin() + IP_UDP_DATA_OFFSET, query.packet.end());
    if (reply.size() < 12)
        return reply;
    reply[2] = 0x81;
    reply[3] = static_cast<uint8_t>(0x80 | rcode);
    if (address != 0) {
        reply[7] = 1;
        reply.insert(reply.end(), {0xC0, 12, 0, 1, 0, 1, 0, 0, 1, 0, 0, 4});
        for (int shift = 24; shift >= 0; shift -= 8)
            reply.push_back(static_cast<uint8_t>(address >> shift));
    }
    return reply;
}
