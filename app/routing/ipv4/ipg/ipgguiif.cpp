// GUI object types 4, 19 and 18: the logical interfaces (all but the local
// pseudo interface's, or only those), and the IP interfaces. Each walk takes
// the keys of its rows first (IP interface index and logical interface
// number) and looks every row up again before it builds it, so an interface
// deleted while the walk yields is skipped, never read.
#include <vector>

#include "gui.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipggui.h"
#include "ipgguiint.h"
#include "ipgroute.h"
#include "swi.h"

namespace {

struct logIntKeyT {
    uint32_t index;
    uint32_t number;
};

// ARP entries and routes per IP interface index, held while type 4 builds.
struct interfaceCountsT {
    uint16_t arp[IP_INT_TABLE_SIZE];
    uint32_t routes[IP_INT_TABLE_SIZE];
};

constexpr uint32_t ORIGIN_INACTIVE = 3;
constexpr uint32_t ORIGIN_LOOPBACK = 4;

const char *originText_f(uint32_t origin)
{
    switch (origin) {
    case IP_INT_ORIGIN_CONFIG:
        return "Static";
    case IP_INT_ORIGIN_DYNAMIC:
        return "Dynamic";
    case ORIGIN_INACTIVE:
        return "Inactive";
    case ORIGIN_LOOPBACK:
        return "Loopback";
    default:
        return "Other";
    }
}

const char *multicastText_f(uint32_t mode)
{
    static const char *const names[] = {"None", "Receive", "Send", "Both"};
    return names[mode & 3];
}

uint32_t routeCount_f(ipRouteT *route, uintptr_t counts, uintptr_t)
{
    if (route->ipIntIndex < IP_INT_TABLE_SIZE)
        ++reinterpret_cast<interfaceCountsT *>(counts)->routes[route->ipIntIndex];
    return 0;
}

void countsTake_f(interfaceCountsT *counts)
{
    *counts = {};
    ipArpEntryT *entry = nullptr;
    for (uint32_t address = 0; ipArpGetNextByAddress(address, &entry) != 0; address = entry->ipAddress) {
        const ipIntT *ipInt = ipArpEntryIntGet(entry);
        if (ipInt != nullptr && ipInt->index < IP_INT_TABLE_SIZE && counts->arp[ipInt->index] < 0xFFFF)
            ++counts->arp[ipInt->index];
    }
    ipRouteTraverse(routeCount_f, reinterpret_cast<uintptr_t>(counts), 0);
}

std::vector<logIntKeyT> keysTake_f(bool local)
{
    std::vector<logIntKeyT> keys;
    for (const ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next)
        if ((logInt->ipInt->index == IP_INT_LOCAL_INDEX) == local)
            keys.push_back({logInt->ipInt->index, logInt->number});
    return keys;
}

// The fields from the address to the IGMP flag, which both types share.
void commonFields_f(const ipLogIntT *logInt)
{
    const ipIntT *ipInt = logInt->ipInt;
    ipGuiAddressOctets(43, logInt->address, 10);
    ipGuiAddressOctets(44, logInt->mask, 60);
    guiAddNumber(20, ipGuiFilterShown(logInt->filter));
    guiAddNumber(22, ipGuiFilterShown(logInt->priorityFilter));
    guiAddNumber(21, ipGuiFilterShown(logInt->policyFilter));
    guiAddNumber(185, logInt->ospfMetric);
    guiAddNumber(187, ipInt->multicastMode & 3);
    guiAddText(186, multicastText_f(ipInt->multicastMode));
    guiAddFlag(54, ipGuiMcastRoutingOn(ipInt->index, logInt->number) == 0);
    guiAddNumber(64, logInt->ripMetric);
    guiAddFlag(65, logInt->directedBroadcast != 0);
    guiAddText(66, logInt->directedBroadcast != 0 ? "Yes" : "No");
    guiAddFlagByte(67, ipInt->proxyArp != 0);
    guiAddFlag(68, ipGuiIgmpIntEnabled(ipInt));
}

void countersFields_f(const ipLogIntT *logInt)
{
    const uint32_t *c = logInt->counters;
    guiAddNumber(157, c[IP_CNT_IN_PKTS]);
    guiAddNumber(158, c[IP_CNT_OUT_PKTS]);
    guiAddNumber(159, c[IP_CNT_IN_BCAST]);
    guiAddNumber(160, c[IP_CNT_OUT_BCAST]);
    guiAddNumber(161, c[IP_CNT_IN_UCAST]);
    guiAddNumber(162, c[IP_CNT_OUT_UCAST]);
    guiAddNumber(163, c[IP_CNT_IN_DISCARDS]);
    guiAddNumber(164, c[IP_CNT_OUT_DISCARDS]);
}

void logIntBuild_f(const ipLogIntT *logInt, const interfaceCountsT *counts)
{
    const ipIntT *ipInt = logInt->ipInt;
    guiStartObject(IP_MODULE_ID, IP_GUI_INTERFACES);
    ipGuiRow(1);
    ipGuiHostId();
    ipGuiTextf(41, "%j", ipInt->ifId, logInt->number, 0);
    guiAddFlag(56, ipIfIdType(ipInt->ifId) == IP_IF_TYPE_PPP);
    guiAddText(55, originText_f(ipInt->origin));
    guiAddNumber(42, logInt->number);
    commonFields_f(logInt);
    guiAddFlagByte(69, ipInt->inverseArp != 0);
    guiAddNumber(190, counts->routes[ipInt->index]);
    guiAddNumberShort(192, counts->arp[ipInt->index]);
    countersFields_f(logInt);
    guiEndObject();
}

void localBuild_f(const ipLogIntT *logInt)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_LOCAL_INTERFACES);
    ipGuiRow(1);
    ipGuiHostId();
    ipGuiTextf(41, "%j", logInt->ipInt->ifId, logInt->number, 0);
    guiAddFlag(56, 0);
    guiAddText(55, "Loopback");
    ipGuiTextf(42, "%u", logInt->number);
    commonFields_f(logInt);
    countersFields_f(logInt);
    guiEndObject();
}

