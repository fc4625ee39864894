// The ARP cache: look-up, insertion and the two removals of an entry.
#include <cstdarg>
#include <cstring>

#include "ipgarpint.h"
#include "ipgflowarp.h"
#include "log.h"
#include "swiip4.h"
#include "swiprim.h"
#include "sys.h"
#include "utlprint.h"
#include "utlstr.h"

ipArpStateT ipArp_g{};
ipArpCountersT ipArpCounters_g{};

namespace {

// ARP takes its part in the IP module from program start, before the IP
// module's initialiser (which initialises ARP through the operations) runs.
[[maybe_unused]] const bool installed_f = (ipArpIpgInstall(), true);

}  // namespace

namespace {

constexpr const char *TYPE_NAMES[] = {"       ", "Other  ", "Invalid", "Dynamic", "Static "};

uint8_t BucketOf(uint32_t address)
{
    return static_cast<uint8_t>((address >> 24) + (address >> 16 & 0xFF) + (address >> 8 & 0xFF) + (address & 0xFF));
}

void FillHwAddress(ipArpEntryT *entry, uint32_t hwType, const uint8_t *hwAddress)
{
    switch (hwType) {
    case IP_ARP_HW_DLCI:
        std::memcpy(entry->hwAddress, hwAddress, sizeof(uint32_t));
        break;
    case IP_ARP_HW_ETHERNET:
    case IP_ARP_HW_SWITCH_PORT:
        std::memcpy(entry->hwAddress, hwAddress, 6);
        break;
    case IP_ARP_HW_CIRCUIT: {
        const size_t length = strnlen(reinterpret_cast<const char *>(hwAddress), IP_ARP_HW_ADDRESS_SIZE - 1);
        std::memcpy(entry->hwAddress, hwAddress, length);
        entry->hwAddress[length] = 0;
        break;
    }
    default:
        break;
    }
}

// The entry's own host route in the switch.
void HostRouteDelete(const ipArpEntryT *entry)
{
    const ipIntT *ipInt = ipArpEntryIntGet(entry);
    const uint32_t number = arpIdNumber(ipInt != nullptr ? arpIntId(ipInt) : entry->interfaceId);
    switchIp4RouteDelete(entry->ipAddress, entry->hwAddress, number, entry->port);
}

void Unlink(ipArpEntryT *entry)
{
    utlQueueUnlink(&entry->links);
    if (ipArp_g.logging != 0)
        ipArpLogChange(entry, 1);
}

void Release(ipArpEntryT *entry)
{
    std::memset(entry, 0, sizeof *entry);
    utlFreeListPut(&ipArp_g.entries, entry);
}

}  // namespace

bool arpHwAddressEqual(const ipArpEntryT *entry, uint32_t hwType, const uint8_t *hwAddress)
{
    switch (hwType) {
    case IP_ARP_HW_DLCI:
        return std::memcmp(entry->hwAddress, hwAddress, sizeof(uint32_t)) == 0;
    case IP_ARP_HW_ETHERNET:
    case IP_ARP_HW_SWITCH_PORT:
        return std::memcmp(entry->hwAddress, hwAddress, 6) == 0;
    case IP_ARP_HW_CIRCUIT:
        return utlStringCaseCompare(reinterpret_cast<const char *>(entry->hwAddress),
                                    reinterpret_cast<const char *>(hwAddress)) == 0;
    default:
        return false;
    }
}

void arpStaticDeletedLog(const ipArpEntryT *entry)
{
    logTextGenerate(1, "IP, static ARP for %I (%j) is deleted\r\n", entry->ipAddress, 0u, entry->interfaceId,
                    entry->logIntNumber, 0);
}

const char *arpTypeName(uint32_t entryType)
{
    return entryType < sizeof TYPE_NAMES / sizeof TYPE_NAMES[0] ? TYPE_NAMES[entryType] : TYPE_NAMES[0];
}

