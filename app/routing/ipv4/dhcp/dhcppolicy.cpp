// DHCP policies: finding one by name, the inheritance of options through
// base policies, and creating and destroying policies.
#include "dhcpint.h"
#include "utlstr.h"

namespace {

constexpr const char *TEXT_POLICY_f = "POLICY";
constexpr const char *TEXT_LEASETIME_f = "LEASETIME";
constexpr utlMsgCodeT MSG_POLICY_IN_USE_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_POLICY_IN_USE);
constexpr utlMsgCodeT MSG_BASE_DESTROYED_f = dhcpMsgCode(UTL_MSG_SEVERITY_WARNING, DHCP_MSG_BASE_DESTROYED);

// The first address of the ranges that use the policy, for the refusal of
// its destroy: an address entry that names it (ranges in name order,
// entries in address order), else the first address of a range that names
// it itself, whose entries may all have been skipped or given to static
// entries of other policies. 0 when nothing uses it.
uint32_t policyUserFind_f(const dhcpPolicyT *policy, uint32_t *address)
{
    utlListIterT ranges;
    utlListIterInit(&ranges, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&ranges))) {
        utlListIterT entries;
        utlListIterInit(&entries, range->entries);
        while (const auto *entry = reinterpret_cast<const dhcpEntryT *>(utlListIterNext(&entries))) {
            if (entry->policy == policy) {
                *address = entry->address;
                return 1;
            }
        }
    }
    utlListIterInit(&ranges, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&ranges))) {
        if (range->policy == policy) {
            *address = range->firstAddress;
            return 1;
        }
    }
    return 0;
}

}  // namespace

dhcpPolicyT *dhcpPolicyFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<dhcpPolicyT *>(utlListFindMatch(dhcp_g.policies, reinterpret_cast<uintptr_t>(name)));
}

const dhcpPolicyT *dhcpPolicyOptionOwner(const dhcpPolicyT *policy, uint32_t code)
{
    if (code >= DHCP_OPTION_CODES)
        return nullptr;
    // A base is fixed when its policy is made and only ever cleared, so the chain ends.
    for (; policy != nullptr; policy = policy->basePolicy) {
        if (policy->optionLength[code] != 0)
            return policy;
    }
    return nullptr;
}

uint32_t dhcpPolicyLeaseTimeGet(const dhcpPolicyT *policy)
{
    const dhcpPolicyT *owner = dhcpPolicyOptionOwner(policy, DHCP_OPT_LEASE_TIME);
    return owner == nullptr ? DHCP_LEASE_MINIMUM : owner->value[DHCP_OPT_LEASE_TIME].u32;
}

uint32_t dhcpPolicyCreate(utlPrintHandleT handle, const char *name, uint32_t leaseGiven, uint32_t lease,
                          const char *baseName)
{
    if (name == nullptr || name[0] == '\0') {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, TEXT_POLICY_f);
        return 0;
    }
    if (leaseGiven == 0) {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, TEXT_LEASETIME_f);
        return 0;
    }
    if (dhcpPolicyFind(name) != nullptr) {
        utlMsgPrint(handle, DHCP_MSG_EXISTS, TEXT_POLICY_f);
        return 0;
    }
    dhcpPolicyT *base = nullptr;
    if (baseName != nullptr) {
        base = dhcpPolicyFind(baseName);
        if (base == nullptr) {
            utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, baseName);
            return 0;
        }
    }
    auto *policy = static_cast<dhcpPolicyT *>(utlFreeListGetZeroed(&dhcp_g.policyList));
    if (policy == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_INTERNAL_ERROR);
        return 0;
    }
    utlStrNCpy(policy->name, name, DHCP_NAME_SIZE - 1);
    policy->basePolicy = base;
    policy->optionLength[DHCP_OPT_LEASE_TIME] = 4;
    policy->value[DHCP_OPT_LEASE_TIME].u32 = lease;
    utlListAddTail(dhcp_g.policies, reinterpret_cast<uintptr_t>(policy));
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}

uint32_t dhcpPolicyDestroy(utlPrintHandleT handle, const char *name)
{
    dhcpPolicyT *policy = dhcpPolicyFind(name);
    if (policy == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, name == nullptr ? "" : name);
        return 0;
    }
    uint32_t address = 0;
    if (policyUserFind_f(policy, &address) != 0) {
        utlMsgPrint(handle, MSG_POLICY_IN_USE_f, policy->name, address, 0u);
        return 0;
    }
    utlListIterT others;
    utlListIterInit(&others, dhcp_g.policies);
    while (auto *other = reinterpret_cast<dhcpPolicyT *>(utlListIterNext(&others))) {
        if (other->basePolicy == policy) {
            other->basePolicy = nullptr;
            utlMsgPrint(handle, MSG_BASE_DESTROYED_f, policy->name);
        }
    }
    dhcpPolicyValuesFree(policy);
    utlListFindRemove(dhcp_g.policies, reinterpret_cast<uintptr_t>(policy->name));
    utlFreeListPut(&dhcp_g.policyList, policy);
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}
