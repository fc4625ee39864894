// Option 82: inserted in requests on VLAN interfaces, a client's own
// option refused or handled by policy on trusted ports, and a reply's
// option checked, read for the client's port and removed.
#include <algorithm>
#include <string>

#include "bootp_fixture.h"
#include "ip.h"
#include "ipgarp.h"

namespace {

class bootpOption82Test : public bootpTest {
protected:
    void SetUp() override
    {
        bootpTest::SetUp();
        bootp_g.option82Insertion = 1;
    }
    // The request relayed to SERVER, or an empty record when none was.
    static dhcpSentT AtServer()
    {
        for (const dhcpSentT &one : Sent()) {
            if (one.destination == SERVER)
                return one;
        }
        return {};
    }
    static dhcpRequestT WithOption(dhcpRequestT message, std::vector<uint8_t> value)
    {
        message.Option(DHCP_OPT_RELAY_AGENT, std::move(value));
        return message;
    }
    // The switch's own option for a request of client port 1 (display 2).
    static bootpOption82T Own(const std::string &subscriber = "")
    {
        bootpOption82T option;
        option.subscriber = subscriber;
        return option;
    }
    // A client's option: another device's circuit and remote identifiers.
    static std::vector<uint8_t> Foreign()
    {
        bootpOption82T option;
        option.vid = 99;
        option.displayNum = 77;
        option.remote = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
        return option.Value();
    }
};

TEST_F(bootpOption82Test, ARequestGetsTheSwitchsOptionAndIsMadeUpTo300Bytes)
{
    dhcpRequestT request = Request();
    request.messageLength = 260;
    Relay(request, 1);
    dhcpSentT sent = AtServer();
    ASSERT_EQ(sent.message.size(), 300u);
    EXPECT_EQ(sent.Value(DHCP_OPT_RELAY_AGENT), Own().Value());
    const std::vector<uint8_t> codes = sent.Codes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[codes.size() - 2], DHCP_OPT_RELAY_AGENT);
    // The option and the end option are the message's last bytes.
    const std::vector<uint8_t> value = Own().Value();
    EXPECT_EQ(sent.message.back(), DHCP_OPT_END);
    EXPECT_EQ(sent.message[300 - 1 - value.size() - 2], DHCP_OPT_RELAY_AGENT);

    // The port's subscriber identifier follows the two.
    bootpIfInfoSubscriberIdSet(IfIndex(1), "flat-7");
    Relay(request, 1);
    sent = AtServer();
    EXPECT_EQ(sent.Value(DHCP_OPT_RELAY_AGENT), Own("flat-7").Value());
    EXPECT_EQ(sent.message.size(), 300u);

    // A request of a full message keeps its options and gains the option behind them.
    request.messageLength = 0;
    request.Option(DHCP_OPT_PARAMETER_LIST, std::vector<uint8_t>(200, 1));
    const uint32_t before = static_cast<uint32_t>(request.Bytes().size());
    Relay(request, 1);
    sent = AtServer();
    EXPECT_EQ(sent.message.size(), before + 2 + Own("flat-7").Value().size());
    EXPECT_EQ(sent.Value(DHCP_OPT_PARAMETER_LIST).size(), 200u);
}

TEST_F(bootpOption82Test, ARequestWhoseOptionWouldNotFitGoesWithoutIt)
{
    // The option with its end option takes 21 bytes in place of the end.
    struct caseT {
        uint32_t lastOption;  // value bytes of the last of five options 43
        uint32_t length;      // the request's
        bool fits;
    };
    const caseT cases[] = {
        {178, 1452, true},   // the option ends exactly at 1472
        {180, 1454, false},  // it would end at 1474
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.length);
        bootp_g.counters = bootpCountersT{};
        dhcpRequestT request = Request();
        for (uint32_t k = 0; k < 4; ++k)
            request.Option(43, std::vector<uint8_t>(255, 7));
        request.Option(43, std::vector<uint8_t>(one.lastOption, 7));
        ASSERT_EQ(request.Bytes().size(), one.length);
        Relay(request, 1);
        const dhcpSentT sent = AtServer();
        EXPECT_EQ(sent.message.size(), one.fits ? IP_UDP_DATA_MAX : one.length);
        EXPECT_EQ(sent.Has(DHCP_OPT_RELAY_AGENT), one.fits);
        EXPECT_EQ(Counters().inRejects, 0u);
    }
}

