// IP's own attach of a VLAN interface: the ARP and IPv4 handlers registered
// with the VLAN layer (requests answered out of the arrival port, the VLAN's
// link state taken) and removed again on detach; and the routing interface
// created, moved to a new address and removed through the switch instance
// layer's slots.
#include <cstring>
#include <vector>

#include "ipgarp_fixture.h"
#include "ipg.h"
#include "ipglower.h"
#include "ipgarppkt.h"
#include "swiip4intf.h"
#include "vrrpint.h"

namespace {

struct intfCallT {
    std::string what;
    uint32_t vid;
    uint32_t address;
    uint32_t mask;
};
std::vector<intfCallT> intfCalls_f;

int32_t IntfAdd_f(switchInstanceT *instance, uint32_t *, const uint8_t *, uint32_t vid, uint32_t address,
                  uint32_t mask)
{
    if (instance->index == 0)
        intfCalls_f.push_back({"add", vid, address, mask});
    return 0;
}

int32_t IntfDelete_f(switchInstanceT *instance, uint32_t address)
{
    if (instance->index == 0)
        intfCalls_f.push_back({"delete", 0, address, 0});
    return 0;
}

struct addressChangeT {
    uint32_t oldAddress;
    uint32_t oldMask;
    switchIp4IntfConfigT config;
};
std::vector<addressChangeT> addressChanges_f;

int32_t IntfAddressChange_f(switchInstanceT *instance, uint32_t oldAddress, uint32_t oldMask,
                            const switchIp4IntfConfigT *config)
{
    if (instance->index == 0)
        addressChanges_f.push_back({oldAddress, oldMask, *config});
    return 0;
}

void SlotSet(uint32_t slot, void *function)
{
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            reinterpret_cast<void **>(&instance->rtn)[slot] = function;
    }
}

class IpVlanAttach : public arpFixture {
protected:
    void SetUp() override
    {
        arpFixture::SetUp();
        // The fixture's hand-made ARP attachment gives way to IP's own.
        ipIntDetach(Int());
        intfCalls_f.clear();
        addressChanges_f.clear();
    }
    void TearDown() override
    {
        SlotSet(SWITCH_SLOT_IP4_INTF_ADD, nullptr);
        SlotSet(SWITCH_SLOT_IP4_INTF_DELETE, nullptr);
        SlotSet(SWITCH_SLOT_IP4_INTF_ADDRESS_CHANGE, nullptr);
        ipGlobal_g.enabled = enabledKept_;
        ipgSwitchOpsSet(nullptr);
        vrrp_g.vrTable[master_.vrid] = nullptr;
        vrrp_g.enabled = 0;
        ipIntDetach(Int());
        arpFixture::TearDown();
    }
    // Router 7 as Master over vlan1 for `address`.
    void MasterOwns(uint32_t address)
    {
        master_.vrid = 7;
        const uint8_t mac[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x07};
        std::memcpy(master_.virtualMac, mac, 6);
        master_.state = VRRP_STATE_MASTER;
        master_.ifType = VRRP_IF_TYPE_VLAN;
        master_.ifNumber = 1;
        master_.primaryAddress = address;
        vrrp_g.vrTable[master_.vrid] = &master_;
    }
    // The source MAC of a datagram from `source` sent to H1 on port 2.
    macT SourceMacOf(uint32_t source)
    {
        switchPktT *packet = Frame({0x45, 0x00, 0x00, 0x14}, 40);
        packet->data += 18;  // at the IP header
        packet->length = 20;
        packet->totalLength = 20;
        ipPut32(packet->data + 12, source);
        ipPut32(packet->data + 16, H1);
        arpPendingTransmit(Int(), packet, 1, MAC_H1.data(), Port(2));
        const auto sent = Sent();
        macT mac{};
        if (sent.size() == 1 && sent[0].frame.size() >= 12)
            std::memcpy(mac.data(), sent[0].frame.data() + 6, 6);
        return mac;
    }
    vrrpVrT master_{};
    static uint32_t Attached(uint32_t moduleId)
    {
        const vlanKeyT key{"", 1};
        return vlanHasModuleAttached(&key, moduleId);
    }
    uint32_t enabledKept_ = ipGlobal_g.enabled;
};

