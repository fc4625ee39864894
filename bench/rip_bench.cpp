// RIP of a booted board-255 unit against frr's ripd with zebra (as root):
// 10,000 routes in 400 RIPv2 responses of 25 entries each (the /30s
// 198.19.0.0 to 198.19.156.60, metric 1) sent from port 520 of 198.18.2.20
// by a plain UDP sender in a namespace of its own, unicast to the router's
// address 198.18.2.1, 1 ms apart; the same 400 datagrams to each side.
//
// The unit: vlan10 198.18.1.1/24 on front port 1 (host rbh1, the
// collector, 198.18.1.10) and vlan20 198.18.2.1/24 on front port 2 (host
// rbh2, the sender), a RIP neighbour on each with SEND=RIP2 RECEIVE=RIP2.
// frr: namespace rbf with zebra and ripd (version 2, networks
// 198.18.1.0/24 and 198.18.2.0/24, default timers), eth0 198.18.2.1/24 to
// its own sender (rbfs) and eth1 198.18.1.1/24 to its own collector (rbfc),
// the same addresses.
//
// Figures, each side in the same run:
//  - learning: from the first datagram sent, and from the last, until the
//    table holds the 10,000 routes (the unit: the chip model has bound all
//    10,000 prefixes; frr: `show ip rip` lists 10,000), polled every 50 ms
//    once the sender is done; then the time the display takes to list them
//    (the unit: SHOW IP ROUTE at the console, counting its RIP routes);
//  - sending the whole table: the next periodic update (within the default
//    30 s) from its first to its last datagram, as the collector on
//    vlan10's side hears them (224.0.0.9, port 520); for the unit also
//    SET IP RIPTIMER UPDATE=31, which sends every neighbour the table at
//    once, from the command to the last datagram (frr has no command that
//    sends the whole table at once: `timers basic` only reschedules the
//    next update);
//  - answering a whole-table request (family 0, metric 16) from the
//    collector's port 5000: from the request to the last datagram of the
//    answer.
// The ratio is unit ÷ frr. One run, reported, never checked. The
// namespaces (all named "rb...") go at the end, also on a failure or
// Ctrl-C.
//
//   rip_bench
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES = 10000;
constexpr uint32_t FIRST_ROUTE = 0xC6130000;  // 198.19.0.0, each route a /30 after the last
constexpr uint32_t SEND_ROUNDS = 3;           // the 400 datagrams again when some were lost
constexpr auto LEARN_LIMIT = 20s;  // a round's wait
const char FRR_DIR[] = "/usr/lib/frr";

volatile std::sig_atomic_t stop_f = 0;
void onStop_f(int) { stop_f = 1; }

// Sends the 400 responses from 198.18.2.20 port 520 to argv[1] port 520;
// prints the wall times of the first and the last datagram.
const char SENDER[] = R"(
import socket, struct, sys, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('198.18.2.20', 520))
first = 0xC6130000
datagrams = []
for u in range(400):
    body = struct.pack('!BBH', 2, 2, 0)
    for k in range(25):
        body += struct.pack('!HHIIII', 2, 0, first + 4 * (u * 25 + k), 0xFFFFFFFC, 0, 1)
    datagrams.append(body)
start = time.time()
for d in datagrams:
    end = time.time()
    s.sendto(d, (sys.argv[1], 520))
    time.sleep(0.001)
print('sent %.6f %.6f' % (start, end), flush=True)
)";

// Collects the router's RIP datagrams on 198.18.1.10 from the wall time
// argv[3] on (what came before is dropped) until one burst of them, datagrams
// less than a second apart, has carried the 10,000 routes, or argv[4]
// seconds pass: argv[2] "listen" takes the updates to 224.0.0.9 port 520,
// "request" sends a whole-table request from port 5000 to argv[1] at that
// time and takes the answer. Prints the burst's first and last datagram's
// times, its datagrams and its routes.
const char COLLECTOR[] = R"(
import select, socket, struct, sys, time
router, mode, at, limit = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.setsockopt(socket.SOL_SOCKET, 33, 8 << 20)  # SO_RCVBUFFORCE
if mode == 'listen':
    s.bind(('0.0.0.0', 520))
    group = socket.inet_aton('224.0.0.9') + socket.inet_aton('198.18.1.10')
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, group)
else:
    s.bind(('198.18.1.10', 5000))
