// The protocol and subnet rules by command over the in-process switch: the
// rules a VLAN gets and refuses, ports put on rules by index, value or ALL
// and taken off again, the default VLAN's kind-wide association, SHOW VLAN's
// rule sections and the configuration lines that rebuild the rules; CREATE
// VLAN with a first protocol or subnet rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cmd_driver.h"
#include "vlan_cmd_fixture.h"
#include "vlancmdint.h"
#include "vlanrule.h"

namespace {

struct refusalT {
    const char *line;
    const char *text;
};

class VlanRuleCmd : public vlanCmdFixture {
protected:
    // With the rules gone, every VLAN destroyed and the configuration run
    // again, SHOW VLAN and the configuration are as they were.
    static void ExpectRebuilt(const std::string &general, const std::string &ports, const std::string &before)
    {
        Ok("destroy vlan=all");
        ASSERT_EQ(vlanListCount(), 1u);
        RunLines(general);
        RunLines(ports);
        EXPECT_EQ(Run("show vlan"), before);
        EXPECT_EQ(Config(1) + Config(2), general + ports);
    }
    // Each line is refused with its text.
    template <size_t N>
    static void ExpectRefused(const refusalT (&cases)[N])
    {
        for (const refusalT &c : cases) {
            const std::string text = Run(c.line);
            EXPECT_NE(text.find(c.text), std::string::npos) << c.line << "\n" << text;
            EXPECT_EQ(text.find("Operation successful"), std::string::npos) << c.line;
        }
    }
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
        for (const char *line : {"create vlan=v20 vid=20", "create vlan=v30 vid=30", "create vlan=v40 vid=40"})
            Ok(line);
    }
    static size_t Calls(const std::string &call)
    {
        const auto &calls = switchFixtureChip_g.calls;
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
    }
    // The ports on the protocol rule at the index, in display numbers.
    static std::string RulePorts(uint32_t vid, uint32_t index)
    {
        const vlanProtocolRuleT *rule = vlanProtocolRuleAt(vlanGetVlanPt(vid), index);
        if (rule == nullptr)
            return "(no rule)";
        std::string ports;
        for (uint32_t display = 1; display <= 24; ++display) {
            if (Has(*rule->rule.portMap, display))
                ports += (ports.empty() ? "" : ",") + std::to_string(display);
        }
        return ports;
    }
};

TEST_F(VlanRuleCmd, RulesAreMadeOnceAndBadValuesRefused)
{
    Ok("add vlan=20 protocol=ip");
    Ok("add vlan=20 protocol=0x1234");
    Ok("add vlan=30 subnet=198.18.30.0");
    Ok("add vlan=40 subnet=198.18.1.255 mask=255.255.255.255");
    Ok("add vlan=40 subnet=198.19.0.0 mask=255.255.0.0");
    const refusalT cases[] = {
        {"add vlan=20 protocol=ip", "Error (3089312): PROTOCOL=IP rule already belongs to VLAN=v20"},
        {"add vlan=20 protocol=0x0800", "PROTOCOL=IP rule already belongs to VLAN=v20"},
        {"add vlan=20 protocol=0x1234", "PROTOCOL=0x1234 rule already belongs to VLAN=v20"},
        {"add vlan=20 protocol=0x800", "The PROTOCOL parameter requires a 1, 2 or 5 byte number"},
        {"add vlan=20 protocol=0x08G0", "Parameter PROTOCOL, invalid HEX integer \"0x08G0\""},
        {"add vlan=20 protocol=all", "Parameter PROTOCOL was given a value \"all\" which was not recognised"},
        {"add vlan=20 protocol=1-2", "Parameter PROTOCOL was given a value \"1-2\" which was not recognised"},
        {"add vlan=30 subnet=224.1.1.0", "Parameter SUBNET, invalid IP address or netmask \"224.1.1.0\""},
        {"add vlan=30 subnet=198.18.31.255 mask=255.255.255.0",
         "IP subnet specified by SUBNET and MASK parameters is not valid"},
        {"add vlan=30 subnet=198.18.30.0", "SUBNET=198.18.30.0 rule already belongs to VLAN=v30"},
        {"add vlan=30 subnet=198.19.2.0 mask=255.255.255.0",
         "IP subnet specified overlaps with 198.19.0.0 subnet belonging to VLAN=v40"},
        {"add vlan=1 subnet=198.18.50.0 mask=255.255.0.0",
         "IP subnet specified overlaps with 198.18.30.0 subnet belonging to VLAN=v30"},
        {"add vlan=all protocol=ip", "Cannot specify all VLANs for this command"},
        {"add vlan=20 protocol=ip subnet=198.18.9.0", "Value not allowed on parameter SUBNET"},
    };
    ExpectRefused(cases);
    const vlanSubnetRuleT *subnet = vlanGetVlanPt(30)->subnetRules;
    ASSERT_NE(subnet, nullptr);
    EXPECT_EQ(subnet->rule.mask, 0xFFFFFF00u);  // class C without MASK
    EXPECT_EQ(subnet->next, nullptr);
    EXPECT_EQ(vlanProtocolRuleCount(vlanGetVlanPt(20)), 2u);

    const std::string shown = Run("show vlan=20");
    EXPECT_NE(shown.find(" Associations:\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    0    ETHII        IP                0800  None\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    1    ETHII        -                 1234  None\r\n"), std::string::npos) << shown;
}