void arpDebug(const char *format, ...)
{
    if (ipArp_g.debugOutput == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(static_cast<utlPrintHandleT>(ipArp_g.debugOutput), format, arguments);
    va_end(arguments);
}

void arpDebugEntry(const char *verb, const ipArpEntryT *entry, const char *tail)
{
    arpDebug("(%u)%s ARP=%I Phys=%u Type=%s%s\r\n", sysMicrosecondsGet(), verb, entry->ipAddress, 0u,
             entry->hwType, arpTypeName(entry->entryType), tail);
}

ipIntT *ipArpEntryIntGet(const ipArpEntryT *entry)
{
    const uint32_t ifIndex =
        entry->ifIndex != IP_ARP_IF_INDEX_NONE ? entry->ifIndex : ipIntGetIndexByIfId(entry->interfaceId);
    return arpIntGet(ifIndex);
}

ipArpEntryT *arpCacheLookup(uint32_t address)
{
    utlQueueT *head = &ipArp_g.buckets[BucketOf(address)];
    for (utlQueueT *at = head->next; at != head; at = at->next) {
        ipArpEntryT *entry = arpRecordOf<ipArpEntryT>(at);
        if (entry->ipAddress == address && entry->valid != 0)
            return entry;
    }
    return nullptr;
}

uint32_t ipArpEntryUsable(uint32_t address)
{
    const ipArpEntryT *entry = arpCacheLookup(address);
    if (entry == nullptr || entry->entryType == IP_ARP_TYPE_INVALID || entry->logIntNumber >= IP_LOG_INT_MAX) {
        return 0;
    }
    const ipIntT *ipInt = ipArpEntryIntGet(entry);
    return ipInt != nullptr && ipInt->linkUp != 0 && ipInt->logInts[entry->logIntNumber] != nullptr ? 1 : 0;
}

const ipArpEntryT *arpRouteNextHopEntry(const ipRouteT *route)
{
    ipArpRouteViewT view{};
    if (!arpRouteView(route, &view))
        return nullptr;
    return arpCacheLookup(view.nextHop != 0 ? view.nextHop : view.destination);
}

ipArpEntryT *ipArpFind(uint32_t address, uint8_t *bucket)
{
    const uint8_t index = BucketOf(address);
    if (bucket != nullptr)
        *bucket = index;
    ipArpEntryT *entry = arpCacheLookup(address);
    if (entry != nullptr) {
        ++entry->useCount;
        entry->ageMark = 0;
    }
    return entry;
}

absPortNumT arpForwardingPort(const uint8_t *mac, uint32_t vid, absPortNumT received)
{
    // A trunk's members share its addresses: the trunk decides, as ever.
    const switchPortT *from = switchPortGet(received);
    if (from == nullptr || from->trunkMember != 0)
        return received;
    const absPortNumT known = switchMacGetPortNum(mac, vid);
    const switchPortT *at = known != SWITCH_PORT_NONE && known != received ? switchPortGet(known) : nullptr;
    if (at == nullptr || at->trunkMember != 0)
        return received;
    arpDebug("ARP: %E came in on port %P but the switch forwards it to port %P\r\n", mac,
             switchPortGetDisplayNum(received), switchPortGetDisplayNum(known));
    return known;
}

ipArpEntryT *ipArpAdd(const uint8_t *hwAddress, uint32_t address, uint32_t ifIndex, uint32_t logIntNumber,
                      uint32_t hwType, uint32_t entryType, absPortNumT port, uint32_t flags)
{
    ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt == nullptr || arpLogIntGet(ifIndex, logIntNumber) == nullptr)
        return nullptr;
    const bool vlan = arpIdIsVlan(arpIntId(ipInt));
    if (!vlan) {
        port = IP_ARP_NO_PORT;
        flags |= IP_ARP_ADD_NO_HW;
    } else if (port == IP_ARP_NO_PORT) {
        flags |= IP_ARP_ADD_NO_HW;
    } else if (entryType == IP_ARP_TYPE_DYNAMIC && hwType == IP_ARP_HW_SWITCH_PORT) {
        port = arpForwardingPort(hwAddress, arpIdNumber(arpIntId(ipInt)), port);
    }
    if (vlan && entryType == IP_ARP_TYPE_DYNAMIC && port != IP_ARP_NO_PORT &&
        (switchPortIsEnabled(port) == 0 || switchPortIsLinkUp(port) == 0))
        return nullptr;
    uint8_t bucket = 0;
    ipArpEntryT *existing = ipArpFind(address, &bucket);
    if (existing != nullptr && existing->ifIndex == ifIndex && existing->port == port &&
        existing->entryType == entryType && existing->hwType == hwType &&
        arpHwAddressEqual(existing, hwType, hwAddress)) {
        if ((flags & (IP_ARP_ADD_NO_HW | IP_ARP_ADD_NO_REPROGRAM)) == 0)
            ipArpHostRouteToSwitch(address, hwAddress, port, ipInt, existing, flags);
        return existing;
    }
    uint32_t portChanged = 0;
    ipArpEntryT *entry = nullptr;
    if (existing != nullptr && existing->logIntNumber == logIntNumber) {
        if (existing->entryType == IP_ARP_TYPE_STATIC && entryType != IP_ARP_TYPE_STATIC)
            return nullptr;  // a learned mapping never replaces a static one
        entry = existing;
        portChanged = port != IP_ARP_NO_PORT ? 1 : 0;
        arpHardwareRoutesThroughDelete(entry);
    } else {
        entry = static_cast<ipArpEntryT *>(utlFreeListGetZeroed(&ipArp_g.entries));
        utlQueueAppend(&ipArp_g.buckets[bucket], &entry->links);
    }
    // The host route to delete when it is reprogrammed is the one of the
    // previous mapping.
    uint8_t previousMac[6];
    std::memcpy(previousMac, entry->hwAddress, sizeof previousMac);
    const absPortNumT previousPort = entry->port;
    entry->bucket = bucket;
    entry->interfaceId = arpIntId(ipInt);
    entry->ifIndex = ifIndex;
    entry->logIntNumber = logIntNumber;
    entry->ipAddress = address;
    entry->hwType = hwType;
    FillHwAddress(entry, hwType, hwAddress);
    entry->entryType = entryType;
    entry->useCount = 0;
    entry->ageMark = 0;
    entry->hwRouteResult = 0;
    entry->port = port;
    entry->valid = 1;
    if (ipArp_g.logging != 0)
        ipArpLogChange(entry, 0);
    arpDebugEntry("Adding", entry, "");
    arpRouteUpdateDefer(address, portChanged, "ipArpAdd");
    if ((flags & IP_ARP_ADD_NO_HW) == 0)
        arpHostRouteProgram(address, hwAddress, port, ipInt, entry, flags, previousMac, previousPort);
    return entry;
}

