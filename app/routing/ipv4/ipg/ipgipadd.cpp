// The life of IP interfaces and logical interfaces: module set-up, the local
// pseudo interface, add, change, delete and reset.
#include <cstring>
#include <new>

#include "bgp.h"
#include "dvmrp.h"
#include "eth.h"
#include "if_table.h"
#include "ipgigmp.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgflow.h"
#include "ipgipint.h"
#include "ipgroute.h"
#include "ospfint.h"
#include "pim.h"
#include "rsvp.h"
#include "swi.h"
#include "vlan.h"

uint32_t ipLogIntExtraCount_g = 0;

namespace {

constexpr uint32_t IF_TYPE_SOFTWARE_LOOPBACK = 24;
constexpr uint32_t IP_MTU_DEFAULT = 1500;

ifRecordT *localRow_f = nullptr;

void extraCountUpdate_f()
{
    uint32_t extra = 0;
    for (const ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        if (ipInt->index != IP_INT_LOCAL_INDEX && ipInt->logIntCount > 1)
            extra += ipInt->logIntCount - 1;
    }
    ipLogIntExtraCount_g = extra;
}

ipIntT *ipIntCreate_f(interfaceIdT ifId)
{
    auto *ipInt = new (std::nothrow) ipIntT{};
    if (ipInt == nullptr)
        return nullptr;
    ipInt->ifId = ifId;
    ipInt->mtu = IP_MTU_DEFAULT;
    ipInt->multicastMode = 1;
    ipInt->gratuitousArp = 1;
    ipInt->hwHandle = IP_INT_HW_NONE;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    return ipInt;
}

void logIntInit_f(ipLogIntT *logInt)
{
    *logInt = ipLogIntT{};
    logInt->enabled = 1;
    logInt->filter = IP_FILTER_NONE;
    logInt->policyFilter = IP_FILTER_NONE;
    logInt->priorityFilter = IP_FILTER_NONE;
    logInt->broadcastOnes = 1;
    logInt->ripMetric = 1;
    logInt->settings[1] = 2;
    logInt->settings[2] = 1;
}

ipLogIntT *ipLogIntCreate_f()
{
    auto *logInt = new (std::nothrow) ipLogIntT;
    if (logInt != nullptr)
        logIntInit_f(logInt);
    return logInt;
}

// Copies a configuration into an IP interface and its logical interface.
void ipIntConfigApply_f(ipIntT *ipInt, const ipIntConfigT *config, ipLogIntT *logInt, uint32_t origin, bool isNew)
{
    if (isNew) {
        ipInt->index = config->ipIntIndex;
        ipInt->mibIfIndex = config->mibIfIndex;
        ipInt->ifId = config->ifId;
        ipInt->origin = origin;
    }
    ipInt->vjc = config->vjc;
    ipInt->proxyArp = config->proxyArp;
    ipInt->gratuitousArp = config->gratuitousArp;
    if (ipInt->inverseArp != config->inverseArp) {
        ipInt->inverseArp = config->inverseArp;
        ipInt->linkParameter = config->linkParameter;
    }
    const bool firstTime = logInt->origin == 0;
    if (firstTime) {
        logInt->ipInt = ipInt;
        if (config->number < IP_LOG_INT_MAX && logInt != &ipgIp_g.localZero)
            ipInt->logInts[config->number] = logInt;
        if (logInt->uniqueNumber == 0)
            logInt->uniqueNumber = ipLogIntUniqueNumber(ipInt->index, config->number);
    }
    const bool addressChange = config->address != logInt->address || config->mask != logInt->mask ||
                               config->broadcastOnes != logInt->broadcastOnes || firstTime;
    if (addressChange)
        ipLogIntAddressTablesLeave(logInt);
    logInt->number = config->number;
    logInt->origin = origin;
    logInt->address = config->address;
    logInt->mask = config->mask;
    logInt->broadcastOnes = config->broadcastOnes;
    logInt->ripMetric = config->ripMetric;
    logInt->ospfMetric = config->ospfMetric;
    logInt->ospfMetricSet = config->ospfMetricSet;
    logInt->directedBroadcast = config->directedBroadcast;
    logInt->fragment = config->fragment;
    logInt->setting = config->setting1;
    logInt->filter = static_cast<uint16_t>(config->filter & 0xFFFF);
    logInt->policyFilter = config->policyFilter;
    logInt->priorityFilter = config->priorityFilter;
    logInt->settings[1] = config->setting2;
    logInt->settings[2] = config->setting3;
    ipInt->multicastMode = config->multicastMode;
    if (addressChange) {
        ipLogIntBroadcastRecompute(logInt);
        if (logInt->address != 0)
            ipLogIntAddressTablesEnter(logInt);
        ipAddressCacheDeleteByLogInt(logInt);
        ipFlowFlushByLogInt(logInt);
    }
}

void interfaceRouteDelete_f(const ipLogIntT *logInt, uint32_t address, uint32_t mask)
{
    ipRouteT *route = ipRouteFind(address & mask, mask, 0, logInt->ipInt->index, logInt->number,
                                  IP_PROTO_INTERFACE, IP_TOS_ANY);
    if (route != nullptr)
        ipRouteDelete(route);
}

void interfaceRouteAdd_f(const ipLogIntT *logInt)
{
    if (logInt->address == 0)
        return;
    const uint32_t type = logInt->ripMetric < 2 ? IP_ROUTE_DIRECT : IP_ROUTE_INDIRECT;
    ipRouteAdd(logInt->address, logInt->mask, 0, logInt->ripMetric, IP_METRIC_NONE, logInt->ipInt->index,
               logInt->number, IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0, type, IP_PREFERENCE_DEFAULT, 0, 0);
}

// What a change of the logical interface's record tells OSPF: its address,
// its mask, its OSPF cost set, or the cost back to the default.
uint32_t ospfChanges_f(const ipLogIntT *logInt, const ipIntConfigT *config)
{
    uint32_t changes = 0;
    if (config->address != logInt->address)
        changes |= OSPF_IP_CHG_ADDRESS;
    if (config->mask != logInt->mask)
        changes |= OSPF_IP_CHG_MASK;
    if (logInt->ospfMetricSet != 0 && config->ospfMetricSet == 0 && config->ospfMetric == 1)
        changes |= OSPF_IP_CHG_COST_DEFAULT;
    else if (config->ospfMetric != logInt->ospfMetric || config->ospfMetricSet != logInt->ospfMetricSet)
        changes |= OSPF_IP_CHG_COST_SET;
    return changes;
}

}  // namespace

