// How a carriage return sent at one speed reads at another: what the
// dual UART's channel receives from a peer at another speed, and the
// autobaud signatures of the boards' speed tables.
#include "board_model.h"

namespace {

// The autobaud model: the byte sent, its frame, and how near an edge a
// sample may lie before its level is a matter of timing.
constexpr uint8_t carriageReturn_f = 0x0D;
constexpr uint32_t frameBits_f = 10;           // start, eight data bits, stop
constexpr uint32_t sampleMarginDivisor_f = 8;  // 1/8 of a received bit

// The level of sent bit `bit` of the carriage return's frame; the line
// idles at 1 after the stop bit.
uint32_t sentLevel_f(uint64_t bit)
{
    if (bit == 0)
        return 0;
    if (bit <= 8)
        return (carriageReturn_f >> (bit - 1)) & 1u;
    return 1;
}

}  // namespace

// The sampling model (8N1): the sender's frame is a start bit (0), the
// data bits of 0x0D least significant first and a stop bit (1), each
// 1/speed long, then the idle line (1). The receiver starts its bit clock
// at the falling edge of the start bit and samples the middle of each of
// its ten cells, 1/huntSpeed long: cell 0 must read 0 (start bit), cells 1
// to 8 are the data bits, least significant first, and cell 9 must read 1
// (stop bit; else the receiver reports a framing error or a break, no
// byte). A sample closer than 1/8 of a received bit to an edge where the
// sent level changes may read either level, and the byte is then not
// certain. Times are counted in units of 1/(2 x speed x huntSpeed) s, so
// that samples and edges are whole numbers: sample k lies at
// (2k + 1) x speed, sent edge j at 2j x huntSpeed.
uint8_t BoardDuartCarriageReturnSampled(uint32_t speed, uint32_t huntSpeed)
{
    if (speed == 0 || huntSpeed == 0)
        return 0;
    const uint64_t edgeStep = 2ull * huntSpeed;
    const uint64_t receivedBit = 2ull * speed;
    uint32_t byte = 0;
    for (uint32_t cell = 0; cell < frameBits_f; ++cell) {
        const uint64_t sample = (2ull * cell + 1) * speed;
        const uint64_t bit = sample / edgeStep;
        const uint32_t level = sentLevel_f(bit);
        // The edges on either side of the sample, where the level changes.
        const uint64_t before = sample - bit * edgeStep;
        const uint64_t after = (bit + 1) * edgeStep - sample;
        const BOOL nearBefore =
            bit > 0 && before * sampleMarginDivisor_f < receivedBit &&
                    sentLevel_f(bit - 1) != level
                ? TRUE
                : FALSE;
        const BOOL nearAfter =
            after * sampleMarginDivisor_f < receivedBit && sentLevel_f(bit + 1) != level
                ? TRUE
                : FALSE;
        if (nearBefore || nearAfter)
            return 0;
        if (cell == 0 && level != 0)
            return 0;
        if (cell == frameBits_f - 1)
            return level == 1 ? static_cast<uint8_t>(byte) : 0;
        if (cell > 0)
            byte |= level << (cell - 1);
    }
    return 0;
}