TEST_F(VlanRuleCmd, PortsGoOnTheRulesTheIndexesNameAndEveryIndexIsChecked)
{
    for (const char *value : {"0x0800", "0x0806", "0x8137", "0x86dd", "0x9000"})
        Ok(std::string("add vlan=20 protocol=") + value);
    Ok("add vlan=20 port=4 protocol=1-2,4");
    EXPECT_EQ(RulePorts(20, 0), "");
    EXPECT_EQ(RulePorts(20, 1), "4");
    EXPECT_EQ(RulePorts(20, 2), "4");
    EXPECT_EQ(RulePorts(20, 3), "");
    EXPECT_EQ(RulePorts(20, 4), "4");
    EXPECT_EQ(Calls("rule+ 20 3 4"), 3u);
    const std::string port = Run("show vlan=20 port=4");
    EXPECT_NE(port.find("   Associations:\r\n   IP Address         Network Mask\r\n   " + std::string(34, '-') +
                        "\r\n   None\r\n   Index   Encapsulation     Protocol     Name\r\n   " +
                        std::string(55, '-') + "\r\n      1    ETHII             0806         ARP\r\n"
                        "      2    ETHII             8137         IPX\r\n      4    ETHII             9000         -\r\n"
                        "   Port association .............. No\r\n"),
              std::string::npos)
        << port;
    // Untagged in VLAN 20 by its rules, still in VLAN 1 by its association.
    EXPECT_TRUE(Has(vlanGetVlanPt(20)->untaggedPorts, 4));
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 4));
    EXPECT_EQ(Pvid(4), 1u);
    EXPECT_EQ(switchPortGet(Port(4))->untaggedCount, 2u);

    // An index beyond the rules is refused, and nothing changes.
    const size_t calls = switchFixtureChip_g.calls.size();
    for (const char *list : {"5", "0-5", "1,3-7"}) {
        const std::string text = Run(std::string("add vlan=20 port=5 protocol=") + list);
        EXPECT_NE(text.find("rule does not belong to VLAN"), std::string::npos) << list << "\n" << text;
        EXPECT_FALSE(Has(vlanGetVlanPt(20)->untaggedPorts, 5)) << list;
    }
    EXPECT_NE(Run("add vlan=20 port=5 protocol=1,3-7").find("PROTOCOL=7 rule does not belong to VLAN"),
              std::string::npos);
    EXPECT_EQ(switchFixtureChip_g.calls.size(), calls);
    EXPECT_NE(Run("delete vlan=20 protocol=4-5").find("PROTOCOL=5 rule does not belong to VLAN"), std::string::npos);
    EXPECT_EQ(vlanProtocolRuleCount(vlanGetVlanPt(20)), 5u);
    // A list whose earlier pair reaches furthest (sorted by first index) is
    // checked by its largest index, at every step that takes a list.
    const uint32_t pairs[] = {0, 6, 2, 2};
    const vlanRuleListT reaching{pairs, 4};
    vlanCmdParamsT params{};
    params.ruleValueKind = VLAN_SELECT_LIST;
    std::copy(std::begin(pairs), std::end(pairs), params.ruleList);
    params.ruleListCount = 4;
    cmdDriverDiscard();
    EXPECT_EQ(vlanCmdRuleSelectionCheck(vlanGetVlanPt(20), VLAN_TYPE_PROTOCOL, &params, VLAN_CONSOLE), 0u);
    EXPECT_NE(cmdDriverCollect().text(VLAN_CONSOLE).find("PROTOCOL=6 rule does not belong to VLAN"),
              std::string::npos);
    const switchPortMapT port4 = Ports({4});
    EXPECT_EQ(vlanProtocolRulePortsDelete(vlanGetVlanPt(20), &port4, VLAN_SELECT_LIST, nullptr, 0, &reaching,
                                          VLAN_CONSOLE),
              0u);
    EXPECT_EQ(RulePorts(20, 1), "4");
    EXPECT_EQ(vlanProtocolRuleFree(vlanGetVlanPt(20), VLAN_SELECT_LIST, nullptr, 0, &reaching), 0u);
    EXPECT_EQ(vlanProtocolRuleCount(vlanGetVlanPt(20)), 5u);

    // A value naming no rule of the VLAN is refused before anything changes,
    // with hardware classification ready or not.
    for (const uint32_t ready : {0u, 1u}) {
        vlanHwClassifyReady_g = ready;
        for (const char *line : {"add vlan=20 port=6 protocol=0x1234", "add vlan=20 port=6 subnet=198.18.6.1",
                                 "add vlan=30 port=6 protocol=ip"}) {
            const std::string text = Run(line);
            EXPECT_NE(text.find("rule does not belong to VLAN"), std::string::npos) << line << "\n" << text;
            EXPECT_FALSE(Has(vlanGetVlanPt(20)->untaggedPorts, 6)) << line;
        }
    }
    EXPECT_EQ(switchFixtureChip_g.calls.size(), calls);
    // Its port association too (with hardware classification): VLAN 20
    // only, counted once.
    vlanHwClassifyReady_g = 1;
    Ok("add vlan=20 port=4");
    vlanHwClassifyReady_g = 0;
    EXPECT_FALSE(Has(vlanGetVlanPt(1)->untaggedPorts, 4));
    EXPECT_EQ(Pvid(4), 20u);
    EXPECT_EQ(switchPortGet(Port(4))->untaggedCount, 1u);

    // A core port of a nested VLAN carries tags only: no rule puts it there.
    Ok("create vlan=n60 vid=60 nested");
    const std::string text = Run("add vlan=60 port=6 protocol=0 nestedtype=core");
    EXPECT_NE(text.find("Operation not allowed on a NESTEDTYPE port"), std::string::npos) << text;
}

