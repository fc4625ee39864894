// DHCP ranges: finding one by name and creating one with an address entry
// for every usable address of its block.
#include "dhcpint.h"
#include "shim_file_replace.h"
#include "utlstr.h"

namespace {

constexpr const char *TEXT_RANGE_f = "RANGE";
constexpr const char *TEXT_POLICY_f = "POLICY";
constexpr const char *TEXT_IP_f = "IP";
constexpr const char *TEXT_NUMBER_f = "NUMBER";
constexpr const char *TEXT_NETWORK_f = "network";
constexpr const char *TEXT_BROADCAST_f = "broadcast";
constexpr uint64_t ADDRESS_END_f = 0xFFFFFFFF;  // first + count may not reach it
constexpr utlMsgCodeT MSG_TOO_LARGE_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_RANGE_TOO_LARGE);
constexpr utlMsgCodeT MSG_OVERLAP_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_RANGE_OVERLAP);
constexpr utlMsgCodeT MSG_FILE_WRITE_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_FILE_WRITE);
constexpr utlMsgCodeT MSG_SKIPPED_f = dhcpMsgCode(UTL_MSG_SEVERITY_WARNING, DHCP_MSG_ADDRESS_SKIPPED);
constexpr utlMsgCodeT MSG_PROBE_GATEWAY_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_PROBE_GATEWAY);

// The first of RANGE, POLICY, IP and NUMBER that was not given, or nullptr.
const char *missingParameter_f(const dhcpRangeGivenT *given)
{
    if (given->name == nullptr)
        return TEXT_RANGE_f;
    if (given->policyName == nullptr)
        return TEXT_POLICY_f;
    if (given->addressGiven == 0)
        return TEXT_IP_f;
    if (given->numberGiven == 0)
        return TEXT_NUMBER_f;
    return nullptr;
}

uint32_t overlapsExisting_f(uint32_t first, uint32_t last)
{
    utlListIterT ranges;
    utlListIterInit(&ranges, dhcp_g.ranges);
    while (const auto *range = reinterpret_cast<const dhcpRangeT *>(utlListIterNext(&ranges))) {
        if (first <= range->lastAddress && range->firstAddress <= last)
            return 1;
    }
    return 0;
}

// The range's database file: restored from when it exists (1 in *exists),
// also when a replacement of it was cut short between its renames; a new
// block on NVS gets its file now. 0 when that write failed.
uint32_t fileCheck_f(uint32_t first, uint32_t count, const dhcpPolicyT *policy, uint32_t *exists)
{
    char name[DHCP_FILE_NAME_SIZE];
    dhcpRangeFileNameBuild(nullptr, first, name);
    *exists = fileReplaceRecover(name) ? 1 : 0;
    if (*exists != 0 || dhcp_g.storageDevice != DHCP_STORAGE_NVS)
        return 1;
    return dhcpRangeFileWrite(nullptr, first, count, dhcpPolicyLeaseTimeGet(policy));
}

dhcpRangeT *rangeMake_f(const dhcpRangeGivenT *given, dhcpPolicyT *policy, uint32_t last)
{
    auto *range = static_cast<dhcpRangeT *>(utlFreeListGetZeroed(&dhcp_g.rangeList));
    if (range == nullptr)
        return nullptr;
    utlStrNCpy(range->name, given->name, DHCP_NAME_SIZE - 1);
    range->firstAddress = given->address;
    range->lastAddress = last;
    utlTimerInitInQueue(&range->fileWriteTimer, &dhcp_g.fileWriteTimers, dhcpRangeFileTimeout,
                        reinterpret_cast<uintptr_t>(range));
    utlTimerInitInQueue(&range->reclaimTimer, &dhcp_g.reclaimTimers, dhcpReclaimTimeout,
                        reinterpret_cast<uintptr_t>(range));
    range->policy = policy;
    range->probeType = given->probeGiven != 0 ? given->probeType : DHCP_PROBE_ICMP;
    range->gateway = given->gatewayGiven != 0 ? given->gateway : 0;
    dhcpRangeCountersClear(range);
    range->entries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->freeEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->reclaimEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    utlListAdd(dhcp_g.ranges, reinterpret_cast<uintptr_t>(range));
    return range;
}

