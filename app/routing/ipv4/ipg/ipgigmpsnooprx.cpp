// IGMP snooping's receive path: the multicast frames the VLAN module hands
// over, their checks and counters, the copies the CPU sends on within the
// VLAN, router messages, unregistered multicast data, and the query,
// report and leave handlers.
#include <array>
#include <cstring>

#include "ipgfwd.h"
#include "ipgigmpsnoopint.h"
#include "ipgip.h"
#include "swil2mc.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

constexpr uint32_t IP_HEADER_MIN_f = 20;
constexpr uint8_t IP_PROTOCOL_IGMP_f = 2;
constexpr uint16_t TX_CLASS_SNOOPED_f = 2;
constexpr uint32_t MESSAGE_MAX_f = 2048;
constexpr uint32_t MAC_BITS_f = 0x7FFFFF;

uint32_t be32_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

uint32_t be16_f(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

// The fields of the IP header the path reads; false when the buffer holds none.
struct ipViewT {
    uint32_t headerLength;
    uint32_t totalLength;
    uint8_t protocol;
    uint32_t source;
    uint32_t destination;
};

bool ipView_f(const switchPktT *packet, ipViewT *view)
{
    if (packet->data == nullptr || packet->length < IP_HEADER_MIN_f)
        return false;
    const uint8_t *ip = packet->data;
    view->headerLength = static_cast<uint32_t>(ip[0] & 0x0F) * 4;
    if (view->headerLength < IP_HEADER_MIN_f || view->headerLength > packet->length)
        return false;
    view->totalLength = be16_f(ip + 2);
    view->protocol = ip[9];
    view->source = be32_f(ip + 12);
    view->destination = be32_f(ip + 16);
    return true;
}

uint32_t macLow_f(const uint8_t *mac)
{
    return (static_cast<uint32_t>(mac[3]) << 16 | static_cast<uint32_t>(mac[4]) << 8 | mac[5]) & MAC_BITS_f;
}

// A counter of the VLAN and badTotal; the debug line prints without the filter.
void bad_f(igmpSnoopVlanT *record, uint32_t *counter, const char *line)
{
    ++*counter;
    ++record->counters.badTotal;
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "%s", line);
}

// The IGMP checks; true when the message may go to its handler.
bool igmpChecks_f(igmpSnoopVlanT *record, const switchPktT *packet, const ipViewT &ip, const vlanRecordT *vlan)
{
    igmpSnoopCountersT &c = record->counters;
    if (packet->length < ip.totalLength) {
        bad_f(record, &c.badLength, "IGMP Snoop: discard - pkt too short\r\n");
        return false;
    }
    if (ip.totalLength < ip.headerLength) {
        bad_f(record, &c.badLength, "IGMP Snoop: discard - IGMP data length too short.\r\n");
        return false;
    }
    const uint32_t length = ip.totalLength - ip.headerLength;
    if (length < IGMP_MESSAGE_LENGTH || length > MESSAGE_MAX_f) {
        bad_f(record, &c.badLength, "IGMP Snoop: discard - pkt length anomaly\r\n");
        return false;
    }
    const uint8_t *message = packet->data + ip.headerLength;
    std::array<uint8_t, MESSAGE_MAX_f> copy{};
    std::memcpy(copy.data(), message, length);
    copy[2] = copy[3] = 0;
    const uint32_t received = be16_f(message + 2);
    const uint32_t correct = igmpChecksum(copy.data(), length);
    if (received != correct) {
        ++c.badChecksum;
        ++c.badTotal;
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE,
                       "IGMP Snoop: discard - csum incorrect 0x%x (correct=0x%x)\r\n", received, 4, correct, 4);
        return false;
    }
    const uint8_t type = message[0];
    const uint32_t group = be32_f(message + 4);
    if (type < IGMP_TYPE_QUERY || type >= IGMP_TYPE_FIRST + IGMP_TYPE_SLOTS) {
        ++c.badType;
        ++c.badTotal;
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP Snoop: discard - unknown type%u\r\n",
                       uint32_t{type});
        return false;
    }
    const bool report = type == IGMP_TYPE_V1_REPORT || type == IGMP_TYPE_V2_REPORT;
    if ((report || type == IGMP_TYPE_LEAVE) && ip.destination == IGMP_ALL_SYSTEMS) {
        bad_f(record, &c.badDest, "IGMP Snoop: ignore - report/leave to all host group\r\n");
        return false;
    }
    if (type == IGMP_TYPE_QUERY &&
        ((group == 0 && ip.destination != IGMP_ALL_SYSTEMS) || (group != 0 && igmpIsClassD(group) == 0))) {
        bad_f(record, &c.badQuery, "IGMP Snoop: ignore - query with errors\r\n");
        return false;
    }
    const ipIntT *ipInt = igmpSnoopIpInt(vlan);
    const uint32_t role = ipInt != nullptr ? ipInt->igmpProxy : IGMP_PROXY_OFF;
    if (role == IGMP_PROXY_UPSTREAM && report) {
        bad_f(record, type == IGMP_TYPE_V2_REPORT ? &c.badV2Report : &c.badV1Report,
              "IGMP Snoop: ignore - report on upstream proxy interface\r\n");
        return false;
    }
    if (role == IGMP_PROXY_UPSTREAM && type == IGMP_TYPE_LEAVE) {
        bad_f(record, &c.badLeave, "IGMP Snoop: ignore - leave on upstream proxy interface\r\n");
        return false;
    }
    if (role == IGMP_PROXY_DOWNSTREAM && type == IGMP_TYPE_QUERY) {
        bad_f(record, &c.badQuery, "IGMP Snoop: ignore - query on downstream proxy interface\r\n");
        return false;
    }
    return true;
}

