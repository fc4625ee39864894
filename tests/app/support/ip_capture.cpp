// IP output's capture, on from the start of the test binary, read as UDP
// datagrams.
#include "ip_capture.h"

#include "ip.h"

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
