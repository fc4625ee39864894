// Association rules through the driver table over the kit model: port-based
// rules and default VLANs, protocol and subnet classification entries with
// their sharing, limits and the NetBIOS partner, the per-port switches, the
// association check and what classified frames then do.
#include <algorithm>
#include <array>

#include "swmx_vlan_unit.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "utlmsg.h"

namespace {

class SwmxVlanAssoc : public swmxVlanTest {
protected:
    // A protocol rule of instance 0's device ports.
    struct protocolRuleT {
        vlanAssocProtocolT data{};
        switchPortMapT map{};
        vlanAssocT rule{VLAN_TYPE_PROTOCOL, &data};
    };
    struct subnetRuleT {
        vlanAssocSubnetT data{};
        switchPortMapT map{};
        vlanAssocT rule{VLAN_TYPE_SUBNET, &data};
    };
    static void Protocol(protocolRuleT *r, uint32_t index, uint32_t encapsulation, uint16_t value,
                         std::initializer_list<uint32_t> ports, const char *name = "IPX")
    {
        std::snprintf(r->data.name, sizeof(r->data.name), "%s", name);
        r->data.encapsulation = encapsulation;
        r->data.value[0] = static_cast<uint8_t>(encapsulation == VLAN_ENCAP_SAP ? value : value >> 8);
        r->data.value[1] = static_cast<uint8_t>(value);
        r->map = Map(0, ports);
        r->data.portMap = &r->map;
        r->data.ruleIndex = index;
    }
    static void Subnet(subnetRuleT *r, uint32_t index, uint32_t subnet, uint32_t mask,
                       std::initializer_list<uint32_t> ports)
    {
        r->data = vlanAssocSubnetT{subnet, mask, nullptr, index};
        r->map = Map(0, ports);
        r->data.portMap = &r->map;
    }
    int32_t Add(uint32_t vid, const vlanAssocT &rule)
    {
        const vlanKeyT key = Key(vid);
        return Slots().vlanAddAssoc(Instance(0), &key, &rule);
    }
    int32_t Delete(uint32_t vid, const vlanAssocT &rule)
    {
        const vlanKeyT key = Key(vid);
        return Slots().vlanDeleteAssoc(Instance(0), &key, &rule);
    }
    // Bit 18 (protocol) or 19 (subnet) of a device port's control register.
    uint32_t ControlBit(uint32_t devicePort, uint32_t bit)
    {
        uint32_t value = 0;
        EXPECT_EQ(hwPpGetRegField(static_cast<uint8_t>(Dyn(0).devNum),
                                  SwitchKitRegAddr().ports[devicePort].portControl, bit, 1, &value),
                  GT_OK);
        return value;
    }
    uint32_t Pvid(uint32_t devicePort)
    {
        uint16_t pvid = 99;
        EXPECT_EQ(gvlnGetPvid(static_cast<uint8_t>(Dyn(0).devNum), static_cast<uint8_t>(devicePort), &pvid), GT_OK);
        return pvid;
    }
    uint32_t Rules() { return utlListCountGet(Dyn(0).assocRuleTable); }
};

constexpr uint32_t MASK24 = 0xFFFFFF00;

TEST_F(SwmxVlanAssoc, PortRuleSetsAndClearsTheDefaultVlan)
{
    VlanMake(10, {1, 2});
    vlanAssocPortT data{nullptr, 3};
    switchPortMapT map = Map(0, {1, 2});
    data.portMap = &map;
    const vlanAssocT rule{VLAN_TYPE_PORT, &data};
    ASSERT_EQ(Add(10, rule), 0);
    EXPECT_EQ(Pvid(1), 10u);
    EXPECT_EQ(Pvid(2), 10u);
    EXPECT_EQ(Pvid(3), 1u) << "a port outside the rule keeps its own";
    ASSERT_EQ(gstpSetMode(1, 256), GT_OK);
    ASSERT_EQ(coreSetVlanStpId(10, 4), GT_OK);
    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(10, rule), 0);
    EXPECT_EQ(Pvid(1), 0u);
    EXPECT_EQ(Pvid(2), 0u);
    ASSERT_EQ(Calls("coreSetVlanStpId").size(), 1u);
    EXPECT_EQ(Calls("coreSetVlanStpId")[0].args, (std::vector<uint32_t>{10, 4}));
    EXPECT_EQ(Rules(), 0u);