void resend_f(switchPktT *packet, vlanRecordT *vlan, absPortNumT port, const switchPortMapT &untagged,
              const switchPortMapT &forward)
{
    char untaggedText[256];
    char forwardText[256];
    switchMakePortString(&untagged, untaggedText, sizeof untaggedText);
    switchMakePortString(&forward, forwardText, sizeof forwardText);
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP Snoop: resending pkt to vlan\r\n");
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "  utPorts: %s", untaggedText);
    igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, " fwdPorts: %s\r\n", forwardText);
    switchPortMapT tagged{};
    switchPortMapAnd(&forward, &vlan->taggedPorts, &tagged);
    ipMcastFloodInVlan(packet, vlan->vid, port, &tagged, &forward, packet->dstMac, packet->srcMac, 0);
}

igmpSnoopVlanT *handlerRecord_f(const vlanRecordT *vlan)
{
    if (vlan->igmpSnoop == nullptr)
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "discarded - Shouldn't be able to have NULL igmp info\r\n");
    return vlan->igmpSnoop;
}

// The last-member time in seconds: interval (tenths) x count / 10.
uint32_t lastMemberTime_f()
{
    return igmpSettings_g.lastMemberQueryInterval * igmpSettings_g.lastMemberQueryCount / 10;
}

}  // namespace

uint32_t igmpSnoopForwardPorts(const switchPktT *packet, const vlanRecordT *vlan, absPortNumT,
                               switchPortMapT *untaggedPorts, switchPortMapT *forwardPorts)
{
    *untaggedPorts = vlan->untaggedPorts;
    switchPortMapClear(forwardPorts);
    ipViewT ip{};
    if (!ipView_f(packet, &ip))
        return 0;
    const switchPortMapT *routers = igmpSnoopGroupPortMap(vlan, IGMP_ALL_ROUTERS);
    if (ip.protocol != IP_PROTOCOL_IGMP_f) {
        if (igmpSnoop_g.enabled == 0 || ip.destination != IGMP_ALL_ROUTERS || routers == nullptr)
            return 0;
        *forwardPorts = *routers;
        return 1;
    }
    if (igmpSnoop_g.enabled == 0) {
        if (igmpTrapOn_g == 0)
            return 0;
        *forwardPorts = igmpSnoopVlanPorts(vlan);
        return 1;
    }
    if (packet->length < ip.headerLength + IGMP_MESSAGE_LENGTH)
        return 0;
    const uint8_t *message = packet->data + ip.headerLength;
    const uint8_t type = message[0];
    const uint32_t group = be32_f(message + 4);
    if ((type == IGMP_TYPE_QUERY && ip.destination == IGMP_ALL_SYSTEMS) || type == IGMP_TYPE_DVMRP) {
        *forwardPorts = igmpSnoopVlanPorts(vlan);
        return 1;
    }
    if (routers == nullptr)
        return 0;
    if (type == IGMP_TYPE_QUERY) {
        *forwardPorts = *routers;
        if (const switchPortMapT *listeners = igmpSnoopGroupPortMap(vlan, group); listeners != nullptr)
            switchPortMapMerge(listeners, forwardPorts);
        return 1;
    }
    if (type == IGMP_TYPE_V1_REPORT || type == IGMP_TYPE_V2_REPORT || type == IGMP_TYPE_LEAVE) {
        *forwardPorts = *routers;
        return 1;
    }
    return 0;
}

