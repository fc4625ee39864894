// SHOW DHCP: the server's settings, its policies and ranges, the message
// counters and the unit's own DHCP clients; and the walks over policies and ranges that the
// displays take up again by name after waiting for their reader.
#include <cstring>

#include "dhcpcmd.h"
#include "ipgip.h"
#include "utlstr.h"

namespace {

constexpr int32_t CONTINUED_f = 26;  // spaces before a further policy or range name

const char *state_f(uint32_t on) { return on != 0 ? "enabled" : "disabled"; }

void policiesPrint_f(utlPrintHandleT out)
{
    utlPrint(out, "  Policies %r ", '.', 15);
    utlListIterT iterator;
    if (!dhcpCmdIterStart(&iterator, dhcp_g.policies) || !utlListIterValid(&iterator)) {
        utlPrint(out, "none currently defined\r\n");
        return;
    }
    for (bool first = true; utlListIterValid(&iterator); first = false) {
        const auto *policy = reinterpret_cast<const dhcpPolicyT *>(utlListIterNext(&iterator));
        if (!first)
            utlPrint(out, "%r ", ' ', CONTINUED_f);
        utlPrint(out, "%s\r\n", policy->name);
    }
}

void rangesPrint_f(utlPrintHandleT out)
{
    utlPrint(out, "  Ranges %r ", '.', 17);
    utlListIterT iterator;
    if (!dhcpCmdIterStart(&iterator, dhcp_g.ranges) || !utlListIterValid(&iterator)) {
        utlPrint(out, "none currently defined\r\n");
        return;
    }
    for (bool first = true; utlListIterValid(&iterator); first = false) {
        const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator));
        if (!first)
            utlPrint(out, "%r ", ' ', CONTINUED_f);
        utlPrint(out, "%s ( %I - %I )\r\n", range->name, range->firstAddress, 0, range->lastAddress, 0);
    }
}

// The identifier text of a client: at most 40 characters.
constexpr uint32_t CLIENT_ID_TEXT_SIZE_f = 41;

void clientPrint_f(utlPrintHandleT out, const dhcpClientT *client)
{
    char identifier[CLIENT_ID_TEXT_SIZE_f] = "";
    dhcpHexStringFormat(identifier, sizeof identifier, client->clientIdLength, client->clientId);
    utlPrint(out, "  Interface %r %j\r\n", '.', 14, ipLogIntGetIfId(client->ipIntIndex, client->logIntNumber),
             client->logIntNumber, 0);
    utlPrint(out, "  Client Identifier %r %s\r\n", '.', 6, identifier);
    utlPrint(out, "  State %r %s\r\n", '.', 18, dhcpClientStateText(client->state));
    if (client->state == DHCP_CLIENT_REFUSED)
        return;
    utlPrint(out, "  Server %r %I\r\n", '.', 17, client->serverId, 0);
    utlPrint(out, "  Assigned Domain %r %s\r\n", '.', 8, client->assignedDomain);
    utlPrint(out, "  Assigned IP %r %I\r\n", '.', 12, client->assignedAddress, 0);
    utlPrint(out, "  Assigned Mask %r %I\r\n", '.', 10, client->assignedMask, 0);
    utlPrint(out, "  Assigned Gateway %r %I\r\n", '.', 7, client->assignedGateway, 0);
    utlPrint(out, "  Assigned DNS %r %I", '.', 11, client->assignedDns1, 0);
    if (client->assignedDns2 != 0)
        utlPrint(out, " %I", client->assignedDns2, 0);
    utlPrint(out, "\r\n");
    utlPrint(out, "  Assigned Lease %r %u\r\n", '.', 9, client->leaseTime);
    utlPrint(out, "\r\n");
}

