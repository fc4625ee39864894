// IGMP snooping's global state: switching snooping on and off, the
// per-VLAN records the VLAN module makes and destroys, the handler table,
// the router addresses and router modes, and the answers other modules ask
// of snooping (reserved addresses, the data filter of the software flood).
#include "dvmrp.h"
#include "ipg.h"
#include "ipgigmpsnoopint.h"
#include "ipgip.h"
#include "pim.h"
#include "scr.h"
#include "swiprim.h"
#include "swil2mc.h"
#include "utlmsg.h"
#include "vlan.h"

igmpSnoopStateT igmpSnoop_g{};
uint32_t igmpRouterMode_g = IGMP_ROUTER_MODE_DEFAULT;
uint32_t igmpRouterAddress_g[256] = {0, 0xE0000001, 0xE0000002, 0, 0xE0000004, 0xE0000005, 0xE0000006, 0,
                                     0, 0xE0000009, 0,          0, 0,          0xE000000D, 0,          0xE000000F};
switchPortMapT igmpAllGroupsDisabled_g{};

namespace {

constexpr uint32_t MSG_INTERNAL_f = 271;
constexpr uint32_t MSG_NOT_ATTACHED_f = 286;
constexpr uint8_t DEFAULT_ROUTERS_f[] = {1, 2, 4, 5, 6, 9, 13, 15};
constexpr uint8_t MULTICAST_ROUTERS_f[] = {4, 13};
constexpr uint32_t IP_PROTOCOL_IGMP_f = 2;
constexpr uint32_t IP_MAX_INTERFACES_f = 4094;
constexpr uint32_t MCAST_RECEIVE_f = 0x1;
constexpr uint32_t MCAST_SEND_f = 0x2;

struct handlerSlotT {
    uint8_t type;
    igmpSnoopHandlerT handler;
};
const handlerSlotT HANDLERS_f[] = {
    {IGMP_TYPE_QUERY, igmpSnoopMembershipQuery},
    {IGMP_TYPE_V1_REPORT, igmpSnoopMembershipReport},
    {IGMP_TYPE_V2_REPORT, igmpSnoopMembershipReport},
    {IGMP_TYPE_LEAVE, igmpSnoopLeave},
};

// Trapping to the CPU stays on while IGMP or snooping needs it; FALSE when the switch refused.
uint32_t trapOn_f()
{
    if (igmpTrapOn_g != 0)
        return 1;
    if (switchIgmpTrapOn() == 0)
        return 0;
    igmpTrapOn_g = 1;
    return 1;
}

void tableFill_f(const uint8_t *last, uint32_t count)
{
    for (uint32_t n = 0; n < count; ++n)
        igmpRouterAddress_g[last[n]] = IGMP_LINK_LOCAL_FIRST | last[n];
}

}  // namespace

void igmpSnoopRouterLinksClear(const vlanRecordT *vlan, const igmpSnoopGroupT *group)
{
    ipIntT *ipInt = igmpSnoopIpInt(vlan);
    igmpInterfaceT *record = ipInt != nullptr ? ipInt->igmp : nullptr;
    if (record == nullptr)
        return;
    if (group == nullptr)
        record->snoop = nullptr;
    for (utlQueueT *link = record->groups.next; link != nullptr && link != &record->groups; link = link->next) {
        auto *routerGroup = reinterpret_cast<igmpGroupT *>(link);
        if (group == nullptr || routerGroup->snoopGroup == group)
            routerGroup->snoopGroup = nullptr;
    }
}

void igmpSnoopListsMake()
{
    if (igmpSnoop_g.listsMade != 0)
        return;
    utlFreeListCreate(&igmpSnoop_g.vlanList, sizeof(igmpSnoopVlanT));
    utlFreeListCreate(&igmpSnoop_g.groupList, sizeof(igmpSnoopGroupT));
    utlFreeListCreate(&igmpSnoop_g.portList, sizeof(igmpSnoopPortT));
    igmpSnoop_g.listsMade = 1;
}

uint32_t igmpSnoopRegister(uint8_t type, igmpSnoopHandlerT handler)
{
    const uint32_t slot = static_cast<uint32_t>(type) - IGMP_TYPE_FIRST;
    if (slot >= IGMP_TYPE_SLOTS || igmpSnoop_g.handlers[slot] != nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Registering snooping for code=%x\r\n", uint32_t{type}, 2);
    igmpSnoop_g.handlers[slot] = handler;
    return 1;
}

uint32_t igmpSnoopUnregister(uint8_t type)
{
    const uint32_t slot = static_cast<uint32_t>(type) - IGMP_TYPE_FIRST;
    if (slot >= IGMP_TYPE_SLOTS || igmpSnoop_g.handlers[slot] == nullptr)
        return 0;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "Unregistering snooping for code=%x\r\n", uint32_t{type}, 2);
    igmpSnoop_g.handlers[slot] = nullptr;
    return 1;
}

