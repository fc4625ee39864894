// TCP's receive window under a bulk BGP feed: a python speaker over a
// plain Linux TCP socket (Nagle's algorithm on, as a bulk sender has it:
// it waits for room for a whole segment) sends a table of 40,000 /32s as
// fast as its socket takes them, faster than the unit's RIB works, so
// BGP's unworked bytes close the window. tshark on the speaker's wire
// shows every segment: the window closed (the RIB lagged the wire), and
// no silence of 100 ms or more was broken by the speaker's probe that the
// unit then answered with a window it had opened meanwhile without saying
// so (the persist stall). As root with frr, bird2 and tshark; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace
{

using namespace std::chrono_literals;

constexpr uint32_t ROUTES_f = 40000;

// The speaker: connect from 198.18.1.2, take the unit's OPEN, send its own
// (AS 65002, hold time 30) and a KEEPALIVE, then the UPDATEs of ROUTES /32s
// from 198.18.16.0 up, 100 a message, all at once; print "SENT" and go on
// reading, with a KEEPALIVE every 5 s, until the unit closes or 120 s pass.
const std::string SPEAKER_f = std::string(BGP_PEERS_PY_SPEAKER) + R"PY(
routes = int(sys.argv[1])
def message(kind, body):
    return b"\xff" * 16 + (19 + len(body)).to_bytes(2, "big") + bytes([kind]) + body
connect("198.18.1.2")
s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 0)
s.settimeout(120)
if read(time.time() + 10) != "open":
    print("END no OPEN", flush=True)
    sys.exit(0)
caps = bytes([2, 6, 1, 4, 0, 1, 0, 1, 2, 2, 2, 0])
s.sendall(message(1, bytes([4]) + (65002).to_bytes(2, "big") + (30).to_bytes(2, "big") +
                  bytes([198, 18, 0, 2, len(caps)]) + caps) + message(4, b""))
attributes = bytes([0x40, 1, 1, 0, 0x40, 2, 4, 2, 1, 0xFD, 0xEA, 0x40, 3, 4, 198, 18, 1, 2])
first = (198 << 24) | (18 << 16) | (16 << 8)
table = b""
for start in range(0, routes, 100):
    nlri = b"".join(bytes([32]) + (first + k).to_bytes(4, "big") for k in range(start, min(start + 100, routes)))
    table += message(2, (0).to_bytes(2, "big") + len(attributes).to_bytes(2, "big") + attributes + nlri)
s.sendall(table)
print("SENT %d" % len(table), flush=True)
until = time.time() + 120
while time.time() < until:
    end = read(time.time() + 5)
    if end != "timeout":
        break
    s.sendall(message(4, b""))
print("END", flush=True)
)PY";

// One segment of the capture: its time, whether the unit sent it, the end
// of its data (sequence number + length) and the right edge of the window
// it advertises (acknowledgement + window).
struct segmentT {
    double time;
    bool fromUnit;
    uint32_t end;
    uint32_t edge;
};

constexpr uint32_t SEGMENT_f = 1460;

uint32_t number_f(const std::string &text) { return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

class BgpWindowPeersTest : public BgpPeersTest {
protected:
    std::vector<segmentT> Segments(const std::string &file)
    {
        std::vector<segmentT> segments;
        for (const auto &row : OspfDecoded(
                 Host(0), file,
                 {"frame.time_relative", "ip.src", "tcp.seq_raw", "tcp.len", "tcp.ack_raw", "tcp.window_size_value"})) {
            if (row[0].empty() || row[2].empty() || row[4].empty() || row[5].empty())
                continue;
            segments.push_back({std::strtod(row[0].c_str(), nullptr), row[1] == BGP_UNIT1,
                                number_f(row[2]) + number_f(row[3]), number_f(row[4]) + number_f(row[5])});
        }
        return segments;
    }
};

TEST_F(BgpWindowPeersTest, ABulkTableNeverWaitsForTheSpeakersWindowProbe)
{
    ASSERT_EQ(StartBgp("bw", 1, 0), "");
    ASSERT_EQ(Configure({("add bgp peer=" + BGP_R1 +
                          " remoteas=65002 holdtime=30 keepalive=10 "
                          "connectretry=1 capabilitymatching=loose")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()}),
              "");
    const std::string dir = FrontHostsTempDir("bw-capture-");
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/bgp.pcap";
    auto capture = BgpCaptureStart(Host(0), file, 150);
    TestProcess speaker({"/usr/bin/python3", "-c", SPEAKER_f, std::to_string(ROUTES_f)}, &Host(0));
    ASSERT_TRUE(speaker.WaitForOutput("SENT", 60s)) << Peer(BGP_R1);
    const bool all = OspfWait(
        [&] { return OspfLabel(Command("show bgp"), "Number of routes") == std::to_string(ROUTES_f); }, 120s, 200ms);
    BgpCaptureStop(capture);
    ASSERT_TRUE(all) << Command("show bgp") << Peer(BGP_R1);

    // The speaker is held back while the unit's window leaves it less than
    // a segment's room. A stall: held back, the speaker broke a silence of
    // 100 ms or more, and the unit's answer offered more than it had before
    // the silence: the window had opened without the unit saying so.
    const std::vector<segmentT> segments = Segments(file);
    ASSERT_FALSE(segments.empty());
    uint32_t holds = 0;
    std::string stalls;
    uint32_t sent = 0;     // the end of the speaker's data
    uint32_t offered = 0;  // the unit's right edge
    bool held = false;
    bool waiting = false;  // a silence the speaker broke, not yet answered
    uint32_t before = 0;
    double silence = 0;
    double last = segments.front().time;
    for (const segmentT &seg : segments) {
        const double gap = seg.time - last;
        last = seg.time;
        if (seg.fromUnit) {
            if (waiting && static_cast<int32_t>(seg.edge - before) > 0)
                stalls += "held back " + std::to_string(silence) + " s until the speaker's probe at " +
                          std::to_string(seg.time) + " s, answered with a wider window\n";
            waiting = false;
            offered = seg.edge;
        } else {
            if (held && gap >= 0.1 && !waiting) {
                waiting = true;
                before = offered;
                silence = gap;
            }
            if (sent == 0 || static_cast<int32_t>(seg.end - sent) > 0)
                sent = seg.end;
        }
        const bool now =
            offered != 0 && sent != 0 && static_cast<int32_t>(offered - sent) < static_cast<int32_t>(SEGMENT_f);
        holds += now && !held ? 1 : 0;
        held = now;
    }
    std::filesystem::remove_all(dir);
    RecordProperty("holds", static_cast<int>(holds));
    EXPECT_GT(holds, 0u) << "the window never held the speaker back: the RIB kept up with the wire";
    EXPECT_EQ(stalls, "") << holds << " times held back";
}

}  // namespace
