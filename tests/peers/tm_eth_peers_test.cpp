// The CPU Ethernet and switch-port loopback tests on a booted board-255
// unit whose eth0 is a veth end, the far end e0 of the management host
// "tmem", and whose front ports 1 to 3 face hosts h1 to h3 ("tmeh1" ...).
// With a tc mirred loopback plug on e0 the eth0 row runs its four modes in
// turn, each taking its frames back good, and the wire carries the test
// frame (to eth0's own address from the test MAC, type 0x8158, the length
// word and text); without the plug the eleventh loss warns once and the
// row goes on testing. Beside eth0's modes the port rows run: port 1 with
// a plug on h1 for its minute, every frame good and the tagged test frame
// on the wire; port 2 with a plug until disabled, still trapping its
// frames after port 1's time ran out; port 3 without a plug, warning once
// and halting on the eleventh loss. A port row halts as an active LAN on
// a foreign station's second frame within a second, and silently when the
// port's link goes down. Stacking enabled on a VLAN of front port 1 while
// the eth0 test runs keeps its Hellos going and takes its SNAP frames
// (protocol id 0x8158 too), while the eth0 test counts such a frame, even
// one with its own addresses, as bad and never as its own. One unit for
// the suite; each test puts the plugs on or off itself and leaves no row
// running. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char TAG[] = "tme";
constexpr auto MODE_LIMIT = 90s;   // the four modes of 20 s each, with room for a loaded machine
constexpr auto WARN_LIMIT = 15s;   // eleven reply waits of 200 ms
constexpr auto HELLO_LIMIT = 10s;  // stacking sends a Hello every 2 s
constexpr const char *MODES[] = {"trans", "TP", "ENDEC", "MAC"};
constexpr char WARNING[] = "Warning test on eth0; data signal failure or\r\ntransceiver not connected";
constexpr auto PORT_WARN_LIMIT = 40s;  // eleven reply waits of 2 s, with room for a loaded machine
constexpr auto PORT_LIMIT = 20s;       // a port row's minute after eth0's MAC mode began, or a halt
constexpr uint32_t PORT_TCI_BASE = 101;  // the tag of front port N is its internal number N - 1 plus this

// Says "ready" once its socket listens on the interface, then prints the
// first frame of EtherType 0x9000 that arrives (not one sent from the
// namespace): its addresses, the TPID and TCI of its 802.1Q tag (from the
// kernel's tag data, or from the frame when it kept the tag; "none"
// without one) and its bytes from the EtherType on, in hex.
const char *const RECEIVE_PORT_FRAME =
    "import socket, struct, sys, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.setsockopt(263, 8, 1)\n"
    "s.bind((sys.argv[1], 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "end = time.time() + 10\n"
    "while time.time() < end:\n"
    "    try:\n"
    "        f, anc, flags, addr = s.recvmsg(2048, 1024)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if addr[2] == socket.PACKET_OUTGOING:\n"
    "        continue\n"
    "    tag = 'none none'\n"
    "    for level, kind, data in anc:\n"
    "        if level == 263 and kind == 8:\n"
    "            status, length, snaplen, mac, net, tci, tpid = struct.unpack('IIIHHHH', data[:20])\n"
    "            if status & 0x10:\n"
    "                tag = ('%04x' % tpid if status & 0x40 else 'none') + ' %04x' % tci\n"
    "    if tag == 'none none' and f[12:14] == b'\\x81\\x00':\n"
    "        tag = '8100 ' + f[14:16].hex()\n"
    "        f = f[:12] + f[16:]\n"
    "    if f[12:14] == b'\\x90\\x00':\n"
    "        print(f[:12].hex(), tag, f[12:].hex(), flush=True)\n"
    "        break\n";

// Says "ready" once its socket listens on the interface, then prints the
// first frame of EtherType 0x8158 that arrives (not one sent from the
// namespace) in hex, its first 40 bytes.
const char *const RECEIVE_TEST_FRAME =
    "import socket, sys, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind((sys.argv[1], 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "end = time.time() + 10\n"
    "while time.time() < end:\n"
    "    try:\n"
    "        f, addr = s.recvfrom(2048)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if addr[2] != socket.PACKET_OUTGOING and f[12:14] == b'\\x81\\x58':\n"
    "        print(f[:40].hex(), flush=True)\n"
    "        break\n";

