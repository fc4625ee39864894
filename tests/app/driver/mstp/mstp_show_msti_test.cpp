// SHOW MSTP MSTI in its forms (the MSTIs' summaries, the full blocks of all
// or one, the ports of one MSTI) and SHOW MSTP COUNTER, line by line
// against their layouts, with a neighbour's BPDUs making an MSTI's root
// port and the counters grow by every kind of BPDU received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mstp_show_line.h"
#include "mstpmachint.h"
#include "utlsprint.h"

namespace {

constexpr char SUCCESS[] = "Info (1124003): Operation successful.";

class MstpShowMsti : public mstpShowLine {
protected:
    static std::string Msti(uint32_t value, bool port = false)
    {
        mstpCmdParamsT params = Params();
        Value(params, MSTP_P_MSTI, value);
        if (port)
            Bare(params, MSTP_P_PORT);
        return Show(mstpCmdShowMsti, params);
    }
    static std::string MstiBare()
    {
        mstpCmdParamsT params = Params();
        Bare(params, MSTP_P_MSTI);
        return Show(mstpCmdShowMsti, params);
    }
    // "priority : MAC" of a bridge identifier.
    static std::string Id(const mstpBridgeIdT &id)
    {
        char mac[32];
        utlSprint(mac, "%E", id.mac);
        return std::to_string(mstpShowIdPriority(id)) + " : " + mac;
    }
    // The counters' display of one port.
    static std::string Counters(uint32_t display)
    {
        mstpCmdParamsT params = Params();
        Bare(params, MSTP_P_COUNTER);
        PortList(params, {display});
        return Show(mstpCmdShowCounter, params);
    }
    static std::string Column(uint32_t value)
    {
        const std::string digits = std::to_string(value);
        return std::string(10 - digits.size(), ' ') + digits;
    }
};

TEST_F(MstpShowMsti, SummariesOfEveryMstiOrNoneDefined)
{
    const std::string none = "\r\nMultiple Spanning Tree Instances\r\n" + Rule() + "\r\nNo MSTIs currently defined\r\n" +
                             Rule() + "\r\n";
    EXPECT_EQ(MstiBare(), none);
    EXPECT_EQ(Msti(MSTP_CMD_ALL), none);

    ASSERT_TRUE(Has(Line("create mstp msti=7"), SUCCESS));
    ASSERT_TRUE(Has(Line("add mstp msti=7 vlan=1-20,30"), SUCCESS));
    ASSERT_TRUE(Has(Line("create mstp msti=3"), SUCCESS));
    const std::string shown = MstiBare();
    const auto block = [](uint32_t id, const std::string &vlans) {
        return "\r\n" + Dotted("MSTI", 30, std::to_string(id)) +
               Dotted("  Bridge Identifier", 15, Id(mstpMstiFind(id)->bridgeId)) +
               Dotted("  Bridge Role", 21, "Regional Root Bridge") + Dotted("  VLAN members", 20, vlans);
    };
    EXPECT_EQ(shown, "\r\nMultiple Spanning Tree Instances\r\n" + Rule() + block(3, "") + block(7, "1-20,30") +
                         Rule() + "\r\n");

    // A long list goes on under its first VID once a line has passed 30
    // printed characters.
    ASSERT_TRUE(Has(Line("add mstp msti=3 vlan=40,42,44,46,48,50,52,54,56,58,60,62,64"), SUCCESS));
    const std::string wrapped = MstiBare();
    EXPECT_TRUE(Has(wrapped, Dotted("  VLAN members", 20, "40,42,44,46,48,50,52,54,56,58,60,\r\n" +
                                                               std::string(36, ' ') + "62,64")))
        << wrapped;
}

TEST_F(MstpShowMsti, OneOrEveryMstiInFull)
{
    const std::string missing = Msti(9);
    EXPECT_TRUE(Has(missing, "Error (3124258): The specified MSTI instance MSTI9 doesn't exist.")) << missing;
    EXPECT_FALSE(Has(missing, "Multiple Spanning Tree"));

    ASSERT_TRUE(Has(Line("create mstp msti=7"), SUCCESS));
    ASSERT_TRUE(Has(Line("add mstp msti=7 vlan=10"), SUCCESS));
    ASSERT_TRUE(Has(Line("create mstp msti=3"), SUCCESS));
    // Alone and disabled: the Regional Root Bridge, no root port, no
    // topology-change values.
    const std::string alone = Msti(7);
    const std::string own = Id(mstpMstiFind(7)->bridgeId);
    EXPECT_EQ(alone.substr(0, 35 + Rule().size()), "\r\nMultiple Spanning Tree Instance\r\n" + Rule()) << alone;
    const std::string tail = Dotted("  Regional Root Identifier", 8, own) + Dotted("  Designated Bridge", 15, own) +
                             Dotted("  Root Path Cost", 18, "0") + Dotted("  Root Port", 23, "N/A") +
                             Dotted("  Designated Port", 17, "N/A") + "  Topology Changes:\r\n" +
                             Dotted("    Time Since Topology Change", 4, "N/A") +
                             Dotted("    Topology Change Count", 9, "N/A") + Dotted("    Topology Change", 15, "N/A") +
                             Rule() + "\r\n";
    EXPECT_TRUE(Has(alone, Dotted("  VLAN members", 20, "10") + tail)) << alone;
    EXPECT_EQ(Count(alone, "\r\nMSTI ."), 1u);

    // A better regional root of the region on port 2: the MSTI's root
    // port, the neighbour's designated port, the path cost to it.
    ASSERT_EQ(mstpEnable(), 1u);
    Inject(2, PeerMst(7, 5));
    ASSERT_EQ(mstpMstiPortGet(7, Port(2))->vars.role, MSTP_ROLE_ROOT);
    const std::string rooted = Msti(7);
    const mstpTreeT *msti = mstpMstiFind(7);
    EXPECT_TRUE(Has(rooted, Dotted("  Bridge Role", 21, "Designated Bridge"))) << rooted;
    const std::string peer = Id(msti->rootPriority.regionalRootId);
    EXPECT_TRUE(Has(peer, PEER_MAC)) << peer;
    EXPECT_TRUE(Has(rooted, Dotted("  Regional Root Identifier", 8, peer))) << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("  Designated Bridge", 15, peer))) << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("  Root Path Cost", 18,
                                   std::to_string(mstpMstiPortGet(7, Port(2))->internalPathCost))))
        << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("  Root Port", 23, "2"))) << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("  Designated Port", 17, "128:5"))) << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("    Topology Change Count", 9, std::to_string(msti->topologyChange.count))))
        << rooted;
    EXPECT_TRUE(Has(rooted, Dotted("    Topology Change", 15, msti->topologyChange.current != 0 ? "TRUE" : "FALSE")))
        << rooted;
    EXPECT_FALSE(Has(rooted, "N/A")) << rooted;

    // ALL: every MSTI in id order, under the plural heading.
    const std::string all = Msti(MSTP_CMD_ALL);
    EXPECT_TRUE(Has(all, "\r\nMultiple Spanning Tree Instances\r\n")) << all;
    EXPECT_EQ(Count(all, "  Regional Root Identifier"), 2u) << all;
    EXPECT_LT(all.find(Dotted("MSTI", 30, "3")), all.find(Dotted("MSTI", 30, "7"))) << all;
}

