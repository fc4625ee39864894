// The filter displays: the table heading, and per filter its entries in
// three lines each and its counters.
#include "cmd.h"
#include "ipgfilt.h"
#include "ipgfiltint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_f = 78;
constexpr uint32_t INDENT_f = 6;
constexpr int32_t COL_PORT_f = 14;
constexpr int32_t COL_ADDRESS_f = 16;
constexpr int32_t COL_SESSION_f = 12;
constexpr uint32_t PACE_EVERY_f = 10;
constexpr uint32_t PROTO_ICMP_f = 1;
constexpr uint32_t PROTO_TCP_f = 6;
constexpr uint32_t PROTO_UDP_f = 17;

struct textT {
    char text[40];
};

bool PortsShown(const ipFilterEntryT *entry)
{
    return entry->protocolAny == 0 && (entry->protocol == PROTO_TCP_f || entry->protocol == PROTO_UDP_f);
}

textT PortText(const ipFilterEntryT *entry, const ipFilterAddrPatternT &part)
{
    textT t{};
    if (!PortsShown(entry))
        utlSprint(t.text, "---");
    else if (part.portAny != 0)
        utlSprint(t.text, "Any");
    else
        utlSprint(t.text, "%u:%u", static_cast<uint32_t>(part.portLow), static_cast<uint32_t>(part.portHigh));
    return t;
}

textT AddressText(const ipFilterAddrPatternT &part, uint32_t value)
{
    textT t{};
    if (part.address == 0 && part.mask == 0)
        utlSprint(t.text, "Any");
    else
        utlSprint(t.text, "%I", value, 0u);
    return t;
}

textT ProtocolText(const ipFilterEntryT *entry)
{
    textT t{};
    if (entry->protocolAny != 0) {
        utlSprint(t.text, "Any");
        return t;
    }
    switch (entry->protocol) {
    case PROTO_TCP_f:
        utlSprint(t.text, "TCP");
        break;
    case PROTO_UDP_f:
        utlSprint(t.text, "UDP");
        break;
    case 89:
        utlSprint(t.text, "OSPF");
        break;
    case 8:
        utlSprint(t.text, "EGP");
        break;
    case PROTO_ICMP_f: {
        char type[8];
        char code[8];
        if (entry->icmpType == IP_FILTER_ICMP_ANY)
            utlSprint(type, "(**/");
        else
            utlSprint(type, "(%U/", static_cast<uint32_t>(entry->icmpType), 2);
        if (entry->icmpCode == IP_FILTER_ICMP_ANY)
            utlSprint(code, "**)");
        else
            utlSprint(code, "%U)", static_cast<uint32_t>(entry->icmpCode), 2);
        utlSprint(t.text, "ICMP%s%s", type, code);
        break;
    }
    default:
        utlSprint(t.text, "%u", static_cast<uint32_t>(entry->protocol));
        break;
    }
    return t;
}

const char *SessionText(const ipFilterEntryT *entry)
{
    if (entry->protocolAny != 0 || entry->protocol != PROTO_TCP_f)
        return "---";
    return ipFilterSessionName(entry->session);
}

textT SizeText(const ipFilterEntryT *entry)
{
    textT t{};
    if (entry->size == IP_FILTER_SIZE_ANY)
        utlSprint(t.text, "Any");
    else
        utlSprint(t.text, "%u", entry->size);
    return t;
}

const char *OptionsText(const ipFilterEntryT *entry)
{
    if (entry->options == IP_FILTER_OPTIONS_ANY)
        return "Any";
    return entry->options != 0 ? "Yes" : " No";
}

textT PatternText(const ipFilterEntryT *entry)
{
    textT t{};
    const ipFilterAddrPatternT &source = entry->source;
    const ipFilterAddrPatternT &destination = entry->destination;
    const char *name = "General";
    if (entry->patternType == IP_FILTER_PATTERN_SPECIFIC)
        name = "Specific";
    else if (source.pattern == IP_FILTER_PATTERN_ANY && destination.pattern == IP_FILTER_PATTERN_ANY)
        name = "Any";
    utlSprint(t.text, "%s%s", name, entry->attributes != 0 ? "*" : "");
    return t;
}

textT ActionText(uint32_t type, const ipFilterEntryT *entry)
{
    textT t{};
    if (type == IP_FILTER_TYPE_POLICY) {
        utlSprint(t.text, "%u", static_cast<uint32_t>(entry->action));
    } else if (type == IP_FILTER_TYPE_PRIORITY) {
        if (entry->action <= 7)
            utlSprint(t.text, "P%u", 7u - entry->action);
        else
            utlSprint(t.text, "None");
    } else if (entry->action == IP_FILTER_ACTION_INCLUDE) {
        utlSprint(t.text, "Include");
    } else if (entry->action == IP_FILTER_ACTION_EXCLUDE) {
        utlSprint(t.text, "Exclude");
    } else {
        utlSprint(t.text, "None");
    }
    return t;
}