// Says "ready", then prints "hellos" once two SNAP frames of the stacking
// transport (OUI 02-51-4E, protocol id 0x8158) have arrived on the
// interface, within 10 s.
const char *const RECEIVE_HELLOS =
    "import socket, sys, time\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind((sys.argv[1], 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "seen = 0\n"
    "end = time.time() + 10\n"
    "while time.time() < end and seen < 2:\n"
    "    try:\n"
    "        f, addr = s.recvfrom(2048)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if addr[2] != socket.PACKET_OUTGOING and f[14:22] == bytes.fromhex('aaaa0302514e8158'):\n"
    "        seen += 1\n"
    "if seen >= 2:\n"
    "    print('hellos', flush=True)\n";

// Sends one SNAP frame of the stacking transport from the interface (argv
// 1) to argv 2 from argv 3: LLC AA-AA-03, OUI 02-51-4E, protocol id
// 0x8158, then what an eth0 test frame carries after its type (the length
// word and "<Testing eth0>"), padded to 60 bytes.
const char *const SEND_SNAP =
    "import socket, sys\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind((sys.argv[1], 0))\n"
    "body = bytes.fromhex('aaaa0302514e8158') + (14).to_bytes(4, 'big') + b'<Testing eth0>'\n"
    "frame = bytes.fromhex(sys.argv[2]) + bytes.fromhex(sys.argv[3]) + len(body).to_bytes(2, 'big') + body\n"
    "s.send(frame + bytes(60 - len(frame)))\n";

bool has(const std::string &text, const std::string &part)
{
    return FrontHostsHas(text, part);
}

