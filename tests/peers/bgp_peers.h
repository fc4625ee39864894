// BGP against real peers: frr's bgpd (with zebra, from ospf_frr_peers.h's
// router directory: its own sockets, pid files, configuration and logs,
// read through vtysh) and bird2 (its own configuration, control socket
// and pid file, read through birdc), each started by the test in a host's
// namespace and ended by pid (SIGKILL, as a crashed router); tshark
// captures of TCP port 179 decoded message by message. The booted unit of
// the sessions tests: vlan1 198.18.1.1/24 on port 1 to r1 (198.18.1.2),
// vlan2 198.18.2.1/24 on port 2 to r2 (198.18.2.2), vlan3 198.18.3.1/24
// on port 3 to r3 (198.18.3.2), the unit in AS 65001 with router ID
// 198.18.0.1. Every wait is bounded. As root with frr, bird2 and tshark;
// the fixture skips its tests otherwise.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ospf_frr_peers.h"
#include "ospf_route_peers.h"

inline const std::string BGP_UNIT_ID = "198.18.0.1";
// The unit's vlan1 address and the peers' addresses on r1, r2 and r3.
inline const std::string BGP_UNIT1 = "198.18.1.1";
inline const std::string BGP_R1 = "198.18.1.2";
inline const std::string BGP_R2 = "198.18.2.2";
inline const std::string BGP_R3 = "198.18.3.2";
inline constexpr uint32_t BGP_UNIT_AS = 65001;

// One frr router: zebra (and its directory) and bgpd.
struct bgpFrrT {
    ospfFrrT frr;
    std::unique_ptr<TestProcess> bgpd;
};

// One bird2 router in a namespace.
struct bgpBirdT {
    const TestNetns *ns = nullptr;
    std::string dir;  // configuration, control socket, pid file and log
    std::unique_ptr<TestProcess> bird;
};

// Why these tests cannot run here (beyond TestNetnsMissing); empty when they can.
inline std::string BgpPeersMissing()
{
    std::string missing = OspfFrrMissing();
    if (!missing.empty())
        return missing;
    if (!std::filesystem::exists(std::string(OSPF_FRR_DIR) + "/bgpd"))
        return "frr's bgpd is not installed (tools/install-deps)";
    for (const char *program : {"/usr/sbin/bird", "/usr/sbin/birdc"})
        if (!std::filesystem::exists(program))
            return std::string(program) + " is not installed (tools/install-deps)";
    return "";
}

// A neighbour of frr's `router bgp` with the shortest timers and `extra`
// lines, each without the "neighbor ADDRESS " that the function puts
// before it ("password bgpsecret", "dont-capability-negotiate").
inline std::string BgpFrrNeighbour(const std::string &address, uint32_t as,
                                   std::initializer_list<std::string> extra = {})
{
    const std::string n = " neighbor " + address + " ";
    std::string text = n + "remote-as " + std::to_string(as) + "\n" + n + "timers 1 3\n" + n + "timers connect 1\n";
    for (const std::string &line : extra)
        text += n + line + "\n";
    return text;
}

// bgpd's configuration: router bgp in `as` with the router ID and the
// neighbours' lines (BgpFrrNeighbour). Policy is not asked for: only
// sessions are tested.
inline std::string BgpFrrConfig(uint32_t as, const std::string &routerId, const std::string &neighbours)
{
    return "router bgp " + std::to_string(as) + "\n bgp router-id " + routerId +
           "\n no bgp ebgp-requires-policy\n no bgp network import-check\n" + neighbours;
}

// Makes the router's directory in the namespace and starts zebra: empty
// when done, else why not.
inline std::string BgpFrrMake(bgpFrrT &r, const TestNetns &ns, const std::string &name)
{
    return OspfFrrMake(r.frr, ns, name);
}

inline std::string BgpFrrVtysh(const bgpFrrT &r, const std::string &line) { return OspfFrrVtysh(r.frr, line); }

