// The policy rule manager on a booted board-255 unit with hosts h1 to h3 on
// front ports 1 to 3, hardware filters as its user. 300 classifiers of UDP
// destination ports 2000 to 2299, each in a filter of its own with
// DISCARD, come from the boot configuration on the flash; a scapy burst
// from h1 to h2 of one frame per port 2000 to 2300 delivers 2300 only;
// with the even filters deleted the even ports arrive, and again once they
// are added back in reverse order. SHOW SWITCH ends with the usage of the
// rule space; a port range takes the rule spaces of its blocks and gives
// them back. A unit whose device has a small search memory refuses the
// filter that does not fit, programs nothing for it, and takes it once
// another is gone. A ring domain's control rule comes before the filters
// and leaves them dropping. SHOW SWITCH TABLE=PCLACTION, PCL and PCLPROFILE
// show a DISCARD and a COPY filter's actions and PCEs. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
constexpr uint32_t FILTERS = 300;
constexpr uint32_t FIRST_PORT = 2000;
constexpr uint32_t END_PORT = 20000;
const char OK[] = "Operation successful";
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20", "198.18.1.30"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }

// In h2: "ready", then the TCP and UDP destination ports of the frames on
// eth0 until the end port or 15 seconds.
const char *const RECEIVER =
    "import socket, struct, sys, time\n"
    "end = int(sys.argv[1])\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(0x0800))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.2)\n"
    "print('ready', flush=True)\n"
    "seen = set()\n"
    "limit = time.time() + 15\n"
    "while time.time() < limit and end not in seen:\n"
    "    try:\n"
    "        f, where = s.recvfrom(2048)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if where[2] == socket.PACKET_OUTGOING or len(f) < 38 or f[23] not in (6, 17):\n"
    "        continue\n"
    "    seen.add(struct.unpack('!H', f[36:38])[0])\n"
    "print('seen', ' '.join(str(p) for p in sorted(seen)), flush=True)\n";

// In h1: one UDP frame to h2 per destination port of argv[2] to argv[3]
// (TCP when argv[4] is 'tcp'), then the end frame, a millisecond apart so
// that the burst stays within what the model's port takes in at once.
const char *const SENDER =
    "import sys\n"
    "from scapy.all import Ether, IP, UDP, TCP, sendp\n"
    "h1, h2 = sys.argv[1].split(',')\n"
    "first, last, kind = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]\n"
    "base = Ether(src=h1, dst=h2)/IP(src='198.18.1.10', dst='198.18.1.20')\n"
    "frames = [base/(TCP(sport=4000, dport=p, flags='S') if kind == 'tcp' else UDP(sport=4000, dport=p))"
    " for p in range(first, last + 1)]\n"
    "sendp(frames + [base/UDP(sport=4000, dport=20000)], iface='eth0', inter=0.001, verbose=False)\n"
    "print('sent', flush=True)\n";

// The boot configuration: classifier n matches UDP port FIRST_PORT + n - 1
// and sits alone in filter n.
std::string bootConfig_f()
{
    std::string config;
    for (uint32_t n = 1; n <= FILTERS; n++)
        config += "create classifier=" + std::to_string(n) + " udpdport=" + std::to_string(FIRST_PORT + n - 1) + "\n";
    for (uint32_t n = 1; n <= FILTERS; n++)
        config += "add switch hwfilter=" + std::to_string(n) + " classifier=" + std::to_string(n) + " action=discard\n";
    return config;
}

class PclManagerPeersTest : public ::testing::Test {
protected:
    void TearDown() override { FrontHostsUnitEnd(unit_); }

