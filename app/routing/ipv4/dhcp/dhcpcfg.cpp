// The DHCP configuration output: before the IP module's lines the client
// identifier setting, after them the server's state, the policies with
// their own options, the ranges and their static entries. Keywords are
// written whole in lower case and names in double quotes, so every line
// reads back as it was typed.
#include "dhcpcmd.h"
#include "utllayout.h"

namespace {

constexpr uint8_t PART_BOTH_f = 0;
constexpr uint8_t PART_PRE_IP_f = 1;
constexpr uint8_t PART_POST_IP_f = 2;
constexpr uint32_t HEX_TEXT_SIZE_f = 40;

const char *kw_f(const char *keyword) { return utlCmdKeywordText(keyword); }

void policyWrite_f(utlPrintHandleT out, const dhcpPolicyT *policy)
{
    utlPrint(out, "create dhcp %z=\"%s\" %z=", kw_f(DHCP_KW_POLICY), policy->name, kw_f(DHCP_KW_LEASETIME));
    const uint32_t lease = policy->value[DHCP_OPT_LEASE_TIME].u32;
    if (lease == DHCP_LEASE_INFINITE)
        utlPrint(out, "infinity");
    else
        utlPrint(out, "%u", lease);
    if (policy->basePolicy != nullptr)
        utlPrint(out, " %z=\"%s\"", kw_f(DHCP_KW_INHERIT), policy->basePolicy->name);
    utlPrint(out, "\r\n");
    for (uint32_t code = 1; code < DHCP_OPTION_CODES; ++code) {
        const char *keyword = dhcpOptionInfo_g[code].keyword;
        if (code == DHCP_OPT_LEASE_TIME || keyword == nullptr || policy->optionLength[code] == 0)
            continue;
        utlPrint(out, "add dhcp %z=\"%s\" %z=", kw_f(DHCP_KW_POLICY), policy->name, kw_f(keyword));
        dhcpCmdValuePrint(out, policy, code, DHCP_FORM_CONFIG, 0);
        utlPrint(out, "\r\n");
    }
}

void rangeWrite_f(utlPrintHandleT out, const dhcpRangeT *range)
{
    utlPrint(out, "create dhcp %z=\"%s\" %z=\"%s\" %z=%I %z=%u", kw_f(DHCP_KW_RANGE), range->name,
             kw_f(DHCP_KW_POLICY), range->policy != nullptr ? range->policy->name : "", kw_f(DHCP_KW_IP),
             range->firstAddress, 0, kw_f(DHCP_KW_NUMBER), range->lastAddress - range->firstAddress + 1);
    if (range->gateway != 0)
        utlPrint(out, " %z=%I", kw_f(DHCP_KW_GATEWAY), range->gateway, 0);
    if (range->probeType == DHCP_PROBE_ARP)
        utlPrint(out, " %z=%s", kw_f(DHCP_KW_PROBE), "ARP");
    utlPrint(out, "\r\n");
}

void staticEntriesWrite_f(utlPrintHandleT out, const dhcpRangeT *range)
{
    utlListIterT iterator;
    if (!dhcpCmdIterStart(&iterator, range->entries))
        return;
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&iterator));
        if (entry->type != DHCP_TYPE_STATIC)
            continue;
        char hardware[HEX_TEXT_SIZE_f];
        if (dhcpHexStringFormat(hardware, sizeof hardware, entry->clientIdLength, entry->clientId) == 0)
            continue;
        utlPrint(out, "add dhcp %z=\"%s\" %z=%I %z=%s", kw_f(DHCP_KW_RANGE), range->name, kw_f(DHCP_KW_IP),
                 entry->address, 0, kw_f(DHCP_KW_ADDRESS), hardware);
        if (entry->policy != nullptr && entry->policy != range->policy)
            utlPrint(out, " %z=\"%s\"", kw_f(DHCP_KW_POLICY), entry->policy->name);
        utlPrint(out, "\r\n");
    }
}

void preIpWrite_f(utlPrintHandleT out)
{
    printConfigHeader(out, "DHCP (Pre IP)");
    if (dhcp_g.extendedClientId != 0)
        utlPrint(out, "set dhcp %z=on\r\n", kw_f(DHCP_KW_EXTENDID));
}

void postIpWrite_f(utlPrintHandleT out)
{
    printConfigHeader(out, "DHCP (Post IP)");
    if (dhcp_g.serverEnabled == 1)
        utlPrint(out, "enable dhcp\r\n");
    if (dhcp_g.bootpEnabled == 1)
        utlPrint(out, "enable dhcp %z\r\n", kw_f(DHCP_KW_BOOTP));
    utlListIterT iterator;
    if (dhcpCmdIterStart(&iterator, dhcp_g.policies))
        while (utlListIterValid(&iterator))
            policyWrite_f(out, reinterpret_cast<const dhcpPolicyT *>(utlListIterNext(&iterator)));
    if (dhcpCmdIterStart(&iterator, dhcp_g.ranges))
        while (utlListIterValid(&iterator))
            rangeWrite_f(out, reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator)));
    if (dhcpCmdIterStart(&iterator, dhcp_g.ranges))
        while (utlListIterValid(&iterator))
            staticEntriesWrite_f(out, reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator)));
}

}  // namespace

void dhcpConfigWrite(uint16_t handle, uint8_t part)
{
    if (part == PART_BOTH_f || part == PART_PRE_IP_f)
        preIpWrite_f(handle);
    if (part == PART_BOTH_f || part == PART_POST_IP_f)
        postIpWrite_f(handle);
}