    // The kit calls of a delete may fail: the rule is gone all the same.
    ASSERT_EQ(Add(10, rule), 0);
    SwitchKitCallFaultSet("gvlnSetPvid", GT_FAIL);
    SwitchKitCallFaultSet("coreGetVlanStpId", GT_FAIL);
    EXPECT_EQ(Delete(10, rule), 0);
    EXPECT_EQ(Rules(), 0u);
    SwitchKitCallFaultsClear();
    ASSERT_EQ(Add(10, rule), 0);
    SwitchKitCallFaultSet("coreSetVlanStpId", GT_FAIL);
    EXPECT_EQ(Delete(10, rule), 0);
    SwitchKitCallFaultsClear();

    const vlanAssocT later{VLAN_TYPE_PORT, &data};
    EXPECT_EQ(Add(11, later), -198) << "a VLAN not created";
    SwitchKitCallFaultSet("gvlnSetPvid", GT_FAIL);
    EXPECT_EQ(Add(10, rule), -200);
}

TEST_F(SwmxVlanAssoc, UnknownTypesRulesAndDefaultVlan)
{
    Extended();
    vlanAssocPortT data{nullptr, 3};
    switchPortMapT map = Map(0, {1});
    data.portMap = &map;
    for (uint32_t type : {VLAN_TYPE_LIMITED_PROTOCOL, VLAN_TYPE_MAC}) {
        const vlanAssocT rule{type, &data};
        Console();
        EXPECT_EQ(Add(10, rule), -198);
        EXPECT_NE(Console().find("- Unknown rule type " + std::to_string(type)), std::string::npos);
        EXPECT_EQ(Delete(10, rule), -198);
        EXPECT_EQ(Console().find("SWI ERROR"), std::string::npos) << "a delete says nothing";
    }
    const vlanAssocT missing{VLAN_TYPE_PORT, &data};
    EXPECT_EQ(Delete(10, missing), -199);
    EXPECT_NE(Console().find("swmxVlanDeleteAssoc - Unable to find rule (index:3)"), std::string::npos);

    // A portless protocol or subnet rule on the default VLAN makes it Multiple Type.
    vlanAssocSubnetT subnet{0, 0, nullptr, 4};
    const vlanAssocT portless{VLAN_TYPE_SUBNET, &subnet};
    const vlanKeyT defaultKey = Key(1, "Default");
    SwitchKitCallLogClear();
    EXPECT_EQ(Slots().vlanAddAssoc(Instance(0), &defaultKey, &portless), 0);
    EXPECT_EQ(LayerCalls(), (std::vector<std::string>{"type 5", "list Default 4", "list Default 3"}));
    EXPECT_TRUE(SwitchKitCallNamesGet().empty());
    EXPECT_EQ(Rules(), 0u);
    const vlanKeyT other = Key(2, "default");
    EXPECT_EQ(Slots().vlanAddAssoc(Instance(0), &other, &portless), -198);
    vlanAssocPortT noPorts{nullptr, 5};
    const vlanAssocT portBased{VLAN_TYPE_PORT, &noPorts};
    EXPECT_EQ(Slots().vlanAddAssoc(Instance(0), &defaultKey, &portBased), -198);
    EXPECT_EQ(Slots().vlanAddAssoc(nullptr, &defaultKey, &portBased), -195);
    EXPECT_EQ(Slots().vlanDeleteAssoc(nullptr, &defaultKey, &portBased), -195);
}