uint32_t ipArpAddDynamic(uint32_t address, const uint8_t *mac, uint32_t ifIndex, const ipLogIntT *logInt,
                         absPortNumT port, ipArpEntryT **entry)
{
    const ipIntT *ipInt = arpIntGet(ifIndex);
    if (ipInt == nullptr)
        return 13;
    if (logInt == nullptr)
        return 3;
    ipArpEntryT *added = nullptr;
    if (arpIdIsEth(arpIntId(ipInt)))
        added = ipArpAdd(mac, address, ifIndex, logInt->number, IP_ARP_HW_ETHERNET, IP_ARP_TYPE_DYNAMIC,
                         IP_ARP_NO_PORT, IP_ARP_ADD_NO_HW);
    else
        added = ipArpAdd(mac, address, ifIndex, logInt->number, IP_ARP_HW_SWITCH_PORT,
                         IP_ARP_TYPE_DYNAMIC, port, 0);
    if (entry != nullptr)
        *entry = added;
    return added != nullptr ? 0 : 1;
}

void ipArpRemove(ipArpEntryT *entry)
{
    arpDebugEntry("Removing", entry, "");
    const bool isStatic = entry->entryType == IP_ARP_TYPE_STATIC;
    if (isStatic)
        arpStaticDeletedLog(entry);
    if (entry->entryType != IP_ARP_TYPE_OTHER)
        HostRouteDelete(entry);
    Unlink(entry);
    arpHardwareRoutesThroughDelete(entry);
    arpRouteUpdateDefer(entry->ipAddress, 1, "ipArpRemove");
    if (isStatic) {
        // The neighbour is learned again dynamically.
        ipArpSendRequest(entry->ifIndex, entry->logIntNumber, entry->ipAddress);
        const ipIntT *ipInt = arpIntGet(entry->ifIndex);
        ipArpPendingAdd(IP_ARP_PENDING_RESOLVE, nullptr, ipInt != nullptr ? arpIdNumber(arpIntId(ipInt)) : 0,
                        entry->ifIndex, entry->logIntNumber, entry->ipAddress, nullptr, nullptr);
    }
    Release(entry);
}