ipIntConfigT ipIntConfigDefault(interfaceIdT ifId, uint32_t number)
{
    ipIntConfigT config{};
    config.ifId = ifId;
    config.number = number;
    config.ripMetric = 1;
    config.ospfMetric = 1;
    config.filter = IP_FILTER_NONE;
    config.policyFilter = IP_FILTER_NONE;
    config.priorityFilter = IP_FILTER_NONE;
    config.broadcastOnes = 1;
    config.gratuitousArp = 1;
    config.setting2 = 2;
    config.setting3 = 1;
    config.multicastMode = 1;
    return config;
}

uint32_t ipIfIdToIfIndex(interfaceIdT ifId, uint32_t *ifIndex)
{
    switch (ipIfIdType(ifId)) {
    case IP_IF_TYPE_ETH:
        return ethGetIfIndex(ipIfIdNumber(ifId), ifIndex) != 0 ? 0 : 1;
    case IP_IF_TYPE_VLAN:
        return vlanGetIfIndex(ipIfIdNumber(ifId), ifIndex) != 0 ? 0 : 1;
    default:
        return 1;
    }
}

void ipgipInit()
{
    for (uint32_t index = 0; index < IP_INT_TABLE_SIZE; ++index)
        ipgIp_g.table[index] = nullptr;
    ipgIp_g.count = 0;
    ipgIp_g.intFirst = ipgIp_g.intLast = nullptr;
    ipgIp_g.logFirst = ipgIp_g.logLast = nullptr;
    for (auto &level : ipgIp_g.subnets)
        level.clear();
    for (auto &bucket : ipgIp_g.broadcast)
        bucket.clear();
    ipLocalIntCreate();
    ipgIp_g.hwInterfaces = 0;
    ipgIp_g.filterUsers = 0;
    ipLogIntExtraCount_g = 0;
}

