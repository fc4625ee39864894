// A booted unit against a hostile network (hostile_unit.h): each attack is
// sent from h1 in a namespace, bounded in count and time, while the unit's
// CPU plane is checked; during the attack and right after it the unit's
// VLAN and eth0 addresses answer ping, the management host logs in over
// telnet, the console answers within 2 s and the routed path between VLAN
// 10 and VLAN 20 carries a ping; afterwards SHOW BUFFER's free count is
// back within 5 % of its level before, and the unit's counters show what it
// dropped. One unit for the whole file, its attacks the sections of one
// test, as root; skipped otherwise.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

    // The attacks in turn, each a section of the one test on the unit the
    // one before it left.
    static void AQuietUnitAnswersEveryCheck();
    static void TcpSegmentsOfAHostileHostGetTheAnswersHostsExpect();
    static void ABroadcastStormInVlan1CostsOnlyItsPort();
    static void AnArpFloodLeavesTheUnitsAddressToOtherHosts();
    static void SynFloodKeepsHalfOpenConnectionsInTheirBacklog();
    static void AClosedPortFloodDrawsOnlyTheRateLimitsErrors();
    static void ArpFromAZeroSenderLeavesTheVictimsEntry();
    static void LoginGuessingOverReconnectsLocksTheAddressOut();
    static void ParallelGuessingGetsNoMoreThanTheLimitIn();
    static void IdleConnectionsLeaveTheManagementPortAWayIn();
    static void MalformedConnectionsInARowLeaveNothingHeld();
    static void PingsUpToTheLargestDatagramAreAnswered();
    static void AFragmentFloodHoldsOnlyReassemblysBudget();
    static void ADnsFloodFromOneHostLeavesTheRelayToTheOthers();
    static void AFloodToSilentNeighboursLeavesArpToTheOthers();
    static void RefusedOspfPacketsAreCountedByCauseAndLoggedOncePerAddress();
};

// Before any attack every check of the health check passes: the ground the
// attacks below are measured from.
void UnitHostilePeersTest::AQuietUnitAnswersEveryCheck()
{
    EXPECT_TRUE(HostileHealthy(Unit())) << Unit().console;
    EXPECT_GT(HostileFreeBuffers(Unit()), 0);
}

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

// TCP as hosts expect: probes with odd flags to the telnet listener get no
// answer, a SYN's malformed or tiny MSS option still draws a SYN-ACK with
// the unit's own MSS, and on an established telnet connection a blind RST
// inside the window and a SYN draw a challenge ACK (limited each second)
// while the connection goes on. Probes on ports of their own go together and
// share one wait for their answers; those that must draw none are given the
// whole wait, the SYNs end it once each has its SYN-ACK. The script prints
// one "name value" line each.
constexpr char TCP_SEGMENTS_ATTACK[] = R"(import socket, sys, threading, time
from scapy.all import IP, TCP, Raw, AsyncSniffer, send, conf
conf.verb = 0
unit, port = sys.argv[1], int(sys.argv[2])
me = conf.route.route(unit)[1]
def sniff(bpf):
    seen, ready = [], threading.Event()
    sniffer = AsyncSniffer(iface='eth0', started_callback=ready.set, prn=seen.append, store=False, filter=bpf)
    sniffer.start()
    ready.wait(5)
    return sniffer, seen
# Answers that must not come are given the whole wait; once `enough` holds,
# the wait ends `settle` seconds later (at once by default), so a loaded
# unit may take most of a long wait for its first answer and a second one
# still has time to show.
def answers(packets, sports, wait=1.5, enough=None, settle=0.0):
    sniffer, seen = sniff('tcp and src host %s and src port %d and (%s)' %
                          (unit, port, ' or '.join('dst port %d' % p for p in sports)))
    send(packets)
    end = time.monotonic() + wait
    while time.monotonic() < end:
        if enough and enough([p for p in seen if TCP in p]):
            end, enough = min(end, time.monotonic() + settle), None
            continue
        time.sleep(0.05)  # the poll's step
    sniffer.stop()
    return [p for p in seen if TCP in p]
def mss(p):
    return dict((k, v) for k, v in p[TCP].options if isinstance(k, str)).get('MSS', 0)
def end(p):
    data = p[IP].len - p[IP].ihl * 4 - p[TCP].dataofs * 4
    return (p[TCP].seq + data + (1 if p[TCP].flags & 0x03 else 0)) & 0xffffffff
probes = {41001: ('NULL', ''), 41002: ('FIN', 'F'), 41003: ('Xmas', 'FPU'), 41004: ('SYN+FIN', 'SF')}
got = answers([IP(dst=unit)/TCP(sport=sport, dport=port, flags=flags, seq=1000)
               for sport, (name, flags) in probes.items()], list(probes))
for sport, (name, flags) in probes.items():
    print('listen-%s %d' % (name, sum(1 for p in got if p[TCP].dport == sport)))
def synacks(packets):
    first = {}
    for p in packets:
        if p[TCP].flags & 0x12 == 0x12:
            first.setdefault(p[TCP].dport, p)
    return first
syns = {41010: ('own-mss', IP(dst=unit)/TCP(sport=41010, dport=port, flags='S', seq=5000)),
        41011: ('bad-option-mss', IP(dst=unit)/TCP(sport=41011, dport=port, flags='S', seq=5000, dataofs=6)/Raw(b'\x02\x02\x01\x01')),
        41012: ('tiny-mss-answer', IP(dst=unit)/TCP(sport=41012, dport=port, flags='S', seq=5000, options=[('MSS', 100)])),
        41013: ('syn-data-ack', IP(dst=unit)/TCP(sport=41013, dport=port, flags='S', seq=7000)/Raw(b'early'))}
got = synacks(answers([segment for name, segment in syns.values()], list(syns), wait=5,
                      enough=lambda packets: len(synacks(packets)) == len(syns)))
for sport, (name, segment) in syns.items():
    answer = got.get(sport)
    print('%s %d' % (name, -1 if answer is None else answer[TCP].ack if name == 'syn-data-ack' else mss(answer)))
sniffer, seen = sniff('tcp and host %s and port %d' % (unit, port))
s = socket.create_connection((unit, port), timeout=5)
got = b''
while b'login: ' not in got:
    got += s.recv(4096)
cport = s.getsockname()[1]
mine = lambda: [p for p in seen if TCP in p and p[IP].src == me and p[TCP].sport == cport]
limit = time.monotonic() + 5
while not mine() and time.monotonic() < limit:
    time.sleep(0.05)  # the poll's step, until the sniffer has the connection's segments
sniffer.stop()
cnxt = end(mine()[-1])
is_challenge = lambda p: p[TCP].flags == 'A' and p[TCP].ack == cnxt
def challenges(segments, **wait):
    return [p for p in answers(segments, [cport], **wait) if is_challenge(p)]
