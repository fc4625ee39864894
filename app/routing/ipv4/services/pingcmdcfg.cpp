// Module Ping's part of the configuration script: the SET PING line of the
// stored ping defaults, the SET TRACE line of the trace defaults, then the
// ping poll lines.
#include <algorithm>

#include "pingcmd.h"
#include "pingcmdint.h"
#include "pingpoll.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// The built-in values the SET PING and SET TRACE lines leave out.
constexpr uint32_t PING_NUMBER_f = 5;
constexpr uint32_t PING_LENGTH_f = 24;
constexpr uint32_t PING_TIMEOUT_f = 1;
constexpr uint32_t PING_DELAY_f = 1;
constexpr uint32_t TRACE_NUMBER_f = 3;
constexpr uint32_t TRACE_TIMEOUT_f = 3;
constexpr uint32_t TRACE_PORT_f = 33434;
constexpr uint32_t TRACE_MINTTL_f = 1;
constexpr uint32_t TRACE_MAXTTL_f = 30;

bool bytesSet_f(const uint8_t *bytes, uint32_t count)
{
    return std::any_of(bytes, bytes + count, [](uint8_t byte) { return byte != 0; });
}

bool ipAddrSet_f(const pingAddrT &address, uint32_t isIpv6)
{
    return isIpv6 != 0 ? bytesSet_f(address.ipv6, sizeof address.ipv6) : address.ipv4 != 0;
}

// A destination given by its host name, quoted when the name needs it.
void hostNameWrite_f(uint32_t out, const char *keyword, const char *name)
{
    const char *quote = utlCmdQuote(name);
    utlPrint(out, "%z=%s%s%s ", keyword, quote, name, quote);
}

// Whether the stored destination or source is worth a line.
bool pingAddressesPresent_f(const pingSessionT &d)
{
    switch (d.type) {
    case PING_ADDR_IP:
        return d.hostName[0] != '\0' || ipAddrSet_f(d.destination, d.destinationIsIpv6) ||
               (d.sourceSet != 0 && ipAddrSet_f(d.source, d.sourceIsIpv6));
    case PING_ADDR_APPLETALK:
    case PING_ADDR_IPX:
    case PING_ADDR_OSI:
        return bytesSet_f(d.destination.bytes, sizeof d.destination.bytes) ||
               bytesSet_f(d.source.bytes, sizeof d.source.bytes);
    case PING_ADDR_IPV6:
        return true;
    default:
        return false;
    }
}

bool pingValuesDiffer_f(const pingSessionT &d)
{
    return d.number != PING_NUMBER_f || d.length != PING_LENGTH_f || d.timeout != PING_TIMEOUT_f ||
           d.delay != PING_DELAY_f || d.tos != 0 || d.patternNotSet == 0 || d.screenOutput == 0;
}

// An NSAP as OSIADDR reads it back: pairs of bytes in hexadecimal, "."
// between them.
void nsapWrite_f(uint32_t out, const pingAddrT &address)
{
    const uint32_t length = std::min<uint32_t>(address.osi.length, sizeof address.osi.nsap);
    for (uint32_t at = 0; at < length; at += 2) {
        if (at != 0)
            utlPrint(out, ".");
        utlPrint(out, "%h", &address.osi.nsap[at], std::min<uint32_t>(2, length - at));
    }
}

// One address of the stored type after its keyword.
void pingAddressWrite_f(uint32_t out, const pingSessionT &d, bool destination)
{
    const pingAddrT &address = destination ? d.destination : d.source;
    const uint32_t isIpv6 = destination ? d.destinationIsIpv6 : d.sourceIsIpv6;
    switch (d.type) {
    case PING_ADDR_APPLETALK:
        utlPrint(out, "%z=%u:%u ", destination ? "APPLEADDR" : "SAPPLEADDRESS", address.appletalk.network,
                 address.appletalk.node);
        break;
    case PING_ADDR_IP:
    case PING_ADDR_IPV6: {
        const char *keyword = destination ? "IPADDRESS" : "SIPADDRESS";
        if (isIpv6 != 0)
            utlPrint(out, "%z=%I6 ", keyword, address.ipv6);
        else if (destination && d.hostName[0] != '\0')
            hostNameWrite_f(out, keyword, d.hostName);
        else if (address.ipv4 != 0)
            utlPrint(out, "%z=%I ", keyword, address.ipv4, 0);
        break;
    }
    case PING_ADDR_IPX:
        utlPrint(out, "%z=%x:%h ", destination ? "IPXADDR" : "SIPXADDRESS", address.ipx.network, 8,
                 address.ipx.node, sizeof address.ipx.node);
        break;
    case PING_ADDR_OSI:
        if (address.osi.length != 0) {
            utlPrint(out, "%z=", destination ? "OSIADDR" : "SOSIADDRESS");
            nsapWrite_f(out, address);
            utlPrint(out, " ");
        }
        break;
    default:
        break;
    }
}