// (Re)starts bgpd on port 179 with that configuration; whether it answers.
inline bool BgpFrrStart(bgpFrrT &r, const std::string &config)
{
    r.bgpd.reset();
    if (!OspfFrrWrite(r.frr, "bgpd.conf", config))
        return false;
    const std::string &dir = r.frr.dir;
    r.bgpd = std::make_unique<TestProcess>(
        std::vector<std::string>{std::string(OSPF_FRR_DIR) + "/bgpd", "-u", "frr", "-g", "frr", "-p", "179", "-z",
                                 dir + "/zserv.api", "--vty_socket", dir, "-i", dir + "/bgpd.pid", "-f",
                                 dir + "/bgpd.conf", "--log", "file:" + dir + "/bgpd.log"},
        r.frr.ns);
    return OspfWait([&] { return FrontHostsHas(BgpFrrVtysh(r, "show bgp summary"), "BGP router identifier"); },
                    std::chrono::seconds(10));
}

// Ends bgpd at once (SIGKILL: no NOTIFICATION; its kernel closes the
// connection).
inline void BgpFrrKill(bgpFrrT &r) { r.bgpd.reset(); }

// Sends the signal to bgpd by the pid it wrote (SIGSTOP: a peer gone
// silent whose kernel still holds the connection; SIGCONT): whether it
// was sent.
inline bool BgpFrrSignal(const bgpFrrT &r, int signal)
{
    std::ifstream file(r.frr.dir + "/bgpd.pid");
    long pid = 0;
    if (!(file >> pid) || pid <= 1)
        return false;
    return ::kill(static_cast<pid_t>(pid), signal) == 0;
}

inline void BgpFrrEnd(bgpFrrT &r)
{
    r.bgpd.reset();
    OspfFrrEnd(r.frr);
}

