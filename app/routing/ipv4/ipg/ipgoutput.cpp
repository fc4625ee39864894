// IPv4 header building, the Internet checksum and the datagram output call.
#include "ipgoutput.h"

#include <cstring>

namespace {

ipOutputSinkT sink_f = nullptr;
uint32_t noRoutes_f = 0;
uint16_t identification_f = 0;

}  // namespace

uint32_t ipChecksumAdd(uint32_t sum, const uint8_t *data, uint32_t length)
{
    uint32_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    if (i < length)
        sum += static_cast<uint32_t>(data[i]) << 8;
    while ((sum >> 16) != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

uint16_t ipChecksum(const uint8_t *data, uint32_t length)
{
    return static_cast<uint16_t>(~ipChecksumAdd(0, data, length));
}

void ipHeaderBuild(uint8_t *header, uint32_t totalLength, uint32_t protocol, uint32_t source,
                   uint32_t destination, uint32_t tos, uint32_t ttl)
{
    std::memset(header, 0, 20);
    header[0] = 0x45;
    header[1] = static_cast<uint8_t>(tos);
    ipPut16(header + 2, totalLength);
    ipPut16(header + 4, ++identification_f);
    header[8] = static_cast<uint8_t>(ttl != 0 ? ttl : IP_TTL_DEFAULT);
    header[9] = static_cast<uint8_t>(protocol);
    ipPut32(header + 12, source);
    ipPut32(header + 16, destination);
    ipPut16(header + 10, ipChecksum(header, 20));
}

uint32_t ipPacketOutput(switchPktT *packet, uint32_t destination)
{
    (void)destination;
    if (sink_f != nullptr) {
        sink_f(packet);
        return 1;
    }
    ++noRoutes_f;
    monoAppBufferChainFree(packet);
    return 0;
}

void ipOutputSinkSet(ipOutputSinkT sink)
{
    sink_f = sink;
}

uint32_t ipOutputNoRoutesGet()
{
    return noRoutes_f;
}