TEST_F(MstpShowMsti, PortsOfOneMstiEveryPortOrTheListed)
{
    ASSERT_TRUE(Has(Line("create mstp msti=7"), SUCCESS));
    ASSERT_TRUE(Has(Line("set mstp msti=7 port=3 priority=64 pathcost=500"), SUCCESS));
    const std::string every = Msti(7, true);
    EXPECT_EQ(every.substr(0, 27), "\r\nMSTI 7 Port Information\r\n") << every;
    EXPECT_EQ(Count(every, "\r\nPort Number ."), 24u) << every;
    size_t at = 0;
    for (uint32_t display = 1; display <= 24; ++display) {
        const size_t next = every.find("\r\n" + Dotted("Port Number", 28, std::to_string(display)), at);
        ASSERT_NE(next, std::string::npos) << display;
        at = next;
    }

    mstpCmdParamsT params = Params();
    Value(params, MSTP_P_MSTI, 7);
    PortList(params, {3});
    const std::string one = Show(mstpCmdShowMsti, params);
    EXPECT_EQ(one, "\r\nMSTI 7 Port Information\r\n" + Rule() + "\r\n" + Dotted("Port Number", 28, "3") +
                       Dotted("  Port Identifier", 22, "64:3") +
                       Dotted("  Port Role", 28, "Disabled Port") +
                       Dotted("  Port State", 27, "None") + Dotted("  Switch Port State", 20, "Enabled") +
                       Dotted("  Link Status", 26, "Up") + Dotted("  Port Path Cost", 23, "500") +
                       Dotted("  Designated Bridge", 20, "0 : 00-00-00-00-00-00") +
                       Dotted("  Designated Port", 22, "0:0") + Dotted("  Regional Root Path Cost", 14, "0") +
                       Rule());

    // PORT needs one existing MSTI named by its id.
    struct refusalT {
        const char *what;
        mstpCmdSlotT msti;
        const char *message;
    };
    const refusalT refusals[] = {
        {"no MSTI value", {0, 1, 0},
         "Error (3124010): Parameter MSTI requires a value. Either the parameter has been entered incorrectly or "
         "the value required has not been entered."},
        {"MSTI=ALL", {MSTP_CMD_ALL, 1, 1}, "Error (3124087): Parameter MSTI, invalid value or data quantity \"ALL\"."},
        {"MSTI=9", {9, 1, 1}, "Error (3124258): The specified MSTI instance MSTI9 doesn't exist."},
    };
    for (const refusalT &r : refusals) {
        mstpCmdParamsT refused = Params();
        refused.slot[MSTP_P_MSTI] = r.msti;
        Bare(refused, MSTP_P_PORT);
        const std::string shown = Show(mstpCmdShowMsti, refused);
        EXPECT_TRUE(Has(shown, r.message)) << r.what << shown;
        EXPECT_FALSE(Has(shown, "Port Information")) << r.what;
    }
}