size_t count_f(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// One mode's line of SHOW TEST INTERFACE=eth0 COUNTERS.
struct modeCountsT {
    bool shown = false;
    unsigned long tx = 0, good = 0, bad = 0;
};

// The counters of the mode named in the display (Tx, RxTotal, RxGood, RxBad).
modeCountsT modeCounts_f(const std::string &shown, const std::string &mode)
{
    const std::regex line("(?:^|\\s)" + mode + "\\s+(?:<\\s*1|\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\r");
    std::smatch match;
    modeCountsT counts;
    if (std::regex_search(shown, match, line)) {
        counts.shown = true;
        counts.tx = std::stoul(match[1]);
        counts.good = std::stoul(match[3]);
        counts.bad = std::stoul(match[4]);
    }
    return counts;
}

// The value of a counter of SHOW STACK COUNTERS; -1 when it is not shown.
long stackCounter_f(const std::string &shown, const std::string &name)
{
    std::smatch match;
    if (!std::regex_search(shown, match, std::regex(name + "\\s*\\.*\\s*(\\d+)")))
        return -1;
    return std::stol(match[1]);
}

// The bad frames of every mode of SHOW TEST INTERFACE=eth0 COUNTERS.
unsigned long badFrames_f(const std::string &shown)
{
    unsigned long bad = 0;
    for (const char *mode : MODES)
        bad += modeCounts_f(shown, mode).bad;
    return bad;
}

// A front port's name in messages: "port3", or "port1.0.3" once a stacking
// host id is set (the stacking test sets one, and the suite may run in any
// order).
std::string portName_f(uint32_t port)
{
    return "port(?:1\\.0\\.)?" + std::to_string(port);
}

// A tc mirred loopback plug on the namespace's interface: every frame that
// arrives is sent straight back.
::testing::AssertionResult plugOn_f(const TestNetns &ns, const std::string &dev)
{
    ::testing::AssertionResult done = ns.Run({"tc", "qdisc", "add", "dev", dev, "ingress"});
    if (done)
        done = ns.Run({"tc", "filter", "add", "dev", dev, "parent", "ffff:", "protocol", "all", "u32", "match", "u32",
                       "0", "0", "action", "mirred", "egress", "redirect", "dev", dev});
    return done;
}

void plugRemove_f(const TestNetns &ns, const std::string &dev)
{
    ns.Run({"tc", "qdisc", "del", "dev", dev, "ingress"});
}

frontHostsUnitT *unit_f = nullptr;

class TmEthPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = 3;
        setup.management = true;
        FrontHostsUnitStart(*unit_f, TAG, setup);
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
        ASSERT_TRUE(unit_f->booted) << SystemOutputGet(&unit_f->launcher);
        consoleFrom_ = SystemOutputGet(&unit_f->launcher).size();
    }
    // No row left running, no plug left on e0 or a host and h1's end up,
    // also after a failure.
    void TearDown() override
    {
        if (!unit_f->booted)
            return;
        Command("disable test interface=all");
        PlugRemove();
        for (const auto &host : unit_f->hosts)
            plugRemove_f(*host, "eth0");
        if (h1Down_) {
            Host(1).Run({"ip", "link", "set", "eth0", "up"});
            EXPECT_TRUE(PortLinkUp(1)) << "port1's link did not come back";
        }
    }

    std::string Command(const std::string &line) { return SystemCommand(&unit_f->launcher, line); }
    // Repeats the command until `done` holds for its output (bounded); the last output in `last`.
    template <typename F>
    bool CommandUntil(const std::string &line, F done, std::chrono::milliseconds limit, std::string *last)
    {
        return TestWaitUntil(
            [&] {
                *last = Command(line);
                return done(*last);
            },
            limit, 500ms);
    }
    // What the console showed since the test began.
    std::string Console() { return SystemOutputGet(&unit_f->launcher).substr(consoleFrom_); }

    TestNetns &Wire() { return *unit_f->management; }
    ::testing::AssertionResult PlugOn() { return plugOn_f(Wire(), "e0"); }
    void PlugRemove() { plugRemove_f(Wire(), "e0"); }
    // Host hN, the far end of front port N.
    TestNetns &Host(uint32_t port) { return *unit_f->hosts.at(port - 1); }

    // Whether the switch layer sees the front port's link up (bounded);
    // the port is N, or 1.0.N once a host id is set.
    bool PortLinkUp(uint32_t port)
    {
        const std::string n = std::to_string(port);
        return TestWaitUntil(
            [&] {
                for (const std::string &name : {n, "1.0." + n})
                    if (has(Command("show switch port=" + name), "Link State .................... Up"))
                        return true;
                return false;
            },
            10s, 200ms);
    }
    // Whether the console has shown the pattern since the test began.
    bool ConsoleShows(const std::string &pattern) { return std::regex_search(Console(), std::regex(pattern)); }

    // eth0's MAC address as SHOW ETH=0 MACADDRESS gives it, in lower-case hex without separators.
    std::string Eth0Mac()
    {
        const std::string shown = Command("show eth=0 macaddress");
        std::smatch match;
        if (!std::regex_search(shown, match, std::regex("(?:[0-9a-fA-F]{2}[-:]){5}[0-9a-fA-F]{2}")))
            return "";
        std::string hex;
        for (const char c : match.str())
            if (c != '-' && c != ':')
                hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return hex;
    }

    size_t consoleFrom_ = 0;
    bool h1Down_ = false;
};