TEST_F(bootpOption82Test, ARequestOnAnInterfaceThatIsNoVlanGoesWithoutOption82Handling)
{
    const ipLogIntT *eth = ipgLogIntMake(ipIfIdEth(1), 0, ipgAddr(198, 18, 40, 1), MASK24);
    Route(ipgAddr(198, 18, 40, 0), MASK24, 0, eth, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    // Neither is the switch's option added nor a client's refused.
    struct caseT {
        const char *name;
        dhcpRequestT request;
        std::vector<uint8_t> option;  // what the relayed request carries, empty: none
    };
    const caseT cases[] = {
        {"without option 82", Request(), {}},
        {"with a client's option 82 on an untrusted port", WithOption(Request(), Foreign()), Foreign()},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        bootp_g.counters = bootpCountersT{};
        Relay(one.request, 0, eth->ipInt->index);
        const dhcpSentT sent = AtServer();
        ASSERT_EQ(sent.message.size(), one.request.Bytes().size());
        EXPECT_EQ(sent.Giaddr(), ipgAddr(198, 18, 40, 1));
        EXPECT_EQ(sent.Has(DHCP_OPT_RELAY_AGENT), !one.option.empty());
        EXPECT_EQ(sent.Value(DHCP_OPT_RELAY_AGENT), one.option);
        EXPECT_EQ(Counters().inRejects, 0u);
    }
}

TEST_F(bootpOption82Test, AGiaddrOfTheSwitchIsRefusedAndAnotherRelaysGoesOnUnchanged)
{
    dhcpRequestT spoofed = Request();
    spoofed.giaddr = OWN20;
    Relay(spoofed);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Counters().inRejects, 1u);

    dhcpRequestT relayed = Request();
    relayed.giaddr = ipgAddr(198, 18, 77, 1);
    Relay(relayed);
    const dhcpSentT sent = AtServer();
    EXPECT_EQ(sent.Giaddr(), ipgAddr(198, 18, 77, 1));
    EXPECT_FALSE(sent.Has(DHCP_OPT_RELAY_AGENT));
    EXPECT_EQ(sent.message.size(), relayed.Bytes().size());
}

TEST_F(bootpOption82Test, AClientsOwnOptionNeedsATrustedPortAndThenThePolicy)
{
    struct caseT {
        const char *name;
        uint32_t trusted;
        uint32_t policy;
        bool relayed;
        bool replaced;
    };
    const caseT cases[] = {
        {"untrusted port", 0, BOOTP_POLICY_KEEP, false, false},
        {"trusted, drop", 1, BOOTP_POLICY_DROP, false, false},
        {"trusted, keep", 1, BOOTP_POLICY_KEEP, true, false},
        {"trusted, replace", 1, BOOTP_POLICY_REPLACE, true, true},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        bootp_g.counters = bootpCountersT{};
        bootpIfInfoTrustedSet(IfIndex(1), one.trusted);
        bootp_g.option82Policy = one.policy;
        Relay(WithOption(Request(), Foreign()), 1);
        const dhcpSentT sent = AtServer();
        EXPECT_EQ(!sent.message.empty(), one.relayed);
        EXPECT_EQ(Counters().inRejects, one.relayed ? 0u : 1u);
        if (one.relayed)
            EXPECT_EQ(sent.Value(DHCP_OPT_RELAY_AGENT), one.replaced ? Own().Value() : Foreign());
    }
}