blind = lambda seq, flags: IP(dst=unit)/TCP(sport=cport, dport=port, flags=flags, seq=seq & 0xffffffff)
# A lone segment draws one challenge: up to 5 s for it, then 1 s for a second.
first = dict(wait=5, enough=lambda packets: any(is_challenge(p) for p in packets), settle=1.0)
print('rst-in-window %d' % len(challenges(blind(cnxt + 100, 'R'), **first)))
print('syn-established %d' % len(challenges(blind(cnxt, 'S'), **first)))
# The RST outside the window draws nothing: its wait is also the second the
# challenge limit needs before the burst.
print('rst-outside %d' % len(answers(blind(cnxt + 10**7, 'R'), [cport])))
print('rst-burst %d' % len(challenges([blind(cnxt + 200 + i, 'R') for i in range(40)])))
s.sendall(b'manager\r')
got = b''
try:
    while b'Password: ' not in got:
        chunk = s.recv(4096)
        if not chunk:
            break
        got += chunk
except OSError:
    pass
print('still-connected %d' % (1 if b'Password: ' in got else 0))
s.close()
)";

void UnitHostilePeersTest::TcpSegmentsOfAHostileHostGetTheAnswersHostsExpect()
{
    const std::string before = Command("show tcp");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", TCP_SEGMENTS_ATTACK, HOSTILE_VLAN1_ADDRESS, "23"}, 90s,
                                &said));
    for (const char *probe : {"listen-NULL", "listen-FIN", "listen-Xmas", "listen-SYN+FIN"})
        EXPECT_EQ(CountAfter(said, std::string(probe) + " "), 0) << probe << "\n" << said;
    const int64_t own = CountAfter(said, "own-mss ");
    EXPECT_GE(own, 536) << said;
    EXPECT_EQ(CountAfter(said, "bad-option-mss "), own) << said;
    EXPECT_EQ(CountAfter(said, "tiny-mss-answer "), own) << said;
    EXPECT_EQ(CountAfter(said, "syn-data-ack "), 7001) << said;
    EXPECT_EQ(CountAfter(said, "rst-in-window "), 1) << said;
    EXPECT_EQ(CountAfter(said, "rst-outside "), 0) << said;
    EXPECT_EQ(CountAfter(said, "syn-established "), 1) << said;
    // 40 RSTs inside a second or two: at most two seconds' worth of challenges.
    const int64_t burst = CountAfter(said, "rst-burst ");
    EXPECT_GE(burst, 1) << said;
    EXPECT_LE(burst, 20) << said;
    EXPECT_EQ(CountAfter(said, "still-connected "), 1) << said;
    const std::string after = Command("show tcp");
    const auto grew = [&](const char *label) { return CountAfter(after, label) - CountAfter(before, label); };
    EXPECT_GE(grew("Listen Drops:"), 4) << before << after;
    EXPECT_GE(grew("Challenge ACKs:"), 2 + burst) << before << after;
    EXPECT_GE(grew("Challenges Limited:"), 40 - burst) << before << after;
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

// One of device 0's counts in `boardctl switch counters`: cpuRateDropped,
// what the chip model held back from the CPU, or cpuDropped, what found no
// room on the way to the CPU.
int64_t ChipCount(const char *counter)
{
    const boardctlRunT run = Boardctl({"--board", unit_f->unit.board, "switch", "counters"});
    return run.status == 0 ? CountAfter(run.reply, "\"" + std::string(counter) + "\":", "{\"device\":0") : -1;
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
    const int64_t heldBefore = ChipCount("cpuRateDropped");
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
    const int64_t held = ChipCount("cpuRateDropped") - heldBefore;
    std::printf("%s storm: %lld frames sent, %lld held back from the CPU\n", kind, static_cast<long long>(sent),
                static_cast<long long>(held));
    // Well over the port's rate for the storm's time was offered.
    ASSERT_GT(sent, int64_t{SWITCHKIT_CPU_TRAP_RATE} * 2 * STORM_SECONDS.count()) << said;
    EXPECT_GT(held, 0) << said;
    EXPECT_GE(StormDropEvents(1) - attackerBefore, held);
    EXPECT_EQ(StormDropEvents(2), victimBefore) << "the victim's port lost nothing";
}

void UnitHostilePeersTest::ABroadcastStormInVlan1CostsOnlyItsPort()
{
    StormSurvived("udp", 200000, 3);
}

void UnitHostilePeersTest::AnArpFloodLeavesTheUnitsAddressToOtherHosts()
{
    StormSurvived("arp", 125000, 2);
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
    if sent % 100 == 0:  # the flood's pace of 2,500 SYNs a second is part of the attack
        time.sleep(max(0.0, start + sent / 2500 - time.monotonic()))
print('sent', sent)
)";

void UnitHostilePeersTest::SynFloodKeepsHalfOpenConnectionsInTheirBacklog()
{
    // SHOW TCP lists every connection, the flood's half-open ones too, which
    // takes the console most of a second: one display gives a round's counts.
    std::string shown = Command("show tcp");
    for (const char *kind : {"spoofed", "one-source"}) {
        const int64_t cookies = CountAfter(shown, "SYN Cookies Sent:");
        std::string said;
        EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", SYN_FLOOD, HOSTILE_VLAN1_ADDRESS, "10000", kind},
                                    60s, &said))
            << kind;
        EXPECT_NE(said.find("sent 10000"), std::string::npos) << said;
        shown = Command("show tcp");
        EXPECT_GT(CountAfter(shown, "SYN Cookies Sent:"), cookies) << kind << "\n" << shown;
        EXPECT_LE(CountAfter(shown, "Half-open Now:"), 64) << shown;
        EXPECT_EQ(CountAfter(shown, "Half-open Peak:"), 64) << shown;
    }
}

// ICMP errors and ARP: closed-port floods draw few errors, zero senders are refused.

// 1,000 UDP datagrams to closed ports of the unit, sent as fast as scapy
// sends, while the attacker counts the port unreachables that come back:
// its bucket gives a burst of 6, then one a second; the rest are counted.
constexpr char CLOSED_PORT_FLOOD[] = R"(import threading, time
from scapy.all import *
conf.verb = 0
ready = threading.Event()
seen = AsyncSniffer(iface='eth0', filter='icmp[0] == 3 and icmp[1] == 3', store=True, started_callback=ready.set)
seen.start()
ready.wait(5)
start = time.monotonic()
send([IP(dst='198.18.1.254')/UDP(sport=40000, dport=20000 + i)/b'x' for i in range(1000)])
elapsed = time.monotonic() - start
# The errors still on their way are counted for 1.5 s more: the window is
# part of the rate the check allows.
time.sleep(1.5)
seen.stop()
print('seconds %d answers %d' % (int(elapsed + 1.5) + 1, len(seen.results)))
)";

void UnitHostilePeersTest::AClosedPortFloodDrawsOnlyTheRateLimitsErrors()
{
    const int64_t limitedBefore = CountAfter(Command("show ip counter=icmp"), "outRateLimitHost ");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", CLOSED_PORT_FLOOD}, 60s, &said));
    const int64_t seconds = CountAfter(said, "seconds ");
    const int64_t answers = CountAfter(said, "answers ");
    ASSERT_GT(seconds, 0) << said;
    EXPECT_GE(answers, 1) << said;
    EXPECT_LE(answers, 6 + seconds) << said;
    const int64_t limited = CountAfter(Command("show ip counter=icmp"), "outRateLimitHost ") - limitedBefore;
    EXPECT_GE(limited, 1000 - answers) << said;
}

