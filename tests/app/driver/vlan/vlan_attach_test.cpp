// Protocol attachment and the receive addresses: the refusals of an attach
// request, the station address written back, multicast groups in the
// filter, secondary station addresses, and the protocols' display names.
#include <gtest/gtest.h>

#include <cstring>

#include "layer2.h"
#include "switch_fixture.h"

namespace {

class VlanAttach : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        MakeVlan(10, "ten", {1, 2});
    }
    static vlanProtocolAttachT Request(uint32_t vid, uint8_t encapsulation, const void *value, uint32_t all = 0,
                                       uint32_t moduleId = 1)
    {
        vlanProtocolAttachT request{};
        request.moduleId = moduleId;
        request.vid = vid;
        request.encapsulation = encapsulation;
        request.allTypes = all;
        request.typeValue = value;
        request.receive = A;
        return request;
    }
    static uint32_t Try(vlanProtocolAttachT request)
    {
        vlanProtocolAttach(&request);
        return request.result;
    }
};

TEST_F(VlanAttach, RequestsAreRefusedInOrderOfTheirChecks)
{
    const uint16_t ip = 0x0800;
    const uint16_t ethMax = 0x05DC;
    const uint16_t ethMin = 0x05DD;
    const uint8_t snapSap = 0xAA;
    const uint8_t rawSap = 0xFF;
    EXPECT_EQ(Try(Request(10, VLAN_ENCAP_ETHII, &ip)), VLAN_ATTACH_DONE);
    struct {
        vlanProtocolAttachT request;
        uint32_t result;
    } const cases[] = {
        {Request(10, VLAN_ENCAP_ETHII, &ip), VLAN_ATTACH_TAKEN},
        {Request(11, VLAN_ENCAP_ETHII, &ip), VLAN_ATTACH_NO_VLAN},
        {Request(4095, VLAN_ENCAP_ETHII, &ip), VLAN_ATTACH_NO_VLAN},
        {Request(10, 4, &ip), VLAN_ATTACH_BAD_ENCAP},
        {Request(10, VLAN_ENCAP_NETWARERAW, nullptr, 1), VLAN_ATTACH_BAD_ENCAP},
        {Request(10, VLAN_ENCAP_ETHII, &ethMax), VLAN_ATTACH_RESERVED},
        {Request(10, VLAN_ENCAP_ETHII, &ethMin), VLAN_ATTACH_DONE},
        {Request(10, VLAN_ENCAP_SAP, &snapSap), VLAN_ATTACH_RESERVED},
        {Request(10, VLAN_ENCAP_SAP, &rawSap), VLAN_ATTACH_RESERVED},
        {Request(10, VLAN_ENCAP_SAP, &snapSap, 1), VLAN_ATTACH_DONE},
        {Request(10, VLAN_ENCAP_SAP, nullptr, 1), VLAN_ATTACH_TAKEN},
        {Request(10, VLAN_ENCAP_NETWARERAW, nullptr), VLAN_ATTACH_DONE},
        {Request(10, VLAN_ENCAP_NETWARERAW, nullptr), VLAN_ATTACH_TAKEN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Try(c.request), c.result) << c.request.vid << " " << unsigned(c.request.encapsulation);
}

TEST_F(VlanAttach, TheThirteenthAttachFindsNoSlot)
{
    uint16_t types[13];
    for (uint16_t i = 0; i < 13; ++i) {
        types[i] = static_cast<uint16_t>(0x9000 + i);
        EXPECT_EQ(Try(Request(10, VLAN_ENCAP_ETHII, &types[i])), i < 12 ? VLAN_ATTACH_DONE : VLAN_ATTACH_FULL) << i;
    }
}

TEST_F(VlanAttach, OnlyGarpAttachesToADynamicVlan)
{
    vlanKeyT key{"gvrp30", 30};
    ASSERT_EQ(vlanDynamicCreate(&key, 0, 0, VLAN_CONSOLE), 1u);
    const uint16_t ip = 0x0800;
    const uint8_t garpSap = 0x42;
    EXPECT_EQ(Try(Request(30, VLAN_ENCAP_ETHII, &ip)), VLAN_ATTACH_DYNAMIC);
    EXPECT_EQ(Try(Request(30, VLAN_ENCAP_SAP, &garpSap, 0, 7)), VLAN_ATTACH_DYNAMIC);
    EXPECT_EQ(Try(Request(30, VLAN_ENCAP_SAP, &garpSap, 0, GARP_MODULE_ID)), VLAN_ATTACH_DONE);
}

TEST_F(VlanAttach, AZeroAddressGetsTheVlanAddressAndADetachFreesTheSlot)
{
    const uint16_t ip = 0x0800;
    vlanProtocolAttachT request = Request(10, VLAN_ENCAP_ETHII, &ip);
    vlanProtocolAttach(&request);
    ASSERT_EQ(request.result, VLAN_ATTACH_DONE);
    EXPECT_EQ(std::memcmp(request.macAddress, MAC, 6), 0);
    vlanRecordT *vlan = vlanGetVlanPt(10);
    EXPECT_STREQ(vlan->protocolSlots[request.slot]->displayName, "IP");
    ASSERT_NE(vlan->rxAddrList, nullptr);
    vlanProtocolDetach(request.slot, 10);
    EXPECT_EQ(vlan->protocolSlots[request.slot], nullptr);
    EXPECT_EQ(vlan->rxAddrList, nullptr);
    EXPECT_EQ(Try(Request(10, VLAN_ENCAP_ETHII, &ip)), VLAN_ATTACH_DONE);
}

TEST_F(VlanAttach, AGroupStaysInTheFilterWhileJoinedOrSharingItsLastByte)
{
    vlanRecordT *vlan = vlanGetVlanPt(10);
    const uint8_t group[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    const uint8_t sibling[6] = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x05};
    auto bit5 = [vlan] { return (vlan->mcastFilter[0] >> 5 & 1) != 0; };
    vlanMulticastAddressAdd(group, 10);
    vlanMulticastAddressAdd(group, 10);
    vlanMulticastAddressDelete(group, 10);
    EXPECT_TRUE(bit5());
    vlanMulticastAddressDelete(group, 10);
    EXPECT_FALSE(bit5());
    vlanMulticastAddressAdd(group, 10);
    vlanMulticastAddressAdd(sibling, 10);
    vlanMulticastAddressDelete(group, 10);
    EXPECT_TRUE(bit5());
    // Unicast and broadcast addresses are no groups.
    const uint8_t unicast[6] = {0x00, 0x00, 0x5E, 0x00, 0x00, 0x06};
    const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    vlanMulticastAddressAdd(unicast, 10);
    vlanMulticastAddressAdd(broadcast, 10);
    EXPECT_EQ(vlan->mcastFilter[0] >> 6 & 1, 0u);
    EXPECT_EQ(vlan->mcastFilter[7] >> 31 & 1, 0u);
}

TEST_F(VlanAttach, SecondaryAddressesAreAddedOnceAndTheOwnOneStays)
{
    const uint16_t ip = 0x0800;
    vlanProtocolAttachT request = Request(10, VLAN_ENCAP_ETHII, &ip);
    vlanProtocolAttach(&request);
    const uint8_t vrrp[6] = {0x00, 0x00, 0x5E, 0x00, 0x01, 0x01};
    const uint8_t group[6] = {0x01, 0x00, 0x5E, 0x00, 0x01, 0x01};
    struct {
        bool add;
        const uint8_t *mac;
        uint32_t vid;
        uint32_t slot;
        uint32_t result;
    } const steps[] = {
        {true, vrrp, 10, request.slot, 0},
        {true, vrrp, 10, request.slot, 4},
        {true, request.macAddress, 10, request.slot, 4},
        {true, group, 10, request.slot, 3},
        {true, vrrp, 10, 12, 2},
        {true, vrrp, 11, request.slot, 1},
        {false, request.macAddress, 10, request.slot, 3},
        {false, vrrp, 10, request.slot, 0},
        {false, vrrp, 10, request.slot, 4},
        {false, request.macAddress, 10, request.slot, 3},
    };
    for (const auto &s : steps) {
        const uint32_t result = s.add ? vlanAttachMacAdd(s.mac, s.vid, s.slot) : vlanAttachMacDelete(s.mac, s.vid, s.slot);
        EXPECT_EQ(result, s.result) << (s.add ? "add " : "delete ") << unsigned(s.mac[5]) << " " << s.vid << " " << s.slot;
    }
    EXPECT_EQ(vlanGetVlanPt(10)->protocolSlots[request.slot]->secondaryAddrs, nullptr);
    // A detach releases what the attacher left, receive address and all.
    ASSERT_EQ(vlanAttachMacAdd(vrrp, 10, request.slot), 0u);
    vlanProtocolDetach(request.slot, 10);
    EXPECT_EQ(vlanGetVlanPt(10)->rxAddrList, nullptr);
}

TEST_F(VlanAttach, DisplayNamesComeFromTheWellKnownProtocols)
{
    const uint16_t novell = 0x8137;
    const uint16_t unknown = 0x1234;
    const uint8_t stp = 0x42;
    const uint32_t aarp[2] = {0x000000, 0x80F3};
    EXPECT_STREQ(vlanProtocolDisplayName(0, VLAN_ENCAP_ETHII, &novell), "Novell II");
    EXPECT_STREQ(vlanProtocolDisplayName(0, VLAN_ENCAP_ETHII, &unknown), "-            ");
    EXPECT_STREQ(vlanProtocolDisplayName(0, VLAN_ENCAP_SAP, &stp), "Spanning tree");
    EXPECT_STREQ(vlanProtocolDisplayName(0, VLAN_ENCAP_SNAP, aarp), "ETHERTALK 2 AARP");
    EXPECT_STREQ(vlanProtocolDisplayName(0, VLAN_ENCAP_NETWARERAW, nullptr), "Novell802.3");
    EXPECT_STREQ(vlanProtocolDisplayName(1, VLAN_ENCAP_SNAP, nullptr), "All SNAP     ");
}

}  // namespace
