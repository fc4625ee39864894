// The relay fixture: the client and server networks, the switch ports'
// numbers and interface indexes, crafted messages and their arrival.
#include "bootp_fixture.h"

#include <cstring>

#include "if_table.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgpktinfo.h"
#include "mono.h"
#include "swiint.h"

namespace {

constexpr uint16_t CONSOLE_f = 16;
constexpr uint8_t SWITCH_MAC_f[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x50};

constexpr uint32_t PORTS_f = 8;
ifRecordT ifRecords_f[PORTS_f];

}  // namespace

std::vector<uint8_t> bootpOption82T::Value() const
{
    std::vector<uint8_t> value;
    if (circuitId)
        value.insert(value.end(), {BOOTP_SUB_CIRCUIT_ID, 6, 0, 4, static_cast<uint8_t>(vid >> 8),
                                   static_cast<uint8_t>(vid), static_cast<uint8_t>(displayNum >> 8),
                                   static_cast<uint8_t>(displayNum)});
    if (remoteId) {
        value.insert(value.end(), {BOOTP_SUB_REMOTE_ID, 8, 0, 6});
        if (remote.empty())
            value.insert(value.end(), switchGetMacAddress(), switchGetMacAddress() + 6);
        else
            value.insert(value.end(), remote.begin(), remote.end());
    }
    if (!subscriber.empty()) {
        value.push_back(BOOTP_SUB_SUBSCRIBER_ID);
        value.push_back(static_cast<uint8_t>(subscriber.size()));
        value.insert(value.end(), subscriber.begin(), subscriber.end());
    }
    return value;
}

void bootpTest::SwitchLayerSet(vlanRecordT *vlan10)
{
    // The ports' display numbers are looked up through the display list.
    const switchPortTableT ports = switchPortTable_g;
    switchPortTableInitialise();
    switchPortTable_g = ports;
    for (uint32_t port = 0; port < PORTS; ++port) {
        switchPortT *record = switchPortTable_g.record[port];
        record->absPort = port;
        record->displayNum = DisplayNum(port);
        ifRecords_f[port] = ifRecordT{};
        ifRecords_f[port].ifIndex = IfIndex(port);
        record->ifEntry = &ifRecords_f[port];
        switchPortDisplayListAdd(record);
        if (port < VLAN10_PORTS)
            switchPortMapAddPort(&vlan10->untaggedPorts, port);
    }
    std::memcpy(switchSettings_g.mac, SWITCH_MAC_f, sizeof SWITCH_MAC_f);
}

void bootpTest::SetUp()
{
    dhcpTest::SetUp();
    std::memcpy(savedMac_, switchSettings_g.mac, sizeof savedMac_);
    SwitchLayerSet(vlans_.front());
    vlan20_ = OtherVlan(VID20);
    Route(ipgAddr(198, 18, 99, 0), MASK24, FAR_ROUTER, vlan20_, IP_PROTO_STATIC);
    bootpRelayInit();
    ASSERT_EQ(bootpRelayDestAdd(SERVER), BOOTP_OK);
    ASSERT_EQ(bootpRelayDestAdd(FAR), BOOTP_OK);
    ASSERT_EQ(bootpRelayEnable(1), BOOTP_OK);
    cmdDriverCollect();
}

void bootpTest::TearDown()
{
    bootpRelayPurge();
    bootp_g.counters = bootpCountersT{};
    for (uint32_t port = 0; port < PORTS; ++port)
        switchPortTable_g.record[port]->ifEntry = nullptr;
    std::memcpy(switchSettings_g.mac, savedMac_, sizeof savedMac_);
    dhcpTest::TearDown();
}

dhcpRequestT bootpTest::Request()
{
    return Message(DHCP_DISCOVER);
}

dhcpRequestT bootpTest::Reply(uint16_t flags)
{
    dhcpRequestT reply = Message(DHCP_OFFER);
    reply.op = DHCP_OP_REPLY;
    reply.flags = flags;
    reply.yiaddr = CLIENT_ADDRESS;
    reply.giaddr = OWN;
    reply.source = SERVER;
    reply.destination = OWN;
    reply.sourcePort = DHCP_SERVER_PORT;
    reply.Address(DHCP_OPT_SERVER_ID, SERVER);
    return reply;
}

uint32_t bootpTest::Relay(const dhcpRequestT &message, uint32_t port, uint32_t ipIntIndex)
{
    const std::vector<uint8_t> datagram = dhcpDatagram(message);
    const uint32_t index = ipIntIndex != 0 ? ipIntIndex : Index();
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    if (packet == nullptr) {
        ADD_FAILURE() << "no packet for a datagram of " << datagram.size() << " bytes";
        return 0;
    }
    ipPktInfo(packet)->rxIpIndex = index;
    ipPktInfo(packet)->rxPort = port;
    const uint32_t result = bootpRelayReceive(packet->data, index, 0, packet);
    monoAppBufferChainFree(packet);
    return result;
}

void bootpTest::BootpDebugOn()
{
    bootp_g.debugFlags = BOOTP_DEBUG_ALL;
    bootp_g.debugHandle = CONSOLE_f;
    cmdDriverCollect();
}