// ARP requests from the attacker naming the victim's address with the
// sender hardware address 00-00-00-00-00-00, ten over two seconds: the
// unit keeps the victim's entry and the victim keeps reaching the unit.
constexpr char ZERO_SENDER_ARP[] = R"(from scapy.all import *
conf.verb = 0
sendp(Ether(dst='ff:ff:ff:ff:ff:ff')/ARP(op=1, hwsrc='00:00:00:00:00:00', psrc='198.18.1.2',
      pdst='198.18.1.254'), iface='eth0', count=10, inter=0.2)
print('sent 10')
)";

void UnitHostilePeersTest::ArpFromAZeroSenderLeavesTheVictimsEntry()
{
    ASSERT_TRUE(HostilePing(Host(HOSTILE_VICTIM), HOSTILE_VLAN1_ADDRESS));
    const int64_t discardedBefore = CountAfter(Command("show ip counter=arp"), "arpRxDiscPkts ");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", ZERO_SENDER_ARP}, 30s, &said));
    EXPECT_NE(said.find("sent 10"), std::string::npos) << said;
    EXPECT_GE(CountAfter(Command("show ip counter=arp"), "arpRxDiscPkts ") - discardedBefore, 10);
    const std::string arp = Command("show ip arp");
    EXPECT_EQ(arp.find("00-00-00-00-00-00"), std::string::npos) << arp;
    EXPECT_NE(arp.find("198.18.1.2 "), std::string::npos) << arp;
}

// Login guessing, session exhaustion and malformed connections against the telnet server.

// ADDRESS COUNT: COUNT connections, each giving one wrong password; prints
// the connection whose answer held the lockout text and how many of the
// later ones were closed without a word.
constexpr char GUESS_EACH_CONNECTION[] = R"PY(import socket, sys, time
address, count = sys.argv[1], int(sys.argv[2])
def talk(s, text, want, limit=3):
    got, end = b'', time.monotonic() + limit
    if text:
        s.sendall(text)
    while not any(w in got for w in want) and time.monotonic() < end:
        s.settimeout(max(0.05, end - time.monotonic()))
        try:
            chunk = s.recv(4096)
        except socket.timeout:
            break
        if not chunk:
            break
        got += chunk
    return got
locked, refused = 0, 0
for i in range(1, count + 1):
    try:
        s = socket.create_connection((address, 23), timeout=3)
    except OSError:
        refused += 1
        continue
    if b'login: ' not in talk(s, b'', [b'login: ']):
        refused += 1
    else:
        talk(s, b'manager\r', [b'Password: '])
        if b'(login-lockout)' in talk(s, b'wrong\r', [b' login: ', b'(login-lockout)']) and not locked:
            locked = i
    s.close()
print('locked', locked, 'refused', refused)
)PY";

// ADDRESS SOURCE COUNT TRIES: COUNT connections from SOURCE at once, each
// then giving up to TRIES wrong passwords as fast as the unit answers,
// bounded in time; prints how many showed the login prompt and how many of
// those were closed with the lockout text.
constexpr char GUESS_IN_PARALLEL[] = R"PY(import socket, sys, threading, time
address, source, count, tries = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
end = time.monotonic() + 30
socks, prompted, told = [], [], []
def talk(s, got, text, want):
    if text:
        s.sendall(text)
    while not any(w in got[0] for w in want) and time.monotonic() < end:
        s.settimeout(max(0.05, end - time.monotonic()))
        try:
            chunk = s.recv(4096)
        except OSError:
            return False
        if not chunk:
            return False
        got[0] += chunk
    return any(w in got[0] for w in want)
def guess(s):
    got = [b'']
    if not talk(s, got, b'', [b' login: ']):
        return
    prompted.append(s)
    for n in range(tries):
        if b'(login-lockout)' in got[0] or not talk(s, got, b'manager\r', [b'Password: ']):
            break
        got[0] = got[0][got[0].index(b'Password: ') + 10:]
        talk(s, got, b'wrong\r', [b' login: ', b'(login-lockout)'])
    talk(s, got, b'', [b'(login-lockout)'])
    if b'(login-lockout)' in got[0]:
        told.append(s)
for i in range(count):
    s = socket.socket()
    s.bind((source, 0))
    s.settimeout(3)
    try:
        s.connect((address, 23))
        socks.append(s)
    except OSError:
        pass
threads = [threading.Thread(target=guess, args=(s,)) for s in socks]
for t in threads:
    t.start()
for t in threads:
    t.join()
print('prompted', len(prompted), 'told', len(told), flush=True)
for s in socks:
    s.close()
)PY";

// ADDRESS COUNT RELEASE SOURCES...: COUNT connections at once, from the
// source addresses in turn, held without a word until the file RELEASE
// appears (4 s at least, 60 s at most) and watched all that time; prints
// "settled" once each has shown the login prompt or been closed, then at
// the end how many showed the login prompt and stayed open and how many
// were closed without a word.
constexpr char IDLE_CONNECTIONS[] = R"PY(import os, select, socket, sys, time
address, count, release, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4:]
socks, got = [], {}
for i in range(count):
    s = socket.socket()
    s.bind((sources[i % len(sources)], 0))
    s.settimeout(3)
    try:
        s.connect((address, 23))
    except OSError:
        continue
    s.setblocking(False)
    socks.append(s)
    got[s] = b''
start, closed = time.monotonic(), set()
def watch():
    ready, _, _ = select.select([s for s in socks if s not in closed], [], [], 0.1)
    for s in ready:
        chunk = s.recv(4096)
        if not chunk:
            closed.add(s)
        got[s] += chunk
while time.monotonic() < start + 4 and not all(s in closed or b'login: ' in got[s] for s in socks):
    watch()
print('settled', flush=True)
while (time.monotonic() < start + 4 or not os.path.exists(release)) and time.monotonic() < start + 60:
    watch()
prompted = sum(1 for s in socks if b'login: ' in got[s] and s not in closed)
print('prompted', prompted, 'refused', sum(1 for s in socks if s in closed and not got[s]), flush=True)
for s in socks:
    s.close()
)PY";

// ADDRESS COUNT: COUNT malformed connections in a row, of five kinds in
// turn (random octets without a line end, which would be login
// attempts, an endless sub-negotiation, Control-D at the login
// prompt, option commands ending in a lone IAC, a reset after IACs), each
// hung up at once; prints how many were closed before the server's
// opening options.
constexpr char MALFORMED_CONNECTIONS[] = R"PY(import random, socket, struct, sys
address, count = sys.argv[1], int(sys.argv[2])
random.seed(7)
kinds = [lambda: bytes(random.choice([b for b in range(256) if b not in (10, 13)]) for _ in range(200)), lambda: b'\xff\xfa\x18' + b'A' * 300,
         lambda: b'ab\x04', lambda: b'\xff\xfd\x18\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0' * 10 + b'\xff',
         None]
