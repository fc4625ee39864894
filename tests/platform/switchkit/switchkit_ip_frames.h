// IPv4 frames for the switch-chip model's tests: UDP packets with a valid
// header checksum, and the checks of a forwarded packet.
#pragma once

#include <cstdint>
#include <vector>

#include "switchkit_path_board.h"

struct ipFlowT {
    uint32_t source;
    uint32_t destination;
    uint16_t sourcePort = 1000;
    uint16_t destinationPort = 2000;
    uint8_t ttl = 64;
    uint8_t protocol = 17;
    uint8_t tos = 0;
    uint16_t fragmentOffset = 0;  // in 8-byte units
};

inline uint16_t IpChecksum(const uint8_t *header, uint32_t length)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        sum += uint32_t(header[i] << 8 | header[i + 1]);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return uint16_t(~sum);
}

inline void Put32(std::vector<uint8_t> &f, size_t at, uint32_t v)
{
    f[at] = uint8_t(v >> 24);
    f[at + 1] = uint8_t(v >> 16);
    f[at + 2] = uint8_t(v >> 8);
    f[at + 3] = uint8_t(v);
}

// A UDP packet (or one of the flow's protocol, its first four bytes the
// ports) of `length` bytes (without CRC) in an Ethernet frame, tagged when
// vid >= 0.
inline std::vector<uint8_t> UdpFrame(const macT &dst, const macT &src, const ipFlowT &flow, int vid = -1,
                                     size_t length = 60)
{
    std::vector<uint8_t> f = EthFrame(dst, src, 0x0800, vid, 0, length);
    size_t ip = vid >= 0 ? 18 : 14;
    uint16_t total = uint16_t(f.size() - ip);
    uint8_t header[] = {0x45, flow.tos, uint8_t(total >> 8), uint8_t(total), 0, 1,
                        uint8_t(flow.fragmentOffset >> 8 & 0x1F), uint8_t(flow.fragmentOffset), flow.ttl,
                        flow.protocol, 0, 0};
    std::copy(std::begin(header), std::end(header), f.begin() + long(ip));
    Put32(f, ip + 12, flow.source);
    Put32(f, ip + 16, flow.destination);
    uint16_t sum = IpChecksum(f.data() + ip, 20);
    f[ip + 10] = uint8_t(sum >> 8);
    f[ip + 11] = uint8_t(sum);
    f[ip + 20] = uint8_t(flow.sourcePort >> 8);
    f[ip + 21] = uint8_t(flow.sourcePort);
    f[ip + 22] = uint8_t(flow.destinationPort >> 8);
    f[ip + 23] = uint8_t(flow.destinationPort);
    if (flow.protocol == 17) {
        uint16_t udpLength = uint16_t(total - 20);
        f[ip + 24] = uint8_t(udpLength >> 8);
        f[ip + 25] = uint8_t(udpLength);
    }
    return f;
}

constexpr uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

inline macT Station(uint32_t n)
{
    return {0x02, 0x10, uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
}
