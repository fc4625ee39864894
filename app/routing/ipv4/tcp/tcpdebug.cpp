// TCP's trace output in five categories (OUT, IN, MAIN, EVENT, STATE) to
// the session that enabled it, the segment traces, the debug counters, the
// module's SHOW DEBUG section, and the names displays and traces use.
#include <cstdarg>

#include "ipgoutput.h"
#include "shell_cmd_debug.h"
#include "tcpint.h"

uint32_t tcpDebugFlags_g = 0;
utlPrintHandleT tcpDebugHandle_g = UTL_PRINT_HANDLE_CONSOLE;
tcpDebugCountersT tcpDebugCounters_g{};

namespace {

constexpr const char *STATE_NAMES_f[] = {"FREE",  "CLOSD", "LISTN", "SYNSN", "SYNRC", "ESTAB", "FINW1",
                                         "FINW2", "CLOSW", "LSTAK", "CLOSG", "TIMEW", "DELET"};
constexpr const char *OUTPUT_NAMES_f[] = {"IDLE", "PERST", "TRANS", "RETRN"};
constexpr const char *EVENT_NAMES_f[] = {"NONE", "SEND", "PERSIST", "RETRANSMIT", "DELETE", "KEEPALIVE", "     ???",
                                         "   other"};

struct categoryT {
    uint32_t bit;
    const char *prefix;
    const char *name;
};
constexpr categoryT CATEGORIES_f[] = {{TCP_DEBUG_OUT, "TCP_OUT", "OUT"},
                                      {TCP_DEBUG_IN, "TCP_IN", "IN"},
                                      {TCP_DEBUG_MAIN, "TCP_MAIN", "MAIN"},
                                      {TCP_DEBUG_EVENT, "TCP_EVENT", "EVENT"},
                                      {TCP_DEBUG_STATE, "TCP_STATE", "STATE"}};

void flags_f(char *letters, uint8_t flags)
{
    constexpr uint8_t ORDER[] = {TCP_SYN, TCP_FIN, TCP_RST, TCP_ACK, TCP_PSH, TCP_URG};
    constexpr char LETTERS[] = "SFRAPU";
    for (uint32_t i = 0; i < 6; ++i)
        letters[i] = (flags & ORDER[i]) != 0 ? LETTERS[i] : '_';
    letters[6] = '\0';
}

}  // namespace

const char *tcpStateName(uint32_t state)
{
    return state < std::size(STATE_NAMES_f) ? STATE_NAMES_f[state] : "?";
}

const char *tcpOutputStateName(uint32_t state)
{
    return state < std::size(OUTPUT_NAMES_f) ? OUTPUT_NAMES_f[state] : "?";
}

const char *tcpEventName(uint32_t event)
{
    return EVENT_NAMES_f[event < 6 ? event : 7];
}

void tcpTrace(uint32_t category, const char *stem, uint32_t line, const char *format, ...)
{
    for (const categoryT &entry : CATEGORIES_f) {
        if (entry.bit != category)
            continue;
        // Event traces start on a new line without the tab.
        if (category == TCP_DEBUG_EVENT)
            utlPrint(tcpDebugHandle_g, "\r\n%s:%s:%u ", entry.prefix, stem, line);
        else
            utlPrint(tcpDebugHandle_g, "\r\n\t%s:%s:%u ", entry.prefix, stem, line);
    }
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(tcpDebugHandle_g, format, arguments);
    va_end(arguments);
}

void tcpTraceSegmentIn(const uint8_t *ip, const uint8_t *tcp, const tcpTcbT *tcb, uint32_t dataLength)
{
    if ((tcpDebugFlags_g & TCP_DEBUG_IN) == 0)
        return;
    char letters[7];
    flags_f(letters, tcp[13]);
    utlPrint(tcpDebugHandle_g, "\r\nTCP_IN:%u %s %I:%u > %I:%u pkt:%y\r\n", __LINE__, letters, ipGet32(ip + 12), 0,
             ipGet16(tcp), ipGet32(ip + 16), 0, ipGet16(tcp + 2), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ip)));
    utlPrint(tcpDebugHandle_g, "    seq:%u ack:%u", ipGet32(tcp + 4), ipGet32(tcp + 8));
    utlPrint(tcpDebugHandle_g, " tcbId:%y State:%s len:%u\r\n", tcb != nullptr ? tcb->tcbId : 0,
             tcpStateName(tcb != nullptr ? tcb->tcpConnState : TCP_STATE_FREE), dataLength);
}

void tcpTraceSegmentOut(const tcpTcbT *tcb, const uint8_t *tcp, uint32_t dataLength)
{
    if ((tcpDebugFlags_g & TCP_DEBUG_OUT) == 0)
        return;
    char letters[7];
    flags_f(letters, tcp[13]);
    const uint8_t *ip = tcp - 20;
    utlPrint(tcpDebugHandle_g, "\r\nTCP_OUT:%u %s %I:%u > %I:%u \r\n", __LINE__, letters, ipGet32(ip + 12), 0,
             ipGet16(tcp), ipGet32(ip + 16), 0, ipGet16(tcp + 2));
    utlPrint(tcpDebugHandle_g, "    seq:%u ack:%u tcbId:%y State:%s slen:%u\r\n", ipGet32(tcp + 4), ipGet32(tcp + 8),
             tcb != nullptr ? tcb->tcbId : 0, tcpStateName(tcb != nullptr ? tcb->tcpConnState : TCP_STATE_FREE),
             dataLength);
}

void tcpDebugCountersShow(utlPrintHandleT handle)
{
    utlPrint(handle, "\r\n\r\n  TCP Debug counters (only shown if tcp debuging is enabled)\r\n  %r\r\n\r\n", '=', 54);
    utlPrint(handle, "  Tcp Timer magic ivalid: %U   TCP timer id ivalid:  %U\r\n", tcpDebugCounters_g.timerMagic, 5,
             tcpDebugCounters_g.timerId, 5);
    utlPrint(handle, "  Output Evnt Magic Ivld: %U   Output Event id ivld: %U\r\n", tcpDebugCounters_g.eventMagic, 5,
             tcpDebugCounters_g.eventId, 5);
}

uint32_t tcpDebugShow(uint32_t handle)
{
    (void)handle;
    if (tcpDebugFlags_g == 0)
        return 0;
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const categoryT &entry : CATEGORIES_f)
        shellDebugShowItem(entry.name, "ON", (tcpDebugFlags_g & entry.bit) != 0 ? 1 : 0);
    return 1;
}