TEST_F(IpVlanAttach, RequestsAreAnsweredOnlyWhileAttached)
{
    Request(2, MAC_H1, H1, OWN);
    EXPECT_TRUE(ArpSent().empty()) << "nothing is attached";
    EXPECT_EQ(Attached(IP_ARP_MODULE_ID), 0u);

    vlanRecordT *vlan = vlanGetVlanPt(1);
    ASSERT_NE(vlan, nullptr);
    vlan->ifEntry->ifOperStatus = IF_STATUS_UP;
    ASSERT_EQ(ipIntAttach(Int()), 1u);
    EXPECT_EQ(Int()->attached, 1u);
    EXPECT_EQ(Int()->linkUp, 1u) << "the VLAN's link state is taken at the attach";
    EXPECT_NE(Int()->vlanIpHandle, Int()->vlanArpHandle);
    Request(2, MAC_H1, H1, OWN);
    const auto sent = ArpSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].display, 2u);
    EXPECT_EQ(sent[0].op, 2);
    EXPECT_EQ(sent[0].dst, MAC_H1);
    EXPECT_EQ(sent[0].spa, OWN);
    const ipArpEntryT *entry = ipArpFind(H1, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->port, Port(2));

    // The VLAN's link changes reach the interface.
    vlanProtocolsLinkNotify(vlan, IF_STATUS_DOWN);
    EXPECT_EQ(Int()->linkUp, 0u);
    vlanProtocolsLinkNotify(vlan, IF_STATUS_UP);
    EXPECT_EQ(Int()->linkUp, 1u);

    ipIntDetach(Int());
    EXPECT_EQ(Int()->attached, 0u);
    EXPECT_EQ(Attached(IP_ARP_MODULE_ID), 0u);
    Request(2, MAC_H1, H1, OWN);
    EXPECT_TRUE(ArpSent().empty()) << "detached: no answer";
    // A second attach after the detach finds both slots free again.
    ASSERT_EQ(ipIntAttach(Int()), 1u);
    Request(3, MAC_H2, H2, OWN);
    EXPECT_EQ(ArpSent().size(), 1u);
}

// Without VRRP the VLAN stamps the attachment's own address on every
// frame; with it the sender names the source, which is the virtual MAC of a
// Master router for the addresses that router owns.
TEST_F(IpVlanAttach, TheReattachFollowsVrrpAndAMastersAddressSendsFromItsVirtualMac)
{
    constexpr uint32_t VIRTUAL = ArpIp(198, 18, 1, 250);
    const macT virtualMac = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x07};
    vlanRecordT *vlan = vlanGetVlanPt(1);
    vlan->ifEntry->ifOperStatus = IF_STATUS_UP;
    ASSERT_EQ(ipIntAttach(Int()), 1u);
    const auto ownSource = [&] { return vlan->protocolSlots[Int()->vlanIpHandle]->ownSourceAddress; };
    EXPECT_EQ(ownSource(), 1u);
    MasterOwns(VIRTUAL);
    EXPECT_NE(SourceMacOf(VIRTUAL), virtualMac) << "VRRP disabled";

    vrrp_g.enabled = 1;
    EXPECT_EQ(ipIntProtocolsReattach(), 1u);
    EXPECT_EQ(ownSource(), 0u);
    EXPECT_EQ(Int()->attached, 1u);
    EXPECT_EQ(Int()->linkUp, 1u);
    EXPECT_EQ(SourceMacOf(VIRTUAL), virtualMac);
    const macT own = SourceMacOf(OWN);
    EXPECT_NE(own, virtualMac);
    EXPECT_NE(own, macT{});
    master_.state = VRRP_STATE_BACKUP;
    EXPECT_EQ(SourceMacOf(VIRTUAL), own) << "a Backup's address is the interface's";
    Request(2, MAC_H1, H1, OWN);
    EXPECT_EQ(ArpSent().size(), 1u) << "ARP is attached again";

    vrrp_g.enabled = 0;
    EXPECT_EQ(ipIntProtocolsReattach(), 1u);
    EXPECT_EQ(ownSource(), 1u);
    ipIntDetach(Int());
    EXPECT_EQ(ipIntProtocolsReattach(), 0u) << "a detached interface stays detached";
    EXPECT_EQ(Int()->attached, 0u);
}