// eth0's four modes take a minute and more: the port rows run beside them.
TEST_F(TmEthPeersTest, WithPlugsTheFourModesRunInTurnBesideThePortRowsAndEveryFrameComesBackGood)
{
    const std::string mac = Eth0Mac();
    ASSERT_EQ(mac.size(), 12u);
    ASSERT_TRUE(PlugOn());
    ASSERT_TRUE(plugOn_f(Host(1), "eth0"));
    ASSERT_TRUE(plugOn_f(Host(2), "eth0"));
    TestProcess listener({"/usr/bin/python3", "-c", RECEIVE_TEST_FRAME, "e0"}, &Wire());
    TestProcess portListener({"/usr/bin/python3", "-c", RECEIVE_PORT_FRAME, "eth0"}, &Host(1));
    ASSERT_TRUE(listener.WaitForOutput("ready", 10s));
    ASSERT_TRUE(portListener.WaitForOutput("ready", 10s));

    std::string shown = Command("enable test interface=eth0 time=0");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    for (const char *line : {"enable test interface=port1 time=1", "enable test interface=port2 time=0",
                             "enable test interface=port3 time=0"}) {
        shown = Command(line);
        ASSERT_FALSE(has(shown, "Error")) << line << "\n" << shown;
    }
    // On the wire: to eth0's own address from the test MAC, type 0x8158,
    // the text's length (14) and "<Testing eth0>".
    int status = -1;
    std::string said;
    listener.Wait(10s, &status, &said);
    EXPECT_TRUE(has(said, mac + "0000cd000000" + "8158" + "0000000e" + "3c54657374696e6720657468303e")) << said;
    // Out of front port 1: to 00:00:CD:00:00:01 from the test MAC, tagged
    // with TPID 0x8100 and the port's TCI, type 0x9000, the text's length
    // (15) and "<Testing port0>", the number in every row's text.
    char tag[16];
    std::snprintf(tag, sizeof tag, "8100 %04x ", PORT_TCI_BASE + 0);
    portListener.Wait(10s, &status, &said);
    EXPECT_TRUE(has(said, std::string("0000cd0000010000cd000000 ") + tag + "9000" + "0000000f" +
                              "3c54657374696e6720706f7274303e"))
        << said;
    shown = Command("show test interface=port1");
    EXPECT_TRUE(std::regex_search(shown, std::regex("testing\\s+wait 1 minutes\\s+ALL"))) << shown;

    // Port 3 has no plug: nothing comes back, and the eleventh loss warns
    // once and halts its row.
    const std::regex port3Warning("Warning test on " + portName_f(3) +
                                  "; data signal failure or\r\ntransceiver not connected");
    EXPECT_TRUE(TestWaitUntil([&] { return std::regex_search(Console(), port3Warning); }, PORT_WARN_LIMIT, 200ms))
        << Console();
    EXPECT_TRUE(CommandUntil(
        "show test interface=port3", [](const std::string &s) { return has(s, "halted"); }, PORT_LIMIT, &shown))
        << shown;

    // Each mode in turn, 20 s each: the MAC mode, the last, counts frames.
    const std::string counters = "show test interface=eth0 counters";
    EXPECT_TRUE(CommandUntil(
        counters, [](const std::string &s) { return modeCounts_f(s, "MAC").good > 0; }, MODE_LIMIT, &shown))
        << shown;
    shown = Command("show test interface=eth0");
    EXPECT_TRUE(has(shown, "testing   wait continuous")) << shown;
    // The mode under test ends its line with " .".
    EXPECT_TRUE(std::regex_search(shown, std::regex("MAC [^\\r\\n]* \\.[\\r\\n]"))) << shown;
    shown = Command("disable test interface=eth0");
    EXPECT_TRUE(has(shown, "Test(s) halted")) << shown;

    // Every mode sent frames and took them back good (a reply the loaded
    // machine held past its 200 ms would count lost, so the verdict, at
    // least 99.9 % good, is what is checked).
    shown = Command(counters);
    for (const char *mode : MODES) {
        const modeCountsT counts = modeCounts_f(shown, mode);
        EXPECT_TRUE(counts.shown) << mode << "\n" << shown;
        EXPECT_GT(counts.good, 0u) << mode << "\n" << shown;
    }
    shown = Command("show test");
    EXPECT_TRUE(has(shown, "  eth0    complete  good")) << shown;
    for (const char *mode : MODES)
        EXPECT_TRUE(std::regex_search(shown, std::regex(std::string("\\s") + mode + "\\s+(<\\s*1|\\d+)\\s+good\\(")))
            << mode << "\n" << shown;
    EXPECT_EQ(count_f(Console(), WARNING), 0u) << Console();

    // Port 1's minute ends it complete, announced on the console: every
    // frame it sent came back good.
    EXPECT_TRUE(CommandUntil(
        "show test interface=port1", [](const std::string &s) { return has(s, "complete"); }, PORT_LIMIT, &shown))
        << shown;
    EXPECT_TRUE(std::regex_search(shown, std::regex("complete\\s+good\\s+ALL\\s+1\\s+good\\(100\\.0\\)"))) << shown;
    EXPECT_TRUE(ConsoleShows("Test on " + portName_f(1) + " complete")) << Console();
    // Port 1 is the one port row complete now (its name is cut to
    // "port1.0." like every port's once a host id is set).
    shown = Command("show test interface=base counters");
    std::smatch port1;
    ASSERT_TRUE(std::regex_search(
        shown, port1, std::regex("complete\\s+ALL\\s+1\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\r")))
        << shown;
    EXPECT_GT(std::stoul(port1[3]), 0u) << shown;
    EXPECT_EQ(port1[1], port1[3]) << "frames sent, frames good:\n" << shown;
    EXPECT_EQ(port1[4], "0") << shown;

    // Port 2 still traps its frames after port 1's end: it goes on counting
    // them good until it is disabled.
    const unsigned long port2Good = modeCounts_f(Command("show test interface=port2 counters"), "ALL").good;
    EXPECT_TRUE(CommandUntil(
        "show test interface=port2 counters",
        [&](const std::string &s) { return modeCounts_f(s, "ALL").good >= port2Good + 5; }, 10s, &shown))
        << shown;
    shown = Command("disable test interface=port2");
    EXPECT_TRUE(has(shown, "Test(s) halted")) << shown;
    shown = Command("show test interface=port2");
    EXPECT_TRUE(std::regex_search(shown, std::regex("complete\\s+good\\s"))) << shown;

    // One warning for port 3 in all, none for the plugged ports.
    const std::string console = Console();
    EXPECT_EQ(std::distance(std::sregex_iterator(console.begin(), console.end(), port3Warning), std::sregex_iterator()),
              1)
        << console;
    EXPECT_FALSE(ConsoleShows("Warning test on " + portName_f(1) + ";")) << console;
    EXPECT_FALSE(ConsoleShows("Warning test on " + portName_f(2) + ";")) << console;
}

