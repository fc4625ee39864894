// The IPv4 core's side of a DHCP interface on a booted unit: vlan70 on
// front port 3 (h3) added with IPADDRESS=DHCP. Waiting, the unit takes a
// server's broadcast to UDP port 68 and its unicast to the offered address
// at the unit's MAC into its UDP layer (a unicast to another port is not
// taken); given a lease (handed over through the debugger, as the client
// would), vlan70 is numbered: h3 pings it, SHOW IP INTERFACE and SHOW IP
// ROUTE show the address and the default route through the lease's
// router; the reset takes the address off again. As root with scapy and
// gdb; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dhcp_unit_peers.h"
#include "system_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t H3 = 2;
constexpr char SERVER[] = "198.18.70.1";
constexpr char LEASED[] = "198.18.70.120";
constexpr char HOST[] = "198.18.70.5";
// The lease as the debugger passes it: vlan70's interface id (VID in bits
// 16-31, type 0x80 in bits 8-15), the address, mask and router.
constexpr char VLAN70_ID[] = "4620288";
constexpr char LEASED_WORD[] = "3323086456";
constexpr char MASK24_WORD[] = "4294967040";
constexpr char SERVER_WORD[] = "3323086337";

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// A counter of SHOW IP COUNTER's display, -1 when not shown.
int64_t Counter(const std::string &text, const std::string &name)
{
    const size_t at = text.find(name);
    const size_t digits = at == std::string::npos ? at : text.find_first_of("0123456789", at + name.size());
    return digits == std::string::npos ? -1 : std::strtoll(text.c_str() + digits, nullptr, 10);
}

class DhcpInterfacePeersTest : public DhcpUnitTest<DhcpInterfacePeersTest> {
public:
    static dhcpPlanT Plan()
    {
        dhcpPlanT plan;
        plan.tag = "dif";
        plan.lines = {"delete vlan=10 port=3", "create vlan=v70 vid=70", "add vlan=70 port=3",
                      "add ip interface=vlan70 ipaddress=dhcp"};
        return plan;
    }

protected:
    // Datagrams that reached the UDP layer: delivered to a port or to none.
    static int64_t UdpTaken()
    {
        const std::string shown = Command("show ip counter=udp");
        return Counter(shown, "inDatagrams") + Counter(shown, "noPorts");
    }
    // Frames from h3 as a server would send them, UDP from port 67.
    static ::testing::AssertionResult FromServer(const std::string &mac, const std::string &destination,
                                                 uint32_t port, uint32_t count)
    {
        // A reply's fixed part whose chaddr is the frame's destination MAC:
        // to the unit's, a reply to its own client.
        std::string chaddr = mac;
        chaddr.erase(std::remove(chaddr.begin(), chaddr.end(), ':'), chaddr.end());
        const std::string script = "from scapy.all import Ether, IP, UDP, sendp\n"
                                   "body = b'\\x02' + bytes(27) + bytes.fromhex('" + chaddr + "') + bytes(266)\n"
                                   "sendp(Ether(dst='" + mac + "')/IP(src='" + SERVER + "', dst='" + destination +
                                   "')/UDP(sport=67, dport=" + std::to_string(port) + ")/body, iface='eth0', "
                                   "count=" + std::to_string(count) + ", inter=0.05, verbose=False)\n";
        std::string said;
        const ::testing::AssertionResult sent = Scapy(H3, {"-c", script}, &said);
        return sent ? sent : ::testing::AssertionFailure() << said;
    }
    // The UDP layer took `expected` more datagrams than `before`.
    static ::testing::AssertionResult UdpTakes(int64_t before, int64_t expected)
    {
        int64_t now = before;
        if (DhcpWait([&] { return (now = UdpTaken()) >= before + expected; }, 10s) && now == before + expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "UDP took " << now - before << ", not " << expected;
    }
    static pid_t ApplicationPid()
    {
        for (const pid_t pid : SystemUnitProcesses(unit_->unitId)) {
            std::error_code error;
            const std::string exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
            if (!error && exe.find("memfd:quillon") != std::string::npos)
                return pid;
        }
        return 0;
    }
    // Calls the IPv4 core in the running application as the DHCP client
    // does, on the main task (stopped at its IP service, whose thread the
    // services the call uses know), the debugger attached for the call;
    // its output in *result.
    static ::testing::AssertionResult Call(const std::string &call, std::string *result)
    {
        const pid_t pid = ApplicationPid();
        if (pid == 0)
            return ::testing::AssertionFailure() << "no application process";
        TestProcess gdb({"gdb", "-batch", QUILLON_PATH, "-p", std::to_string(pid), "-ex", "break ipService", "-ex",
                         "continue", "-ex", "delete", "-ex", "print (unsigned)" + call, "-ex", "detach"});
        int status = -1;
        if (gdb.Wait(60s, &status, result) && status == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "gdb: " << *result;
    }
    // h3 pings the address: whether a reply came within a few tries.
    static bool Pings(const std::string &address)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Host(H3).Run({"ping", "-c", "1", "-W", "1", address}))
                return true;
        }
        return false;
    }
};

TEST_F(DhcpInterfacePeersTest, AWaitingInterfaceTakesTheServersDatagramsAndALeaseMakesItNumbered)
{
    // Waiting: a server's broadcast to the client's port reaches UDP.
    int64_t before = UdpTaken();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(FromServer("ff:ff:ff:ff:ff:ff", "255.255.255.255", 68, 3));
    EXPECT_TRUE(UdpTakes(before, 3));

    // The lease handed over: vlan70 answers ARP and ping at the address.
    std::string said;
    ASSERT_TRUE(Call(std::string("ipIntDhcpAddressSet(") + VLAN70_ID + ", 0, " + LEASED_WORD + ", " + MASK24_WORD +
                         ", " + SERVER_WORD + ")",
                     &said));
    EXPECT_TRUE(has(said, "= 1")) << said;
    ASSERT_TRUE(Host(H3).Run({"ip", "addr", "add", std::string(HOST) + "/24", "dev", "eth0"}));
    EXPECT_TRUE(Pings(LEASED));
    std::string neighbour;
    ASSERT_TRUE(Host(H3).Run({"ip", "neigh", "show", LEASED}, &neighbour));
    const size_t at = neighbour.find("lladdr ");
    ASSERT_NE(at, std::string::npos) << neighbour;
    const std::string unitMac = neighbour.substr(at + 7, 17);
    const std::string shown = Command("show ip interface=vlan70");
    EXPECT_TRUE(has(shown, std::string("vlan70        Remote   ") + LEASED)) << shown;
    const std::string routes = Command("show ip route");
    EXPECT_TRUE(has(routes, std::string("0.0.0.0           0.0.0.0           ") + SERVER)) << routes;

    // The reset: no answer at the address, and the interface waits again.
    ASSERT_TRUE(Call(std::string("ipIntDhcpAddressReset(") + VLAN70_ID + ", 0, " + SERVER_WORD + ")", &said));
    EXPECT_TRUE(has(said, "= 1")) << said;
    EXPECT_FALSE(Host(H3).Run({"ping", "-c", "2", "-W", "1", LEASED}));
    EXPECT_FALSE(has(Command("show ip route"), "198.18.70."));

    // A server's unicast to the address it offers, at the unit's MAC, is
    // taken when it is for the client's port; one to another port is not
    // (it is counted before the last frame, which comes after it).
    before = UdpTaken();
    ASSERT_TRUE(FromServer(unitMac, LEASED, 69, 3));
    ASSERT_TRUE(FromServer(unitMac, LEASED, 68, 1));
    EXPECT_TRUE(UdpTakes(before, 1));
}

}  // namespace