refused = 0
for i in range(count):
    try:
        s = socket.create_connection((address, 23), timeout=3)
        s.settimeout(2)
        if not s.recv(64).startswith(b'\xff\xfb\x01'):
            refused += 1
        kind = kinds[i % len(kinds)]
        if kind is None:
            s.sendall(b'\xff\xff\xff')
            s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
        else:
            s.sendall(kind())
        s.close()
    except OSError:
        refused += 1
print('refused', refused)
)PY";

// Whether host h logs in over telnet at the unit's VLAN 1 address.
::testing::AssertionResult FrontLogin(uint32_t h)
{
    return HostileTelnetLogin(*unit_f->unit.hosts[h], HOSTILE_VLAN1_ADDRESS);
}

// Twenty wrong passwords over twenty connections from h1: the fifth locks
// h1's address out with the lockout text, the rest are refused without a
// word; h2 logs in meanwhile, and h1 once LOCKOUTPD is over.
// Long enough for the refused connections and the checks after them (about
// a second on an idle machine).
constexpr auto LOCKOUT_PERIOD = 10s;

void UnitHostilePeersTest::LoginGuessingOverReconnectsLocksTheAddressOut()
{
    Command("set user loginfail=5 lockoutpd=" + std::to_string(LOCKOUT_PERIOD.count()));
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", GUESS_EACH_CONNECTION, HOSTILE_VLAN1_ADDRESS, "20"},
                                60s, &said));
    EXPECT_NE(said.find("locked 5 refused 15"), std::string::npos) << said;
    EXPECT_TRUE(FrontLogin(HOSTILE_VICTIM)) << "another address still logs in";
    EXPECT_EQ(CountAfter(Command("show telnet"), "Telnet Refused Locked Out"), 15);
    EXPECT_EQ(CountAfter(Command("show user configuration"), "loginLockouts"), 1);
    EXPECT_FALSE(FrontLogin(HOSTILE_ATTACKER)) << "h1 is still locked out";
    EXPECT_TRUE(TestWaitUntil([] { return static_cast<bool>(FrontLogin(HOSTILE_ATTACKER)); }, LOCKOUT_PERIOD + 15s,
                              200ms))
        << "h1 logs in once the lockout period is over";
    Command("set user lockoutpd=600");
}

// Ten connections at once from one address of h1, each with up to four
// wrong passwords: a failure counts when it is made, across the address's
// connections, so only LOGINFAIL of them get in and every connection that
// showed the prompt ends with the lockout text.
void UnitHostilePeersTest::ParallelGuessingGetsNoMoreThanTheLimitIn()
{
    constexpr char SOURCE[] = "198.18.1.120";
    ASSERT_TRUE(Host(HOSTILE_ATTACKER).Run({"ip", "address", "add", std::string(SOURCE) + "/24", "dev", "eth0"}));
    Command("set user loginfail=5");
    const std::string before = Command("show user configuration");
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(),
                                {HOSTILE_PYTHON, "-c", GUESS_IN_PARALLEL, HOSTILE_VLAN1_ADDRESS, SOURCE, "10", "4"},
                                60s, &said));
    const std::string after = Command("show user configuration");
    EXPECT_EQ(CountAfter(after, "totalPwdFails") - CountAfter(before, "totalPwdFails"), 5) << said << after;
    EXPECT_EQ(CountAfter(after, "loginLockouts") - CountAfter(before, "loginLockouts"), 1) << after;
    const size_t at = said.find("prompted ");
    ASSERT_NE(at, std::string::npos) << said;
    int prompted = 0, told = 0;
    EXPECT_EQ(std::sscanf(said.c_str() + at, "prompted %d told %d", &prompted, &told), 2) << said;
    EXPECT_GE(prompted, 2) << said;
    EXPECT_EQ(told, prompted) << said;
    Host(HOSTILE_ATTACKER).Run({"ip", "address", "del", std::string(SOURCE) + "/24", "dev", "eth0"});
}

// Forty idle connections from h1's ten addresses: each address keeps four
// at the login prompt, front-port connections leave the last slot free, so
// the management host still logs in and the session limit stays 32.
void UnitHostilePeersTest::IdleConnectionsLeaveTheManagementPortAWayIn()
{
    const std::filesystem::path release =
        std::filesystem::temp_directory_path() / (Host(HOSTILE_ATTACKER).Name() + "-release");
    std::filesystem::remove(release);
    std::vector<std::string> attack = {HOSTILE_PYTHON, "-c", IDLE_CONNECTIONS, HOSTILE_VLAN1_ADDRESS, "40",
                                       release.string()};
    for (uint32_t n = 0; n < 10; ++n) {
        const std::string address = "198.18.1." + std::to_string(100 + n);
        ASSERT_TRUE(Host(HOSTILE_ATTACKER).Run({"ip", "address", "add", address + "/24", "dev", "eth0"}));
        attack.push_back(address);
    }
    const int64_t before = HostileFreeBuffers(Unit());
    TestProcess attacker(attack, &Host(HOSTILE_ATTACKER));
    ASSERT_TRUE(attacker.WaitForOutput("settled", 20s));
    EXPECT_TRUE(HostileHealthy(Unit())) << "with the idle connections held";
    EXPECT_FALSE(FrontLogin(HOSTILE_VICTIM)) << "front ports have no slot left";
    std::ofstream(release).close();
    int status = -1;
    std::string said;
    attacker.Wait(70s, &status, &said);
    std::filesystem::remove(release);
    EXPECT_NE(said.find("prompted 31 refused 9"), std::string::npos) << said;
    EXPECT_TRUE(HostileHealthy(Unit())) << "after the idle connections";
    EXPECT_TRUE(HostileBuffersBack(Unit(), before));
    const std::string shown = Command("show telnet");
    EXPECT_GE(CountAfter(shown, "Telnet Refused Reserved Slot"), 1) << shown;
    EXPECT_EQ(CountAfter(shown, "Telnet Session Limit"), 32) << shown;
    for (uint32_t n = 0; n < 10; ++n)
        Host(HOSTILE_ATTACKER).Run({"ip", "address", "del", "198.18.1." + std::to_string(100 + n) + "/24", "dev", "eth0"});
}

// Three hundred malformed connections in a row from h1: each is served and
// ends at once, and h1 logs in right after them.
void UnitHostilePeersTest::MalformedConnectionsInARowLeaveNothingHeld()
{
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", MALFORMED_CONNECTIONS, HOSTILE_VLAN1_ADDRESS, "300"},
                                120s, &said));
    EXPECT_NE(said.find("refused 0"), std::string::npos) << said;
    EXPECT_TRUE(FrontLogin(HOSTILE_ATTACKER));
    const std::string shown = Command("show telnet");
    EXPECT_EQ(CountAfter(shown, "Telnet Refused Session Limit"), 0) << shown;
    EXPECT_EQ(CountAfter(shown, "Telnet Current Sessions"), 0) << shown;
}

// Fragment flood and large datagrams: reassembly's buffer budget.

