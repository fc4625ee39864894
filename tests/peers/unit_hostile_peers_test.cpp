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
#include <cstdint>
#include <cstdio>
#include <string>

#include "hostile_unit.h"
#include "switchkit_path.h"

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

// Storms from h1: the chip model holds each port's CPU traps to its rate, so they cost h1's port alone.

// Sends broadcasts of one kind from eth0 for SECONDS at about RATE frames
// a second in all, shared by SENDERS processes (one cannot send that many):
// UDP to the subnet's broadcast address, or ARP requests for the unit's
// VLAN 1 address from a hundred sender addresses. Prints "sending" once
// the senders run, then the frames the host took.
constexpr char STORM_BLAST[] = R"(import os, socket, struct, sys, time
kind, rate, seconds, senders = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
mac = bytes.fromhex(open('/sys/class/net/eth0/address').read().strip().replace(':', ''))
def checksum(header):
    total = sum(struct.unpack('>10H', header))
    while total >> 16:
        total = (total & 0xffff) + (total >> 16)
    return ~total & 0xffff
frames = []
for i in range(100):
    if kind == 'arp':
        body = struct.pack('>HHHBBH', 0x0806, 1, 0x0800, 6, 4, 1) + mac + bytes([198, 18, 1, 100 + i]) + \
               bytes(6) + bytes([198, 18, 1, 254])
    else:
        udp = struct.pack('>HHHH', 5000 + i, 9, 26, 0) + bytes(18)
        ip = struct.pack('>BBHHHBBH4s4s', 0x45, 0, 46, i, 0, 64, 17, 0, bytes([198, 18, 1, 1]),
                         bytes([198, 18, 1, 255]))
        body = b'\x08\x00' + ip[:10] + struct.pack('>H', checksum(ip)) + ip[12:] + udp
    frames.append((b'\xff' * 6 + mac + body).ljust(60, b'\0'))
share = rate // senders
readers = []
for n in range(senders):
    reader, writer = os.pipe()
    if os.fork() == 0:
        s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
        s.bind(('eth0', 0))
        sent = 0
        start = time.monotonic()
        while sent < share * seconds:
            now = time.monotonic()
            if now - start > seconds:
                break
            while sent < (now - start) * share and sent < share * seconds:
                try:
                    s.send(frames[sent % 100])
                except OSError:
                    pass
                sent += 1
        os.write(writer, str(sent).encode())
        os._exit(0)
    os.close(writer)
    readers.append(reader)
print('sending', flush=True)
total = 0
for reader in readers:
    total += int(os.read(reader, 32) or b'0')
    os.wait()
print('sent', total, flush=True)
)";
constexpr auto STORM_SECONDS = 6s;
constexpr auto STORM_LIMIT = 20s;

// A count from the unit's displays or replies: the number after `label`
// in `text` (from `from` on); -1 when there is none.
int64_t CountAfter(const std::string &text, const std::string &label, const std::string &from = "")
{
    const size_t start = from.empty() ? 0 : text.find(from);
    const size_t at = start == std::string::npos ? std::string::npos : text.find(label, start);
    if (at == std::string::npos)
        return -1;
    const size_t digits = text.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? -1 : std::stoll(text.substr(digits));
}

// What the chip model held back from the CPU (device 0's count in
// `boardctl switch counters`).
int64_t StormCpuRateDropped()
{
    const boardctlRunT run = Boardctl({"--board", unit_f->unit.board, "switch", "counters"});
    return run.status == 0 ? CountAfter(run.reply, "\"cpuRateDropped\":", "{\"device\":0") : -1;
}

// A front port's drop events, as SHOW SWITCH PORT COUNTER shows them.
int64_t StormDropEvents(uint32_t port)
{
    const std::string shown =
        SystemCheckedCommand(&unit_f->unit.launcher, "show switch port=" + std::to_string(port) + " counter");
    return CountAfter(shown, "Drop Events");
}

// The storm of this kind from h1 leaves the unit healthy, and its CPU traps
// over the rate are counted on the attacker's port (1), none on the
// victim's (2).
void StormSurvived(const char *kind, uint32_t rate, uint32_t senders)
{
    const int64_t heldBefore = StormCpuRateDropped();
    const int64_t victimBefore = StormDropEvents(2);
    const int64_t attackerBefore = StormDropEvents(1);
    // The victim asks for the unit's address again in the storm.
    unit_f->unit.hosts[HOSTILE_VICTIM]->Run({"ip", "neigh", "flush", "all"});
    std::string said;
    EXPECT_TRUE(HostileSurvives(*unit_f,
                                {HOSTILE_PYTHON, "-c", STORM_BLAST, kind, std::to_string(rate),
                                 std::to_string(STORM_SECONDS.count()), std::to_string(senders)},
                                STORM_LIMIT, &said, "sending"));
    const int64_t sent = CountAfter(said, "sent ");
    const int64_t held = StormCpuRateDropped() - heldBefore;
    std::printf("%s storm: %lld frames sent, %lld held back from the CPU\n", kind, static_cast<long long>(sent),
                static_cast<long long>(held));
    // Well over the port's rate for the storm's time was offered.
    ASSERT_GT(sent, int64_t{SWITCHKIT_CPU_TRAP_RATE} * 2 * STORM_SECONDS.count()) << said;
    EXPECT_GT(held, 0) << said;
    EXPECT_GE(StormDropEvents(1) - attackerBefore, held);
    EXPECT_EQ(StormDropEvents(2), victimBefore) << "the victim's port lost nothing";
}

TEST_F(UnitHostilePeersTest, ABroadcastStormInVlan1CostsOnlyItsPort)
{
    StormSurvived("udp", 200000, 3);
}

TEST_F(UnitHostilePeersTest, AnArpFloodLeavesTheUnitsAddressToOtherHosts)
{
    StormSurvived("arp", 125000, 2);
}

}  // namespace