TEST_F(TmEthPeersTest, WithoutThePlugTheEleventhLossWarnsOnceAndTheTestGoesOn)
{
    PlugRemove();
    std::string shown = Command("enable test interface=eth0 time=0");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    const size_t warned = count_f(SystemOutputGet(&unit_f->launcher), WARNING);
    ASSERT_TRUE(SystemOutputWait(&unit_f->launcher, WARNING, WARN_LIMIT, warned + 1)) << Console();
    // Twenty losses more in the wire's mode: still testing, no second warning.
    const std::string counters = "show test interface=eth0 counters";
    EXPECT_TRUE(CommandUntil(
        counters, [](const std::string &s) { return modeCounts_f(s, "trans").tx >= 31; }, WARN_LIMIT, &shown))
        << shown;
    EXPECT_EQ(modeCounts_f(shown, "trans").good, 0u) << shown;
    shown = Command("show test interface=eth0");
    EXPECT_TRUE(has(shown, "testing   wait continuous")) << shown;
    EXPECT_EQ(count_f(Console(), WARNING), 1u) << Console();
}

// How a port row under test is halted from h1, its far end, and whether
// the console says so: two frames from a foreign station within a second
// (scapy's three broadcasts, a tenth of a second apart) are an active LAN;
// h1's end taken down halts the row at its next result without a word.
struct portHaltCaseT {
    const char *what;
    bool linkDown;  // else the foreign frames
    bool activeLan;  // message 273 on the console
};
constexpr portHaltCaseT PORT_HALTS[] = {
    {"a foreign station twice within a second", false, true},
    {"h1's end down", true, false},
};

TEST_F(TmEthPeersTest, APortRowHaltsOnAForeignStationAsAnActiveLanAndOnALostLinkSilently)
{
    for (const portHaltCaseT &c : PORT_HALTS) {
        SCOPED_TRACE(c.what);
        const size_t from = SystemOutputGet(&unit_f->launcher).size();
        std::string shown = Command("enable test interface=port1 time=0");
        ASSERT_FALSE(has(shown, "Error")) << shown;
        ASSERT_TRUE(std::regex_search(Command("show test interface=port1"), std::regex("testing\\s+wait continuous")));
        if (c.linkDown) {
            h1Down_ = true;
            ASSERT_TRUE(Host(1).Run({"ip", "link", "set", "eth0", "down"}));
        } else {
            std::string said;
            ASSERT_TRUE(FrontHostsSendTagged(Host(1), unit_f->macs.at(0), 1, FrontHostsAddress(0), "198.18.1.255",
                                             &said))
                << said;
        }
        EXPECT_TRUE(CommandUntil(
            "show test interface=port1", [](const std::string &s) { return has(s, "halted"); }, PORT_LIMIT, &shown))
            << shown;
        EXPECT_TRUE(has(shown, "* Active LAN")) << shown;
        const std::string console = SystemOutputGet(&unit_f->launcher).substr(from);
        EXPECT_EQ(std::regex_search(console, std::regex("Test on " + portName_f(1) + " halted; active LAN detected")),
                  c.activeLan)
            << console;
        EXPECT_FALSE(has(console, "data signal failure")) << console;
    }
}

