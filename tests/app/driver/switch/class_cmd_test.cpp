// The classifier at the command line of an in-process switch: the rules
// and their users, CREATE, SET and DESTROY CLASSIFIER with their checks,
// SHOW CLASSIFIER, the configuration lines and the GUI page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "cmd_driver.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "mono.h"
#include "switch_fixture.h"

namespace {

constexpr uint32_t SWITCH_MODULE = 87;
constexpr uint32_t QOS_MODULE = 99;

uint32_t answer_g = CLASS_CHANGE_ACCEPTED;
std::vector<uint32_t> asked_g;

uint32_t callback_f(uint32_t rule, const classRuleT *, uint32_t)
{
    asked_g.push_back(rule);
    return answer_g;
}

class ClassCmd : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        classInit();
        answer_g = CLASS_CHANGE_ACCEPTED;
        asked_g.clear();
    }
    void TearDown() override
    {
        classInit();
        switchFixture::TearDown();
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = 16;
        return cmdDriverRun(line, how).text(16);
    }
    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
    static classRuleT Rule(uint32_t number)
    {
        classRuleT rule{};
        EXPECT_EQ(classRuleGet(number, &rule), 1u) << number;
        return rule;
    }
    static std::vector<uint32_t> Dscp(uint32_t number)
    {
        const classRuleT rule = Rule(number);
        if (rule.dscpList == nullptr)
            return {};
        return std::vector<uint32_t>(rule.dscpList, rule.dscpList + rule.dscpCount);
    }
    static std::string Config()
    {
        cmdDriverDiscard();
        classConfigWrite(16, 1);
        return cmdDriverCollect().text(16);
    }
};

TEST_F(ClassCmd, UsersCountTheirUsesAndAMissingRuleLeavesTheBufferAlone)
{
    ASSERT_TRUE(Has(Run("create class=4 vlan=1"), "Operation successful"));
    EXPECT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 9), 0u);
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 4), 1u);
    ASSERT_EQ(classRuleUserAdd(QOS_MODULE, callback_f, 4), 1u);
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, nullptr, 4), 1u);
    classRuleT *rule = nullptr;
    ASSERT_EQ(classRulePtrGet(4, &rule), 1u);
    ASSERT_EQ(utlListCountGet(rule->users), 2u);
    const auto *first = reinterpret_cast<const classRuleUserT *>(utlListGetFirst(rule->users));
    EXPECT_EQ(first->moduleId, SWITCH_MODULE);
    EXPECT_EQ(first->useCount, 2u);
    EXPECT_EQ(first->callback, callback_f);  // the callback stored first stays
    EXPECT_EQ(classRuleUserRemove(SWITCH_MODULE, 4), 1u);
    EXPECT_EQ(classRuleUserFind(SWITCH_MODULE, 4), 1u);
    EXPECT_EQ(classRuleUserRemove(SWITCH_MODULE, 4), 1u);
    EXPECT_EQ(classRuleUserFind(SWITCH_MODULE, 4), 0u);
    EXPECT_EQ(classRuleUserRemove(SWITCH_MODULE, 4), 0u);
    EXPECT_EQ(classRuleUsersRelease(4), 1u);
    EXPECT_EQ(classRuleUserFind(QOS_MODULE, 4), 0u);

    classRuleT untouched{};
    std::memset(&untouched, 0xA5, sizeof untouched);
    const classRuleT before = untouched;
    EXPECT_EQ(classRuleGet(9, &untouched), 0u);
    EXPECT_EQ(std::memcmp(&before, &untouched, sizeof before), 0);
    classRuleT *none = nullptr;
    EXPECT_EQ(classRulePtrGet(9, &none), 0u);
    EXPECT_EQ(none, nullptr);
}

