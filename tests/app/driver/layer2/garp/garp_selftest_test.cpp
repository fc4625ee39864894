// The self tests behind SHOW GARP PCTEST on the in-process unit: the
// loop-back of one message through the receive path, the thirteen PDU
// bodies through the format check and the reader, the two
// reorganisations, and the request checks of the command (port, event,
// GMRP and attachment information). The tests that build records of
// their own never touch a live application or the application list.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "cmd.h"
#include "garp_unit.h"
#include "garptest.h"
#include "utlcmd.h"

namespace {

class GarpSelfTest : public garpUnitTest {
protected:
    // Runs a command line as the console does; what it printed.
    static std::string Line(std::string line)
    {
        line += "\r";
        cmdContextT context{};
        context.line = line.data();
        context.lineLimit = line.data() + line.size();
        context.handle = SWITCH_CONSOLE;
        context.privilege = 2;
        context.mode = CMD_MODE_EXECUTE;
        utlCmdItemT item{};
        cmdServiceSelectTable(&context, utlCmdVerbTable_g, &item);
        return Console();
    }
    // The applications of the list, in order.
    static std::vector<garpApplicationT *> Apps()
    {
        std::vector<garpApplicationT *> apps;
        garpEachApp(garpApplicationList_f, [&](garpApplicationT *app) { apps.push_back(app); });
        return apps;
    }
    // The text between "Case n:" and the next case (or the end).
    static std::string CaseText(const std::string &text, uint32_t n)
    {
        const std::string mark = "\r\nCase " + std::to_string(n) + ":\r\n";
        const size_t at = text.find(mark);
        if (at == std::string::npos)
            return {};
        const size_t next = text.find("\r\nCase ", at + mark.size());
        return text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    }
    // The reader's verdict lines of a case, in order.
    static std::vector<std::string> Verdicts(const std::string &caseText)
    {
        static const char *const WORDS[] = {"Bad Attribute Type", "Bad Attribute Length", "Bad Attribute Event",
                                            "Attribute Good!"};
        std::vector<std::string> found;
        std::istringstream lines(caseText);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            for (const char *word : WORDS) {
                if (line == word)
                    found.push_back(line);
            }
        }
        return found;
    }
    // The "slot = VID" pairs of test 3 after case n's title: before and after.
    static std::vector<std::pair<uint32_t, uint32_t>> GvdSlots(const std::string &text, uint32_t n)
    {
        const size_t at = text.find("Test case " + std::to_string(n) + ":");
        std::vector<std::pair<uint32_t, uint32_t>> slots;
        if (at == std::string::npos)
            return slots;
        std::istringstream lines(text.substr(at));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line) && slots.size() < GARP_GID_COUNT) {
            unsigned slot = 0, before = 0, again = 0, after = 0;
            if (std::sscanf(line.c_str(), "orig.data[%u] = %u | reor.data[%u] = %u", &slot, &before, &again,
                            &after) == 4) {
                EXPECT_EQ(slot, slots.size());
                slots.emplace_back(before, after);
            }
        }
        return slots;
    }
    // The applicant and registrar of test 4's first port at the index,
    // after case n's title ("Original Gid" for n = 0).
    static std::string GidRow(const std::string &text, uint32_t n, uint32_t index)
    {
        const std::string title = n == 0 ? "Original Gid" : "Test case " + std::to_string(n) + ":";
        size_t at = text.find(title);
        if (at == std::string::npos)
            return {};
        std::istringstream lines(text.substr(at));
        for (std::string line; std::getline(lines, line);) {
            unsigned port = 0, row = 0;
            char app[8] = {}, reg[8] = {};
            if (std::sscanf(line.c_str(), " %u | %u | %7s %7s", &port, &row, app, reg) == 4 && row == index)
                return std::string(app) + "/" + reg;
        }
        return {};
    }
};