// What bgpd logged.
inline std::string BgpFrrLog(const bgpFrrT &r)
{
    std::ifstream file(r.frr.dir + "/bgpd.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// frr's state of the neighbour ("Established", "Active", ...); empty when
// it has no such neighbour.
inline std::string BgpFrrState(const bgpFrrT &r, const std::string &address)
{
    const std::string shown = BgpFrrVtysh(r, "show bgp neighbor " + address);
    const size_t at = shown.find("BGP state = ");
    if (at == std::string::npos)
        return "";
    const size_t value = at + 12;
    return shown.substr(value, shown.find_first_of(", \r\n", value) - value);
}

inline bool BgpFrrEstablished(const bgpFrrT &r, const std::string &address)
{
    return BgpFrrState(r, address) == "Established";
}

// Whether `show bgp summary` lists the neighbour up: its row's state
// column holds a prefix count or a policy mark, not a state's name.
inline bool BgpFrrSummaryUp(const bgpFrrT &r, const std::string &address)
{
    for (const auto &row : OspfRows(BgpFrrVtysh(r, "show bgp summary"))) {
        if (row.size() < 10 || row[0] != address)
            continue;
        for (const char *state : {"Idle", "Connect", "Active", "OpenSent", "OpenConfirm"})
            for (const std::string &word : row)
                if (word.rfind(state, 0) == 0)
                    return false;
        return true;
    }
    return false;
}

// bird's configuration: one `protocol bgp` named `name` from `local` in
// `as` to the neighbour, with the shortest timers and the `extra` lines
// ("password \"bgpsecret\";").
inline std::string BgpBirdConfig(const std::string &routerId, const std::string &name, const std::string &local,
                                 uint32_t as, const std::string &neighbour, uint32_t neighbourAs,
                                 const std::string &extra = "")
{
    return "router id " + routerId + ";\nprotocol device {}\nprotocol bgp " + name + " {\n local " + local + " as " +
           std::to_string(as) + ";\n neighbor " + neighbour + " as " + std::to_string(neighbourAs) +
           ";\n hold time 3;\n keepalive time 1;\n connect retry time 1;\n" + extra +
           " ipv4 { import all; export none; };\n}\n";
}

inline std::string BgpBirdc(const bgpBirdT &b, const std::string &command)
{
    std::vector<std::string> argv = {"/usr/sbin/birdc", "-s", b.dir + "/bird.ctl"};
    std::istringstream words(command);
    for (std::string word; words >> word;)
        argv.push_back(word);
    std::string out;
    b.ns->Run(argv, &out, std::chrono::seconds(10));
    return out;
}

// Starts bird in the namespace (in the foreground, so the process's end
// ends it) with that configuration: empty when it answers, else why not.
inline std::string BgpBirdStart(bgpBirdT &b, const TestNetns &ns, const std::string &name,
                                const std::string &config)
{
    b.ns = &ns;
    if (b.dir.empty())
        b.dir = FrontHostsTempDir(name + "-bird-");
    if (b.dir.empty())
        return "no bird directory for " + name;
    b.bird.reset();
    std::ofstream(b.dir + "/bird.conf") << "log \"" << b.dir << "/bird.log\" all;\n" << config;
    b.bird = std::make_unique<TestProcess>(std::vector<std::string>{"/usr/sbin/bird", "-f", "-c", b.dir + "/bird.conf",
                                                                    "-s", b.dir + "/bird.ctl", "-P",
                                                                    b.dir + "/bird.pid"},
                                           &ns);
    if (!OspfWait([&] { return FrontHostsHas(BgpBirdc(b, "show status"), "Daemon is up and running"); },
                  std::chrono::seconds(10)))
        return "no bird for " + name;
    return "";
}

inline void BgpBirdEnd(bgpBirdT &b)
{
    b.bird.reset();
    if (!b.dir.empty())
        std::filesystem::remove_all(b.dir);
    b.dir.clear();
}

// Whether bird's protocol `name` is Established.
inline bool BgpBirdEstablished(const bgpBirdT &b, const std::string &name)
{
    for (const std::string &line : FrontHostsLinesWith(BgpBirdc(b, "show protocols all " + name), "BGP state:"))
        if (FrontHostsHas(line, "Established"))
            return true;
    return false;
}

// tshark on the namespace's interface (eth0, or "any" for all), TCP port
// 179 only, for `seconds`, into the file; once it listens. OspfCaptureEnd
// waits for its end.
inline std::unique_ptr<TestProcess> BgpCaptureStart(const TestNetns &ns, const std::string &file, uint32_t seconds,
                                                    const std::string &interface = "eth0")
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tshark", "-i", interface, "-f", "tcp port 179", "-a",
                                 "duration:" + std::to_string(seconds), "-w", file},
        &ns);
    EXPECT_TRUE(capture->WaitForOutput("Capturing on", std::chrono::seconds(10)));
    // tshark says it captures a moment before its first packet is taken,
    // and nothing it shows tells when that is: a fixed margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return capture;
}

// Ends the capture before its time limit, once what a check needs is on
// the wire: tshark writes the packets it holds and leaves.
inline void BgpCaptureStop(std::unique_ptr<TestProcess> &capture)
{
    // The last packets reach tshark a moment after they cross the link, and
    // its file is written only at its end, so nothing can be asked: a
    // fixed margin.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    capture->Signal(SIGINT);
    int status = -1;
    capture->Wait(std::chrono::seconds(10), &status);
    capture.reset();
}

// One BGP message of a capture as tshark decodes it: the segment's
// addresses, time (seconds from the capture's start) and the message's
// fields, the values of a field repeated in the message joined by commas.
struct bgpMessageT {
    std::string source;
    std::string destination;
    double time = 0;
    uint32_t type = 0;
    std::vector<std::string> fields;
};

