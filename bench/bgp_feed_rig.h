// The rig of the BGP benchmarks: one feeder, bird2 in host r1's namespace
// (AS 65002) holding the N /32s in a static protocol that starts disabled,
// with one session to each receiver:
//  - the booted unit (AS 65001): 198.18.1.2 to vlan1 198.18.1.1;
//  - frr bgpd with zebra (AS 65004) in a namespace of its own over a veth:
//    198.18.9.1 to 198.18.9.2; zebra installs the routes in that
//    namespace's Linux table;
//  - bird2 (AS 65003, when asked for) in a namespace of its own over a
//    veth: 198.18.10.1 to 198.18.10.2, with `protocol kernel` exporting
//    its routes to that namespace's Linux table.
// Announce() enables the static protocol, which sends the same N /32s to
// all of them at once, packed as bird packs them; Withdraw() disables it,
// withdrawing them from all at once. bird's sending outpaces every
// receiver, so each side's figure is its own. The receivers' counts are
// read as each shows them; Race() polls sides of stages (a count reaching
// a target, in order) and times each stage from a start. Every session has
// hold time 30 s and keepalive 10 s, so a receiver busy with the load keeps
// it. Everything goes at the end, also on a failure.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bgp_peers.h"
#include "system_unit.h"

// The prefixes are the /32s counting up from 198.18.16.0 to the end of
// 198.18.0.0/15, clear of the rig's own subnets below 198.18.16.0.
constexpr uint32_t BGP_FEED_FIRST_PREFIX = 0xC6121000;  // 198.18.16.0
constexpr uint32_t BGP_FEED_PREFIX_END = 0xC6140000;   // 198.20.0.0
constexpr uint32_t BGP_FEED_ROUTES_MAX = BGP_FEED_PREFIX_END - BGP_FEED_FIRST_PREFIX;
constexpr uint32_t BGP_FEED_AS = 65002;
const std::string BGP_FEED_FRR_LOCAL = "198.18.9.1";
const std::string BGP_FEED_FRR_ADDRESS = "198.18.9.2";
constexpr uint32_t BGP_FEED_FRR_AS = 65004;
const std::string BGP_FEED_BIRD_LOCAL = "198.18.10.1";
const std::string BGP_FEED_BIRD_ADDRESS = "198.18.10.2";
constexpr uint32_t BGP_FEED_BIRD_AS = 65003;
// The IPv4 prefixes the chips of the rig's board (256 MB) hold: past
// them the route table keeps the routes and the chips do not.
constexpr uint32_t BGP_FEED_CHIPS_ROOM = 90000;

// A count that could not be read (a display without its label, a command
// left unanswered): the race neither keeps it nor ends a stage on it.
constexpr uint32_t BGP_FEED_UNREAD = UINT32_MAX;

// The number after a display's label ("Number of routes ....... 12");
// BGP_FEED_UNREAD when the label is absent.
inline uint32_t BgpFeedLabelNumber(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return BGP_FEED_UNREAD;
    const size_t digits = text.find_first_of("0123456789", at + label.size());
    return digits == std::string::npos ? BGP_FEED_UNREAD
                                       : static_cast<uint32_t>(std::strtoul(text.c_str() + digits, nullptr, 10));
}

// The first number a regular expression's group catches in the text;
// BGP_FEED_UNREAD when it does not match.
inline uint32_t BgpFeedMatchNumber(const std::string &text, const std::regex &pattern)
{
    std::smatch m;
    return std::regex_search(text, m, pattern) ? static_cast<uint32_t>(std::stoul(m[1].str())) : BGP_FEED_UNREAD;
}