print('ready', flush=True)
while time.time() < at:
    time.sleep(0.0005)
s.setblocking(False)
try:
    while True:
        s.recvfrom(2048)
except BlockingIOError:
    pass
if mode == 'request':
    s.sendto(struct.pack('!BBHHHIIII', 1, 2, 0, 0, 0, 0, 0, 0, 16), (router, 520))
seen = set()
first = last = 0.0
count = 0
while len(seen) < 10000 and time.time() < at + limit:
    if not select.select([s], [], [], 0.2)[0]:
        continue
    data, source = s.recvfrom(2048)
    now = time.time()
    if source[0] != router or len(data) < 4 or data[0] != 2:
        continue
    if count == 0 or now - last > 1.0:
        seen = set()
        first = now
        count = 0
    last = now
    count += 1
    for off in range(4, len(data) - 19, 20):
        family, tag, address = struct.unpack('!HHI', data[off:off + 8])
        if family == 2 and (address >> 16) == 0xC613:
            seen.add(address)
print('heard %.6f %.6f %d %d' % (first, last, count, len(seen)), flush=True)
)";

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Waits for `done` every 50 ms up to `limit`; the wall time it held, or -1.
double pollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    const auto end = clockT::now() + limit;
    while (!stop_f && clockT::now() < end) {
        if (done())
            return wallNow();
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

struct heardT {
    double first = 0;
    double last = 0;
    uint32_t datagrams = 0;
    uint32_t routes = 0;
};

// One side of the comparison: the router's namespace runs the trigger, the
// sender's and collector's run the scripts.
struct sideT {
    const char *name = "";
    const TestNetns *sender = nullptr;
    const TestNetns *collector = nullptr;
    std::function<uint32_t()> learned;  // routes of 198.19 the router's table (and chips) hold
    std::function<uint32_t()> listed;   // routes of 198.19 its display lists
    std::function<bool()> trigger;      // a change that sends the whole table at once; none for frr
    double learnSeconds = -1;  // from the first datagram of the first round
    double tailSeconds = -1;   // from the last datagram of the last round
    uint32_t rounds = 0;
    uint32_t shown = 0;
    double showSeconds = -1;
    heardT periodic;
    heardT triggered;
    double triggeredSeconds = -1;
    heardT answer;
    double answerSeconds = -1;
};

// Runs the collector in `mode` from 1.5 s on for at most `limit`; `atStart`
// runs at that time (the trigger). False when it heard no whole table.
bool collect(sideT &side, const std::string &mode, const std::function<bool()> &atStart,
             std::chrono::seconds limit, heardT *heard, double *seconds)
{
    const double at = wallNow() + 1.5;
    char atText[32];
    std::snprintf(atText, sizeof atText, "%.6f", at);
    TestProcess collector(
        {"/usr/bin/python3", "-c", COLLECTOR, "198.18.1.1", mode, atText, std::to_string(limit.count())},
        side.collector);
    if (!collector.WaitForOutput("ready", 10s))
        return false;
    while (wallNow() < at)
        std::this_thread::sleep_for(100us);
    const double start = wallNow();
    if (atStart && !atStart())
        return false;
    int status = -1;
    std::string out;
    collector.Wait(limit + 15s, &status, &out);
    const size_t p = out.find("heard ");
    if (p == std::string::npos ||
        std::sscanf(out.c_str() + p, "heard %lf %lf %u %u", &heard->first, &heard->last, &heard->datagrams,
                    &heard->routes) != 4 ||
        heard->routes < ROUTES)
        return false;
    if (seconds != nullptr)
        *seconds = heard->last - (mode == "request" ? at : start);
    return true;
}

// Sends the 400 datagrams (again, up to SEND_ROUNDS times, while routes are
// missing) and times the learning from the first round's first datagram and
// from the last datagram sent (the polling starts once the sender is done);
// then times the display that lists them.
bool learn(sideT &side)
{
    double first = -1;
    for (side.rounds = 1; side.rounds <= SEND_ROUNDS && !stop_f; side.rounds++) {
        std::string out;
        const bool ran = side.sender->Run({"/usr/bin/python3", "-c", SENDER, "198.18.2.1"}, &out, 30s);
        const size_t at = out.find("sent ");
        double start = 0;
        double last = 0;
        if (!ran || at == std::string::npos || std::sscanf(out.c_str() + at, "sent %lf %lf", &start, &last) != 2) {
            std::fprintf(stderr, "rip_bench: %s: the sender failed: %s\n", side.name, out.c_str());
            return false;
        }
        if (first < 0)
            first = start;
        const double done = pollUntil([&side] { return side.learned() >= ROUTES; }, LEARN_LIMIT);
        if (done >= 0) {
            side.learnSeconds = done - first;
            side.tailSeconds = done - last;
            break;
        }
    }
    if (side.learnSeconds < 0) {
        std::fprintf(stderr, "rip_bench: %s: %u of %u routes learned\n", side.name, side.learned(), ROUTES);
        return false;
    }
    const auto shownFrom = clockT::now();
    side.shown = side.listed();
    side.showSeconds = std::chrono::duration<double>(clockT::now() - shownFrom).count();
    if (side.shown < ROUTES)
        std::fprintf(stderr, "rip_bench: %s: the display lists %u routes\n", side.name, side.shown);
    return true;
}

bool measure(sideT &side)
{
    if (!learn(side))
        return false;
    // The next periodic update comes within the default 30 s.
    if (!collect(side, "listen", nullptr, 40s, &side.periodic, nullptr))
        std::fprintf(stderr, "rip_bench: %s: no whole periodic update heard\n", side.name);
    if (side.trigger && !collect(side, "listen", side.trigger, 20s, &side.triggered, &side.triggeredSeconds))
        std::fprintf(stderr, "rip_bench: %s: no whole update heard after the trigger\n", side.name);
    if (!collect(side, "request", nullptr, 20s, &side.answer, &side.answerSeconds))
        std::fprintf(stderr, "rip_bench: %s: no whole answer to the request\n", side.name);
    return true;
}

// The namespaces and veths of both sides, the unit and frr's daemons.
struct rigT {
    frontHostsUnitT unit;
    std::unique_ptr<TestNetns> frr;
    std::unique_ptr<TestNetns> frrSender;
    std::unique_ptr<TestNetns> frrCollector;
    std::vector<std::unique_ptr<TestVeth>> frrWires;
    std::string frrDirectory;
    std::unique_ptr<TestProcess> zebra;
    std::unique_ptr<TestProcess> ripd;
};

std::string unitAddress(uint32_t h) { return h == 0 ? "198.18.1.10" : "198.18.2.20"; }

std::string console(rigT &rig, const std::string &line, std::chrono::seconds limit = 20s)
{
    return SystemCommand(&rig.unit.launcher, line, limit);
}

// The distinct 198.19 /30 prefixes the chip model has bound and not deleted since.
uint32_t chipRoutes(rigT &rig)
{
    static const std::regex CALL(R"("args":\[0,(\d+),30[,\]])");
    std::set<uint64_t> bound;
    const std::string binds = Boardctl({"--board", rig.unit.board, "switch", "calls", "ipv4PrefixBind"}).reply;
    for (std::sregex_iterator it(binds.begin(), binds.end(), CALL), end; it != end; ++it) {
        const uint64_t dest = std::stoull((*it)[1]);
        if (dest >= FIRST_ROUTE && dest < FIRST_ROUTE + 4ull * ROUTES)
            bound.insert(dest);
    }
    const std::string deletes = Boardctl({"--board", rig.unit.board, "switch", "calls", "ipv4DelUcPrefix"}).reply;
    for (std::sregex_iterator it(deletes.begin(), deletes.end(), CALL), end; it != end; ++it)
        bound.erase(std::stoull((*it)[1]));
    return static_cast<uint32_t>(bound.size());
}

// SHOW IP ROUTE's RIP routes: the second line of each route names its protocol.
uint32_t shownRipRoutes(rigT &rig)
{
    const std::string shown = console(rig, "show ip route", 300s);
    uint32_t count = 0;
    for (size_t at = shown.find(" rip "); at != std::string::npos; at = shown.find(" rip ", at + 1))
        count++;
    return count;
}

bool unitBuild(rigT &rig)
{
    frontHostsSetupT setup;
    setup.hosts = 2;
    setup.addressed = 2;
    setup.address = unitAddress;
    // The listing of 10,000 routes is 1.6 MB: at the console's default 9600
    // bit/s it takes about two minutes.
    setup.settings = "set asyn=0 page=off speed=115200";
    FrontHostsUnitStart(rig.unit, "rb", setup);
    if (!rig.unit.booted)
        return false;
    for (const char *line :
         {"create vlan=v10 vid=10", "add vlan=10 port=1", "create vlan=v20 vid=20", "add vlan=20 port=2", "enable ip",
          "add ip interface=vlan10 ipaddress=198.18.1.1 mask=255.255.255.0",
          "add ip interface=vlan20 ipaddress=198.18.2.1 mask=255.255.255.0"})
        console(rig, line);
    for (const char *vlan : {"vlan10", "vlan20"}) {
        const std::string added =
            console(rig, std::string("add ip rip interface=") + vlan + " send=rip2 receive=rip2");
        if (!has(added, "successfully added")) {
            std::fprintf(stderr, "rip_bench: ADD IP RIP on %s: %s\n", vlan, added.c_str());
            return false;
        }
    }
    return true;
}

// frr's namespace with its sender and collector, zebra and ripd.
bool frrBuild(rigT &rig)
{
    const passwd *user = getpwnam("frr");
    const group *vty = getgrnam("frrvty");
    if (!std::filesystem::exists(std::string(FRR_DIR) + "/ripd") || user == nullptr) {
        std::fprintf(stderr, "rip_bench: frr is not installed (tools/install-deps --bench)\n");
        return false;
    }
    rig.frr = std::make_unique<TestNetns>("rbf");
    rig.frrSender = std::make_unique<TestNetns>("rbfs");
    rig.frrCollector = std::make_unique<TestNetns>("rbfc");
    if (!rig.frr->Made() || !rig.frrSender->Made() || !rig.frrCollector->Made())
        return false;
    rig.frrWires.push_back(std::make_unique<TestVeth>(*rig.frr, "eth0", *rig.frrSender, "eth0"));
    rig.frrWires.push_back(std::make_unique<TestVeth>(*rig.frr, "eth1", *rig.frrCollector, "eth0"));
    if (!rig.frrWires[0]->Made() || !rig.frrWires[1]->Made() || !rig.frr->AddressAdd("eth0", "198.18.2.1/24") ||
        !rig.frr->AddressAdd("eth1", "198.18.1.1/24") || !rig.frrSender->AddressAdd("eth0", "198.18.2.20/24") ||
        !rig.frrCollector->AddressAdd("eth0", "198.18.1.10/24"))
        return false;
    std::string pattern = std::filesystem::temp_directory_path().string() + "/rip-bench-frr-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    rig.frrDirectory = pattern;
    const gid_t gid = vty != nullptr ? vty->gr_gid : user->pw_gid;
    const auto write = [&](const std::string &name, const std::string &text) {
        const std::string path = rig.frrDirectory + "/" + name;
        std::ofstream(path) << text;
        return chown(path.c_str(), user->pw_uid, gid) == 0;
    };
    if (chown(rig.frrDirectory.c_str(), user->pw_uid, gid) != 0 || !write("zebra.conf", "hostname rbf\n") ||
        !write("ripd.conf", "router rip\n version 2\n network 198.18.1.0/24\n network 198.18.2.0/24\n"))
        return false;
    const auto daemon = [&](const std::string &name) {
        const std::string dir = rig.frrDirectory;
        return std::make_unique<TestProcess>(
            std::vector<std::string>{std::string(FRR_DIR) + "/" + name, "-u", "frr", "-g", "frr", "-z",
                                     dir + "/zserv.api", "--vty_socket", dir, "-i", dir + "/" + name + ".pid", "-f",
                                     dir + "/" + name + ".conf", "--log", "file:" + dir + "/" + name + ".log"},
            rig.frr.get());
    };
    rig.zebra = daemon("zebra");
    std::this_thread::sleep_for(1s);  // zebra's socket before ripd connects; ripd retries anyway
    rig.ripd = daemon("ripd");
    return pollUntil([&rig] {
               std::string out;
               rig.frr->Run({"vtysh", "--vty_socket", rig.frrDirectory, "-c", "show ip rip status"}, &out, 10s);
               return has(out, "Routing Protocol is \"rip\"");
           },
           20s) >= 0;
}

std::string vtysh(rigT &rig, const std::vector<std::string> &lines)
{
    std::vector<std::string> argv = {"vtysh", "--vty_socket", rig.frrDirectory};
    for (const std::string &line : lines) {
        argv.push_back("-c");
        argv.push_back(line);
    }
    std::string out;
    rig.frr->Run(argv, &out, 30s);
    return out;
}

// `show ip rip`'s routes of 198.19.
uint32_t frrRoutes(rigT &rig)
{
    const std::string shown = vtysh(rig, {"show ip rip"});
    uint32_t count = 0;
    for (size_t at = shown.find("198.19."); at != std::string::npos; at = shown.find("198.19.", at + 1))
        count++;
    return count;
}

void report(const sideT &unit, const sideT &frr)
{
    const auto cell = [](char *text, size_t size, double value, const char *format) {
        if (value < 0)
            std::snprintf(text, size, "-");
        else
            std::snprintf(text, size, format, value);
    };
    const auto row = [&cell](const char *figure, double a, double b, const char *format) {
        char left[32];
        char right[32];
        cell(left, sizeof left, a, format);
        cell(right, sizeof right, b, format);
        char ratio[16];
        cell(ratio, sizeof ratio, a >= 0 && b > 0 ? a / b : -1, "%.2f");
        std::printf("  %-54s %10s %10s %8s\n", figure, left, right, ratio);
    };
    const auto burst = [](const heardT &heard) { return heard.datagrams == 0 ? -1 : heard.last - heard.first; };
    const auto datagrams = [](const heardT &heard) { return heard.datagrams == 0 ? -1.0 : heard.datagrams; };
    std::printf("rip_bench: %u routes in 400 RIPv2 responses\n", ROUTES);
    std::printf("  %-54s %10s %10s %8s\n", "figure", "unit", "frr", "ratio");
    row("learn 10,000 routes, s (from the first datagram)", unit.learnSeconds, frr.learnSeconds, "%.2f");
    row("  from the last datagram sent, s", unit.tailSeconds, frr.tailSeconds, "%.2f");
    row("  sender rounds of 400 datagrams", unit.rounds, frr.rounds, "%.0f");
    row("  routes listed (SHOW IP ROUTE / show ip rip)", unit.shown, frr.shown, "%.0f");
    row("  listing them, s", unit.showSeconds, frr.showSeconds, "%.2f");
    row("periodic update, first to last datagram, s", burst(unit.periodic), burst(frr.periodic), "%.3f");
    row("  datagrams", datagrams(unit.periodic), datagrams(frr.periodic), "%.0f");
    row("SET IP RIPTIMER to the last update datagram, s", unit.triggeredSeconds, -1, "%.3f");
    row("  first to last datagram, s", burst(unit.triggered), -1, "%.3f");
    row("  datagrams", datagrams(unit.triggered), -1, "%.0f");
    row("whole-table request to the last answer datagram, s", unit.answerSeconds, frr.answerSeconds, "%.3f");
    row("  first to last datagram, s", burst(unit.answer), burst(frr.answer), "%.3f");
    row("  datagrams", datagrams(unit.answer), datagrams(frr.answer), "%.0f");
    std::fflush(stdout);
}

}  // namespace