void ipLocalIntCreate()
{
    if (localRow_f == nullptr || localRow_f->ifIndex == 0) {
        localRow_f = ifCreate();
        if (localRow_f->ifIndex != 0) {
            localRow_f->ifType = IF_TYPE_SOFTWARE_LOOPBACK;
            localRow_f->ifMtu = IP_MTU_DEFAULT;
            localRow_f->ifSpeed = 0;
            std::memcpy(localRow_f->ifPhysAddress, switchGetMacAddress(), 6);
            localRow_f->ifPhysAddressLength = 6;
            localRow_f->ifAdminStatus = IF_STATUS_UP;
            localRow_f->ifOperStatus = IF_STATUS_UP;
            std::strcpy(localRow_f->ifDescr, "loopback");
            localRow_f->ifDescrLength = 8;
            std::strcpy(localRow_f->ifName, "loopback");
            localRow_f->ifNameLength = 8;
        }
    }
    ipIntT *ipInt = ipIntCreate_f(IP_IF_ID_LOCAL);
    if (ipInt == nullptr)
        return;
    ipInt->index = IP_INT_LOCAL_INDEX;
    ipgIp_g.table[IP_INT_LOCAL_INDEX] = ipInt;
    ipgIntListAppend(ipInt);
    ++ipgIp_g.count;
    ipLogIntT *local = &ipgIp_g.localZero;
    logIntInit_f(local);
    local->ipInt = ipInt;
    local->mibIfIndex = localRow_f->ifIndex;
    ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, 0);
    config.mibIfIndex = localRow_f->ifIndex;
    config.ipIntIndex = IP_INT_LOCAL_INDEX;
    ipIntConfigApply_f(ipInt, &config, local, IP_INT_ORIGIN_CONFIG, true);
    ipInt->logInts[0] = local;
    ipInt->logIntCount = 1;
    ipLogIntPrimaryUpdate(IP_INT_LOCAL_INDEX);
}

void ipIntReset()
{
    while (ipgIp_g.logFirst != nullptr) {
        ipLogIntT *logInt = ipgIp_g.logFirst;
        if (ipLogIntDelete(logInt) == 0)
            ipLogIntFree(logInt);
    }
    // The local pseudo interface (and whatever interface is still attached
    // without logical interfaces) goes with the reset and is made again.
    while (ipgIp_g.intFirst != nullptr) {
        ipIntT *ipInt = ipgIp_g.intFirst;
        if (ipInt->attached != 0)
            ipIntDetach(ipInt);
        ipLogIntAddressTablesLeave(&ipgIp_g.localZero);
        ipgIp_g.table[ipInt->index] = nullptr;
        ipgIntListUnlink(ipInt);
        igmpInterfaceDelete(ipInt);
        if (ipInt->index != IP_INT_LOCAL_INDEX)
            rsvpInterfaceDelete(ipInt->index);
        delete ipInt;
        --ipgIp_g.count;
    }
    ipLocalIntCreate();
    extraCountUpdate_f();
}

