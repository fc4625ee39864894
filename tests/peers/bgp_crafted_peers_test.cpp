// Crafted BGP messages to a booted unit (AS 65001, router ID 198.18.0.1,
// peer 198.18.1.2 in AS 65002, LOOSE capability matching, hold 3 /
// keepalive 1 / connect retry 1) from python over a plain Linux TCP socket
// in r1 to 198.18.1.1:179. Each bad message of a table gets the unit's
// NOTIFICATION with its code, subcode and data, then nothing more and the
// connection closed, and no state is left; a connection from an address
// that is no enabled peer is closed before any byte; a session's messages
// sent one byte per TCP segment and all in one segment are cut out alike
// (the session comes up and the message after them is the one refused);
// under STRICT matching twenty OPENs with an unsupported capability are
// each refused with it as the NOTIFICATION's data. One unit, as root with frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;
using bytesT = std::vector<uint8_t>;

const std::string &R1 = BGP_R1;
// A second address of r1's, of no peer.
const std::string STRANGER_f = "198.18.1.3";

// The client: connects from SOURCE to the unit's port 179, waits for the
// unit's OPEN, sends FIRST (hex) whole or one byte per segment ("bytes"),
// prints "PHASE", waits HOLD seconds reading, sends SECOND (hex, may be
// empty) and reads until the unit closes. Prints every message the unit
// sends ("OPEN", "KEEPALIVE", "UPDATE", "ROUTE-REFRESH", "NOTIFICATION
// c/s DATA") and last "END eof", "END reset", "END refused" or "END
// timeout". Every wait is bounded.
const std::string CLIENT_f = std::string(BGP_PEERS_PY_SPEAKER) + R"PY(
source, mode, hold, first, second = sys.argv[1:6]
connect(source)
def send(data):
    if mode == "bytes":
        for i in range(len(data)):
            s.send(data[i:i + 1])
            time.sleep(0.004)  # a pause, so that each byte goes in a segment of its own
    else:
        s.send(data)
end = read(time.time() + 5)
if end == "open":
    send(bytes.fromhex(first))
    print("PHASE", flush=True)
    end = read(time.time() + float(hold))
    if end == "timeout":
        if second:
            send(bytes.fromhex(second))
        end = read(time.time() + 6)
print("END " + end, flush=True)
s.close()
)PY";