TEST_F(GarpSelfTest, PduCasesAreJudgedAndReadAsTheirOctetsSay)
{
    const std::vector<garpApplicationT *> before = Apps();
    const garpCountersT counters = app_->counters;
    garpTestDispatch(GARP_TEST_PDU, 0, 0, 0);
    const std::string text = Console();
    EXPECT_NE(text.find("\r\n\r\nTesting GARP PDU handling functions\r\n===================================\r\n"),
              std::string::npos);
    const std::map<uint32_t, std::vector<std::string>> good = {
        {4, {"Attribute Good!"}},
        {8, {"Bad Attribute Length"}},
        {9, {"Bad Attribute Type"}},
        {10, {"Attribute Good!"}},
        {11, {"Bad Attribute Length"}},
        {12, {"Bad Attribute Length"}},
        {13, {"Attribute Good!", "Attribute Good!"}},
    };
    for (uint32_t n = 1; n <= 13; ++n) {
        const std::string c = CaseText(text, n);
        ASSERT_FALSE(c.empty()) << "case " << n;
        EXPECT_NE(c.find(n >= 10 ? ":\r\n--------\r\n" : ":\r\n-------\r\n"), std::string::npos) << c;
        EXPECT_NE(c.find(" Rx: "), std::string::npos) << "the hex dump of case " << n;
        if (auto g = good.find(n); g != good.end()) {
            EXPECT_NE(c.find("\r\nFormat = GOOD. Reading attributes from PDU ...\r\n"), std::string::npos) << c;
            EXPECT_EQ(Verdicts(c), g->second) << c;
        } else {
            EXPECT_NE(c.find("\r\nFormat = BAD\r\n"), std::string::npos) << c;
            EXPECT_TRUE(Verdicts(c).empty()) << c;
        }
    }
    // Case 10's VID is out of range yet read: the reader checks no range.
    EXPECT_NE(CaseText(text, 10).find("Value: 61440"), std::string::npos);
    EXPECT_NE(CaseText(text, 13).find("Value: 770"), std::string::npos);
    // Read by an application of the test's own: the live ones keep their counters.
    EXPECT_EQ(Apps(), before);
    EXPECT_EQ(std::memcmp(&app_->counters, &counters, sizeof counters), 0);
}

TEST_F(GarpSelfTest, PduTestLeavesALiveApplicationOfTheSameNameAlone)
{
    garpRegisterStp("TestPdu");
    garpApplicationT *live = garpAppFind("TestPdu");
    ASSERT_NE(live, nullptr);
    const switchPortMapT ports = Ports({1, 2});
    garpGvrAddPorts(live, &ports);
    garpAppEnable(live, SWITCH_CONSOLE);
    const std::vector<garpApplicationT *> before = Apps();
    const garpCountersT counters = live->counters;
    garpTestDispatch(GARP_TEST_PDU, 0, 0, 0);
    EXPECT_NE(Console().find("Case 13:"), std::string::npos);
    EXPECT_EQ(garpAppFind("TestPdu"), live);
    EXPECT_EQ(Apps(), before);
    EXPECT_EQ(live->enabled, 1u);
    EXPECT_NE(garpPortRecord(live, Port(2)), nullptr);
    EXPECT_EQ(std::memcmp(&live->counters, &counters, sizeof counters), 0);
    garpGvrStpDestroy("TestPdu");
}

TEST_F(GarpSelfTest, PduTestWithoutAnAttachedVlanOnPortZeroPrintsOnlyItsTitle)
{
    // Port 0 is only in VLAN 1: without GARP's attachment there no header can be built.
    auto *attach = reinterpret_cast<garpVlanAttachT *>(utlListFindRemove(garpVlanAttachList_f, 1));
    ASSERT_NE(attach, nullptr);
    garpTestDispatch(GARP_TEST_PDU, 0, 0, 0);
    const std::string text = Console();
    utlListAppendTail(garpVlanAttachList_f, reinterpret_cast<uintptr_t>(attach));
    EXPECT_EQ(text, "\r\n\r\nTesting GARP PDU handling functions\r\n===================================\r\n");
    EXPECT_EQ(Apps().size(), 1u);
}

TEST_F(GarpSelfTest, LoopBackRegistersTheVidOnThePort)
{
    Enable();
    garpTestRequestT request{};
    request.valueGiven = 1;
    request.value = 42;
    request.portGiven = 1;
    request.portDisplay = 3;
    std::snprintf(request.event, sizeof request.event, "JI");
    const uint32_t rxTotal = app_->counters.rxTotal;
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &request), 1u);
    const std::string text = Console();
    EXPECT_NE(text.find("\r\n\r\nSending GARP PDU packet to GARP module\r\n======================================\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Tx:  0180c200 0021"), std::string::npos) << text;
    EXPECT_NE(text.find("Event: JoinIn        Value: 42"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nCalling garpRxPktPort() ...\r\n\r\n"), std::string::npos);
    EXPECT_EQ(app_->counters.rxTotal, rxTotal + 1);
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_JOIN_IN], 1u);
    ASSERT_TRUE(Known(42));
    EXPECT_EQ(Machine(3, 42).registrar, GARP_REG_IN);
    EXPECT_EQ(std::memcmp(Rec(3)->lastPduOrigin, MAC, 6), 0);
}