// Stacking's lines: host id 1, VLAN 4000 on front port 1 (1.0.1 once the
// host id is set) as the stacking interface, MD5, enabled; and the lines
// that take it away again.
constexpr const char *STACK_ON[] = {"set system hostid=1",
                                    "create vlan=stack vid=4000",
                                    "add vlan=4000 port=1.0.1",
                                    "add stack interface=vlan4000",
                                    "set stack authentication=md5 password=tme0",
                                    "enable stack"};
constexpr const char *STACK_OFF[] = {"disable stack", "delete stack interface=vlan4000", "delete vlan=4000 port=1.0.1",
                                     "destroy vlan=4000"};

TEST_F(TmEthPeersTest, StackingEnabledWhileTheTestRunsKeepsItsSnapFramesAndTheTestRefusesThem)
{
    const std::string mac = Eth0Mac();
    ASSERT_EQ(mac.size(), 12u);
    ASSERT_TRUE(PlugOn());
    std::string shown = Command("enable test interface=eth0 time=0");
    ASSERT_FALSE(has(shown, "Error")) << shown;
    const std::string counters = "show test interface=eth0 counters";
    ASSERT_TRUE(CommandUntil(
        counters, [](const std::string &s) { return modeCounts_f(s, "trans").good > 0; }, WARN_LIMIT, &shown))
        << shown;

    // Stacking comes up on its VLAN while the eth0 test runs, and goes at the end (on failure too).
    struct stackingT {
        ~stackingT()
        {
            for (const char *line : STACK_OFF)
                SystemCommand(&unit_f->launcher, line);
        }
    } stacking;
    // Stacking attaches to a VLAN, never to eth0 itself.
    shown = Command("add stack interface=eth0");
    EXPECT_TRUE(has(shown, "Invalid interface")) << shown;
    TestNetns &h1 = *unit_f->hosts.at(0);
    TestProcess hellos({"/usr/bin/python3", "-c", RECEIVE_HELLOS, "eth0"}, &h1);
    ASSERT_TRUE(hellos.WaitForOutput("ready", 10s));
    for (const char *line : STACK_ON) {
        shown = Command(line);
        ASSERT_FALSE(has(shown, "Error")) << line << "\n" << shown;
    }
    EXPECT_TRUE(hellos.WaitForOutput("hellos", HELLO_LIMIT)) << "no stacking Hellos on front port 1";

    // The stacking transport's SNAP frame, even one with the test's own
    // addresses and text, is no test frame: eth0's test counts it bad.
    shown = Command(counters);
    const unsigned long badBefore = badFrames_f(shown);
    ASSERT_TRUE(Wire().Run({"/usr/bin/python3", "-c", SEND_SNAP, "e0", mac, "0000cd000000"}));
    EXPECT_TRUE(CommandUntil(
        counters, [&](const std::string &s) { return badFrames_f(s) > badBefore; }, 10s, &shown))
        << shown;

    // The same frame on stacking's VLAN goes to stacking, which discards it
    // as no stacking packet of its stack.
    shown = Command("show stack counters");
    const long received = stackCounter_f(shown, "rxStkPktTotal");
    const long discarded = stackCounter_f(shown, "rxStkPktDiscard");
    ASSERT_GE(received, 0) << shown;
    ASSERT_GE(discarded, 0) << shown;
    ASSERT_TRUE(h1.Run({"/usr/bin/python3", "-c", SEND_SNAP, "eth0", "ffffffffffff", "020000000001"}));
    EXPECT_TRUE(CommandUntil(
        "show stack counters",
        [&](const std::string &s) {
            return stackCounter_f(s, "rxStkPktTotal") == received + 1 &&
                   stackCounter_f(s, "rxStkPktDiscard") == discarded + 1;
        },
        10s, &shown))
        << shown;

    // The test went on throughout: no active LAN, and the one bad frame
    // leaves its verdict good.
    shown = Command("show test interface=eth0");
    EXPECT_TRUE(has(shown, "testing   wait continuous")) << shown;
    shown = Command("disable test interface=eth0");
    EXPECT_TRUE(has(shown, "Test(s) halted")) << shown;
    shown = Command("show test interface=eth0");
    EXPECT_TRUE(has(shown, "  eth0    complete  good")) << shown;
}

}  // namespace