TEST_F(VlanRuleCmd, PortsLeaveTheirRulesAndRulesGoOnlyWithoutPorts)
{
    Ok("add vlan=20 protocol=ip");
    Ok("add vlan=20 protocol=ipx");
    Ok("add vlan=30 subnet=198.18.30.0 mask=255.255.255.0");
    Ok("add vlan=20 port=4 protocol=all");
    Ok("add vlan=30 port=4 subnet=198.18.30.7");
    EXPECT_EQ(RulePorts(20, 0), "4");
    EXPECT_EQ(RulePorts(20, 1), "4");
    // Tagging a port asks that only its port association holds it: not a
    // rule alone, not a rule beside it, not another VLAN untagged.
    Ok("add vlan=20 port=5");
    Ok("add vlan=30 port=5 subnet=all");
    for (const char *line : {"set vlan=30 port=4 frame=tagged", "delete vlan=30 port=4"}) {
        const std::string text = Run(line);
        EXPECT_NE(text.find("Port 4 is not associated with Port VLAN classification rule"), std::string::npos)
            << line << "\n" << text;
    }
    EXPECT_TRUE(Has(vlanGetVlanPt(30)->untaggedPorts, 4));
    std::string text;
    text = Run("set vlan=20 port=5 frame=tagged");
    EXPECT_NE(text.find("Port 5 must belong untagged to only one VLAN"), std::string::npos) << text;
    Ok("delete vlan=30 port=5 subnet=all");
    vlanHwClassifyReady_g = 1;
    Ok("add vlan=20 port=5 protocol=ip");
    text = Run("set vlan=20 port=5 frame=tagged");
    EXPECT_NE(text.find("Port 5 must only be associated with Port VCR of VLAN"), std::string::npos) << text;
    Ok("delete vlan=20 port=5 protocol=ip");
    vlanHwClassifyReady_g = 0;
    Ok("set vlan=20 port=5 frame=tagged");

    text = Run("delete vlan=20 protocol=all");
    EXPECT_NE(text.find("Cannot delete the PROTOCOL=IP rule; ports are still associated to it"), std::string::npos)
        << text;
    text = Run("delete vlan=30 subnet=all");
    EXPECT_NE(text.find("Cannot delete the SUBNET=198.18.30.0 rule; ports are still associated to it"),
              std::string::npos)
        << text;
    text = Run("delete vlan=40 protocol=all");
    EXPECT_NE(text.find("Info (1089317): VLAN does not have any PROTOCOL rules belonging to it"), std::string::npos)
        << text;
    text = Run("delete vlan=40 protocol=0800");
    EXPECT_NE(text.find("Error (3089317): VLAN does not have any PROTOCOL rules belonging to it"), std::string::npos)
        << text;
    text = Run("delete vlan=20 port=4 protocol=0x0806");
    EXPECT_NE(text.find("PROTOCOL=ARP rule does not belong to VLAN"), std::string::npos) << text;

    // Off one rule: still a member by the other; off both: the port leaves
    // VLAN 20 and stays in VLAN 1, where it always was.
    Ok("delete vlan=20 port=4 protocol=ipx");
    EXPECT_EQ(RulePorts(20, 1), "");
    EXPECT_TRUE(Has(vlanGetVlanPt(20)->untaggedPorts, 4));
    Ok("delete vlan=20 port=4 protocol=0");
    EXPECT_FALSE(Has(vlanGetVlanPt(20)->untaggedPorts, 4));
    EXPECT_TRUE(Has(vlanGetVlanPt(1)->untaggedPorts, 4));
    EXPECT_EQ(Pvid(4), 1u);

    // A port on no rule is told so, and the deletion goes on.
    Ok("add vlan=20 port=1");
    text = Run("delete vlan=20 port=1 protocol=all");
    EXPECT_NE(text.find("Info (1089319): Port 1 is not associated with any PROTOCOL rule"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Operation successful"), std::string::npos) << text;

    Ok("delete vlan=30 port=4 subnet=all");
    EXPECT_FALSE(Has(vlanGetVlanPt(30)->untaggedPorts, 4));
    Ok("delete vlan=20 protocol=all");
    Ok("delete vlan=30 subnet=198.18.30.9");
    EXPECT_EQ(vlanGetVlanPt(20)->protocolRules, nullptr);
    EXPECT_EQ(vlanGetVlanPt(30)->subnetRules, nullptr);
}

TEST_F(VlanRuleCmd, TheDefaultVlanGetsItsKindWideAssociationOnce)
{
    vlanHwClassifyReady_g = 1;
    Ok("add vlan=default protocol=ip");
    EXPECT_EQ(Calls("kind+ 1 3"), 1u);
    EXPECT_EQ(vlanGetVlanPt(1)->type, VLAN_TYPE_MULTIPLE);
    Ok("add vlan=default subnet=198.18.5.0 mask=255.255.255.0");
    Ok("add vlan=1 protocol=arp");
    EXPECT_EQ(Calls("kind+ 1 3"), 1u);
    EXPECT_EQ(Calls("kind+ 1 4"), 0u);
}

TEST_F(VlanRuleCmd, TheConfigurationWritesTheRulesAndThePortsOnThemAndRebuildsThem)
{
    Ok("add vlan=20 protocol=0x0800");
    Ok("add vlan=30 subnet=198.18.30.0");
    Ok("add vlan=20 port=4 protocol=ip");
    Ok("add vlan=30 port=3-4 subnet=198.18.30.1");
    const std::string general = Config(1);
    const std::string ports = Config(2);
    EXPECT_NE(general.find("create vlan=\"v20\" vid=20\r\nadd vlan=\"20\" protocol=0x0800\r\n"), std::string::npos)
        << general;
    EXPECT_NE(general.find("add vlan=\"30\" subnet=198.18.30.0 mask=255.255.255.0\r\n"), std::string::npos)
        << general;
    EXPECT_NE(ports.find("add vlan=\"20\" port=4 protocol=0x0800\r\n"), std::string::npos) << ports;
    EXPECT_NE(ports.find("add vlan=\"30\" port=3-4 subnet=198.18.30.0\r\n"), std::string::npos) << ports;
    EXPECT_EQ(ports.find("delete vlan"), std::string::npos) << ports;

    const std::string before = Run("show vlan");
    Ok("delete vlan=20 port=4 protocol=all");
    Ok("delete vlan=30 port=all subnet=all");
    Ok("delete vlan=20 protocol=all");
    Ok("delete vlan=30 subnet=all");
    ExpectRebuilt(general, ports, before);
}

TEST_F(VlanRuleCmd, CreateMakesTheVlanWithItsFirstRuleOrRefusesBeforeMakingIt)
{
    Ok("create vlan=a vid=10 protocol=ip");
    Ok("create vlan=b vid=11 protocol=0x8137 private nested");
    Ok("create vlan=c vid=12 subnet=198.18.12.0 mask=255.255.255.0 nested");
    Ok("create vlan=d vid=13 subnet=198.18.13.0 private");
    const std::string shown = Run("show vlan=10");
    EXPECT_NE(shown.find("    0    ETHII        IP                0800  None\r\n"), std::string::npos) << shown;
    const vlanRecordT *b = vlanGetVlanPt(11);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->isStatic, 1u);
    EXPECT_EQ(b->isPrivate, 1u);
    EXPECT_EQ(b->isNested, 1u);
    EXPECT_EQ(vlanProtocolRuleCount(b), 1u);
    ASSERT_NE(vlanGetVlanPt(12)->subnetRules, nullptr);
    EXPECT_EQ(vlanGetVlanPt(12)->subnetRules->rule.mask, 0xFFFFFF00u);
    EXPECT_EQ(vlanGetVlanPt(12)->isNested, 1u);
    EXPECT_EQ(vlanGetVlanPt(13)->subnetRules->rule.mask, 0xFFFFFF00u);  // class C without MASK

    // No refusal leaves VLAN 50 behind (the next case would find it).
    const refusalT cases[] = {
        {"create vlan=e vid=50 protocol=0x800", "The PROTOCOL parameter requires a 1, 2 or 5 byte number"},
        {"create vlan=e vid=50 protocol=0x08G0", "Parameter PROTOCOL, invalid HEX integer \"0x08G0\""},
        {"create vlan=e vid=50 protocol=bogus",
         "Parameter PROTOCOL was given a value \"bogus\" which was not recognised"},
        {"create vlan=e vid=50 protocol=all", "Parameter PROTOCOL was given a value \"all\" which was not recognised"},
        {"create vlan=e vid=50 protocol=2", "Parameter PROTOCOL was given a value \"2\" which was not recognised"},
        {"create vlan=e vid=50 protocol=ip subnet=198.18.50.0", "Value not allowed on parameter SUBNET"},
        {"create vlan=e vid=50 protocol=ip mask=255.255.255.0", "Value not allowed on parameter MASK"},
        {"create vlan=e vid=50 subnet=198.18.50.x", "Parameter SUBNET, invalid IP address or netmask \"198.18.50.x\""},
        {"create vlan=e vid=50 subnet=198.18.50.255 mask=255.255.255.0",
         "IP subnet specified by SUBNET and MASK parameters is not valid"},
        {"create vlan=e vid=50 subnet=198.18.12.0 mask=255.255.255.0",
         "SUBNET=198.18.12.0 rule already belongs to VLAN=c"},
        {"create vlan=e vid=50 subnet=198.18.0.0 mask=255.255.0.0",
         "IP subnet specified overlaps with 198.18.12.0 subnet belonging to VLAN=c"},
        {"create vlan=a vid=50 protocol=ip", "already exists"},
        {"create vlan=e vid=50 protocol=ip protocol=arp", "Parameter PROTOCOL was incorrectly entered twice"},
    };
    ExpectRefused(cases);
    EXPECT_EQ(vlanGetVlanPt(50), nullptr);

    // The configuration makes the same VLANs with the same rules again.
    const std::string general = Config(1);
    const std::string ports = Config(2);
    EXPECT_NE(general.find("create vlan=\"b\" vid=11 private nested\r\nadd vlan=\"11\" protocol=0x8137\r\n"),
              std::string::npos)
        << general;
    EXPECT_NE(general.find("create vlan=\"c\" vid=12 nested\r\n"
                           "add vlan=\"12\" subnet=198.18.12.0 mask=255.255.255.0\r\n"),
              std::string::npos)
        << general;
    const std::string before = Run("show vlan");
    for (const char *line : {"delete vlan=10 protocol=all", "delete vlan=11 protocol=all", "delete vlan=12 subnet=all",
                             "delete vlan=13 subnet=all"})
        Ok(line);
    ExpectRebuilt(general, ports, before);
}

}  // namespace
