// The OSPF displays through the real parser on a router with one interface in
// the backbone, and the value conversions they share.
#include <gtest/gtest.h>

#include <string>

#include "ospf_unit.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospflsdb.h"
#include "ipgpktinfo.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "ospfrange.h"
#include "ospfshow.h"
#include "ospfshowint.h"
#include "utltimer.h"

namespace {

constexpr uint16_t CONSOLE = 16;

class ospfShowTest : public ospfTest {
protected:
    void TearDown() override
    {
        ospfTest::TearDown();
        ipgVlanDrop(vlan_);
    }
    static std::string Run(const std::string &line)
    {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        return cmdDriverRun(line, how).text(CONSOLE);
    }
    // vlan1 198.18.1.1/24 in the backbone, router ID 198.18.0.1, OSPF enabled
    // long enough for the router-LSA to be originated.
    void Router()
    {
        int32_t status = 0;
        vlan_ = ipgVlanFresh(1, &status);
        VlanNetwork(1, ipgAddr(198, 18, 1, 1), ipgAddr(255, 255, 255, 0));
        for (const char *line : {"ADD OSPF AREA=BACKBONE", "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                                 "ADD OSPF INTERFACE=vlan1 AREA=BACKBONE HELLOINTERVAL=1 DEADINTERVAL=3",
                                 "SET OSPF ROUTERID=198.18.0.1", "ENABLE OSPF"})
            ASSERT_NE(Run(line).find("Operation successful"), std::string::npos) << line;
        Tick(50);
    }
    static ospfLsaT *OwnRouterLsa()
    {
        return ospfLsaLookup(ospfAreaFind(0), OSPF_LSA_ROUTER, ipgAddr(198, 18, 0, 1), ipgAddr(198, 18, 0, 1));
    }
    vlanRecordT *vlan_ = nullptr;
};

TEST(ospfShowText, CpuAndMemoryRounding)
{
    const struct {
        uint32_t load;
        const char *text;
    } loads[] = {{12995, "13.0%"}, {12949, "12.9%"}, {0, "0.0%"}, {999, "1.0%"}};
    for (const auto &c : loads) {
        ospfShowTextT text;
        ospfShowCpuText(c.load, &text);
        EXPECT_STREQ(text.text, c.text) << c.load;
    }
    ospfShowTextT memory;
    ospfShowMemoryText(1025, &memory);
    EXPECT_STREQ(memory.text, "2kB");
    ospfShowMemoryText(1024, &memory);
    EXPECT_STREQ(memory.text, "1kB");
}

TEST(ospfShowText, LsIdSelectionByteByByte)
{
    const struct {
        uint32_t given;
        uint32_t id;
        bool matches;
    } cases[] = {
        {ipgAddr(10, 0, 0, 0), ipgAddr(10, 1, 2, 3), true},  {ipgAddr(10, 0, 0, 0), ipgAddr(11, 0, 0, 0), false},
        {ipgAddr(10, 0, 0, 5), ipgAddr(10, 9, 9, 5), true},  {ipgAddr(10, 0, 0, 5), ipgAddr(10, 9, 9, 6), false},
        {0, 0, true},                                        {0, ipgAddr(10, 0, 0, 0), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ospfShowIdMatches(c.given, c.id), c.matches) << std::hex << c.given << " " << c.id;
    EXPECT_STREQ(ospfLsTypeName(7), "AsNSSA");
    EXPECT_STREQ(ospfLsTypeName(6), "???");
    EXPECT_STREQ(ospfLsTypeName(8), "???");
}

TEST_F(ospfShowTest, GeneralDisplayCountsAndClears)
{
    Router();
    const std::string shown = Run("SHOW OSPF");
    for (const char *label : {"Router ID ....................... 198.18.0.1", "OSPF module status .............. Enabled",
                              "Area border router status ....... No", "AS boundary router status ....... Disabled",
                              "New LSAs originated ............. 1", "New LSAs received ............... 0",
                              "Number of areas added ........... 1"})
        EXPECT_NE(shown.find(label), std::string::npos) << label << "\n" << shown;
    Run("RESET OSPF COUNTER");
    EXPECT_NE(Run("SHOW OSPF").find("New LSAs originated ............. 0"), std::string::npos);
}

TEST_F(ospfShowTest, PacketsPushedOutOfTheFullReceiveQueueAreShown)
{
    Router();
    for (uint32_t i = 0; i < OSPF_PKT_QUEUE_MAX + 2; ++i)
        ospfPktEnqueue(ipPktNew(0), 0, 0);
    const std::string shown = Run("SHOW OSPF");
    ospfPktQueueFlush();
    EXPECT_NE(shown.find("Packets dropped, queue full ..... 2\r\n"), std::string::npos) << shown;
    Run("RESET OSPF COUNTER");
    EXPECT_NE(Run("SHOW OSPF").find("Packets dropped, queue full ..... 0\r\n"), std::string::npos);
}

TEST_F(ospfShowTest, LinkStateDatabaseSummaryAndFullForms)
{
    Router();
    const std::string summary = Run("SHOW OSPF LSA");
    EXPECT_NE(summary.find(" Type        LS ID            Router ID        Sequence    Age    Len  Csum\r\n"
                           "-------------------------------------------------------------------------------\r\n"
                           "Area backbone:\r\n Router      198.18.0.1       198.18.0.1       80000001"),
              std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("Options:"), std::string::npos);
    EXPECT_EQ(summary.find("External:"), std::string::npos) << "no AS-external LSA to show";
    const std::string full = Run("SHOW OSPF LSA=198.18.0.1");
    EXPECT_NE(full.find("\r\n   Options: ----   Number of links:   1"), std::string::npos) << full;
    EXPECT_NE(full.find("\r\n     Link 1:  Type: Stub      ID: 198.18.1.0   Data: 255.255.255.0"), std::string::npos);
    EXPECT_EQ(Run("SHOW OSPF LSA=198.18.0.1 SUMMARY").find("Options:"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF LSA TYPE=NETWORK").find("LSA - none found"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF LSA AREA=0.0.0.1").find("LSA - none found"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF LSA=0.0.0.0").find("LSA - none found"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF LSA FULL SUMMARY").find("More parameters were found on the command line than expected"),
              std::string::npos);
    // An LSA that does not age shows its age starred, right-aligned in the age column.
    ospfLsaT *lsa = OwnRouterLsa();
    ASSERT_NE(lsa, nullptr);
    ospfLsaAgeSet(lsa, static_cast<uint16_t>(OSPF_LSA_DO_NOT_AGE | 5));
    EXPECT_NE(Run("SHOW OSPF LSA").find("80000001     *5     36"), std::string::npos) << Run("SHOW OSPF LSA");
}

// A very large AS-external table is printed only when the user says yes;
// the router-LSAs alone need no question.
TEST_F(ospfShowTest, LargeExternalTableAsksFirst)
{
    Router();
    ospfLsdb_g.externalCounts.lsaCount = 10001;
    const std::string asked = Run("SHOW OSPF LSA");
    EXPECT_NE(asked.find("Warning: There are 10001 External LSAs."), std::string::npos) << asked;
    EXPECT_EQ(asked.find("Area backbone:"), std::string::npos);
    cmdConfirmAnswer(CONSOLE, "y");
    EXPECT_NE(cmdDriverCollect().text(CONSOLE).find("Area backbone:"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF LSA TYPE=ROUTER").find("Area backbone:"), std::string::npos);
    ospfLsdb_g.externalCounts.lsaCount = 0;
}

TEST_F(ospfShowTest, AreaInterfaceAndRangeDisplays)
{
    EXPECT_NE(Run("SHOW OSPF AREA").find("AREA - none found"), std::string::npos);
    Router();
    const struct {
        const char *line;
        const char *expected;
    } cases[] = {
        {"SHOW OSPF AREA", "\r\nBackbone         Active       None            No             1       Send"},
        {"SHOW OSPF AREA=BACKBONE", "\r\n  Ranges:\r\n    Range ....................... 198.18.1.0"},
        {"SHOW OSPF AREA=BACKBONE", "\r\n    vlan1:\r\n      Type ...................... Broadcast"},
        {"SHOW OSPF AREA FULL SUMMARY", "More parameters were found on the command line than expected"},
        {"SHOW OSPF INTERFACE", "\r\nvlan1    Enabled   Backbone         DR        198.18.1.1       None"},
        {"SHOW OSPF INTERFACE=vlan1", "\r\n  Hello interval ................ 1 second"},
        {"SHOW OSPF INTERFACE=vlan1", "\r\n  Router dead interval .......... 3 seconds"},
        {"SHOW OSPF INTERFACE AREA=0.0.0.1", "INTERFACE - none found"},
        {"SHOW OSPF NEIGHBOUR", "NEIGHBOUR - none found"},
        {"SHOW OSPF RANGE", "\r\n198.18.1.0         Active    255.255.255.0    Backbone         Advertise"},
        {"SHOW OSPF RANGE AREA=0.0.0.1", "RANGE - none found"},
        {"SHOW OSPF STUB", "STUB - none found"},
        {"SHOW OSPF SUMMARYADDRESS", "SUMMARY - none found"},
        {"SHOW OSPF REDISTRIBUTE", "No REDISTRIBUTE currently available or configured"},
        {"SHOW OSPF MD5KEY INTERFACE=vlan1", "\r\nvlan1       -\r\n"},
        {"SHOW OSPF ROUTE", "ROUTE - none found"},
    };
    for (const auto &c : cases)
        EXPECT_NE(Run(c.line).find(c.expected), std::string::npos) << c.line << "\n" << Run(c.line);
}

// A host learnt from an IP interface is "Dyn"; outside every range its area is "-".
TEST_F(ospfShowTest, LearntHostOutsideRanges)
{
    Router();
    ASSERT_EQ(ospfHostDynamicAdd(ipgAddr(198, 18, 9, 9), 0xFFFFFFFFu, 0, 1), 1u);
    const std::string shown = Run("SHOW OSPF STUB");
    EXPECT_NE(shown.find("\r\n198.18.9.9       255.255.255.255  Inactive  -                    1    0  Dyn"),
              std::string::npos)
        << shown;
    EXPECT_NE(Run("SHOW OSPF HOST=198.18.9.8").find("STUB - none found"), std::string::npos);
}

// Only an NSSA shows the translator lines, the timer only while it runs.
TEST_F(ospfShowTest, NssaTranslatorLinesInAreaDetails)
{
    Run("ADD OSPF AREA=BACKBONE");
    Run("ADD OSPF AREA=0.0.0.2 STUBAREA=NSSA NSSASTABILITY=60");
    ospfAreaT *nssa = ospfAreaFind(ipgAddr(0, 0, 0, 2));
    ASSERT_NE(nssa, nullptr);
    nssa->nssaTranslatorState = OSPF_NSSA_PENDING;
    utlTimerTimeoutSet(&nssa->stabilityTimer, 60);
    utlTimerStart(&nssa->stabilityTimer);
    const std::string shown = Run("SHOW OSPF AREA=0.0.0.2");
    for (const char *line : {"\r\n  NSSA .......................... Yes", "\r\n    Role ........................ CANDIDATE",
                             "\r\n    Stability Interval .......... 60", "\r\n    State ....................... PENDING",
                             "\r\n    Timer Running. Expires in ... 60s"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
    utlTimerStop(&nssa->stabilityTimer);
    EXPECT_EQ(Run("SHOW OSPF AREA=0.0.0.2").find("Timer Running"), std::string::npos);
    EXPECT_EQ(Run("SHOW OSPF AREA=BACKBONE").find("Role"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF AREA").find("\r\n0.0.0.2          Inactive     None            NSSA"), std::string::npos);
}

TEST_F(ospfShowTest, EventListShowsDelaysNamesAndArguments)
{
    EXPECT_NE(Run("SHOW OSPF DEBUG=TIMER").find("\r\nNo OSPF timers running\r\n"), std::string::npos);
    EXPECT_NE(Run("SHOW OSPF DEBUG=SPF").find("\r\nNo SPF lists to display\r\n"), std::string::npos);
    Router();
    ospfEventAdd(OSPF_EV_ROUTER_LSA, 25, 0, [](uintptr_t, uintptr_t) {});
    const std::string shown = Run("SHOW OSPF DEBUG");
    EXPECT_NE(shown.find("\r\nOSPF event timers\r\nDelay      Event         Argument\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(".1   HELLO         Int: vlan1\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("REFRESHLSA    LSA: Router, 198.18.0.1, area=0.0.0.0\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("    2.5   **** Invalid timer event ****\r\n"), std::string::npos) << shown;
    // The calculation has run: the backbone's SPF list holds this router.
    EXPECT_NE(shown.find("\r\nOSPF SPF list\r\nArea            Vertex ID       Type Dist  #NH Next hop        Int\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("\r\n0.0.0.0         198.18.0.1      Rou     0   0\r\n"), std::string::npos) << shown;
    EXPECT_EQ(Run("SHOW OSPF DEBUG=TIMER").find("SPF list"), std::string::npos);
}

}  // namespace
