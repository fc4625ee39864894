// The hosts of the chip QoS checks: a switch-side namespace and hosts h1 to
// h4, each host's eth0 a veth whose other end (sw1 to sw4) the switch-chip
// model attaches to device 0's ports 0 to 3, all of them on 198.18.1.0/24.
// The hosts' programs: iperf3 UDP flows at a set rate with the receiving
// server's report, UDP datagrams with a chosen DSCP, a counter of the
// datagrams to one port and tcpdump's view of their IPv4 headers. Every
// program runs bounded in time and count.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "test_netns.h"

namespace qospeers {

using namespace std::chrono_literals;

inline constexpr char PYTHON[] = "/usr/bin/python3";
inline constexpr uint32_t HOSTS = 4;
inline constexpr uint32_t IPERF_PAYLOAD = 1400;  // bytes of each iperf3 datagram
// Ethernet, IPv4 and UDP headers around a datagram's payload.
inline constexpr uint32_t FRAME_OVERHEAD = 14 + 20 + 8;

// h1 is 198.18.1.11, h4 198.18.1.14.
inline std::string HostAddress(uint32_t host)
{
    return "198.18.1." + std::to_string(10 + host);
}

// A file whose appearance tells a host's meter that the senders are done:
// the meter then ends once nothing more arrived for half a second (what a
// congested queue still holds drains far sooner) in place of waiting out
// its time or a long pause that a stalled sender could also make. Removed
// when it goes.
class sendersDoneT {
public:
    sendersDoneT()
        : path_("/tmp/qospeers-done-" + std::to_string(getpid()) + "-" + std::to_string(made_.fetch_add(1)))
    {
        std::remove(path_.c_str());
    }
    ~sendersDoneT() { std::remove(path_.c_str()); }
    sendersDoneT(const sendersDoneT &) = delete;
    sendersDoneT &operator=(const sendersDoneT &) = delete;
    const std::string &Path() const { return path_; }
    void Tell() const { std::ofstream{path_}; }

private:
    static inline std::atomic<uint32_t> made_{0};
    std::string path_;
};

// The Python that a host's meter starts with, for the file of a
// sendersDoneT: senders_done(now, last) is true once nothing arrived for
// half a second (since `last`, the time of the latest frame, or None) after
// the file named by the meter's global `done` appeared, which it looks for
// every 50 ms. A meter runs as MeterProgram(ITS_TEXT).
inline constexpr char SENDERS_DONE[] =
    "import os\n"
    "finished, look = None, 0\n"
    "def senders_done(now, last):\n"
    "    global finished, look\n"
    "    if finished is None and now >= look:\n"
    "        look = now + 0.05\n"
    "        finished = now if os.path.exists(done) else None\n"
    "    return finished is not None and now - max(finished, last or 0) >= 0.5\n";

// A meter's program text behind SENDERS_DONE.
inline std::string MeterProgram(const char *meter)
{
    return std::string(SENDERS_DONE) + meter;
}

// The server's report of one UDP flow.
struct flowReportT {
    bool valid = false;
    uint64_t bytes = 0;    // payload bytes received
    uint64_t packets = 0;  // datagrams the sender numbered (received + lost)
    uint64_t lost = 0;
    double seconds = 0;
    std::string text;  // what the server printed, for failure messages
    uint64_t Received() const { return packets - lost; }
    double Kbps() const { return seconds > 0 ? bytes * 8.0 / seconds / 1000.0 : 0; }
};

// An iperf3 server bound to the host's address for one flow: says "ready"
// once it listens, then prints its JSON report's totals on one line.
inline constexpr char IPERF_SERVER[] =
    "import json, subprocess, sys, time\n"
    "addr, port = sys.argv[1], int(sys.argv[2])\n"
    "p = subprocess.Popen(['iperf3', '-s', '-1', '-J', '-B', addr, '-p', str(port)],\n"
    "                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)\n"
    "want = ':%04X' % port\n"
    "end = time.time() + 5\n"
    "while time.time() < end:\n"
    "    rows = [l.split() for l in open('/proc/net/tcp').readlines()[1:]]\n"
    "    if any(r[1].endswith(want) and r[3] == '0A' for r in rows):\n"
    "        break\n"
    "    time.sleep(0.05)\n"
    "print('ready', flush=True)\n"
    "try:\n"
    "    out, _ = p.communicate(timeout=40)\n"
    "except subprocess.TimeoutExpired:\n"
    "    p.kill()\n"
    "    print('server timed out')\n"
    "    sys.exit(1)\n"
    "try:\n"
    "    s = json.loads(out)['end']['sum_received']\n"
    "except Exception:\n"
    "    print(out.decode(errors='replace'))\n"
    "    sys.exit(1)\n"
    "print('report %d %d %d %f' % (s['bytes'], s.get('packets', 0), s.get('lost_packets', 0), s['seconds']))\n";

// Counts the UDP datagrams to a destination port on eth0 (IPv4, untagged
// or tagged) for at most `seconds` or until `count` arrived, or until half a
// second without one after the file `done` appeared; says "ready" first,
// then prints the count and the distinct IPv4 TOS bytes seen.
inline constexpr char COUNT_UDP[] =
    "import os, socket, sys, time\n"
    "port, count, seconds, done = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4]\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.1)\n"
    "print('ready', flush=True)\n"
    "n, tos = 0, set()\n"
    "end, last = time.time() + seconds, None\n"
    "while time.time() < end and n < count:\n"
    "    if senders_done(time.time(), last):\n"
    "        break\n"
    "    try:\n"
    "        f, a = s.recvfrom(4096)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if a[2] == socket.PACKET_OUTGOING:\n"
    "        continue\n"
    "    at = 18 if f[12:14] == b'\\x81\\x00' else 14\n"
    "    if f[at - 2:at] != b'\\x08\\x00' or f[at + 9] != 17:\n"
    "        continue\n"
    "    l4 = at + (f[at] & 15) * 4\n"
    "    if int.from_bytes(f[l4 + 2:l4 + 4], 'big') == port:\n"
    "        n += 1\n"
    "        last = time.time()\n"
    "        tos.add(f[at + 1])\n"
    "print('count %d tos %s' % (n, ','.join('0x%02x' % t for t in sorted(tos))))\n";

// Sends `count` UDP datagrams of 100 bytes to address:port with the TOS
// byte given, 5 ms apart.
inline constexpr char SEND_UDP[] =
    "import socket, sys, time\n"
    "addr, port, tos, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3], 0), int(sys.argv[4])\n"
    "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
    "s.setsockopt(socket.IPPROTO_IP, socket.IP_TOS, tos)\n"
    "s.bind(('', 4000))\n"
    "for n in range(count):\n"
    "    s.sendto(bytes(100), (addr, port))\n"
    "    time.sleep(0.005)\n";

// Sends IPv4 UDP frames from eth0 to a MAC address: untagged (VID -1) or
// tagged with a VID and priority, a TOS byte, `size` bytes of payload, at
// `kbps` of frame bytes (0: back to back) until `seconds` have passed or
// `count` frames went (0: no count); prints "sent N".
inline constexpr char FRAME_SEND[] =
    "import socket, struct, sys, time\n"
    "dst, src, to, port, kbps, seconds, size, vid, prio, tos, count = sys.argv[1:12]\n"
    "port, kbps, seconds, size = int(port), float(kbps), float(seconds), int(size)\n"
    "vid, prio, tos, count = int(vid), int(prio), int(tos, 0), int(count)\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)\n"
    "s.bind(('eth0', 0))\n"
    "mac = open('/sys/class/net/eth0/address').read().strip()\n"
    "udp = struct.pack('!HHHH', 4000, port, 8 + size, 0) + bytes(size)\n"
    "hdr = struct.pack('!BBHHHBBH4s4s', 0x45, tos, 20 + len(udp), 0, 0, 64, 17, 0,\n"
    "                  socket.inet_aton(src), socket.inet_aton(to))\n"
    "c = sum(struct.unpack('!10H', hdr))\n"
    "c = (c & 0xffff) + (c >> 16)\n"
    "c = ~((c & 0xffff) + (c >> 16)) & 0xffff\n"
    "hdr = hdr[:10] + struct.pack('!H', c) + hdr[12:]\n"
    "tag = struct.pack('!HH', 0x8100, prio << 13 | vid) if vid >= 0 else b''\n"
    "frame = bytes.fromhex(dst.replace(':', '')) + bytes.fromhex(mac.replace(':', ''))\n"
    "frame += tag + b'\\x08\\x00' + hdr + udp\n"
    "gap = len(frame) * 8 / (kbps * 1000) if kbps > 0 else 0\n"
    "start, n = time.time(), 0\n"
    "while time.time() - start < seconds and (count == 0 or n < count):\n"
    "    wait = start + n * gap - time.time()\n"
    "    if wait > 0:\n"
    "        time.sleep(wait)\n"
    "    try:\n"
    "        s.send(frame)\n"
    "    except OSError:\n"
    "        time.sleep(0.001)\n"
    "        continue\n"
    "    n += 1\n"
    "print('sent %d' % n)\n";

// Measures the UDP frames to each of a list of destination ports on eth0:
// says "ready", then, once traffic stopped for half a second after the file
// `done` appeared or `seconds` have passed, prints "port P frames N bytes B
// seconds S" for each port (S from its first frame to its last).
inline constexpr char RATE_UDP[] =
    "import os, socket, sys, time\n"
    "ports, seconds, done = [int(p) for p in sys.argv[1].split(',')], float(sys.argv[2]), sys.argv[3]\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.1)\n"
    "print('ready', flush=True)\n"
    "seen = {p: [0, 0, 0.0, 0.0] for p in ports}\n"
    "end, last = time.time() + seconds, None\n"
    "while time.time() < end:\n"
    "    if senders_done(time.time(), last):\n"
    "        break\n"
    "    try:\n"
    "        f, a = s.recvfrom(4096)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if a[2] == socket.PACKET_OUTGOING or f[12:14] != b'\\x08\\x00' or f[23] != 17:\n"
    "        continue\n"
    "    p = int.from_bytes(f[36:38], 'big')\n"
    "    if p not in seen:\n"
    "        continue\n"
    "    now = time.time()\n"
    "    r = seen[p]\n"
    "    if r[0] == 0:\n"
    "        r[2] = now\n"
    "    r[0] += 1\n"
    "    r[1] += len(f)\n"
    "    r[3] = now\n"
    "    last = now\n"
    "for p in ports:\n"
    "    r = seen[p]\n"
    "    print('port %d frames %d bytes %d seconds %f' % (p, r[0], r[1], r[3] - r[2]))\n"
    "heard = [seen[p] for p in ports if seen[p][0]]\n"
    "if heard:\n"
    "    print('all frames %d bytes %d seconds %f' % (sum(r[0] for r in heard), sum(r[1] for r in heard),\n"
    "          max(r[3] for r in heard) - min(r[2] for r in heard)))\n";

// tcpdump -v on the host while `send` ran: at most `count` of its lines
// for UDP to `port`, with the link headers (-e: the VLAN tag's priority)
// when `link`.
template <typename F>
std::string DumpedOn(const TestNetns &host, uint32_t port, uint32_t count, F send, bool link = false)
{
    TestProcess dump({"timeout", "10", "tcpdump", link ? "-ve" : "-v", "-n", "-l", "-i", "eth0", "-c",
                      std::to_string(count), "udp", "and", "dst", "port", std::to_string(port)},
                     &host);
    if (!dump.WaitForOutput("listening on", 10s))
        return "tcpdump did not start";
    send();
    int status = -1;
    std::string output;
    dump.Wait(15s, &status, &output);
    return output;
}

// The switch side and the four hosts.
class qosPeersNet {
public:
    explicit qosPeersNet(const std::string &tag)
        : unit_(tag)
    {
        for (uint32_t k = 0; k < HOSTS; ++k)
            hosts_.push_back(std::make_unique<TestNetns>(tag + "h" + std::to_string(k + 1)));
    }
    // Makes the veths and addresses; the reason when it cannot.
    ::testing::AssertionResult Make()
    {
        if (!unit_.Made())
            return unit_.Made();
        for (const auto &host : hosts_)
            if (!host->Made())
                return host->Made();
        for (const TestNetns *netns : All())
            if (auto done = netns->Run({"sysctl", "-qw", "net.ipv6.conf.default.disable_ipv6=1"}); !done)
                return done;
        for (uint32_t k = 0; k < HOSTS; ++k) {
            veths_.push_back(std::make_unique<TestVeth>(unit_, SwitchSide(k), *hosts_[k], "eth0"));
            if (!veths_.back()->Made())
                return veths_.back()->Made();
            if (auto done = hosts_[k]->AddressAdd("eth0", HostAddress(k + 1) + "/24"); !done)
                return done;
        }
        return ::testing::AssertionSuccess();
    }
    const TestNetns &Unit() const { return unit_; }
    // Host n, 1 to 4.
    const TestNetns &Host(uint32_t n) const { return *hosts_[n - 1]; }
    // The switch side's end of host k's veth (k 0 to 3: device port k).
    static std::string SwitchSide(uint32_t k) { return "sw" + std::to_string(k + 1); }