// What a line stores when it is accepted.
TEST_F(ClassCmd, AcceptedLinesFillTheRuleLayerByLayer)
{
    for (const char *line :
         {"create class=5 tcpd=80", "create class=6 ipds=af2", "create class=7 ethf=ethii-tagged prot=ip",
          "create class=8 prot=ffff", "create class=9 ethf=802.2-untagged prot=e0",
          "create class=10 ethf=snap-untagged prot=080007809B", "create class=11 ipda=2001:db8::/64 ic=8",
          "create class=12 vlanp=5", "create class=13 tcpd=1000-1100", "create class=14 udpd=7 l5byte01=0,47"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;

    classRuleT r = Rule(5);
    EXPECT_EQ(r.ipProtocol, 6u);
    EXPECT_EQ(r.protocolIsIp, 1u);
    EXPECT_STREQ(r.protocolText, "-2");
    EXPECT_EQ(r.layer3RuleType, CLASS_RULE_L3_IP_TYPE);
    EXPECT_EQ(r.layer4RuleType, CLASS_RULE_L4_TCP_TYPE);
    EXPECT_EQ(r.layer4Params, CLASS_L4_TCP_DPORT_SET);
    EXPECT_EQ(r.l4DPort, 80u);

    EXPECT_EQ(Dscp(6), (std::vector<uint32_t>{18, 20, 22}));
    r = Rule(7);
    EXPECT_STREQ(r.protocolText, "0800");
    EXPECT_EQ(r.protocolKind, CLASS_PROTOCOL_ETHII);
    EXPECT_EQ(r.protocolValue[0], 0x08);
    r = Rule(8);
    EXPECT_EQ(r.protocolKind, CLASS_PROTOCOL_NOVELL_RAW);
    EXPECT_EQ(r.ethFormat, CLASS_ETHFORMAT_NETWARERAW);
    r = Rule(9);
    EXPECT_EQ(r.protocolKind, CLASS_PROTOCOL_SAP);
    EXPECT_EQ(r.protocolValue[0], 0xE0);
    r = Rule(10);
    EXPECT_EQ(r.protocolKind, CLASS_PROTOCOL_SNAP);
    EXPECT_EQ(std::vector<uint8_t>(r.protocolValue, r.protocolValue + 5),
              (std::vector<uint8_t>{0x08, 0x00, 0x07, 0x80, 0x9B}));
    r = Rule(11);
    EXPECT_EQ(r.layer3RuleType, CLASS_RULE_L3_IPV6_TYPE);
    EXPECT_EQ(r.ipProtocol, 58u);
    EXPECT_EQ(r.destAddr.family, 6u);
    EXPECT_EQ(r.destAddr.ipv6PrefixLength, 64u);
    r = Rule(12);
    EXPECT_EQ(r.layer2Params, CLASS_L2_VLANPRIORITY_SET | CLASS_L2_TPID_SET);
    EXPECT_EQ(r.tpid, 0x8100u);
    EXPECT_EQ(r.vlanPriorityCount, 1u);
    r = Rule(13);
    EXPECT_EQ(r.layer4Params, CLASS_L4_TCP_DPORT_RANGE_SET);
    EXPECT_EQ(r.l4DPortEnd, 1100u);
    r = Rule(14);
    EXPECT_EQ(r.specialRuleType, CLASS_RULE_L5_BYTE_TYPE);
    EXPECT_EQ(r.payload[0].byteMatch.value, 0x47);
    EXPECT_EQ(r.payload[0].byteMatch.mask, 0xFF);
}

// Ports and ranges reach the last port, 65535, on every L4 port parameter.
TEST_F(ClassCmd, PortsOfFiveDigitsUpToTheLastAreTaken)
{
    struct caseT {
        const char *line;
        uint32_t number;
        bool source;
        uint32_t low;
        uint32_t high;
    };
    const caseT cases[] = {
        {"create class=20 tcps=65000-65535", 20, true, 65000, 65535},
        {"create class=21 udpd=65535", 21, false, 65535, 65535},
        {"create class=22 tcpd=10000-10001", 22, false, 10000, 10001},
        {"create class=23 udps=9999-10000", 23, true, 9999, 10000},
    };
    for (const caseT &c : cases) {
        ASSERT_TRUE(Has(Run(c.line), "Operation successful")) << c.line;
        const classRuleT r = Rule(c.number);
        EXPECT_EQ(c.source ? r.l4SPort : r.l4DPort, c.low) << c.line;
        if (c.low != c.high) {
            EXPECT_EQ(c.source ? r.l4SPortEnd : r.l4DPortEnd, c.high) << c.line;
        }
    }
    for (const char *line : {"create class=24 tcpd=65536", "create class=24 udps=65000-65536",
                             "create class=24 tcpd=100000"}) {
        const std::string text = Run(line);
        EXPECT_TRUE(Has(text, "value too high; maximum is 65535")) << line << "\n" << text;
    }
}

// Every refusal leaves the rule list as it was.
TEST_F(ClassCmd, RefusedLinesNameTheirFault)
{
    ASSERT_TRUE(Has(Run("create class=1 tcpd=80"), "Operation successful"));
    struct caseT {
        const char *line;
        const char *text;
    };
    const caseT cases[] = {
        {"create class=2 prot=0800", "Parameter ETHFORMAT was required in the command line but not given"},
        {"create class=2 tcpd=80 udpd=53", "Invalid combination: TCP parameter and UDP parameter"},
        {"create class=2 vlan=1 vlan=1", "Parameter VLAN was incorrectly entered twice on the command line"},
        {"create class=2 macd=00-00-00-00-00-00", "Parameter MACDADDR, invalid Ethernet address"},
        {"create class=2 tcpd=1-5 l4dm=ff", "Invalid combination: parameter TCPDPORT value and parameter L4DMASK"},
        {"create class=2 l4dm=ff", "Parameter TCPDPORT or UDPDPORT was required in the command line but not given"},
        {"create class=2 ethf=ethii-untagged prot=88b5 eipbyte02=1,aa",
         "EIPBYTE parameters must number contiguously from EIPBYTE01"},
        {"create class=2 tcpd=80", "A classifier (id=1) with the same fields and values already exists"},
        {"create class=1 udpd=80", "A classifier with a rule id of 1 already exists"},
        {"create class=2 tcpd=1100-1000", "Parameter TCPDPORT, contains an invalid range"},
        {"create class=2 tcpd=70000", "Parameter TCPDPORT, value too high; maximum is 65535"},
        {"create class=2 prot=080", "The PROTOCOL parameter requires a 1, 2 or 5 byte number"},
        {"create class=2 ipda=10.0.0.0/33", "Parameter /CIDR, value too high; maximum is 32"},
        {"create class=2 ipds=64", "Parameter IPDSCP, value too high; maximum is 63"},
        {"create class=2 tcpf=any,syn", "Parameters ANY and the specified TCPFLAGS are mutually exclusive"},
        {"create class=2 l5byte01=38,47", "Parameter L5BYTE offset, value too high; maximum is 37"},
        {"create class=2 l5byte01=1,147", "Parameter L5BYTE value, value too high; maximum is ff"},
        {"create class=2 l5byte01=1", "decimalOffset,hexValue[,hexMask]"},
        {"create class=2 ipto=3 ipds=10", "Invalid combination: IPTOS parameter and IPDSCP parameter"},
        {"create class=2 ipda=2001:db8::1 ipsa=10.0.0.1", "Cannot have IPv4 and IPv6 information in a single classifier"},
        {"create class=2 ipda=2001:db8::1 ipto=3", "Parameter(s) IPTOS are incompatible with IPv6 type classifiers"},
        {"create class=2 mact=l2ucast macd=01-00-5e-00-00-01",
         "Invalid combination: MACTYPE=L2UCAST parameter and MACDADDR=01-00-5e-00-00-01 parameter"},
        {"create class=2 macdm=ff-ff-ff-00-00-00",
         "Parameter MACDMASK was present in the command, but requires the presence of MACDADDR parameter(s)"},
        {"create class=2 ippr=17 tcpd=80", "Invalid combination: IPPROTOCOL parameter and TCP parameter"},
        {"create class=2 ipxds=sap ipda=10.0.0.1", "Invalid combination: IP parameter and IPX parameter"},
        {"create class=2 ic=8 icmpc=1", "Specified ICMP type is incompatible with the ICMP code"},
        {"create class=2 ethf=netwareraw-untagged prot=0800",
         "Invalid combination: ETHFORMAT=NETWARERAW-UNTAGGED parameter and PROTOCOL=0800 parameter"},
        {"create class=2 vlan=nosuch", "VLAN=nosuch not found"},
        {"set class=3 vlan=1", "CLASSIFIER=3 does not exist"},
    };
    for (const caseT &c : cases) {
        const std::string text = Run(c.line);
        EXPECT_TRUE(Has(text, c.text)) << c.line << "\n" << text;
        EXPECT_FALSE(Has(text, "Operation successful")) << c.line;
    }
    EXPECT_EQ(utlListCountGet(classRuleListGet()), 1u);
}

TEST_F(ClassCmd, SetAsksTheUsersAndARefusalPutsTheRuleBackExactly)
{
    ASSERT_TRUE(Has(Run("create class=3 ipds=10,12,14 vlanp=3"), "Operation successful"));
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 3), 1u);
    // The fields it already holds again: a warning, nothing asked or changed.
    const std::string same = Run("set class=3 vlanp=3 ipds=10,12,14");
    EXPECT_TRUE(Has(same, "Warning")) << same;
    EXPECT_TRUE(Has(same, "A classifier (id=3) with the same fields and values already exists")) << same;
    EXPECT_TRUE(asked_g.empty());

    const classRuleT before = Rule(3);
    const std::vector<uint32_t> dscpBefore = Dscp(3);
    answer_g = 0;
    EXPECT_FALSE(Has(Run("set class=3 ipds=46 vlanp=6"), "Operation successful"));
    EXPECT_EQ(asked_g, std::vector<uint32_t>{3});
    const classRuleT after = Rule(3);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(Dscp(3), dscpBefore);
    EXPECT_EQ(after.vlanPriority[0], 3u);

    answer_g = CLASS_CHANGE_BAD_SOFTWARE_CLASSIFIER;
    EXPECT_TRUE(Has(Run("set class=3 ipds=46"), "Invalid parameter(s) for ingress software classifier"));
    EXPECT_EQ(Dscp(3), dscpBefore);

    answer_g = CLASS_CHANGE_ACCEPTED;
    EXPECT_TRUE(Has(Run("set class=3 ipds=46"), "Operation successful"));
    EXPECT_EQ(Dscp(3), std::vector<uint32_t>{46});
    // The fields SET does not name are gone.
    EXPECT_EQ(Rule(3).l2Type, CLASS_RULE_L2_ETH_TYPE);
    EXPECT_EQ(Rule(3).layer2Params, CLASS_L2_PROTOCOL_SET);
}