uint32_t ipLogIntAdd(ipIntConfigT *config, uint32_t origin, ipLogIntT **out)
{
    if (config->ifId == IP_IF_ID_LOCAL) {
        // A local interface: a host address on the local pseudo interface.
        config->mibIfIndex = ipgIp_g.localZero.mibIfIndex;
        config->ipIntIndex = IP_INT_LOCAL_INDEX;
    } else if (ipIfIdToIfIndex(config->ifId, &config->mibIfIndex) != 0) {
        return IP_ADD_NO_INTERFACE;
    } else {
        config->ipIntIndex = ipIntIndexFind(config->ifId);
    }
    if (config->ipIntIndex == 0)
        return IP_ADD_NO_ROOM;
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (sw->intfMaxGet != nullptr && ipIfIdType(config->ifId) == IP_IF_TYPE_VLAN &&
        ipLogIntCountByType(IP_IF_TYPE_VLAN << 8) >= sw->intfMaxGet())
        return IP_ADD_NO_ROOM;
    ipLogIntT *logInt = ipLogIntCreate_f();
    if (logInt == nullptr)
        return IP_ADD_NO_ROOM;
    ipIntT *ipInt = ipgIp_g.table[config->ipIntIndex];
    const bool isNew = ipInt == nullptr;
    if (isNew) {
        ipInt = ipIntCreate_f(config->ifId);
        if (ipInt == nullptr) {
            delete logInt;
            return IP_ADD_NO_ROOM;
        }
        ipgIp_g.table[config->ipIntIndex] = ipInt;
        ipgIntListAppend(ipInt);
        ++ipgIp_g.count;
    }
    ipgLogListAppend(logInt);
    ipIntConfigApply_f(ipInt, config, logInt, origin, isNew);
    // RSVP keeps a record for every IP interface from its creation on,
    // whether IP is enabled and the interface starts or not.
    if (isNew && config->ifId != IP_IF_ID_LOCAL) {
        igmpInterfaceCreate(ipInt);
        rsvpInterfaceAdd(ipInt->index, ipInt->ifId, ipInt->mibIfIndex);
    }
    ++ipInt->logIntCount;
    // The primary follows every add: a lower number added later becomes it.
    ipLogIntPrimaryUpdate(ipInt->index);
    extraCountUpdate_f();
    if (config->ifId != IP_IF_ID_LOCAL)
        ospfIpLogIntAdded(config->ifId, logInt->number);
    pim4InterfaceAddressBeingAdded(ipInt->index, logInt->number);
    if (out != nullptr)
        *out = logInt;
    if (ipGlobal_g.enabled == 0)
        return IP_ADD_NOT_ENABLED;
    if (config->ifId == IP_IF_ID_LOCAL) {
        // Local interfaces are never started; their host route stands for them.
        interfaceRouteAdd_f(logInt);
        return IP_ADD_STARTED;
    }
    if (ipLogIntStart(logInt, 0) == 0)
        return IP_ADD_START_FAILED;
    ipFlowFlushAll();
    ipFilterUseUpdate();
    return IP_ADD_STARTED;
}

void ipLogIntConfigGet(const ipIntT *ipInt, ipIntConfigT *config, const ipLogIntT *logInt)
{
    *config = ipIntConfigT{};
    config->ifId = ipInt->ifId;
    config->linkParameter = ipInt->linkParameter;
    config->inverseArp = ipInt->inverseArp;
    config->number = logInt->number;
    config->address = logInt->address;
    config->mask = logInt->mask;
    config->ripMetric = logInt->ripMetric;
    config->ospfMetric = logInt->ospfMetric;
    config->ospfMetricSet = logInt->ospfMetricSet;
    config->filter = logInt->filter;
    config->vjc = ipInt->vjc;
    config->broadcastOnes = static_cast<uint8_t>(logInt->broadcastOnes);
    config->proxyArp = ipInt->proxyArp;
    config->gratuitousArp = ipInt->gratuitousArp;
    config->setting1 = static_cast<uint8_t>(logInt->setting);
    config->setting2 = logInt->settings[1];
    config->setting3 = logInt->settings[2];
    config->policyFilter = logInt->policyFilter;
    config->priorityFilter = logInt->priorityFilter;
    config->mibIfIndex = ipInt->mibIfIndex;
    config->ipIntIndex = ipInt->index;
    config->directedBroadcast = logInt->directedBroadcast;
    config->multicastMode = ipInt->multicastMode;
    config->fragment = logInt->fragment;
}