int main()
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    auto rig = std::make_unique<rigT>();
    bool done = false;
    if (!unitBuild(*rig) || !frrBuild(*rig)) {
        std::fprintf(stderr, "rip_bench: the rig could not be built%s%s\n", rig->unit.missing.empty() ? "" : ": ",
                     rig->unit.missing.c_str());
    } else {
        rigT &r = *rig;
        sideT unit;
        unit.name = "unit";
        unit.sender = r.unit.hosts[1].get();
        unit.collector = r.unit.hosts[0].get();
        unit.learned = [&r] { return chipRoutes(r); };
        unit.listed = [&r] { return shownRipRoutes(r); };
        unit.trigger = [&r] { return has(console(r, "set ip riptimer update=31"), "Operation successful"); };
        sideT frr;
        frr.name = "frr";
        frr.sender = r.frrSender.get();
        frr.collector = r.frrCollector.get();
        frr.learned = [&r] { return frrRoutes(r); };
        frr.listed = [&r] { return frrRoutes(r); };
        done = measure(unit) && measure(frr);
        if (done)
            report(unit, frr);
    }
    rig->ripd.reset();
    rig->zebra.reset();
    rig->frrWires.clear();
    rig->frrCollector.reset();
    rig->frrSender.reset();
    rig->frr.reset();
    if (!rig->frrDirectory.empty())
        std::filesystem::remove_all(rig->frrDirectory);
    FrontHostsUnitEnd(rig->unit);
    return done ? 0 : 1;
}