uint32_t igmpSnoopEnable()
{
    if (igmpSnoop_g.enabled != 0)
        return 0;
    for (const handlerSlotT &slot : HANDLERS_f)
        igmpSnoopRegister(slot.type, slot.handler);
    if (trapOn_f() == 0)
        return 0;
    igmpSnoop_g.enabled = 1;
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext)
        igmpSnoopVlanEnable(0, vlan);
    return 1;
}

uint32_t igmpSnoopDisable()
{
    if (igmpRunning_g == 0 && igmpTrapOn_g != 0) {
        if (switchIgmpTrapOff() == 0)
            return 0;
        igmpTrapOn_g = 0;
    }
    igmpSnoop_g.enabled = 0;
    for (const handlerSlotT &slot : HANDLERS_f)
        igmpSnoopUnregister(slot.type);
    for (vlanRecordT *vlan = vlanListFirst(); vlan != nullptr; vlan = vlan->listNext) {
        igmpSnoopVlanDisable(vlan);
        igmpSnoopRouterLinksClear(vlan, nullptr);
    }
    return 1;
}

uint32_t igmpSnoopEnabled()
{
    return igmpSnoop_g.enabled;
}

void igmpSnoopVlanCreate(vlanRecordT *vlan)
{
    if (vlan == nullptr || vlan->igmpSnoop != nullptr)
        return;
    igmpSnoopListsMake();
    auto *record = static_cast<igmpSnoopVlanT *>(utlFreeListGetZeroed(&igmpSnoop_g.vlanList));
    if (record == nullptr)
        return;
    utlQueueInitNoLock(&record->groups);
    record->vlan = vlan;
    utlTimerInit(&record->agingTimer, UTL_TIMER_TICK_1S, igmpSnoopAgeTick, reinterpret_cast<uintptr_t>(vlan));
    utlTimerTimeoutSet(&record->agingTimer, 1);
    vlan->igmpSnoop = record;
    vlan->igmpSnoopEnabled = 1;
    vlan->igmpFastLeave = 0;
    if (igmpSnoop_g.enabled != 0)
        igmpSnoopVlanEnable(0, vlan);
}

void igmpSnoopVlanDelete(vlanRecordT *vlan)
{
    if (vlan == nullptr || vlan->igmpSnoop == nullptr)
        return;
    igmpSnoopVlanDisable(vlan);
    igmpSnoopRouterLinksClear(vlan, nullptr);
    utlTimerStop(&vlan->igmpSnoop->agingTimer);
    utlFreeListPut(&igmpSnoop_g.vlanList, vlan->igmpSnoop);
    vlan->igmpSnoop = nullptr;
    vlan->igmpSnoopEnabled = 0;
}

uint32_t igmpSnoopVlanEnable(utlPrintHandleT handle, vlanRecordT *vlan)
{
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (record == nullptr)
        return 0;
    if (igmpSnoop_g.enabled != 0 && utlTimerIsRunning(&record->agingTimer) != 0) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, IP_MODULE_ID, MSG_INTERNAL_f),
                    "IGMP snooping already enabled on this VLAN");
        return 1;
    }
    trapOn_f();
    igmpSnoop_g.enabled = 1;
    utlTimerStart(&record->agingTimer);
    ipIntT *ipInt = igmpSnoopIpInt(vlan);
    if (ipInt != nullptr && ipInt->igmp != nullptr)
        ipInt->igmp->snoop = record;
    else if (handle != 0)
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, IP_MODULE_ID, MSG_NOT_ATTACHED_f));
    vlan->igmpSnoopEnabled = 1;
    return 1;
}

uint32_t igmpSnoopVlanDisable(vlanRecordT *vlan)
{
    igmpSnoopVlanT *record = vlan != nullptr ? vlan->igmpSnoop : nullptr;
    if (record == nullptr)
        return 0;
    utlTimerStop(&record->agingTimer);
    while (record->groups.next != nullptr && record->groups.next != &record->groups) {
        auto *group = reinterpret_cast<igmpSnoopGroupT *>(record->groups.next);
        uint8_t mac[6];
        igmpGroupMacGet(mac, group->group);
        switchL2MulticastDelete(mac, vlan->vid);
        igmpSnoopRouterLinksClear(vlan, group);
        igmpPortListDeleteAll(group);
        igmpSnoopGroupFree(group);
    }
    vlan->igmpSnoopEnabled = 0;
    return 1;
}

uint32_t igmpSnoopRouterAddress(uint32_t address)
{
    if (igmpIsLinkLocal(address) == 0)
        return 0;
    return igmpRouterAddress_g[address & 0xFF] == address ? 1 : 0;
}

