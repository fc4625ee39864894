// What the IGMP tests of booted units share: Linux hosts that join a group
// with a socket's IP_ADD_MEMBERSHIP held open by a small python3 process
// (which counts the group's datagrams it receives), a bounded UDP sender,
// IGMP messages a host crafts with scapy, and readers of the captures'
// timestamps and of the unit's displays, and the fixture of one booted unit
// per file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

inline constexpr char IGMP_PYTHON[] = "/usr/bin/python3";
inline constexpr uint32_t IGMP_UDP_PORT = 5001;

// Joins the group on the host's address, says "joined", counts the group's
// datagrams ("got N" each) until SIGINT or SIGTERM or the lifetime's end,
// then says "received N" and leaves (closing the socket drops the
// membership, and the kernel sends its leave).
inline constexpr char IGMP_LISTEN_SCRIPT[] = "import signal, socket, sys, time\n"
                                             "group, port, local, life = sys.argv[1], int(sys.argv[2]), sys.argv[3], "
                                             "float(sys.argv[4])\n"
                                             "stop = []\n"
                                             "signal.signal(signal.SIGINT, lambda *a: stop.append(1))\n"
                                             "signal.signal(signal.SIGTERM, lambda *a: stop.append(1))\n"
                                             "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                             "s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                                             "s.bind((group, port))\n"
                                             "s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, "
                                             "socket.inet_aton(group) + socket.inet_aton(local))\n"
                                             "s.settimeout(0.1)\n"
                                             "print('joined', flush=True)\n"
                                             "count = 0\n"
                                             "end = time.time() + life\n"
                                             "while not stop and time.time() < end:\n"
                                             "    try:\n"
                                             "        s.recv(2048)\n"
                                             "    except (socket.timeout, InterruptedError):\n"
                                             "        continue\n"
                                             "    count += 1\n"
                                             "    print('got %d' % count, flush=True)\n"
                                             "s.close()\n"
                                             "print('received %d' % count, flush=True)\n";

// Sends `count` datagrams to the group from the host's address, `gap`
// seconds apart, TTL 4; says "sent N".
inline constexpr char IGMP_SEND_SCRIPT[] = "import socket, sys, time\n"
                                           "group, port, local, count, gap = sys.argv[1], int(sys.argv[2]), "
                                           "sys.argv[3], int(sys.argv[4]), "
                                           "float(sys.argv[5])\n"
                                           "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                           "s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, "
                                           "socket.inet_aton(local))\n"
                                           "s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 4)\n"
                                           "for i in range(count):\n"
                                           "    s.sendto(b'igmp test %d' % i, (group, port))\n"
                                           "    time.sleep(gap)\n"
                                           "print('sent %d' % count, flush=True)\n";

// The host answers version-2 queries with version-2 reports and leaves
// with version-2 leaves (without it Linux starts in version 3).
inline ::testing::AssertionResult IgmpForceV2(const TestNetns &host)
{
    return host.Run({"sysctl", "-qw", "net.ipv4.conf.eth0.force_igmp_version=2"});
}

// A host's membership of a group, held by the listening process.
struct igmpListenerT {
    std::unique_ptr<TestProcess> process;
    std::string output;  // what it said once ended
};

// Starts the listener (at most `life` seconds) and waits for its join.
inline ::testing::AssertionResult IgmpListen(igmpListenerT &l, const TestNetns &host, const std::string &group,
                                             const std::string &local,
                                             std::chrono::seconds life = std::chrono::seconds(120))
{
    l.output.clear();
    l.process = std::make_unique<TestProcess>(std::vector<std::string>{IGMP_PYTHON, "-c", IGMP_LISTEN_SCRIPT, group,
                                                                       std::to_string(IGMP_UDP_PORT), local,
                                                                       std::to_string(life.count())},
                                              &host);
    if (l.process->WaitForOutput("joined", std::chrono::seconds(10)))
        return ::testing::AssertionSuccess();
    int status = -1;
    l.process->Wait(std::chrono::milliseconds(0), &status, &l.output);
    return ::testing::AssertionFailure() << "no join of " << group << " in " << host.Name() << ": " << l.output;
}

