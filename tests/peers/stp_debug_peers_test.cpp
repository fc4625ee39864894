// Spanning-tree debugging on a booted board-255 unit, read on its console
// while scapy sends BPDUs into front port 1: the role and state lines of a
// rapid port with STATE, the decoder's block of a received RST BPDU and of
// a sent TCN, the reason line alone for an unknown protocol, the dump of a
// 64-byte frame, SHOW STP DEBUG's order of the options and its "None", a
// timeout that ends the debugging, a telnet session whose close clears what
// it enabled, and SHOW DEBUG listing STP only while a port has debugging
// on. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "front_hosts_unit.h"
#include "stp_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char SUCCESS[] = "Operation successful";
constexpr char UNIT_ETH0[] = "198.18.255.1";
const std::string RULE = "\r\n " + std::string(76, '-') + "\r\n";

frontHostsUnitT *unit_f = nullptr;

size_t Mark()
{
    return SystemOutputGet(&unit_f->launcher).size();
}

// Types the line and waits for `until` in its answer and the prompt after
// that (debug text arriving meanwhile may redraw the line and its prompt
// first); what the console showed from the line on, "" when they did not come.
std::string Console(const std::string &line, const std::string &until)
{
    const size_t from = Mark();
    if (!SystemInputWrite(&unit_f->launcher, line + "\r"))
        return "";
    std::string shown;
    const bool answered = TestWaitUntil(
        [&] {
            shown = SystemOutputGet(&unit_f->launcher).substr(from);
            const size_t at = shown.find(until);
            return at != std::string::npos && shown.find(SYSTEM_MANAGER_PROMPT, at) != std::string::npos;
        },
        frontHostsUnitT::COMMAND_LIMIT, 50ms);
    return answered ? shown : "";
}

// Whether the command line answers "Operation successful".
bool Done(const std::string &line)
{
    return !Console(line, SUCCESS).empty();
}

// SHOW STP DEBUG of the default instance, to its last port.
std::string DebugShown()
{
    return Console("show stp=default debug", "Port24");
}

// SHOW DEBUG ACTIVE, typed while no debug text arrives.
std::string DebugActive()
{
    return SystemCommand(&unit_f->launcher, "show debug active", frontHostsUnitT::COMMAND_LIMIT);
}

// Waits until the console shows `part` after `from`; what it showed from there.
std::string ConsoleAfter(size_t from, const std::string &part, std::chrono::milliseconds limit)
{
    std::string shown;
    StpWaitFor(
        [&] {
            shown = SystemOutputGet(&unit_f->launcher).substr(from);
            return FrontHostsHas(shown, part);
        },
        limit);
    return shown;
}

// The decoder's block that begins with `header` and holds `part`: up to
// its closing rule; empty when there is none.
std::string Block(const std::string &text, const std::string &header, const std::string &part)
{
    for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
        const size_t open = text.find(RULE, at);
        const size_t close = open == std::string::npos ? open : text.find(RULE, open + RULE.size());
        if (close == std::string::npos)
            break;
        const std::string block = text.substr(at, close + RULE.size() - at);
        if (FrontHostsHas(block, part))
            return block;
    }
    return "";
}

// What SHOW STP DEBUG gives after the port's number: its options, output and timeout.
std::string DebugOf(const std::string &shown, uint32_t port)
{
    const std::regex line("\r\n +Port" + std::to_string(port) + " +([^\r\n]*)");
    std::smatch match;
    return std::regex_search(shown, match, line) ? match[1].str() : "(no line)";
}

// A BPDU body after the LLC header: protocol identifier, version, type and
// flags, then a root and bridge of priority 4096, cost 0, port 0x8001,
// message age 0 and the short timers (max age 6, hello 1, forward delay 4).
std::string Body(uint32_t protocol, uint32_t version, uint32_t type, uint32_t flags)
{
    char hex[96];
    std::snprintf(hex, sizeof hex, "%04x%02x%02x%02x" "1000025e00000c01" "00000000" "1000025e00000c01" "8001" "0000"
                  "0600" "0100" "0400", protocol, version, type, flags);
    return std::string(hex) + (type == 2 ? "00" : "");
}

