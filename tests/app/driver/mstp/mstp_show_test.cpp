// The SHOW MSTP displays walked from the verb table on the in-process
// switch, compared line by line (labels, dot counts, values): SHOW MSTP
// enabled and disabled, CONFIGID with the digest of the default map, TABLE
// with its VLAN member lists and their wrapping, CIST with the bridge roles
// a neighbour's BPDUs give, CIST PORT and CIST PORT=list with the role and
// state names, edge, link type and boundary; and what the SHOW MSTP table
// leaves in the parse record for the MSTI, COUNTER and DEBUG forms.
#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "mstp_unit.h"
#include "mstpbpduint.h"
#include "mstpcmdint.h"
#include "mstpmachint.h"
#include "utlcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint16_t OUT = 16;
const std::string RULE(79, '-');
// A neighbour with priority 0x1000, better than this bridge's 0x8000.
constexpr uint8_t PEER_ID[8] = {0x10, 0x00, 0x02, 0x3D, 0xB1, 0x9C, 0x42, 0x00};

class MstpShow : public mstpUnit {
protected:
    // The lines a command printed (split at "\r\n"; the text after the
    // last one is the last element).
    static std::vector<std::string> Lines(const std::string &line)
    {
        const std::string text = Line(line);
        std::vector<std::string> lines;
        size_t from = 0;
        for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
            lines.push_back(text.substr(from, at - from));
            from = at + 2;
        }
        lines.push_back(text.substr(from));
        return lines;
    }
    static std::string Dotted(const std::string &label, uint32_t dots, const std::string &value)
    {
        return label + " " + std::string(dots, '.') + " " + value;
    }
    static std::string Mac(const uint8_t *mac)
    {
        char text[32];
        utlSprint(text, "%E", mac);
        return text;
    }
    static std::string OwnId() { return "32768 : " + Mac(switchGetMacAddress()); }
    static std::string PeerId() { return "4096 : " + Mac(PEER_ID + 2); }
    static void ExpectLines(const std::vector<std::string> &shown, const std::vector<std::string> &expected)
    {
        EXPECT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size() && i < expected.size(); ++i)
            EXPECT_EQ(shown[i], expected[i]) << "line " << i;
    }
    static mstpPortT *Record(uint32_t display) { return mstpPortGet(Port(display)); }
    static mstpTreePortT *Cist(uint32_t display) { return mstpCistPortGet(Port(display)); }
    // The neighbour's MST BPDU as the designated bridge on its port 0x8001;
    // `region` false gives it a configuration name differing in one
    // letter's case, so that it is in another region.
    static std::vector<uint8_t> Peer(bool region)
    {
        std::vector<uint8_t> b(MSTP_BPDU_MST_BASE_SIZE, 0);
        b[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_MSTP;
        b[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_RST;
        b[MSTP_BPDU_FLAGS_AT] = MSTP_FLAG_ROLE_DESIGNATED;
        std::memcpy(&b[MSTP_BPDU_ROOT_AT], PEER_ID, 8);
        std::memcpy(&b[MSTP_BPDU_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_PORT_AT] = 0x80;
        b[MSTP_BPDU_PORT_AT + 1] = 0x01;
        b[MSTP_BPDU_MAX_AGE_AT] = 20;
        b[MSTP_BPDU_HELLO_AT] = 2;
        b[MSTP_BPDU_FORWARD_DELAY_AT] = 15;
        mstpPut16(&b[MSTP_BPDU_V3_LENGTH_AT], MSTP_V3_LENGTH_BASE);
        std::memcpy(&b[MSTP_BPDU_CONFIG_ID_AT], &mstpBridge_g.configId, MSTP_BPDU_CONFIG_ID_SIZE);
        if (!region)
            b[MSTP_BPDU_NAME_AT] ^= 0x20;
        std::memcpy(&b[MSTP_BPDU_CIST_BRIDGE_AT], PEER_ID, 8);
        b[MSTP_BPDU_HOPS_AT] = 20;
        return b;
    }
    static uint32_t Number(const std::string &line, const std::string &label)
    {
        EXPECT_EQ(line.rfind(label + " ", 0), 0u) << line;
        return static_cast<uint32_t>(std::stoul(line.substr(line.rfind(' ') + 1)));
    }
};

TEST_F(MstpShow, ShowMstpPrintsEveryValueWhetherEnabledOrDisabled)
{
    const std::vector<std::string> defaults{
        "",
        "MSTP Information",
        RULE,
        Dotted("MSTP status", 34, "Disabled"),
        Dotted("MST Configuration Name", 23, Mac(switchGetMacAddress())),
        Dotted("Revision Level", 31, "0"),
        "Number of MSTIs .............................. 0",
        Dotted("Hello Time", 35, "2"),
        Dotted("Forward Delay", 32, "15"),
        Dotted("Message Max Age", 30, "20"),
        Dotted("Max Hops", 37, "20"),
        Dotted("Protocol Version", 29, "MSTP"),
        Dotted("Support Static VLANs", 25, "Disabled"),
        Dotted("Transmission Limit", 27, "3"),
        Dotted("Migrate Time", 33, "3"),
        RULE,
        "",
    };
    ExpectLines(Lines("show mstp"), defaults);

    Line("enable mstp");
    Line("create mstp msti=4");
    Line("create mstp msti=9");
    Line("set mstp configname=Region-A revisionlevel=7 protocolversion=rstp staticvlans=yes");
    Line("set mstp hellotime=1 forwarddelay=20 maxage=30 maxhops=9");
    std::vector<std::string> changed = defaults;
    changed[3] = Dotted("MSTP status", 34, "Enabled");
    changed[4] = Dotted("MST Configuration Name", 23, "Region-A");
    changed[5] = Dotted("Revision Level", 31, "7");
    changed[6] = Dotted("Number of MSTIs", 30, "2");
    changed[7] = Dotted("Hello Time", 35, "1");
    changed[8] = Dotted("Forward Delay", 32, "20");
    changed[9] = Dotted("Message Max Age", 30, "30");
    changed[10] = Dotted("Max Hops", 37, "9");
    changed[11] = Dotted("Protocol Version", 29, "RSTP");
    changed[12] = Dotted("Support Static VLANs", 25, "Enabled");
    ExpectLines(Lines("show mstp"), changed);

    Line("set mstp protocolversion=stp");
    EXPECT_EQ(Lines("show mstp")[11], Dotted("Protocol Version", 29, "STP"));
    // Disabled again: still every value, only the status changes.
    Line("disable mstp");
    changed[3] = Dotted("MSTP status", 34, "Disabled");
    changed[11] = Dotted("Protocol Version", 29, "STP");
    ExpectLines(Lines("show mstp"), changed);
}

// A name of 32 characters fills the name field without a NUL: SHOW MSTP
// and CONFIGID print the 32 characters and nothing of the octets after it
// (the revision level 0x4141 would print "AA").
TEST_F(MstpShow, AConfigurationNameOfThirtyTwoCharactersPrintsWhole)
{
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    ASSERT_EQ(name.size(), MSTP_CONFIG_NAME_SIZE);
    Line("set mstp configname=" + name + " revisionlevel=16705");
    ASSERT_EQ(std::memcmp(mstpConfigIdGet()->name, name.data(), MSTP_CONFIG_NAME_SIZE), 0);
    EXPECT_EQ(Lines("show mstp")[4], Dotted("MST Configuration Name", 23, name));
    EXPECT_EQ(Lines("show mstp configid")[3], Dotted("Configuration Name", 15, name));
}

TEST_F(MstpShow, ConfigIdPrintsTheIdentifierAndTheDigestOfTheMap)
{
    // Every VID on the CIST: the digest every such bridge sends.
    const std::vector<std::string> defaults{
        "",
        "MST Configuration Identification",
        RULE,
        Dotted("Configuration Name", 15, Mac(switchGetMacAddress())),
        Dotted("Format Selector", 18, "0"),
        Dotted("Revision Level", 19, "0"),
        Dotted("Configuration Digest", 13, "0xAC36177F50283CD4B83821D8AB26DE62"),
        RULE,
        "",
    };
    ExpectLines(Lines("sh mstp conf"), defaults);

    Line("set mstp configname=Region-A revisionlevel=65535");
    Line("create mstp msti=1");
    Line("add mstp msti=1 vlan=10-12");
    std::string digest = "0x";
    for (uint32_t i = 0; i < MSTP_DIGEST_SIZE; ++i) {
        char octet[4];
        utlSprint(octet, "%H", &mstpConfigIdGet()->digest[i], 1);
        digest += octet;
    }
    ASSERT_NE(digest, "0xAC36177F50283CD4B83821D8AB26DE62");
    std::vector<std::string> changed = defaults;
    changed[3] = Dotted("Configuration Name", 15, "Region-A");
    changed[5] = Dotted("Revision Level", 19, "65535");
    changed[6] = Dotted("Configuration Digest", 13, digest);
    ExpectLines(Lines("show mstp configid"), changed);
}

// The member lists start at column 35; a list wraps after the separator
// that takes its line past 30 printed characters, and goes on at column 35.
TEST_F(MstpShow, TableListsEachTreeWithItsVlanMembers)
{
    const std::string indent(35, ' ');
    const auto row = [](const std::string &tree, const std::string &list) {
        return tree + std::string(35 - tree.size(), ' ') + list;
    };
    ExpectLines(Lines("show mstp table"), {"", "MST Configuration Table", RULE,
                                           "Multiple Spanning Tree Instance    VLAN Members", RULE,
                                           row("CIST", "1-4094"), RULE, ""});

    Line("create mstp msti=7");
    Line("create mstp msti=1");
    Line("create mstp msti=4094");
    Line("add mstp msti=1 vlan=1-20,30");
    // Every other VID from 100 to 150: eight of "1nn," make 32 characters.
    std::string alternate;
    for (uint32_t vid = 100; vid <= 150; vid += 2)
        alternate += (alternate.empty() ? "" : ",") + std::to_string(vid);
    Line("add mstp msti=4094 vlan=" + alternate);
    // Six of "10nn," make exactly 30 characters: no new line yet.
    Line("create mstp msti=5");
    Line("add mstp msti=5 vlan=1000,1002,1004,1006,1008,1010,1012,1014");
    ExpectLines(Lines("show mstp table"),
                {"",
                 "MST Configuration Table",
                 RULE,
                 "Multiple Spanning Tree Instance    VLAN Members",
                 RULE,
                 // The CIST's list passes 30 characters at its ninth separator.
                 row("CIST", "21-29,31-99,101,103,105,107,109,"),
                 indent + "111,113,115,117,119,121,123,125,",
                 indent + "127,129,131,133,135,137,139,141,",
                 indent + "143,145,147,149,151-999,1001,1003,",
                 indent + "1005,1007,1009,1011,1013,1015-4094",
                 row("MSTI 1", "1-20,30"),
                 row("MSTI 5", "1000,1002,1004,1006,1008,1010,1012,"),
                 indent + "1014",
                 row("MSTI 7", ""),
                 row("MSTI 4094", "100,102,104,106,108,110,112,114,"),
                 indent + "116,118,120,122,124,126,128,130,",
                 indent + "132,134,136,138,140,142,144,146,",
                 indent + "148,150",
                 RULE,
                 ""});
}

TEST_F(MstpShow, CistWhileDisabledShowsTheBridgeAloneAndNoTopologyValues)
{
    Line("create mstp msti=2");
    Line("add mstp msti=2 vlan=2-3");
    const std::vector<std::string> expected{
        "",
        "Common Internal Spanning Tree",
        RULE,
        Dotted("Bridge Identifier", 25, OwnId()),
        Dotted("Bridge Role", 31, "Root Bridge"),
        Dotted("VLAN Members", 30, "1,4-4094"),
        Dotted("CIST Root Bridge", 26, OwnId()),
        Dotted("CIST Regional Root Bridge", 17, OwnId()),
        Dotted("Designated Bridge", 25, OwnId()),
        Dotted("Root Port", 33, "N/A"),
        Dotted("Designated Port", 27, "N/A"),
        Dotted("External Root Path Cost", 19, "0"),
        Dotted("Internal Root Path Cost", 19, "0"),
        "",
        "Performance:",
        Dotted("  Max Age", 33, "20"),
        Dotted("  Hello Time", 30, "2"),
        Dotted("  Forward Delay", 27, "15"),
        Dotted("  Max Hops", 32, "20"),
        Dotted("  Bridge Max Age", 26, "20"),
        Dotted("  Bridge Hello Time", 23, "2"),
        Dotted("  Bridge Forward Delay", 20, "15"),
        Dotted("  Bridge Max Hops", 25, "20"),
        Dotted("  Transmission Limit", 22, "3"),
        "",
        "Topology Changes:",
        Dotted("  Time Since Topology Change", 14, "N/A"),
        Dotted("  Topology Change Count", 19, "N/A"),
        Dotted("  Topology Change", 25, "N/A"),
        RULE,
        "",
    };
    ExpectLines(Lines("show mstp cist"), expected);
}

// A priority set while MSTP is disabled leaves the bridge its own root
// (the root vector follows, since no role selection runs).
TEST_F(MstpShow, APrioritySetWhileDisabledKeepsTheBridgeItsOwnRoot)
{
    Line("set mstp cist priority=4096");
    Line("create mstp msti=4 priority=8192");
    const std::string own = "4096 : " + Mac(switchGetMacAddress());
    const std::vector<std::string> cist = Lines("show mstp cist");
    ASSERT_GT(cist.size(), 8u);
    EXPECT_EQ(cist[4], Dotted("Bridge Role", 31, "Root Bridge"));
    EXPECT_EQ(cist[6], Dotted("CIST Root Bridge", 26, own));
    EXPECT_EQ(cist[7], Dotted("CIST Regional Root Bridge", 17, own));
    const std::string msti = Line("show mstp msti=4");
    EXPECT_NE(msti.find(Dotted("  Bridge Role", 21, "Regional Root Bridge")), std::string::npos) << msti;
}

// The CIST's VLAN members wrap at column 44, the display's value column.
TEST_F(MstpShow, CistVlanMembersWrapAtTheValueColumn)
{
    Line("create mstp msti=3");
    Line("add mstp msti=3 vlan=2,4,6,8,10,12,14,16,18,20,22,24,26,28");
    const std::vector<std::string> shown = Lines("show mstp cist");
    ASSERT_GT(shown.size(), 7u);
    EXPECT_EQ(shown[5], Dotted("VLAN Members", 30, "1,3,5,7,9,11,13,15,17,19,21,23,"));
    EXPECT_EQ(shown[6], std::string(44, ' ') + "25,27,29-4094");
    EXPECT_EQ(shown[7], Dotted("CIST Root Bridge", 26, OwnId()));
}

// The bridge role as the neighbour's BPDUs on port 1 decide it: alone the
// Root Bridge; below a root of another region its region's Regional Root
// Bridge; below a bridge of its own region a Designated Bridge.
TEST_F(MstpShow, CistShowsTheBridgeRoleTheNeighboursBpdusGive)
{
    Line("enable mstp");
    const std::string rootPort = std::to_string(mstpPortIdMake(128, Port(1)) & 0xFFF);
    struct caseT {
        const char *what;
        bool bpdu;
        bool region;
        const char *role;
        std::string regionalRoot;
        std::string rootPort;
        std::string designatedPort;
        const char *boundary;
    };
    const caseT cases[] = {
        {"alone", false, true, "Root Bridge", OwnId(), "N/A", "N/A", "Yes"},
        {"other region", true, false, "Regional Root Bridge", OwnId(), rootPort, "128:1", "Yes"},
        {"own region", true, true, "Designated Bridge", PeerId(), rootPort, "128:1", "No"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bpdu)
            Inject(1, Peer(c.region));
        const std::vector<std::string> shown = Lines("show mstp cist");
        ASSERT_EQ(shown.size(), 31u);
        EXPECT_EQ(shown[4], Dotted("Bridge Role", 31, c.role));
        EXPECT_EQ(shown[6], Dotted("CIST Root Bridge", 26, c.bpdu ? PeerId() : OwnId()));
        EXPECT_EQ(shown[7], Dotted("CIST Regional Root Bridge", 17, c.regionalRoot));
        EXPECT_EQ(shown[8], Dotted("Designated Bridge", 25, c.bpdu ? PeerId() : OwnId()));
        EXPECT_EQ(shown[9], Dotted("Root Port", 33, c.rootPort));
        EXPECT_EQ(shown[10], Dotted("Designated Port", 27, c.designatedPort));
        // While enabled the topology lines carry values.
        Number(shown[26], "  Time Since Topology Change " + std::string(14, '.'));
        Number(shown[27], "  Topology Change Count " + std::string(19, '.'));
        EXPECT_TRUE(shown[28] == Dotted("  Topology Change", 25, "TRUE") ||
                    shown[28] == Dotted("  Topology Change", 25, "FALSE"))
            << shown[28];
        const std::vector<std::string> port = Lines("show mstp cist port=1");
        ASSERT_EQ(port.size(), 19u);
        EXPECT_EQ(port[5], Dotted("  Port Role", 28, c.bpdu ? "Root Port" : "Designated Port"));
        EXPECT_EQ(port[17], Dotted("  Boundary Port", 24, c.boundary));
        // Back to the bridge alone for the next case.
        mstpDisable();
        ASSERT_EQ(mstpEnable(), 1u);
    }
}

// PORT without a value: six lines for every port of the switch, a blank
// line between ports, the rule ending the line.
TEST_F(MstpShow, CistPortListsEveryPort)
{
    const std::vector<std::string> shown = Lines("show mstp cist port");
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], "CIST Port Information");
    EXPECT_EQ(shown[2], RULE);  // followed by the first port's "\r\n"
    uint32_t blocks = 0;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const uint32_t display = switchPortGetDisplayNum(port);
        const size_t at = 3 + blocks * 7;
        ++blocks;
        ASSERT_GT(shown.size(), at + 5);
        EXPECT_EQ(shown[at], Dotted("Port Number", 28, std::to_string(display)));
        EXPECT_EQ(shown[at + 1], Dotted("  Port Identifier", 22, "128:" + std::to_string(display)));
        EXPECT_EQ(shown[at + 2], Dotted("  Port Role", 28, "Disabled Port"));
        EXPECT_EQ(shown[at + 4], Dotted("  Switch Port State", 20, "Enabled"));
        EXPECT_EQ(shown[at + 5], Dotted("  Link Status", 26, "Up"));
        EXPECT_EQ(shown[at + 6], blocks == 24 ? RULE : "");
    }
    EXPECT_EQ(blocks, 24u);
    ASSERT_EQ(shown.size(), 3 + blocks * 7 + 1);
    EXPECT_EQ(shown[shown.size() - 2], RULE);
    EXPECT_EQ(shown.back(), "");
}