TEST_F(IpVlanAttach, TheRoutingInterfaceGoesThroughTheSwitchSlots)
{
    ipgSwitchOpsSet(ipgSwitchLayerOps());
    SlotSet(SWITCH_SLOT_IP4_INTF_ADD, reinterpret_cast<void *>(&IntfAdd_f));
    SlotSet(SWITCH_SLOT_IP4_INTF_DELETE, reinterpret_cast<void *>(&IntfDelete_f));
    vlanGetVlanPt(1)->ifEntry->ifOperStatus = IF_STATUS_UP;
    ipLogIntT *logInt = ipLogIntGet(IfIndex(), 0);
    ASSERT_NE(logInt, nullptr);
    ASSERT_EQ(ipLogIntStart(logInt, 1), 1u);
    ASSERT_EQ(intfCalls_f.size(), 1u);
    EXPECT_EQ(intfCalls_f[0].what, "add");
    EXPECT_EQ(intfCalls_f[0].vid, 1u);
    EXPECT_EQ(intfCalls_f[0].address, OWN);
    EXPECT_EQ(intfCalls_f[0].mask, MASK24);
    EXPECT_EQ(Int()->hwHandle, 1u) << "the VLAN's VID is the hardware interface";
    EXPECT_EQ(logInt->hwInstalled, 1u);

    ipLogIntStop(logInt, IP_STOP_MODE_STOP, 0);
    ASSERT_EQ(intfCalls_f.size(), 2u);
    EXPECT_EQ(intfCalls_f[1].what, "delete");
    EXPECT_EQ(intfCalls_f[1].address, OWN);
    EXPECT_EQ(Int()->attached, 0u) << "its only logical interface stopped: detached";
}

// A started VLAN interface takes the OSPF and RIP-2 groups into the VLAN's
// receive filter (so frames to 224.0.0.9 reach IP, not "undesired
// multicast") and gives them up when it stops.
TEST_F(IpVlanAttach, TheRoutingGroupsJoinTheVlansFilterWhileStarted)
{
    const auto joined = [](const uint8_t last) {
        const vlanRecordT *vlan = vlanGetVlanPt(1);
        for (const vlanRxAddrT *addr = vlan->rxAddrList; addr != nullptr; addr = addr->next) {
            const uint8_t mac[6] = {0x01, 0x00, 0x5e, 0x00, 0x00, last};
            if (std::memcmp(addr->mac, mac, 6) == 0)
                return (vlan->mcastFilter[last / 32] >> (last % 32) & 1) != 0;
        }
        return false;
    };
    vlanGetVlanPt(1)->ifEntry->ifOperStatus = IF_STATUS_UP;
    ipLogIntT *logInt = ipLogIntGet(IfIndex(), 0);
    ASSERT_NE(logInt, nullptr);
    EXPECT_FALSE(joined(9));
    ASSERT_EQ(ipLogIntStart(logInt, 1), 1u);
    for (const uint8_t last : {5, 6, 9})
        EXPECT_TRUE(joined(last)) << unsigned(last);
    ipLogIntStop(logInt, IP_STOP_MODE_STOP, 0);
    for (const uint8_t last : {5, 6, 9})
        EXPECT_FALSE(joined(last)) << unsigned(last);
}

