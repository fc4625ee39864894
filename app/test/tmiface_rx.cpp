// Checks a looped test frame against what the row sent. A frame is read
// only within its own length: one that ends before its length word, or
// before the text the word promises, is counted as wrong.
#include <algorithm>
#include <cstring>

#include "tmiface.h"

namespace {

uint16_t be16_f(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t be32_f(const uint8_t *bytes)
{
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

bool addressedTo_f(std::span<const uint8_t> frame, const uint8_t *mac)
{
    return mac != nullptr && std::memcmp(frame.data(), mac, 6) == 0 &&
           std::memcmp(frame.data() + 6, TM_TEST_MAC, 6) == 0;
}

// The length word at `offset` and the text after it: good only when the
// word is the text's length and the frame holds the compared characters.
// The comparison covers the first (length - 2) characters, as sent.
uint32_t textCheck_f(std::span<const uint8_t> frame, uint32_t offset, std::string_view text)
{
    if (frame.size() < offset + 4)
        return TM_RX_WRONG_CONTENTS;
    const uint32_t length = be32_f(frame.data() + offset);
    if (length != text.size())
        return TM_RX_WRONG_CONTENTS;
    const uint32_t compared = length >= 2 ? length - 2 : 0;
    const std::span<const uint8_t> body = frame.subspan(offset + 4);
    if (body.size() < compared)
        return TM_RX_WRONG_CONTENTS;
    return std::equal(body.begin(), body.begin() + compared, text.begin()) ? TM_RX_GOOD : TM_RX_WRONG_CONTENTS;
}

}  // namespace

uint32_t tmEthFrameCheck(std::span<const uint8_t> frame, const uint8_t ownMac[6],
                         std::span<const uint8_t *const> otherMacs, std::string_view text)
{
    if (frame.size() < 12)
        return TM_RX_FOREIGN;
    bool ours = addressedTo_f(frame, ownMac);
    for (const uint8_t *other : otherMacs)
        ours = ours || addressedTo_f(frame, other);
    if (!ours)
        return TM_RX_FOREIGN;
    if (frame.size() < 14 || be16_f(frame.data() + 12) != TM_ETH_TEST_TYPE)
        return TM_RX_WRONG_CONTENTS;
    return textCheck_f(frame, 14, text);
}

uint32_t tmPortFrameCheck(std::span<const uint8_t> frame, uint32_t absPort, std::string_view text)
{
    uint8_t destination[6];
    std::memcpy(destination, TM_TEST_MAC, 6);
    destination[5] = static_cast<uint8_t>(destination[5] + 1);
    if (frame.size() < 12 || !addressedTo_f(frame, destination))
        return TM_RX_FOREIGN;
    if (frame.size() < 18)
        return TM_RX_WRONG_CONTENTS;
    const uint16_t tci = be16_f(frame.data() + 14);
    const bool tagGood = be16_f(frame.data() + 12) == TM_PORT_TEST_TPID &&
                         (tci == static_cast<uint16_t>(absPort + TM_PORT_TCI_OFFSET) || tci == 1) &&
                         be16_f(frame.data() + 16) == TM_PORT_TEST_TYPE;
    if (!tagGood)
        return TM_RX_WRONG_CONTENTS;
    return textCheck_f(frame, 18, text);
}