    // Boots the unit with the boot configuration on its flash and the
    // "switch" members of board.json: empty when done, else why not.
    std::string Boot(const std::string &config, const std::string &switchMembers = "")
    {
        frontHostsSetupT setup;
        setup.hosts = 3;
        setup.addressed = 3;
        setup.address = address_f;
        setup.switchMembers = switchMembers;
        if (!FrontHostsUnitPrepare(unit_, "pm", setup))
            return unit_.missing.empty() ? "no namespaces" : unit_.missing;
        if (!config.empty() && !FlashBootConfig(config))
            return "no boot configuration on the flash";
        if (!FrontHostsUnitLaunch(unit_, "pm", setup))
            return "no launch";
        FrontHostsUnitLogin(unit_, setup);
        return unit_.booted ? "" : "no boot: " + SystemOutputGet(&unit_.launcher);
    }
    bool FlashBootConfig(const std::string &config)
    {
        const std::string file = unit_.board + "/boot.cfg";
        std::ofstream(file) << config;
        const std::string files = std::string(QUILLON_FILES_PATH) + " --board " + unit_.board;
        const bool placed =
            std::system((std::string(QUILLON_BOARD_PATH) + " --type 255 " + unit_.board + " >/dev/null").c_str()) == 0 &&
            std::system((files + " format flash QUILLON >/dev/null").c_str()) == 0 &&
            std::system((files + " put flash:/boot.cfg " + file + " >/dev/null").c_str()) == 0;
        std::filesystem::remove(file);
        return placed;
    }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    ::testing::AssertionResult Says(const std::string &line, const std::string &text)
    {
        const std::string shown = Command(line);
        if (FrontHostsHas(shown, text))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ": not \"" << text << "\":\n" << shown;
    }
    // The destination ports first to last that reached h2 from h1.
    std::set<uint32_t> Burst(uint32_t first, uint32_t last, const char *kind = "udp")
    {
        TestProcess receiver({"/usr/bin/python3", "-c", RECEIVER, std::to_string(END_PORT)}, unit_.hosts[H2].get());
        EXPECT_TRUE(receiver.WaitForOutput("ready", 10s));
        std::string output;
        EXPECT_TRUE(unit_.hosts[H1]->Run({"/usr/bin/python3", "-c", SENDER, unit_.macs[H1] + "," + unit_.macs[H2],
                                          std::to_string(first), std::to_string(last), kind},
                                         &output, 60s))
            << output;
        int status = -1;
        std::string seenText;
        receiver.Wait(20s, &status, &seenText);
        std::set<uint32_t> seen;
        const size_t at = seenText.find("seen");
        EXPECT_NE(at, std::string::npos) << seenText;
        if (at == std::string::npos)
            return seen;
        std::istringstream numbers(seenText.substr(at + 4));
        for (uint32_t p = 0; numbers >> p;)
            if (p >= first && p <= last)
                seen.insert(p);
        return seen;
    }
    // The number SHOW SWITCH gives after a label's dots.
    uint32_t Shown(const std::string &shown, const std::string &label)
    {
        const size_t at = shown.find(label);
        if (at == std::string::npos)
            return 0xFFFFFFFF;
        const size_t digits = shown.find_first_of("0123456789", at + label.size());
        return static_cast<uint32_t>(std::strtoul(shown.c_str() + digits, nullptr, 10));
    }

    frontHostsUnitT unit_;
};

std::set<uint32_t> ports_f(uint32_t first, uint32_t last, uint32_t step = 1)
{
    std::set<uint32_t> ports;
    for (uint32_t p = first; p <= last; p += step)
        ports.insert(p);
    return ports;
}