uint32_t ipLogIntModify(ipLogIntT *logInt, const ipIntConfigT *config)
{
    ipIntT *ipInt = logInt->ipInt;
    const uint32_t oldAddress = logInt->address;
    const uint32_t oldMask = logInt->mask;
    const uint32_t ospfChanges = ospfChanges_f(logInt, config);
    const bool addressChange = config->address != logInt->address || config->mask != logInt->mask ||
                               config->broadcastOnes != logInt->broadcastOnes;
    const bool metricChange = config->ripMetric != logInt->ripMetric;
    const bool multicastChange = config->multicastMode != ipInt->multicastMode;
    const bool filtersChange = (config->filter & 0xFFFF) != logInt->filter ||
                               config->policyFilter != logInt->policyFilter ||
                               config->priorityFilter != logInt->priorityFilter;
    const bool enabled = ipGlobal_g.enabled != 0;
    const ipgArpOpsT *arp = ipgArpOps();
    if ((addressChange || metricChange) && enabled) {
        interfaceRouteDelete_f(logInt, oldAddress, oldMask);
        if (addressChange && arp->deleteDynamicByLogInt != nullptr)
            arp->deleteDynamicByLogInt(ipInt->index, logInt->number);
    }
    if (multicastChange && ipInt->attached != 0 && ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH) {
        if (ipInt->multicastMode == 0)
            ethMcastAllEnable(ipIfIdNumber(ipInt->ifId));
        else if (config->multicastMode == 0)
            ethMcastAllDisable(ipIfIdNumber(ipInt->ifId));
    }
    if (addressChange)
        pim4InterfaceAddressBeingDeleted(ipInt->index, logInt->number);
    ipIntConfigApply_f(ipInt, config, logInt, IP_INT_ORIGIN_CONFIG, false);
    if (addressChange) {
        // PIM's and DVMRP's interfaces on it are made again with the new address.
        pim4InterfaceReAdd(ipInt->index, logInt->number, PIM4_DLCI_ANY);
        dvmrpInterfaceRenew(ipInt->index, logInt->number, 0);
        pim4InterfaceAddressBeingAdded(ipInt->index, logInt->number);
    }
    const uint32_t type = ipIfIdType(ipInt->ifId);
    if ((addressChange || metricChange) && enabled) {
        interfaceRouteAdd_f(logInt);
        if (addressChange && (type == IP_IF_TYPE_ETH || type == IP_IF_TYPE_VLAN) && arp->broadcastAdd != nullptr &&
            logInt->address != 0)
            arp->broadcastAdd(logInt->broadcast, ipInt->index, logInt->number);
    }
    if (filtersChange && type == IP_IF_TYPE_VLAN) {
        if (arp->refresh != nullptr)
            arp->refresh();
        if (ipgSwitchOps()->routeDeleteAllDynamic != nullptr)
            ipgSwitchOps()->routeDeleteAllDynamic();
    }
    if (addressChange)
        ipAddressCacheDeleteByLogInt(logInt);
    ipFlowFlushByLogInt(logInt);
    if ((addressChange || metricChange) && enabled && type == IP_IF_TYPE_VLAN && ipInt->hwHandle != IP_INT_HW_NONE &&
        ipgSwitchOps()->intfAddressChange != nullptr)
        ipgSwitchOps()->intfAddressChange(ipInt->hwHandle, oldAddress, oldMask, logInt->address, logInt->mask,
                                          ipInt->index);
    ipFilterUseUpdate();
    if (ospfChanges != 0)
        ospfIpLogIntChanged(ipInt->index, logInt->number, ospfChanges);
    return 1;
}

uint32_t ipLogIntDelete(ipLogIntT *logInt)
{
    if (ipLogIntStop(logInt, IP_STOP_MODE_DELETE, 1) == 0)
        return 0;
    ipLogIntFree(logInt);
    return 1;
}