// Rounds of 256 datagrams to ADDRESS, each sent as its fragments 1 to 8 (8
// bytes each) with the first never sent, a pause of PAUSE seconds between
// rounds; prints how many fragments went.
constexpr char FRAGMENT_FLOOD[] = R"(import socket, struct, sys, time
address, rounds, pause = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
destination = socket.inet_aton(address)
sent = 0
for r in range(rounds):
    for n in range(256):
        identification = (r * 256 + n + 1) & 0xFFFF
        for k in range(1, 9):
            flags = (0x2000 if k < 8 else 0) | k
            header = struct.pack('!BBHHHBBH4s4s', 0x45, 0, 28, identification, flags, 64, 17, 0,
                                 bytes(4), destination)
            s.sendto(header + bytes(8), (address, 0))
            sent += 1
        if n % 32 == 31:
            time.sleep(0.02)  # the flood's pace, so that the unit's port takes it in
    if r + 1 < rounds:
        time.sleep(pause)  # the pause between rounds is part of the attack
print('sent', sent)
)";

void UnitHostilePeersTest::PingsUpToTheLargestDatagramAreAnswered()
{
    const int64_t before = CountAfter(Command("show ip counter=ip"), "reasmOKs");
    // A datagram of 45 fragments may lose one on a loaded host, as on any
    // network: each size gets three tries, and every answered try is one
    // datagram the unit reassembled.
    int64_t answered = 0;
    const auto ping = [&](const TestNetns &from, const char *size, const char *address) {
        std::string out;
        for (int attempt = 0; attempt < 3; ++attempt)
            if (from.Run({"ping", "-n", "-c", "1", "-W", "3", "-s", size, address}, &out, 10s)) {
                ++answered;
                return;
            }
        ADD_FAILURE() << "no answer to " << size << " bytes:\n" << out;
    };
    for (const char *size : {"2000", "8000", "65507"})
        ping(Host(HOSTILE_VICTIM), size, HOSTILE_VLAN1_ADDRESS);
    ping(*Unit().unit.management, "8000", HOSTILE_ETH0_ADDRESS);
    EXPECT_EQ(CountAfter(Command("show ip counter=ip"), "reasmOKs") - before, answered);
}

// 256 datagrams a round whose first fragment never comes held the whole
// pool for the reassembly timeout; now reassembly keeps at most its budget
// (a 32nd of the pool, one source 3/4 of that), every other fragment is a
// reassembly failure, and another host's large ping still goes through.
void UnitHostilePeersTest::AFragmentFloodHoldsOnlyReassemblysBudget()
{
    const std::string shownBefore = Command("show ip counter=ip");
    std::atomic<bool> victimAnswered{false};
    std::string victimSaid;
    std::thread victim([&] {
        // 3 s into the flood its first rounds hold reassembly's budget: the
        // flood says nothing till it ends, and the console is the health
        // check's meanwhile, so the moment is taken by the clock.
        std::this_thread::sleep_for(3s);
        victimAnswered = static_cast<bool>(Host(HOSTILE_VICTIM).Run(
            {"ping", "-n", "-c", "2", "-i", "1", "-W", "3", "-s", "8000", HOSTILE_VLAN1_ADDRESS}, &victimSaid, 15s));
    });
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", FRAGMENT_FLOOD, HOSTILE_VLAN1_ADDRESS, "4", "2"}, 40s,
                                &said));
    victim.join();
    EXPECT_NE(said.find("sent 8192"), std::string::npos) << said;
    EXPECT_TRUE(victimAnswered) << "the victim's ping -s 8000 during the flood: " << victimSaid;
    const std::string shown = Command("show ip counter=ip");
    const int64_t requests = CountAfter(shown, "reasmReqds") - CountAfter(shownBefore, "reasmReqds");
    const int64_t failures = CountAfter(shown, "reasmFails") - CountAfter(shownBefore, "reasmFails");
    EXPECT_GE(requests, 2048) << shown;
    const int64_t budget = CountAfter(Command("show buffer"), "Total buffers") / 32;
    EXPECT_GE(failures, requests - budget) << "all the flood's fragments but those held are counted: " << shown;
}

// The DNS relay: one host's flood of names that are never answered.

// UNIT BURST RATE SECONDS MARK: BURST queries for names under void.test to
// the relay at UNIT within about a second, the file MARK made once they
// went, then RATE queries a second for SECONDS; prints what it sent.
constexpr char DNS_FLOOD[] = R"(import socket, struct, sys, time, os
unit, burst, rate, seconds, mark = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
def query(qid, name):
    labels = b''.join(bytes([len(l)]) + l.encode() for l in name.split('.'))
    return struct.pack('>HHHHHH', qid & 0xFFFF, 0x0100, 1, 0, 0, 0) + labels + b'\0' + struct.pack('>HH', 1, 1)
os.system('ping -c 1 -W 1 ' + unit + ' > /dev/null')
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
start = time.monotonic()
for n in range(burst):
    s.sendto(query(n, 'b%d.void.test' % n), (unit, 53))
    if n % 100 == 99:  # the burst's pace of BURST a second is part of the attack
        time.sleep(max(0.0, start + (n + 1) / burst - time.monotonic()))
print('burst %d in %.1f s' % (burst, time.monotonic() - start), flush=True)
open(mark, 'w').close()
start = time.monotonic()
sent = 0
while sent < rate * seconds:
    time.sleep(max(0.0, start + sent / rate - time.monotonic()))  # the steady rate is part of the attack
    s.sendto(query(burst + sent, 's%d.void.test' % sent), (unit, 53))
    sent += 1
print('steady', sent, flush=True)
)";

// UNIT MARK COUNT: once the file MARK is there (30 s at most), COUNT
// queries for ok.test to the relay, one after another's answer and half a
// second apart, each given 3 s; prints how many got its address, how many
// another answer (a server failure) and how many none.
constexpr char DNS_VICTIM[] = R"(import os, socket, struct, sys, time
unit, mark, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
end = time.monotonic() + 30
while not os.path.exists(mark) and time.monotonic() < end:
    time.sleep(0.05)  # the poll's step, until the flood's burst went
question = b'\x02ok\x04test\x00' + struct.pack('>HH', 1, 1)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
answered = failed = silent = 0
for n in range(count):
    qid = 0x7000 + n
    s.sendto(struct.pack('>HHHHHH', qid, 0x0100, 1, 0, 0, 0) + question, (unit, 53))
    limit = time.monotonic() + 3
    got = None
    while got is None and time.monotonic() < limit:
        s.settimeout(max(0.01, limit - time.monotonic()))
        try:
            data = s.recv(4096)
        except socket.timeout:
            break
        if len(data) >= 12 and struct.unpack('>H', data[:2])[0] == qid:
            got = data
    if got is None:
        silent += 1
    elif got[3] & 0x0F == 0 and struct.unpack('>H', got[6:8])[0] >= 1 and got.endswith(bytes([198, 18, 20, 99])):
        answered += 1
    else:
        failed += 1
    time.sleep(0.5)  # the victim's pace
print('answered %d failed %d silent %d' % (answered, failed, silent), flush=True)
)";