void ipIntBuild_f(const ipIntT *ipInt)
{
    guiStartObject(IP_MODULE_ID, IP_GUI_IP_INTERFACES);
    ipGuiRow(1);
    ipGuiTextf(41, "%j", ipInt->ifId, ipInt->mibIfIndex, 0);
    const char *typeName = ipGuiIfTypeName(ipInt->ifId);
    guiAddText(55, typeName != nullptr ? typeName : "");
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN) {
        switchPortMapT members{};
        ipGuiVlanMembers(ipIfIdNumber(ipInt->ifId), &members);
        ipGuiPortValues(29, &members, nullptr, 9);
    } else {
        ipGuiPortValues(29, nullptr, nullptr, SWITCH_PORT_VALUE_NONE);
    }
    guiEndObject();
}

uint32_t indexTake_f(ipIntT *ipInt, uintptr_t indexes, uintptr_t, uintptr_t)
{
    reinterpret_cast<std::vector<uint32_t> *>(indexes)->push_back(ipInt->index);
    return 0;
}

}  // namespace

void ipGuiInterfacesBuild()
{
    std::vector<interfaceCountsT> counts(1);
    countsTake_f(&counts[0]);
    for (const logIntKeyT &key : keysTake_f(false)) {
        const ipLogIntT *logInt = ipLogIntGet(key.index, key.number);
        if (logInt == nullptr)
            continue;
        logIntBuild_f(logInt, &counts[0]);
        guiYieldCheck();
    }
}

void ipGuiLocalInterfacesBuild()
{
    for (const logIntKeyT &key : keysTake_f(true)) {
        const ipLogIntT *logInt = ipLogIntGet(key.index, key.number);
        if (logInt == nullptr)
            continue;
        localBuild_f(logInt);
        guiYieldCheck();
    }
}

void ipGuiIpInterfacesBuild()
{
    std::vector<uint32_t> indexes;
    ipIntTraverseSum(indexTake_f, reinterpret_cast<uintptr_t>(&indexes), 0, 0);
    for (const uint32_t index : indexes) {
        const ipIntT *ipInt = ipIntGet(index);
        if (ipInt == nullptr)
            continue;
        ipIntBuild_f(ipInt);
        guiYieldCheck();
    }
}