// Each client is printed from a copy, and the walk goes on from its key:
// a client may stop while the reader holds the display up.
void clientsPrint_f(utlPrintHandleT out)
{
    if (dhcp_g.clientCount == 0)
        return;
    utlPrint(out, "\r\n\r\nDHCP Client\r\n\r\n");
    dhcpClientT shown{};
    for (const dhcpClientT *client = dhcpClientNext(nullptr); client != nullptr; client = dhcpClientNext(&shown)) {
        shown = *client;
        clientPrint_f(out, &shown);
    }
}

}  // namespace

bool dhcpCmdIterStart(utlListIterT *iterator, utlListT list)
{
    return list != nullptr && utlListIterInit(iterator, list) == 0;
}

const dhcpPolicyT *dhcpCmdPolicyAfter(const char *name)
{
    utlListIterT iterator;
    if (!dhcpCmdIterStart(&iterator, dhcp_g.policies))
        return nullptr;
    bool found = name == nullptr;
    while (utlListIterValid(&iterator)) {
        const auto *policy = reinterpret_cast<const dhcpPolicyT *>(utlListIterNext(&iterator));
        if (found)
            return policy;
        found = utlStringCaseCompare(policy->name, name) == 0;
    }
    return nullptr;
}

const dhcpRangeT *dhcpCmdRangeAfter(const char *name)
{
    utlListIterT iterator;
    if (!dhcpCmdIterStart(&iterator, dhcp_g.ranges))
        return nullptr;
    while (utlListIterValid(&iterator)) {
        const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator));
        if (name == nullptr || utlStringCaseCompare(range->name, name) > 0)
            return range;
    }
    return nullptr;
}

void dhcpCmdRangesWalk(utlPrintHandleT out, bool (*show)(utlPrintHandleT out, const dhcpRangeT *range))
{
    // Other lines may run while the reader holds the display up: the walk
    // goes on from the name of the range last shown.
    char shown[DHCP_NAME_SIZE];
    for (const dhcpRangeT *range = dhcpCmdRangeAfter(nullptr); range != nullptr; range = dhcpCmdRangeAfter(shown)) {
        std::memcpy(shown, range->name, sizeof shown);
        if (!show(out, range))
            return;
    }
}

const dhcpRangeT *dhcpCmdRangeNamed(const cmdContextT *context, const dhcpCmdParamsT *params)
{
    const dhcpRangeT *range = dhcpRangeFind(params->range);
    if (range == nullptr)
        dhcpCmdMessage(context, DHCP_MSG_NAME_NOT_FOUND, utlCmdKeywordText(DHCP_KW_RANGE),
                       params->range);
    return range;
}

void dhcpCmdShow(utlPrintHandleT out)
{
    utlPrint(out, "\r\nDHCP Server\r\n\r\n");
    utlPrint(out, "  State %r %s\r\n", '.', 18, state_f(dhcp_g.serverEnabled));
    utlPrint(out, "  BOOTP Status %r %s\r\n", '.', 11, state_f(dhcp_g.bootpEnabled));
    utlPrint(out, "  Extended Client ID %r %s\r\n", '.', 5, state_f(dhcp_g.extendedClientId));
    utlPrint(out, "  Debug Status %r %s\r\n", '.', 11, state_f(dhcp_g.debugEnabled));
    policiesPrint_f(out);
    rangesPrint_f(out);
    utlPrint(out, "  In Messages %r %u\r\n", '.', 12, dhcp_g.inMessages);
    utlPrint(out, "  Out Messages %r %u\r\n", '.', 11, dhcp_g.outMessages);
    utlPrint(out, "  In DHCP Messages %r %u\r\n", '.', 7, dhcp_g.inDhcp);
    utlPrint(out, "  Out DHCP Messages %r %u\r\n", '.', 6, dhcp_g.outDhcp);
    utlPrint(out, "  In BOOTP Messages %r %u\r\n", '.', 6, dhcp_g.inBootp);
    utlPrint(out, "  Out BOOTP Messages %r %u\r\n", '.', 5, dhcp_g.outBootp);
    clientsPrint_f(out);
}

int32_t dhcpCmdShowHandler(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    dhcpCmdShow(static_cast<utlPrintHandleT>(context->handle));
    return 1;
}