    // One UDP flow of `kbps` for `seconds` from host `from` to iperf3 on
    // host `to` at `port`: the server's report.
    flowReportT Flow(uint32_t from, uint32_t to, uint32_t port, uint32_t kbps, uint32_t seconds = 3) const
    {
        flowReportT report;
        TestProcess server({PYTHON, "-c", IPERF_SERVER, HostAddress(to), std::to_string(port)}, &Host(to));
        if (!server.WaitForOutput("ready", 10s)) {
            report.text = "the iperf3 server did not start";
            return report;
        }
        std::string client;
        const bool sent = Host(from).Run({"iperf3", "-c", HostAddress(to), "-u", "-b", std::to_string(kbps) + "K",
                                          "-l", std::to_string(IPERF_PAYLOAD), "-t", std::to_string(seconds), "-p",
                                          std::to_string(port)},
                                         &client, std::chrono::seconds(seconds + 20));
        int status = -1;
        server.Wait(20s, &status, &report.text);
        if (!sent)
            report.text += "\nclient: " + client;
        const size_t at = report.text.find("report ");
        if (at == std::string::npos)
            return report;
        std::istringstream words(report.text.substr(at + 7));
        words >> report.bytes >> report.packets >> report.lost >> report.seconds;
        report.valid = !words.fail() && sent;
        return report;
    }

