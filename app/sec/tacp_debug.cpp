// The client's debug output: lines gated by the PKT, TRACE, DECODE and
// ERROR flags on the fixed debug handle, packet dumps as 32-bit words, and
// the two callbacks of the debug registry.
#include <cstdarg>

#include "tacpint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t DUMP_WORDS_MAX_f = 101;
constexpr uint32_t DUMP_WORDS_PER_LINE_f = 8;
constexpr uint32_t RULE_WIDTH_f = 76;

struct flagNameT {
    uint32_t flag;
    const char *line;
};
constexpr flagNameT FLAG_LINES_f[] = {
    {TACP_DEBUG_PKT, "      packet\r\n"},
    {TACP_DEBUG_TRACE, "      trace\r\n"},
    {TACP_DEBUG_DECODE, "      decode\r\n"},
    {TACP_DEBUG_ERROR, "      error\r\n"},
};

}  // namespace

void tacpDebug(uint32_t flags, const char *format, ...)
{
    if ((tacpDebugFlags_g & flags) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(TACP_DEBUG_HANDLE, format, arguments);
    va_end(arguments);
}

void tacpPacketDump(const uint8_t *data, uint32_t length)
{
    const uint32_t words = (length + 3) / 4;
    for (uint32_t w = 0; w < words && w < DUMP_WORDS_MAX_f; ++w) {
        uint32_t word = 0;
        for (uint32_t b = 0; b < 4; ++b) {
            const uint32_t at = w * 4 + b;
            word = word << 8 | (at < length ? data[at] : 0u);
        }
        utlPrint(TACP_DEBUG_HANDLE, "%X ", word, 8u);
        if ((w + 1) % DUMP_WORDS_PER_LINE_f == 0)
            utlPrint(TACP_DEBUG_HANDLE, "\r\n");
    }
}

uint32_t tacpDebugShow(uint16_t handle)
{
    if ((tacpDebugFlags_g & TACP_DEBUG_ALL) == 0)
        return 0;
    utlPrint(handle, "\r\n  TACP\r\n");
    utlPrint(handle, "  %r\r\n", '-', RULE_WIDTH_f);
    utlPrint(handle, "    TACP Debug Options:\r\n");
    if ((tacpDebugFlags_g & TACP_DEBUG_ALL) == TACP_DEBUG_ALL) {
        utlPrint(handle, "      all\r\n");
        return 1;
    }
    for (const flagNameT &flag : FLAG_LINES_f)
        if ((tacpDebugFlags_g & flag.flag) != 0)
            utlPrintString(handle, flag.line);
    return 1;
}

void tacpDebugDisableAll()
{
    tacpDebugFlags_g = 0;
}
