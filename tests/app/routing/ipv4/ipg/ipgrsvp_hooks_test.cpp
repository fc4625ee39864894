// What the IPv4 core does for RSVP: it hands RSVP its messages (those to a
// destination beyond the router among them) while RSVP runs, lets the
// classifier see every datagram it forwards on the interface it leaves
// by, tells RSVP of IP interfaces made and gone, sends RSVP's datagrams
// with a source that is another host's, and the terminal layer gives up
// RSVP's debug port when its session ends.
#include <cstring>
#include <vector>

#include "ip.h"
#include "ipg.h"
#include "ipg_igmp_fixture.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "rsvpint.h"
#include "tty.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t OWN1 = ipgAddr(198, 18, 1, 1);
constexpr uint32_t OWN2 = ipgAddr(198, 18, 2, 1);
constexpr uint32_t H1 = ipgAddr(198, 18, 1, 10);
constexpr uint32_t H3 = ipgAddr(198, 18, 2, 10);
constexpr uint32_t GROUP = ipgAddr(239, 1, 1, 1);
constexpr uint8_t PROTO_UDP = 17;

// A datagram as the link output handed it on.
struct leftT {
    uint32_t ipIntIndex;
    uint32_t logIntNumber;
    std::vector<uint8_t> bytes;
};
std::vector<leftT> left_f;

void linkSink_f(switchPktT *packet, const ipLogIntT *logInt, uint32_t)
{
    left_f.push_back({logInt != nullptr ? logInt->ipInt->index : 0, logInt != nullptr ? logInt->number : 0,
                      std::vector<uint8_t>(packet->data, packet->data + packet->length)});
    monoAppBufferChainFree(packet);
}

// An IPv4 datagram of the protocol carrying `payload`.
std::vector<uint8_t> Datagram(uint32_t source, uint32_t destination, uint8_t protocol,
                              const std::vector<uint8_t> &payload, uint32_t ttl = 64)
{
    std::vector<uint8_t> bytes(20 + payload.size());
    ipHeaderBuild(bytes.data(), static_cast<uint32_t>(bytes.size()), protocol, source, destination, 0, ttl);
    std::memcpy(bytes.data() + 20, payload.data(), payload.size());
    return bytes;
}

// An RSVP common header whose version RSVP refuses: a message RSVP sees is
// counted in errVersion.
std::vector<uint8_t> BadVersion()
{
    return {0x00, RSVP_MSG_PATH, 0, 0, 63, 0, 0, 8};
}

// A UDP datagram's payload to the port, carrying `data` (checksum 0).
std::vector<uint8_t> Udp(uint16_t destinationPort, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> udp(8 + data.size());
    ipPut16(udp.data(), RSVP_UDP_PORT_SOURCE);
    ipPut16(udp.data() + 2, destinationPort);
    ipPut16(udp.data() + 4, static_cast<uint32_t>(udp.size()));
    std::memcpy(udp.data() + 8, data.data(), data.size());
    return udp;
}