TEST_F(IpVlanAttach, ANewAddressMovesTheRoutingInterfaceInTheSwitch)
{
    ipgSwitchOpsSet(ipgSwitchLayerOps());
    SlotSet(SWITCH_SLOT_IP4_INTF_ADD, reinterpret_cast<void *>(&IntfAdd_f));
    SlotSet(SWITCH_SLOT_IP4_INTF_DELETE, reinterpret_cast<void *>(&IntfDelete_f));
    SlotSet(SWITCH_SLOT_IP4_INTF_ADDRESS_CHANGE, reinterpret_cast<void *>(&IntfAddressChange_f));
    ipGlobal_g.enabled = 1;
    vlanGetVlanPt(1)->ifEntry->ifOperStatus = IF_STATUS_UP;
    ipLogIntT *logInt = ipLogIntGet(IfIndex(), 0);
    ASSERT_NE(logInt, nullptr);
    ASSERT_EQ(ipLogIntStart(logInt, 1), 1u);
    ASSERT_EQ(intfCalls_f.size(), 1u);

    // SET IP INTERFACE=vlan1 IPADDRESS=198.18.2.254 MASK=255.255.0.0
    const uint32_t moved = ArpIp(198, 18, 2, 254);
    ipIntConfigT config{};
    ipLogIntConfigGet(logInt->ipInt, &config, logInt);
    config.address = moved;
    config.mask = 0xFFFF0000;
    ASSERT_EQ(ipLogIntModify(logInt, &config), 1u);
    ASSERT_EQ(addressChanges_f.size(), 1u);
    EXPECT_EQ(addressChanges_f[0].oldAddress, OWN);
    EXPECT_EQ(addressChanges_f[0].oldMask, MASK24);
    EXPECT_EQ(addressChanges_f[0].config.ipAddr, moved);
    EXPECT_EQ(addressChanges_f[0].config.netMask, 0xFFFF0000u);
    EXPECT_EQ(addressChanges_f[0].config.ipIntIndex, IfIndex());
    EXPECT_EQ(intfCalls_f.size(), 1u) << "no separate add or delete";

    // The same address again changes nothing in the switch.
    ASSERT_EQ(ipLogIntModify(logInt, &config), 1u);
    EXPECT_EQ(addressChanges_f.size(), 1u);
}

TEST_F(IpVlanAttach, StoppingIpDetachesAnInterfaceWithSeveralLogicalInterfaces)
{
    ipGlobal_g.enabled = 1;
    vlanGetVlanPt(1)->ifEntry->ifOperStatus = IF_STATUS_UP;
    ASSERT_EQ(ipIntAttach(Int()), 1u);
    AddLogInt(1, ArpIp(198, 18, 2, 254), MASK24);
    Request(2, MAC_H1, H1, OWN);
    EXPECT_EQ(ArpSent().size(), 1u);

    ipModuleStop();
    EXPECT_EQ(Int()->attached, 0u);
    EXPECT_EQ(Attached(IP_ARP_MODULE_ID), 0u);
    Request(2, MAC_H1, H1, OWN);
    EXPECT_TRUE(ArpSent().empty()) << "IP stopped: no answer";

    ipModuleRestart();
    EXPECT_EQ(Int()->attached, 1u);
    Request(2, MAC_H1, H1, OWN);
    EXPECT_EQ(ArpSent().size(), 1u);
}

TEST_F(IpVlanAttach, ThePrimaryIsTheLowestNumberAfterEachAddAndDelete)
{
    const uint32_t index = IfIndex();
    AddLogInt(3, ArpIp(198, 18, 3, 254), MASK24);
    EXPECT_EQ(ipLogIntPrimaryGet(Int())->number, 0u);
    ASSERT_EQ(ipLogIntDelete(ipLogIntGet(index, 0)), 1u);
    EXPECT_EQ(ipLogIntPrimaryGet(Int())->number, 3u);
    // A lower number added beside a higher one becomes the primary.
    AddLogInt(1, ArpIp(198, 18, 2, 254), MASK24);
    EXPECT_EQ(ipLogIntPrimaryGet(Int())->number, 1u);
    AddLogInt(0, OWN, MASK24);
    EXPECT_EQ(ipLogIntPrimaryGet(Int())->number, 0u);
    ASSERT_EQ(ipLogIntDelete(ipLogIntGet(index, 1)), 1u);
    EXPECT_EQ(ipLogIntPrimaryGet(Int())->number, 0u);
}

}  // namespace