inline long BgpFeedRssKbOfPid(long pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The pid a pid file holds; -1 when there is none.
inline long BgpFeedPidOf(const std::string &pidFile)
{
    std::ifstream in(pidFile);
    long pid = 0;
    return (in >> pid) && pid > 1 ? pid : -1;
}

// VmRSS in kB of the process whose pid the file holds; -1 when it is not found.
inline long BgpFeedRssKb(const std::string &pidFile)
{
    const long pid = BgpFeedPidOf(pidFile);
    return pid > 0 ? BgpFeedRssKbOfPid(pid) : -1;
}

// User and system CPU seconds the process has used; -1 when it is not found.
inline double BgpFeedCpuOfPid(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t name = text.rfind(')');
    if (name == std::string::npos)
        return -1;
    // After the name: state (field 3) ... utime (14) and stime (15).
    const char *at = text.c_str() + name + 2;
    for (int field = 3; field < 14 && *at != '\0'; ++field) {
        at = std::strchr(at, ' ');
        if (at == nullptr)
            return -1;
        ++at;
    }
    char *end = nullptr;
    const double user = std::strtod(at, &end);
    const double system = std::strtod(end, nullptr);
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One stage of one side: what it counts, the count that ends it (reached
// at or above it, or at or below it when `down`), when it got there and
// the last count read.
struct bgpFeedStageT {
    const char *name;
    std::function<uint32_t()> count;
    uint32_t target = 0;
    bool down = false;
    uint32_t last = 0;
    bool reached = false;
    double seconds = 0;
    uint32_t routes = 0;  // the prefixes the stage takes in or out, when not all N
};

// One receiver's stages, polled in order; `unit` marks the booted unit,
// whose restart ends its polling. A side that is `idle` is not polled (it
// holds nothing to measure).
struct bgpFeedSideT {
    const char *name;
    std::vector<bgpFeedStageT> stages;
    bool unit = false;
    bool fell = false;
    bool idle = false;
    bool Done() const { return stages.back().reached || fell || idle; }
};

class BgpFeedRig : public BgpPeersTest {
protected:
    using clockT = std::chrono::steady_clock;

    void SetUp() override
    {
        BgpPeersTest::SetUp();
    }
    void TearDown() override
    {
        BgpBirdEnd(feed_);
        BgpFrrEnd(frr_);
        BgpBirdEnd(bird_);
        veths_.clear();
        frrNs_.reset();
        birdNs_.reset();
        BgpPeersTest::TearDown();
    }

    // Boots the unit, starts frr (and bird with `withBird`) and the feeder
    // of `routes` prefixes, and waits for every session to be Established:
    // empty when done, else why not. Namespaces and processes carry `tag`.
    std::string StartFeed(const std::string &tag, uint32_t routes, bool withBird)
    {
        withBird_ = withBird;
        std::string why = StartBgp(tag, 1, 0);
        if (!why.empty())
            return why;
        why = Receiver(frrNs_, tag + "f", "eth9", BGP_FEED_FRR_LOCAL, BGP_FEED_FRR_ADDRESS);
        if (!why.empty())
            return why;
        why = BgpFrrMake(frr_, *frrNs_, tag + "fr");
        if (!why.empty())
            return why;
        if (!BgpFrrStart(frr_, BgpFrrConfig(BGP_FEED_FRR_AS, "198.18.0.4",
                                            BgpFrrNeighbour(BGP_FEED_FRR_LOCAL, BGP_FEED_AS, {"timers 10 30"}))))
            return "no frr bgpd";
        std::vector<feedNeighbourT> neighbours = {{"unit", BGP_R1, BGP_UNIT1, BGP_UNIT_AS},
                                                  {"frr", BGP_FEED_FRR_LOCAL, BGP_FEED_FRR_ADDRESS, BGP_FEED_FRR_AS}};
        if (withBird) {
            why = Receiver(birdNs_, tag + "b", "eth10", BGP_FEED_BIRD_LOCAL, BGP_FEED_BIRD_ADDRESS);
            if (!why.empty())
                return why;
            why = BgpBirdStart(bird_, *birdNs_, tag + "bd",
                               "router id 198.18.0.3;\nprotocol device {}\n"
                               "protocol kernel { ipv4 { export all; }; }\nprotocol bgp feed {\n local " +
                                   BGP_FEED_BIRD_ADDRESS + " as " + std::to_string(BGP_FEED_BIRD_AS) +
                                   ";\n neighbor " + BGP_FEED_BIRD_LOCAL + " as " + std::to_string(BGP_FEED_AS) +
                                   ";\n hold time 30;\n keepalive time 10;\n connect retry time 1;\n"
                                   " ipv4 { import all; export none; };\n}\n");
            if (!why.empty())
                return why;
            neighbours.push_back({"bird2", BGP_FEED_BIRD_LOCAL, BGP_FEED_BIRD_ADDRESS, BGP_FEED_BIRD_AS});
        }
        why = Configure({"set bgp selection_timer=3",
                         ("add bgp peer=" + BGP_R1 + " remoteas=" + std::to_string(BGP_FEED_AS) +
                          " holdtime=30 keepalive=10 connectretry=1 capabilitymatching=loose minrouteadvert=0")
                             .c_str(),
                         ("enable bgp peer=" + BGP_R1).c_str()});
        if (!why.empty())
            return why;
        why = BgpBirdStart(feed_, Host(0), tag + "fd", FeederConfig(routes, neighbours));
        if (!why.empty())
            return why;
        if (!OspfWait(
                [&] {
                    return PeerState(BGP_R1) == "Established" && BgpFrrEstablished(frr_, BGP_FEED_FRR_LOCAL) &&
                           (!withBird || BgpBirdEstablished(bird_, "feed"));
                },
                std::chrono::seconds(60)))
            return "not every session Established:\n" + Peer(BGP_R1) +
                   BgpFrrVtysh(frr_, "show bgp summary") + (withBird ? BgpBirdc(bird_, "show protocols") : "") +
                   BgpBirdc(feed_, "show protocols");
        consoleStart_ = ConsoleLength();
        return "";
    }

    void Announce() { BgpBirdc(feed_, "enable feed"); }
    void Withdraw() { BgpBirdc(feed_, "disable feed"); }

    uint32_t UnitRib() { return BgpFeedLabelNumber(Command("show bgp"), "Number of routes"); }
    uint32_t UnitMemory() { return BgpFeedLabelNumber(Command("show bgp"), "Route table memory"); }
    uint32_t UnitTable() { return BgpFeedLabelNumber(Command("show ip route general"), "Number of routes"); }
    uint32_t UnitChips()
    {
        return BgpFeedLabelNumber(Command("show switch table=ipswcount"), "Total number of IP Prefixes");
    }
    long QuillonPid()
    {
        for (pid_t pid : SystemUnitProcesses(unit_.unitId))
            if (SystemProcessName(pid) == "quillon")
                return pid;
        return -1;
    }
    long QuillonRssKb()
    {
        const long pid = QuillonPid();
        return pid > 0 ? BgpFeedRssKbOfPid(pid) : -1;
    }
    // CPU seconds of each side's processes: quillon; bgpd and zebra; the
    // receiving bird; -1 when one is not found.
    double QuillonCpu()
    {
        const long pid = QuillonPid();
        return pid > 0 ? BgpFeedCpuOfPid(pid) : -1;
    }
    double FrrCpu()
    {
        const long bgpd = BgpFeedPidOf(frr_.frr.dir + "/bgpd.pid");
        const long zebra = BgpFeedPidOf(frr_.frr.dir + "/zebra.pid");
        const double a = bgpd > 0 ? BgpFeedCpuOfPid(bgpd) : -1;
        const double b = zebra > 0 ? BgpFeedCpuOfPid(zebra) : -1;
        return a < 0 || b < 0 ? -1 : a + b;
    }
    double BirdCpu()
    {
        const long pid = BgpFeedPidOf(bird_.dir + "/bird.pid");
        return pid > 0 ? BgpFeedCpuOfPid(pid) : -1;
    }
    uint32_t FrrRib()
    {
        static const std::regex received("\"pfxRcd\":\\s*([0-9]+)");
        return BgpFeedMatchNumber(BgpFrrVtysh(frr_, "show bgp summary json"), received);
    }
    // All routes of zebra's RIB (connected ones too).
    uint32_t FrrZebra()
    {
        static const std::regex total("\"routesTotal\":\\s*([0-9]+)");
        return BgpFeedMatchNumber(BgpFrrVtysh(frr_, "show ip route summary json"), total);
    }
    // BGP routes zebra installed in frr's namespace's Linux table.
    uint32_t FrrKernel()
    {
        std::string out;
        if (!frrNs_->Run({"ip", "route", "show", "proto", "bgp"}, &out))
            return BGP_FEED_UNREAD;
        return static_cast<uint32_t>(std::count(out.begin(), out.end(), '\n'));
    }
    long FrrRssKb() { return BgpFeedRssKb(frr_.frr.dir + "/bgpd.pid"); }
    uint32_t BirdRoutes()
    {
        static const std::regex count("([0-9]+) of [0-9]+ routes for [0-9]+ networks in table master4");
        return BgpFeedMatchNumber(BgpBirdc(bird_, "show route count"), count);
    }
    long BirdRssKb() { return BgpFeedRssKb(bird_.dir + "/bird.pid"); }
    // Routes bird's kernel protocol installed in its namespace's Linux table.
    uint32_t BirdKernel()
    {
        std::string out;
        if (!birdNs_->Run({"ip", "route", "show", "proto", "bird"}, &out))
            return BGP_FEED_UNREAD;
        return static_cast<uint32_t>(std::count(out.begin(), out.end(), '\n'));
    }

    // Whether the unit has written a core file since the sessions came up
    // (its console is then at the login of a new start).
    bool UnitFell() { return FrontHostsHas(ConsoleSince(consoleStart_), "Writing core file"); }

    // Polls each side's first stage not yet reached, every `poll`, from
    // `start` until every side ends or `limit` passes.
    void Race(clockT::time_point start, std::chrono::seconds limit, std::chrono::milliseconds poll,
              std::vector<bgpFeedSideT> &sides)
    {
        const auto allDone = [&] {
            for (const bgpFeedSideT &s : sides)
                if (!s.Done())
                    return false;
            return true;
        };
        while (clockT::now() - start < limit && !allDone()) {
            for (bgpFeedSideT &side : sides) {
                if (side.Done())
                    continue;
                for (bgpFeedStageT &s : side.stages) {
                    if (s.reached)
                        continue;
                    const uint32_t count = s.count();
                    // A count read across the unit's restart is not its own.
                    if (side.unit && UnitFell()) {
                        side.fell = true;
                        break;
                    }
                    if (count == BGP_FEED_UNREAD)
                        break;
                    s.last = count;
                    if (s.down ? count > s.target : count < s.target)
                        break;
                    s.reached = true;
                    s.seconds = std::chrono::duration<double>(clockT::now() - start).count();
                }
            }
            std::this_thread::sleep_for(poll);
        }
    }

    bgpBirdT feed_;
    bgpFrrT frr_;
    bgpBirdT bird_;
    std::unique_ptr<TestNetns> frrNs_;
    std::unique_ptr<TestNetns> birdNs_;
    bool withBird_ = false;
    size_t consoleStart_ = 0;

private:
    struct feedNeighbourT {
        std::string name;
        std::string local;
        std::string address;
        uint32_t as;
    };

    // The feeder's configuration: the static protocol `feed` of the N
    // routes, disabled, and a session to each neighbour exporting them.
    static std::string FeederConfig(uint32_t routes, const std::vector<feedNeighbourT> &neighbours)
    {
        std::string text = "router id 198.18.0.2;\nprotocol device {}\nprotocol static feed {\n disabled;\n ipv4;\n";
        text.reserve(text.size() + static_cast<size_t>(routes) * 36);
        for (uint32_t i = 0; i < routes; i++) {
            const uint32_t a = BGP_FEED_FIRST_PREFIX + i;
            text += " route " + std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
                    std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255) + "/32 blackhole;\n";
        }
        text += "}\n";
        for (const feedNeighbourT &n : neighbours)
            text += "protocol bgp " + n.name + " {\n local " + n.local + " as " + std::to_string(BGP_FEED_AS) +
                    ";\n neighbor " + n.address + " as " + std::to_string(n.as) +
                    ";\n hold time 30;\n keepalive time 10;\n connect retry time 1;\n"
                    " ipv4 { import none; export where source = RTS_STATIC; };\n}\n";
        return text;
    }

    // A receiver's namespace with a veth to the feeder's (local on the
    // feeder's end, address on the receiver's eth0, both /24).
    std::string Receiver(std::unique_ptr<TestNetns> &ns, const std::string &tag, const std::string &feederEnd,
                         const std::string &local, const std::string &address)
    {
        ns = std::make_unique<TestNetns>(tag);
        if (!ns->Made())
            return "no namespace " + tag;
        veths_.push_back(std::make_unique<TestVeth>(Host(0), feederEnd, *ns, "eth0"));
        if (!veths_.back()->Made())
            return "no veth to " + tag;
        if (!Host(0).AddressAdd(feederEnd, local + "/24") || !ns->AddressAdd("eth0", address + "/24"))
            return "no addresses on the veth to " + tag;
        return "";
    }

    std::vector<std::unique_ptr<TestVeth>> veths_;
};
