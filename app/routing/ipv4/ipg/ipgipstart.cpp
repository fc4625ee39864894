// Starting and stopping logical interfaces: the attach of IP's receive
// handlers to the lower layer, the routing interface in the switch and the
// interface route; and the per-logical-interface enable and disable.
#include <array>
#include <cstring>

#include "eth.h"
#include "ip.h"
#include "ipg.h"
#include "ipgaddrc.h"
#include "ipgarpint.h"
#include "ipgflow.h"
#include "ipgipint.h"
#include "ipgroute.h"
#include "ospfint.h"
#include "mono.h"
#include "pim.h"
#include "swi.h"
#include "vlan.h"
#include "vrrp.h"

namespace {

constexpr uint16_t ETHERTYPE_IP = 0x0800;
constexpr uint16_t ETHERTYPE_ARP = 0x0806;
constexpr uint32_t IF_OPER_UP = 1;
constexpr uint32_t ARP_KIND_DYNAMIC = 3;
constexpr uint32_t ARP_KIND_STATIC = 4;
// The groups of OSPF and RIP version 2 a VLAN or port receives.
constexpr uint8_t MULTICAST_MACS[3][6] = {
    {0x01, 0x00, 0x5e, 0x00, 0x00, 0x05}, {0x01, 0x00, 0x5e, 0x00, 0x00, 0x06}, {0x01, 0x00, 0x5e, 0x00, 0x00, 0x09}};

std::array<std::array<uint8_t, 6>, ETH_UNIT_LIMIT> portMacs_f{};

void freeFrame_f(switchPktT *packet) { monoAppBufferChainFree(packet); }
void freeChain_f(switchPktT *chain, uint32_t)
{
    while (chain != nullptr) {
        switchPktT *next = chain->next;
        chain->next = nullptr;
        monoAppBufferChainFree(chain);
        chain = next;
    }
}
constexpr ipgRxEntriesT FREE_ENTRIES_f{freeFrame_f, freeFrame_f, freeChain_f, freeChain_f};
const ipgRxEntriesT *rxEntries_f = &FREE_ENTRIES_f;

void ethIpReceive_f(switchPktT *packet) { rxEntries_f->ethIp(packet); }
void ethArpReceive_f(switchPktT *packet) { rxEntries_f->ethArp(packet); }

void vlanIpReceive_f(switchPktT *chain, absPortNumT port) { rxEntries_f->vlanIp(chain, port); }
void vlanArpReceive_f(switchPktT *chain, absPortNumT port) { rxEntries_f->vlanArp(chain, port); }

void vlanLinkChange_f(uint32_t word, uint32_t status)
{
    ipIntVlanLinkChange(word, status == IF_OPER_UP ? 1 : 0);
}

void ethLinkChange_f(uint32_t word, uint32_t operState)
{
    ipIntEthLinkChange(word, operState == IF_OPER_UP ? 1 : 0);
}

// Without VRRP every frame leaves from the attachment's own address; with
// it the sender names the source, which is a virtual MAC for the addresses
// a Master router owns.
uint8_t ownSource_f() { return vrrpIsEnabled() != 0 ? 0 : 1; }

uint32_t ethRegister_f(ipIntT *ipInt, uint32_t unit, const uint16_t *type, ethRxCallbackT receive,
                       ethLinkCallbackT link, uint32_t *linkUp, uint8_t *mac)
{
    ethProtocolAttachT request{};
    request.instance = unit;
    request.userData = ipInt->index;
    request.moduleId = IP_MODULE_ID;
    request.typeValue = type;
    request.encapsulation = ETH_ENCAP_ETHII;
    // IP and ARP read their own headers: ETH strips the link header on
    // receive and builds it from the packet's fields on send.
    request.buildHeader = 1;
    request.ownSourceAddress = ownSource_f();
    request.receive = receive;
    request.linkChange = link;
    ethProtocolAttach(&request);
    if (request.result != ETH_ATTACH_OK)
        return ETH_SLOT_NONE;
    *linkUp = request.linkUp;
    if (mac != nullptr)
        std::memcpy(mac, request.macAddress, 6);
    return request.encapsulation;
}

uint32_t ethAttach_f(ipIntT *ipInt)
{
    const uint32_t unit = ipIfIdNumber(ipInt->ifId);
    if (unit >= ETH_UNIT_LIMIT)
        return 0;
    uint32_t linkUp = 0;
    uint32_t arpLinkUp = 0;
    const uint32_t ipSlot =
        ethRegister_f(ipInt, unit, &ETHERTYPE_IP, ethIpReceive_f, ethLinkChange_f, &linkUp, portMacs_f[unit].data());
    if (ipSlot == ETH_SLOT_NONE)
        return 0;
    const uint32_t arpSlot = ethRegister_f(ipInt, unit, &ETHERTYPE_ARP, ethArpReceive_f, nullptr, &arpLinkUp, nullptr);
    if (arpSlot == ETH_SLOT_NONE) {
        ethProtocolDetach(ipSlot, unit);
        return 0;
    }
    ipInt->ethIpHandle = static_cast<uint16_t>(ipSlot);
    ipInt->ethArpHandle = static_cast<uint16_t>(arpSlot);
    ipInt->attached = 1;
    ipInt->linkUp = linkUp;
    ethMcastAllEnable(unit);
    return 1;
}

uint32_t vlanRegister_f(const ipIntT *ipInt, uint32_t vid, uint32_t moduleId, const uint16_t *type,
                        vlanReceiveFnT receive, vlanLinkChangeFnT link)
{
    vlanProtocolAttachT request{};
    request.moduleId = moduleId;
    request.userData = ipInt->index;
    request.vid = vid;
    request.encapsulation = VLAN_ENCAP_ETHII;
    request.typeValue = type;
    // IP and ARP read their own headers: the VLAN layer strips the link
    // header on receive and builds it from the packet's addresses on send.
    request.buildHeader = 1;
    request.ownSourceAddress = ownSource_f();
    request.receive = receive;
    request.linkChange = link;
    vlanProtocolAttach(&request);
    return request.result == VLAN_ATTACH_DONE ? request.slot : VLAN_SLOT_COUNT;
}

// RSVP's wish that the VLANs pass every IPv4 multicast frame up.
bool rsvpMulticast_f = false;

uint32_t vlanAttach_f(ipIntT *ipInt)
{
    const uint32_t vid = ipIfIdNumber(ipInt->ifId);
    const vlanRecordT *vlan = vlanGetVlanPt(vid);
    if (vlan == nullptr)
        return 0;
    const uint32_t ipSlot = vlanRegister_f(ipInt, vid, IP_MODULE_ID, &ETHERTYPE_IP, vlanIpReceive_f, vlanLinkChange_f);
    if (ipSlot == VLAN_SLOT_COUNT)
        return 0;
    const uint32_t arpSlot = vlanRegister_f(ipInt, vid, IP_ARP_MODULE_ID, &ETHERTYPE_ARP, vlanArpReceive_f, nullptr);
    if (arpSlot == VLAN_SLOT_COUNT) {
        vlanProtocolDetach(ipSlot, vid);
        return 0;
    }
    ipInt->vlanIpHandle = static_cast<uint16_t>(ipSlot);
    ipInt->vlanArpHandle = static_cast<uint16_t>(arpSlot);
    ipInt->attached = 1;
    ipInt->linkUp = vlan->ifEntry != nullptr && vlan->ifEntry->ifOperStatus == IF_OPER_UP ? 1 : 0;
    if (rsvpMulticast_f)
        vlanMcastAllEnable(vid, VLAN_MCAST_USER_RSVP);
    return 1;
}

// The groups join the receive filter of the port or VLAN: without them the
// lower layer drops OSPF's and RIP-2's multicast as undesired.
void multicastFilter_f(const ipIntT *ipInt, bool add)
{
    const uint32_t type = ipIfIdType(ipInt->ifId);
    const uint32_t number = ipIfIdNumber(ipInt->ifId);
    for (const auto &mac : MULTICAST_MACS) {
        if (type == IP_IF_TYPE_ETH && add)
            ethMulticastAddressAdd(mac, number);
        else if (type == IP_IF_TYPE_ETH)
            ethMulticastAddressDelete(mac, number);
        else if (type == IP_IF_TYPE_VLAN && add)
            vlanMulticastAddressAdd(mac, number);
        else if (type == IP_IF_TYPE_VLAN)
            vlanMulticastAddressDelete(mac, number);
    }
}

uint32_t hwVid_f(const ipIntT *ipInt)
{
    return ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ipInt->ifId) : 0;
}