textT LoggingText(const ipFilterEntryT *entry)
{
    textT t{};
    switch (entry->logging) {
    case IP_FILTER_LOG_OFF:
        utlSprint(t.text, "Off ");
        break;
    case IP_FILTER_LOG_HEAD:
    case 3:
        utlSprint(t.text, "Head");
        break;
    case IP_FILTER_LOG_DUMP:
        utlSprint(t.text, "Dump");
        break;
    default:
        utlSprint(t.text, "%u", static_cast<uint32_t>(entry->logging));
        break;
    }
    return t;
}

void EntryShow(utlPrintHandleT out, uint32_t type, const ipFilterEntryT *entry)
{
    const ipFilterAddrPatternT &source = entry->source;
    const ipFilterAddrPatternT &destination = entry->destination;
    utlPrint(out, "%U %w%w%w%w%s\r\n", entry->number, 5, PortText(entry, source).text, COL_PORT_f,
             AddressText(source, source.address).text, COL_ADDRESS_f, AddressText(source, source.mask).text,
             COL_ADDRESS_f, SessionText(entry), COL_SESSION_f, SizeText(entry).text);
    utlPrint(out, "%r%w%w%w%w%s\r\n", ' ', INDENT_f, PortText(entry, destination).text, COL_PORT_f,
             AddressText(destination, destination.address).text, COL_ADDRESS_f,
             AddressText(destination, destination.mask).text, COL_ADDRESS_f, ProtocolText(entry).text,
             COL_SESSION_f, OptionsText(entry));
    utlPrint(out, "%r%w%w%w%u\r\n", ' ', INDENT_f, PatternText(entry).text, COL_PORT_f,
             ActionText(type, entry).text, COL_ADDRESS_f, LoggingText(entry).text, COL_ADDRESS_f, entry->matches);
}

// The first entry numbered above `after`: entries are numbered in list
// order, so a display that lets other commands run between its rows finds
// its place again even when entries came or went meanwhile.
const ipFilterEntryT *EntryAfter(const ipFilterT *filter, uint32_t after)
{
    const ipFilterEntryT *entry = filter->first;
    while (entry != nullptr && entry->number <= after)
        entry = entry->next;
    return entry;
}

// The entries and counters of one filter; false when the reader quit.
bool EntriesShow(utlPrintHandleT out, uint32_t number)
{
    const ipFilterT *filter = ipFilterGet(number);
    if (filter == nullptr)
        return true;
    uint32_t shown = 0;
    uint32_t last = 0;
    for (const ipFilterEntryT *entry = filter->first; entry != nullptr; entry = EntryAfter(filter, last)) {
        EntryShow(out, filter->type, entry);
        last = entry->number;
        if (++shown % PACE_EVERY_f == 0 && cmdOutputPace(out) == 0)
            return false;
    }
    utlPrint(out, "\r\n     Requests: %U   Passes: %U   Fails: %U\r\n", filter->requests, -10, filter->passes, -10,
             filter->fails, -10);
    return cmdOutputPace(out) != 0;
}

}  // namespace

const char *ipFilterSessionName(uint32_t session)
{
    switch (session) {
    case IP_FILTER_SESSION_START:
        return "Start";
    case IP_FILTER_SESSION_ESTABLISHED:
        return "Established";
    default:
        return "Any";
    }
}

void ipFilterEntriesShow(utlPrintHandleT out, uint32_t number) { EntriesShow(out, number); }

void ipFilterShow(utlPrintHandleT out, uint32_t number)
{
    const bool all = number == IP_FILTER_ALL;
    if ((all && ipFilterCount() == 0) || (!all && ipFilterExists(number) == 0)) {
        utlPrint(out, "No IP Filters defined...\r\n");
        return;
    }
    utlPrint(out, "\r\nIP Filters\r\n%r\r\n", '-', RULE_f);
    utlPrint(out, "No.  Filter Type\r\n");
    utlPrint(out, " Ent. Source Port%rSource Address%rSource Mask%rSession%rSize\r\n", ' ', 3, ' ', 2, ' ', 5, ' ',
             5);
    utlPrint(out, "%rDest. Port%rDest. Address%rDest. Mask%rProt.(T/C)%rOptions\r\n", ' ', INDENT_f, ' ', 4, ' ', 3,
             ' ', 6, ' ', 2);
    utlPrint(out, "%rPattern Type%rAct/Pol/Pri%rLogging%rMatches\r\n%r\r\n", ' ', INDENT_f, ' ', 2, ' ', 5, ' ', 9,
             '-', RULE_f);
    for (uint32_t filter = all ? 0 : number; filter < IP_FILTER_COUNT && (all || filter == number); ++filter) {
        if (ipFilterExists(filter) == 0)
            continue;
        utlPrint(out, "%U %w\r\n", filter, -4, ipFilterTypeName(filter), 8);
        if (!EntriesShow(out, filter))
            return;
    }
}