// Rules, users, DSCP lists, refused SETs and SHOW's filters give every
// buffer back: many rounds leave the pool as it was.
TEST_F(ClassCmd, RulesGiveTheirBuffersBack)
{
    const auto round = [&]() {
        for (uint32_t n = 1; n <= 40; ++n)
            ASSERT_TRUE(Has(Run("create class=" + std::to_string(n) + " ipds=" + std::to_string(n)),
                            "Operation successful"));
        ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 7), 1u);
        answer_g = 0;
        EXPECT_FALSE(Has(Run("set class=7 ipds=50-60"), "Operation successful"));
        answer_g = CLASS_CHANGE_ACCEPTED;
        EXPECT_TRUE(Has(Run("set class=7 ipds=50-60"), "Operation successful"));
        Run("show class=all ipds=50-60");
        Run("create class=41 ipds=3");  // a duplicate of rule 3
        EXPECT_TRUE(Has(Run("destroy class=1-6,8-40"), "Operation successful"));
        classInit();
    };
    round();
    const uint32_t free = monoAppBufferFreeCountGet();
    for (int i = 0; i < 20; ++i)
        round();
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
}

TEST_F(ClassCmd, DestroyDestroysNoneWhileANamedRuleIsInUse)
{
    EXPECT_TRUE(Has(Run("destroy class=all"), "No Classifiers exist"));
    classRuleT *dynamic = classRuleCreate(CLASS_RULE_DYNAMIC_FIRST);
    ASSERT_NE(dynamic, nullptr);
    ASSERT_EQ(classRuleInsert(dynamic), 1u);
    EXPECT_TRUE(Has(Run("destroy class=all"), "No Classifiers exist"));
    for (const char *line : {"create class=1 vlan=1", "create class=2 tcpd=1", "create class=3 tcpd=2"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 2), 1u);
    EXPECT_TRUE(Has(Run("destroy class=1-3"), "CLASSIFIER=2 is currently being used by the L3 switch module"));
    EXPECT_TRUE(Has(Run("destroy class=all"), "CLASSIFIER=2 is currently being used by the L3 switch module"));
    EXPECT_TRUE(Has(Run("destroy class=1,4"), "CLASSIFIER=4 does not exist"));
    EXPECT_EQ(utlListCountGet(classRuleListGet()), 4u);
    EXPECT_TRUE(Has(Run("destroy class=1,3"), "Operation successful"));
    EXPECT_EQ(classRuleExists(1) + classRuleExists(3), 0u);
    ASSERT_EQ(classRuleUserRemove(SWITCH_MODULE, 2), 1u);
    EXPECT_TRUE(Has(Run("destroy class=all"), "Operation successful"));
    EXPECT_EQ(classRuleExists(2), 0u);
    EXPECT_EQ(classRuleExists(CLASS_RULE_DYNAMIC_FIRST), 1u);  // ALL leaves the dynamic rules
}