class ipgRsvpTest : public ipgIgmpTest {
protected:
    void SetUp() override
    {
        ipgIgmpTest::SetUp();
        left_f.clear();
        ipLinkSinkSet(linkSink_f);
        rsvpInit();
        vlan1_ = VlanNetwork(1, OWN1, MASK24);
        vlan2_ = VlanNetwork(2, OWN2, MASK24);
        // The fixture makes its interfaces itself: RSVP hears of them here.
        for (const ipLogIntT *logInt : {vlan1_, vlan2_})
            rsvpInterfaceAdd(logInt->ipInt->index, logInt->ipInt->ifId, logInt->ipInt->mibIfIndex);
    }
    void TearDown() override
    {
        rsvpDisable();
        ipLinkSinkSet(nullptr);
        ipgIgmpTest::TearDown();
    }
    // Queues the datagram as arriving on the logical interface and runs the
    // receive queue; `flags` as a re-queued datagram carries them.
    static void Arrive(const std::vector<uint8_t> &bytes, const ipLogIntT *on, uint32_t flags = 0,
                       uint32_t l2Class = IP_L2_UNICAST)
    {
        switchPktT *packet = ipPktNew(100);
        ASSERT_NE(packet, nullptr);
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->length = static_cast<uint16_t>(bytes.size());
        packet->totalLength = static_cast<uint32_t>(bytes.size());
        ipPktInfo(packet)->flags = flags;
        ipPktInfo(packet)->rxLogInt = on->number;
        ipRxEnqueue(packet, on->ipInt->index, 1, l2Class);
        ipRxQueueProcess();
    }
    static uint32_t Index(const ipLogIntT *logInt) { return logInt->ipInt->index; }
    // The VLAN record v30 (no ports), for IP interfaces made on it as ADD
    // IP INTERFACE makes them (AddOn30).
    vlanRecordT *Vlan30()
    {
        vlanKeyT key{};
        std::strcpy(key.name, "v30");
        key.vid = VID30;
        int32_t status = 1;
        vlanRecordT *vlan = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
        EXPECT_NE(vlan, nullptr) << status;
        if (vlan != nullptr) {
            vlanListAdd(vlan);
            vlans_.push_back(vlan);
        }
        return vlan;
    }
    static ipLogIntT *AddOn30(uint32_t number, uint32_t address)
    {
        ipIntConfigT config = ipIntConfigDefault(ipIfIdVlan(VID30), number);
        config.address = address;
        config.mask = MASK24;
        ipLogIntT *logInt = nullptr;
        ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
        return logInt;
    }
    static constexpr uint32_t VID30 = 30;

    ipLogIntT *vlan1_ = nullptr;
    ipLogIntT *vlan2_ = nullptr;
};

TEST_F(ipgRsvpTest, RsvpTakesItsMessagesWhateverTheirDestinationButNotThoseItPassedOn)
{
    rsvpEnable();
    struct CaseT {
        const char *name;
        std::vector<uint8_t> datagram;
        uint32_t flags;
        uint32_t l2Class;
        bool toRsvp;
    };
    const CaseT cases[] = {
        {"raw to a host beyond", Datagram(H1, H3, RSVP_PROTOCOL, BadVersion()), 0, IP_L2_UNICAST, true},
        {"raw to the router", Datagram(H1, OWN1, RSVP_PROTOCOL, BadVersion()), 0, IP_L2_UNICAST, true},
        {"raw to a group", Datagram(H1, GROUP, RSVP_PROTOCOL, BadVersion()), 0, IP_L2_MULTICAST, true},
        {"in UDP to a host beyond", Datagram(H1, H3, PROTO_UDP, Udp(RSVP_UDP_PORT, BadVersion())), 0,
         IP_L2_UNICAST, true},
        {"passed on by RSVP", Datagram(H1, H3, RSVP_PROTOCOL, BadVersion()), RSVP_PKT_ORIGINATED, IP_L2_UNICAST,
         false},
        {"UDP to the port RSVP sends to", Datagram(H1, H3, PROTO_UDP, Udp(RSVP_UDP_PORT_SEND, BadVersion())), 0,
         IP_L2_UNICAST, false},
    };
    for (const CaseT &c : cases) {
        left_f.clear();
        const uint32_t seen = rsvpCounters_g.errVersion;
        const uint32_t free = monoAppBufferFreeCountGet();
        Arrive(c.datagram, vlan1_, c.flags, c.l2Class);
        EXPECT_EQ(rsvpCounters_g.errVersion, seen + (c.toRsvp ? 1 : 0)) << c.name;
        EXPECT_EQ(left_f.size(), c.toRsvp ? 0u : 1u) << c.name;
        EXPECT_EQ(monoAppBufferFreeCountGet(), free) << c.name << ": nothing held";
    }
    const uint32_t delivers = ipCounters_g.inDelivers;
    Arrive(Datagram(H1, H3, RSVP_PROTOCOL, BadVersion()), vlan1_);
    EXPECT_EQ(ipCounters_g.inDelivers, delivers + 1) << "a delivery of protocol 46";

    // Disabled, RSVP takes nothing: the message is forwarded as any datagram.
    rsvpDisable();
    left_f.clear();
    const uint32_t seen = rsvpCounters_g.errVersion;
    Arrive(Datagram(H1, H3, RSVP_PROTOCOL, BadVersion()), vlan1_);
    EXPECT_EQ(rsvpCounters_g.errVersion, seen);
    ASSERT_EQ(left_f.size(), 1u);
    EXPECT_EQ(left_f[0].ipIntIndex, Index(vlan2_));
}