void ipArpRemoveWithNoL3Delete(ipArpEntryT *entry)
{
    arpDebugEntry("Removing", entry, "");
    HostRouteDelete(entry);
    ipFlowCacheInvalidateByArp(entry);
    Unlink(entry);
    arpRouteUpdateDefer(entry->ipAddress, 1, "ipArpRemoveWithNoL3Delete");
    if (entry->entryType == IP_ARP_TYPE_STATIC)
        ipArpSendRequest(entry->ifIndex, entry->logIntNumber, entry->ipAddress);
    Release(entry);
}

void ipArpInit()
{
    utlQueueInit(&ipArp_g.pending);
    utlFreeListCreateReserved(&ipArp_g.pendingRecords, sizeof(ipArpPendingT));
    arpHeldInit();
    utlQueueInit(&ipArp_g.waits);
    utlFreeListCreate(&ipArp_g.waitRecords, sizeof(ipArpWaitT));
    utlFreeListCreate(&ipArp_g.waitNodes, sizeof(ipArpWaitNodeT));
    for (utlQueueT &bucket : ipArp_g.buckets)
        utlQueueInit(&bucket);
    utlFreeListCreateReserved(&ipArp_g.entries, sizeof(ipArpEntryT));
    utlQueueInit(&ipArp_g.portRequests);
    utlQueueInit(&ipArp_g.portVlanRequests);
    utlFreeListCreate(&ipArp_g.portRequestRecords, sizeof(ipArpDeleteRequestT));
    utlFreeListCreate(&ipArp_g.portVlanRequestRecords, sizeof(ipArpDeleteRequestT));
    utlQueueInit(&ipArp_g.callbacks);
    utlFreeListCreate(&ipArp_g.callbackRecords, sizeof(ipArpCallbackT));
    ipArp_g.ageCursor = 0;
    ipArp_g.debugOutput = 0;
    ipArpCounters_g = ipArpCountersT{};
    ipArp_g.timeout = IP_ARP_TIMEOUT_DEFAULT;
    ipArp_g.logging = 0;
    ipArp_g.agePolling = 0;
    ipArp_g.askAgain = 0;
    ipArpDeletePending_g = 0;
}

void ipArpReset()
{
    for (utlQueueT &bucket : ipArp_g.buckets) {
        while (bucket.next != &bucket)
            ipArpRemove(arpRecordOf<ipArpEntryT>(bucket.next));
    }
    ipArpCounters_g = ipArpCountersT{};
    ipArp_g.timeout = IP_ARP_TIMEOUT_DEFAULT;
    ipArp_g.ageCursor = 0;
    ipArp_g.logging = 0;
}

void ipArpDebugOutputSet(uint32_t handle)
{
    ipArp_g.debugOutput = handle;
}

uint32_t ipArpDebugOutputGet()
{
    return ipArp_g.debugOutput;
}

uint32_t ipArpTimeoutGet()
{
    return ipArp_g.timeout;
}

void ipArpTimeoutSet(uint32_t seconds)
{
    ipArp_g.timeout = seconds;
}

uint32_t ipArpLoggingGet()
{
    return ipArp_g.logging;
}

uint32_t ipArpAgePollingGet()
{
    return ipArp_g.agePolling;
}