TEST_F(PclManagerPeersTest, ThreeHundredFiltersDropTheirPortsAndKeepTheirOrderThroughDeletesAndReAdds)
{
    if (const std::string why = Boot(bootConfig_f()); !why.empty()) {
        if (!unit_.missing.empty())
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    const uint32_t last = FIRST_PORT + FILTERS;
    EXPECT_EQ(Burst(FIRST_PORT, last), std::set<uint32_t>{last}) << "only the port without a filter";

    const std::string shown = Command("show switch");
    EXPECT_TRUE(FrontHostsHas(shown, std::string(75, '-') + "\r\n Traffic Control Unit, hardware resource usage:"))
        << shown;
    // Board 255's two devices each hold every filter's rule.
    EXPECT_TRUE(FrontHostsHas(shown, "   Total number of rules used .... 600")) << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "   Number of rules per application:\r\n     Switch HwFilter ............. 600"))
        << shown;
    EXPECT_TRUE(FrontHostsHas(shown, "   Device Resource, device #0:\r\n     Number of rules used ........ 300")) << shown;
    for (const char *line : {"IPv4 bytes used", "IPv6 bytes used", "Other-Eth bytes used"})
        EXPECT_TRUE(FrontHostsHas(shown, line)) << line;
    EXPECT_TRUE(FrontHostsHas(shown, " of 16")) << shown;

    // A ring domain's control rule (a user before the filters) takes its
    // place ahead of the 300 filters on both devices; they still drop, and
    // its rule goes with the domain.
    for (const char *line : {"create vlan=ctl vid=100", "add vlan=100 port=4-5 frame=tagged",
                             "create zolt=r1 mode=transit controlvlan=ctl", "enable zolt=r1"})
        ASSERT_TRUE(Says(line, OK)) << line;
    const std::string withRing = Command("show switch");
    EXPECT_TRUE(FrontHostsHas(withRing, "     ZOLT ........................ 2")) << withRing;
    EXPECT_TRUE(FrontHostsHas(withRing, "   Total number of rules used .... 602")) << withRing;
    EXPECT_EQ(Burst(FIRST_PORT, last), std::set<uint32_t>{last}) << "the filters behind the ring's rule";
    for (const char *line : {"disable zolt=r1", "destroy zolt=r1"})
        ASSERT_TRUE(Says(line, OK)) << line;
    EXPECT_EQ(Shown(Command("show switch"), "Total number of rules used"), 2 * FILTERS);

    // The even filters go: their ports arrive, the odd ones still drop.
    for (uint32_t n = 2; n <= FILTERS; n += 2)
        ASSERT_TRUE(Says("delete switch hwfilter=" + std::to_string(n), OK)) << n;
    std::set<uint32_t> expected = ports_f(FIRST_PORT + 1, last - 1, 2);
    expected.insert(last);
    EXPECT_EQ(Burst(FIRST_PORT, last), expected);

    // Back in reverse order: the PCL grows again, the first match stays the
    // lowest filter's.
    for (uint32_t n = FILTERS; n >= 2; n -= 2)
        ASSERT_TRUE(Says("add switch hwfilter=" + std::to_string(n) + " classifier=" + std::to_string(n) +
                             " action=discard",
                         OK))
            << n;
    EXPECT_EQ(Burst(FIRST_PORT, last), std::set<uint32_t>{last});
    EXPECT_EQ(Shown(Command("show switch"), "Total number of rules used"), 2 * FILTERS);

    // A port range takes the rule spaces of its blocks and gives them back.
    const uint32_t spaceBefore = Shown(Command("show switch"), "Total rule space usage");
    ASSERT_TRUE(Says("create classifier=400 tcpdport=1000-1100", OK));
    const std::string added = Command("add switch hwfilter=" + std::to_string(FILTERS + 1) + " classifier=400 action=discard");
    EXPECT_TRUE(FrontHostsHas(added, "rule spaces required on instance")) << added;
    EXPECT_TRUE(FrontHostsHas(added, OK)) << added;
    EXPECT_GT(Shown(Command("show switch"), "Total number of rules used"), 2 * (FILTERS + 1));
    const std::set<uint32_t> tcp = Burst(990, 1110, "tcp");
    EXPECT_EQ(tcp, (std::set<uint32_t>{990, 991, 992, 993, 994, 995, 996, 997, 998, 999, 1101, 1102, 1103, 1104, 1105,
                                        1106, 1107, 1108, 1109, 1110}));
    ASSERT_TRUE(Says("delete switch hwfilter=" + std::to_string(FILTERS + 1), OK));
    EXPECT_EQ(Shown(Command("show switch"), "Total number of rules used"), 2 * FILTERS);
    EXPECT_EQ(Shown(Command("show switch"), "Total rule space usage"), spaceBefore);
}

