// Syslog reception on UDP port 514: a "<priority>text" datagram from a host
// the reception table accepts becomes a SYSLOG record with the sender as
// its origin.
#include <array>
#include <string_view>

#include "ip.h"
#include "logint.h"

namespace {

constexpr char SOURCE_NAME[] = "logosysl";
constexpr uint32_t SEVERITY_TOP = 7;
constexpr uint32_t FACILITY_DIVISOR = 8;
// A priority is 1 to 3 decimal digits of at most 191 (facility 23,
// severity 7); anything else is not a priority.
constexpr uint32_t PRIORITY_DIGITS_MAX = 3;
constexpr uint32_t PRIORITY_MAX = 191;

struct syslogMessageT {
    std::string_view text;
    uint32_t subtype;
    uint32_t severity;
};

// The datagram's text: up to its first control character.
std::string_view textCut_f(const uint8_t *data, uint32_t length)
{
    uint32_t end = 0;
    while (end < length && data[end] >= 0x20)
        ++end;
    return {reinterpret_cast<const char *>(data), end};
}

// Splits the priority off; without a valid one the whole text is the
// message, with subtype 0 and severity 0.
syslogMessageT priorityParse_f(std::string_view text)
{
    const syslogMessageT whole{text, 0, 0};
    if (text.empty() || text[0] != '<')
        return whole;
    uint32_t priority = 0;
    uint32_t digits = 0;
    size_t at = 1;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < PRIORITY_DIGITS_MAX) {
        priority = priority * 10 + static_cast<uint32_t>(text[at] - '0');
        ++digits;
        ++at;
    }
    if (digits == 0 || at >= text.size() || text[at] != '>' || priority > PRIORITY_MAX)
        return whole;
    return {text.substr(at + 1), priority / FACILITY_DIVISOR, SEVERITY_TOP - priority % FACILITY_DIVISOR};
}

}  // namespace

uint32_t logSyslogReceive(const uint8_t *data, uint32_t length, uint32_t source, uint32_t,
                          uint16_t, uint16_t destinationPort)
{
    if (logGlobal_g.logEnabled == 0)
        return 0;
    if (logGlobal_g.receptionEnabled == 0) {
        ++logGlobal_g.rejectedReception;
        return 0;
    }
    // Senders use any source port; only the destination must be ours.
    if ((data == nullptr && length != 0) || destinationPort != LOG_SYSLOG_PORT) {
        ++logProtocolCounters_g.syslogDropped;
        return 0;
    }
    if (logReceiveAccept(logReceiveFind(source), LOG_PROTOCOL_SYSLOG) == 0) {
        ++logProtocolCounters_g.syslogRejected;
        return 0;
    }
    ++logProtocolCounters_g.syslogReceived;
    const syslogMessageT message = priorityParse_f(textCut_f(data, length));
    std::array<char, LOG_RECORD_TEXT_SIZE> text{};
    message.text.copy(text.data(), text.size() - 1);
    logMessageGenerate(SOURCE_NAME, __LINE__, LOG_MODULE_LOG, LOG_TYPE_SYSLOG, message.subtype, message.severity, "",
                       0, source, "%s", text.data());
    return 1;
}

uint32_t logSyslogUdpReceive(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT d = ipUdpDatagramOf(ipHeader);
    return logSyslogReceive(d.data, d.length, d.source, d.destination, d.sourcePort, d.destinationPort);
}