// 2,000 queries from h1 within a second for names the name server (dnsmasq
// on h4, which hands void.test to a port where nobody listens) never
// answers, then 30 a second for ten seconds: they took every look-up the
// resolver has, so h2's queries got a server failure at once until theirs
// timed out. Now h1 holds a quarter of them, its queries past that are
// dropped and counted, and h2's queries are answered all the while.
void UnitHostilePeersTest::ADnsFloodFromOneHostLeavesTheRelayToTheOthers()
{
    const std::string dir = FrontHostsTempDir("hs-dns-");
    ASSERT_FALSE(dir.empty());
    TestProcess server({"/usr/sbin/dnsmasq", "-k", "--conf-file=/dev/null", "--no-resolv", "--no-hosts",
                        "--listen-address=" + HostileAddress(HOSTILE_VLAN20_HOST), "--bind-interfaces",
                        "--address=/ok.test/198.18.20.99", "--server=/void.test/127.0.0.1#5399",
                        "--log-facility=-", "--pid-file=" + dir + "/dnsmasq.pid"},
                       &Host(HOSTILE_VLAN20_HOST));
    ASSERT_TRUE(server.WaitForOutput("started, version", 10s));
    Command("add ip dns primary=" + HostileAddress(HOSTILE_VLAN20_HOST));
    Command("enable ip dnsrelay");
    const std::string mark = dir + "/burst-sent";
    const std::string before = Command("show ip dns");

    std::string victimSaid;
    std::thread victim([&] {
        Host(HOSTILE_VICTIM).Run({HOSTILE_PYTHON, "-c", DNS_VICTIM, HOSTILE_VLAN1_ADDRESS, mark, "8"}, &victimSaid,
                                 60s);
    });
    std::string said;
    EXPECT_TRUE(HostileSurvives(
        Unit(), {HOSTILE_PYTHON, "-c", DNS_FLOOD, HOSTILE_VLAN1_ADDRESS, "2000", "30", "10", mark}, 60s, &said));
    victim.join();
    EXPECT_NE(said.find("steady 300"), std::string::npos) << said;
    EXPECT_NE(victimSaid.find("answered 8 failed 0"), std::string::npos)
        << "h2's queries during the flood: " << victimSaid;

    const std::string shown = Command("show ip dns");
    std::printf("dns flood: h2 %s, %lld of h1's queries dropped over its share\n",
                victimSaid.substr(0, victimSaid.find('\n')).c_str(),
                static_cast<long long>(CountAfter(shown, "Dropped, over host share") -
                                       CountAfter(before, "Dropped, over host share")));
    EXPECT_LE(CountAfter(shown, "Queries waiting"), 32) << shown;
    const auto grew = [&](const char *label) { return CountAfter(shown, label) - CountAfter(before, label); };
    EXPECT_GE(grew("Dropped, over host share"), 1000) << before << shown;
    EXPECT_EQ(grew("Refused by resolver"), 0) << before << shown;
    // The flood's look-ups time out within ten seconds and leave nothing waiting.
    EXPECT_TRUE(TestWaitUntil([&] { return CountAfter(Command("show ip dns"), "Queries waiting") == 0; }, 30s, 1s));

    Command("disable ip dnsrelay");
    Command("delete ip dns");
    server.Signal(SIGTERM);
    int status = -1;
    server.Wait(5s, &status);
    std::filesystem::remove_all(dir);
}

// ARP: one host's datagrams to neighbours that never answer.

// RATE SECONDS MARK: UDP datagrams to 200 addresses of VLAN 10 that nobody
// holds (198.18.10.20 to .219, in turn, each round to the next port, so
// that each is a flow of its own), RATE a second for SECONDS, the file
// MARK made after the first second; prints what it sent.
constexpr char SILENT_NEIGHBOUR_FLOOD[] = R"(import socket, sys, time
rate, seconds, mark = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
start = time.monotonic()
sent = 0
marked = False
while sent < rate * seconds:
    if sent % 100 == 0:  # the flood's pace is part of the attack
        time.sleep(max(0.0, start + sent / rate - time.monotonic()))
    if not marked and sent >= rate:
        open(mark, 'w').close()
        marked = True
    try:
        s.sendto(b'x' * 18, ('198.18.10.%d' % (20 + sent % 200), 1024 + sent // 200))
    except OSError:
        pass
    sent += 1
print('sent', sent, flush=True)
)";

// While h1 sends 4,000 datagrams a second to 200 silent neighbours in VLAN
// 10 for 12 s, h2 pings 20 addresses of h4 that the unit has never
// resolved, one after another. The flood's packets waiting for their
// neighbours filled the unit's list of 1,024, so another host's packet to
// a new neighbour was dropped with no request sent; now h1's hold a
// quarter of it, its packets past that are counted, and h2's pings are
// answered.
void UnitHostilePeersTest::AFloodToSilentNeighboursLeavesArpToTheOthers()
{
    constexpr uint32_t FRESH = 20;
    const TestNetns &far = Host(HOSTILE_VLAN20_HOST);
    for (uint32_t n = 0; n < FRESH; ++n)
        ASSERT_TRUE(far.Run({"ip", "address", "add", "198.18.20." + std::to_string(100 + n) + "/24", "dev", "eth0"}));
    ASSERT_TRUE(HostilePing(Host(HOSTILE_VICTIM), HostileAddress(HOSTILE_VLAN20_HOST)));
    const std::filesystem::path mark =
        std::filesystem::temp_directory_path() / (Host(HOSTILE_ATTACKER).Name() + "-arp-flooding");
    std::filesystem::remove(mark);
    const int64_t shareBefore = CountAfter(Command("show ip counter=arp"), "arpPendShareDrops");

    uint32_t answered = 0;
    std::thread victim([&] {
        TestWaitUntil([&] { return std::filesystem::exists(mark); }, 30s, 50ms);
        for (uint32_t n = 0; n < FRESH; ++n)
            answered += Host(HOSTILE_VICTIM).Run({"ping", "-n", "-c", "1", "-W", "1",
                                                   "198.18.20." + std::to_string(100 + n)},
                                                  nullptr, 5s)
                            ? 1
                            : 0;
    });
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(), {HOSTILE_PYTHON, "-c", SILENT_NEIGHBOUR_FLOOD, "4000", "12", mark.string()},
                                60s, &said));
    victim.join();
    std::filesystem::remove(mark);
    for (uint32_t n = 0; n < FRESH; ++n)
        far.Run({"ip", "address", "del", "198.18.20." + std::to_string(100 + n) + "/24", "dev", "eth0"});
    const int64_t share = CountAfter(Command("show ip counter=arp"), "arpPendShareDrops") - shareBefore;
    std::printf("silent neighbours: %s, h2's pings to new neighbours answered %u of %u, %lld of h1's packets "
                "refused over its share\n",
                said.substr(0, said.find('\n')).c_str(), answered, FRESH, static_cast<long long>(share));
    EXPECT_NE(said.find("sent 48000"), std::string::npos) << said;
    EXPECT_GE(answered, FRESH - 2) << "h2's pings to addresses the unit had to ask for, during the flood";
    EXPECT_GE(share, 1000);
}

// OSPF packets that must be refused: OSPF runs on vlan1 with MD5 key 1
// and on vlan10 with a password, and h1 and h3 send, twenty times each,
// one packet of every cause the receive chain refuses on that interface.
// Each is counted by its cause in SHOW OSPF INTERFACE and in SHOW OSPF's
// total; with OSPF logging on each cause is logged once per source
// address; a flood of 3,000 packets signed with the
// wrong key from two more addresses is counted whole (each packet refused
// for its key or dropped on a counter) and adds one log line per address,
// not thousands.