// What RSVP passed on itself never goes back to it in local delivery, raw
// or in UDP, whatever address it names: it would pass it on again, round
// the receive queue for ever.
TEST_F(ipgRsvpTest, AMessageRsvpPassedOnIsNeverDeliveredToItAgain)
{
    rsvpEnable();
    const uint32_t subnetBroadcast = (OWN1 & MASK24) | 0xFF;
    const struct {
        const char *name;
        std::vector<uint8_t> datagram;
        uint32_t l2Class;
    } cases[] = {
        {"raw to the unit", Datagram(H1, OWN1, RSVP_PROTOCOL, BadVersion()), IP_L2_UNICAST},
        {"raw to all systems", Datagram(H1, ipgAddr(224, 0, 0, 1), RSVP_PROTOCOL, BadVersion()), IP_L2_MULTICAST},
        {"raw to the subnet broadcast", Datagram(H1, subnetBroadcast, RSVP_PROTOCOL, BadVersion()), IP_L2_UNICAST},
        {"raw to the limited broadcast", Datagram(H1, 0xFFFFFFFF, RSVP_PROTOCOL, BadVersion()), IP_L2_BROADCAST},
        {"in UDP to all systems", Datagram(H1, ipgAddr(224, 0, 0, 1), PROTO_UDP, Udp(RSVP_UDP_PORT, BadVersion())),
         IP_L2_MULTICAST},
        {"in UDP to the unit", Datagram(H1, OWN1, PROTO_UDP, Udp(RSVP_UDP_PORT, BadVersion())), IP_L2_UNICAST},
    };
    for (const auto &c : cases) {
        left_f.clear();
        const uint32_t seen = rsvpCounters_g.errVersion;
        const uint32_t discards = ipCounters_g.inDiscards;
        const uint32_t free = monoAppBufferFreeCountGet();
        Arrive(c.datagram, vlan1_, RSVP_PKT_ORIGINATED, c.l2Class);
        EXPECT_EQ(rsvpCounters_g.errVersion, seen) << c.name << ": given to RSVP";
        EXPECT_EQ(ipCounters_g.inDiscards, discards + 1) << c.name;
        EXPECT_EQ(monoAppBufferFreeCountGet(), free) << c.name << ": nothing held";
    }
}

// The flow cache forwards a set-up flow without looking at it again: a flow
// of RSVP messages that was forwarded before RSVP started must still reach it.
TEST_F(ipgRsvpTest, AFlowOfRsvpMessagesForwardedBeforeRsvpStartsIsTakenOnceItRuns)
{
    const std::vector<uint8_t> message = Datagram(H1, H3, RSVP_PROTOCOL, BadVersion());
    Arrive(message, vlan1_);
    Arrive(message, vlan1_);
    ASSERT_EQ(left_f.size(), 2u) << "forwarded, the second by the flow's cached route";
    rsvpEnable();
    const uint32_t seen = rsvpCounters_g.errVersion;
    Arrive(message, vlan1_);
    EXPECT_EQ(rsvpCounters_g.errVersion, seen + 1);
    EXPECT_EQ(left_f.size(), 2u);
}