void put16_f(bytesT &bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

// A message of the type with the body; `length` 0 is the true length.
bytesT message_f(uint8_t type, const bytesT &body, uint32_t length = 0)
{
    bytesT bytes(16, 0xFF);
    put16_f(bytes, length != 0 ? length : 19 + static_cast<uint32_t>(body.size()));
    bytes.push_back(type);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// The multiprotocol IPv4 unicast and route-refresh capabilities.
const bytesT CAPABILITIES_f = {2, 6, 1, 4, 0, 1, 0, 1, 2, 2, 2, 0};

bytesT open_f(uint32_t version, uint32_t as, uint32_t holdTime, uint32_t id, const bytesT &parameters = CAPABILITIES_f)
{
    bytesT body = {static_cast<uint8_t>(version)};
    put16_f(body, as);
    put16_f(body, holdTime);
    put16_f(body, id >> 16);
    put16_f(body, id & 0xFFFF);
    body.push_back(static_cast<uint8_t>(parameters.size()));
    body.insert(body.end(), parameters.begin(), parameters.end());
    return message_f(1, body);
}

constexpr uint32_t R1_ID_f = 0xC6120002;  // 198.18.0.2

bytesT goodOpen_f() { return open_f(4, 65002, 3, R1_ID_f); }

bytesT join_f(std::initializer_list<bytesT> parts)
{
    bytesT all;
    for (const bytesT &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string hex_f(const bytesT &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::vector<std::string> lines_f(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The client's lines without the unit's KEEPALIVEs and UPDATEs, which a
// session sends on its own, and with the unit's close (a FIN or a reset)
// as "END closed".
std::vector<std::string> answers_f(const std::string &text)
{
    std::vector<std::string> kept;
    for (const std::string &line : lines_f(text)) {
        if (line == "END eof" || line == "END reset")
            kept.push_back("END closed");
        else if (line != "KEEPALIVE" && line != "UPDATE" && line != "PHASE")
            kept.push_back(line);
    }
    return kept;
}

class BgpCraftedPeersTest : public BgpPeersTest {
protected:
    // The client run to its end from `source`: its output.
    std::string Client(const std::string &source, const std::string &mode, const bytesT &first,
                       const bytesT &second = {}, const std::string &hold = "0.5")
    {
        std::string out;
        Host(0).Run({"/usr/bin/python3", "-c", CLIENT_f, source, mode, hold, hex_f(first), hex_f(second)}, &out,
                    30s);
        return out;
    }
    // Whether the unit's peer is back to a state without a session.
    bool Quiet()
    {
        static const std::set<std::string> idle = {"Idle", "Connect", "Active"};
        return OspfWait([&] { return idle.count(PeerState(R1)) != 0; }, 3s);
    }
};

TEST_F(BgpCraftedPeersTest, BadMessagesEndInTheirNotificationAndTheStreamIsCutAlike)
{
    ASSERT_EQ(StartBgp("bq", 1, 0), "");
    ASSERT_TRUE(Host(0).AddressAdd("eth0", STRANGER_f + "/24"));
    ASSERT_EQ(Configure({("add bgp peer=" + R1 +
                          " remoteas=65002 holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose")
                             .c_str(),
                         ("enable bgp peer=" + R1).c_str()}),
              "");

    // Each bad message in Open Sent: the unit's OPEN, its NOTIFICATION,
    // nothing more and the connection closed.
    bytesT badMarker = goodOpen_f();
    badMarker[3] = 0xFE;
    const struct {
        const char *what;
        bytesT sent;
        const char *notification;
    } cases[] = {
        {"another AS", open_f(4, 65009, 3, R1_ID_f), "NOTIFICATION 2/2 "},
        {"hold time 1", open_f(4, 65002, 1, R1_ID_f), "NOTIFICATION 2/6 "},
        {"hold time 2", open_f(4, 65002, 2, R1_ID_f), "NOTIFICATION 2/6 "},
        {"version 3", open_f(3, 65002, 3, R1_ID_f), "NOTIFICATION 2/1 "},
        {"identifier 0.0.0.0", open_f(4, 65002, 3, 0), "NOTIFICATION 2/3 "},
        {"marker not all ones", badMarker, "NOTIFICATION 1/1 "},
        {"length 18", message_f(4, {}, 18), "NOTIFICATION 1/2 0012"},
        {"length 4097", message_f(4, {}, 4097), "NOTIFICATION 1/2 1001"},
        {"type 9", message_f(9, {}), "NOTIFICATION 1/3 "},
        // A capability whose length runs past the OPEN: code 2, subcode 0.
        {"capability past the OPEN", open_f(4, 65002, 3, R1_ID_f, {2, 6, 1, 4, 0, 1, 0, 1, 2, 4, 65, 9, 0, 0}),
         "NOTIFICATION 2/0 "},
        // A parameter whose length runs past the optional parameters.
        {"parameter past the OPEN", open_f(4, 65002, 3, R1_ID_f, {2, 30, 2, 0}), "NOTIFICATION 2/0 "},
        // A NOTIFICATION without room for its code and subcode.
        {"NOTIFICATION of 20 bytes", message_f(3, {6}), "NOTIFICATION 1/2 0014"},
        {"KEEPALIVE with a body", message_f(4, {0}), "NOTIFICATION 1/2 0014"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Client(R1, "whole", c.sent);
        EXPECT_EQ(lines_f(out).size(), 4u) << "nothing but these from the unit: " << out;
        EXPECT_EQ(answers_f(out), (std::vector<std::string>{"OPEN", c.notification, "END closed"})) << out;
        EXPECT_TRUE(Quiet()) << Peer(R1);
    }

    // No enabled peer at the address: closed before any byte is read, and
    // no peer made of it; the same for the peer's address while disabled.
    const std::string stranger = Client(STRANGER_f, "whole", goodOpen_f());
    EXPECT_TRUE(stranger == "END refused\n" || stranger == "END reset\n" || stranger == "END eof\n") << stranger;
    EXPECT_TRUE(FrontHostsHas(Peer(STRANGER_f), "not found")) << Peer(STRANGER_f);
    ASSERT_EQ(Configure({("disable bgp peer=" + R1).c_str()}), "");
    const std::string disabled = Client(R1, "whole", goodOpen_f());
    EXPECT_TRUE(disabled == "END refused\n" || disabled == "END reset\n" || disabled == "END eof\n") << disabled;
    ASSERT_EQ(Configure({("enable bgp peer=" + R1).c_str()}), "");

    // The session's OPEN and KEEPALIVE, then a ROUTE-REFRESH, a KEEPALIVE
    // and a message of type 9: one byte per segment and all in one
    // segment, the session comes up and only type 9 is refused.
    const bytesT up = join_f({goodOpen_f(), message_f(4, {})});
    const bytesT after = join_f({message_f(5, {0, 1, 0, 1}), message_f(4, {}), message_f(9, {})});
    for (const char *mode : {"bytes", "whole"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(Quiet()) << Peer(R1);
        TestProcess client({"/usr/bin/python3", "-c", CLIENT_f, R1, mode, "2", hex_f(up), hex_f(after)}, &Host(0));
        ASSERT_TRUE(client.WaitForOutput("PHASE", 10s));
        EXPECT_TRUE(PeerReaches(R1, "Established", 1500ms)) << Peer(R1);
        int status = 0;
        std::string out;
        ASSERT_TRUE(client.Wait(20s, &status, &out)) << out;
        EXPECT_EQ(answers_f(out), (std::vector<std::string>{"OPEN", "NOTIFICATION 1/3 ", "END closed"})) << out;
        EXPECT_TRUE(Quiet()) << Peer(R1);
    }

    // STRICT: twenty OPENs with the 4-octet AS capability, each refused with
    // 2/7 carrying that capability back as an optional parameter, the
    // unit's copy of it taken and given back each time.
    ASSERT_EQ(ReconfigureR1("capabilitymatching=strict"), "");
    const bytesT as4 = {2, 6, 65, 4, 0, 0, 0xFD, 0xEA};
    const bytesT offered = join_f({CAPABILITIES_f, as4});
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Quiet()) << Peer(R1);
        const std::string out = Client(R1, "whole", open_f(4, 65002, 3, R1_ID_f, offered));
        ASSERT_EQ(answers_f(out),
                  (std::vector<std::string>{"OPEN", "NOTIFICATION 2/7 " + hex_f(as4), "END closed"}))
            << out;
    }
}

}  // namespace