void pingLineWrite_f(uint32_t out)
{
    const pingSessionT &d = pingDefaults_g;
    if (!pingAddressesPresent_f(d) && !pingValuesDiffer_f(d))
        return;
    utlPrint(out, "%z", "SET PING ");
    if (d.destinationSet != 0 || d.hostName[0] != '\0')
        pingAddressWrite_f(out, d, true);
    if (d.sourceSet != 0)
        pingAddressWrite_f(out, d, false);
    if (d.number != PING_NUMBER_f) {
        if (d.number == PING_NUMBER_CONTINUOUS)
            utlPrint(out, "%z=%z ", "NUMBER", "CONTINUOUS");
        else
            utlPrint(out, "%z=%u ", "NUMBER", d.number);
    }
    if (d.length != PING_LENGTH_f)
        utlPrint(out, "%z=%u ", "LENGTH", d.length);
    if (d.timeout != PING_TIMEOUT_f)
        utlPrint(out, "%z=%u ", "TIMEOUT", d.timeout);
    if (d.delay != PING_DELAY_f)
        utlPrint(out, "%z=%u ", "DELAY", d.delay);
    if (d.tos != 0)
        utlPrint(out, "%z=%u ", "TOS", d.tos);
    if (d.patternNotSet == 0)
        utlPrint(out, "%z=%x ", "PATTERN", d.pattern, 8);
    if (d.screenOutput == 0)
        utlPrint(out, "%z=%z ", "SCREENOUTPUT", "No");
    utlPrint(out, "\r\n");
}

void traceAddressWrite_f(uint32_t out, const char *keyword, uint32_t family, const traceAddrT &address)
{
    if (family == TRACE_FAMILY_IPV6) {
        if (bytesSet_f(address.ipv6, sizeof address.ipv6))
            utlPrint(out, "%z=%I6 ", keyword, address.ipv6);
    } else if (address.ipv4 != 0) {
        utlPrint(out, "%z=%I ", keyword, address.ipv4, 0);
    }
}

void traceLineWrite_f(uint32_t out)
{
    const traceSessionT &t = traceDefaults_g;
    if (t.modified == 0)
        return;
    utlPrint(out, "%z", "SET TRACE ");
    if (t.hostName[0] != '\0')
        hostNameWrite_f(out, "IPADDRESS", t.hostName);
    else
        traceAddressWrite_f(out, "IPADDRESS", t.destinationFamily, t.destination);
    traceAddressWrite_f(out, "SOURCE", t.sourceFamily, t.source);
    const struct {
        const char *keyword;
        uint32_t value;
        uint32_t builtIn;
    } numbers[] = {
        {"NUMBER", t.number, TRACE_NUMBER_f}, {"TIMEOUT", t.timeout, TRACE_TIMEOUT_f},
        {"TOS", t.tos, 0},                    {"PORT", t.port, TRACE_PORT_f},
        {"MINTTL", t.minimumTtl, TRACE_MINTTL_f}, {"MAXTTL", t.maximumTtl, TRACE_MAXTTL_f},
    };
    for (const auto &number : numbers)
        if (number.value != number.builtIn)
            utlPrint(out, "%z=%u ", number.keyword, number.value);
    if (t.addressOnly == 0)
        utlPrint(out, "%z=%s ", "ADDRONLY", "No");
    if (t.screenOutput == 0)
        utlPrint(out, "%z=%z ", "SCREENOUTPUT", "No");
    utlPrint(out, "\r\n");
}

}  // namespace

void pingConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, PING_MODULE_ID);
    pingLineWrite_f(handle);
    traceLineWrite_f(handle);
    pingPollConfigWrite(handle);
}
