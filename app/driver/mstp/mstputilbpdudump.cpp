// The hex dump of the BPDU debug output: the frame header, the common part,
// the MST part and the MSTI messages, each section cut to what the frame's
// view holds, so a short frame or a version 3 length that claims more than
// was received is never read past.
#include <algorithm>

#include "mstpbpduint.h"

namespace {

constexpr uint32_t RULE = 76;
constexpr uint32_t GROUP = 4;
constexpr uint32_t LINE = 32;
constexpr uint32_t COMMON_SIZE = 35;
constexpr uint32_t UNIQUE_SIZE = 67;
constexpr uint32_t MESSAGES_LIMIT = 1024;  // a larger announced size shows only the first 64 octets
constexpr uint32_t MESSAGES_CUT = 64;

void octets_f(utlPrintHandleT out, const uint8_t *bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (i % LINE == 0)
            utlPrint(out, "\r\n");
        else if (i % GROUP == 0)
            utlPrint(out, " ");
        utlPrint(out, "%x", bytes[i], 2);
    }
}

// The octets from `at` up to `wanted` of them, as far as the BPDU of
// `length` octets holds them.
void section_f(utlPrintHandleT out, const uint8_t *bpdu, uint32_t length, uint32_t at, uint32_t wanted)
{
    if (at < length)
        octets_f(out, bpdu + at, std::min(wanted, length - at));
}

uint32_t messageOctets_f(const mstpBpduViewT &view)
{
    if (view.length < MSTP_BPDU_V3_LENGTH_AT + 2)
        return 0;
    const uint32_t v3Length = mstpGet16(view.bpdu + MSTP_BPDU_V3_LENGTH_AT);
    if (v3Length < MSTP_V3_LENGTH_BASE)
        return 0;
    const uint32_t announced = v3Length - MSTP_V3_LENGTH_BASE;
    return announced > MESSAGES_LIMIT ? MESSAGES_CUT : announced;
}

}  // namespace

void mstpBpduDebugDump(utlPrintHandleT out, absPortNumT port, const uint8_t *frame, uint32_t frameLength,
                       uint32_t direction)
{
    mstpBpduViewT view{};
    mstpBpduViewMake(frame, frameLength, &view);
    utlPrint(out, "\r\n %r\r\n", '-', RULE);
    utlPrint(out, "MSTP Port %P :%s", switchPortGetDisplayNum(port), direction == MSTP_BPDU_OUT ? "Out\r\n" : "In\r\n");
    utlPrint(out, "\r\nBPDU header");
    octets_f(out, frame, view.headerSize != 0 ? view.headerSize : std::min(frameLength, MSTP_FRAME_HEADER_SIZE));
    utlPrint(out, "\r\n\r\nCommon part of MSTP/RSTP BPDU Octets 1 - 35");
    section_f(out, view.bpdu, view.length, 0, COMMON_SIZE);
    utlPrint(out, "\r\n\r\nMSTP Unique Part of BPDUs Octets 36 - 102");
    section_f(out, view.bpdu, view.length, COMMON_SIZE, UNIQUE_SIZE);
    utlPrint(out, "\r\n\r\nMST Config messages Octets 103+");
    section_f(out, view.bpdu, view.length, MSTP_BPDU_MSTI_AT, messageOctets_f(view));
    utlPrint(out, "\r\n %r\r\n", '-', RULE);
}
