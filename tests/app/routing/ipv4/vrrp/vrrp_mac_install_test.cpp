// The virtual MAC in the receive-address lists of the IPv4 and ARP slots
// of a VLAN or eth0 interface and in the switch's forwarding table, its
// removal and the failures' codes and logs, a takeover whose ARP slot
// refuses the MAC undoing only what it installed; the group address joined once
// per interface while any of its routers runs.
#include <algorithm>
#include <cstring>

#include "ethint.h"
#include "ipgoutput.h"
#include "vrrp_fixture.h"

namespace {

constexpr uint8_t GROUP_MAC[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x12};

class vrrpMacTest : public vrrpTest {
protected:
    // 1 when the MAC is one of the further station addresses of the slot
    // of the interface's VLAN or ETH unit.
    static bool Listed(const ipIntT *ipInt, uint32_t slot, const vrrpMacT &mac)
    {
        if (ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH) {
            const ethProtocolSlotT *record = ethInstanceGet(ipIfIdNumber(ipInt->ifId))->slots[slot];
            const ethStationAddrT *entry = ethStationAddressFind(record, mac.data());
            return entry != nullptr && entry->initial == 0;
        }
        const vlanAttachmentT *attachment = vlanGetVlanPt(ipIfIdNumber(ipInt->ifId))->protocolSlots[slot];
        for (const vlanAttachMacT *entry = attachment->secondaryAddrs; entry != nullptr; entry = entry->next) {
            if (entry->own == 0 && std::memcmp(entry->mac, mac.data(), 6) == 0)
                return true;
        }
        return false;
    }
    static uint32_t IpSlot(const ipIntT *ipInt)
    {
        return ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH ? ipInt->ethIpHandle : ipInt->vlanIpHandle;
    }
    static uint32_t ArpSlot(const ipIntT *ipInt)
    {
        return ipIfIdType(ipInt->ifId) == IP_IF_TYPE_ETH ? ipInt->ethArpHandle : ipInt->vlanArpHandle;
    }
    // The references of the VLAN's receive-address entry of the group MAC, 0 when none.
    static uint32_t GroupReferences(uint32_t vid)
    {
        for (const vlanRxAddrT *entry = vlanGetVlanPt(vid)->rxAddrList; entry != nullptr; entry = entry->next) {
            if (std::memcmp(entry->mac, GROUP_MAC, 6) == 0)
                return entry->refCount;
        }
        return 0;
    }
    static std::vector<std::string> Fdb()
    {
        std::vector<std::string> calls;
        calls.swap(switchFixtureChip_g.fdb);
        return calls;
    }
    static int32_t MacAddRefused(switchInstanceT *, const uint8_t *, uint32_t, absPortNumT, uint32_t, uint32_t,
                                 uint32_t)
    {
        return -1;
    }
};

TEST_F(vrrpMacTest, InstallListsTheMacOnBothSlotsAndRemoveTakesItOffWithTheSwitchEntryOnAVlan)
{
    struct caseT {
        const char *name;
        ipIntT *ipInt;
        uint32_t vrid;
        std::vector<std::string> fdbInstalled;
        std::vector<std::string> fdbRemoved;
    };
    const caseT cases[] = {
        {"vlan10", Vlan10(), 7, {"add 10 " + std::to_string(switchPortGetDisplayNum(SWITCH_PORT_NONE_1))},
         {"delete 10"}},
        {"eth0", Eth0(), 9, {}, {}},
    };
    Fdb();
    for (const caseT &c : cases) {
        const vrrpMacT mac = VirtualMac(c.vrid);
        EXPECT_EQ(vrrpVirtualMacInstall(c.ipInt, c.vrid), 0u) << c.name;
        EXPECT_TRUE(Listed(c.ipInt, IpSlot(c.ipInt), mac)) << c.name;
        EXPECT_FALSE(Listed(c.ipInt, ArpSlot(c.ipInt), mac)) << c.name << ": the ARP slot has its own install";
        EXPECT_EQ(vrrpVirtualMacArpInstall(c.ipInt, c.vrid), 0u) << c.name;
        EXPECT_TRUE(Listed(c.ipInt, ArpSlot(c.ipInt), mac)) << c.name;
        EXPECT_EQ(Fdb(), c.fdbInstalled) << c.name;
        // Installed already: the list's code, nothing changed.
        EXPECT_EQ(vrrpVirtualMacInstall(c.ipInt, c.vrid), 4u) << c.name;
        EXPECT_EQ(vrrpVirtualMacArpInstall(c.ipInt, c.vrid), 4u) << c.name;
        Fdb();
        EXPECT_EQ(LogTexts(), "") << c.name;

        vrrpVirtualMacRemove(c.ipInt, c.vrid);
        EXPECT_FALSE(Listed(c.ipInt, IpSlot(c.ipInt), mac)) << c.name;
        EXPECT_FALSE(Listed(c.ipInt, ArpSlot(c.ipInt), mac)) << c.name;
        EXPECT_EQ(Fdb(), c.fdbRemoved) << c.name;
        EXPECT_EQ(LogTexts(), "") << c.name;
        // Removed again: both slots' failures are logged, nothing else happens.
        vrrpVirtualMacRemove(c.ipInt, c.vrid);
        const std::vector<logRecordedT> logs = Logs();
        ASSERT_EQ(logs.size(), 2u) << c.name;
        for (const logRecordedT &log : logs) {
            EXPECT_EQ(log.text, "vrrp" + std::to_string(c.vrid) +
                                    ": Failed to delete virtual MAC from receive address list. code 4")
                << c.name;
            EXPECT_EQ(log.module, VRRP_MODULE_ID);
            EXPECT_EQ(log.type, VRRP_LOG_TYPE);
            EXPECT_EQ(log.subtype, VRRP_LOG_MASTR);
            EXPECT_EQ(log.severity & 0xF, 6u);
        }
        Fdb();
    }
}

TEST_F(vrrpMacTest, AFailedSwitchEntryIsLoggedAndTheInstallStillSucceeds)
{
    switchInstActiveGet(0)->rtn.macAdd = MacAddRefused;
    EXPECT_EQ(vrrpVirtualMacInstall(Vlan10(), 7), 0u);
    EXPECT_TRUE(Listed(Vlan10(), IpSlot(Vlan10()), VirtualMac(7)));
    EXPECT_EQ(LogTexts(), "vrrp7: Failed to add virtual MAC to switch L3 tables\n");
}

TEST_F(vrrpMacTest, AnInterfaceWithoutItsLowerLayerGivesTheListsCodeAndNothingIsInstalled)
{
    Fdb();
    ipIntT *vlan10 = Vlan10();
    const uint32_t vid = vlan10->ifId;
    vlan10->ifId = ipIfIdVlan(30);  // no VLAN 30
    EXPECT_EQ(vrrpVirtualMacInstall(vlan10, 7), 1u);
    EXPECT_EQ(vrrpVirtualMacArpInstall(vlan10, 7), 1u);
    vlan10->ifId = vid;
    EXPECT_TRUE(Fdb().empty());
    EXPECT_FALSE(Listed(vlan10, IpSlot(vlan10), VirtualMac(7)));
}

// A takeover whose ARP slot refuses the MAC takes it off the IPv4 slot and
// the switch, logs the refusal alone (no failed delete from the ARP slot,
// where nothing was put) and stays Backup; the next master-down expiry
// tries again.
TEST_F(vrrpMacTest, ATakeoverRefusedOnTheArpSlotUndoesOnlyWhatItInstalled)
{
    vrrpVrT *vr = Running(Config(7));
    ASSERT_NE(vr, nullptr);
    ASSERT_EQ(vr->state, VRRP_STATE_BACKUP);
    ipIntT *vlan10 = Vlan10();
    const uint32_t arpSlot = vlan10->vlanArpHandle;
    vlan10->vlanArpHandle = VLAN_SLOT_COUNT;  // no such slot: code 2
    Fdb();
    LogTexts();
    Tenths(vr->masterDownInterval);
    EXPECT_EQ(vr->state, VRRP_STATE_BACKUP);
    EXPECT_EQ(LogTexts(), "vrrp7: Failed to add virtual MAC to receive address list. code 2\n");
    EXPECT_FALSE(Listed(vlan10, IpSlot(vlan10), VirtualMac(7)));
    EXPECT_EQ(Fdb(), (std::vector<std::string>{"add 10 " + std::to_string(switchPortGetDisplayNum(SWITCH_PORT_NONE_1)),
                                               "delete 10"}));
    vlan10->vlanArpHandle = arpSlot;
    EXPECT_NE(TenthsUntil(vr, VRRP_STATE_MASTER, vr->masterDownInterval + 1), 0u);
    EXPECT_TRUE(Listed(vlan10, ArpSlot(vlan10), VirtualMac(7)));
}

TEST_F(vrrpMacTest, TheGroupIsJoinedOnceByTheFirstRouterToStartAndLeftWithTheLast)
{
    // Routers 1 and 2 on vlan10, 3 on vlan20, 4 on eth0: each start and
    // shutdown through the state machine, and the group's references after it.
    constexpr uint32_t CREATE = 100;
    const vrrpConfigT configs[] = {
        Config(1), Config(2, vrrpAddr(198, 18, 80, 253)), Config(3, VIRTUAL20, VRRP_IF_TYPE_VLAN, VID20),
        Config(4, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0)};
    struct stepT {
        uint32_t vrid;
        uint32_t event;
        uint32_t references10;
        uint32_t references20;
        bool joinedEth0;
    };
    const stepT steps[] = {
        {1, CREATE, 1, 0, false},
        {3, CREATE, 1, 1, false},  // another interface: its own join
        {2, CREATE, 1, 1, false},  // joined already by router 1
        {1, VRRP_EVENT_SHUTDOWN, 1, 1, false},  // router 2 still runs
        {1, VRRP_EVENT_STARTUP, 1, 1, false},
        {2, VRRP_EVENT_SHUTDOWN, 1, 1, false},
        {1, VRRP_EVENT_SHUTDOWN, 0, 1, false},  // the last on vlan10
        {3, VRRP_EVENT_SHUTDOWN, 0, 0, false},
        {4, CREATE, 0, 0, true},
        {4, VRRP_EVENT_SHUTDOWN, 0, 0, false},
    };
    for (const stepT &s : steps) {
        if (s.event == CREATE)
            ASSERT_NE(Running(configs[s.vrid - 1]), nullptr);
        else
            vrrpStateMachine(s.event, s.vrid, 0, 0);
        EXPECT_EQ(vrrpVrGet(s.vrid)->state, s.event == VRRP_EVENT_SHUTDOWN ? VRRP_STATE_INITIAL : VRRP_STATE_BACKUP);
        EXPECT_EQ(GroupReferences(VID10), s.references10) << "router " << s.vrid << " event " << s.event;
        EXPECT_EQ(GroupReferences(VID20), s.references20) << "router " << s.vrid << " event " << s.event;
        EXPECT_EQ(ethRcvAddrFind(GROUP_MAC, ethInstanceGet(0)) != nullptr, s.joinedEth0)
            << "router " << s.vrid << " event " << s.event;
    }
}

TEST_F(vrrpMacTest, AnAdvertisementLeavesFromTheVirtualMacToTheGroupOnEveryPortOfItsInterface)
{
    // While VRRP is enabled the attachments send the source the sender names.
    vrrpModuleEnable();
    for (ipIntT *ipInt : {Vlan10(), Eth0()}) {
        const bool eth = ipInt == Eth0();
        vrrpVrT *vr = Create(eth ? Config(9, VIRTUAL_ETH, VRRP_IF_TYPE_ETH, 0) : Config(7));
        ASSERT_NE(vr, nullptr);
        vrrpAdvertT advert;
        advert.vrid = vr->vrid;
        advert.addresses = {vr->primaryAddress};
        advert.source = eth ? OWN_ETH : OWN10;
        const std::vector<uint8_t> datagram = advert.Datagram();
        switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(vrrpAdvertisementTransmit(vr, ipInt, packet, static_cast<uint32_t>(datagram.size())), 1u);
        const std::vector<vrrpFrameT> adverts = Adverts();
        ASSERT_EQ(adverts.size(), 1u) << (eth ? "eth0" : "vlan10");
        const vrrpFrameT &frame = adverts[0];
        EXPECT_EQ(frame.eth0, eth);
        EXPECT_EQ(frame.Source(), VirtualMac(vr->vrid));
        EXPECT_EQ(frame.Destination(), (vrrpMacT{0x01, 0x00, 0x5E, 0x00, 0x00, 0x12}));
        EXPECT_EQ(frame.Type(), 0x0800);
        EXPECT_EQ(frame.Payload(), datagram);
        if (!eth) {
            std::vector<uint32_t> displays = frame.displays;
            std::sort(displays.begin(), displays.end());
            EXPECT_EQ(displays, (std::vector<uint32_t>{1, 2, 3, 4}));
        }
    }
}

}  // namespace