// The classifier sees each forwarded datagram just before it leaves, with
// the interface it leaves by, on the first packet of a flow and on the
// cached path alike; the router's own datagrams are not data it forwards.
TEST_F(ipgRsvpTest, EveryDatagramForwardedOutOfAnInterfaceWithRsvpIsClassified)
{
    rsvpEnable();
    rsvpIfTable_g[Index(vlan2_)].enabled = 1;
    const std::vector<uint8_t> data = Datagram(H1, H3, PROTO_UDP, Udp(5000, std::vector<uint8_t>(100)));
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int packet = 0; packet < 3; ++packet)
        Arrive(data, vlan1_);
    ASSERT_EQ(left_f.size(), 3u);
    EXPECT_EQ(rsvpFlowBytes_g[2], 3 * length) << "unreserved: counted as other traffic";

    // Out of vlan1, where RSVP is not enabled: not counted.
    Arrive(Datagram(H3, H1, PROTO_UDP, Udp(5000, std::vector<uint8_t>(100))), vlan2_);
    EXPECT_EQ(left_f.size(), 4u);
    EXPECT_EQ(rsvpFlowBytes_g[2], 3 * length);

    // The router's own datagram out of vlan2: not counted.
    switchPktT *own = ipPktFromData(data.data(), length);
    ASSERT_NE(own, nullptr);
    ipPacketOutput(own, H3);
    EXPECT_EQ(left_f.size(), 5u);
    EXPECT_EQ(rsvpFlowBytes_g[2], 3 * length);

    // A group's datagram flooded out of vlan2.
    vlan2_->ipInt->multicastMode |= 2;
    const std::vector<uint8_t> group = Datagram(H1, GROUP, PROTO_UDP, Udp(5000, std::vector<uint8_t>(20)));
    Arrive(group, vlan1_, 0, IP_L2_MULTICAST);
    ASSERT_EQ(left_f.size(), 6u);
    EXPECT_EQ(left_f[5].ipIntIndex, Index(vlan2_));
    EXPECT_EQ(rsvpFlowBytes_g[2], 3 * length + group.size());
}

