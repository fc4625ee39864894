// A booted board-255 unit under load from real hosts: h1 and h2 on front
// ports 1 and 2 (veths, 198.18.1.1 and .2). A blast that offers more than
// the unit may forward is either delivered or counted where a test can
// read it (the unit's wire and data-path counters through `boardctl switch
// counters`, the host interfaces' drop counts), and every one of a burst
// of new source addresses is learnt (SHOW SWITCH FDB and `boardctl switch
// fdb`). The frames are raw Ethernet of the local experimental EtherType,
// which the hosts' kernels count and ignore. One unit for the whole file,
// as root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t HOSTS = 2;
constexpr char PYTHON[] = "/usr/bin/python3";
constexpr char TAG[] = "ld";
// Sends COUNT raw frames from eth0 to DST as fast as the host takes them,
// each from SRC or, with NEW set, from a source of its own (02:5a:...),
// within a bounded time; prints how many the host took.
constexpr char SENDER[] = R"(import socket, struct, sys, time
dst, src, count, new = bytes.fromhex(sys.argv[1]), bytes.fromhex(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == '1'
s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
s.bind(('eth0', 0))
body = b'\x88\xb5' + bytes(46)
sent = 0
end = time.monotonic() + 20
for i in range(count):
    source = b'\x02\x5a' + struct.pack('>I', i) if new else src
    try:
        s.send(dst + source + body)
        sent += 1
    except OSError:
        pass
    if i % 1024 == 0 and time.monotonic() > end:
        break
print(sent)
)";

frontHostsUnitT *unit_f = nullptr;

// Where the burst's source addresses (02-5a-00-00-00-00 on, fewer than
// 4,096) start the address column of a SHOW SWITCH FDB listing. The column
// follows spaces, so the same digits inside another address (the unit's and
// the hosts' are random) are not counted.
std::vector<size_t> burstRows(const std::string &shown)
{
    const std::string column = " 02-5a-00-00-0";
    std::vector<size_t> rows;
    for (size_t at = shown.find(column); at != std::string::npos; at = shown.find(column, at + column.size()))
        rows.push_back(at + 1);
    return rows;
}

// The rows of a SHOW SWITCH FDB listing whose burst address is listed more
// than once, for a failure's message.
std::string repeatedRows(const std::string &shown)
{
    std::map<std::string, uint32_t> seen;
    for (size_t at : burstRows(shown))
        ++seen[shown.substr(at, 17)];
    std::string repeated;
    for (const auto &[mac, count] : seen) {
        if (count < 2)
            continue;
        for (size_t at = shown.find(mac); at != std::string::npos; at = shown.find(mac, at + 1)) {
            const size_t line = shown.rfind('\n', at) + 1;
            repeated += shown.substr(line, shown.find('\n', at) - line) + "\n";
        }
    }
    return repeated;
}

std::string hexOf(const std::string &mac)
{
    std::string hex;
    for (char c : mac)
        if (c != ':')
            hex += c;
    return hex;
}

// The number after "\"name\":" in the JSON of one counters record (the one
// that starts with `record`); -1 when absent.
int64_t countIn(const std::string &reply, const std::string &record, const std::string &name)
{
    const size_t at = reply.find(record);
    if (at == std::string::npos)
        return -1;
    const size_t end = reply.find('}', at);
    const size_t field = reply.find("\"" + name + "\":", at);
    if (field == std::string::npos || field > end)
        return -1;
    return std::stoll(reply.substr(field + name.size() + 3));
}

class UnitSwitchLoadPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_f = new frontHostsUnitT;
        frontHostsSetupT setup;
        setup.hosts = HOSTS;
        setup.addressed = HOSTS;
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
    }

    static const TestNetns &Host(uint32_t h) { return *unit_f->hosts[h]; }

    static boardctlRunT Switch(const std::vector<std::string> &words)
    {
        std::vector<std::string> all = {"--board", unit_f->board, "switch"};
        all.insert(all.end(), words.begin(), words.end());
        return Boardctl(all);
    }

    // One statistics counter of an interface in a namespace.
    static int64_t Statistic(const TestNetns &ns, const std::string &device, const std::string &name)
    {
        std::string out;
        if (!ns.Run({"cat", "/sys/class/net/" + device + "/statistics/" + name}, &out))
            return -1;
        return std::stoll(out);
    }

    // What the interfaces on the way from h1 to h2 dropped by the host's own
    // counts: h1's sending end, the unit's ends as they received and sent.
    // (h2 counts the frames it received and ignored among its own drops.)
    static int64_t HostDrops()
    {
        const TestNetns &unit = *unit_f->unitNs;
        const std::string in = std::string(TAG) + "p1";
        const std::string out = std::string(TAG) + "p2";
        return Statistic(Host(0), "eth0", "tx_dropped") + Statistic(unit, in, "rx_dropped") +
               Statistic(unit, out, "tx_dropped");
    }

    // Everything the unit counted as dropped: what the host dropped before
    // the wires were read, what the wires refused, and the data path's drops.
    // (The ports' drop events hold the overruns too, but the chip layer's
    // counter poll takes them away as it reads them. The device's
    // egressDropped repeats what the wires refused, the ports' dropsOut,
    // and adds only drops on ports that are down: it stays out of the sum.)
    static int64_t UnitDrops(const std::string &counters)
    {
        int64_t drops = 0;
        for (const char *name : {"oversize", "vlanDropped", "stpDropped", "discarded", "queueFull",
                                 "stormDropped", "policyDropped", "malformed", "wireOverruns"})
            for (const char *device : {"{\"device\":0", "{\"device\":1"})
                drops += countIn(counters, device, name);
        for (uint32_t h = 0; h < HOSTS; h++) {
            const std::string port = "{\"port\":\"" + FrontHostsPort(h) + "\"";
            drops += countIn(counters, port, "dropsIn") + countIn(counters, port, "dropsOut");
        }
        return drops;
    }

    // Sends from host h to the MAC dst; the frames the host took.
    static int64_t Send(uint32_t h, const std::string &dst, uint32_t count, bool newSources)
    {
        std::string out;
        EXPECT_TRUE(Host(h).Run({PYTHON, "-c", SENDER, hexOf(dst), hexOf(unit_f->macs[h]), std::to_string(count),
                                 newSources ? "1" : "0"},
                                &out, 60s))
            << out;
        return out.empty() ? -1 : std::stoll(out);
    }
};

