// Measured UDP traffic between the hosts of a booted unit for the QoS
// module's checks: the chip QoS checks' paced raw-socket sender (any TOS
// byte, tagged or untagged, unicast or broadcast, any source address) and
// raw-socket meters on the receiving hosts that report, per UDP port, the
// frames, their bytes (as untagged frames), the TOS bytes seen and the time
// from the first frame to the last. Every sender and meter is bounded in
// time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "qos_peers_hosts.h"
#include "test_netns.h"

namespace qosmodpeers {

using namespace std::chrono_literals;

using qospeers::PYTHON;
inline constexpr uint32_t PAYLOAD = 1400;  // UDP payload bytes of each measured frame

// Takes the IPv4 UDP frames on eth0 (tagged or not, not its own) to the
// listed destination ports: says "ready", then, once traffic stopped for a
// second after its first frame, or half a second passed with no frame since
// the file `done` appeared (the senders have finished: what is still on its
// way arrives within milliseconds, a congested port's backlog a frame every
// few), or `seconds` have passed, prints for each port "port P frames N
// bytes B span S tos T,... tosbytes T:B,..." (bytes as untagged frames, also
// by TOS byte; S from its first frame to its last).
inline constexpr char METER[] =
    "import os, socket, sys, time\n"
    "ports, seconds, done = [int(p) for p in sys.argv[1].split(',')], float(sys.argv[2]), sys.argv[3]\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.1)\n"
    "print('ready', flush=True)\n"
    "seen = {p: [0, 0, 0.0, 0.0, {}] for p in ports}\n"
    "end, last = time.time() + seconds, None\n"
    "while time.time() < end and (last is None or time.time() - last < 1):\n"
    "    if senders_done(time.time(), last):\n"
    "        break\n"
    "    try:\n"
    "        f, a = s.recvfrom(4096)\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if a[2] == socket.PACKET_OUTGOING:\n"
    "        continue\n"
    "    at = 18 if f[12:14] == b'\\x81\\x00' else 14\n"
    "    if f[at - 2:at] != b'\\x08\\x00' or len(f) < at + 24 or f[at + 9] != 17:\n"
    "        continue\n"
    "    l4 = at + (f[at] & 15) * 4\n"
    "    p = int.from_bytes(f[l4 + 2:l4 + 4], 'big')\n"
    "    if p not in seen:\n"
    "        continue\n"
    "    now = time.time()\n"
    "    r = seen[p]\n"
    "    if r[0] == 0:\n"
    "        r[2] = now\n"
    "    r[0] += 1\n"
    "    r[1] += len(f) - (at - 14)\n"
    "    r[3] = now\n"
    "    r[4][f[at + 1]] = r[4].get(f[at + 1], 0) + len(f) - (at - 14)\n"
    "    last = now\n"
    "for p in ports:\n"
    "    r = seen[p]\n"
    "    print('port %d frames %d bytes %d span %f tos %s tosbytes %s' % (p, r[0], r[1], r[3] - r[2],\n"
    "          ','.join('0x%02x' % t for t in sorted(r[4])) or '-',\n"
    "          ','.join('0x%02x:%d' % (t, r[4][t]) for t in sorted(r[4])) or '-'))\n";

// One flow of a round: from host `from` (0 = h1) to UDP port `port` at
// `kbps` of frame bytes, to the MAC `mac` and IPv4 address `to` (for a
// broadcast "ff:ff:ff:ff:ff:ff" and the subnet's broadcast address), from
// `source`.
struct flowT {
    uint32_t from;
    uint32_t port;
    uint32_t kbps;
    std::string mac;
    std::string to;
    std::string source;
    uint32_t tos = 0;
    uint32_t vid = 0;
    uint32_t prio = 0;  // the tag's user priority (with a VID)
    uint32_t payload = PAYLOAD;
};

// What a meter saw of one destination port.
struct seenT {
    uint64_t frames = 0;
    uint64_t bytes = 0;
    double span = 0;
    std::string tos;
    std::map<std::string, uint64_t> tosBytes;  // bytes by TOS byte ("0xb8")
    // kbit/s of frame bytes over the senders' time.
    double Kbps(uint32_t seconds) const { return static_cast<double>(bytes) * 8 / 1000 / seconds; }
    // kbit/s from the first frame to the last, the rate a congested port
    // served (its backlog drains after the senders stopped); the span is
    // one frame's time short of the whole.
    double ServedKbps() const
    {
        return frames > 1 && span > 0 ? static_cast<double>(bytes) * 8 / 1000 / span * (frames - 1) / frames : 0;
    }
};

// The meters' findings by (receiving host, port), and their output.
struct roundT {
    std::map<std::pair<uint32_t, uint32_t>, seenT> seen;
    std::map<uint32_t, uint64_t> sent;  // frames the senders sent, by port
    std::string text;
    // kbit/s of frame bytes the senders to `port` offered over `seconds`.
    double OfferedKbps(uint32_t port, uint32_t seconds) const
    {
        const auto at = sent.find(port);
        return at == sent.end() ? 0 : static_cast<double>(at->second) * (PAYLOAD + 42) * 8 / 1000 / seconds;
    }
    double Kbps(uint32_t host, uint32_t port, uint32_t seconds) const
    {
        const auto at = seen.find({host, port});
        return at == seen.end() ? -1 : at->second.Kbps(seconds);
    }
    double ServedKbps(uint32_t host, uint32_t port) const
    {
        const auto at = seen.find({host, port});
        return at == seen.end() ? -1 : at->second.ServedKbps();
    }
    uint64_t Frames(uint32_t host, uint32_t port) const
    {
        const auto at = seen.find({host, port});
        return at == seen.end() ? 0 : at->second.frames;
    }
};

// Meters on each host of `receivers` for the flows' ports, the flows sent
// at once for `seconds` (`during` runs while they are sent), then the
// meters' findings.
inline roundT Round(const std::vector<std::unique_ptr<TestNetns>> &hosts, const std::vector<flowT> &flows,
                    const std::set<uint32_t> &receivers, uint32_t seconds = 3,
                    const std::function<void()> &during = nullptr)
{
    roundT round;
    std::set<uint32_t> ports;
    for (const flowT &flow : flows)
        ports.insert(flow.port);
    std::string list;
    for (uint32_t port : ports)
        list += (list.empty() ? "" : ",") + std::to_string(port);
    // The file that tells the meters the senders have finished (so a meter
    // ends half a second after the last frame or the senders' end): named
    // after this process and the round, made once the senders have ended.
    static uint32_t rounds = 0;
    const std::string done = std::filesystem::temp_directory_path().string() + "/qos-round-" +
                             std::to_string(getpid()) + "-" + std::to_string(++rounds);
    std::vector<std::pair<uint32_t, std::unique_ptr<TestProcess>>> meters;
    const std::string limit = std::to_string(seconds + 4);
    for (uint32_t host : receivers)
        meters.emplace_back(host, std::make_unique<TestProcess>(
                                      std::vector<std::string>{PYTHON, "-c", qospeers::MeterProgram(METER), list, limit, done},
                                      hosts[host].get()));
    for (auto &[host, meter] : meters)
        if (!meter->WaitForOutput("ready", 10s)) {
            round.text = "no meter on h" + std::to_string(host + 1);
            return round;
        }
    std::vector<std::unique_ptr<TestProcess>> senders;
    for (const flowT &flow : flows)
        senders.push_back(std::make_unique<TestProcess>(
            std::vector<std::string>{PYTHON, "-c", qospeers::FRAME_SEND, flow.mac, flow.source, flow.to,
                                     std::to_string(flow.port), std::to_string(flow.kbps), std::to_string(seconds),
                                     std::to_string(flow.payload), flow.vid == 0 ? "-1" : std::to_string(flow.vid),
                                     std::to_string(flow.prio), std::to_string(flow.tos), "0"},
            hosts[flow.from].get()));
    if (during)
        during();
    int status = -1;
    for (size_t i = 0; i < senders.size(); i++) {
        std::string sent;
        senders[i]->Wait(std::chrono::seconds(seconds + 10), &status, &sent);
        round.text += sent;
        if (const size_t at = sent.find("sent "); at != std::string::npos)
            round.sent[flows[i].port] += std::stoull(sent.substr(at + 5));
    }
    std::ofstream{done};
    for (auto &[host, meter] : meters) {
        std::string output;
        meter->Wait(std::chrono::seconds(seconds + 15), &status, &output);
        round.text += "h" + std::to_string(host + 1) + ": " + output;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string word;
            uint32_t port = 0;
            seenT seen;
            std::string tosBytes;
            words >> word >> port >> word >> seen.frames >> word >> seen.bytes >> word >> seen.span >> word >>
                seen.tos >> word >> tosBytes;
            if (words.fail())
                continue;
            std::istringstream entries(tosBytes);
            for (std::string entry; std::getline(entries, entry, ',');)
                if (const size_t colon = entry.find(':'); colon != std::string::npos)
                    seen.tosBytes[entry.substr(0, colon)] = std::stoull(entry.substr(colon + 1));
            round.seen[{host, port}] = seen;
        }
    }
    std::error_code error;
    std::filesystem::remove(done, error);
    return round;
}

}  // namespace qosmodpeers