TEST_F(SwmxVlanAssoc, ReaddKeepsTheEntryAndBindsTheNewPorts)
{
    VlanMake(40, {4, 5});
    protocolRuleT r;
    Protocol(&r, 8, VLAN_ENCAP_ETHII, 0x8137, {4});
    ASSERT_EQ(Add(40, r.rule), 0);
    const uint32_t entry =
        reinterpret_cast<const swmxVlanAssocRuleT *>(utlListFindMatch(Dyn(0).assocRuleTable, 8))->entryIndex;
    SwitchKitCallLogClear();
    r.map = Map(0, {4, 5});
    ASSERT_EQ(Add(40, r.rule), 0);
    EXPECT_TRUE(Calls("gbrgProtClassEntry").empty()) << "no new entry";
    EXPECT_EQ(Calls("gbrgProtClassPort").size(), 2u);
    EXPECT_EQ(Rules(), 1u);
    EXPECT_EQ(reinterpret_cast<const swmxVlanAssocRuleT *>(utlListFindMatch(Dyn(0).assocRuleTable, 8))->entryIndex,
              entry);
    EXPECT_EQ(Dyn(0).protocolEntryCount, 1u);

    // A re-add refused before it reaches the hardware keeps the rule as it was.
    r.data.encapsulation = 7;
    EXPECT_EQ(Add(40, r.rule), -198);
    EXPECT_EQ(Rules(), 1u);
    r.data.encapsulation = VLAN_ENCAP_ETHII;
    EXPECT_EQ(Delete(40, r.rule), 0) << "the rule is still known";
    EXPECT_EQ(Dyn(0).protocolEntryCount, 0u);
    EXPECT_EQ(ControlBit(4, 18), 0u);
}

TEST_F(SwmxVlanAssoc, ClassifiedFramesReachTheRulesVlan)
{
    DataPathUp();
    VlanMake(40, {4, 5});
    VlanMake(30, {4, 6});
    protocolRuleT ipx;
    Protocol(&ipx, 1, VLAN_ENCAP_ETHII, 0x8137, {4});
    subnetRuleT net;
    Subnet(&net, 2, Ip(198, 18, 30, 0), MASK24, {4});
    ASSERT_EQ(Add(40, ipx.rule), 0);
    EXPECT_EQ(ControlBit(4, 18), 1u);
    EXPECT_EQ(ControlBit(4, 19), 0u);
    ASSERT_EQ(Add(30, net.rule), 0);
    EXPECT_EQ(ControlBit(4, 19), 1u);

    EXPECT_EQ(Ports(In(4, EthFrame(BROADCAST, STATION_A, 0x8137))), (std::set<uint32_t>{5}));
    const ipFlowT inSubnet{Ip(198, 18, 30, 4), Ip(198, 18, 30, 6)};
    EXPECT_EQ(Ports(In(4, UdpFrame(BROADCAST, STATION_A, inSubnet))), (std::set<uint32_t>{6}));
    const ipFlowT outside{Ip(198, 18, 31, 4), Ip(198, 18, 31, 6)};
    const auto vlan1 = Ports(In(4, UdpFrame(BROADCAST, STATION_A, outside)));
    EXPECT_TRUE(vlan1.contains(1) && vlan1.contains(5) && vlan1.contains(6)) << "other sources stay in VLAN 1";

    // Deleting the protocol rule switches only protocol classification off.
    ASSERT_EQ(Delete(40, ipx.rule), 0);
    EXPECT_EQ(ControlBit(4, 18), 0u);
    EXPECT_EQ(ControlBit(4, 19), 1u);
    EXPECT_TRUE(Ports(In(4, EthFrame(BROADCAST, STATION_A, 0x8137))).contains(1)) << "back in VLAN 1";
    EXPECT_EQ(Ports(In(4, UdpFrame(BROADCAST, STATION_A, inSubnet))), (std::set<uint32_t>{6}));
    ASSERT_EQ(Delete(30, net.rule), 0);
    EXPECT_EQ(ControlBit(4, 19), 0u);
    EXPECT_EQ(Dyn(0).protocolEntryCount + Dyn(0).subnetEntryCount, 0u);
}