// PORT=list: only the listed ports, each with its details; the role and
// state names by code; "No (Forced)" for an edge port that is not operating
// as one; the link type with "(Auto)"; the closing rule without a line end.
TEST_F(MstpShow, CistPortListShowsTheListedPortsInDetail)
{
    Line("set mstp cist port=3 priority=64 intpathcost=1234 extpathcost=5678");
    mstpPortT *three = Record(3);
    three->adminEdge = 1;
    three->operEdge = 0;
    three->adminPointToPointMAC = MSTP_P2P_AUTO;
    three->operPointToPointMAC = 1;
    three->rcvdInternal = 0;
    mstpTreePortT *cist = Cist(3);
    cist->vars.role = MSTP_ROLE_ALTERNATE;
    cist->vars.pstState = MSTP_PST_DISCARDING;
    const uint8_t designated[8] = {0x90, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(&cist->portPriorityVector.designatedBridgeId, designated, 8);
    mstpPut16(cist->portPriorityVector.designatedPortId, 0x9C07);  // priority 0x90, port 0xC07
    mstpPut32(cist->portPriorityVector.internalRootPathCost, 40000);
    mstpPut32(cist->portPriorityVector.externalRootPathCost, 200000);
    const std::vector<std::string> port3{
        Dotted("Port Number", 28, "3"),
        Dotted("  Port Identifier", 22, "64:3"),
        Dotted("  Port Role", 28, "Alternate Port"),
        Dotted("  Port State", 27, "Discarding"),
        Dotted("  Switch Port State", 20, "Enabled"),
        Dotted("  Link Status", 26, "Up"),
        Dotted("  Port Path Cost", 23, "1234"),
        Dotted("  External Port Path Cost", 14, "5678"),
        Dotted("  Designated Bridge", 20, "36864 : " + Mac(designated + 2)),
        Dotted("  Designated Port", 22, "144:3079"),
        Dotted("  Regional Root Path Cost", 14, "40000"),
        Dotted("  External Root Path Cost", 14, "200000"),
        Dotted("  Edge Port", 28, "No (Forced)"),
        Dotted("  Point to Point Link", 18, "Yes (Auto)"),
        Dotted("  Boundary Port", 24, "Yes"),
    };
    std::vector<std::string> shown = Lines("show mstp cist port=3");
    std::vector<std::string> expected{"", "CIST Port Information", RULE};
    expected.insert(expected.end(), port3.begin(), port3.end());
    expected.push_back(RULE);  // no line end after it
    ExpectLines(shown, expected);

    // Ports 2, 3 and 5 in port order, a blank line between them; an
    // operating edge port, a link forced not point to point ("No" and an
    // empty text), a port inside the region.
    Record(5)->operEdge = 1;
    Record(2)->adminEdge = 0;
    Record(2)->operEdge = 0;
    Record(2)->adminPointToPointMAC = MSTP_P2P_FALSE;
    Record(2)->operPointToPointMAC = 0;
    Record(2)->rcvdInternal = 1;
    shown = Lines("show mstp cist port=5,3,2");
    ASSERT_EQ(shown.size(), 3u + 3 * 16);
    EXPECT_EQ(shown[3], Dotted("Port Number", 28, "2"));
    EXPECT_EQ(shown[15], Dotted("  Edge Port", 28, "No"));
    EXPECT_EQ(shown[16], Dotted("  Point to Point Link", 18, "No "));
    EXPECT_EQ(shown[17], Dotted("  Boundary Port", 24, "No"));
    EXPECT_EQ(shown[18], "");
    EXPECT_EQ(shown[19], port3[0]);
    EXPECT_EQ(shown[35], Dotted("Port Number", 28, "5"));
    EXPECT_EQ(shown[47], Dotted("  Edge Port", 28, "Yes"));

    // The names of every role and state code.
    const struct {
        uint32_t role;
        const char *name;
    } roles[] = {{MSTP_ROLE_DISABLED, "Disabled Port"},   {MSTP_ROLE_ROOT, "Root Port"},
                 {MSTP_ROLE_DESIGNATED, "Designated Port"}, {MSTP_ROLE_ALTERNATE, "Alternate Port"},
                 {MSTP_ROLE_BACKUP, "Backup Port"},     {MSTP_ROLE_MASTER, "Master Port"}};
    for (const auto &r : roles) {
        cist->vars.role = r.role;
        EXPECT_EQ(Lines("show mstp cist port=3")[5], Dotted("  Port Role", 28, r.name));
    }
    const struct {
        uint32_t state;
        const char *name;
    } states[] = {{MSTP_PST_NONE, "None"},
                  {MSTP_PST_DISCARDING, "Discarding"},
                  {MSTP_PST_LEARNING, "Learning"},
                  {MSTP_PST_FORWARDING, "Forwarding"}};
    for (const auto &s : states) {
        cist->vars.pstState = s.state;
        EXPECT_EQ(Lines("show mstp cist port=3")[6], Dotted("  Port State", 27, s.name));
    }
    // PORT=ALL: every port in detail.
    EXPECT_EQ(Lines("show mstp cist port=all").size(), 3u + 24 * 16);
}

// What the table leaves in the parse record for the forms whose displays
// read it: MSTI's value or ALL or none, PORT with or without a value and
// its ports, COUNTER, and DEBUG's tree as ENABLE MSTP DEBUG parses it.
TEST_F(MstpShow, TheTableParsesTheMstiCounterAndDebugForms)
{
    cmdContextT context{};
    const mstpCmdParamsT *params = mstpCmdParams(&context);
    const auto given = [params](uint32_t id) { return params->slot[id].valueGiven != 0; };

    Line("create mstp msti=7");
    Line("show mstp msti");
    EXPECT_TRUE(mstpCmdGiven(params, MSTP_P_MSTI));
    EXPECT_FALSE(given(MSTP_P_MSTI));
    EXPECT_FALSE(mstpCmdGiven(params, MSTP_P_PORT));

    Line("show mstp msti=all port");
    EXPECT_EQ(mstpCmdValue(params, MSTP_P_MSTI), MSTP_CMD_ALL);
    EXPECT_TRUE(mstpCmdGiven(params, MSTP_P_PORT));
    EXPECT_FALSE(given(MSTP_P_PORT));
    EXPECT_EQ(switchPortMapIsEmpty(&params->ports), 1u);

    Line("show mstp msti=7 port=3,5-6");
    EXPECT_TRUE(given(MSTP_P_MSTI));
    EXPECT_EQ(mstpCmdValue(params, MSTP_P_MSTI), 7u);
    EXPECT_TRUE(given(MSTP_P_PORT));
    const switchPortMapT listed = Ports({3, 5, 6});
    EXPECT_EQ(switchPortMapEqual(&params->ports, &listed), 1u);

    Line("show mstp counter port=all");
    EXPECT_TRUE(mstpCmdGiven(params, MSTP_P_COUNTER));
    EXPECT_EQ(switchPortMapCountPorts(&params->ports), 24u);

    const struct {
        const char *tree;
        uint32_t value;
    } trees[] = {{"cist", 0}, {"all", MSTP_CMD_ALL}, {"msti7", 7}, {"MSTI4094", 4094}};
    for (const auto &t : trees) {
        Line(std::string("show mstp debug msti=") + t.tree);
        EXPECT_TRUE(mstpCmdGiven(params, MSTP_P_DEBUG)) << t.tree;
        EXPECT_EQ(mstpCmdValue(params, MSTP_P_DEBUG_MSTI), t.value) << t.tree;
    }
    // Refused by the parser before any handler runs.
    EXPECT_NE(Line("show mstp debug msti=5").find("(3124264)"), std::string::npos);
    EXPECT_NE(Line("show mstp msti=4095").find("Error"), std::string::npos);
    EXPECT_NE(Line("show mstp msti=0").find("Error"), std::string::npos);
    EXPECT_NE(Line("show mstp cist=1").find("Error"), std::string::npos);
    EXPECT_NE(Line("show mstp msti=7 msti=7").find("(3124000)"), std::string::npos);
}

}  // namespace