TEST_F(PclManagerPeersTest, ASmallSearchMemoryRefusesTheFilterThatDoesNotFit)
{
    const std::string members = "\"devices\": {\"0\": {\"pcl_blocks\": 2, \"pcl_block_size\": 8}}, ";
    if (const std::string why = Boot("", members); !why.empty()) {
        if (!unit_.missing.empty())
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    uint32_t refused = 0;
    for (uint32_t n = 1; n <= 40 && refused == 0; n++) {
        ASSERT_TRUE(Says("create classifier=" + std::to_string(n) + " udpdport=" + std::to_string(FIRST_PORT + n - 1),
                         OK));
        const std::string shown =
            Command("add switch hwfilter=" + std::to_string(n) + " classifier=" + std::to_string(n) + " action=discard");
        if (FrontHostsHas(shown, "Insufficient space in the hardware packet classifier tables"))
            refused = n;
        else
            ASSERT_TRUE(FrontHostsHas(shown, OK)) << shown;
    }
    ASSERT_GT(refused, 1U) << "the search memory takes no filter at all";
    EXPECT_LE(refused, 17U) << "16 PCEs take at most 16 filters";
    const uint32_t last = FIRST_PORT + refused - 1;
    EXPECT_EQ(Burst(FIRST_PORT, last), std::set<uint32_t>{last}) << "the earlier filters drop, the refused one not";
    EXPECT_EQ(Shown(Command("show switch"), "Device Resource, device #0:\r\n     Number of rules used"), refused - 1);

    ASSERT_TRUE(Says("delete switch hwfilter=1", OK));
    ASSERT_TRUE(Says("add switch hwfilter=" + std::to_string(refused) + " classifier=" + std::to_string(refused) +
                         " action=discard",
                     OK));
    EXPECT_EQ(Burst(FIRST_PORT, last), std::set<uint32_t>{FIRST_PORT});
}

TEST_F(PclManagerPeersTest, TheTablesOfTheRunningUnitShowItsFiltersActions)
{
    if (const std::string why = Boot(""); !why.empty()) {
        if (!unit_.missing.empty())
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    ASSERT_TRUE(Says("create classifier=1 udpdport=2000", OK));
    ASSERT_TRUE(Says("create classifier=2 udpdport=2001", OK));
    ASSERT_TRUE(Says("add switch hwfilter=1 classifier=1 action=discard", OK));
    ASSERT_TRUE(Says("add switch hwfilter=2 classifier=2 action=copy", OK));

    const std::string actions = Command("show switch table=pclaction");
    for (const char *text : {"PCL ACTION HW table", "\r\nEntry ", "  Packet Command ", "  Mirror to CPU ",
                             "\r\nProfile Template Default Action HW Table"})
        EXPECT_TRUE(FrontHostsHas(actions, text)) << text << "\n" << actions;
    // The two filters' actions differ in their packet command or their copy to the CPU.
    std::set<std::string> commands;
    for (size_t at = actions.find("  Packet Command "); at != std::string::npos;
         at = actions.find("  Packet Command ", at + 1)) {
        const size_t copy = actions.find("  Mirror to CPU ", at);
        commands.insert(actions.substr(actions.find(' ', at + 17), actions.find('\r', at) - actions.find(' ', at + 17)) +
                        (copy == std::string::npos ? "" : actions.substr(copy, actions.find('\r', copy) - copy)));
    }
    EXPECT_GE(commands.size(), 2U) << actions;
    const std::string one = Command("show switch table=pclaction entry=1 number=1");
    // Entries of the action table itself end their heading line at the number.
    const std::regex entry("\r\nEntry [0-9]+\r\n");
    EXPECT_EQ(std::distance(std::sregex_iterator(one.begin(), one.end(), entry), std::sregex_iterator()), 1) << one;

    const std::string pcls = Command("show switch table=pcl");
    EXPECT_TRUE(FrontHostsHas(pcls, "PCL Software table")) << pcls;
    // Each filter's PCE matches UDP (user-defined field 40) to its port (field 44).
    EXPECT_TRUE(FrontHostsHas(pcls, "pkt type Multi")) << pcls;
    EXPECT_TRUE(FrontHostsHas(pcls, "value:       07d0")) << pcls;
    EXPECT_TRUE(FrontHostsHas(pcls, "value:       07d1")) << pcls;
    const std::string profiles = Command("show switch table=pclprofile");
    EXPECT_TRUE(FrontHostsHas(profiles, "PCL PROFILE HW table")) << profiles;
}

}  // namespace