// RSVP sends a Path with the sender's address as its source: IP output
// neither refuses it nor puts its own address in.
TEST_F(ipgRsvpTest, ADatagramWithAnotherHostsSourceLeavesAsItWasBuilt)
{
    std::vector<uint8_t> path = Datagram(H1, H3, RSVP_PROTOCOL, BadVersion(), 63);
    switchPktT *packet = ipPktFromData(path.data(), static_cast<uint32_t>(path.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->flags |= RSVP_PKT_ORIGINATED;
    EXPECT_EQ(ipPacketOutput(packet, H3), 1u);
    ASSERT_EQ(left_f.size(), 1u);
    EXPECT_EQ(left_f[0].ipIntIndex, Index(vlan2_));
    EXPECT_EQ(ipGet32(left_f[0].bytes.data() + 12), H1);

    // To a group, out of the interface the sender names.
    path = Datagram(H1, GROUP, RSVP_PROTOCOL, BadVersion(), 63);
    packet = ipPktFromData(path.data(), static_cast<uint32_t>(path.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->flags |= RSVP_PKT_ORIGINATED;
    ipPktInfo(packet)->txIpIndex = Index(vlan2_);
    ipPktInfo(packet)->txLogInt = vlan2_->number;
    EXPECT_EQ(ipPacketOutput(packet, GROUP), 1u);
    ASSERT_EQ(left_f.size(), 2u);
    EXPECT_EQ(left_f[1].ipIntIndex, Index(vlan2_));
    EXPECT_EQ(ipGet32(left_f[1].bytes.data() + 12), H1);
}

// RSVP has a record of an IP interface from its creation (IP enabled or
// not) to the removal of its last logical interface.
TEST_F(ipgRsvpTest, AnIpInterfaceHasItsRsvpRecordFromCreationToRemoval)
{
    ASSERT_NE(Vlan30(), nullptr);
    const uint32_t interfaces = rsvpCounters_g.interfaces;
    ipEnabledSet(0);
    ipLogIntT *first = AddOn30(0, ipgAddr(198, 18, 30, 1));
    ASSERT_NE(first, nullptr);
    ipEnabledSet(1);
    const uint32_t index = Index(first);
    const rsvpInterfaceT &record = rsvpIfTable_g[index];
    EXPECT_EQ(record.inUse, 1u);
    EXPECT_EQ(record.ifId, ipIfIdVlan(VID30));
    EXPECT_EQ(record.mibIfIndex, first->ipInt->mibIfIndex);
    EXPECT_NE(record.mibIfIndex, 0u);
    EXPECT_EQ(rsvpCounters_g.interfaces, interfaces + 1);

    ipLogIntT *second = AddOn30(1, ipgAddr(198, 18, 31, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rsvpCounters_g.interfaces, interfaces + 1) << "a logical interface is no new IP interface";
    ipLogIntDelete(second);
    EXPECT_EQ(record.inUse, 1u);
    ipLogIntDelete(first);
    EXPECT_EQ(record.inUse, 0u);
    EXPECT_EQ(rsvpCounters_g.interfaces, interfaces);

    // RESET IP takes every interface, and RSVP's records with them.
    ASSERT_NE(AddOn30(0, ipgAddr(198, 18, 30, 1)), nullptr);
    ipIntReset();
    EXPECT_EQ(rsvpIfTable_g[index].inUse, 0u);
}

// A VLAN hands IP its multicast frames only for the groups IP joined, or
// every one while IGMP or PIM runs on it; RSVP, while it runs, needs a
// Path to any session's group from every VLAN.
TEST_F(ipgRsvpTest, WhileRsvpRunsEveryIpVlanPassesAllIpv4MulticastUp)
{
    vlanRecordT *vlan = Vlan30();
    ASSERT_NE(vlan, nullptr);
    const auto passes = [vlan] { return (vlan->acceptAllMcast & VLAN_MCAST_USER_RSVP) != 0; };
    ipLogIntT *logInt = AddOn30(0, ipgAddr(198, 18, 30, 1));
    ASSERT_NE(logInt, nullptr);
    ASSERT_NE(logInt->ipInt->attached, 0u);
    EXPECT_FALSE(passes());
    rsvpEnable();
    EXPECT_TRUE(passes());
    rsvpDisable();
    EXPECT_FALSE(passes());

    // An interface made while RSVP runs passes them from its start; its
    // removal ends it.
    ipLogIntDelete(logInt);
    rsvpEnable();
    EXPECT_FALSE(passes()) << "no IP interface on the VLAN";
    ASSERT_NE(AddOn30(0, ipgAddr(198, 18, 30, 1)), nullptr);
    EXPECT_TRUE(passes());
    ipIntReset();
    EXPECT_FALSE(passes());
}

TEST_F(ipgRsvpTest, TheDebugPortGoesWithItsTerminal)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TTY_OWNER_TELNET;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t debugging = ttyAttach(&params);
    const uint32_t other = ttyAttach(&params);
    ASSERT_NE(debugging, 0u);
    ASSERT_NE(other, 0u);
    rsvpDebugHandle_g = debugging;
    rsvpDebugFlags_g = RSVP_DEBUG_EVENT;
    ttySessionClose(other);
    EXPECT_EQ(rsvpDebugHandle_g, debugging);
    EXPECT_EQ(rsvpDebugFlags_g, RSVP_DEBUG_EVENT);
    ttySessionClose(debugging);
    EXPECT_NE(rsvpDebugHandle_g, debugging);
    EXPECT_EQ(rsvpDebugFlags_g, 0u);
    ttySessionDestroy(debugging);
    ttySessionDestroy(other);
}

}  // namespace
