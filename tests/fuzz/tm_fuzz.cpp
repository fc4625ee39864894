// The test manager on any input. The first byte picks the case:
//   0  the rest is a test frame that came back on a running row: the next
//      byte picks an Ethernet row (even) or a switch-port row (odd), what
//      follows is the frame. The check answers 0 to 2 only, reads only the
//      frame's own bytes (the frame is copied into a block of exactly its
//      size), and calls good only a frame that holds all the text it checks.
// Other first bytes are kept for further cases and do nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "tmiface.h"

namespace {

constexpr uint8_t OWN_MAC[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t OTHER_MAC[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x02};
constexpr std::string_view ETH_TEXT = "<Testing eth0>";
constexpr std::string_view PORT_TEXT = "<Testing port0>";
constexpr uint32_t PORT = 3;

void frameCase(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    const bool port = (data[0] & 1) != 0;
    const size_t length = size - 1;
    const std::unique_ptr<uint8_t[]> frame(new uint8_t[length == 0 ? 1 : length]);
    std::memcpy(frame.get(), data + 1, length);
    const std::span<const uint8_t> bytes(frame.get(), length);
    const uint8_t *others[] = {OTHER_MAC};
    const uint32_t result = port ? tmPortFrameCheck(bytes, PORT, PORT_TEXT)
                                 : tmEthFrameCheck(bytes, OWN_MAC, others, ETH_TEXT);
    if (result > TM_RX_FOREIGN)
        std::abort();
    const size_t needed = port ? TM_PORT_HEADER_BYTES + PORT_TEXT.size() - 2 : TM_ETH_HEADER_BYTES + ETH_TEXT.size() - 2;
    if (result == TM_RX_GOOD && length < needed)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0]) {
    case 0:
        frameCase(data + 1, size - 1);
        break;
    default:
        break;
    }
    return 0;
}