TEST_F(MstpShowMsti, CountersGrowByEachKindOfBpdu)
{
    mstpCmdParamsT params = Params();
    Bare(params, MSTP_P_COUNTER);
    EXPECT_TRUE(Has(Show(mstpCmdShowCounter, params),
                    "Error (3124059): Parameter PORT was required in the command line but not given."));

    ASSERT_EQ(mstpEnable(), 1u);
    std::vector<uint8_t> rst(MSTP_BPDU_RST_SIZE, 0);
    rst[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_RSTP;
    rst[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
    std::vector<uint8_t> badProtocol = rst;
    badProtocol[MSTP_BPDU_PROTOCOL_AT + 1] = 1;
    std::vector<uint8_t> badType = rst;
    badType[MSTP_BPDU_TYPE_AT] = 0x55;
    const std::vector<std::vector<uint8_t>> received = {
        PeerMst(MSTP_CIST_ID, 1),                // MST
        rst, rst,                                 // RST
        std::vector<uint8_t>(MSTP_BPDU_CONFIG_SIZE, 0),  // Configuration
        {0, 0, 0, 0x80},                          // TCN
        badProtocol, badType,
        {0, 0, 0},                                // shorter than a TCN BPDU
    };
    for (const std::vector<uint8_t> &bpdu : received)
        Inject(1, bpdu);
    Inject(2, rst);

    const absPortNumT port = Port(1);
    const auto tx = [port](uint32_t index) { return Column(mstpPortCounterGet(port, index)); };
    const std::string expected =
        "\r\nMSTP Port Counters\r\n" + Rule() + "\r\nPort Number    1\r\n" +
        "Receive:                               Transmit:\r\n" + "  Total BPDUs             " + Column(8) +
        "     Total BPDUs             " + tx(MSTP_CNT_TX_ANY) + "\r\n" + "  MSTP BPDUs              " + Column(1) +
        "     MSTP BPDUs              " + tx(MSTP_CNT_TX_MST) + "\r\n" + "  RSTP BPDUs              " + Column(2) +
        "     RSTP BPDUs              " + tx(MSTP_CNT_TX_RST) + "\r\n" + "  STP BPDUs               " + Column(2) +
        "     STP BPDUs               " + tx(MSTP_CNT_TX_CONFIG) + "\r\n" + "  Invalid BPDUs           " +
        Column(3) + "\r\n" + "\r\nDiscarded:\r\n" + "  Port Disabled           " + Column(0) + "\r\n" +
        "  Invalid Protocol        " + Column(1) + "\r\n" + "  Invalid Type            " + Column(1) + "\r\n" +
        "  Invalid BPDU length     " + Column(1) + "\r\n" + Rule();
    EXPECT_EQ(Counters(1), expected);
    // What the port sent is counted as sent: its hellos and answers.
    EXPECT_GT(mstpPortCounterGet(port, MSTP_CNT_TX_ANY), 0u);
    EXPECT_EQ(mstpPortCounterGet(port, MSTP_CNT_TX_ANY), mstpPortCounterGet(port, MSTP_CNT_TX_MST) +
                                                             mstpPortCounterGet(port, MSTP_CNT_TX_RST) +
                                                             mstpPortCounterGet(port, MSTP_CNT_TX_CONFIG));
    // Port 2's BPDU is its own; two ports listed give two blocks in order.
    PortList(params, {2, 1});
    const std::string both = Show(mstpCmdShowCounter, params);
    EXPECT_EQ(Count(both, "\r\nPort Number"), 2u);
    EXPECT_LT(both.find("Port Number    1\r\n"), both.find("Port Number    2\r\n"));
    EXPECT_TRUE(Has(both.substr(both.find("Port Number    2")), "  RSTP BPDUs              " + Column(1))) << both;
}

}  // namespace