    // What a counter of datagrams to `port` on host `on` printed while
    // `send` ran: "count N tos 0x..".
    template <typename F>
    std::string Counted(uint32_t on, uint32_t port, uint32_t count, F send, double seconds = 3) const
    {
        const sendersDoneT done;
        TestProcess counter({PYTHON, "-c", MeterProgram(COUNT_UDP), std::to_string(port), std::to_string(count),
                             std::to_string(seconds), done.Path()},
                            &Host(on));
        if (!counter.WaitForOutput("ready", 10s))
            return "the counter did not start";
        send();
        done.Tell();
        int status = -1;
        std::string output;
        counter.Wait(std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 10000), &status, &output);
        const size_t at = output.find("count ");
        return at == std::string::npos ? output : output.substr(at, output.find('\n', at) - at);
    }

    // Sends `count` datagrams from host `from` to host `to` at `port`.
    ::testing::AssertionResult Send(uint32_t from, uint32_t to, uint32_t port, uint32_t tos, uint32_t count) const
    {
        return Host(from).Run({PYTHON, "-c", SEND_UDP, HostAddress(to), std::to_string(port), std::to_string(tos),
                               std::to_string(count)},
                              nullptr, 20s);
    }

    // tcpdump -v on host `on` while `send` ran: its lines for UDP to `port`,
    // with the link headers (-e: the VLAN tag's priority) when `link`.
    template <typename F>
    std::string Dumped(uint32_t on, uint32_t port, uint32_t count, F send, bool link = false) const
    {
        return DumpedOn(Host(on), port, count, send, link);
    }