void igmpSnoopReceive(switchPktT *packet, vlanRecordT *vlan, absPortNumT port)
{
    if (packet == nullptr || vlan == nullptr || (packet->dstMac[0] & 1) == 0 || packet->dstMac[0] == 0xFF)
        return;
    ipViewT ip{};
    if (!ipView_f(packet, &ip))
        return;
    const bool igmp = ip.protocol == IP_PROTOCOL_IGMP_f;
    if (!igmp && igmpIsLinkLocal(ip.destination) == 0 &&
        switchL2MulticastSearch(packet->dstMac, vlan->vid, nullptr) != 1)
        return;
    switchPortMapT untagged{};
    switchPortMapT forward{};
    if (igmpSnoopForwardPorts(packet, vlan, port, &untagged, &forward) != 0) {
        resend_f(packet, vlan, port, untagged, forward);
    } else if (igmpSnoop_g.enabled != 0 && !igmp && igmpSnoopLinkLocalMac(ip.destination) == 0) {
        igmpSnoopUnregisteredAdd(ip.source, ip.destination, vlan, 1, igmpSnoopRouterPresent(igmpSnoopIpInt(vlan)),
                                 0);
    }
    packet->txClass = TX_CLASS_SNOOPED_f;
    igmpSnoopVlanT *record = vlan->igmpSnoop;
    if (record == nullptr)
        return;
    if (igmpSnoopRouterAddress(ip.destination) != 0 && ip.destination != IGMP_ALL_SYSTEMS &&
        ip.destination != IGMP_ALL_ROUTERS) {
        if ((ip.destination & MAC_BITS_f) != macLow_f(packet->dstMac)) {
            bad_f(record, &record->counters.badRouterMsg,
                  "IGMP Snoop: discard - IP address does not match MAC address\r\n");
            return;
        }
        igmpSnoopAddMembership(vlan, static_cast<int32_t>(port), IGMP_TYPE_V2_REPORT, IGMP_ALL_ROUTERS, 0);
        igmpDebugPrint(ip.destination, ip.source, "IGMP Snoop: added all router membership for port %u on vlan%u\r\n",
                       switchPortGetDisplayNum(port), vlan->vid);
        ++record->counters.inRouterMsg;
        ++record->counters.inTotal;
        return;
    }
    if (!igmp || !igmpChecks_f(record, packet, ip, vlan))
        return;
    const uint8_t type = packet->data[ip.headerLength];
    const uint32_t group = be32_f(packet->data + ip.headerLength + 4);
    const igmpSnoopHandlerT handler = igmpSnoop_g.handlers[type - IGMP_TYPE_FIRST];
    if (handler == nullptr) {
        ++record->counters.badNoReceiver;
        ++record->counters.badTotal;
        igmpDebugPrint(IGMP_FILTER_NONE, IGMP_FILTER_NONE, "IGMP Snoop: discard - no snooper for code %u\r\n",
                       uint32_t{type});
        return;
    }
    packet->data += ip.headerLength;
    packet->length = static_cast<uint16_t>(packet->length - ip.headerLength);
    handler(vlan, port, packet, group);
    packet->data -= ip.headerLength;
    packet->length = static_cast<uint16_t>(packet->length + ip.headerLength);
}

