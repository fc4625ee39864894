// RSVP debugging: ENABLE and DISABLE RSVP DEBUG with and without an
// interface, SHOW DEBUG and DISABLE DEBUG through the shell's registry, the
// end of the debug port's terminal, and the debug lines themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "rsvpcmd_fixture.h"

namespace {

class rsvpCmdDebugTest : public rsvpCmdTest {
protected:
    static uint32_t Bits(uint32_t vid) { return Interface(vid)->debug; }

    // A path state of session 198.18.91.2/UDP/5000 from HOST10 through
    // vlan10, with a TSPEC and, when given, an ADSPEC body.
    static rsvpPathStateT *Path(const rsvpBytesT &adspec = {})
    {
        rsvpSessionT *session = rsvpSessionCreate(HOST20, 17, 5000);
        rsvpPathStateT *path = rsvpPathStateCreate(session, HOST10, 4000, IfCode(VID10), HOST10, 0x0A0000);
        path->refreshPeriod = RSVP_REFRESH_PERIOD;
        path->tspec = rsvpTspecAlloc();
        const rsvpBytesT tspec = Body(rsvpTestMsg(RSVP_MSG_PATH).SenderTspec({1000, 2000, 3000, 64, 1500}));
        path->tspec->length = static_cast<uint32_t>(tspec.size());
        std::memcpy(path->tspec->body, tspec.data(), tspec.size());
        if (!adspec.empty()) {
            path->adspec = rsvpAdspecAlloc();
            path->adspec->length = static_cast<uint32_t>(adspec.size());
            std::memcpy(path->adspec->body, adspec.data(), adspec.size());
        }
        return path;
    }
};

// Without INTERFACE only EVENT and STATE count: options that need an
// interface alone are refused, and with others they are left out.
TEST_F(rsvpCmdDebugTest, OptionsWithoutAnInterface)
{
    struct caseT {
        const char *line;
        bool refused;
        uint32_t global;  // after the line, starting from none
    };
    const caseT cases[] = {
        {"enable rsvp debug=pkt", true, 0},
        {"enable rsvp debug=resv", true, 0},
        {"enable rsvp debug=packet,resv", true, 0},
        {"enable rsvp debug=event", false, RSVP_DEBUG_EVENT},
        {"enable rsvp debug=state,pkt", false, RSVP_DEBUG_STATE},
        {"enable rsvp debug", false, RSVP_DEBUG_EVENT | RSVP_DEBUG_STATE},
    };
    for (const caseT &c : cases) {
        rsvpDebugDisableAll();
        const std::string out = Run(c.line);
        EXPECT_EQ(Has(out, "Parameter INTERFACE was required in the command line but not given"), c.refused)
            << c.line << out;
        EXPECT_EQ(rsvpDebugFlags_g, c.global) << c.line;
        EXPECT_EQ(rsvpDebugHandle_g, c.refused ? RSVP_DEBUG_HANDLE_NONE : 16u) << c.line;
    }
    EXPECT_TRUE(Has(Run("disable rsvp debug=pkt"), "Parameter INTERFACE was required"));
}

// DISABLE takes EVENT and STATE off the global bits first and ends there
// when none is left; then the interface's options go, and an option no
// interface keeps leaves the global bits too.
TEST_F(rsvpCmdDebugTest, DisableClearsGlobalThenInterfaceOptions)
{
    ASSERT_TRUE(Has(Run("enable rsvp debug=all interface=vlan10"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=pkt interface=vlan20"), DONE));
    EXPECT_EQ(rsvpDebugFlags_g, RSVP_DEBUG_ALL);
    EXPECT_EQ(Bits(VID10), RSVP_DEBUG_ALL);

    // vlan20 still keeps PACKET.
    EXPECT_TRUE(Has(Run("disable rsvp debug=pkt,resv interface=vlan10"), DONE));
    EXPECT_EQ(Bits(VID10), RSVP_DEBUG_EVENT | RSVP_DEBUG_STATE);
    EXPECT_EQ(rsvpDebugFlags_g, RSVP_DEBUG_ALL & ~RSVP_DEBUG_RESV);

    // EVENT and STATE leave the global bits; PACKET stays for vlan20, so
    // vlan10 loses the options too.
    EXPECT_TRUE(Has(Run("disable rsvp debug interface=vlan10"), DONE));
    EXPECT_EQ(Bits(VID10), 0u);
    EXPECT_EQ(rsvpDebugFlags_g, RSVP_DEBUG_PACKET);
    EXPECT_EQ(rsvpDebugHandle_g, 16u);

    // The last global bit: the command ends there and vlan20 keeps its
    // option; the port is given up.
    rsvpDebugPortClose(16);
    ASSERT_TRUE(Has(Run("enable rsvp debug=event"), DONE));
    EXPECT_TRUE(Has(Run("disable rsvp debug=event,pkt interface=vlan20"), DONE));
    EXPECT_EQ(rsvpDebugFlags_g, 0u);
    EXPECT_EQ(Bits(VID20), RSVP_DEBUG_PACKET);
    EXPECT_EQ(rsvpDebugHandle_g, RSVP_DEBUG_HANDLE_NONE);

    // With no global bit set, options that name neither EVENT nor STATE
    // are still cleared on the interface.
    EXPECT_TRUE(Has(Run("disable rsvp debug=pkt interface=vlan20"), DONE));
    EXPECT_EQ(Bits(VID20), 0u);
    EXPECT_EQ(rsvpDebugFlags_g, 0u);
}

TEST_F(rsvpCmdDebugTest, PortCloseClearsTheGlobalOptionsOnly)
{
    ASSERT_TRUE(Has(Run("enable rsvp debug=all interface=vlan10"), DONE));
    rsvpDebugPortClose(17);
    EXPECT_EQ(rsvpDebugFlags_g, RSVP_DEBUG_ALL);
    rsvpDebugPortClose(16);
    EXPECT_EQ(rsvpDebugFlags_g, 0u);
    EXPECT_EQ(Bits(VID10), RSVP_DEBUG_ALL);
    const std::string shown = Run("show rsvp");
    EXPECT_TRUE(Has(shown, "Debug ........................ None\r\nDebug Port ................... None\r\n")) << shown;
}

// SHOW DEBUG and DISABLE DEBUG reach the module through the registry.
TEST_F(rsvpCmdDebugTest, ShowDebugAndDisableDebug)
{
    ASSERT_TRUE(Has(Run("enable rsvp debug=event"), DONE));
    ASSERT_TRUE(Has(Run("enable rsvp debug=pkt,resv interface=vlan20"), DONE));
    const std::string shown = Run("show debug active");
    EXPECT_TRUE(Has(shown, "RSVP")) << shown;
    EXPECT_TRUE(Has(shown, "Selected Debug Options for Module")) << shown;
    EXPECT_FALSE(Has(shown, "STATE")) << shown;
    EXPECT_TRUE(Has(shown, "vlan20")) << shown;
    EXPECT_TRUE(Has(shown, "RESV,PKT")) << shown;
    EXPECT_FALSE(Has(shown, "vlan10")) << shown;
    const std::string summary = Run("show rsvp");
    EXPECT_TRUE(Has(summary, "Debug ........................ Resv, Packet, Event\r\n")) << summary;

    shellDebugDisable(16, RSVP_MODULE_ID);
    EXPECT_EQ(rsvpDebugFlags_g, 0u);
    EXPECT_EQ(Bits(VID20), 0u);
    EXPECT_FALSE(Has(Run("show debug active"), "Selected Debug Options"));
}

// A packet line needs the PACKET option on the interface it crosses (the
// router itself always has it); the global PACKET bit puts a blank line
// before it.
TEST_F(rsvpCmdDebugTest, PacketLinesFollowTheInterfaceOption)
{
    const rsvpBytesT datagram = rsvpTestPath(HOST20, 17, 5000, HOST10, 4000, HOST10).Datagram(HOST10, HOST20);
    const uint8_t *ip = datagram.data();
    const uint8_t *rsvp = ip + 24;
    DebugOn(RSVP_DEBUG_EVENT);
    Interface(VID10)->debug = RSVP_DEBUG_PACKET;
    Interface(VID20)->debug = RSVP_DEBUG_RESV;
    rsvpDebugPacket("Rx", ip, rsvp, 0, IfCode(VID20));
    EXPECT_EQ(Debug(), "");
    rsvpDebugPacket("Rx", ip, rsvp, 0, IfCode(VID10));
    EXPECT_EQ(Debug(), "Pkt Rx RAW Path On: vlan10  From: 198.18.90.2  To: 198.18.91.2\r\n");
    DebugOn(RSVP_DEBUG_PACKET);
    rsvpDebugPacket("Fd", ip, rsvp, 1, RSVP_IF_CODE_LOCAL);
    EXPECT_EQ(Debug(), "\r\nPkt Fd UDP Path On: Local  From: 198.18.90.2  To: 198.18.91.2\r\n");
}

// The state lines, with the ADSPEC fragment by fragment: a general
// fragment with its break bit and unknown latency, a Guaranteed fragment
// and a Controlled-Load one.
TEST_F(rsvpCmdDebugTest, PathStateLinesWithTheAdspec)
{
    const rsvpBytesT adspec = {
        0x00, 0x00, 0x00, 0x13,                                           // message header, 19 words
        0x01, 0x80, 0x00, 0x08,                                           // general, broken, 8 words
        0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,                   // IS hops 2
        0x06, 0x00, 0x00, 0x01, 0x49, 0x98, 0x96, 0x80,                   // bandwidth 1.25e6
        0x08, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF,                   // latency unknown
        0x0A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x05, 0xDC,                   // MTU 1500
        0x02, 0x00, 0x00, 0x08,                                           // Guaranteed, 8 words
        0x85, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0B,                   // Ctot 11
        0x86, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0C,                   // Dtot 12
        0x87, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0D,                   // Csum 13
        0x88, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0E,                   // Dsum 14
        0x05, 0x00, 0x00, 0x00,                                           // Controlled-Load, empty
    };
    rsvpPathStateT *path = Path(adspec);
    for (uint32_t vid : {VID20, VID30})
        utlListAddTail(path->outIfList, IfCode(vid));
    DebugOn(RSVP_DEBUG_STATE);
    rsvpDebugPathState(path, "Added");
    EXPECT_EQ(Debug(), "Path State Added, Session: 198.18.91.2:5000 UDP, Sender: 198.18.90.2:4000\r\n"
                       "          In Interface ..... vlan10\r\n"
                       "          Out Interface(s).. vlan20, vlan30\r\n"
                       "          Previous Hop...... IP Address: 198.18.90.2  LIH: 0x000A0000  UDP: No\r\n"
                       "          Timer ............ 30000ms\r\n"
                       "          TSpec ............ [t,1000,2000,3000,64,1500]\r\n"
                       "          AD Spec .......... [a [d Brk 2 1250000 Unk 1500][g 11 12 13 14][c]]\r\n");
    // Without STATE or EVENT nothing is printed.
    DebugOn(0);
    rsvpDebugFlags_g = RSVP_DEBUG_PACKET;
    rsvpDebugPathState(path, "Refreshed");
    EXPECT_EQ(Debug(), "");
}

// The outgoing interfaces wrap before column 80 and go on under the first.
TEST_F(rsvpCmdDebugTest, OutInterfacesWrapAtEightyColumns)
{
    rsvpPathStateT *path = Path();
    for (uint32_t vid = 100; vid < 112; ++vid) {
        ASSERT_NE(AddInterface(vid, ipgAddr(198, 19, vid - 100, 1)), nullptr);
        utlListAddTail(path->outIfList, IfCode(vid));
    }
    DebugOn(RSVP_DEBUG_STATE);
    rsvpDebugPathState(path, "Added");
    const std::string out = Debug();
    const std::string lead = "          Out Interface(s).. ";
    const size_t start = out.find(lead);
    ASSERT_NE(start, std::string::npos) << out;
    const size_t end = out.find("          Previous Hop", start);
    const std::string names = out.substr(start, end - start);
    const std::string under(29, ' ');
    EXPECT_EQ(names, lead + "vlan100, vlan101, vlan102, vlan103, vlan104,\r\n" + under +
                         "vlan105, vlan106, vlan107, vlan108, vlan109,\r\n" + under + "vlan110, vlan111\r\n");
}

TEST_F(rsvpCmdDebugTest, ResvAndTrafficControlLines)
{
    rsvpPathStateT *path = Path();
    rsvpResvStateT *resv = rsvpResvStateCreate(path->session, HOST20, IfCode(VID20), RSVP_STYLE_FF, IfCode(VID20));
    resv->refreshPeriod = RSVP_REFRESH_PERIOD;
    resv->confirmAddress = HOST20;
    resv->flowspec = rsvpFlowspecAlloc();
    const rsvpBytesT flowspec = Body(rsvpTestMsg(RSVP_MSG_RESV).FlowspecCl({125000, 2000, 250000, 64, 1500}));
    resv->flowspec->length = static_cast<uint32_t>(flowspec.size());
    std::memcpy(resv->flowspec->body, flowspec.data(), flowspec.size());
    rsvpFilterListAdd(resv->filterList, HOST10, 4000);
    DebugOn(RSVP_DEBUG_STATE | RSVP_DEBUG_RESV, {VID20});
    rsvpDebugResvState(resv, "Refreshed");
    char lih[16];
    std::snprintf(lih, sizeof lih, "0x%08X", IfCode(VID20));
    EXPECT_EQ(Debug(), "Resv State Refreshed, Session: 198.18.91.2:5000 UDP, Next Hop: 198.18.91.2\r\n"
                       "          Interface ........ Out Interface: vlan20  LIH: " + std::string(lih) + "\r\n"
                       "          Style ............ FF\r\n"
                       "          Timer ............ 30000ms\r\n"
                       "          Confirm .......... 198.18.91.2\r\n"
                       "          FlowSpec ......... [cl,125000,2000,250000,64,1500]\r\n"
                       "          FiltSpec ......... 198.18.90.2:4000\r\n");

    rsvpTcStateT tc{};
    tc.session = path->session;
    tc.outIfCode = IfCode(VID20);
    tc.filterList = resv->filterList;
    tc.flowspec = resv->flowspec;
    rsvpDebugTc(RSVP_TC_FLOW_ADDED, &tc, nullptr, nullptr);
    rsvpDebugTc("Filt Spec added on", &tc, nullptr, nullptr);
    rsvpDebugTc(RSVP_TC_FLOW_CHANGED, &tc, resv->flowspec, resv->flowspec);
    EXPECT_EQ(Debug(), "Resv: Flow added on vlan20, Session: 198.18.91.2:5000 UDP\r\n"
                       "          FlowSpec: [cl,125000,2000,250000,64,1500]\r\n"
                       "Resv: Filt Spec added on vlan20. Session: 198.18.91.2:5000 UDP\r\n"
                       "          FiltSpec: New: 198.18.90.2:4000\r\n"
                       "Resv: Flow changed on vlan20, Session: 198.18.91.2:5000 UDP\r\n"
                       "          FlowSpec: Old: [cl,125000,2000,250000,64,1500] New: "
                       "[cl,125000,2000,250000,64,1500]\r\n");
    // Not without the interface's RESV option.
    tc.outIfCode = IfCode(VID30);
    rsvpDebugTc(RSVP_TC_ADMISSION_ERROR, &tc, nullptr, nullptr);
    EXPECT_EQ(Debug(), "");
}

}  // namespace