// The scapy script that sends the BPDU (LLC 42 42 03, the body, padded to
// a 60-byte frame) to the bridge group address from h1, `count` times a
// second apart.
std::string BpduScript(const std::string &body, uint32_t count)
{
    return "from scapy.all import Ether, Raw, sendp\n"
           "body = bytes.fromhex('424203" + body + "')\n"
           "frame = Ether(src='" + unit_f->macs[0] + "', dst='01:80:c2:00:00:00', type=len(body))"
           "/Raw(body + bytes(max(0, 46 - len(body))))\n"
           "sendp(frame, iface='eth0', count=" + std::to_string(count) + ", inter=1, verbose=False)\n";
}

void BpduSend(const std::string &body)
{
    std::string out;
    EXPECT_TRUE(unit_f->hosts[0]->Run({"/usr/bin/python3", "-c", BpduScript(body, 1)}, &out, 20s)) << out;
}

// The same `count` times while the test goes on.
std::unique_ptr<TestProcess> BpduSender(const std::string &body, uint32_t count)
{
    return std::make_unique<TestProcess>(std::vector<std::string>{"/usr/bin/python3", "-c", BpduScript(body, count)},
                                         unit_f->hosts[0].get());
}

// Logs in over telnet, enables MSG debugging on port 6, lists SHOW STP
// DEBUG (its first page) and closes the connection; prints what the
// session showed.
constexpr char TELNET_SESSION[] = R"(import socket, sys, time
end = time.monotonic() + 20
got = b''
def until(s, text, after=0):
    global got
    while text not in got[after:]:
        s.settimeout(max(0.1, end - time.monotonic()))
        chunk = s.recv(4096)
        if not chunk:
            raise OSError('closed')
        got += chunk
def command(s, line):
    mark = len(got)
    s.sendall(line + b'\r')
    while b'\r\nManager ' not in got[mark:]:
        until(s, b'\r\n', len(got))
        if b'--More--' in got[mark:]:
            s.sendall(b'q')
            mark = got.rindex(b'--More--')
s = socket.create_connection((sys.argv[1], 23), timeout=20)
try:
    until(s, b'login: ')
    s.sendall(b'manager\r')
    until(s, b'Password: ')
    s.sendall(sys.argv[2].encode() + b'\r')
    until(s, b'Manager ')
    command(s, b'enable stp=default debug=msg port=6')
    command(s, b'show stp=default debug')
finally:
    s.close()
    sys.stdout.write(got.decode(errors='replace'))
)";

class StpDebugPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 2;
        setup.management = true;
        FrontHostsUnitStart(*unit_f, "sd", setup);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->missing.empty())
            GTEST_SKIP() << unit_f->missing;
        ASSERT_TRUE(unit_f->booted) << "the unit did not boot";
    }
};

