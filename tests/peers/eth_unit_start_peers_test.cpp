// A booted unit of board 255 whose eth0 (TSEC1) has its link from the
// start: the boot configuration gives eth0 198.18.255.1/24 and enables the
// SNMP agent, and the host hm polls it from before the unit starts. The
// first answer comes within a second or so of the console's first login
// prompt (the link found at start is taken at once, not after the debounce
// that is there for changes), and a manager who logs in then sees eth0 up
// in SHOW INTERFACE and SHOW IP INTERFACE. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_peers_boot.h"

namespace {

using namespace std::chrono_literals;

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "create snmp community=public\r\n"
    "add snmp community=public manager=198.18.255.2\r\n";

// The first answer comes within milliseconds of the prompt; the link
// debounce (2.5 s from the instance's start) would hold it past this bound,
// a second plus slack for a loaded host.
constexpr double FIRST_ANSWER_LIMIT_S = 1.5;
// eth0's row of SHOW INTERFACE (administrative, then operational status).
constexpr const char *ETH0_UP = "eth0           Up              Up ";

// Polls the unit with a GET of sysUpTime.0 (SNMPv2c, community public)
// every 50 ms for at most 60 s, from before the unit starts, so that no
// program start falls into the time measured; prints the monotonic clock's
// time of the first answer.
constexpr char POLLER[] = R"(
import socket, sys, time
request = bytes.fromhex('302602010104067075626c6963a019020101020100020100300e300c06082b060102010103000500')
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(0.05)
end = time.monotonic() + 60
print('polling', flush=True)
while time.monotonic() < end:
    try:
        s.sendto(request, ('198.18.255.1', 161))
        s.recv(1500)
        print('answered at %.6f' % time.monotonic(), flush=True)
        sys.exit(0)
    except OSError:
        time.sleep(0.02)
sys.exit(1)
)";

class EthUnitStartPeersTest : public EthUnitPeersFixture {
protected:
    EthUnitStartPeersTest() : EthUnitPeersFixture("eth-start-peers") {}
};

TEST_F(EthUnitStartPeersTest, Eth0AnswersAndShowsUpFromTheFirstLoginPrompt)
{
    SnmpBootConfigPlace(board_, BOOT_CONFIG);
    std::unique_ptr<TestProcess> poller;
    beforeStart_ = [&] {
        // Short ARP retries on the host, so that its own resolution adds
        // no second to the time measured.
        ASSERT_TRUE(Host().Run({"sysctl", "-qw", "net.ipv4.neigh.e0.retrans_time_ms=100"}));
        poller = std::make_unique<TestProcess>(std::vector<std::string>{"/usr/bin/python3", "-c", POLLER}, &Host());
        ASSERT_TRUE(poller->WaitForOutput("polling", 10s));
    };
    double promptAt = 0;
    atLoginPrompt_ = [&] {
        promptAt = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    ASSERT_NO_FATAL_FAILURE(Boot("ust", "hst", false));
    int status = -1;
    std::string polled;
    ASSERT_TRUE(poller->Wait(20s, &status, &polled)) << polled;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(polled, match, std::regex("answered at ([0-9.]+)"))) << polled;
    const double after = std::stod(match[1].str()) - promptAt;
    EXPECT_LT(after, FIRST_ANSWER_LIMIT_S) << "first answer " << after << " s after the login prompt";

    // Logged in now: net-snmp reads the unit, and eth0 is up for the
    // displays too, none marks it down.
    std::string answer;
    Host().Run({"snmpget", "-On", "-v2c", "-c", "public", "198.18.255.1", "1.3.6.1.2.1.1.3.0"}, &answer);
    EXPECT_TRUE(has(answer, ".1.3.6.1.2.1.1.3.0 = Timeticks:")) << answer;
    Command("set asyn page=off");
    std::string shown = Command("show interface");
    EXPECT_TRUE(has(shown, ETH0_UP)) << shown;
    shown = Command("show ip interface");
    EXPECT_TRUE(has(shown, "eth0 ") && !has(shown, "eth0#")) << shown;
    shown = Command("show ip counter");
    EXPECT_FALSE(has(shown, "eth0#")) << shown;
}

}  // namespace
