// ARP for the virtual addresses: a Master answers requests for its
// addresses on its own interface from its virtual MAC and learns the
// requester (not an address probe, nor a sender with one of the unit's
// own addresses), nobody else does; gratuitous replies announce every address;
// ARP drops what claims a Master's address as its sender.
#include <algorithm>

#include "vrrp_fixture.h"

namespace {

const vrrpMacT BROADCAST_MAC = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

class vrrpArpTest : public vrrpTest {
protected:
    void SetUp() override
    {
        vrrpTest::SetUp();
        vrrpModuleEnable();
        Frames();
        LogTexts();
    }
    static vrrpMacT MacOf(const uint8_t *bytes)
    {
        vrrpMacT mac{};
        std::memcpy(mac.data(), bytes, 6);
        return mac;
    }
    // A router of the configuration brought to the state by the state
    // machine: a Backup as created, a Master once its master-down timer
    // ran out, INITIAL after a shutdown.
    static vrrpVrT *Router(const vrrpConfigT &config, uint32_t state)
    {
        vrrpVrT *vr = Create(config);
        if (vr == nullptr)
            return nullptr;
        if (state == VRRP_STATE_MASTER)
            TenthsUntil(vr, VRRP_STATE_MASTER);
        else if (state == VRRP_STATE_INITIAL)
            vrrpStateMachine(VRRP_EVENT_SHUTDOWN, config.vrid, 0, 0);
        EXPECT_EQ(vr->state, state);
        Frames();
        return vr;
    }
};

TEST_F(vrrpArpTest, ARequestForAVirtualAddressIsAnsweredOnlyByItsMasterOnTheRouterInterface)
{
    struct caseT {
        const char *name;
        vrrpConfigT router;
        uint32_t state;
        ipIntT *received;  // the interface the request came in on
        uint32_t display;
        vrrpMacT requesterMac;
        uint32_t requester;
        bool answered;
    };
    const vrrpConfigT onVlan10 = Config(7, VIRTUAL10);
    const vrrpConfigT onEth0 = Config(9, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0);
    const caseT cases[] = {
        {"master, vlan10", onVlan10, VRRP_STATE_MASTER, Vlan10(), 3, HOST_MAC, HOST10, true},
        {"backup, vlan10", onVlan10, VRRP_STATE_BACKUP, Vlan10(), 3, HOST_MAC, HOST10, false},
        {"initial, vlan10", onVlan10, VRRP_STATE_INITIAL, Vlan10(), 3, HOST_MAC, HOST10, false},
        {"master, asked on vlan20", onVlan10, VRRP_STATE_MASTER, Vlan20(), 6, HOST_MAC, vrrpAddr(198, 18, 20, 3),
         false},
        {"master, eth0", onEth0, VRRP_STATE_MASTER, Eth0(), 0, PEER_MAC, PEER_ETH, true},
    };
    for (const caseT &c : cases) {
        vrrpVrT *vr = Router(c.router, c.state);
        ASSERT_NE(vr, nullptr) << c.name;
        vr->debug = 1;
        vr->debugHandle = DEBUG_HANDLE;
        const ipArpCountersT before = ipArpCounters_g;
        ArpReceive(c.received, IP_ARP_OP_REQUEST, c.requesterMac, c.requester, c.router.address, c.display);
        vr->debug = 0;
        const std::vector<vrrpFrameT> arps = Arps();
        const std::string debug = Debug();
        if (!c.answered) {
            EXPECT_TRUE(arps.empty()) << c.name;
            EXPECT_EQ(ipArpCounters_g.arpTxRespPkts, before.arpTxRespPkts) << c.name;
            EXPECT_EQ(debug, "") << c.name;
        } else {
            ASSERT_EQ(arps.size(), 1u) << c.name;
            const vrrpFrameT &frame = arps[0];
            const vrrpMacT mac = VirtualMac(vr->vrid);
            EXPECT_EQ(frame.eth0, c.display == 0) << c.name;
            if (c.display != 0)
                EXPECT_EQ(frame.displays, std::vector<uint32_t>{c.display}) << c.name << ": the receiving port only";
            EXPECT_EQ(frame.Destination(), c.requesterMac) << c.name;
            EXPECT_EQ(frame.Source(), mac) << c.name;
            const arpPacketT reply = frame.Arp();
            EXPECT_EQ(reply.operation, IP_ARP_OP_REPLY) << c.name;
            EXPECT_EQ(MacOf(reply.sha), mac) << c.name;
            EXPECT_EQ(reply.spa, c.router.address) << c.name;
            EXPECT_EQ(MacOf(reply.tha), c.requesterMac) << c.name;
            EXPECT_EQ(reply.tpa, c.requester) << c.name;
            EXPECT_EQ(ipArpCounters_g.arpTxPkts, before.arpTxPkts + 1) << c.name;
            EXPECT_EQ(ipArpCounters_g.arpTxRespPkts, before.arpTxRespPkts + 1) << c.name;
            EXPECT_EQ(debug.rfind(">> Rep: ", 0), 0u) << c.name << ": " << debug;
            // VRRP took the request, so the requester is in the cache through VRRP.
            const ipArpEntryT *entry = arpCacheLookup(c.requester);
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(MacOf(entry->hwAddress), c.requesterMac) << c.name;
            EXPECT_EQ(entry->entryType, IP_ARP_TYPE_DYNAMIC) << c.name;
            EXPECT_EQ(entry->port, c.display != 0 ? Port(c.display) : IP_ARP_NO_PORT) << c.name;
        }
        Destroy(vr->vrid);
        ipArpDeleteByIpAddress(c.requester);
        Frames();
    }
}

TEST_F(vrrpArpTest, EveryAddressOfTheRouterIsAnnouncedByAGratuitousReplyFromItsVirtualMac)
{
    vrrpVrT *vr = Router(Config(7, VIRTUAL10), VRRP_STATE_MASTER);
    ASSERT_NE(vr, nullptr);
    const std::vector<uint32_t> addresses = {VIRTUAL10, vrrpAddr(198, 18, 80, 250), vrrpAddr(198, 18, 80, 251)};
    ASSERT_EQ(vrrpAddressAdd(7, addresses[1]), 1u);
    ASSERT_EQ(vrrpAddressAdd(7, addresses[2]), 1u);
    vr->debug = 1;
    vr->debugHandle = DEBUG_HANDLE;
    const ipArpCountersT before = ipArpCounters_g;
    vrrpGratuitousArpSend(7);
    const std::vector<vrrpFrameT> arps = Arps();
    ASSERT_EQ(arps.size(), addresses.size());
    for (size_t n = 0; n < arps.size(); ++n) {
        const vrrpFrameT &frame = arps[n];
        std::vector<uint32_t> displays = frame.displays;
        std::sort(displays.begin(), displays.end());
        EXPECT_EQ(displays, (std::vector<uint32_t>{1, 2, 3, 4})) << n << ": every member port";
        EXPECT_EQ(frame.Destination(), BROADCAST_MAC) << n;
        EXPECT_EQ(frame.Source(), VirtualMac(7)) << n;
        const arpPacketT arp = frame.Arp();
        EXPECT_EQ(arp.operation, IP_ARP_OP_REPLY) << n;
        EXPECT_EQ(MacOf(arp.sha), VirtualMac(7)) << n;
        EXPECT_EQ(arp.spa, addresses[n]) << n;
        EXPECT_EQ(MacOf(arp.tha), BROADCAST_MAC) << n;
        EXPECT_EQ(arp.tpa, 0xFFFFFFFFu) << n;
    }
    EXPECT_EQ(ipArpCounters_g.arpTxPkts, before.arpTxPkts + 3);
    EXPECT_EQ(ipArpCounters_g.arpTxRespPkts, before.arpTxRespPkts + 3);
    EXPECT_EQ(Debug(),
              ">> Rep: 00-00-5e-00-01-07(198.18.80.254) -> ff-ff-ff-ff-ff-ff(255.255.255.255)\r\n"
              ">> Rep: 00-00-5e-00-01-07(198.18.80.250) -> ff-ff-ff-ff-ff-ff(255.255.255.255)\r\n"
              ">> Rep: 00-00-5e-00-01-07(198.18.80.251) -> ff-ff-ff-ff-ff-ff(255.255.255.255)\r\n");
    // Over eth0 they leave on eth0.
    ASSERT_NE(Router(Config(9, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0), VRRP_STATE_MASTER), nullptr);
    vrrpGratuitousArpSend(9);
    const std::vector<vrrpFrameT> eth = Arps();
    ASSERT_EQ(eth.size(), 1u);
    EXPECT_TRUE(eth[0].eth0);
    EXPECT_EQ(eth[0].Arp().spa, VIRTUAL_ETH);
}

// A request for a virtual address from 0.0.0.0 (an address probe) or from
// one of the unit's own addresses reaches VRRP through proxy ARP: the
// Master answers it but the sender does not enter the ARP cache.
TEST_F(vrrpArpTest, AProbeOrOwnSenderIsAnsweredButNotLearned)
{
    Vlan10()->proxyArp = 1;
    vrrpVrT *vr = Router(Config(7, VIRTUAL10), VRRP_STATE_MASTER);
    ASSERT_NE(vr, nullptr);
    for (uint32_t sender : {0u, OWN20}) {
        SCOPED_TRACE(sender);
        ASSERT_EQ(arpCacheLookup(sender), nullptr);
        ArpReceive(Vlan10(), IP_ARP_OP_REQUEST, HOST_MAC, sender, VIRTUAL10, 3);
        const std::vector<vrrpFrameT> arps = Arps();
        ASSERT_EQ(arps.size(), 1u);
        EXPECT_EQ(arps[0].Source(), VirtualMac(7));
        EXPECT_EQ(arps[0].Arp().spa, VIRTUAL10);
        EXPECT_EQ(arpCacheLookup(sender), nullptr);
    }
}

TEST_F(vrrpArpTest, AGratuitousReplyClaimingAMastersAddressIsDroppedAndNotLearned)
{
    Vlan10()->gratuitousArp = 1;
    vrrpVrT *vr = Router(Config(7, VIRTUAL10), VRRP_STATE_MASTER);
    ASSERT_NE(vr, nullptr);
    ArpReceive(Vlan10(), IP_ARP_OP_REPLY, PEER_MAC, VIRTUAL10, VIRTUAL10, 3, BROADCAST_MAC);
    EXPECT_EQ(arpCacheLookup(VIRTUAL10), nullptr) << "the Master's address stays its own";
    EXPECT_TRUE(Arps().empty());
    // A Backup's address is another router's: ARP learns it.
    vrrpAdvertT better;
    better.vrid = 7;
    better.priority = 200;
    better.addresses = {VIRTUAL10};
    Receive(better, Vlan10());
    ASSERT_EQ(vr->state, VRRP_STATE_BACKUP);
    ArpReceive(Vlan10(), IP_ARP_OP_REPLY, PEER_MAC, VIRTUAL10, VIRTUAL10, 3, BROADCAST_MAC);
    const ipArpEntryT *entry = arpCacheLookup(VIRTUAL10);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(MacOf(entry->hwAddress), PEER_MAC);
}

}  // namespace
