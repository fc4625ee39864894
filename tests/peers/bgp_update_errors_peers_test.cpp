// Crafted UPDATEs to a booted unit (AS 65001, router ID 198.18.0.1) from
// python over a plain Linux TCP socket in r1 (peer 198.18.1.2, AS 65002),
// with frr r2 (AS 65003) on vlan2 as the other peer. Each bad UPDATE of a
// table, sent once the session is up, gets the NOTIFICATION of its fault,
// with the attribute at fault as its data where it has one (a next hop of
// 0.0.0.0 or of a multicast group among them), and the connection closed;
// a next hop of the unit's own address is logged with the session kept,
// and an UPDATE of length 23 does nothing. A sound
// UPDATE with an unrecognised optional transitive attribute is passed on
// to r2 with the attribute marked Partial, as is a 4-octet speaker's
// AS4_PATH behind AS_TRANS, which r2 reads back; the route displays select
// by prefix, AS-path expression and peer; the attribute records the routes
// took are given back when they are withdrawn. One unit, as root with
// frr, bird2 and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bgp_peers.h"

namespace {

using namespace std::chrono_literals;
using bytesT = std::vector<uint8_t>;

const std::string &R1 = BGP_R1;
const std::string &R2 = BGP_R2;
const std::string NET1 = "198.18.41.0";
const std::string NET5 = "198.18.45.0";
const std::string NET2 = "198.18.42.0";
const std::string NET6 = "198.18.46.0";

// The client: connects from SOURCE to the unit's port 179, waits for the
// unit's OPEN, sends FIRST (hex) and prints "PHASE"; then for LIFE seconds
// reads and sends a KEEPALIVE each second, SECOND (hex) after the first
// second (once the session is up) and, once the file TRIGGER exists, THIRD
// (hex) once. Prints every message the unit sends ("OPEN",
// "KEEPALIVE", "UPDATE", "NOTIFICATION c/s DATA") and last "END eof",
// "END reset" or "END timeout". Every wait is bounded.
const std::string CLIENT_f = std::string(BGP_PEERS_PY_SPEAKER) + R"PY(
source, life, first, second, third, trigger = sys.argv[1:7]
keepalive = b"\xff" * 16 + bytes([0, 19, 4])
connect(source)
end = read(time.time() + 5)
if end == "open":
    s.send(bytes.fromhex(first))
    print("PHASE", flush=True)
    stop = time.time() + float(life)
    sent = False
    later = False
    end = "timeout"
    while time.time() < stop:
        end = read(min(stop, time.time() + 1))
        if end != "timeout":
            break
        try:
            s.send(keepalive)
            if not later and second:
                s.send(bytes.fromhex(second))
                print("SECOND", flush=True)
            later = True
            if not sent and third and os.path.exists(trigger):
                s.send(bytes.fromhex(third))
                sent = True
                print("THIRD", flush=True)
        except OSError:
            end = "reset"
            break
print("END " + end, flush=True)
s.close()
)PY";