// Creates the routing interface of a logical interface in the switch.
void hwInstall_f(ipLogIntT *logInt, uint32_t vid)
{
    ipIntT *ipInt = logInt->ipInt;
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    uint32_t handle = ipInt->hwHandle == IP_INT_HW_NONE ? 0 : ipInt->hwHandle;
    if (sw->intfAdd != nullptr &&
        sw->intfAdd(switchGetMacAddress(), vid, logInt->address, logInt->mask, &handle) != 0)
        return;
    ipInt->hwHandle = handle;
    logInt->hwInstalled = 1;
    ++ipgIp_g.hwInterfaces;
}

void hwRemove_f(ipLogIntT *logInt)
{
    const ipgSwitchOpsT *sw = ipgSwitchOps();
    if (sw->intfDelete != nullptr)
        sw->intfDelete(logInt->ipInt->hwHandle, logInt->address, logInt->mask);
    if (ipgIp_g.hwInterfaces > 0)
        --ipgIp_g.hwInterfaces;
}

uint32_t onlyLogInt_f(const ipIntT *ipInt) { return ipInt->logIntCount <= 1 ? 1 : 0; }

// VRRP hears of the addresses a VLAN interface gains and loses.
void vlanAddressReport_f(const ipLogIntT *logInt, uint32_t added)
{
    if (ipIfIdType(logInt->ipInt->ifId) == IP_IF_TYPE_VLAN)
        vrrpIpAddressChange(ipIfIdNumber(logInt->ipInt->ifId), logInt->address, added);
}

}  // namespace