uint32_t igmpSnoopReservedAddress(uint32_t address, uint32_t includeAllSystems)
{
    if (igmpIsLinkLocal(address) == 0)
        return 0;
    if (address == IGMP_ALL_SYSTEMS)
        return includeAllSystems != 0 ? 1 : 0;
    for (uint8_t last : DEFAULT_ROUTERS_f) {
        if ((address & 0xFF) == last)
            return 1;
    }
    return 0;
}

void igmpSnoopRouterModeSet(uint32_t mode)
{
    const bool keep = mode == IGMP_ROUTER_MODE_IP && scrBootConfigActive_g == 0;
    if (!keep) {
        for (uint32_t &entry : igmpRouterAddress_g)
            entry = 0;
    }
    switch (mode) {
    case IGMP_ROUTER_MODE_ALL:
        for (uint32_t last = 1; last < 256; ++last)
            igmpRouterAddress_g[last] = IGMP_LINK_LOCAL_FIRST | last;
        break;
    case IGMP_ROUTER_MODE_DEFAULT: tableFill_f(DEFAULT_ROUTERS_f, sizeof DEFAULT_ROUTERS_f); break;
    case IGMP_ROUTER_MODE_MULTICASTROUTER: tableFill_f(MULTICAST_ROUTERS_f, sizeof MULTICAST_ROUTERS_f); break;
    default: break;
    }
    igmpRouterMode_g = mode;
}

void igmpGroupMacGet(uint8_t *mac, uint32_t group)
{
    const uint32_t low = group & 0x7FFFFF;
    mac[0] = 0x01;
    mac[1] = 0x00;
    mac[2] = 0x5E;
    mac[3] = static_cast<uint8_t>(low >> 16);
    mac[4] = static_cast<uint8_t>(low >> 8);
    mac[5] = static_cast<uint8_t>(low);
}

uint32_t igmpIpIntByVid(uint32_t *ipIntIndex, uint32_t vid)
{
    if (vid == 0)
        return 0;
    for (uint32_t index = 1; index <= IP_MAX_INTERFACES_f; ++index) {
        if (ipIntGet(index) != nullptr && ipIntGetVid(index) == vid) {
            *ipIntIndex = index;
            return 1;
        }
    }
    return 0;
}

ipIntT *igmpSnoopIpInt(const vlanRecordT *vlan)
{
    uint32_t index = 0;
    return vlan != nullptr && igmpIpIntByVid(&index, vlan->vid) != 0 ? ipIntGet(index) : nullptr;
}

uint32_t igmpSnoopRouterPresent(const ipIntT *ipInt)
{
    const bool dvmrp = dvmrpEnabled_g != 0 && (ipInt == nullptr || dvmrpInterfaceFind(ipInt->index, 0, 0) != nullptr);
    const bool pim = pim4Enabled_g != 0 && (ipInt == nullptr || pim4InterfaceFind(ipInt->index, 0, 0) != nullptr);
    const bool proxy = igmpProxyActive() != 0 && (ipInt == nullptr || ipInt->igmpProxy == IGMP_PROXY_UPSTREAM);
    if (dvmrp || pim || proxy)
        return 1;
    bool receive = false;
    bool send = false;
    for (uint32_t index = 1; index <= IP_MAX_INTERFACES_f && !(receive && send); ++index) {
        if (const ipIntT *each = ipIntGet(index); each != nullptr) {
            receive = receive || (each->multicastMode & MCAST_RECEIVE_f) != 0;
            send = send || (each->multicastMode & MCAST_SEND_f) != 0;
        }
    }
    return receive && send ? 1 : 0;
}

switchPortMapT igmpSnoopVlanPorts(const vlanRecordT *vlan)
{
    switchPortMapT ports{};
    switchPortMapOr(&vlan->untaggedPorts, &vlan->taggedPorts, &ports);
    return ports;
}

const char *igmpSnoopVlanName(const vlanRecordT *vlan)
{
    return vlan != nullptr ? vlan->name : "";
}

uint32_t igmpSnoopDataFilter(const switchPktT *packet, uint32_t length)
{
    if (igmpSnoop_g.enabled == 0 || length <= 1 || packet == nullptr || packet->length < 20)
        return 0;
    const uint8_t *ip = packet->data;
    const uint32_t destination = static_cast<uint32_t>(ip[16]) << 24 | static_cast<uint32_t>(ip[17]) << 16 |
                                 static_cast<uint32_t>(ip[18]) << 8 | ip[19];
    return ip[9] != IP_PROTOCOL_IGMP_f && destination != IGMP_DVMRP_ROUTERS ? 1 : 0;
}
