// The configuration lines of the IP filters: one ADD IP FILTER line per
// entry, in list order, with its entry number, so that running the lines
// rebuilds every filter as it was.
#include "ipgfiltcmdint.h"
#include "utlprint.h"

namespace {

// Keywords as the command tables spell them (count byte = minimum abbreviation).
const uint8_t *kw_f(const char *keyword) { return reinterpret_cast<const uint8_t *>(keyword); }
const uint8_t *const K_FILTER_f = kw_f("\003FILTER");
const uint8_t *const K_TYPE_f = kw_f("\002TYPE");
const uint8_t *const K_SOURCE_f = kw_f("\002SOURCE");
const uint8_t *const K_ENTRY_f = kw_f("\003ENTRY");
const uint8_t *const K_SMASK_f = kw_f("\002SMASK");
const uint8_t *const K_DESTINATION_f = kw_f("\003DESTINATION");
const uint8_t *const K_DMASK_f = kw_f("\002DMASK");
const uint8_t *const K_LOG_f = kw_f("\003LOG");
const uint8_t *const K_ACTION_f = kw_f("\002ACTION");
const uint8_t *const K_POLICY_f = kw_f("\004POLICY");
const uint8_t *const K_PRIORITY_f = kw_f("\004PRIORITY");
const uint8_t *const K_PROTOCOL_f = kw_f("\004PROTOCOL");
const uint8_t *const K_ICMPTYPE_f = kw_f("\002ICMPTYPE");
const uint8_t *const K_ICMPCODE_f = kw_f("\005ICMPCODE");
const uint8_t *const K_SPORT_f = kw_f("\002SPORT");
const uint8_t *const K_DPORT_f = kw_f("\002DPORT");
const uint8_t *const K_SESSION_f = kw_f("\002SESSION");
const uint8_t *const K_SIZE_f = kw_f("\002SIZE");
const uint8_t *const K_OPTIONS_f = kw_f("\002OPTIONS");

// A value by its keyword's name, or its number when it has none.
void nameOrNumber_f(utlPrintHandleT out, const uint8_t *keyword, uint32_t value, const char *name)
{
    if (name != nullptr && name[0] != '\0')
        utlPrint(out, "%k=%z ", keyword, name);
    else
        utlPrint(out, "%k=%u ", keyword, value);
}

// A mask that differs from the one its address implies.
void maskWrite_f(utlPrintHandleT out, const uint8_t *keyword, const ipFilterAddrPatternT &part)
{
    if (part.mask != ipFilterCmdDefaultMask(part.address))
        utlPrint(out, "%k=%I ", keyword, part.mask, 0);
}

void logWrite_f(utlPrintHandleT out, uint32_t logging)
{
    if (logging == IP_FILTER_LOG_HEAD)
        utlPrint(out, "%k=head ", K_LOG_f);
    else if (logging == IP_FILTER_LOG_DUMP)
        utlPrint(out, "%k=dump ", K_LOG_f);
    else if (logging >= IP_FILT_LOG_BYTES_MIN)
        utlPrint(out, "%k=%u ", K_LOG_f, logging);
}

void actionWrite_f(utlPrintHandleT out, uint32_t type, uint32_t action)
{
    if (type == IP_FILTER_TYPE_POLICY)
        utlPrint(out, "%k=%u ", K_POLICY_f, action);
    else if (type == IP_FILTER_TYPE_PRIORITY)
        nameOrNumber_f(out, K_PRIORITY_f, action, utlCmdKeywordNameGet(action, ipFilterPriorityValues_g));
    else
        utlPrint(out, "%k=%z ", K_ACTION_f, action == IP_FILTER_ACTION_EXCLUDE ? "exclude" : "include");
}

void portsWrite_f(utlPrintHandleT out, const uint8_t *keyword, const ipFilterAddrPatternT &part)
{
    if (part.portAny != 0)
        return;
    if (part.portLow != part.portHigh)
        utlPrint(out, "%k=%u:%u ", keyword, part.portLow, part.portHigh);
    else
        nameOrNumber_f(out, keyword, part.portLow, ipFilterPortName(part.portLow));
}

void icmpWrite_f(utlPrintHandleT out, const ipFilterEntryT &entry)
{
    if (entry.icmpType != IP_FILTER_ICMP_ANY) {
        const auto type = static_cast<uint32_t>(entry.icmpType);
        nameOrNumber_f(out, K_ICMPTYPE_f, type, utlCmdKeywordNameGet(type, ipFilterIcmpTypeValues_g));
    }
    if (entry.icmpCode != IP_FILTER_ICMP_ANY) {
        const auto code = static_cast<uint32_t>(entry.icmpCode);
        const char *name = entry.icmpType != IP_FILTER_ICMP_ANY
                               ? ipFilterIcmpCodeName(static_cast<uint32_t>(entry.icmpType), code)
                               : nullptr;
        nameOrNumber_f(out, K_ICMPCODE_f, code, name);
    }
}

void entryWrite_f(utlPrintHandleT out, uint32_t filter, uint32_t type, const ipFilterEntryT &entry)
{
    utlPrint(out, "add ip %k=%u ", K_FILTER_f, filter);
    nameOrNumber_f(out, K_TYPE_f, type, utlCmdKeywordNameGet(type, ipFilterTypeValues_g));
    utlPrint(out, "%k=%I ", K_SOURCE_f, entry.source.address, 0);
    utlPrint(out, "%k=%u ", K_ENTRY_f, entry.number);
    maskWrite_f(out, K_SMASK_f, entry.source);
    if (entry.destination.address != 0)
        utlPrint(out, "%k=%I ", K_DESTINATION_f, entry.destination.address, 0);
    maskWrite_f(out, K_DMASK_f, entry.destination);
    logWrite_f(out, entry.logging);
    actionWrite_f(out, type, entry.action);
    if (entry.protocolAny == 0)
        nameOrNumber_f(out, K_PROTOCOL_f, entry.protocol,
                       utlCmdKeywordNameGet(entry.protocol, ipFilterProtocolValues_g));
    icmpWrite_f(out, entry);
    portsWrite_f(out, K_SPORT_f, entry.source);
    portsWrite_f(out, K_DPORT_f, entry.destination);
    if (entry.protocolAny == 0 && entry.protocol == IP_FILT_PROTOCOL_TCP && entry.session != IP_FILTER_SESSION_ANY)
        nameOrNumber_f(out, K_SESSION_f, entry.session, utlCmdKeywordNameGet(entry.session, ipFilterSessionValues_g));
    if (entry.size != IP_FILTER_SIZE_ANY)
        utlPrint(out, "%k=%u ", K_SIZE_f, entry.size);
    if (entry.options != IP_FILTER_OPTIONS_ANY)
        utlPrint(out, "%k=%s", K_OPTIONS_f, entry.options != 0 ? "yes" : "no");
    utlPrint(out, "\r\n");
}

}  // namespace

void ipFilterConfigWrite(utlPrintHandleT out)
{
    for (uint32_t filter = 0; filter < IP_FILTER_COUNT; ++filter) {
        const ipFilterT *slot = ipFilterGet(filter);
        if (slot == nullptr || ipFilterExists(filter) == 0)
            continue;
        for (const ipFilterEntryT *entry = slot->first; entry != nullptr; entry = entry->next)
            entryWrite_f(out, filter, slot->type, *entry);
    }
}
