// The IGMP fixture: interfaces, the virtual clock, received messages, the
// captured sends and the recording callback.
#include "ipg_igmp_fixture.h"

#include <cstdio>

#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "mono.h"
#include "swiint.h"
#include "sys.h"
#include "utltimerint.h"

std::vector<igmpSentT> ipgIgmpTest::sent_;
std::vector<igmpNotifiedT> ipgIgmpTest::notified_;

namespace {

constexpr uint32_t MASK24_f = 0xFFFFFF00;
constexpr uint32_t PORTS_f = 8;
switchPortT portRecords_f[PORTS_f];
switchInstanceT instance_f{};

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    const uint8_t *ip = packet->data;
    const uint32_t header = (ip[0] & 0x0F) * 4u;
    if (ip[9] == IP_PROTOCOL_IGMP && packet->length >= header + IGMP_MESSAGE_LENGTH) {
        const uint8_t *igmp = ip + header;
        ipgIgmpTest::sent_.push_back({logInt != nullptr ? logInt->ipInt->index : 0, ipGet32(ip + 12),
                                      ipGet32(ip + 16), igmp[0], igmp[1], ipGet32(igmp + 4), ip[8]});
    }
    monoAppBufferChainFree(packet);
}

void notify_f(uint32_t ipIntIndex, uint32_t, int32_t port, uint32_t operation, uint32_t group, uint32_t,
              uint32_t source)
{
    ipgIgmpTest::notified_.push_back({ipIntIndex, port, operation, group, source});
}

}  // namespace

void ipgIgmpTest::SetUp()
{
    ipgTest::SetUp();
    sent_.clear();
    notified_.clear();
    ipLinkSinkSet(linkSink_f);
    igmpNotifyRegister(notify_f);
    vlanInit();
    savedBoard_ = switchInstBoardType_g[0];
    savedLast_ = switchLastInstIndex_g;
    savedHigh_ = switchPortTable_g.highPort;
    switchInstBoardType_g[0] = 255;
    switchLastInstIndex_g = 0;
    switchPortTable_g.highPort = PORTS_f - 1;
    for (uint32_t port = 0; port < PORTS_f; ++port) {
        // Each port's own bit, in the low word of unit 0's pair (ports 0..31).
        portRecords_f[port] = switchPortT{};
        portRecords_f[port].switchInstPt = &instance_f;
        portRecords_f[port].ownMap.word[1] = 1u << port;
        switchPortTable_g.record[port] = &portRecords_f[port];
    }
    cmdDriverCollect();
}

void ipgIgmpTest::TearDown()
{
    igmpNotifyUnregister(notify_f);
    igmpInit();
    ipLinkSinkSet(nullptr);
    ipgTest::TearDown();
    for (vlanRecordT *vlan : vlans_)
        ipgVlanDrop(vlan);
    for (uint32_t port = 0; port < PORTS_f; ++port)
        switchPortTable_g.record[port] = nullptr;
    switchPortTable_g.highPort = savedHigh_;
    switchLastInstIndex_g = savedLast_;
    switchInstBoardType_g[0] = savedBoard_;
}

ipIntT *ipgIgmpTest::IgmpVlan(uint32_t vid)
{
    vlanKeyT key{};
    std::snprintf(key.name, sizeof key.name, "v%u", vid);
    key.vid = vid;
    int32_t status = 1;
    if (vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status); vlan != nullptr) {
        vlanListAdd(vlan);
        vlans_.push_back(vlan);
    }
    ipIntT *ipInt = VlanNetwork(vid, ipgAddr(198, 18, vid, 1), MASK24_f)->ipInt;
    igmpInterfaceEnable(ipInt, 1);
    return ipInt;
}

uint32_t ipgIgmpTest::Host(const ipIntT *ipInt, uint32_t n)
{
    return (ipInt->primary->address & MASK24_f) | n;
}

void ipgIgmpTest::Receive(const ipIntT *ipInt, const igmpMessageT &message, int32_t port)
{
    uint8_t datagram[128] = {};
    const uint32_t header = message.routerAlert ? 24 : 20;
    const uint32_t total = header + message.igmpLength;
    if (message.routerAlert)
        ipHeaderBuildRouterAlert(datagram, total, IP_PROTOCOL_IGMP, message.source, message.destination, 0, 1);
    else
        ipHeaderBuild(datagram, total, IP_PROTOCOL_IGMP, message.source, message.destination, 0, 1);
    uint8_t *igmp = datagram + header;
    igmp[0] = message.type;
    igmp[1] = message.code;
    ipPut32(igmp + 4, message.group);
    const uint32_t summed = message.igmpLength >= 8 ? message.igmpLength : 8;
    uint16_t checksum = ipChecksum(igmp, summed);
    if (message.badChecksum)
        checksum = static_cast<uint16_t>(checksum ^ 0x0101);
    ipPut16(igmp + 2, checksum);
    switchPktT *packet = ipPktFromData(datagram, total);
    ASSERT_NE(packet, nullptr);
    igmpReceive(packet, ipInt->index, 0, port);
    monoAppBufferChainFree(packet);
}

void ipgIgmpTest::Report(const ipIntT *ipInt, uint32_t group, uint32_t host, int32_t port, uint8_t type)
{
    Receive(ipInt, {type, 0, group, host, group}, port);
}

void ipgIgmpTest::Leave(const ipIntT *ipInt, uint32_t group, uint32_t host, int32_t port)
{
    Receive(ipInt, {IGMP_TYPE_LEAVE, 0, group, host, IGMP_ALL_ROUTERS}, port);
}

void ipgIgmpTest::Query(const ipIntT *ipInt, uint32_t group, uint32_t source, uint8_t code)
{
    Receive(ipInt, {IGMP_TYPE_QUERY, code, group, source, group == 0 ? IGMP_ALL_SYSTEMS : group}, 1);
}

void ipgIgmpTest::Tenths(uint32_t tenths)
{
    for (uint32_t t = 0; t < tenths; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

std::vector<igmpSentT> ipgIgmpTest::Sent()
{
    std::vector<igmpSentT> taken;
    taken.swap(sent_);
    return taken;
}

std::vector<igmpNotifiedT> ipgIgmpTest::Notified()
{
    std::vector<igmpNotifiedT> taken;
    taken.swap(notified_);
    return taken;
}