TEST_F(SwmxVlanAssoc, EntriesAreSharedAndLimited)
{
    Extended();
    for (uint32_t vid : {40u, 41u, 30u, 31u})
        VlanMake(vid, {4, 5, 6});
    // A second rule of the same protocol shares its entry and binds its own port to its own VLAN.
    protocolRuleT first;
    protocolRuleT second;
    Protocol(&first, 1, VLAN_ENCAP_ETHII, 0x8137, {4});
    Protocol(&second, 2, VLAN_ENCAP_ETHII, 0x8137, {5});
    ASSERT_EQ(Add(40, first.rule), 0);
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(41, second.rule), 0);
    EXPECT_TRUE(Calls("gbrgProtClassEntry").empty());
    EXPECT_EQ(Dyn(0).protocolEntryCount, 1u);
    const auto bound = Calls("gbrgProtClassPort");
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].args[3], Word(0, 5));
    EXPECT_EQ(bound[0].args[4], 41u);

    // A subnet rule of an address in use shares it and rewrites VID and prefix.
    subnetRuleT a;
    subnetRuleT b;
    Subnet(&a, 3, Ip(198, 18, 30, 0), MASK24, {4});
    Subnet(&b, 4, Ip(198, 18, 30, 0), 0xFFFF0000, {6});
    ASSERT_EQ(Add(30, a.rule), 0);
    ASSERT_EQ(Add(31, b.rule), 0);
    EXPECT_EQ(Dyn(0).subnetEntryCount, 1u);
    const swmxSubnetEntryT &shared = Dyn(0).subnetEntries[Dyn(0).vlanTable[31].lastEntry];
    EXPECT_EQ(shared.vid, 31);
    EXPECT_EQ(shared.prefixLength, 16);

    // Fill the twelve entries with subnets.
    std::array<subnetRuleT, 10> more;
    for (uint32_t i = 0; i < more.size(); ++i) {
        Subnet(&more[i], 10 + i, Ip(198, 19, uint8_t(i), 0), MASK24, {6});
        ASSERT_EQ(Add(30, more[i].rule), 0) << i;
    }
    ASSERT_EQ(Dyn(0).protocolEntryCount + Dyn(0).subnetEntryCount, 12u);
    protocolRuleT arp;
    Protocol(&arp, 30, VLAN_ENCAP_ETHII, 0x0806, {6}, "ARP");
    Console();
    EXPECT_EQ(Add(40, arp.rule), -198);
    EXPECT_NE(Console().find("swmxVlanAddAssoc - protocol(1) or subnet(11) rules exceeded max of 12"),
              std::string::npos);
    protocolRuleT third;
    Protocol(&third, 31, VLAN_ENCAP_ETHII, 0x8137, {6});
    EXPECT_EQ(Add(40, third.rule), 0) << "a rule that shares needs no new entry";
    subnetRuleT fresh;
    Subnet(&fresh, 32, Ip(198, 20, 0, 0), MASK24, {6});
    EXPECT_EQ(Add(30, fresh.rule), -198);
    EXPECT_NE(Console().find(" - Entry 12 is greater than max rules"), std::string::npos);
    EXPECT_EQ(Rules(), 15u) << "the refused rules were not kept";
}

TEST_F(SwmxVlanAssoc, NetbiosRuleHasAPartnerEntryOfItsOwn)
{
    VlanMake(40, {4, 5});
    // Entries 0 and 1 taken, 2 free, 3 taken: the partner goes to a free index.
    subnetRuleT s0, s1, s3;
    Subnet(&s0, 1, Ip(198, 18, 1, 0), MASK24, {5});
    Subnet(&s1, 2, Ip(198, 18, 2, 0), MASK24, {5});
    Subnet(&s3, 3, Ip(198, 18, 3, 0), MASK24, {5});
    subnetRuleT gap;
    Subnet(&gap, 4, Ip(198, 18, 4, 0), MASK24, {5});
    for (const subnetRuleT *r : {&s0, &s1, &gap, &s3})
        ASSERT_EQ(Add(40, r->rule), 0);
    ASSERT_EQ(Delete(40, gap.rule), 0);
    protocolRuleT netbios;
    Protocol(&netbios, 9, VLAN_ENCAP_SAP, 0xF0, {4}, "NetBIOS");
    SwitchKitCallLogClear();
    ASSERT_EQ(Add(40, netbios.rule), 0);
    std::vector<uint32_t> indexes;
    std::vector<uint32_t> types;
    for (const switchKitCallT &call : Calls("gbrgProtClassEntry")) {
        indexes.push_back(call.args[3]);
        types.push_back(call.args[1]);
    }
    ASSERT_EQ(indexes.size(), 2u);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<uint32_t>{0xF0F0, 0xF0F1}));
    for (uint32_t i : indexes) {
        EXPECT_LT(i, 12u);
        EXPECT_EQ(Dyn(0).subnetEntries[i].inUse, 0u) << "a free index: " << i;
    }
    EXPECT_NE(indexes[0], indexes[1]);
    EXPECT_EQ(Dyn(0).protocolEntryCount, 2u);
    EXPECT_EQ(Rules(), 4u) << "one record for the rule";
    EXPECT_EQ(Calls("gbrgProtClassPort").size(), 2u) << "port 4 under both values";

    SwitchKitCallLogClear();
    ASSERT_EQ(Delete(40, netbios.rule), 0);
    EXPECT_EQ(Dyn(0).protocolEntryCount, 0u);
    EXPECT_EQ(Calls("gbrgPerPortDelProtClassEntry").size(), 2u);
    EXPECT_EQ(Calls("gbrgPerPortDelProtClassPort").size(), 2u);
    for (uint32_t i : indexes)
        EXPECT_EQ(Dyn(0).protocolEntries[i].inUse, 0u);
}

