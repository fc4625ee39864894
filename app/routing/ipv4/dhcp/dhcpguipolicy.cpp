// GUI page 3: one object per policy in list order with the options it
// sets itself and the ranges that use it. Each policy is looked up by name
// again after the yield before it, so one destroyed meanwhile is skipped.
#include <cstring>

#include "dhcpgui.h"
#include "gui.h"
#include "guiobject.h"
#include "utldtmsg.h"

namespace {

constexpr uint32_t PAGE_POLICIES_f = 3;
constexpr uint32_t SECONDS_PER_MINUTE_f = 60;
constexpr uint32_t ADDRESS_SIZE_f = 4;

bool sets_f(const dhcpPolicyT *policy, uint8_t code)
{
    return policy->optionLength[code] != 0;
}

// Address n of a list option (its copy holds the addresses as sent).
uint32_t listAddress_f(const dhcpPolicyT *policy, uint8_t code, uint32_t n)
{
    const uint8_t *bytes = policy->value[code].copy + n * ADDRESS_SIZE_f;
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint32_t listCount_f(const dhcpPolicyT *policy, uint8_t code)
{
    return policy->value[code].copy != nullptr ? policy->optionLength[code] / ADDRESS_SIZE_f : 0;
}

void maskFields_f(const dhcpPolicyT *policy)
{
    if (!sets_f(policy, DHCP_OPT_SUBNET_MASK))
        return;
    const uint32_t mask = policy->value[DHCP_OPT_SUBNET_MASK].u32;
    dhcpGuiAddressBytes(38, mask);
    guiAddTextf(65, "%u.%u.%u.%u", mask >> 24, mask >> 16 & 0xFF, mask >> 8 & 0xFF, mask & 0xFF);
}

void routerFields_f(const dhcpPolicyT *policy)
{
    if (!sets_f(policy, DHCP_OPT_ROUTER) || listCount_f(policy, DHCP_OPT_ROUTER) == 0)
        return;
    const uint32_t router = listAddress_f(policy, DHCP_OPT_ROUTER, 0);
    guiAddAddress(14, router);
    dhcpGuiAddressBytes(22, router);
}

void dnsFields_f(const dhcpPolicyT *policy)
{
    const uint32_t count = sets_f(policy, DHCP_OPT_DNS) ? listCount_f(policy, DHCP_OPT_DNS) : 0;
    if (count == 0)
        return;
    const uint32_t first = listAddress_f(policy, DHCP_OPT_DNS, 0);
    guiAddAddress(10, first);
    dhcpGuiAddressBytes(26, first);
    if (count == 1) {
        guiAddTextf(72, "%I", first, 0u);
        return;
    }
    const uint32_t second = listAddress_f(policy, DHCP_OPT_DNS, 1);
    guiAddAddress(11, second);
    dhcpGuiAddressBytes(30, second);
    guiAddTextf(72, "%I, %I", first, 0u, second, 0u);
}

void domainField_f(const dhcpPolicyT *policy)
{
    if (!sets_f(policy, DHCP_OPT_DOMAIN_NAME) || policy->value[DHCP_OPT_DOMAIN_NAME].copy == nullptr)
        return;
    const auto *text = reinterpret_cast<const char *>(policy->value[DHCP_OPT_DOMAIN_NAME].copy);
    guiAddField(12, static_cast<uint32_t>(strnlen(text, policy->optionLength[DHCP_OPT_DOMAIN_NAME])), GUI_FIELD_TEXT,
                text, 0);
}

void leaseFields_f(const dhcpPolicyT *policy)
{
    if (!sets_f(policy, DHCP_OPT_LEASE_TIME))
        return;
    const uint32_t lease = policy->value[DHCP_OPT_LEASE_TIME].u32;
    if (lease == DHCP_LEASE_INFINITE) {
        guiAddText(13, "Infinity");
        return;
    }
    guiAddNumber(13, lease);
    guiAddNumber(34, lease / SECONDS_PER_MINUTE_f);
}

// The names of the ranges that use the policy joined by ", "; nothing
// when no range does.
void rangesField_f(const dhcpPolicyT *policy)
{
    utlDtmsgT *message = nullptr;
    bool none = true;
    utlListIterT iterator;
    utlListIterInit(&iterator, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&iterator))) {
        if (range->policy != policy)
            continue;
        if (none)
            message = utlDtmsgCreate();
        else
            utlDtmsgStringPut(message, ", ");
        utlDtmsgStringPut(message, range->name);
        none = false;
    }
    if (!none)
        dhcpGuiMessageField(71, message);
}

void policyBuild_f(uint32_t row, const dhcpPolicyT *policy)
{
    guiStartObject(DHCP_MODULE_ID, PAGE_POLICIES_f);
    guiAddNumber(DHCP_GUI_FIELD_ROW, row);
    guiAddText(6, policy->name);
    guiAddText(9, policy->basePolicy != nullptr ? policy->basePolicy->name : "None");
    maskFields_f(policy);
    routerFields_f(policy);
    dnsFields_f(policy);
    domainField_f(policy);
    if (sets_f(policy, DHCP_OPT_INTERFACE_MTU))
        guiAddNumberShort(37, policy->value[DHCP_OPT_INTERFACE_MTU].u16);
    leaseFields_f(policy);
    rangesField_f(policy);
    guiEndObject();
}

}  // namespace

void dhcpGuiPoliciesBuild()
{
    uint32_t row = 0;
    for (const dhcpGuiNameT &name : dhcpGuiPolicyNames()) {
        const dhcpPolicyT *policy = dhcpPolicyFind(name.data());
        if (policy == nullptr)
            continue;
        policyBuild_f(++row, policy);
        guiYieldCheck();
    }
}
