// SHOW RSVP's displays line by line: the summary, the counters, the
// interface table, and the path and reservation states in their order.
#include <gtest/gtest.h>

#include <cstring>

#include "rsvpcmd_fixture.h"

namespace {

class rsvpCmdShowTest : public rsvpCmdTest {
protected:
    template <typename T>
    static void BodySet(T *object, const rsvpBytesT &body)
    {
        object->length = static_cast<uint32_t>(body.size());
        std::memcpy(object->body, body.data(), body.size());
    }

    static rsvpPathStateT *Path(rsvpSessionT *session, uint32_t sender, uint16_t port, const rsvpTestBucketT &tspec)
    {
        rsvpPathStateT *path = rsvpPathStateCreate(session, sender, port, IfCode(VID10), sender, 0);
        path->tspec = rsvpTspecAlloc();
        BodySet(path->tspec, Body(rsvpTestMsg(RSVP_MSG_PATH).SenderTspec(tspec)));
        return path;
    }

    static rsvpResvStateT *Resv(rsvpSessionT *session, uint32_t vid, uint8_t style, const rsvpBytesT &flowspec)
    {
        rsvpResvStateT *resv = rsvpResvStateCreate(session, HOST20, IfCode(vid), style, IfCode(vid));
        resv->flowspec = rsvpFlowspecAlloc();
        BodySet(resv->flowspec, flowspec);
        return resv;
    }
};

TEST_F(rsvpCmdShowTest, Summary)
{
    ASSERT_TRUE(Has(Run("enable rsvp interface=vlan10"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=state"), DONE));
    rsvpCounters_g.reservations = 2;
    rsvpSessionT *session = rsvpSessionCreate(HOST20, 17, 5000);
    Path(session, HOST10, 4000, {});
    EXPECT_EQ(Run("show rsvp"), "\r\nRSVP\r\n"
                                "----------------------------------------\r\n"
                                "Enabled ...................... Yes\r\n"
                                "Debug ........................ State\r\n"
                                "Debug Port ................... PORT 16\r\n"  // the test's console: no session record
                                "Number of Reservations ....... 2\r\n"
                                "\r\n"
                                "Interfaces:\r\n"
                                "Number ....................... 3\r\n"
                                "Number Enabled ............... 1\r\n"
                                "\r\n"
                                "State:\r\n"
                                "Number of Sessions ........... 1\r\n"
                                "Number of Paths .............. 1\r\n"
                                "Number of Reservations ....... 0\r\n"
                                "----------------------------------------\r\n");
}

// Every counter under its own name: each gets a value of its own.
TEST_F(rsvpCmdShowTest, CountersByName)
{
    const char *names[] = {"inPath",        "outPath",          "inResv",        "outResv",
                           "inPathErr",     "outPathErr",       "inResvErr",     "outResvErr",
                           "inPathTear",    "outPathTear",      "inResvTear",    "outResvTear",
                           "inResvConf",    "outResvConf",      "fwdResv",       "fwdPathErr",
                           "fwdResvErr",    "fwdResvTear",      "errVersion",    "errChecksum",
                           "errLength",     "errBadObject",     "errOrder",      "errUnknownObject",
                           "errNoSession",  "errNoStyle",       "errNoFlowDesc", "errBadStyle",
                           "errDestPortConflict", "errSrcPortConflict", "errNoSessionState", "errStyleConflict",
                           "errNoPathState", "errTTLZero",      "errNoRoute"};
    rsvpCountersT &c = rsvpCounters_g;
    uint32_t *values[] = {&c.inPath,        &c.outPath,       &c.inResv,         &c.outResv,
                          &c.inPathErr,     &c.outPathErr,    &c.inResvErr,      &c.outResvErr,
                          &c.inPathTear,    &c.outPathTear,   &c.inResvTear,     &c.outResvTear,
                          &c.inResvConf,    &c.outResvConf,   &c.fwdResv,        &c.fwdPathErr,
                          &c.fwdResvErr,    &c.fwdResvTear,   &c.errVersion,     &c.errChecksum,
                          &c.errLength,     &c.errBadObject,  &c.errOrder,       &c.errUnknownObject,
                          &c.errNoSession,  &c.errNoStyle,    &c.errNoFlowDesc,  &c.errBadStyle,
                          &c.errDestPortConflict, &c.errSrcPortConflict, &c.errNoSessionState, &c.errStyleConflict,
                          &c.errNoPathState, &c.errTTLZero,   &c.errNoRoute};
    static_assert(std::size(names) == std::size(values));
    for (uint32_t k = 0; k < std::size(values); ++k)
        *values[k] = 1000 + k;
    const std::string shown = Run("show rsvp counter");
    EXPECT_EQ(shown.rfind("\r\nRSVP Counters\r\n" + std::string(79, '-') + "\r\nPackets:\r\n", 0), 0u) << shown;
    EXPECT_TRUE(Has(shown, "\r\n\r\nErrors:\r\n")) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 83), "\r\n" + std::string(79, '-') + "\r\n");
    for (uint32_t k = 0; k < std::size(names); ++k) {
        const size_t at = shown.find(std::string(" ") + names[k] + " .");
        ASSERT_NE(at, std::string::npos) << names[k];
        const size_t value = shown.find_first_of("0123456789", at + std::strlen(names[k]) + 1);
        EXPECT_EQ(shown.substr(value, 4), std::to_string(1000 + k)) << names[k];
    }
}

TEST_F(rsvpCmdShowTest, InterfaceTable)
{
    const std::string head = "\r\nRSVP Interfaces\r\n\r\n"
                             "                    Maximum       Reserved       No. of\r\n"
                             "Interface  Enabled  Bandwidth(%)  Bandwidth(%)   Reservations  Debug     Encap\r\n" +
                             std::string(78, '-') + "\r\n";
    const std::string rule = std::string(78, '-') + "\r\n";
    ASSERT_TRUE(Has(Run("enable rsvp interface=vlan10"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=pkt,resv interface=vlan10"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=resv interface=vlan20"), DONE));
    ASSERT_TRUE(Has(Run("set rsvp interface=vlan30 encapsulation=udp maxbandwidth=100"), DONE));
    Interface(VID10)->speedBps = 100000000;
    Interface(VID10)->reservedBps = 50000000;
    Interface(VID10)->reservations = 12;
    // Half a percent: under one, and not 0.
    Interface(VID20)->speedBps = 100000000;
    Interface(VID20)->reservedBps = 500000;
    Interface(VID20)->reservations = 1;
    const std::string vlan10 = "vlan10       Yes       75            50             12         Pkt+Resv  RAW\r\n";
    const std::string vlan20 = "vlan20       No       75           < 1              1         Resv      RAW\r\n";
    const std::string vlan30 = "vlan30       No      100             0              0         None      UDP\r\n";
    EXPECT_EQ(Run("show rsvp interface"),
              head + "Dynamic      No       75             0              0         None      RAW\r\n" + vlan10 +
                  vlan20 + vlan30 + rule);
    EXPECT_EQ(Run("show rsvp interface=vlan20"), head + vlan20 + rule);

    for (uint32_t vid : {VID10, VID20, VID30})
        rsvpInterfaceDelete(Index(vid));
    EXPECT_EQ(Run("show rsvp interface"),
              "\r\nInfo (1076058): No RSVP interfaces currently available or configured.\r\n");
}

// Path states by sender address, then port, over all sessions; a session
// repeated from the row above is left blank.
TEST_F(rsvpCmdShowTest, PathStates)
{
    EXPECT_TRUE(Has(Run("show rsvp path"), "No path state currently available or configured"));
    rsvpSessionT *udp = rsvpSessionCreate(HOST20, 17, 5000);
    rsvpSessionT *tcp = rsvpSessionCreate(HOST30, 6, 80);
    Path(udp, HOST10, 4001, {1000, 2000, 3000, 64, 1500});
    Path(tcp, HOST10, 4000, {1, 2, 3, 4, 5});
    Path(udp, ipgAddr(198, 18, 90, 3), 0, {125000.9f, 2000, 1e12f, 64, 1500});
    Path(udp, ipgAddr(10, 0, 0, 1), 7, {});
    const std::string rule = std::string(78, '-') + "\r\n";
    EXPECT_EQ(Run("show rsvp path"),
              "\r\nPath State\r\n\r\n"
              "Session                    Senders              TSpec\r\n" + rule +
              "198.18.91.2:5000 UDP       10.0.0.1:7           [t,125000,2000,250000,64,1500]\r\n"
              "198.18.92.2:80 TCP         198.18.90.2:4000     [t,1,2,3,4,5]\r\n"
              "198.18.91.2:5000 UDP       198.18.90.2:4001     [t,1000,2000,3000,64,1500]\r\n"
              "                           198.18.90.3:0        [t,125000,2000,4294967295,64,1500]\r\n" + rule);
}

// Reservation states by outgoing interface, then style; the peak rate
// prints Inf when it is infinite, Guaranteed bodies with R and S.
TEST_F(rsvpCmdShowTest, ReservationStates)
{
    EXPECT_TRUE(Has(Run("show rsvp resv"), "No reservation state currently available or configured"));
    rsvpSessionT *udp = rsvpSessionCreate(HOST20, 17, 5000);
    rsvpSessionT *tcp = rsvpSessionCreate(HOST30, 6, 80);
    Path(udp, HOST10, 4000, {});
    Path(tcp, HOST10, 4000, {});
    const float infinity = std::numeric_limits<float>::infinity();
    Resv(udp, VID30, RSVP_STYLE_FF, Body(rsvpTestMsg(RSVP_MSG_RESV).FlowspecCl({100, 200, 300, 64, 1500})));
    Resv(udp, VID20, RSVP_STYLE_WF, Body(rsvpTestMsg(RSVP_MSG_RESV).FlowspecCl({125000, 2000, infinity, 64, 1500})));
    Resv(tcp, VID20, RSVP_STYLE_FF,
         Body(rsvpTestMsg(RSVP_MSG_RESV).FlowspecGuaranteed({1, 2, 3, 4, 5}, 6000, 7)));
    const std::string rule = std::string(80, '-') + "\r\n";
    EXPECT_EQ(Run("show rsvp reservation"),
              "\r\nReservation State\r\n\r\n"
              "Session                    Interface  Style  Flow Spec\r\n" + rule +
              "198.18.92.2:80 TCP         vlan20      FF    [g,1,2,3,4,5,6000,7]\r\n"
              "198.18.91.2:5000 UDP       vlan20      WF    [cl,125000,2000,Inf,64,1500]\r\n"
              "                           vlan30      FF    [cl,100,200,300,64,1500]\r\n" + rule);
    EXPECT_TRUE(Has(Run("show rsvp resv path"), "Parameters PATH and RESV are mutually exclusive"));
}

// The displays and state lines of what real messages made: a Path from
// h1 through vlan10 and an FF Resv from h2 on vlan20, admitted there.
TEST_F(rsvpCmdShowTest, DisplaysOfReceivedPathAndResv)
{
    ASSERT_TRUE(Has(Run("enable rsvp interface=vlan20"), DONE));
    ASSERT_TRUE(Has(Run("set rsvp interface=vlan20 maxbandwidth=50"), DONE));
    DebugOn(RSVP_DEBUG_STATE);
    Receive(rsvpTestPath(HOST20, 17, 5000, HOST10, 4000, HOST10, 1).Datagram(HOST10, HOST20), VID10);
    const std::string state = Debug();
    EXPECT_TRUE(Has(state, "Path State Added, Session: 198.18.91.2:5000 UDP, Sender: 198.18.90.2:4000\r\n"
                           "          In Interface ..... vlan10\r\n"
                           "          Out Interface(s).. vlan20\r\n"
                           "          Previous Hop...... IP Address: 198.18.90.2  LIH: 0x00000001  UDP: No\r\n"))
        << state;
    Receive(rsvpTestResv(HOST20, 17, 5000, HOST20, IfCode(VID20), RSVP_STYLE_FF)
                .FlowspecCl({125000, 2000, 250000, 64, 1500})
                .FilterSpec(HOST10, 4000)
                .Datagram(HOST20, OWN20, 63, false),
            VID20);
    EXPECT_TRUE(Has(Debug(), "Resv State Added, Session: 198.18.91.2:5000 UDP, Next Hop: 198.18.91.2\r\n"));
    EXPECT_TRUE(Has(Run("show rsvp path"),
                    "198.18.91.2:5000 UDP       198.18.90.2:4000     [t,125000,2000,250000,64,1500]\r\n"));
    EXPECT_TRUE(Has(Run("show rsvp resv"),
                    "198.18.91.2:5000 UDP       vlan20      FF    [cl,125000,2000,250000,64,1500]\r\n"));
    // 1 Mbit/s of 100.
    EXPECT_TRUE(Has(Run("show rsvp interface=vlan20"),
                    "vlan20       Yes       50             1              1         None      RAW\r\n"));
    const std::string summary = Run("show rsvp");
    EXPECT_TRUE(Has(summary, "Number of Reservations ....... 1\r\n\r\nInterfaces:")) << summary;
    EXPECT_TRUE(Has(summary, "Number of Paths .............. 1\r\nNumber of Reservations ....... 1\r\n")) << summary;
}

}  // namespace