void put16_f(bytesT &bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

bytesT join_f(std::initializer_list<bytesT> parts)
{
    bytesT all;
    for (const bytesT &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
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

// r1's OPEN (AS 65002, hold 3, ID 198.18.0.2, multiprotocol IPv4 unicast
// and route refresh) and its first KEEPALIVE.
bytesT up_f()
{
    const bytesT open = {4, 0xFD, 0xEA, 0, 3, 198, 18, 0, 2, 12, 2, 6, 1, 4, 0, 1, 0, 1, 2, 2, 2, 0};
    return join_f({message_f(1, open), message_f(4, {})});
}

bytesT update_f(const bytesT &withdrawn, const bytesT &attributes, const bytesT &nlri)
{
    bytesT body;
    put16_f(body, static_cast<uint32_t>(withdrawn.size()));
    body.insert(body.end(), withdrawn.begin(), withdrawn.end());
    put16_f(body, static_cast<uint32_t>(attributes.size()));
    body.insert(body.end(), attributes.begin(), attributes.end());
    body.insert(body.end(), nlri.begin(), nlri.end());
    return message_f(2, body);
}

const bytesT ORIGIN_f = {0x40, 1, 1, 0};
const bytesT AS_PATH_f = {0x40, 2, 4, 2, 1, 0xFD, 0xEA};  // a sequence of 65002
const bytesT NEXT_HOP_f = {0x40, 3, 4, 198, 18, 1, 2};
// An unrecognised optional transitive attribute of type 200.
const bytesT UNKNOWN_f = {0xC0, 200, 3, 1, 2, 3};
const bytesT NLRI_f = {24, 198, 18, 41, 24, 198, 18, 45};
// A 4-octet speaker's path as a 2-octet one is sent it: AS_TRANS in the
// AS_PATH, the true AS 4200000001 in AS4_PATH.
const bytesT AS_TRANS_PATH_f = {0x40, 2, 4, 2, 1, 0x5B, 0xA0};
const bytesT AS4_PATH_VALUE_f = {2, 1, 0xFA, 0x56, 0xEA, 0x01};
const bytesT NLRI6_f = {24, 198, 18, 46};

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

// The client's lines without the unit's KEEPALIVEs and UPDATEs, which a
// session sends on its own, and with the unit's close (a FIN or a reset)
// as "END closed".
std::vector<std::string> answers_f(const std::string &text)
{
    std::vector<std::string> kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line == "END eof" || line == "END reset")
            kept.push_back("END closed");
        else if (line != "KEEPALIVE" && line != "UPDATE" && line != "PHASE" && line != "SECOND" &&
                 line != "THIRD")
            kept.push_back(line);
    }
    return kept;
}

// The flags and value of the path attribute of that type in an UPDATE
// (header included): false when it has none or runs short.
bool attribute_f(const bytesT &update, uint8_t type, uint8_t &flags, bytesT &value)
{
    if (update.size() < 23 || update[18] != 2)
        return false;
    const size_t withdrawn = static_cast<size_t>(update[19]) << 8 | update[20];
    size_t at = 21 + withdrawn;
    if (at + 2 > update.size())
        return false;
    const size_t end = at + 2 + (static_cast<size_t>(update[at]) << 8 | update[at + 1]);
    at += 2;
    while (end <= update.size() && at + 3 <= end) {
        const bool extended = (update[at] & 0x10) != 0;
        if (at + 3 + (extended ? 1 : 0) > end)
            return false;
        const size_t length = extended ? (static_cast<size_t>(update[at + 2]) << 8 | update[at + 3]) : update[at + 2];
        const size_t from = at + (extended ? 4 : 3);
        if (from + length > end)
            return false;
        if (update[at + 1] == type) {
            flags = update[at];
            value.assign(update.begin() + static_cast<std::ptrdiff_t>(from),
                         update.begin() + static_cast<std::ptrdiff_t>(from + length));
            return true;
        }
        at = from + length;
    }
    return false;
}

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

class BgpUpdateErrorsPeersTest : public BgpPeersTest {
protected:
    // The client run to its end from r1, UPDATE sent once the session is
    // up: its output.
    std::string Client(const bytesT &update, const std::string &life = "6")
    {
        std::string out;
        Host(0).Run({"/usr/bin/python3", "-c", CLIENT_f, R1, life, hex_f(up_f()), hex_f(update), "", ""}, &out, 30s);
        return out;
    }
    // Whether the unit's peer r1 is back to a state without a session.
    bool Quiet()
    {
        static const std::set<std::string> idle = {"Idle", "Connect", "Active"};
        return OspfWait([&] { return idle.count(PeerState(R1)) != 0; }, 6s);
    }
    std::string Routes(const std::string &selection = "") { return Command("show bgp route" + selection); }
    // frr r2's view of the /24 at that address.
    std::string AtR2(const std::string &net) { return BgpFrrVtysh(Frr(1), "show bgp ipv4 unicast " + net + "/24"); }
    // The count of a line "<label> Entries: N" of SHOW BGP COUNTERS=DB.
    std::string DbCount(const std::string &label)
    {
        const std::string shown = Command("show bgp counters=db");
        const std::string key = label + " Entries: ";
        const size_t at = shown.find(key);
        if (at == std::string::npos)
            return "?";
        const size_t from = at + key.size();
        return shown.substr(from, shown.find_first_of("\r\n", from) - from);
    }
};

TEST_F(BgpUpdateErrorsPeersTest, BadUpdatesRefusedAndASoundOnePassedOnAndShown)
{
    ASSERT_EQ(StartBgp("bue", 2, 2), "");
    std::string ignored;
    ASSERT_TRUE(Host(1).Run({"ip", "route", "add", "blackhole", NET2 + "/24"}, &ignored, 10s)) << ignored;
    const std::string neighbour = BgpFrrNeighbour("198.18.2.1", BGP_UNIT_AS, {"advertisement-interval 0"});
    ASSERT_TRUE(BgpFrrStart(Frr(1), BgpFrrConfig(65003, "198.18.0.3", neighbour) +
                                        " address-family ipv4 unicast\n  network " + NET2 +
                                        "/24\n exit-address-family\n"));
    const std::string peer = " holdtime=3 keepalive=1 connectretry=1 capabilitymatching=loose minrouteadvert=0";
    ASSERT_EQ(Configure({"set bgp selection_timer=3", ("add bgp peer=" + R1 + " remoteas=65002" + peer).c_str(),
                         ("add bgp peer=" + R2 + " remoteas=65003" + peer).c_str(), ("enable bgp peer=" + R1).c_str(),
                         ("enable bgp peer=" + R2).c_str()}),
              "");
    ASSERT_TRUE(OspfWait([&] { return BgpFrrEstablished(Frr(1), "198.18.2.1") && PeerState(R2) == "Established"; },
                         15s))
        << Peer(R2) << BgpFrrLog(Frr(1));
    ASSERT_TRUE(OspfWait([&] { return has(Routes(), NET2); }, 8s)) << Routes();

    // Each bad UPDATE once the session is up: the unit's OPEN, the
    // NOTIFICATION of the fault, nothing more and the close. A next hop of
    // the unit's own address is logged and the session stays up, as does
    // an UPDATE of length 23. None leaves a route.
    const struct {
        const char *what;
        bytesT update;
        const char *notification;  // its start, the data following; null: none
        bool exact;                // the NOTIFICATION has just this data
    } cases[] = {
        {"ORIGIN twice", update_f({}, join_f({ORIGIN_f, ORIGIN_f, AS_PATH_f, NEXT_HOP_f}), NLRI_f),
         "NOTIFICATION 3/1 ", false},
        // The missing attribute's type code as the data.
        {"no AS_PATH", update_f({}, join_f({ORIGIN_f, NEXT_HOP_f}), NLRI_f), "NOTIFICATION 3/3 02", true},
        // The attribute at fault as the data: flags, type, length and value.
        {"COMMUNITIES of length 6",
         update_f({}, join_f({ORIGIN_f, AS_PATH_f, NEXT_HOP_f, {0xC0, 8, 6, 0xFD, 0xEA, 0, 10, 0, 0}}), NLRI_f),
         "NOTIFICATION 3/5 c00806fdea000a0000", true},
        {"ORIGIN with Extended Length", update_f({}, join_f({{0x50, 1, 0, 1, 0}, AS_PATH_f, NEXT_HOP_f}), NLRI_f),
         "NOTIFICATION 3/4 5001000100", true},
        {"NEXT_HOP 0.0.0.0", update_f({}, join_f({ORIGIN_f, AS_PATH_f, {0x40, 3, 4, 0, 0, 0, 0}}), NLRI_f),
         "NOTIFICATION 3/8 40030400000000", true},
        {"NEXT_HOP 224.0.0.5", update_f({}, join_f({ORIGIN_f, AS_PATH_f, {0x40, 3, 4, 224, 0, 0, 5}}), NLRI_f),
         "NOTIFICATION 3/8 400304e0000005", true},
        // No withdrawals and no attributes leave no room for a byte more.
        {"W 0 and A 0 in 24 bytes", message_f(2, {0, 0, 0, 0, 0}), "NOTIFICATION 3/1 ", false},
        {"NEXT_HOP of the unit", update_f({}, join_f({ORIGIN_f, AS_PATH_f, {0x40, 3, 4, 198, 18, 1, 1}}), NLRI_f),
         nullptr, false},
        {"length 23", update_f({}, {}, {}), nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Quiet()) << Peer(R1);
        const std::vector<std::string> answers = answers_f(Client(c.update, c.notification != nullptr ? "6" : "4"));
        if (c.notification == nullptr) {
            EXPECT_EQ(answers, (std::vector<std::string>{"OPEN", "END timeout"}));
        } else {
            EXPECT_EQ(answers.size(), 3u) << ::testing::PrintToString(answers);
            if (answers.size() != 3)
                continue;
            EXPECT_EQ(answers[0], "OPEN");
            if (c.exact)
                EXPECT_EQ(answers[1], c.notification);
            else
                EXPECT_EQ(answers[1].rfind(c.notification, 0), 0u) << answers[1];
            EXPECT_EQ(answers[2], "END closed");
        }
        EXPECT_FALSE(has(Routes(), NET1)) << Routes();
    }
    // The log wraps its message after "from".
    EXPECT_TRUE(has(Command("show log"), "BGP route update error. Incorrect nexthop from")) << Command("show log");

    // Two sound UPDATEs, one with the unrecognised attribute, one with a
    // 4-octet speaker's path: r2 is sent the routes with both attributes
    // marked Partial, their values unchanged.
    ASSERT_TRUE(Quiet()) << Peer(R1);
    const std::string before = DbCount("PathAttribDb");
    const std::string unknownBefore = DbCount("UnknownAttribDb");
    const std::string capture = CaptureFile("update");
    auto tshark = BgpCaptureStart(Host(1), capture, 12);
    const std::string trigger = unit_.board + "/withdraw";
    std::filesystem::remove(trigger);
    const bytesT withdrawn = {24, 198, 18, 41, 24, 198, 18, 45, 24, 198, 18, 46};
    const bytesT sound = join_f({update_f({}, join_f({ORIGIN_f, AS_PATH_f, NEXT_HOP_f, UNKNOWN_f}), NLRI_f),
                                 update_f({},
                                          join_f({ORIGIN_f, AS_TRANS_PATH_f, NEXT_HOP_f, {0xC0, 17, 6},
                                                  AS4_PATH_VALUE_f}),
                                          NLRI6_f)});
    TestProcess client({"/usr/bin/python3", "-c", CLIENT_f, R1, "40", hex_f(up_f()), hex_f(sound),
                        hex_f(update_f(withdrawn, {}, {})), trigger},
                       &Host(0));
    ASSERT_TRUE(client.WaitForOutput("PHASE", 10s));
    EXPECT_TRUE(OspfWait([&] { return has(AtR2(NET1), "65001 65002"); }, 8s)) << AtR2(NET1) << Routes();
    // AS4_PATH too is carried on as an unrecognised transitive attribute:
    // r2 puts the true path together.
    EXPECT_TRUE(OspfWait([&] { return has(AtR2(NET6), "65001 4200000001"); }, 8s)) << AtR2(NET6) << Routes();
    // r2 has both routes: their UPDATEs are in the capture.
    BgpCaptureStop(tshark);
    const struct {
        uint8_t type;
        bytesT value;
    } carried[] = {{200, {1, 2, 3}}, {17, AS4_PATH_VALUE_f}};
    const std::vector<bytesT> sent = BgpRawMessages(Host(1), capture, "198.18.2.1");
    for (const auto &a : carried) {
        SCOPED_TRACE(static_cast<int>(a.type));
        bool found = false;
        for (const bytesT &m : sent) {
            uint8_t flags = 0;
            bytesT value;
            if (attribute_f(m, a.type, flags, value)) {
                found = true;
                EXPECT_EQ(flags & 0xE0, 0xE0) << "optional, transitive and partial";
                EXPECT_EQ(value, a.value);
            }
        }
        EXPECT_TRUE(found) << "no UPDATE to r2 with the attribute";
    }

    // The displays: the heading, one prefix, r1's routes by their path, the
    // router's own (none), and the count.
    const std::string all = Routes();
    EXPECT_TRUE(has(all, "\r\nBGP route table\r\n")) << all;
    EXPECT_TRUE(has(all, "    Prefix ")) << all;
    EXPECT_TRUE(has(all, NET1) && has(all, NET5) && has(all, NET2) && has(all, NET6)) << all;
    const std::string one = Routes("=" + NET1 + "/24");
    EXPECT_TRUE(has(one, NET1) && !has(one, NET5) && !has(one, NET2)) << one;
    const std::string r1s = Routes(" regexp=^65002$");
    EXPECT_TRUE(has(r1s, NET1) && has(r1s, NET5) && !has(r1s, NET2) && !has(r1s, NET6)) << r1s;
    const std::string own = Routes(" peer=" + BGP_UNIT_ID);
    EXPECT_TRUE(has(own, "No RIB-Out routes available.") && !has(own, NET1) && !has(own, NET2)) << own;
    EXPECT_TRUE(has(Command("show bgp"), "  Number of routes ............ 4")) << Command("show bgp");
    EXPECT_NE(DbCount("PathAttribDb"), before);

    // r1 withdraws both: the records they took are given back.
    { std::ofstream(trigger.c_str()) << "go"; }
    EXPECT_TRUE(OspfWait([&] { return !has(Routes(), NET1) && !has(Routes(), NET5) && !has(Routes(), NET6); }, 8s))
        << Routes();
    EXPECT_TRUE(OspfWait(
        [&] { return DbCount("PathAttribDb") == before && DbCount("UnknownAttribDb") == unknownBefore; }, 8s))
        << Command("show bgp counters=db") << "before: " << before << " " << unknownBefore;
    EXPECT_TRUE(has(Routes(), NET2));
    EXPECT_EQ(PeerState(R1), "Established");
    std::filesystem::remove(trigger);
}

}  // namespace