// The BGP messages of the capture in order, with the values of `fields`
// (tshark's names, "bgp.open.myas"); a segment holding several messages
// gives one record each, every record with the segment's fields whole.
inline std::vector<bgpMessageT> BgpDecoded(const TestNetns &ns, const std::string &file,
                                           const std::vector<std::string> &fields)
{
    std::vector<std::string> all = {"ip.src", "ip.dst", "frame.time_relative", "bgp.type"};
    all.insert(all.end(), fields.begin(), fields.end());
    std::vector<bgpMessageT> messages;
    for (const auto &p : OspfDecoded(ns, file, all)) {
        if (p[3].empty())
            continue;
        std::vector<std::string> types;
        std::istringstream cells(p[3]);
        for (std::string cell; std::getline(cells, cell, ',');)
            types.push_back(cell);
        for (const std::string &type : types) {
            bgpMessageT m;
            m.source = p[0];
            m.destination = p[1];
            m.time = std::strtod(p[2].c_str(), nullptr);
            m.type = static_cast<uint32_t>(std::strtoul(type.c_str(), nullptr, 10));
            m.fields.assign(p.begin() + 4, p.end());
            messages.push_back(m);
        }
    }
    return messages;
}

// The messages of that type sent by `source`.
inline std::vector<bgpMessageT> BgpMessagesOf(const std::vector<bgpMessageT> &messages, uint32_t type,
                                              const std::string &source)
{
    std::vector<bgpMessageT> chosen;
    for (const bgpMessageT &m : messages)
        if (m.type == type && m.source == source)
            chosen.push_back(m);
    return chosen;
}