// Whether the listener said within `limit` that it got its `count`th
// datagram.
inline bool IgmpListenGot(igmpListenerT &l, int64_t count, std::chrono::milliseconds limit)
{
    return l.process != nullptr && l.process->WaitForOutput("got " + std::to_string(count) + "\n", limit);
}

// Ends the listener (its leave goes out): the datagrams it received, -1
// when it said nothing of them.
inline int64_t IgmpListenEnd(igmpListenerT &l)
{
    if (l.process == nullptr)
        return -1;
    l.process->Signal(SIGINT);
    int status = -1;
    l.process->Wait(std::chrono::seconds(5), &status, &l.output);
    l.process.reset();
    const size_t at = l.output.rfind("received ");
    return at == std::string::npos ? -1 : std::strtoll(l.output.c_str() + at + 9, nullptr, 10);
}

// `count` datagrams (at most 1000) to the group from the host's address.
inline ::testing::AssertionResult IgmpSend(const TestNetns &host, const std::string &group, const std::string &local,
                                           uint32_t count, double gap = 0.01)
{
    if (count > 1000 || gap < 0.001)
        return ::testing::AssertionFailure() << "an unbounded stream";
    std::string output;
    const auto limit = std::chrono::milliseconds(5000 + static_cast<int64_t>(count * (gap + 0.005) * 1000));
    const ::testing::AssertionResult sent =
        host.Run({IGMP_PYTHON, "-c", IGMP_SEND_SCRIPT, group, std::to_string(IGMP_UDP_PORT), local,
                  std::to_string(count), std::to_string(gap)},
                 &output, limit);
    if (!sent || !FrontHostsHas(output, "sent " + std::to_string(count)))
        return ::testing::AssertionFailure() << "not sent from " << host.Name() << ": " << output;
    return ::testing::AssertionSuccess();
}

// A stream the test lets run in the background: `count` datagrams `gap`
// seconds apart (at most 1000, at most two minutes).
inline std::unique_ptr<TestProcess> IgmpStream(const TestNetns &host, const std::string &group,
                                               const std::string &local, uint32_t count, double gap)
{
    if (count > 1000 || gap < 0.001 || count * gap > 120)
        return nullptr;
    return std::make_unique<TestProcess>(std::vector<std::string>{IGMP_PYTHON, "-c", IGMP_SEND_SCRIPT, group,
                                                                  std::to_string(IGMP_UDP_PORT), local,
                                                                  std::to_string(count), std::to_string(gap)},
                                         &host);
}

// Sends one IGMP message from the host's eth0 with scapy: type, maximum
// response code, group, from `source` to `destination`, the checksum
// computed (or `checksum` when not 0), TTL 1, to the destination's group MAC.
inline ::testing::AssertionResult IgmpScapySend(const TestNetns &host, const std::string &source,
                                                const std::string &destination, uint32_t type, uint32_t code,
                                                const std::string &group)
{
    const std::string script = "import socket, struct\n"
                               "from scapy.all import Ether, IP, Raw, sendp, checksum\n"
                               "g = socket.inet_aton('" +
                               group +
                               "')\n"
                               "body = struct.pack('!BBH', " +
                               std::to_string(type) + ", " + std::to_string(code) +
                               ", 0) + g\n"
                               "body = body[:2] + struct.pack('!H', checksum(body)) + body[4:]\n"
                               "d = socket.inet_aton('" +
                               destination +
                               "')\n"
                               "mac = '01:00:5e:%02x:%02x:%02x' % (d[1] & 0x7f, d[2], d[3])\n"
                               "sendp(Ether(dst=mac)/IP(src='" +
                               source + "', dst='" + destination +
                               "', ttl=1, proto=2)/Raw(body), iface='eth0', verbose=False)\n"
                               "print('sent', flush=True)\n";
    std::string output;
    const ::testing::AssertionResult ran = host.Run({IGMP_PYTHON, "-c", script}, &output, std::chrono::seconds(20));
    if (!ran || !FrontHostsHas(output, "sent"))
        return ::testing::AssertionFailure() << "scapy did not send from " << host.Name() << ": " << output;
    return ::testing::AssertionSuccess();
}

