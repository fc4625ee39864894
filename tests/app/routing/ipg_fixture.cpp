// The IP module's test fixture.
#include "ipg_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgflow.h"
#include "ipgigmp.h"
#include "ipgipint.h"

std::vector<ipgSwitchCallT> ipgTest::calls_;
std::map<uint32_t, ipgArpHopT> ipgTest::arp_;
std::vector<uint32_t> ipgTest::arpResolves_;

namespace {

uint32_t intfAdd_f(const uint8_t *, uint32_t, uint32_t address, uint32_t mask, uint32_t *handle)
{
    ipgSwitchCallT call{'I', {}, mask};
    call.route.destination = address;
    ipgTest::calls_.push_back(call);
    *handle = 1;
    return 0;
}

uint32_t intfDelete_f(uint32_t, uint32_t address, uint32_t mask)
{
    ipgSwitchCallT call{'X', {}, mask};
    call.route.destination = address;
    ipgTest::calls_.push_back(call);
    return 0;
}

uint32_t routeAdd_f(const ipgSwitchRouteT *route)
{
    ipgTest::calls_.push_back(ipgSwitchCallT{'A', *route, 0});
    return 0;
}

uint32_t routeDelete_f(uint32_t destination, uint32_t mask, uint32_t nextHop)
{
    ipgSwitchCallT call{'D', {}, mask};
    call.route.destination = destination;
    call.route.nextHop = nextHop;
    ipgTest::calls_.push_back(call);
    return 0;
}

uint32_t arpFind_f(uint32_t address, ipgArpHopT *hop)
{
    const auto found = ipgTest::arp_.find(address);
    if (found == ipgTest::arp_.end())
        return 0;
    *hop = found->second;
    return 1;
}

void arpResolve_f(ipRouteT *, uint32_t, uint32_t, uint32_t, uint32_t address)
{
    ipgTest::arpResolves_.push_back(address);
}

constexpr ipgSwitchOpsT SWITCH_f{intfAdd_f, intfDelete_f, nullptr, nullptr, routeAdd_f, routeDelete_f,
                                 nullptr, nullptr, nullptr};
constexpr ipgArpOpsT ARP_f{arpFind_f, arpResolve_f, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void ipgTest::SetUp()
{
    cmdDriverTest::SetUp();
    calls_.clear();
    arp_.clear();
    arpResolves_.clear();
    ipgSwitchOpsSet(&SWITCH_f);
    ipgArpOpsSet(&ARP_f);
    ipgModuleInit();
    ipEnabledSet(1);
}

void ipgTest::TearDown()
{
    ipRouteFlushAll();
    ipIntReset();
    ipFlowTableResize(0);
    ipgSwitchOpsSet(nullptr);
    ipgArpOpsSet(nullptr);
    ipEnabledSet(0);
}

ipLogIntT *ipgTest::VlanLogInt(uint32_t vid, uint32_t number, uint32_t address, uint32_t mask)
{
    return ipgLogIntMake(ipIfIdVlan(vid), number, address, mask);
}

ipLogIntT *ipgLogIntMake(interfaceIdT ifId, uint32_t number, uint32_t address, uint32_t mask)
{
    const uint32_t index = ipIntIndexFind(ifId);
    ipIntT *ipInt = ipgIp_g.table[index];
    if (ipInt == nullptr) {
        ipInt = new ipIntT{};
        ipInt->index = index;
        ipInt->ifId = ifId;
        ipInt->origin = IP_INT_ORIGIN_CONFIG;
        ipInt->linkUp = 1;
        ipInt->attached = 1;
        ipInt->hwHandle = 1;
        ipInt->multicastMode = 1;
        ipInt->logIntMax = IP_LOG_INT_MAX;
        ipgIp_g.table[index] = ipInt;
        ipgIntListAppend(ipInt);
        ++ipgIp_g.count;
        igmpInterfaceCreate(ipInt);
    }
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->number = number;
    logInt->address = address;
    logInt->mask = mask;
    logInt->broadcastOnes = 1;
    logInt->ripMetric = 1;
    logInt->filter = IP_FILTER_NONE;
    logInt->policyFilter = IP_FILTER_NONE;
    logInt->priorityFilter = IP_FILTER_NONE;
    logInt->hwInstalled = 1;
    ipInt->logInts[number] = logInt;
    ++ipInt->logIntCount;
    ipgLogListAppend(logInt);
    ipLogIntBroadcastRecompute(logInt);
    ipLogIntAddressTablesEnter(logInt);
    ipLogIntPrimaryUpdate(index);
    return logInt;
}

ipLogIntT *ipgTest::VlanNetwork(uint32_t vid, uint32_t address, uint32_t mask)
{
    ipLogIntT *logInt = VlanLogInt(vid, 0, address, mask);
    Route(address & mask, mask, 0, logInt, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    return logInt;
}

ipRouteT *ipgTest::Route(uint32_t dest, uint32_t mask, uint32_t nextHop, const ipLogIntT *logInt, uint32_t protocol,
                         uint32_t metric, uint32_t type)
{
    return ipRouteAdd(dest, mask, nextHop, metric, IP_METRIC_NONE, logInt->ipInt->index, logInt->number, protocol, 0,
                      0xFFFFFFFF, 0, type, IP_PREFERENCE_DEFAULT, 0, 0);
}

std::vector<ipgSwitchCallT> ipgTest::SwitchCalls(uint32_t dest)
{
    std::vector<ipgSwitchCallT> calls;
    for (const ipgSwitchCallT &call : calls_) {
        if (call.route.destination == dest)
            calls.push_back(call);
    }
    return calls;
}

void ipgTest::SwitchCallsClear() { calls_.clear(); }

bool ipgTest::InSwitch(uint32_t dest, uint32_t nextHop)
{
    bool in = false;
    for (const ipgSwitchCallT &call : calls_) {
        if (call.route.destination != dest || call.route.nextHop != nextHop)
            continue;
        if (call.kind == 'A')
            in = true;
        else if (call.kind == 'D')
            in = false;
    }
    return in;
}

ipFilterEntryT ipgFilterEntryAny()
{
    ipFilterEntryT e{};
    e.source.portAny = e.destination.portAny = 1;
    e.protocolAny = 1;
    e.options = IP_FILTER_OPTIONS_ANY;
    e.size = IP_FILTER_SIZE_ANY;
    e.icmpType = e.icmpCode = IP_FILTER_ICMP_ANY;
    return e;
}

std::vector<std::string> ipgLinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> ipgConfigLines(uint16_t handle, bool (*keep)(const std::string &line))
{
    ipgConfigWrite(handle, 1);
    std::vector<std::string> lines;
    for (const std::string &line : ipgLinesOf(cmdDriverCollect().text(handle)))
        if (keep(line))
            lines.push_back(line);
    return lines;
}

vlanRecordT *ipgVlanFresh(uint32_t vid, int32_t *status)
{
    vlanInit();
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v%u", vid);
    key.vid = vid;
    *status = 1;
    vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, status);
    if (vlan != nullptr)
        vlanListAdd(vlan);
    return vlan;
}

void ipgVlanDrop(vlanRecordT *vlan)
{
    if (vlan == nullptr)
        return;
    const vlanKeyT key = vlanKeyOf(vlan);
    vlanListFindRemove(&key);
    vlanDestroy(vlan);
}
