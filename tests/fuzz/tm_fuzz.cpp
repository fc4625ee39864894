// The test manager on any input. The first byte picks the case:
//   0  the rest is a test frame that came back on a running row: the next
//      byte picks an Ethernet row (even) or a switch-port row (odd), what
//      follows is the frame. The check answers 0 to 2 only, reads only the
//      frame's own bytes (the frame is copied into a block of exactly its
//      size), and calls good only a frame that holds all the text it checks.
//   1  the rest is "burnin.log" as a start-up reads it back: a record is
//      taken only when it is exactly 88 bytes and fits the run (phases,
//      states, flags, countdown and instance in their tables, counters that
//      add up); a taken record stores back to the same bytes.
//   2  the rest is a decoded block that came back on a running ENCO row: the
//      next two bytes give the length of the text sent (1 to 1500), what
//      follows is the block. The check answers 0 or 1 only, reads only the
//      block's own bytes, and calls good only the very block the padding
//      makes of that text.
// Other first bytes are kept for further cases and do nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "tmauto.h"
#include "tmenco.h"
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

void progressCase(const uint8_t *data, size_t size)
{
    const std::unique_ptr<uint8_t[]> file(new uint8_t[size == 0 ? 1 : size]);
    std::memcpy(file.get(), data, size);
    tmBurnInProgressT record{};
    if (tmAutoProgressDecode(std::span<const uint8_t>(file.get(), size), &record) != TM_OK)
        return;
    if (size != TM_AUTO_RECORD_BYTES || record.currentPhase > TM_AUTO_PHASE_IFTEST ||
        record.nextPhase < TM_AUTO_PHASE_BIST || record.nextPhase > TM_AUTO_PHASE_RESTART ||
        record.restartCountdown > TM_AUTO_RESTARTS_PER_CYCLE || record.overallState < TM_AUTO_STATE_TESTING ||
        record.overallState > TM_AUTO_STATE_FAIL || record.bistCrashes > record.bistFailed)
        std::abort();
    uint8_t back[TM_AUTO_RECORD_BYTES] = {};
    tmAutoProgressEncode(record, back);
    if (std::memcmp(back, file.get(), TM_AUTO_RECORD_BYTES) != 0)
        std::abort();
}

void encoCase(const uint8_t *data, size_t size)
{
    if (size < 2)
        return;
    const uint32_t sentLength = 1 + (uint32_t{data[0]} << 8 | data[1]) % TM_ENCO_TEXT_LENGTH;
    const std::string_view sent = tmEncoText().substr(0, sentLength);
    const size_t length = size - 2;
    const std::unique_ptr<uint8_t[]> block(new uint8_t[length == 0 ? 1 : length]);
    std::memcpy(block.get(), data + 2, length);
    const uint32_t result = tmEncoBlockCheck(std::span<const uint8_t>(block.get(), length), sent);
    if (result > TM_RX_WRONG_CONTENTS)
        std::abort();
    if (result != TM_RX_GOOD)
        return;
    uint8_t padded[TM_ENCO_DATA_MAX] = {};
    std::memcpy(padded, sent.data(), sent.size());
    if (tmEncoPad(padded, sentLength) != length || std::memcmp(padded, block.get(), length) != 0)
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
    case 1:
        progressCase(data + 1, size - 1);
        break;
    case 2:
        encoCase(data + 1, size - 1);
        break;
    default:
        break;
    }
    return 0;
}
