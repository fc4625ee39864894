// Static entries of a DHCP range: an address reserved for one hardware
// address (ADD DHCP RANGE), and an address taken back into the range's
// pool (DELETE DHCP RANGE).
#include "dhcpint.h"
#include "ipgarp.h"
#include "sys.h"
#include "utlstr.h"

namespace {

constexpr const char *TEXT_RANGE_f = "RANGE";
constexpr const char *TEXT_POLICY_f = "POLICY";
constexpr const char *TEXT_IP_f = "IP";
constexpr const char *TEXT_ADDRESS_f = "ADDRESS";
constexpr uint32_t HARDWARE_LENGTH_f = 6;
constexpr utlMsgCodeT MSG_NOT_IN_RANGE_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_NOT_IN_RANGE);
constexpr utlMsgCodeT MSG_STATIC_EXISTS_f = dhcpMsgCode(UTL_MSG_SEVERITY_ERROR, DHCP_MSG_STATIC_EXISTS);

// The first parameter a static add lacks, or nullptr.
const char *staticMissing_f(const dhcpRangeGivenT *given)
{
    if (given->name == nullptr)
        return TEXT_RANGE_f;
    if (given->addressGiven == 0)
        return given->hardwareGiven != 0 ? TEXT_IP_f : TEXT_ADDRESS_f;
    if (given->hardwareGiven == 0)
        return TEXT_ADDRESS_f;
    return nullptr;
}

// The entry of the address in the range; nullptr when the address is
// outside it or was skipped as a network or broadcast address.
dhcpEntryT *rangeEntryFind_f(const dhcpRangeT *range, uint32_t address)
{
    if (address < range->firstAddress || address > range->lastAddress)
        return nullptr;
    dhcpEntryT *entry = dhcpEntryFindByAddress(address);
    return entry != nullptr && entry->range == range ? entry : nullptr;
}

void clientForget_f(dhcpEntryT *entry)
{
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    entry->clientIdLength = 0;
}

void reclaimStart_f(dhcpEntryT *entry)
{
    dhcpRangeT *range = entry->range;
    entry->state = DHCP_STATE_RECLAIMING;
    utlListAdd(range->reclaimEntries, reinterpret_cast<uintptr_t>(entry));
    if (range->reclaimRunning == 0)
        dhcpReclaimNext(range, 1);
}

// Ends every binding of the hardware address in every range. 0 when a
// static entry of some range has it already; bindings ended in the ranges
// searched before stay ended.
uint32_t bindingsRelease_f(const uint8_t *hardwareAddress)
{
    dhcpEntryKeyT key;
    dhcpEntryKeySet(&key, DHCP_KEY_CLIENT_ID, hardwareAddress, HARDWARE_LENGTH_f);
    utlListIterT ranges;
    utlListIterInit(&ranges, dhcp_g.ranges);
    while (auto *range = reinterpret_cast<dhcpRangeT *>(utlListIterNext(&ranges))) {
        dhcpDebugPrint("dhcpCmdAddRange: Searching Range %s for address\r\n/", range->name);
        const uintptr_t found = utlListFindMatch(range->entries, reinterpret_cast<uintptr_t>(&key));
        auto *entry = reinterpret_cast<dhcpEntryT *>(found);
        if (entry == nullptr) {
            dhcpDebugPrint("dhcpCmdAddRange: address not found\r\n");
            continue;
        }
        dhcpDebugPrint("dhcpCmdAddRange: address found: Type=%u, State=%u\r\n", entry->type, entry->state);
        if (entry->type == DHCP_TYPE_STATIC)
            return 0;
        if (entry->state == DHCP_STATE_IN_USE) {
            clientForget_f(entry);
            utlTimerStop(&entry->timer);
            reclaimStart_f(entry);
        } else if (entry->state == DHCP_STATE_OFFERED) {
            clientForget_f(entry);
            utlTimerStop(&entry->timer);
            dhcpOfferReset(entry);
        }
    }
    return 1;
}

// Takes the entry off whatever client or probe it had and off the ARP cache.
void entryDetach_f(dhcpEntryT *entry)
{
    if (entry->inClientHash != 0)
        dhcpDelete(entry);
    if (entry->probe != nullptr)
        dhcpProbeRelease(entry->probe);
    ipArpDeleteByIpAddress(entry->address);
}

}  // namespace