void ipgRxEntriesSet(const ipgRxEntriesT *entries) { rxEntries_f = entries != nullptr ? entries : &FREE_ENTRIES_f; }

const uint8_t *ipIntPortMacGet(uint32_t unit) { return unit < ETH_UNIT_LIMIT ? portMacs_f[unit].data() : nullptr; }

uint32_t ipIntAttach(ipIntT *ipInt)
{
    if (ipInt == nullptr)
        return 0;
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH)
        return ethAttach_f(ipInt);
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN)
        return vlanAttach_f(ipInt);
    return 0;
}

void ipIntDetach(ipIntT *ipInt)
{
    if (ipInt == nullptr || ipInt->ifId == 0)
        return;
    ipInt->detaching = 1;
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH && ipInt->attached != 0) {
        const uint32_t unit = ipIfIdNumber(ipInt->ifId);
        ethProtocolDetach(ipInt->ethArpHandle, unit);
        ethProtocolDetach(ipInt->ethIpHandle, unit);
        ethMcastAllDisable(unit);
    }
    if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN && ipInt->attached != 0) {
        const uint32_t vid = ipIfIdNumber(ipInt->ifId);
        vlanProtocolDetach(ipInt->vlanArpHandle, vid);
        vlanProtocolDetach(ipInt->vlanIpHandle, vid);
        vlanMcastAllDisable(vid, VLAN_MCAST_USER_RSVP);
    }
    ipInt->attached = 0;
    ipInt->linkUp = 0;
    ipInt->detaching = 0;
}

void ipIntRsvpMulticastSet(uint32_t on)
{
    rsvpMulticast_f = on != 0;
    for (const ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        if (ipInt->attached == 0 || ipIfIdType(ipInt->ifId) != IP_IF_TYPE_VLAN)
            continue;
        if (rsvpMulticast_f)
            vlanMcastAllEnable(ipIfIdNumber(ipInt->ifId), VLAN_MCAST_USER_RSVP);
        else
            vlanMcastAllDisable(ipIfIdNumber(ipInt->ifId), VLAN_MCAST_USER_RSVP);
    }
}

uint32_t ipIntProtocolsReattach()
{
    uint32_t reattached = 0;
    for (ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        const uint32_t type = ipIfIdType(ipInt->ifId);
        if (ipInt->attached == 0 || (type != IP_IF_TYPE_ETH && type != IP_IF_TYPE_VLAN))
            continue;
        ipIntDetach(ipInt);
        reattached += ipIntAttach(ipInt);
    }
    return reattached;
}