// MODE COUNT SOURCES: COUNT rounds of the refused packets of MODE from the
// given source addresses (the first this host's own) to 224.0.0.5 from
// router ID 198.18.0.9. "md5", for vlan1: no authentication from source 2,
// the wrong key from source 3, then with key 1 "secret1" version 3, area
// 0.0.0.7, an OSPF length of 20, a length of 200 in 44 bytes, a Link State
// Update from source 4, which is no neighbour, and type 9 from this host,
// made a neighbour by one good Hello first. "password", for vlan10: the
// password "pwquill" with a damaged checksum, a wrong password from source
// 2. "flood": COUNT Hellos signed with the wrong key, from the sources in
// turn. Prints "sending", then how many went.
constexpr char OSPF_REFUSALS[] = R"(import hashlib, struct, sys, time
from scapy.all import Ether, IP, Raw, sendp, conf
conf.verb = 0
mode, count, sources = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(',')
ROUTER = bytes([198, 18, 0, 9])
def csum(data):
    data += b'\0' * (len(data) % 2)
    total = sum(struct.unpack('>%dH' % (len(data) // 2), data))
    while total >> 16:
        total = (total & 0xffff) + (total >> 16)
    return (~total & 0xffff) or 0xffff
def header(kind, body, version, area, length, checksum, autype, auth):
    n = 24 + len(body) if length is None else length
    return struct.pack('>BBH4sIHH8s', version, kind, n, ROUTER, area, checksum, autype, auth) + body
def plain(kind, body, autype=0, auth=bytes(8), version=2, area=0, length=None, damage=0):
    unsigned = header(kind, body, version, area, length, 0, autype, bytes(8))
    return header(kind, body, version, area, length, csum(unsigned) ^ damage, autype, auth)
def md5(kind, body, key, version=2, area=0, length=None):
    packet = header(kind, body, version, area, length, 0, 2, struct.pack('>BBBBI', 0, 0, 1, 16, int(time.time())))
    return packet + hashlib.md5(packet + key.ljust(16, b'\0')).digest()
HELLO = bytes([255, 255, 255, 0]) + struct.pack('>HBBI', 10, 0x02, 0, 40) + bytes(8)
KEY, WRONG, PASSWORD = b'secret1', b'wrong', b'pwquill'.ljust(8, b'\0')
def cases():
    # (source, OSPF packet); the first source is this host's own.
    s = sources
    if mode == 'md5':
        return [(s[1], plain(1, HELLO)),
                (s[2], md5(1, HELLO, WRONG)),
                (s[0], md5(1, HELLO, KEY, version=3)),
                (s[0], md5(1, HELLO, KEY, area=7)),
                (s[0], md5(1, HELLO, KEY, length=20)),
                (s[0], md5(1, HELLO, KEY, length=200)[:44]),
                (s[3], md5(4, bytes(4), KEY)),
                (s[0], md5(9, bytes(8), KEY))]
    if mode == 'password':
        return [(s[0], plain(1, HELLO, 1, PASSWORD, damage=0x0100)),
                (s[1], plain(1, HELLO, 1, b'wrongpw\0'))]
    return [(source, md5(1, HELLO, WRONG)) for source in s]
def frame(source, ospf):
    return Ether(dst='01:00:5e:00:00:05') / IP(src=source, dst='224.0.0.5', ttl=1, tos=0xc0, proto=89) / Raw(ospf)
frames = []
if mode == 'md5':
    # A Hello that passes makes this host a neighbour, whose packet of an unknown type is read that far.
    sendp(frame(sources[0], md5(1, HELLO, KEY)), iface='eth0')
    time.sleep(0.5)
for n in range(count):
    for source, ospf in cases():
        frames.append(frame(source, ospf))
if mode == 'flood':
    frames = frames[:count]
print('sending', flush=True)
sendp(frames, iface='eth0')
print('sent', len(frames), flush=True)
)";

// The lines of SHOW LOG, each message on one line.
std::vector<std::string> LogLines(const std::string &shown)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t at = 0; at < shown.size(); ++at) {
        if (shown.compare(at, 2, "\r\n") != 0) {
            line += shown[at];
            continue;
        }
        ++at;
        // A message's continuation lines start with spaces.
        if (at + 1 < shown.size() && shown[at + 1] == ' ') {
            line += ' ';
            at = shown.find_first_not_of(' ', at + 1) - 1;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    lines.push_back(line);
    return lines;
}

// How many lines of SHOW LOG hold all the parts.
int64_t LogCount(std::initializer_list<std::string> parts)
{
    int64_t count = 0;
    for (const std::string &line : LogLines(SystemCheckedCommand(&unit_f->unit.launcher, "show log"))) {
        bool all = true;
        for (const std::string &part : parts)
            all = all && line.find(part) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

void UnitHostilePeersTest::RefusedOspfPacketsAreCountedByCauseAndLoggedOncePerAddress()
{
    for (const char *line :
         {"add ospf area=backbone", "add ospf range=198.18.0.0 area=backbone mask=255.254.0.0",
          "add ospf interface=vlan1 area=backbone authentication=md5", "add ospf md5key=secret1 id=1 interface=vlan1",
          "add ospf interface=vlan10 area=backbone authentication=password password=pwquill",
          "set ospf routerid=198.18.0.1", "enable ospf log", "enable ospf"}) {
        const std::string answer = Command(line);
        EXPECT_EQ(answer.find("rror"), std::string::npos) << line << ": " << answer;
    }
    EXPECT_TRUE(TestWaitUntil([] { return CountAfter(Command("show ospf"), "Number of active areas") == 1; }, 10s,
                              100ms));
    const std::string general = Command("show ospf");
    const std::string md5 = Command("show ospf interface=vlan1");
    const std::string password = Command("show ospf interface=vlan10");
    constexpr int64_t ROUNDS = 20;
    std::string out;
    EXPECT_TRUE(Host(HOSTILE_ATTACKER)
                    .Run({HOSTILE_PYTHON, "-c", OSPF_REFUSALS, "md5", std::to_string(ROUNDS),
                          "198.18.1.1,198.18.1.71,198.18.1.72,198.18.1.99"},
                         &out, 60s))
        << out;
    EXPECT_TRUE(Host(HOSTILE_VLAN10_HOST)
                    .Run({HOSTILE_PYTHON, "-c", OSPF_REFUSALS, "password", std::to_string(ROUNDS),
                          "198.18.10.10,198.18.10.71"},
                         &out, 60s))
        << out;
    const auto grew = [](const std::string &now, const std::string &before, const char *label) {
        return CountAfter(now, label) - CountAfter(before, label);
    };
    std::string shown;
    const auto allCounted = [&] {
        shown = Command("show ospf");
        return grew(shown, general, "Packets refused") >= 10 * ROUNDS;
    };
    EXPECT_TRUE(TestWaitUntil(allCounted, 10s, 200ms)) << shown;
    EXPECT_EQ(grew(shown, general, "Packets refused"), 10 * ROUNDS) << shown;
    EXPECT_EQ(grew(shown, general, "Bad OSPF version"), ROUNDS) << shown;
    const std::string md5Now = Command("show ospf interface=vlan1");
    EXPECT_EQ(grew(md5Now, md5, "Packets refused"), 8 * ROUNDS) << md5Now;
    for (const char *cause : {"Auth type mismatch", "MD5 auth failed", "Bad OSPF version", "Bad area", "Bad length",
                              "Truncated", "Unknown neighbour", "Bad packet type"})
        EXPECT_EQ(grew(md5Now, md5, cause), ROUNDS) << cause << "\n" << md5Now;
    const std::string passwordNow = Command("show ospf interface=vlan10");
    EXPECT_EQ(grew(passwordNow, password, "Packets refused"), 2 * ROUNDS) << passwordNow;
    for (const char *cause : {"Bad OSPF checksum", "Simple auth failed"})
        EXPECT_EQ(grew(passwordNow, password, cause), ROUNDS) << cause << "\n" << passwordNow;

    // Each cause is logged once for its source address.
    EXPECT_EQ(LogCount({"authentication type mismatch", "address: 198.18.1.71 -> 224.0.0.5"}), 1);
    EXPECT_EQ(LogCount({"MD5 authentication failed", "address 198.18.1.72 -> 224.0.0.5"}), 1);
    EXPECT_EQ(LogCount({"simple authentication failed", "address 198.18.10.71 -> 224.0.0.5"}), 1);
    for (const char *cause : {"bad OSPF version", "bad area", "bad OSPF checksum", "unknown neighbour"})
        EXPECT_EQ(LogCount({cause}), 1) << cause;
    EXPECT_EQ(LogCount({"Pkt reject"}), 6);

    // A flood reaches the CPU as fast as the host sends it, or, when the
    // unit is starved of CPU time, as one burst of what waited for it. Each
    // packet is then refused for its key, or dropped on one of the unit's
    // counters: port 1's drop events (over the port's CPU trap rate, or lost
    // at the host's socket before the chip read it), no room on the way to
    // the CPU, or the OSPF receive queue pushing out its oldest when a burst
    // comes faster than the OSPF task takes packets. Together they make the
    // flood; the queue's depth of 1001 is always counted, since what is
    // pushed out is older than what stays.
    constexpr int64_t FLOOD = 3000;
    constexpr int64_t QUEUE_DEPTH = 1001;
    const auto dropped = [](const std::string &general) {
        return StormDropEvents(1) + ChipCount("cpuDropped") + CountAfter(general, "Packets dropped, queue full");
    };
    const int64_t droppedBefore = dropped(Command("show ospf"));
    std::string said;
    EXPECT_TRUE(HostileSurvives(Unit(),
                                {HOSTILE_PYTHON, "-c", OSPF_REFUSALS, "flood", std::to_string(FLOOD),
                                 "198.18.1.73,198.18.1.74"},
                                90s, &said, "sending"));
    EXPECT_NE(said.find("sent 3000"), std::string::npos) << said;
    std::string flooded;
    int64_t lost = 0;
    TestWaitUntil(
        [&] {
            lost = dropped(Command("show ospf")) - droppedBefore;
            flooded = Command("show ospf interface=vlan1");
            return grew(flooded, md5Now, "MD5 auth failed") + lost >= FLOOD;
        },
        10s, 200ms);
    EXPECT_EQ(grew(flooded, md5Now, "MD5 auth failed") + lost, FLOOD) << lost << " dropped\n" << flooded;
    EXPECT_GE(grew(flooded, md5Now, "MD5 auth failed"), QUEUE_DEPTH) << lost << " dropped\n" << flooded;
    EXPECT_EQ(LogCount({"MD5 authentication failed", "address 198.18.1.73 -> 224.0.0.5"}), 1);
    EXPECT_EQ(LogCount({"MD5 authentication failed", "address 198.18.1.74 -> 224.0.0.5"}), 1);
    EXPECT_EQ(LogCount({"Pkt reject"}), 8);

    // The sections after this one find the unit without OSPF.
    for (const char *line : {"disable ospf log", "disable ospf", "purge ospf"}) {
        const std::string answer = Command(line);
        EXPECT_EQ(answer.find("rror"), std::string::npos) << line << ": " << answer;
    }
    EXPECT_EQ(CountAfter(Command("show ospf"), "Number of areas added"), 0);
}

// One unit boot for every attack: a section's failed assertion ends that
// section alone, and the next one goes on.
TEST_F(UnitHostilePeersTest, EachAttackLeavesTheUnitHealthy)
{
    constexpr std::pair<const char *, void (*)()> SECTIONS[] = {
        {"AQuietUnitAnswersEveryCheck", AQuietUnitAnswersEveryCheck},
        {"TcpSegmentsOfAHostileHostGetTheAnswersHostsExpect", TcpSegmentsOfAHostileHostGetTheAnswersHostsExpect},
        {"ABroadcastStormInVlan1CostsOnlyItsPort", ABroadcastStormInVlan1CostsOnlyItsPort},
        {"AnArpFloodLeavesTheUnitsAddressToOtherHosts", AnArpFloodLeavesTheUnitsAddressToOtherHosts},
        {"SynFloodKeepsHalfOpenConnectionsInTheirBacklog", SynFloodKeepsHalfOpenConnectionsInTheirBacklog},
        {"AClosedPortFloodDrawsOnlyTheRateLimitsErrors", AClosedPortFloodDrawsOnlyTheRateLimitsErrors},
        {"ArpFromAZeroSenderLeavesTheVictimsEntry", ArpFromAZeroSenderLeavesTheVictimsEntry},
        {"LoginGuessingOverReconnectsLocksTheAddressOut", LoginGuessingOverReconnectsLocksTheAddressOut},
        {"ParallelGuessingGetsNoMoreThanTheLimitIn", ParallelGuessingGetsNoMoreThanTheLimitIn},
        {"IdleConnectionsLeaveTheManagementPortAWayIn", IdleConnectionsLeaveTheManagementPortAWayIn},
        {"MalformedConnectionsInARowLeaveNothingHeld", MalformedConnectionsInARowLeaveNothingHeld},
        {"PingsUpToTheLargestDatagramAreAnswered", PingsUpToTheLargestDatagramAreAnswered},
        {"AFragmentFloodHoldsOnlyReassemblysBudget", AFragmentFloodHoldsOnlyReassemblysBudget},
        {"ADnsFloodFromOneHostLeavesTheRelayToTheOthers", ADnsFloodFromOneHostLeavesTheRelayToTheOthers},
        {"AFloodToSilentNeighboursLeavesArpToTheOthers", AFloodToSilentNeighboursLeavesArpToTheOthers},
        {"RefusedOspfPacketsAreCountedByCauseAndLoggedOncePerAddress",
         RefusedOspfPacketsAreCountedByCauseAndLoggedOncePerAddress},
    };
    for (const auto &[name, section] : SECTIONS) {
        SCOPED_TRACE(name);
        section();
    }
}

}  // namespace