uint32_t dhcpCmdAddRange(utlPrintHandleT handle, const dhcpRangeGivenT *given)
{
    if (const char *missing = staticMissing_f(given)) {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, missing);
        return 0;
    }
    dhcpRangeT *range = dhcpRangeFind(given->name);
    if (range == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_RANGE_f, given->name);
        return 0;
    }
    dhcpPolicyT *policy = nullptr;
    if (given->policyName != nullptr) {
        policy = dhcpPolicyFind(given->policyName);
        if (policy == nullptr) {
            utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_POLICY_f, given->policyName);
            return 0;
        }
    }
    // An address outside the range, or one skipped as a network or
    // broadcast address, is refused before any binding is touched.
    dhcpEntryT *entry = rangeEntryFind_f(range, given->address);
    if (entry == nullptr) {
        utlMsgPrint(handle, MSG_NOT_IN_RANGE_f);
        return 0;
    }
    if (bindingsRelease_f(given->hardwareAddress) == 0) {
        utlMsgPrint(handle, MSG_STATIC_EXISTS_f);
        return 0;
    }
    if (entry->state == DHCP_STATE_FREE || entry->state == DHCP_STATE_OFFERED)
        dhcpEntryListRemove(range->freeEntries, entry);
    else if (entry->state == DHCP_STATE_RECLAIMING)
        dhcpEntryListRemove(range->reclaimEntries, entry);
    entryDetach_f(entry);
    utlTimerStop(&entry->timer);
    entry->type = DHCP_TYPE_STATIC;
    entry->clientIdType = DHCP_HTYPE_ETHERNET;
    entry->hardwareType = DHCP_HTYPE_ETHERNET;
    entry->clientIdLength = HARDWARE_LENGTH_f;
    entry->hardwareLength = HARDWARE_LENGTH_f;
    utlMemZero(entry->clientId, sizeof entry->clientId);
    utlMemZero(entry->hardwareAddress, sizeof entry->hardwareAddress);
    utlMemCpy(entry->clientId, given->hardwareAddress, HARDWARE_LENGTH_f);
    utlMemCpy(entry->hardwareAddress, given->hardwareAddress, HARDWARE_LENGTH_f);
    dhcpAdd(entry);
    if (policy != nullptr)
        entry->policy = policy;
    entry->leaseTime = dhcpEntryLeaseTimeGet(entry);
    rtcDateTimeGet(&entry->leaseStart);
    entry->state = DHCP_STATE_IN_USE;
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}

uint32_t dhcpRangeAddressDelete(utlPrintHandleT handle, const dhcpRangeGivenT *given)
{
    dhcpRangeT *range = dhcpRangeFind(given->name);
    if (range == nullptr) {
        utlMsgPrint(handle, DHCP_MSG_NAME_NOT_FOUND, TEXT_RANGE_f, given->name == nullptr ? "" : given->name);
        return 0;
    }
    if (given->addressGiven == 0) {
        utlMsgPrint(handle, DHCP_MSG_REQUIRED, TEXT_IP_f);
        return 0;
    }
    dhcpEntryT *entry = rangeEntryFind_f(range, given->address);
    if (entry == nullptr) {
        utlMsgPrint(handle, MSG_NOT_IN_RANGE_f);
        return 0;
    }
    dhcpEntryListRemove(range->reclaimEntries, entry);
    clientForget_f(entry);
    utlTimerStop(&entry->timer);
    entry->hardwareLength = 0;
    entry->policy = range->policy;
    entry->type = dhcpEntryLeaseTimeGet(entry) == DHCP_LEASE_INFINITE ? DHCP_TYPE_PERMANENT : DHCP_TYPE_DYNAMIC;
    entryDetach_f(entry);
    if (entry->state != DHCP_STATE_FREE) {
        dhcpEntryListRemove(range->freeEntries, entry);
        // A deferred or running pass reaches the entry in its turn.
        const uint32_t reclaimWasEmpty = utlListCountGet(range->reclaimEntries) == 0;
        entry->state = DHCP_STATE_RECLAIMING;
        utlListAdd(range->reclaimEntries, reinterpret_cast<uintptr_t>(entry));
        if (reclaimWasEmpty != 0 && range->reclaimRunning == 0)
            dhcpReclaimNext(range, 1);
    }
    utlMsgPrint(handle, DHCP_MSG_SUCCESS);
    return 1;
}