TEST_F(bootpOption82Test, ReplacingAClientsOptionKeepsTheOptionsBehindIt)
{
    bootpIfInfoTrustedSet(IfIndex(1), 1);
    bootp_g.option82Policy = BOOTP_POLICY_REPLACE;
    dhcpRequestT request;
    request.Mac(MAC_A).Option(DHCP_OPT_RELAY_AGENT, Foreign()).Type(DHCP_DISCOVER);
    request.Option(DHCP_OPT_PARAMETER_LIST, {1, 3, 6});
    Relay(request, 1);
    const dhcpSentT sent = AtServer();
    ASSERT_FALSE(sent.message.empty());
    EXPECT_EQ(sent.Type(), DHCP_DISCOVER);
    EXPECT_EQ(sent.Value(DHCP_OPT_PARAMETER_LIST), (std::vector<uint8_t>{1, 3, 6}));
    EXPECT_EQ(sent.Value(DHCP_OPT_RELAY_AGENT), Own().Value());
    const std::vector<uint8_t> codes = sent.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], DHCP_OPT_RELAY_AGENT);
    EXPECT_EQ(codes.back(), DHCP_OPT_END);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), DHCP_OPT_RELAY_AGENT), 1);
    EXPECT_EQ(sent.message.size(), 300u);
}

TEST_F(bootpOption82Test, AClientsOptionThatIsNotWholeIsDropped)
{
    bootpIfInfoTrustedSet(IfIndex(1), 1);
    // The circuit identifier says 20 bytes in an option of 8.
    const dhcpRequestT overrun = WithOption(Request(), {BOOTP_SUB_CIRCUIT_ID, 20, 0, 4, 0, 10, 0, 2});
    // The option, last, says 4 bytes more than the message holds.
    dhcpRequestT cutOff = WithOption(Request(), Foreign());
    cutOff.end = false;
    cutOff.messageLength = 0;
    cutOff.udpLength = 8 + static_cast<uint32_t>(cutOff.Bytes().size()) - 4;
    struct caseT {
        const char *name;
        const dhcpRequestT &request;
        uint32_t policy;
    };
    const caseT cases[] = {
        {"a sub-option past the option's end, keep", overrun, BOOTP_POLICY_KEEP},
        {"the option cut off by the message's end, keep", cutOff, BOOTP_POLICY_KEEP},
        {"the option cut off by the message's end, replace", cutOff, BOOTP_POLICY_REPLACE},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        bootp_g.counters = bootpCountersT{};
        bootp_g.option82Policy = one.policy;
        Relay(one.request, 1);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(Counters().inRejects, 1u);
    }
}

TEST_F(bootpOption82Test, AReplyLosesTheOptionAndItsClientsArpEntryTakesTheCircuitsPort)
{
    bootpOption82T own;
    own.displayNum = DisplayNum(3);
    Relay(WithOption(Reply(), own.Value()), 3);
    std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].Has(DHCP_OPT_RELAY_AGENT));
    EXPECT_EQ(sent[0].Codes().back(), DHCP_OPT_END);
    EXPECT_EQ(sent[0].message.size(), 300u);
    EXPECT_EQ(sent[0].destination, CLIENT_ADDRESS);
    uint8_t bucket = 0;
    const ipArpEntryT *entry = ipArpFind(CLIENT_ADDRESS, &bucket);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->port, 3u);

    // Another device's option: removed, and the port of the entry the
    // client already has is kept.
    bootp_g.option82Check = 0;
    bootpOption82T other = own;
    other.displayNum = DisplayNum(4);
    other.remote = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
    Relay(WithOption(Reply(), other.Value()), 4);
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].Has(DHCP_OPT_RELAY_AGENT));
    entry = ipArpFind(CLIENT_ADDRESS, &bucket);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->port, 3u);

    // ... and without an entry, none is given.
    ipArpReset();
    Relay(WithOption(Reply(), other.Value()), 4);
    EXPECT_EQ(Sent().size(), 1u);
    entry = ipArpFind(CLIENT_ADDRESS, &bucket);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->port, IP_ARP_NO_PORT);
}

