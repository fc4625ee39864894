// The DHCP server of a booted unit against Debian's DHCP clients: vlan10
// 198.18.50.1/24 on ports 1 to 3, policy base (lease 3600 s, router
// 198.18.50.1, mask 255.255.255.0, name server 198.18.50.53) and range lan
// of 198.18.50.100 to .107 probed by ARP. On one boot, in order: ENABLE
// DHCP starts the server once (the reclaim pass probes each address, a
// second ENABLE is refused, and while the BOOTP relay runs the server
// does not start); a static entry for h3 goes to
// h3's dhcpcd and cannot be added twice; dhclient on h1 and udhcpc on h2
// get two other addresses with the policy's options, which SHOW DHCP CLIENT
// lists in use with their hardware addresses, and SHOW DHCP counts; a
// BOOTP request from h3 gets the static address; dhclient -r frees h1's
// address; a DECLINE of h2's address puts it to reclaiming and back to
// free. As root with the clients and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_unit_peers.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
constexpr uint32_t H3 = 2;
const std::string STATIC = DhcpRangeAddress(1);

class DhcpLeasePeersTest : public DhcpUnitTest<DhcpLeasePeersTest> {
public:
    static dhcpPlanT Plan()
    {
        dhcpPlanT plan;
        plan.tag = "dle";
        plan.lines = DhcpBaseLines("3600");
        return plan;
    }

protected:
    // The entry of the address as SHOW DHCP CLIENT lists it.
    static dhcpShownEntryT Entry(const std::string &address)
    {
        const auto entries = Entries();
        const auto found = entries.find(address);
        return found == entries.end() ? dhcpShownEntryT{} : found->second;
    }
};

TEST_F(DhcpLeasePeersTest, EnableStartsTheServerOnceAndNotWhileTheRelayRuns)
{
    ASSERT_TRUE(Takes("enable dhcp"));
    // The reclaim pass probes each address once before any is offered.
    ASSERT_TRUE(ReclaimFinished());
    std::string shown = Command("show dhcp range=lan");
    EXPECT_EQ(DhcpRangeList(shown, "Free").size(), DHCP_RANGE_SIZE) << shown;
    EXPECT_TRUE(DhcpRangeList(shown, "Used").empty()) << shown;

    shown = Command("enable dhcp");
    EXPECT_TRUE(has(shown, "The DHCP module is already enabled")) << shown;

    ASSERT_TRUE(Takes("disable dhcp"));
    ASSERT_TRUE(Takes("enable bootp relay"));
    shown = Command("enable dhcp");
    EXPECT_TRUE(has(shown, "There is a conflict with BOOTP RELAY. Only one of BOOTP RELAY or DHCP can be enabled"))
        << shown;
    EXPECT_TRUE(has(shown, "There are no free UDP ports available for DHCP")) << shown;
    EXPECT_LT(shown.find("conflict with BOOTP RELAY"), shown.find("no free UDP ports")) << shown;
    EXPECT_FALSE(has(shown, "Operation successful")) << shown;
    shown = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  State \\.{18} disabled\r\n"))) << shown;

    ASSERT_TRUE(Takes("disable bootp relay"));
    ASSERT_TRUE(Takes("enable dhcp"));
    shown = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(shown, std::regex("  State \\.{18} enabled\r\n"))) << shown;
}

TEST_F(DhcpLeasePeersTest, AStaticEntryGoesToItsHostAndIsAddedOnce)
{
    const std::string line = "add dhcp range=lan ip=" + STATIC + " address=" + DhcpHyphenated(Mac(H3));
    ASSERT_TRUE(Takes(line));
    const std::string again = Command(line);
    EXPECT_TRUE(has(again, "static entry with same hardware address exists")) << again;

    std::string said;
    ASSERT_TRUE(Clients().Dhcpcd(Host(H3), "h3", &said)) << said << Command("show dhcp client");
    const dhcpLeaseT lease = Clients().Lease("h3");
    EXPECT_EQ(lease.address, STATIC) << Clients().Log("h3");
    EXPECT_TRUE(has(DhcpHostAddresses(Host(H3)), "inet " + STATIC + "/24")) << DhcpHostAddresses(Host(H3));
    const dhcpShownEntryT entry = Entry(STATIC);
    EXPECT_EQ(entry.type, "static");
    EXPECT_EQ(entry.state, "inuse");
}