TEST_F(ClassCmd, ShowListsTheSummaryTheDetailAndTheFilteredRules)
{
    const std::string line(80, '-');
    EXPECT_EQ(Run("show class"), "\r\n Classifier General Info\r\n" + line + "\r\n No rules exist\r\n" + line + "\r\n");
    for (const char *create : {"create class=5 tcpd=80", "create class=6", "create class=7 ipds=1-3,7",
                               "create class=8 ipds=af1 ethf=ethii-untagged prot=0800"})
        ASSERT_TRUE(Has(Run(create), "Operation successful")) << create;
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 5), 1u);
    ASSERT_EQ(classRuleUserAdd(QOS_MODULE, callback_f, 5), 1u);
    const std::string summary = Run("show class");
    EXPECT_TRUE(Has(summary, " Total number of rules .... 4\r\n")) << summary;
    EXPECT_TRUE(Has(summary, "\r\n Rule  Type            Related Module(s)\r\n ---------------------------------------\r\n"))
        << summary;
    EXPECT_TRUE(Has(summary, "    5  L4,L3,L2        L3 switch, QOS\r\n")) << summary;
    EXPECT_TRUE(Has(summary, "    6  Match all       None\r\n")) << summary;

    const std::string detail = Run("show class=5");
    EXPECT_TRUE(Has(detail, "\r\n Classifier Rules\r\n" + line + "\r\n Rule .................. 5\r\n")) << detail;
    EXPECT_TRUE(Has(detail, "  IP Protocol .......... TCP\r\n")) << detail;
    EXPECT_TRUE(Has(detail, "  D-TCP Port ........... 80\r\n")) << detail;
    EXPECT_TRUE(Has(Run("show class=7"), "  DSCP ................. 1-3,7\r\n"));
    EXPECT_TRUE(Has(Run("show class=8"), "  DSCP ................. 10,12,14 (AF1)\r\n"));
    EXPECT_TRUE(Has(Run("show class=6"), "  Match all frames \r\n"));
    EXPECT_TRUE(Has(Run("show class=5,9"), "CLASSIFIER=9 does not exist"));

    const std::string ip = Run("show class=all prot=ip");
    EXPECT_TRUE(Has(ip, "Rule .................. 5")) << ip;
    EXPECT_TRUE(Has(ip, "Rule .................. 7")) << ip;
    EXPECT_FALSE(Has(ip, "Rule .................. 6")) << ip;
    EXPECT_FALSE(Has(ip, "Rule .................. 8")) << ip;  // its protocol is 0800
    EXPECT_TRUE(Has(Run("show class=dynamic"), "\r\n Dynamic Classifier Rules\r\n" + line + "\r\n None\r\n" + line));
}