void igmpSnoopUnregisteredAdd(uint32_t source, uint32_t group, vlanRecordT *vlan, uint32_t, uint32_t routerPresent,
                              uint32_t isStatic)
{
    igmpDebugPrint(group, source, "IGMP Snoop Unregistered Multicast: Source %I, Group %I, vlan%u -> ", source, 0u,
                   group, 0u, vlan != nullptr ? vlan->vid : 0);
    if (vlan == nullptr || vlan->igmpSnoop == nullptr) {
        igmpDebugPrint(group, source, "discarded - Shouldn't be able to have NULL igmp info\r\n");
        return;
    }
    if (igmpIsClassD(group) == 0) {
        igmpDebugPrint(group, source, "discarded - not multicast group\r\n");
        return;
    }
    uint8_t mac[6];
    igmpGroupMacGet(mac, group);
    const bool programmed = switchL2MulticastSearch(mac, vlan->vid, nullptr) == 1;
    if (programmed)
        switchIgmpGroupCpuSet(vlan->vid, mac, 0, routerPresent);
    if (igmpSnoopAddMembership(vlan, IGMP_PORT_NONE, IGMP_TYPE_V2_REPORT, group, isStatic) == 0 && programmed)
        switchL2MulticastDelete(mac, vlan->vid);
}

void igmpSnoopMembershipQuery(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group)
{
    if (vlan->igmpSnoopEnabled == 0)
        return;
    const uint32_t code = packet->data[1];
    igmpDebugPrint(group, IGMP_FILTER_NONE, "IGMP Snoop(%P) on %s: Query -> code %u\r\n",
                   switchPortGetDisplayNum(port), igmpSnoopVlanName(vlan), code);
    igmpSnoopVlanT *record = handlerRecord_f(vlan);
    if (record == nullptr)
        return;
    ++record->counters.inQuery;
    ++record->counters.inTotal;
    if (group != 0) {
        if (igmpSnoopGroupT *found = igmpSnoopGroupFind(record, group);
            found != nullptr && found->remaining != IGMP_TIME_INFINITE) {
            uint32_t seconds = code / 10 * igmpSettings_g.lastMemberQueryCount;
            seconds = seconds != 0 ? seconds : 1;
            igmpDebugPrint(group, IGMP_FILTER_NONE,
                           "igmpSnoopMembershipQuery >> setting timer at %u secs for group %I\r\n", seconds, group, 0u);
            igmpSnoopGroupTimerSet(found, seconds);
            for (igmpSnoopPortT *each = found->ports; each != nullptr; each = each->next) {
                utlTimerStop(&each->timer);
                utlTimerTimeoutSet(&each->timer, seconds + 1);
                if (each->isStatic == 0)
                    utlTimerStart(&each->timer);
            }
        }
    }
    igmpSnoopAddMembership(vlan, static_cast<int32_t>(port), IGMP_TYPE_QUERY, IGMP_ALL_ROUTERS, 0);
}

void igmpSnoopMembershipReport(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group)
{
    if (vlan == nullptr || vlan->igmpSnoopEnabled == 0)
        return;
    const uint8_t type = packet != nullptr ? packet->data[0] : IGMP_TYPE_V2_REPORT;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "IGMP Snoop(%P): Report -> ", switchPortGetDisplayNum(port));
    igmpSnoopVlanT *record = handlerRecord_f(vlan);
    if (record == nullptr)
        return;
    igmpSnoopCountersT &c = record->counters;
    if (igmpIsClassD(group) == 0) {
        if (packet != nullptr) {
            ++(type == IGMP_TYPE_V2_REPORT ? c.badV2Report : c.badV1Report);
            ++c.badTotal;
        }
        igmpDebugPrint(group, IGMP_FILTER_NONE, "discarded - not multicast group\r\n");
        return;
    }
    if (packet != nullptr) {
        ++(type == IGMP_TYPE_V2_REPORT ? c.inV2Report : c.inV1Report);
        ++c.inTotal;
    }
    if (igmpSnoopRouterAddress(group) != 0)
        group = IGMP_ALL_ROUTERS;
    else if (igmpIsLinkLocal(group) != 0)
        return;
    const uint32_t isStatic = packet == nullptr ? 1 : 0;
    const switchPortMapT *listeners = igmpSnoopGroupPortMap(vlan, group);
    const bool added = (group == IGMP_ALL_ROUTERS || igmpSnoopLinkLocalMac(group) == 0) &&
                       (listeners == nullptr || switchPortMapIsMember(listeners, port) == 0);
    if (added)
        switchIgmpPortAdd(port, vlan->vid, group, group == IGMP_ALL_ROUTERS ? 1 : 0);
    if (igmpSnoopAddMembership(vlan, static_cast<int32_t>(port), type, group, isStatic) == 0 && added)
        switchIgmpGroupDelete(vlan->vid, group);
}