void ipLogIntFree(ipLogIntT *logInt)
{
    ipIntT *ipInt = logInt->ipInt;
    if (logInt == &ipgIp_g.localZero)
        return;
    ipIntDhcpClientStop(logInt);
    if (ipInt != nullptr && ipInt->index != IP_INT_LOCAL_INDEX)
        ospfIpLogIntDeleted(ipInt->ifId, logInt->number);
    bgpMainLocalAddressDeleted(logInt);
    if (ipInt != nullptr)
        pim4InterfaceAddressBeingDeleted(ipInt->index, logInt->number);
    ipgLogListUnlink(logInt);
    ipLogIntAddressTablesLeave(logInt);
    ipAddressCacheDeleteByLogInt(logInt);
    ipFlowFlushByLogInt(logInt);
    if (ipInt != nullptr) {
        if (logInt->number < IP_LOG_INT_MAX && ipInt->logInts[logInt->number] == logInt)
            ipInt->logInts[logInt->number] = nullptr;
        // Without its logical interface PIM's interface on it is not made
        // again, and DVMRP's go.
        pim4InterfaceReAdd(ipInt->index, logInt->number, PIM4_DLCI_ANY);
        dvmrpIpInterfaceRemoved(ipInt->index, logInt->number, 0);
        if (ipInt->logIntCount > 0)
            --ipInt->logIntCount;
        ipLogIntPrimaryUpdate(ipInt->index);
    }
    delete logInt;
    if (ipInt != nullptr && ipInt->logIntCount == 0 && ipInt->attached == 0 && ipInt->index != IP_INT_LOCAL_INDEX) {
        ipgIp_g.table[ipInt->index] = nullptr;
        ipgIntListUnlink(ipInt);
        igmpInterfaceDelete(ipInt);
        rsvpInterfaceDelete(ipInt->index);
        delete ipInt;
        --ipgIp_g.count;
    }
    extraCountUpdate_f();
    ipFilterUseUpdate();
}

void ipIntDeleteDynamic(uint32_t mibIfIndex)
{
    for (ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr;) {
        ipLogIntT *next = logInt->next;
        if (logInt->origin == IP_INT_ORIGIN_DYNAMIC && logInt->ipInt != nullptr &&
            logInt->ipInt->mibIfIndex == mibIfIndex) {
            if (ipLogIntDelete(logInt) == 0)
                ipLogIntFree(logInt);
            next = ipgIp_g.logFirst;  // the deletion may have taken further records
        }
        logInt = next;
    }
}

uint32_t ipFilterUseUpdate()
{
    const uint32_t before = ipgIp_g.filterUsers;
    uint32_t users = 0;
    for (const ipLogIntT *logInt = ipgIp_g.logFirst; logInt != nullptr; logInt = logInt->next)
        users += ipLogIntFilterSet(logInt);
    ipgIp_g.filterUsers = users;
    if ((before == 0) == (users == 0))
        return users;
    // While a filter is set every forwarded datagram must reach the CPU to
    // be filtered: the hosts' and the routes' hardware entries go, and come
    // back once the last filter is gone.
    if (const ipgArpOpsT *arp = ipgArpOps(); arp->refresh != nullptr)
        arp->refresh();
    if (users != 0)
        ipRouteSwitchSoftwareOnly();
    else
        ipRouteSwitchReoffer();
    return users;
}

void ipLocalIntSet(uint32_t n, bool exists)
{
    if (n < 1 || n > IP_LOCAL_INT_MAX)
        return;
    if (ipgIp_g.table[IP_INT_LOCAL_INDEX] == nullptr)
        ipLocalIntCreate();
    ipLogIntT *logInt = nullptr;
    const bool present = ipLocalIntGet(n, &logInt) != 0;
    if (exists && !present) {
        ipIntConfigT config = ipIntConfigDefault(IP_IF_ID_LOCAL, n);
        config.mask = 0xFFFFFFFF;
        ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, nullptr);
    } else if (!exists && present) {
        ipLogIntDelete(logInt);
    }
}