// The saved lines carry the shortest keywords and build the same rules again.
TEST_F(ClassCmd, TheConfigurationLinesMakeTheSameRulesAgain)
{
    const char *lines[] = {
        "create class=5 tcpd=80",
        "create class=6 ipds=46",
        "create class=7 vlanp=5",
        "create class=8 vlan=1",
        "create class=9 ipsa=198.18.1.10",
        "create class=10 ipda=198.18.1.0/24",
        "create class=11 udpd=5000",
        "create class=12 tcpd=1000-1100",
        "create class=13 tcpf=syn",
        "create class=14 ic=8",
        "create class=15 macsa=02-00-00-00-00-01 macsm=ff-ff-ff-00-00-00",
        "create class=16 mact=l2bcast",
        "create class=17 ethf=ethii-untagged prot=0806",
        "create class=18 ethf=ethii-untagged prot=86dd ipds=46",
        "create class=19 ethf=ethii-untagged prot=8137 ipxds=sap",
        "create class=20 udpd=7 l5byte01=0,47",
        "create class=21 ethf=ethii-untagged prot=88b5 eipbyte01=2,aa",
        "create class=22 ipto=5",
        "create class=23 prot=ffff",
        "create class=27 ethf=ethii-untagged prot=8137 ipxda=1234 ipxss=9001",
        "create class=24 ig=v2report",
        "create class=25 ipda=2001:db8::/48 ic=128",
        "create class=26 innervlanid=20 tcps=20 l4sm=ff00 tcpd=9-11",
        "create class=28 tcps=65000-65535",
        "create class=29 udpd=10000",
    };
    for (const char *line : lines)
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    const std::string config = Config();
    EXPECT_TRUE(Has(config, "\r\n# CLASSIFR configuration\r\ncreate class=5 tcpd=80 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=11 udpd=5000 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=12 tcpd=1000-1100 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=17 ethf=ethii-untagged prot=0806 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=6 prot=\"ip\" ipds=46 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=20 udpd=7 l5byte01=0,47 \r\n")) << config;
    EXPECT_TRUE(Has(config, "create class=28 tcps=65000-65535 \r\n")) << config;
    const std::string shown = Run("show class=all");
    EXPECT_TRUE(Has(shown, "  Layer 5 Byte 01:\r\n    Offset ............. 0\r\n    Value .............. 47\r\n\r\n"))
        << shown;  // no Mask line without a mask

    classInit();
    size_t start = 0;
    while ((start = config.find("create", start)) != std::string::npos) {
        const size_t end = config.find("\r\n", start);
        const std::string line = config.substr(start, end - start);
        EXPECT_TRUE(Has(Run(line), "Operation successful")) << line;
        start = end;
    }
    EXPECT_EQ(Run("show class=all"), shown);
    EXPECT_EQ(Config(), config);
}