TEST_F(DhcpLeasePeersTest, DhclientAndUdhcpcGetTwoOtherAddressesWithThePolicysOptions)
{
    std::string said;
    ASSERT_TRUE(Clients().Dhclient(Host(H1), "h1", &said)) << said << Command("show dhcp client");
    const dhcpLeaseT h1 = Clients().Lease("h1");
    EXPECT_TRUE(DhcpInRange(h1.address)) << Clients().Log("h1");
    EXPECT_NE(h1.address, STATIC);
    EXPECT_EQ(h1.mask, "255.255.255.0");
    EXPECT_EQ(h1.routers, DHCP_UNIT_ADDRESS);
    EXPECT_EQ(h1.nameServers, DHCP_NAME_SERVER);
    EXPECT_EQ(h1.lease, "3600");
    // The host took them: its interface, default route and resolver file.
    EXPECT_TRUE(has(DhcpHostAddresses(Host(H1)), "inet " + h1.address + "/24")) << DhcpHostAddresses(Host(H1));
    EXPECT_TRUE(has(DhcpHostRoutes(Host(H1)), "default via " + std::string(DHCP_UNIT_ADDRESS)))
        << DhcpHostRoutes(Host(H1));
    EXPECT_EQ(DhcpClients::Read(Clients().File("h1", ".resolv")), "nameserver " + std::string(DHCP_NAME_SERVER) + "\n");

    ASSERT_TRUE(Clients().Udhcpc(Host(H2), "h2", &said)) << said << Command("show dhcp client");
    const dhcpLeaseT h2 = Clients().Lease("h2");
    EXPECT_TRUE(DhcpInRange(h2.address)) << Clients().Log("h2");
    EXPECT_NE(h2.address, h1.address);
    EXPECT_NE(h2.address, STATIC);
    EXPECT_EQ(h2.mask, "255.255.255.0");
    EXPECT_EQ(h2.routers, DHCP_UNIT_ADDRESS);
    EXPECT_EQ(h2.nameServers, DHCP_NAME_SERVER);

    const std::string clients = Command("show dhcp client");
    const auto entries = DhcpClientEntries(clients);
    for (const auto &[address, h] : {std::pair{h1.address, H1}, {h2.address, H2}}) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(entries.count(address)) << clients;
        const dhcpShownEntryT &entry = entries.at(address);
        EXPECT_EQ(entry.state, "inuse") << clients;
        EXPECT_EQ(entry.type, "dyn") << clients;
        EXPECT_TRUE(has(entry.clientId, DhcpHyphenated(Mac(h)))) << clients;
        EXPECT_TRUE(std::regex_match(entry.expiry, std::regex("[0-9].* [0-9]+:[0-9]+:[0-9]+"))) << clients;
    }

    // Three clients, each DISCOVER and REQUEST answered with OFFER and ACK.
    const std::string module = Command("show dhcp");
    EXPECT_TRUE(std::regex_search(module, std::regex("  State \\.{18} enabled\r\n"))) << module;
    EXPECT_GE(DhcpCounter(module, "In Messages"), 6) << module;
    EXPECT_GE(DhcpCounter(module, "In DHCP Messages"), 6) << module;
    EXPECT_GE(DhcpCounter(module, "Out DHCP Messages"), 6) << module;
    EXPECT_GE(DhcpCounter(module, "Out Messages"), DhcpCounter(module, "Out DHCP Messages")) << module;
    EXPECT_TRUE(has(module, "lan ( 198.18.50.100 - 198.18.50.107 )")) << module;
}