// Whether scapy runs here.
inline bool IgmpScapyPresent(const TestNetns &host)
{
    return host.Run({IGMP_PYTHON, "-c", "import scapy.all"}, nullptr, std::chrono::seconds(20));
}

// The time of day (seconds, local time) tcpdump printed at the start of
// the line; -1 when the line has none.
inline double IgmpCaptureTime(const std::string &line)
{
    int hours = 0;
    int minutes = 0;
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%d:%d:%lf", &hours, &minutes, &seconds) != 3)
        return -1;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The local time of day now, as tcpdump prints its timestamps.
inline double IgmpTimeOfDay()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// The address padded to 15 characters, as the IGMP displays print it.
inline std::string IgmpPadded(const std::string &address)
{
    return address + std::string(address.size() < 15 ? 15 - address.size() : 0, ' ');
}

// The number that follows `name` in a counter display; -1 when none.
inline int64_t IgmpCounter(const std::string &text, const std::string &name, size_t from = 0)
{
    const size_t at = text.find(name, from);
    if (at == std::string::npos)
        return -1;
    const size_t digits = text.find_first_of("0123456789", at + name.size());
    return digits == std::string::npos ? -1 : std::strtoll(text.c_str() + digits, nullptr, 10);
}

// The line of the display that follows the first line holding `part`;
// empty when there is none.
inline std::string IgmpLineAfter(const std::string &text, const std::string &part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return "";
    const size_t next = text.find('\n', at);
    if (next == std::string::npos)
        return "";
    const size_t end = text.find('\n', next + 1);
    std::string line = text.substr(next + 1, end == std::string::npos ? std::string::npos : end - next - 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The datagrams to the group's UDP port among the captured lines.
inline size_t IgmpDatagrams(const std::string &capture, const std::string &group)
{
    return FrontHostsLinesWith(capture, " > " + group + "." + std::to_string(IGMP_UDP_PORT) + ": UDP").size();
}

// What a file's booted unit is: the namespaces' tag, its hosts and peers,
// the console lines that set it up, and the hosts set to
// force_igmp_version=2.
struct igmpUnitSetupT {
    std::string tag;
    frontHostsSetupT front;
    std::vector<const char *> lines;
    std::vector<uint32_t> forcedV2;
};

// One booted unit shared by the tests of a suite, one suite a file:
// `Suite::UnitSetup()` says what it is. Skipped where the unit cannot run.
template <typename Suite>
class IgmpUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = new frontHostsUnitT;
        const igmpUnitSetupT setup = Suite::UnitSetup();
        FrontHostsUnitStart(*unit_, setup.tag, setup.front);
        if (!unit_->booted)
            return;
        for (const char *line : setup.lines)
            failure_ += FrontHostsUnitConfigure(*unit_, {line});
        for (uint32_t h : setup.forcedV2)
            if (!IgmpForceV2(*unit_->hosts[h]))
                failure_ += unit_->hosts[h]->Name() + ": no force_igmp_version\n";
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
    }

    void SetUp() override
    {
        if (!unit_->missing.empty())
            GTEST_SKIP() << unit_->missing;
        ASSERT_TRUE(unit_->booted) << SystemOutputGet(&unit_->launcher);
        ASSERT_EQ(failure_, "");
    }

    static const TestNetns &Host(uint32_t h) { return *unit_->hosts[h]; }
    static std::string Command(const std::string &line)
    {
        return SystemCheckedCommand(&unit_->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
    }
    // Polls the display until it shows `part` (what it last showed in
    // *shown).
    static ::testing::AssertionResult Shows(const std::string &command, const std::string &part,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        if (TestWaitUntil([&] { return FrontHostsHas(*shown = Command(command), part); }, limit,
                          std::chrono::milliseconds(250)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << " never showed '" << part << "':\n" << *shown;
    }

    static inline frontHostsUnitT *unit_ = nullptr;
    static inline std::string failure_;  // why the unit could not be set up
};