TEST_F(StpDebugPeersTest, TheConsoleShowsWhatEachPortAsksFor)
{
    const char *listing = "    STP Name         Port    STP Debug Options\r\n";
    EXPECT_FALSE(FrontHostsHas(DebugActive(), listing));
    for (const char *line : {"set stp=default forwarddelay=4 hellotime=1 maxage=6", "set stp=default mode=rapid",
                             "enable stp=default debug=state port=1"})
        ASSERT_TRUE(Done(line)) << line;
    std::string shown = DebugActive();
    EXPECT_TRUE(FrontHostsHas(shown, std::string(listing) + "    " + std::string(68, '-') +
                                         "\r\n    default\r\n                     1        state \r\n"))
        << shown.substr(std::min(shown.size(), shown.find("STP Debug Options")));

    // STATE: the rapid port's role and its way to Designated Forward, no
    // line of another port.
    size_t from = Mark();
    ASSERT_TRUE(Done("enable stp=default"));
    const auto timed = std::chrono::steady_clock::now();
    ASSERT_TRUE(Done("enable stp=default debug=state port=3 timeout=5"));
    shown = ConsoleAfter(from, "STP: default Port 1 PRT New state: Designated Forward\r\n", 20s);
    EXPECT_TRUE(FrontHostsHas(shown, "STP: default Port 1 PRT New state: Designated Forward\r\n")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "STP: default Port 1 PRS  New role: Designated\r\n")) << shown;
    EXPECT_FALSE(FrontHostsHas(shown, "STP: default Port 2 ")) << shown;

    // TIMEOUT=5 ends port 3's debugging by itself.
    EXPECT_TRUE(StpWaitFor([] { return DebugOf(DebugShown(), 3) == "None"; }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - timed, 4s);

    // SHOW STP DEBUG: the options in their order, PCTEST alone as "None".
    for (const char *line : {"enable stp=default debug=pkt port=1", "enable stp=default debug=msg port=1",
                             "enable stp=default debug=pctest port=5"})
        ASSERT_TRUE(Done(line)) << line;
    shown = DebugShown();
    EXPECT_EQ(DebugOf(shown, 1).substr(0, 23), "MSG, PKT, STATE        ") << shown;
    EXPECT_EQ(DebugOf(shown, 5), "None") << shown;

    // MSG and PKT: a received RST BPDU with flags 0x7D decoded, and its
    // 64-byte frame (tagged inside the unit) dumped as 60 bytes.
    from = Mark();
    BpduSend(Body(0, 2, 2, 0x7D));
    shown = ConsoleAfter(from, "PORT ROLE = Designated", 10s);
    const std::string rst = Block(shown, "\r\n\r\n STP Port1 Rx:", "MSG TYPE = RST");
    std::string source = unit_f->macs[0];
    std::replace(source.begin(), source.end(), ':', '-');
    for (const std::string &part : {"MSG TYPE = RST              SOURCE = " + source,
                                   std::string("TC FLAG = Set         TC ACK FLAG = Not Set"),
                                   std::string("AGREEMENT FLAG = Set       PROPOSAL FLAG = Not Set"),
                                   std::string("PORT ROLE = Designated"), std::string("ROOT ID = 1000:")})
        EXPECT_TRUE(FrontHostsHas(rst, part)) << part << "\n" << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nSTP Port1 Rx: ( [0-9a-f]{8}){15}\r\n"))) << shown;

    // An unknown protocol identifier: the header and the reason, nothing else.
    from = Mark();
    BpduSend(Body(1, 2, 2, 0));
    shown = ConsoleAfter(from, "unknown Protocol", 10s);
    EXPECT_TRUE(FrontHostsHas(shown, "\r\n\r\n STP Port1 Rx: Invalid packet: unknown Protocol\r\n")) << shown;

    // A sent TCN: in standard mode behind a better root on port 1, port 2's
    // way to Forwarding sends one out of port 1.
    for (const char *line : {"disable stp=default", "set stp=default mode=standard", "enable stp=default"})
        ASSERT_TRUE(Done(line)) << line;
    from = Mark();
    {
        const auto root = BpduSender(Body(0, 0, 0, 0), 20);
        shown = ConsoleAfter(from, "MSG TYPE = TCN", 20s);
    }
    const std::string tcn = Block(shown, "\r\n\r\n STP Port1 Tx:", "MSG TYPE = TCN");
    EXPECT_TRUE(FrontHostsHas(tcn, "MSG TYPE = TCN              SOURCE = Local")) << shown;
    EXPECT_FALSE(FrontHostsHas(tcn, "FLAG")) << tcn;
    EXPECT_FALSE(FrontHostsHas(tcn, "ROOT")) << tcn;
    ASSERT_TRUE(Done("disable stp=default debug=all port=1"));

    // A telnet session's settings go with it.
    ASSERT_FALSE(Console("enable ip", "IP module has been enabled").empty());
    ASSERT_FALSE(Console("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0", "successfully added").empty());
    std::string session;
    ASSERT_TRUE(unit_f->management->Run({"/usr/bin/python3", "-c", TELNET_SESSION, UNIT_ETH0, SYSTEM_MANAGER_PASSWORD},
                                        &session, 30s))
        << session;
    EXPECT_TRUE(std::regex_search(DebugOf(session, 6), std::regex("^MSG +TTY \\([0-9]+\\) +None"))) << session;
    EXPECT_TRUE(StpWaitFor([] { return DebugOf(DebugShown(), 6) == "None"; }, 10s));

    // SHOW DEBUG lists STP while some port has debugging (PCTEST counts),
    // and not once the shell's disable-all has switched STP's off.
    ASSERT_TRUE(Done("disable stp=default debug=all"));
    EXPECT_TRUE(FrontHostsHas(DebugActive(), "                     5        pctest \r\n"));
    ASSERT_TRUE(Done("disable debug active=stp"));
    EXPECT_FALSE(FrontHostsHas(DebugActive(), listing));
}

}  // namespace
