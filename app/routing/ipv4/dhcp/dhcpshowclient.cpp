// SHOW DHCP CLIENT: the entry of one address, or the entries of one range
// or of every range, one line each: address, client identifier, state,
// type and the end of the lease.
#include <cstring>
#include <iterator>

#include "dhcpcmd.h"

namespace {

constexpr uint32_t STATE_COLUMN_f = 43;
constexpr uint32_t CLIENT_ID_TEXT_MAX_f = 24;
constexpr int32_t STATE_WIDTH_f = 8;
constexpr int32_t TYPE_WIDTH_f = 7;
constexpr int32_t RULE_f = 79;
constexpr const char *COLUMNS_f = "IP Address      ClientId                   State   Type   Expiry";
constexpr const char *STATES_f[] = {"unused", "reclaim", "inuse", "offered"};
constexpr const char *TYPES_f[] = {"unused", "auto", "dyn", "static"};

void heading_f(utlPrintHandleT out, const char *title)
{
    utlPrint(out, "\r\n\r\n%s\r\n\r\n%s\r\n%r\r\n", title, COLUMNS_f, '-', RULE_f);
}

// The lines of the range's addresses that have entries, first to last;
// false when the reader quit. A range destroyed while the display waited
// for its reader ends its lines there.
bool rangeLinesPrint_f(utlPrintHandleT out, const dhcpRangeT *range)
{
    char name[DHCP_NAME_SIZE];
    std::memcpy(name, range->name, sizeof name);
    const uint32_t last = range->lastAddress;
    for (uint32_t address = range->firstAddress; address <= last; ++address) {
        const dhcpEntryT *entry = dhcpEntryFindByAddress(address);
        if (entry == nullptr || entry->range != range)
            continue;
        dhcpCmdEntryLinePrint(out, entry);
        if (cmdOutputPace(out) == 0)
            return false;
        if (dhcpRangeFind(name) != range)
            break;
    }
    utlPrint(out, "\r\n");
    return true;
}

}  // namespace

const char *dhcpEntryStateText(uint16_t state) { return state < std::size(STATES_f) ? STATES_f[state] : ""; }

const char *dhcpEntryTypeText(uint16_t type) { return type < std::size(TYPES_f) ? TYPES_f[type] : ""; }

void dhcpCmdEntryLinePrint(utlPrintHandleT out, const dhcpEntryT *entry)
{
    uint32_t column = utlPrint(out, "%I ", entry->address, 1);
    if (entry->clientIdLength > 0) {
        char text[CLIENT_ID_TEXT_MAX_f + 1];
        if (dhcpHexStringFormat(text, sizeof text, entry->clientIdLength, entry->clientId) > 0)
            column += utlPrint(out, "%s", text);
    }
    utlPrint(out, "%r", ' ', static_cast<int32_t>(STATE_COLUMN_f) - static_cast<int32_t>(column));
    utlPrint(out, "%w%w", dhcpEntryStateText(entry->state), STATE_WIDTH_f, dhcpEntryTypeText(entry->type),
             TYPE_WIDTH_f);
    if (entry->leaseTime == DHCP_LEASE_INFINITE) {
        utlPrint(out, "never");
    } else if (entry->state == DHCP_STATE_IN_USE) {
        utlDateTimeT end = entry->leaseStart;
        dhcpDateTimeAddSeconds(&entry->leaseStart, &end, entry->leaseTime);
        utlPrint(out, "%D %T", &end, &end);
    }
    utlPrint(out, "\r\n");
}

int32_t dhcpCmdShowClient(cmdContextT *context, const utlCmdRecordT *)
{
    const dhcpCmdParamsT *params = dhcpCmdParams(context);
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const dhcpCmdSlotT &client = params->slot[DHCP_P_IP];
    if (client.hasValue != 0) {
        const dhcpEntryT *entry = dhcpEntryFindByAddress(client.value);
        if (entry == nullptr) {
            utlPrint(out, "\r\n\r\nDHCP client entry not defined.\r\n");
            return 1;
        }
        heading_f(out, "DHCP Client Entry");
        dhcpCmdEntryLinePrint(out, entry);
        return 1;
    }
    if (params->slot[DHCP_P_RANGE].hasValue != 0) {
        const dhcpRangeT *range = dhcpCmdRangeNamed(context, params);
        if (range == nullptr)
            return 0;
        heading_f(out, "DHCP Client Entries");
        rangeLinesPrint_f(out, range);
        return 1;
    }
    if (dhcpCmdRangeAfter(nullptr) == nullptr) {
        utlPrint(out, "\r\n\r\nNo DHCP ranges are currently defined\r\n");
        return 1;
    }
    heading_f(out, "DHCP Client Entries");
    dhcpCmdRangesWalk(out, rangeLinesPrint_f);
    return 1;
}
