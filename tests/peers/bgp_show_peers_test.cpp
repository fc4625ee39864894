// SHOW BGP on a booted unit, one unit for the file: the summary before any
// router ID or address and after the settings that change it, the peer
// displays with no peers and with one (whose MD5 password never shows),
// the templates, the route listing's refusals, the processes and the
// update counters. No peer router is needed: r1's namespace only gives the
// unit its port. As root with namespaces; skipped otherwise.
#include <gtest/gtest.h>

#include <string>

#include "bgp_peers.h"

namespace {

class BgpShowPeersTest : public OspfPeersTest {
protected:
    bool WithFrr() const override { return false; }

    // Every text of `texts` in the answer to the line, each one reported.
    void Shows(const std::string &line, std::initializer_list<std::string> texts)
    {
        const std::string shown = Command(line);
        for (const std::string &text : texts)
            EXPECT_TRUE(FrontHostsHas(shown, text)) << line << " answered:\n" << shown << "\nnot: " << text;
    }
    void NotShows(const std::string &line, const std::string &text)
    {
        const std::string shown = Command(line);
        EXPECT_FALSE(FrontHostsHas(shown, text)) << line << " answered:\n" << shown;
    }
};

TEST_F(BgpShowPeersTest, SummaryPeersAndRefusals)
{
    const std::string why = Start("bgs", 1, [](uint32_t) -> std::string { return BGP_R1; }, 0);
    ASSERT_EQ(why, "");

    // Nothing configured yet.
    Shows("show bgp", {"BGP router ID ................. Not defined", "Cluster ID .................... Not defined",
                       "Local preference .............. 100 (default)", "Multi exit discriminator ...... -",
                       "Route table route map ......... -", "Auto Summary .................. Disabled",
                       "  Defined ..................... 0", "  Established ................. 0",
                       "BGP route flap damping ........ DISABLED"});
    Shows("show bgp peer", {"No Peers Defined.\r\n"});
    Shows("show bgp peertemplate", {"No Peer Policy Templates Defined."});

    // The refusals: each prints its message and nothing of the display.
    struct refusalT {
        const char *line;
        const char *text;
    };
    const refusalT refusals[] = {
        {"show bgp peer=198.18.9.9", "BGP PEER not found"},
        {"show bgp peertemplate=7", "BGP PEERTEMPLATE not found"},
        {"show bgp route regexp=(100)", "Parameter \"REGEXP\", Invalid characters found"},
        {"show bgp route community=banana", "Invalid Community Name or Value"},
        {"show bgp route community=0:5", "value too low; minimum is 1"},
        {"show bgp route community=100:65536", "value too high; maximum is 65535"},
    };
    for (const refusalT &r : refusals)
        Shows(r.line, {r.text});
    // A community number below the range is used after the warning.
    Shows("show bgp route community=100", {"Legal community number range is 65536 to 4294967295"});
    NotShows("show bgp route community=100:5", "Legal community");

    Shows("show bgp processes",
          {"DELETE_ALL_FROM_PEER", "IMPORTS_RECHECK", "IMPORT_RECHECK_FLAGALL", "NEXT_HOPS_RECHECK", "ROUTE_SELECTION",
           "RIB_IN_WITHDRAWN", "RIB_IN_REACHABLES", "UDPATE_MESSAGE", "UDPATE_IPG_TABLES", "SEND_WITHDRAWN",
           "FLAG_REACHABLES", "FLAG_UNSYNCED_PEERS", "SEND_REACHABLES"});
    Shows("show bgp counters", {"Update Counters:", "  Update Message:", "Header too small", "Dropped Pointer"});
    Shows("show bgp counters=update,process", {"Update Counters:", "Process Stats:"});

    // The settings the summary shows.
    ASSERT_EQ(Configure({"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
                         "set ip autonomous=65001", "set bgp med=50", "set bgp localpref=200"}),
              "");
    Shows("show bgp", {"BGP router ID ................. 198.18.1.1", "Local autonomous system ....... 65001",
                       "Multi exit discriminator ...... 50", "Local preference .............. 200\r\n"});
    ASSERT_EQ(Configure({"set bgp med=none", "set bgp localpref=100", "set bgp routerid=198.18.0.1"}), "");
    Shows("show bgp", {"BGP router ID ................. 198.18.0.1", "Multi exit discriminator ...... -",
                       "Local preference .............. 100 (default)"});

    // One peer with an MD5 password, and a template.
    ASSERT_EQ(Configure({"add bgp peertemplate=3 description=edge",
                         "add bgp peer=198.18.1.2 remoteas=65002 authentication=md5 password=bgpsecret"}),
              "");
    Shows("show bgp", {"  Defined ..................... 1", "  Established ................. 0"});
    Shows("show bgp peer", {"198.18.1.2", "65002", "Disabled"});
    Shows("show bgp peer=198.18.1.2",
          {"Peer ................ 198.18.1.2", "Remote AS ........... 65002", "Authentication ...... MD5",
           "  Password .......... ********", "BGP Identifier ...... Not defined"});
    NotShows("show bgp peer=198.18.1.2", "bgpsecret");
    Shows("show bgp peertemplate=3", {"Template............. 3", "Description ......... edge"});
    NotShows("show log", "bgpsecret");
}

}  // namespace