    // Host n's MAC address.
    std::string Mac(uint32_t n) const
    {
        std::string output;
        Host(n).Run({"cat", "/sys/class/net/eth0/address"}, &output);
        return output.substr(0, output.find('\n'));
    }

    // The frame rates (kbps of frame bytes) host `on` received on each of
    // `ports` while each sender (host, destination port) sent `kbps` of
    // frames for `seconds` at once, straight to host `on`'s MAC address.
    std::vector<double> Paced(uint32_t on, const std::vector<std::pair<uint32_t, uint32_t>> &senders,
                              const std::vector<uint32_t> &ports, uint32_t kbps, double *together = nullptr,
                              uint32_t seconds = 3) const
    {
        std::string list;
        for (uint32_t port : ports)
            list += (list.empty() ? "" : ",") + std::to_string(port);
        const sendersDoneT done;
        TestProcess meter({PYTHON, "-c", MeterProgram(RATE_UDP), list, std::to_string(seconds + 10), done.Path()}, &Host(on));
        std::vector<double> rates(ports.size(), 0);
        if (!meter.WaitForOutput("ready", 10s))
            return rates;
        const std::string mac = Mac(on);
        std::vector<std::unique_ptr<TestProcess>> sending;
        for (auto [from, port] : senders)
            sending.push_back(std::make_unique<TestProcess>(
                std::vector<std::string>{PYTHON, "-c", FRAME_SEND, mac, HostAddress(from), HostAddress(on),
                                         std::to_string(port), std::to_string(kbps), std::to_string(seconds),
                                         std::to_string(IPERF_PAYLOAD), "-1", "0", "0", "0"},
                &Host(from)));
        int status = -1;
        for (auto &sender : sending)
            sender->Wait(std::chrono::seconds(seconds + 10), &status);
        done.Tell();
        std::string output;
        meter.Wait(std::chrono::seconds(seconds + 15), &status, &output);
        for (size_t i = 0; i < ports.size(); ++i)
            rates[i] = RateIn(output, "port " + std::to_string(ports[i]) + " ");
        if (together != nullptr)
            *together = RateIn(output, "all ");
        return rates;
    }

private:
    // The rate in kbps of the meter's line that starts with `line`; 0
    // when it is missing or heard one frame.
    static double RateIn(const std::string &output, const std::string &line)
    {
        const size_t at = output.find(line);
        if (at == std::string::npos)
            return 0;
        std::istringstream words(output.substr(at + line.size()));
        std::string word;
        uint64_t frames = 0, bytes = 0;
        double span = 0;
        words >> word >> frames >> word >> bytes >> word >> span;
        // The span runs from the first frame to the last: one frame's
        // time short of the whole.
        if (frames <= 1 || span <= 0)
            return 0;
        return static_cast<double>(bytes) * 8 / 1000 / span * (frames - 1) / frames;
    }
    std::vector<const TestNetns *> All() const
    {
        std::vector<const TestNetns *> all{&unit_};
        for (const auto &host : hosts_)
            all.push_back(host.get());
        return all;
    }
    TestNetns unit_;
    std::vector<std::unique_ptr<TestNetns>> hosts_;
    std::vector<std::unique_ptr<TestVeth>> veths_;
};

}  // namespace qospeers
