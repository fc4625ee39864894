// A booted unit against a hostile network (hostile_unit.h): each attack is
// sent from h1 in a namespace, bounded in count and time, while the unit's
// CPU plane is checked; during the attack and right after it the unit's
// VLAN and eth0 addresses answer ping, the management host logs in over
// telnet, the console answers within 2 s and the routed path between VLAN
// 10 and VLAN 20 carries a ping; afterwards SHOW BUFFER's free count is
// back within 5 % of its level before, and the unit's counters show what it
// dropped. One unit for the whole file, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "hostile_unit.h"

namespace {

using namespace std::chrono_literals;

hostileUnitT *unit_f = nullptr;

class UnitHostilePeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new hostileUnitT;
        HostileUnitStart(*unit_f, "hs");
    }

    static void TearDownTestSuite()
    {
        HostileUnitEnd(*unit_f);
        delete unit_f;
        unit_f = nullptr;
    }

    void SetUp() override
    {
        if (!unit_f->unit.missing.empty())
            GTEST_SKIP() << unit_f->unit.missing;
        ASSERT_TRUE(unit_f->unit.booted) << SystemOutputGet(&unit_f->unit.launcher);
    }

    static hostileUnitT &Unit() { return *unit_f; }
    static const TestNetns &Host(uint32_t h) { return *unit_f->unit.hosts[h]; }
    static std::string Command(const std::string &line) { return SystemCheckedCommand(&unit_f->unit.launcher, line); }
};

// Before any attack every check of the health check passes: the ground the
// attacks below are measured from.
TEST_F(UnitHostilePeersTest, AQuietUnitAnswersEveryCheck)
{
    EXPECT_TRUE(HostileHealthy(Unit())) << Unit().console;
    EXPECT_GT(HostileFreeBuffers(Unit()), 0);
}

// SYN flood: 10,000 SYNs to the telnet port at 2,500 a second (the pace of
// scapy's sendp), from random sources in 198.18.0.0/15 or from the
// attacker's own address with random ports (whose kernel resets each
// SYN-ACK). The listener keeps its backlog of 64 half-open connections,
// which hold no buffers; the SYNs past it are answered with SYN cookies,
// which SHOW TCP counts.
constexpr char SYN_FLOOD[] = R"(import os, random, socket, struct, sys, time
target, count, spoofed = sys.argv[1], int(sys.argv[2]), sys.argv[3] == 'spoofed'
os.system('ping -c 1 -W 1 ' + target + ' > /dev/null')
mac = next(l.split()[3] for l in open('/proc/net/arp') if l.split()[0] == target)
own = open('/sys/class/net/eth0/address').read().strip()
def sum16(data):
    total = sum(struct.unpack('!%dH' % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF
link = bytes.fromhex(mac.replace(':', '') + own.replace(':', '')) + b'\x08\x00'
s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
s.bind(('eth0', 0))
dst = socket.inet_aton(target)
start = time.monotonic()
sent = 0
while sent < count and time.monotonic() < start + 30:
    if spoofed:
        src = struct.pack('!BBH', 198, random.choice((18, 19)), random.randint(1, 0xFFFE))
    else:
        src = socket.inet_aton('198.18.1.1')
    tcp = struct.pack('!HHIIBBHHH', random.randint(1024, 65535), 23, random.getrandbits(32), 0, 0x50, 0x02, 8192, 0, 0)
    tcp = tcp[:16] + struct.pack('!H', sum16(src + dst + struct.pack('!BBH', 0, 6, len(tcp)) + tcp)) + tcp[18:]
    ip = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 40, sent & 0xFFFF, 0, 64, 6, 0, src, dst)
    ip = ip[:10] + struct.pack('!H', sum16(ip)) + ip[12:]
    s.send(link + ip + tcp)
    sent += 1
    if sent % 100 == 0:
        time.sleep(max(0.0, start + sent / 2500 - time.monotonic()))
print('sent', sent)
)";

// The number SHOW TCP prints after `label`; -1 without it.
int64_t TcpShown(const std::string &shown, const std::string &label)
{
    const size_t at = shown.find(label);
    const size_t digits = at == std::string::npos ? at : shown.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::stoll(shown.substr(digits));
}

TEST_F(UnitHostilePeersTest, SynFloodKeepsHalfOpenConnectionsInTheirBacklog)
{
    for (const char *kind : {"spoofed", "one-source"}) {
        const int64_t cookies = TcpShown(Command("show tcp"), "SYN Cookies Sent:");
        std::string said;
        EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", SYN_FLOOD, HOSTILE_VLAN1_ADDRESS, "10000", kind},
                                    60s, &said))
            << kind;
        EXPECT_NE(said.find("sent 10000"), std::string::npos) << said;
        const std::string shown = Command("show tcp");
        EXPECT_GT(TcpShown(shown, "SYN Cookies Sent:"), cookies) << kind << shown;
        EXPECT_LE(TcpShown(shown, "Half-open Now:"), 64) << shown;
        EXPECT_EQ(TcpShown(shown, "Half-open Peak:"), 64) << shown;
    }
}

}  // namespace
