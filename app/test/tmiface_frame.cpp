// Builds the loopback test frames: the Ethernet test frame to the port's
// own address and the 802.1Q-tagged switch-port frame.
#include <algorithm>
#include <cstring>

#include "tmiface.h"

namespace {

void be16Put_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void be32Put_f(uint8_t *at, uint32_t value)
{
    be16Put_f(at, value >> 16);
    be16Put_f(at + 2, value);
}

}  // namespace

uint32_t tmEthFrameBuild(std::span<uint8_t> out, const uint8_t ownMac[6], std::string_view text)
{
    const uint32_t length = TM_ETH_HEADER_BYTES + static_cast<uint32_t>(text.size());
    if (out.size() < length)
        return 0;
    std::memcpy(out.data(), ownMac, 6);
    std::memcpy(out.data() + 6, TM_TEST_MAC, 6);
    be16Put_f(out.data() + 12, TM_ETH_TEST_TYPE);
    be32Put_f(out.data() + 14, static_cast<uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), out.begin() + TM_ETH_HEADER_BYTES);
    return length;
}

uint32_t tmPortFrameBuild(std::span<uint8_t, TM_PORT_FRAME_BYTES> out, uint32_t absPort, std::string_view text)
{
    std::fill(out.begin(), out.end(), uint8_t{0});
    std::memcpy(out.data(), TM_TEST_MAC, 6);
    out[5] = static_cast<uint8_t>(out[5] + 1);
    std::memcpy(out.data() + 6, TM_TEST_MAC, 6);
    be16Put_f(out.data() + 12, TM_PORT_TEST_TPID);
    be16Put_f(out.data() + 14, absPort + TM_PORT_TCI_OFFSET);
    be16Put_f(out.data() + 16, TM_PORT_TEST_TYPE);
    const std::string_view kept = text.substr(0, TM_PORT_FRAME_BYTES - TM_PORT_HEADER_BYTES);
    be32Put_f(out.data() + 18, static_cast<uint32_t>(kept.size()));
    std::copy(kept.begin(), kept.end(), out.begin() + TM_PORT_HEADER_BYTES);
    return TM_PORT_FRAME_BYTES;
}