TEST_F(GarpSelfTest, LoopBackWithTheDefaultsSendsJoinEmptyForVid42OnPortZero)
{
    Enable();
    const garpTestRequestT defaults{};
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &defaults), 1u);
    EXPECT_NE(Console().find("Event: JoinEmpty     Value: 42"), std::string::npos);
    ASSERT_TRUE(Known(42));
    EXPECT_EQ(Machine(1, 42).registrar, GARP_REG_IN);
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_JOIN_EMPTY], 1u);
}

TEST_F(GarpSelfTest, AnUnknownEventWordFallsBackToJoinEmpty)
{
    Enable();
    garpTestRequestT request{};
    std::snprintf(request.event, sizeof request.event, "xx");
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &request), 1u);
    const std::string text = Console();
    EXPECT_EQ(text.find("garpTestPostHandler: Event xx is not valid; default is JoinEmpty\r\n"), 0u) << text;
    EXPECT_NE(text.find("Event: JoinEmpty     Value: 42"), std::string::npos);
    EXPECT_EQ(app_->counters.rxMsg[GARP_PDU_JOIN_EMPTY], 1u);
}

TEST_F(GarpSelfTest, APortNotInstalledRunsNothing)
{
    Enable();
    garpTestRequestT request{};
    request.portGiven = 1;
    request.portDisplay = 99;
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &request), 0u);
    EXPECT_EQ(Console(), "garpTestPostHandler: Port 99 is not installed\r\n");
    EXPECT_EQ(app_->counters.rxTotal, 0u);
    EXPECT_FALSE(Known(42));
}

TEST_F(GarpSelfTest, LoopBackWithoutTheDefaultApplicationStopsWithAnError)
{
    garpGvrStpDestroy("default");
    garpRegisterStp("CIST");
    garpTestDispatch(GARP_TEST_PKT, 42, Port(3), GARP_PDU_JOIN_IN);
    const std::string text = Console();
    EXPECT_NE(text.find("garpTestPkt: GVRP application \"default\" does not exist\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Calling garpRxPktPort"), std::string::npos);
    EXPECT_EQ(text.find(" Tx: "), std::string::npos);
    garpApplicationT *cist = garpAppFind("CIST");
    ASSERT_NE(cist, nullptr);
    EXPECT_EQ(cist->counters.rxTotal, 0u);
    garpGvrStpDestroy("CIST");
    garpRegisterStp("default");
}