// A reclaiming entry for the address; entries come in ascending order.
uint32_t entryMake_f(dhcpRangeT *range, uint32_t address)
{
    auto *entry = static_cast<dhcpEntryT *>(utlFreeListGetZeroed(&dhcp_g.entryList));
    if (entry == nullptr)
        return 0;
    entry->tag = DHCP_ENTRY_TAG;
    entry->address = address;
    entry->policy = range->policy;
    entry->range = range;
    entry->leaseTime = dhcpEntryLeaseTimeGet(entry);
    entry->type = entry->leaseTime == DHCP_LEASE_INFINITE ? DHCP_TYPE_PERMANENT : DHCP_TYPE_DYNAMIC;
    entry->state = DHCP_STATE_RECLAIMING;
    dhcpEntryIpHashAdd(entry);
    utlListAddTail(range->entries, reinterpret_cast<uintptr_t>(entry));
    utlListAddTail(range->reclaimEntries, reinterpret_cast<uintptr_t>(entry));
    dhcpEntryRouteUpdate(entry);
    utlTimerInitInQueue(&entry->timer, &dhcp_g.entryTimers, dhcpTimerTimeout, reinterpret_cast<uintptr_t>(entry));
    return 1;
}

// An entry for every address of the block but its network and broadcast
// addresses, which are skipped with a warning.
uint32_t entriesMake_f(utlPrintHandleT handle, dhcpRangeT *range)
{
    for (uint64_t next = range->firstAddress; next <= range->lastAddress; ++next) {
        const auto address = static_cast<uint32_t>(next);
        const uint32_t mask = dhcpAddressMaskGet(address, range->policy, range);
        if ((address & mask) == address) {
            utlMsgPrint(handle, MSG_SKIPPED_f, address, 0u, TEXT_NETWORK_f);
        } else if (address == 0xFFFFFFFF || (address | ~mask) == address) {
            utlMsgPrint(handle, MSG_SKIPPED_f, address, 0u, TEXT_BROADCAST_f);
        } else if (entryMake_f(range, address) == 0) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

dhcpRangeT *dhcpRangeFind(const char *name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<dhcpRangeT *>(utlListFindMatch(dhcp_g.ranges, reinterpret_cast<uintptr_t>(name)));
}

uint32_t dhcpEntryListRemove(utlListT list, dhcpEntryT *entry)
{
    if (utlListFindByFunc(list, reinterpret_cast<uintptr_t>(entry), utlListMatchDefault) == 0)
        return 0;
    utlListRemoveCurrent(list);
    return 1;
}

uint32_t dhcpRangeCreate(utlPrintHandleT handle, const dhcpRangeGivenT *given)
{
    if (const char *missing = missingParameter_f(given)) {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, missing);
        return 0;
    }
    if (given->gatewayGiven != 0 && given->probeGiven != 0 && given->probeType == DHCP_PROBE_ARP) {
        utlMsgPrint(handle, MSG_PROBE_GATEWAY_f);
        return 0;
    }
    if (dhcpRangeFind(given->name) != nullptr) {
        utlMsgPrint(handle, DHCP_MSG_EXISTS, TEXT_RANGE_f);
        return 0;
    }
    const uint32_t count = given->number;
    if (count == 0 || count > DHCP_RANGE_SIZE_MAX || uint64_t{given->address} + count >= ADDRESS_END_f) {
        utlMsgPrint(handle, MSG_TOO_LARGE_f);
        return 0;
    }
    const uint32_t last = given->address + count - 1;
    if (overlapsExisting_f(given->address, last) != 0) {
        utlMsgPrint(handle, MSG_OVERLAP_f);
        return 0;
    }
    dhcpPolicyT *policy = dhcpPolicyFind(given->policyName);
    if (policy == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, given->policyName);
        return 0;
    }
    uint32_t restore = 0;
    if (fileCheck_f(given->address, count, policy, &restore) == 0) {
        utlMsgPrint(handle, MSG_FILE_WRITE_f);
        return 0;
    }
    dhcpRangeT *range = rangeMake_f(given, policy, last);
    if (range == nullptr || entriesMake_f(handle, range) == 0) {
        if (range != nullptr)
            dhcpRangeFree(range);
        utlMsgPrint(handle, DHCP_MSG_INTERNAL_ERROR);
        return 0;
    }
    if (restore == 0 && dhcp_g.storageDevice == DHCP_STORAGE_FLASH) {
        range->fileWritePending = 1;
        utlTimerTimeoutSet(&range->fileWriteTimer, DHCP_FILE_FIRST_WRITE_SECONDS);
        utlTimerStart(&range->fileWriteTimer);
    }
    if (restore != 0)
        dhcpRangeFileRead(range);
    if (dhcp_g.serverEnabled != 0)
        dhcpReclaimNext(range, 1);
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}