uint32_t ipLogIntStart(ipLogIntT *logInt, uint32_t force)
{
    ipIntT *ipInt = logInt != nullptr ? logInt->ipInt : nullptr;
    if (ipInt == nullptr || (ipInt->origin != IP_INT_ORIGIN_CONFIG && ipInt->origin != IP_INT_ORIGIN_DYNAMIC) ||
        ipInt->ifId == 0)
        return 0;
    uint32_t mibIfIndex = 0;
    if (ipIfIdToIfIndex(ipInt->ifId, &mibIfIndex) != 0 || mibIfIndex != ipInt->mibIfIndex)
        return 0;
    if (ipInt->attached == 0 || force != 0) {
        if (ipIntAttach(ipInt) == 0)
            return 0;
    }
    if (logInt->hwInstalled == 0)
        hwInstall_f(logInt, hwVid_f(ipInt));
    vlanAddressReport_f(logInt, 1);
    if (logInt->address != 0) {
        const uint32_t type = logInt->ripMetric < 2 ? IP_ROUTE_DIRECT : IP_ROUTE_INDIRECT;
        ipRouteAdd(logInt->address, logInt->mask, 0, logInt->ripMetric, IP_METRIC_NONE, ipInt->index, logInt->number,
                   IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0, type, IP_PREFERENCE_DEFAULT, 0, 0);
    }
    const uint32_t type = ipIfIdType(ipInt->ifId);
    if (type == IP_IF_TYPE_ETH || type == IP_IF_TYPE_VLAN) {
        const ipgArpOpsT *arp = ipgArpOps();
        if (arp->broadcastAdd != nullptr && logInt->address != 0)
            arp->broadcastAdd(logInt->broadcast, ipInt->index, logInt->number);
        if (onlyLogInt_f(ipInt) != 0)
            multicastFilter_f(ipInt, true);
    }
    if (type == IP_IF_TYPE_VLAN) {
        if (ipInt->linkUp == 0) {
            ipIntVlanLinkChange(ipInt->index, 0);
            ospfIpLogIntStarted(ipInt->ifId, logInt->number);
            return 1;
        }
        if (logInt->enabled != 0) {
            if (ipgArpOps()->staticHardwareSet != nullptr)
                ipgArpOps()->staticHardwareSet(ipInt->index, logInt->number, 1);
            ipRouteDeferredAdd(ipRouteRefreshSwitchByInterface, ipInt->index, logInt->number,
                               IP_DEFERRED_CALLS_PER_PASS);
        }
    }
    ospfIpLogIntStarted(ipInt->ifId, logInt->number);
    return 1;
}

uint32_t ipLogIntStop(ipLogIntT *logInt, uint32_t mode, uint32_t force)
{
    ipIntT *ipInt = logInt != nullptr ? logInt->ipInt : nullptr;
    if (ipInt == nullptr || (ipInt->origin != IP_INT_ORIGIN_CONFIG && ipInt->origin != IP_INT_ORIGIN_DYNAMIC))
        return 0;
    const ipgArpOpsT *arp = ipgArpOps();
    if (ipInt->index != IP_INT_LOCAL_INDEX)
        ospfIpLogIntStopped(ipInt->ifId, logInt->number);
    if (ipInt->index == IP_INT_LOCAL_INDEX) {
        if (mode == IP_STOP_MODE_STOP)
            return 1;
        ipRouteT *route = ipRouteFind(logInt->address, logInt->mask, 0, IP_INT_LOCAL_INDEX, logInt->number,
                                      IP_PROTO_INTERFACE, 0);
        if (route != nullptr)
            ipRouteDelete(route);
        if (logInt->hwInstalled != 0) {
            hwRemove_f(logInt);
            logInt->hwInstalled = 0;
        }
        return 1;
    }
    if (ipInt->hwHandle != IP_INT_HW_NONE && arp->staticHardwareSet != nullptr)
        arp->staticHardwareSet(ipInt->index, logInt->number, 0);
    const bool only = onlyLogInt_f(ipInt) != 0;
    if (logInt->hwInstalled != 0 && ipInt->hwHandle != IP_INT_HW_NONE &&
        (only || ipInt->attached != 0 || force != 0)) {
        hwRemove_f(logInt);
        logInt->hwInstalled = 0;
        if (only)
            ipInt->hwHandle = IP_INT_HW_NONE;
        vlanAddressReport_f(logInt, 0);
    }
    ipAddressCacheDeleteByLogInt(logInt);
    ipFlowFlushByLogInt(logInt);
    ipRouteT *route = ipRouteFind(logInt->address & logInt->mask, logInt->mask, 0, ipInt->index, logInt->number, 0,
                                  IP_TOS_ANY);
    if (route != nullptr && route->protocol == IP_PROTO_INTERFACE)
        ipRouteDelete(route);
    if (mode != IP_STOP_MODE_STOP)
        ipRouteTraverse3(ipRouteDeleteOnInterface, ipInt->index, logInt->number, mode == IP_STOP_MODE_DELETE ? 1 : 0);
    if (arp->deleteDynamicByLogInt != nullptr)
        arp->deleteDynamicByLogInt(ipInt->index, logInt->number);
    if (only) {
        multicastFilter_f(ipInt, false);
        if (force != 0 && arp->deleteByLogIntKind != nullptr)
            arp->deleteByLogIntKind(ipInt->index, logInt->number, ARP_KIND_STATIC);
        if (ipInt->attached != 0)
            ipIntDetach(ipInt);
    } else if (force != 0 && arp->deleteByLogIntKind != nullptr) {
        arp->deleteByLogIntKind(ipInt->index, logInt->number, ARP_KIND_STATIC);
    }
    return 1;
}