TEST_F(bootpOption82Test, TheCheckDropsARepliesOptionThatIsNotThePorts)
{
    bootpIfInfoSubscriberIdSet(IfIndex(1), "flat-7");
    const auto with = [](const std::string &subscriber) { return Own(subscriber).Value(); };
    bootpOption82T outside = Own("flat-7");
    outside.displayNum = DisplayNum(6);  // port 6 is not in VLAN 10
    bootpOption82T noCircuit = Own("flat-7");
    noCircuit.circuitId = false;
    bootpOption82T noRemote = Own("flat-7");
    noRemote.remoteId = false;
    // Behind the good ones, a sub-option that says 30 bytes of the 2 left.
    std::vector<uint8_t> overrun = with("flat-7");
    overrun.insert(overrun.end(), {9, 30, 1, 2});
    struct caseT {
        const char *name;
        uint32_t check;
        bool option;
        std::vector<uint8_t> value;
        bool delivered;
        uint32_t cut = 0;  // bytes of the option cut off by the message's end
    };
    const caseT cases[] = {
        {"no option 82", 1, false, {}, true},
        {"the port's subscriber identifier", 1, true, with("flat-7"), true},
        {"another subscriber identifier", 1, true, with("flat-8"), false},
        {"no subscriber identifier", 1, true, with(""), false},
        {"a port outside the VLAN", 1, true, outside.Value(), false},
        {"no circuit identifier", 1, true, noCircuit.Value(), false},
        {"no remote identifier", 1, true, noRemote.Value(), false},
        {"a sub-option past the option's end", 1, true, overrun, false},
        {"another subscriber identifier, check off", 0, true, with("flat-8"), true},
        {"the option cut off by the message's end", 1, true, with("flat-7"), false, 4},
        {"the option cut off by the message's end, check off", 0, true, with("flat-7"), false, 4},
    };
    for (const caseT &one : cases) {
        SCOPED_TRACE(one.name);
        bootp_g.counters = bootpCountersT{};
        bootp_g.option82Check = one.check;
        dhcpRequestT reply = one.option ? WithOption(Reply(), one.value) : Reply();
        if (one.cut != 0) {
            reply.end = false;
            reply.messageLength = 0;
            reply.udpLength = 8 + static_cast<uint32_t>(reply.Bytes().size()) - one.cut;
        }
        Relay(reply, 1);
        const std::vector<dhcpSentT> sent = Sent();
        EXPECT_EQ(sent.size(), one.delivered ? 1u : 0u);
        EXPECT_EQ(Counters().inRejects, one.delivered ? 0u : 1u);
        if (!sent.empty())
            EXPECT_FALSE(sent[0].Has(DHCP_OPT_RELAY_AGENT));
    }
}

TEST_F(bootpOption82Test, AnotherRelaysReplyKeepsItsOption)
{
    dhcpRequestT reply = WithOption(Reply(), Foreign());
    reply.giaddr = Host(77);  // on the client network, not the switch's
    Relay(reply, 1);
    const std::vector<dhcpSentT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Value(DHCP_OPT_RELAY_AGENT), Foreign());
}

TEST_F(bootpOption82Test, DebugDumpsTheInsertedOption)
{
    BootpDebugOn();
    Relay(Request(), 1);
    const std::string text = DebugText();
    for (const char *line : {"] Processing Request (length 300)\r\n", "Option_82_Info: [",
                             "] Inserting Sub-option CircuitID\r\n", "] Inserting Sub-option RemoteID\r\n",
                             "] Inserted Option 82 (length 20):\r\n  52 12 01 06 00 04 00 0a 00 02 02 08 00 06 02 00 00 00 00 50 \r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("SubscriberID"), std::string::npos) << text;
}

}  // namespace