// The BGP messages whole (header and body) in the TCP segments `source`
// sent in the capture, cut out of each segment's payload (a message
// running past its segment's end is left out), in order.
inline std::vector<std::vector<uint8_t>> BgpRawMessages(const TestNetns &ns, const std::string &file,
                                                        const std::string &source)
{
    std::vector<std::vector<uint8_t>> messages;
    for (const auto &p : OspfDecoded(ns, file, {"ip.src", "tcp.payload"})) {
        if (p[0] != source)
            continue;
        std::vector<uint8_t> bytes;
        for (size_t at = 0; at + 1 < p[1].size(); at += 2) {
            if (p[1][at] == ':')
                at--;
            else
                bytes.push_back(static_cast<uint8_t>(std::strtoul(p[1].substr(at, 2).c_str(), nullptr, 16)));
        }
        for (size_t at = 0; at + 19 <= bytes.size();) {
            const size_t length = static_cast<size_t>(bytes[at + 16]) << 8 | bytes[at + 17];
            if (length < 19 || at + length > bytes.size())
                break;
            messages.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
    }
    return messages;
}

// The TCP segments of the capture: source, destination, TCP flags, the
// kinds of their options (comma-joined) and tshark's connection number.
inline std::vector<std::vector<std::string>> BgpSegments(const TestNetns &ns, const std::string &file)
{
    return OspfDecoded(ns, file, {"ip.src", "ip.dst", "tcp.flags", "tcp.option_kind", "tcp.stream"});
}

// The words of the first line of the text that holds `part`; empty when
// none does (a route's row of SHOW BGP ROUTE, for one).
inline std::vector<std::string> BgpWordsOfLineWith(const std::string &text, const std::string &part)
{
    std::vector<std::string> words;
    const std::vector<std::string> lines = FrontHostsLinesWith(text, part);
    if (lines.empty())
        return words;
    std::istringstream line(lines[0]);
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}

inline bool BgpHasWord(const std::vector<std::string> &words, const std::string &word)
{
    for (const std::string &w : words)
        if (w == word)
            return true;
    return false;
}

// The booted unit with frr routers on hosts r1.. (zebra running, bgpd
// started by the test) and bird2 routers where a test starts one.
class BgpPeersTest : public OspfPeersTest {
protected:
    void SetUp() override
    {
        OspfPeersTest::SetUp();
        if (IsSkipped())
            return;
        const std::string missing = BgpPeersMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override
    {
        for (auto &r : bgpRouters_)
            BgpFrrEnd(*r);
        bgpRouters_.clear();
        for (auto &b : birds_)
            BgpBirdEnd(*b);
        birds_.clear();
        OspfPeersTest::TearDown();
    }

    static std::string Address(uint32_t h) { return "198.18." + std::to_string(h + 1) + ".2"; }

    // Boots the unit with `hosts` hosts (r1 198.18.1.2 ... on ports 1 ...),
    // its vlanN 198.18.N.1/24 on port N, BGP in AS 65001 with router ID
    // 198.18.0.1, and zebra on the first `routers` hosts: empty when done,
    // else why not. The `unset` lines run first, while the unit has no AS
    // yet; their answers are kept in unsetAnswers_. With `management` the
    // unit's eth0 faces the host TAGm (OspfPeersTest::Start). With another
    // `address` (198.18.N.2 for host h) port h + 1 is in VLAN N, the unit
    // 198.18.N.1/24 on vlanN (N 1 is the default VLAN).
    std::string StartBgp(const std::string &tag, uint32_t hosts, uint32_t routers,
                         const std::vector<std::string> &unset = {}, bool management = false,
                         std::string (*address)(uint32_t) = Address)
    {
        std::string why = Start(tag, hosts, address, 0, management);
        if (!why.empty())
            return why;
        for (const std::string &line : unset)
            unsetAnswers_.push_back(Command(line));
        std::vector<std::string> lines = {"enable ip"};
        for (uint32_t h = 0; h < hosts; h++) {
            const std::string port = std::to_string(h + 1);
            const std::string host = address(h);
            const std::string net = host.substr(0, host.rfind('.'));
            const std::string n = net.substr(net.rfind('.') + 1);
            if (n != "1") {
                lines.push_back("create vlan=v" + n + " vid=" + n);
                lines.push_back("add vlan=" + n + " port=" + port);
            }
            lines.push_back("add ip interface=vlan" + n + " ipaddress=" + net + ".1 mask=255.255.255.0");
        }
        lines.push_back("set ip autonomous=" + std::to_string(BGP_UNIT_AS));
        lines.push_back("set bgp routerid=" + BGP_UNIT_ID);
        for (const std::string &line : lines) {
            const std::string answer = Command(line);
            if (FrontHostsHas(answer, "rror"))
                return "no unit set-up: " + line + ": " + answer;
        }
        for (uint32_t h = 0; h < routers; h++) {
            bgpRouters_.push_back(std::make_unique<bgpFrrT>());
            why = BgpFrrMake(*bgpRouters_.back(), Host(h), tag + "r" + std::to_string(h + 1));
            if (!why.empty())
                return why;
        }
        return "";
    }

    bgpFrrT &Frr(uint32_t h) { return *bgpRouters_[h]; }
    // A bird router on host h, started with that configuration: empty when
    // it answers, else why not.
    std::string StartBird(uint32_t h, const std::string &tag, const std::string &config)
    {
        birds_.push_back(std::make_unique<bgpBirdT>());
        return BgpBirdStart(*birds_.back(), Host(h), tag, config);
    }
    bgpBirdT &Bird(uint32_t k) { return *birds_[k]; }

    // The unit's display of one peer.
    std::string Peer(const std::string &address) { return Command("show bgp peer=" + address); }
    // The unit's state of the peer as SHOW BGP PEER prints it.
    std::string PeerState(const std::string &address) { return OspfLabel(Peer(address), "State"); }
    // Whether the route table holds a BGP route to the /24 at `net`.
    bool InRouteTable(const std::string &net)
    {
        for (const ospfIpRouteT &route : OspfIpRoutes(Command("show ip route"), net))
            if (route.protocol == "bgp")
                return true;
        return false;
    }
    // Whether the chips hold the /24 at `net`.
    bool InChips(const std::string &net)
    {
        return !OspfSwitchIpRows(Command("show switch table=ip"), net, "24").empty();
    }
    // Whether the unit shows the peer in that state within `limit`.
    bool PeerReaches(const std::string &address, const std::string &state, std::chrono::milliseconds limit)
    {
        return OspfWait([&] { return PeerState(address) == state; }, limit);
    }

    // frr r1 (AS 65002, router ID 198.18.0.2) towards the unit's vlan1
    // with the neighbour's `extra` lines; whether it answers.
    bool FrrR1(std::initializer_list<std::string> extra = {})
    {
        return BgpFrrStart(Frr(0), BgpFrrConfig(65002, "198.18.0.2", BgpFrrNeighbour(BGP_UNIT1, BGP_UNIT_AS, extra)));
    }
    // Whether the unit and frr r1 both hold the session Established within `limit`.
    bool UpWithR1(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return OspfWait([&] { return BgpFrrEstablished(Frr(0), BGP_UNIT1) && PeerState(BGP_R1) == "Established"; },
                        limit);
    }
    // Disables the unit's peer r1, gives it the SET BGP PEER parameters and
    // enables it again: empty when no line was refused, else the answers.
    // The peer's state machine takes the stop from its queue after the
    // command has answered, so the old session is awaited down before the
    // new settings: its Cease is never mistaken for the new session's.
    std::string ReconfigureR1(const std::string &parameters)
    {
        const std::string disable = "disable bgp peer=" + BGP_R1;
        const std::string set = "set bgp peer=" + BGP_R1 + " " + parameters;
        const std::string enable = "enable bgp peer=" + BGP_R1;
        std::string refused = Configure({disable.c_str()});
        if (!OspfWait([&] { return PeerState(BGP_R1) != "Established"; }, std::chrono::seconds(5)))
            refused += "the session with " + BGP_R1 + " stayed up after " + disable + "\n";
        return refused + Configure({set.c_str(), enable.c_str()});
    }
    // Both sides' view of the session with r1, for a failure's message.
    std::string WhyR1()
    {
        return Peer(BGP_R1) + BgpFrrVtysh(Frr(0), "show bgp neighbor " + BGP_UNIT1) + BgpFrrLog(Frr(0));
    }
    // What the console printed since `from` (a length of SystemOutputGet).
    std::string ConsoleSince(size_t from)
    {
        const std::string all = SystemOutputGet(&unit_.launcher);
        return from < all.size() ? all.substr(from) : "";
    }
    size_t ConsoleLength() { return SystemOutputGet(&unit_.launcher).size(); }

    std::vector<std::unique_ptr<bgpFrrT>> bgpRouters_;
    std::vector<std::unique_ptr<bgpBirdT>> birds_;
    std::vector<std::string> unsetAnswers_;
};

// The start of a python BGP speaker over a plain Linux TCP socket for the
// crafted-message tests: connect(source) opens the connection to the
// unit's vlan1 (printing "END refused" and leaving when it is refused), and
// read(until) prints each whole message the unit sends ("OPEN", "UPDATE",
// "NOTIFICATION code/subcode data-hex", ...) until the time, returning
// "open" at the first OPEN, "eof", "reset" or "timeout". The test appends
// its own steps.
inline constexpr char BGP_PEERS_PY_SPEAKER[] = R"PY(
import os, select, socket, sys, time
names = {1: "OPEN", 2: "UPDATE", 3: "NOTIFICATION", 4: "KEEPALIVE", 5: "ROUTE-REFRESH"}
held = b""
opened = False
def connect(source):
    global s
    s = socket.socket()
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    s.bind((source, 0))
    s.settimeout(3)
    try:
        s.connect(("198.18.1.1", 179))
    except OSError:
        print("END refused", flush=True)
        sys.exit(0)
def read(until):
    global held, opened
    while time.time() < until:
        ready = select.select([s], [], [], max(0, until - time.time()))[0]
        if not ready:
            break
        try:
            data = s.recv(4096)
        except ConnectionResetError:
            return "reset"
        if not data:
            return "eof"
        held += data
        while len(held) >= 19 and len(held) >= int.from_bytes(held[16:18], "big") >= 19:
            length = int.from_bytes(held[16:18], "big")
            message, held = held[:length], held[length:]
            line = names.get(message[18], "TYPE %d" % message[18])
            if message[18] == 3:
                line += " %d/%d %s" % (message[19], message[20], message[21:].hex())
            print(line, flush=True)
            if message[18] == 1 and not opened:
                opened = True
                return "open"
    return "timeout"
)PY";