TEST_F(ClassCmd, TheGuiPageHasOneObjectPerRule)
{
    for (const char *line : {"create class=5 tcpd=80", "create class=6"})
        ASSERT_TRUE(Has(Run(line), "Operation successful")) << line;
    ASSERT_EQ(classRuleUserAdd(SWITCH_MODULE, callback_f, 5), 1u);
    EXPECT_EQ(classGuiPage(2), 0u);
    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(CLASS_MODULE_ID, 1, &served);
    ASSERT_TRUE(served);
    ASSERT_EQ(objects.size(), 2u);
    const auto field = [](const guiTestObjectT &object, uint32_t number) {
        for (const guiTestFieldT &f : object.fields) {
            if (f.field == number)
                return f.text;
        }
        return std::string("(missing)");
    };
    EXPECT_EQ(objects[0].module, CLASS_MODULE_ID);
    EXPECT_EQ(objects[0].kind, 1u);
    EXPECT_EQ(field(objects[0], 1), "5");
    EXPECT_EQ(field(objects[0], 2), "5");
    EXPECT_EQ(field(objects[0], 109), "L3 switch");
    EXPECT_EQ(field(objects[0], 110), "hardware");
    EXPECT_EQ(field(objects[0], 32), "80");
    EXPECT_EQ(field(objects[1], 1), "6");
    EXPECT_EQ(field(objects[1], 109), "Not in use");
}

}  // namespace