TEST_F(SwmxVlanAssoc, CheckBeforeAnAdd)
{
    static const char *const texts[] = {"Port %P is already associated with %s rule"};
    std::array<const char *, VLAN_MSG_PORT_ASSOCIATED - UTL_MSG_MODULE_BASE + 1> table{};
    table.back() = texts[0];
    utlMsgModuleTableSet(VLAN_MODULE_ID, utlMsgTableT(table.data(), table.size()));
    VlanMake(40, {4, 5, 6});
    protocolRuleT ipx;
    Protocol(&ipx, 1, VLAN_ENCAP_ETHII, 0x8137, {4}, "IPX");
    ASSERT_EQ(Add(40, ipx.rule), 0);
    subnetRuleT net;
    Subnet(&net, 2, Ip(198, 18, 30, 0), MASK24, {4});
    ASSERT_EQ(Add(40, net.rule), 0);
    const absPortNumT p4 = Instance(0)->absPort[4];
    const absPortNumT p5 = Instance(0)->absPort[5];

    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &ipx.rule, switchGetLastPortNum() + 1), -194);
    for (uint32_t type : {0u, 1u, 2u, 5u}) {
        const vlanAssocT other{type, &ipx.data};
        EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &other, p4), 2) << type;
    }
    const vlanAssocT six{6, &ipx.data};
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &six, p4), -200);
    Console();
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &ipx.rule, p4), -193);
    const std::string said = Console();
    EXPECT_NE(said.find("is already associated with PROTOCOL=IPX rule"), std::string::npos) << said;
    subnetRuleT wider;
    Subnet(&wider, 3, Ip(198, 18, 30, 0), 0xFFFF0000, {4});
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &wider.rule, p4), -193) << "the mask is not compared";
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &ipx.rule, p5), 0) << "bound only to another port";

    // 11 entries in use: a new NetBIOS rule needs two.
    std::array<subnetRuleT, 9> more;
    for (uint32_t i = 0; i < more.size(); ++i) {
        Subnet(&more[i], 10 + i, Ip(198, 19, uint8_t(i), 0), MASK24, {6});
        ASSERT_EQ(Add(40, more[i].rule), 0);
    }
    ASSERT_EQ(Dyn(0).protocolEntryCount + Dyn(0).subnetEntryCount, 11u);
    protocolRuleT netbios;
    Protocol(&netbios, 20, VLAN_ENCAP_SAP, 0xF0, {5}, "NetBIOS");
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &netbios.rule, p5), -449);
    protocolRuleT arp;
    Protocol(&arp, 21, VLAN_ENCAP_ETHII, 0x0806, {5}, "ARP");
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &arp.rule, p5), 0);
    ASSERT_EQ(Add(40, arp.rule), 0);
    EXPECT_EQ(Slots().vlanCheckAddAssoc(Instance(0), &ipx.rule, p5), 0) << "12 in use, but it shares";
}

}  // namespace