TEST_F(GarpSelfTest, GvdReorganisationKeepsWhatEachVectorSays)
{
    garpTestDispatch(GARP_TEST_GVD, 0, 0, 0);
    const std::string text = Console();
    EXPECT_EQ(text.find("\r\n\r\nReorganising arrays, GVD\r\n========================\r\n"), 0u);
    EXPECT_NE(text.find("\r\nTest case 3: First element FALSE; others TRUE\r\n"
                        "---------------------------------------------\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("orig.data[  7] = 49 | reor.data[  7] = 49\r\n"), std::string::npos);
    for (uint32_t n = 1; n <= 4; ++n) {
        const auto slots = GvdSlots(text, n);
        ASSERT_EQ(slots.size(), GARP_GID_COUNT) << "case " << n;
        for (uint32_t slot = 0; slot < GARP_GID_COUNT; ++slot) {
            EXPECT_EQ(slots[slot].first, 42 + slot);
            uint32_t expected = 0;
            if (n == 1)
                expected = 42 + slot;
            else if (n == 3)
                expected = slot < 99 ? 43 + slot : 0;
            else if (n == 4)
                expected = slot == 0 ? 42 : slot == 1 ? 141 : 0;
            EXPECT_EQ(slots[slot].second, expected) << "case " << n << " slot " << slot;
        }
    }
}

TEST_F(GarpSelfTest, GidReorganisationRunsOnAPrivateApplication)
{
    const std::vector<garpApplicationT *> before = Apps();
    garpTestDispatch(GARP_TEST_GID, 0, 0, 0);
    const std::string text = Console();
    EXPECT_EQ(text.find("\r\n\r\nReorganising arrays, GID\r\n========================\r\n"
                        "Original Gid\r\n------------\r\n"
                        "  Port | GID Index  |  App   Reg\r\n  ------------------------------\r\n"
                        "    1  |     0      |  Lo    Mt \r\n"),
              0u)
        << text.substr(0, 400);
    // Three ports of 100 rows, five times.
    size_t rows = 0;
    for (size_t at = text.find("      |  "); at != std::string::npos; at = text.find("      |  ", at + 1))
        ++rows;
    EXPECT_EQ(rows, 5 * 3 * GARP_GID_COUNT);
    EXPECT_EQ(GidRow(text, 0, 5), "Ap/In");
    EXPECT_EQ(GidRow(text, 1, 9), "Aa/L3");
    EXPECT_EQ(GidRow(text, 3, 0), "Qo/L1");
    EXPECT_EQ(GidRow(text, 3, 98), "Va/Lv");
    EXPECT_EQ(GidRow(text, 4, 0), "Lo/Mt");
    EXPECT_EQ(GidRow(text, 4, 1), "Va/Lv");
    const garpGidMachineT initial = garpGidMachineInitial();
    const auto trimmed = [](std::string name) { return name.substr(0, name.find(' ')); };
    const std::string fresh =
        trimmed(garpApplicantName(&initial)) + "/" + trimmed(garpRegistrarName(initial.registrar));
    EXPECT_EQ(GidRow(text, 2, 0), fresh);
    EXPECT_EQ(GidRow(text, 4, 2), fresh);
    EXPECT_EQ(Apps(), before);
    EXPECT_EQ(garpAppFind("test"), nullptr);
}

TEST_F(GarpSelfTest, GmrpAndAttachmentInformation)
{
    garpTestRequestT request{};
    request.gmrp = 1;
    request.attach = 1;
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &request), 1u);
    EXPECT_EQ(Console(), "\r\n GARP Information\r\n" + std::string(75, '-') +
                             "\r\n GMRP Creation ............. ENABLED\r\n Size of Database .......... 100\r\n");
    request.gmrp = 0;
    EXPECT_EQ(garpTestPostRun(SWITCH_CONSOLE, &request), 1u);
    const garpVlanAttachT *one = garpVlanAttachFind(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Console(), "\r\n GARP Attachment Information\r\n" + std::string(75, '-') +
                             "\r\n\r\n Attachment VID ............ 1\r\n Attachment ProtocolId ..... " +
                             std::to_string(one->slot) + "\r\n\r\n");
}

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(GarpSelfTest, ShowGarpPctestAtTheCommandLine)
{
    Enable();
    const std::string pdu = Line("show garp=gvrp pctest=2");
    EXPECT_EQ(Count(pdu, "\r\nFormat = BAD\r\n"), 6u);
    EXPECT_EQ(Count(pdu, "\r\nFormat = GOOD. Reading attributes from PDU ...\r\n"), 7u);
    // Parameters in any order, the event word in any letter case.
    Line("show garp pctest e=JI p=3 v=42");
    ASSERT_TRUE(Known(42));
    EXPECT_EQ(Machine(3, 42).registrar, GARP_REG_IN);
    EXPECT_EQ(Line("show garp pctest p=99"), "garpTestPostHandler: Port 99 is not installed\r\n");
    const std::string gvd = Line("show garp pctest=3 e=" + std::string(34, 'x'));
    EXPECT_EQ(gvd.find("garpTestPostHandler: Event " + std::string(34, 'x') +
                       " is not valid; default is JoinEmpty\r\n"),
              0u);
    EXPECT_NE(gvd.find("Reorganising arrays, GVD"), std::string::npos);
    // GMRP comes before ATTACH; neither runs a test.
    const std::string gmrp = Line("show garp pctest=2 attach gmrp");
    EXPECT_EQ(gmrp.find("\r\n GARP Information\r\n"), 0u) << gmrp;
    EXPECT_EQ(gmrp.find("Attachment"), std::string::npos);
    EXPECT_EQ(gmrp.find("Case 1:"), std::string::npos);
    EXPECT_NE(Line("show garp pctest attach").find(" Attachment VID ............ 1\r\n"), std::string::npos);
}

TEST_F(GarpSelfTest, ShowGarpPctestRefusesBadParametersAndRunsNothing)
{
    Enable();
    const struct {
        std::string line;
        const char *error;
    } cases[] = {
        // An event word longer than its 34-character field.
        {"show garp pctest e=" + std::string(35, 'x'), "Error (3091256): Parameter E, too long."},
        {"show garp pctest v=1", "Error (3091016)"},
        {"show garp pctest e=ji e=je", "Error (3091000)"},
    };
    for (const auto &c : cases) {
        const std::string text = Line(c.line);
        EXPECT_NE(text.find(c.error), std::string::npos) << c.line << ": " << text;
        EXPECT_EQ(text.find("Sending GARP PDU"), std::string::npos) << c.line;
    }
    EXPECT_EQ(app_->counters.rxTotal, 0u);
    EXPECT_FALSE(Known(42));
}

TEST_F(GarpSelfTest, OtherTestNumbersRunNothing)
{
    garpTestDispatch(5, 42, 0, 1);
    garpTestDispatch(0, 42, 0, 1);
    EXPECT_EQ(Console(), "");
}

}  // namespace