// A blast from h1 to h2 larger than the ports' queues: what h2 received and
// what was counted as dropped, on the unit and on the hosts, add up to what
// h1 sent.
TEST_F(UnitSwitchLoadPeersTest, EveryFrameOfABlastIsDeliveredOrCountedAsDropped)
{
    // h2's station is learnt first, so the blast is a known unicast.
    std::string out;
    ASSERT_TRUE(Host(1).Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", FrontHostsAddress(0)}, &out, 10s)) << out;
    const boardctlRunT before = Switch({"counters"});
    ASSERT_EQ(before.status, 0) << before.reply;
    const int64_t received = Statistic(Host(1), "eth0", "rx_packets");
    const int64_t hostDrops = HostDrops();

    const int64_t sent = Send(0, unit_f->macs[1], 300000, false);
    ASSERT_GT(sent, 0);
    // Bounded wait for the unit to forward what it holds and count the rest;
    // frames lost without a count never make the sum.
    int64_t delivered = 0;
    int64_t drops = 0;
    boardctlRunT after;
    TestWaitUntil(
        [&] {
            delivered = Statistic(Host(1), "eth0", "rx_packets") - received;
            after = Switch({"counters"});
            if (after.status != 0)
                return true;  // failed below
            drops = UnitDrops(after.reply) - UnitDrops(before.reply) + HostDrops() - hostDrops;
            return delivered + drops >= sent;
        },
        10s, 200ms);
    ASSERT_EQ(after.status, 0) << after.reply;
    // A few frames of the unit's own (none are expected) may reach h2 too.
    EXPECT_GE(delivered + drops, sent) << "sent " << sent << ", delivered " << delivered << ", dropped " << drops
                                       << "\n" << after.reply;
    EXPECT_LE(delivered + drops, sent + 10) << "sent " << sent << ", delivered " << delivered << ", dropped "
                                            << drops << "\n" << after.reply;
}

// 2,000 frames, each from a new source, in one burst: every source is
// learnt, and both SHOW SWITCH FDB and the model's table list them all.
TEST_F(UnitSwitchLoadPeersTest, EverySourceOfABurstIsLearnt)
{
    constexpr uint32_t SOURCES = 2000;
    static_assert(SOURCES <= 4096, "burstRows finds the first 4,096 sources only");
    ASSERT_EQ(Send(0, unit_f->macs[1], SOURCES, true), SOURCES);
    // The sources that the model's table lacks, looked at again (bounded)
    // while the unit may still be at work.
    std::vector<uint32_t> missing;
    boardctlRunT fdb;
    TestWaitUntil(
        [&] {
            fdb = Switch({"fdb"});
            if (fdb.status != 0)
                return true;  // failed below
            missing.clear();
            for (uint32_t i = 0; i < SOURCES; i++) {
                char mac[18];
                std::snprintf(mac, sizeof mac, "02-5a-%02x-%02x-%02x-%02x", i >> 24, (i >> 16) & 0xFF,
                              (i >> 8) & 0xFF, i & 0xFF);
                if (fdb.reply.find(std::string("\"mac\":\"") + mac + "\"") == std::string::npos)
                    missing.push_back(i);
            }
            return missing.empty();
        },
        10s, 500ms);
    ASSERT_EQ(fdb.status, 0) << fdb.reply.substr(0, 400);
    EXPECT_TRUE(missing.empty()) << missing.size() << " sources not in the model's table, the first "
                                 << (missing.empty() ? 0 : missing[0]) << "\n" << Switch({"counters"}).reply;
    // The chip layer's display lists what its address updates brought it.
    size_t listed = 0;
    std::string shown;
    TestWaitUntil(
        [&] {
            shown = SystemPagedCommand(&unit_f->launcher, "show switch fdb");
            listed = burstRows(shown).size();
            return listed >= SOURCES;
        },
        20s, 1s);
    EXPECT_EQ(listed, SOURCES) << "rows listed more than once:\n"
                               << repeatedRows(shown) << shown.substr(0, 600);
}

}  // namespace