void igmpSnoopLeave(vlanRecordT *vlan, absPortNumT port, switchPktT *packet, uint32_t group)
{
    if (vlan == nullptr || vlan->igmpSnoopEnabled == 0)
        return;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "IGMP Snoop(%P) on %s: Leave -> ", switchPortGetDisplayNum(port),
                   igmpSnoopVlanName(vlan));
    igmpSnoopVlanT *record = handlerRecord_f(vlan);
    if (record == nullptr)
        return;
    const ipIntT *ipInt = igmpSnoopIpInt(vlan);
    if (ipInt != nullptr && vlan->igmpFastLeave == 0 && (ipInt->igmp == nullptr || ipInt->igmp->querier == 0)) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "IGMP Snoop not designated router\r\n");
        return;
    }
    igmpSnoopCountersT &c = record->counters;
    if (igmpIsClassD(group) == 0) {
        if (packet != nullptr) {
            ++c.badLeave;
            ++c.badTotal;
        }
        igmpDebugPrint(group, IGMP_FILTER_NONE, "discarded - not multicast group\r\n");
        return;
    }
    if (packet != nullptr) {
        ++c.inLeave;
        ++c.inTotal;
    }
    if (igmpSnoopRouterAddress(group) != 0)
        group = IGMP_ALL_ROUTERS;
    igmpDebugPrint(group, IGMP_FILTER_NONE, "IGMP Snoop(%P): Leave group=%I-> ", switchPortGetDisplayNum(port),
                   group, 0u);
    igmpSnoopGroupT *found = igmpSnoopGroupFind(record, group);
    if (found == nullptr) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "group %I not found\r\n", group, 0u);
        return;
    }
    if ((found->flags & IGMP_GROUP_V2) == 0) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "group %I - v1 membership, no leave accepted\r\n", group, 0u);
        return;
    }
    const uint32_t lastMember = lastMemberTime_f();
    if (igmpSnoopOnlyPort(found, port) != 0 && found->remaining != IGMP_TIME_INFINITE) {
        igmpSnoopGroupTimerSet(found, lastMember);
        igmpDebugPrint(group, IGMP_FILTER_NONE, "group %I - in deferred deletion.\r\n", group, 0u);
    }
    igmpSnoopPortT *each = found->ports;
    while (each != nullptr && each->port != port)
        each = each->next;
    if (each == nullptr)
        return;
    utlTimerStop(&each->timer);
    if (vlan->igmpFastLeave != 0) {
        igmpDebugPrint(group, IGMP_FILTER_NONE, "group %I - Port %P in fast leave deletion.\r\n", group, 0u,
                       switchPortGetDisplayNum(port));
        if (packet == nullptr)
            each->isStatic = 0;
        igmpSnoopPortTimeout(reinterpret_cast<uintptr_t>(each));
        return;
    }
    if (packet == nullptr)
        each->isStatic = 0;
    utlTimerTimeoutSet(&each->timer, lastMember + 1);
    if (each->isStatic == 0)
        utlTimerStart(&each->timer);
    igmpDebugPrint(group, IGMP_FILTER_NONE, "group %I - Port %P in deferred deletion.\r\n", group, 0u,
                   switchPortGetDisplayNum(port));
}