TEST_F(DhcpLeasePeersTest, ABootpRequestGetsTheStaticAddress)
{
    std::string said;
    ASSERT_TRUE(Scapy(H3, {"bootp", "eth0", Mac(H3)}, &said)) << said;
    EXPECT_TRUE(has(said, "noreply")) << "answered while BOOTP is off: " << said;

    ASSERT_TRUE(Takes("enable dhcp bootp"));
    ASSERT_TRUE(Scapy(H3, {"bootp", "eth0", Mac(H3)}, &said)) << said;
    EXPECT_TRUE(has(said, "reply " + STATIC + " ")) << said << Command("show dhcp client");
    const std::string module = Command("show dhcp");
    EXPECT_EQ(DhcpCounter(module, "In BOOTP Messages"), 2) << module;
    EXPECT_EQ(DhcpCounter(module, "Out BOOTP Messages"), 1) << module;
    EXPECT_EQ(Entry(STATIC).state, "inuse");
}

TEST_F(DhcpLeasePeersTest, DhclientsReleaseFreesItsAddress)
{
    const std::string address = Clients().Lease("h1").address;
    ASSERT_TRUE(DhcpInRange(address)) << Clients().Log("h1");
    auto capture = FrontHostsCapture(Host(H1), "arp or udp port 67 or udp port 68");
    std::string said;
    // h1 knows the server's MAC first: a RELEASE still waiting for ARP is
    // dropped when dhclient's script takes the address off right after it.
    ASSERT_TRUE(Host(H1).Run({"ping", "-c", "1", "-W", "2", DHCP_UNIT_ADDRESS}, &said, std::chrono::seconds(10)))
        << said;
    ASSERT_TRUE(Clients().DhclientRelease(Host(H1), "h1", &said)) << said;
    EXPECT_TRUE(has(said, "DHCPRELEASE of " + address)) << said;

    std::string shown;
    const bool released = Until(
        "show dhcp client",
        [&](const std::string &s) {
            const auto entries = DhcpClientEntries(s);
            return entries.count(address) && entries.at(address).state == "unused";
        },
        10s, &shown);
    EXPECT_TRUE(released) << shown << "h1's wire:\n" << FrontHostsCaptureEnd(capture);
    const std::string range = Command("show dhcp range=lan");
    const std::vector<std::string> free = DhcpRangeList(range, "Free");
    EXPECT_NE(std::find(free.begin(), free.end(), address), free.end()) << range;
    EXPECT_EQ(DhcpCounter(range, "In Release Messages"), 1) << range;
}

TEST_F(DhcpLeasePeersTest, ADeclinedAddressIsReclaimedBeforeItIsFreeAgain)
{
    const std::string address = Clients().Lease("h2").address;
    ASSERT_TRUE(DhcpInRange(address)) << Clients().Log("h2");
    // h2 gives the address up first, so the reclaim probe finds it unused.
    ASSERT_TRUE(Host(H2).Run({"ip", "-4", "addr", "flush", "dev", "eth0"}));
    std::string said;
    ASSERT_TRUE(Scapy(H2, {"decline", "eth0", Mac(H2), address, DHCP_UNIT_ADDRESS}, &said)) << said;

    std::string shown;
    bool reclaiming = false;
    EXPECT_TRUE(Until(
        "show dhcp client",
        [&](const std::string &s) {
            const auto entries = DhcpClientEntries(s);
            if (!entries.count(address))
                return false;
            reclaiming = reclaiming || entries.at(address).state == "reclaim";
            return entries.at(address).state == "unused";
        },
        30s, &shown));
    EXPECT_TRUE(reclaiming) << "never reclaiming:\n" << shown;
    EXPECT_TRUE(DhcpClientEntries(shown)[address].clientId.empty()) << shown;
    const std::string range = Command("show dhcp range=lan");
    EXPECT_EQ(DhcpCounter(range, "In Decline Messages"), 1) << range;
}

}  // namespace