void ipLogIntStartAll()
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr; logInt = logInt->next) {
        if (logInt->ipInt != nullptr && logInt->ipInt->index == IP_INT_LOCAL_INDEX) {
            // Local interfaces are not started; their host routes stand for them.
            if (logInt->address != 0 && ipRouteFind(logInt->address, logInt->mask, 0, IP_INT_LOCAL_INDEX,
                                                    logInt->number, IP_PROTO_INTERFACE, 0) == nullptr)
                ipRouteAdd(logInt->address, logInt->mask, 0, 1, IP_METRIC_NONE, IP_INT_LOCAL_INDEX, logInt->number,
                           IP_PROTO_INTERFACE, 0, 0xFFFFFFFF, 0, IP_ROUTE_DIRECT, IP_PREFERENCE_DEFAULT, 0, 0);
            continue;
        }
        ipLogIntStart(logInt, 0);
    }
}

void ipLogIntStopAll()
{
    for (ipLogIntT *logInt = ipLogIntFirst(); logInt != nullptr;) {
        ipLogIntT *next = logInt->next;
        ipLogIntStop(logInt, IP_STOP_MODE_STOP, 0);
        logInt = next;
    }
    // A stop detaches only an interface's sole logical interface; with IP
    // stopped none of them may answer, so interfaces with several go too
    // (the restart attaches them again).
    for (ipIntT *ipInt = ipgIp_g.intFirst; ipInt != nullptr; ipInt = ipInt->next) {
        if (ipInt->attached != 0 && ipInt->index != IP_INT_LOCAL_INDEX)
            ipIntDetach(ipInt);
    }
}

uint32_t ipLogIntEnable(ipLogIntT *logInt)
{
    ipIntT *ipInt = logInt->ipInt;
    if (logInt->hwInstalled == 0 && ipInt->hwHandle != IP_INT_HW_NONE) {
        const uint32_t number = ipIfIdType(ipInt->ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ipInt->ifId)
                                                                           : (ipInt->ifId & 0xFF);
        hwInstall_f(logInt, number);
    }
    vlanAddressReport_f(logInt, 1);
    logInt->enabled = 1;
    ipRouteRefreshByInterface(ipInt->index, logInt->number, 1);
    // PIM's neighbours hear of the interface soon.
    pim4TriggeredHello(ipInt->index);
    ipAddressCacheFlush();
    ipFlowFlushByLogInt(logInt);
    return 1;
}

uint32_t ipLogIntDisable(ipLogIntT *logInt)
{
    ipIntT *ipInt = logInt->ipInt;
    logInt->enabled = 0;
    ipAddressCacheFlush();
    ipRouteRefreshByInterface(ipInt->index, logInt->number, 0);
    if (ipgArpOps()->deleteByLogIntKind != nullptr)
        ipgArpOps()->deleteByLogIntKind(ipInt->index, logInt->number, ARP_KIND_DYNAMIC);
    return 1;
}
