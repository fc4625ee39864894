// Classifier rules on real frames through a booted board-255 unit with
// hosts h1 (198.18.1.10) and h2 (198.18.1.20) on front ports 1 and 2, VLANs
// 10 and 20 tagged on both. Each field kind (source and destination
// address with a mask, IP protocol, TCP and UDP port ranges, VLAN) has a
// row of frames the rule takes and near-misses (the next address, the port
// one past the range, another protocol, another VLAN), each frame named by
// its IP id; rows whose rule is redefined with SET CLASSIFIER while applied
// have the old fields' frames among the near-misses, and a redefinition
// the rule's users cannot program is refused and leaves the rule as it
// was. Every row's rule is
// applied in turn as a hardware filter that discards, one that forwards
// ahead of a filter discarding all IP, one that copies to the CPU, one that
// sends to the CPU alone, discarding filters on a port with a QoS policy
// made before and after them, the classifier of a QoS traffic class that
// marks DSCP 10, and that of a QoS flow group whose DISCARD is set once the
// rule is in (the QoS policies on port 1 and on port 13, on the other
// switch device, so that a changed rule is reprogrammed on both); scapy in h1 sends the row (near-misses first)
// and tcpdump in h2 says which frames arrived and with what TOS byte, and
// the CPU's receive count which were copied; a capture of the whole run
// shows that no frame came after its round was read. One unit, as root;
// skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "scapy_row_sender.h"
#include "ospf_route_peers.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t H1 = 0;
constexpr uint32_t H2 = 1;
const char *const HOST_ADDRESS[] = {"198.18.1.10", "198.18.1.20"};
std::string address_f(uint32_t h) { return HOST_ADDRESS[h]; }
const char OK[] = "Operation successful";

// One field kind: the rule's fields, the frames it takes and the
// near-misses, as scapy expressions over the sender's helpers `ip(...)`
// (h1 to h2's MAC, from h1's address to h2's unless told) and
// `tagged(vid, ...)` (the same in an 802.1Q tag).
struct rowT {
    const char *kind;
    const char *fields;
    std::vector<std::string> matching;
    std::vector<std::string> nearMisses;
    // When given, the rule is made with these fields and applied, then
    // redefined to `fields` with SET CLASSIFIER (the near-misses hold the
    // frames the old fields took).
    const char *created = nullptr;
    // When given, a SET CLASSIFIER to these fields, which the rule's users
    // cannot program, is refused once the rule is applied, and the rule
    // stays as it was.
    const char *refused = nullptr;
};

const std::vector<rowT> ROWS = {
    {"source address with a mask",
     "ipsaddr=198.18.1.8/29",
     {"ip(src='198.18.1.8')/UDP(dport=9)", "ip(src='198.18.1.15')/UDP(dport=9)"},
     {"ip(src='198.18.1.7')/UDP(dport=9)", "ip(src='198.18.1.16')/UDP(dport=9)"}},
    {"destination address with a mask",
     "ipdaddr=198.18.1.16/28",
     {"ip(dst='198.18.1.16')/UDP(dport=9)", "ip(dst='198.18.1.31')/UDP(dport=9)"},
     {"ip(dst='198.18.1.15')/UDP(dport=9)", "ip(dst='198.18.1.32')/UDP(dport=9)"}},
    {"source address with host bits past its mask",
     "ipsaddr=198.18.1.13/29",
     {"ip(src='198.18.1.8')/UDP(dport=9)", "ip(src='198.18.1.15')/UDP(dport=9)"},
     {"ip(src='198.18.1.7')/UDP(dport=9)", "ip(src='198.18.1.16')/UDP(dport=9)"}},
    {"destination address with a /16",
     "ipdaddr=198.18.0.0/16",
     {"ip(dst='198.18.0.0')/UDP(dport=9)", "ip(dst='198.18.255.255')/UDP(dport=9)"},
     {"ip(dst='198.19.0.0')/UDP(dport=9)"}},
    {"TCP source port range to the last port",
     "tcpsport=65000-65535",
     {"ip()/TCP(sport=65000, dport=9, flags='S')", "ip()/TCP(sport=65535, dport=9, flags='S')"},
     {"ip()/TCP(sport=64999, dport=9, flags='S')", "ip()/UDP(sport=65535, dport=9)"}},
    {"UDP destination port range from port 0",
     "udpdport=0-7",
     {"ip()/UDP(sport=4000, dport=0)", "ip()/UDP(sport=4000, dport=7)"},
     {"ip()/UDP(sport=4000, dport=8)"}},
    {"UDP destination port under a mask",
     "udpdport=4096 l4dmask=ff00",
     {"ip()/UDP(sport=4000, dport=4096)", "ip()/UDP(sport=4000, dport=4351)"},
     {"ip()/UDP(sport=4000, dport=4095)", "ip()/UDP(sport=4000, dport=4352)"}},
    {"IP protocol",
     "ipprotocol=253",
     {"ip(proto=253)/Raw(b'x' * 20)"},
     {"ip(proto=252)/Raw(b'x' * 20)", "ip(proto=254)/Raw(b'x' * 20)"}},
    {"UDP source port range",
     "udpsport=4095-4100",
     {"ip()/UDP(sport=4095, dport=9)", "ip()/UDP(sport=4096, dport=9)", "ip()/UDP(sport=4100, dport=9)"},
     {"ip()/UDP(sport=4094, dport=9)", "ip()/UDP(sport=4101, dport=9)",
      "ip()/TCP(sport=4096, dport=9, flags='S')"}},
    {"TCP destination port range",
     "tcpdport=1023-1025",
     {"ip()/TCP(sport=4000, dport=1023, flags='S')", "ip()/TCP(sport=4000, dport=1024, flags='S')",
      "ip()/TCP(sport=4000, dport=1025, flags='S')"},
     {"ip()/TCP(sport=4000, dport=1022, flags='S')", "ip()/TCP(sport=4000, dport=1026, flags='S')",
      "ip()/UDP(sport=4000, dport=1024)"}},
    {"UDP destination port range of many blocks",
     "udpdport=1-65534",
     {"ip()/UDP(sport=4000, dport=1)", "ip()/UDP(sport=4000, dport=32768)", "ip()/UDP(sport=4000, dport=65534)"},
     {"ip()/UDP(sport=4000, dport=0)", "ip()/UDP(sport=4000, dport=65535)"}},
    {"source address with a mask and a UDP destination port range",
     "ipsaddr=198.18.1.8/29 udpdport=1999-2004",
     {"ip(src='198.18.1.8')/UDP(dport=1999)", "ip(src='198.18.1.15')/UDP(dport=2002)",
      "ip(src='198.18.1.9')/UDP(dport=2004)"},
     {"ip(src='198.18.1.7')/UDP(dport=2000)", "ip(src='198.18.1.8')/UDP(dport=1998)",
      "ip(src='198.18.1.15')/UDP(dport=2005)"}},
    {"VLAN",
     "vlan=20",
     {"tagged(20)/UDP(dport=9)"},
     {"tagged(10)/UDP(dport=9)", "ip()/UDP(dport=9)"}},
    {"source address with a mask in tagged frames",
     "ipsaddr=198.18.1.8/29",
     {"tagged(20, src='198.18.1.8')/UDP(dport=9)", "tagged(10, src='198.18.1.15')/UDP(dport=9)"},
     {"tagged(20, src='198.18.1.7')/UDP(dport=9)", "tagged(10, src='198.18.1.16')/UDP(dport=9)"}},
    {"TCP destination port range in tagged frames",
     "tcpdport=1023-1025",
     {"tagged(10)/TCP(sport=4000, dport=1023, flags='S')", "tagged(20)/TCP(sport=4000, dport=1025, flags='S')"},
     {"tagged(10)/TCP(sport=4000, dport=1022, flags='S')", "tagged(20)/TCP(sport=4000, dport=1026, flags='S')"}},
    {"source address redefined to the next /29",
     "ipsaddr=198.18.1.16/29",
     {"ip(src='198.18.1.16')/UDP(dport=9)", "ip(src='198.18.1.23')/UDP(dport=9)"},
     {"ip(src='198.18.1.8')/UDP(dport=9)", "ip(src='198.18.1.15')/UDP(dport=9)"},
     "ipsaddr=198.18.1.8/29"},
    {"UDP destination port range redefined",
     "udpdport=3000-3010",
     {"ip()/UDP(sport=4000, dport=3000)", "ip()/UDP(sport=4000, dport=3010)"},
     {"ip()/UDP(sport=4000, dport=2000)", "ip()/UDP(sport=4000, dport=2010)", "ip()/UDP(sport=4000, dport=3011)"},
     "udpdport=2000-2010"},
    {"destination address redefined to a TCP port range",
     "tcpdport=1023-1025",
     {"ip(dst='198.18.1.40')/TCP(sport=4000, dport=1023, flags='S')",
      "ip(dst='198.18.1.40')/TCP(sport=4000, dport=1025, flags='S')"},
     {"ip(dst='198.18.1.31')/UDP(dport=9)", "ip(dst='198.18.1.40')/TCP(sport=4000, dport=1026, flags='S')"},
     "ipdaddr=198.18.1.16/28"},
    {"UDP destination port range kept through a refused redefinition",
     "udpdport=5000-5003",
     {"ip()/UDP(sport=4000, dport=5000)", "ip()/UDP(sport=4000, dport=5003)"},
     {"ip()/UDP(sport=4000, dport=4999)", "ip()/UDP(sport=4000, dport=5004)"},
     nullptr,
     "macdaddr=02-00-00-00-00-01 macsaddr=02-00-00-00-00-02 ipsaddr=198.18.1.10 ipdaddr=198.18.1.20"},
};

// How a rule is applied: the lines that set the application up once and
// take it off again, the lines that apply classifier N and take it off
// ("N" in them replaced), and what becomes of the frames.
struct applicationT {
    const char *name;
    std::vector<std::string> setUp;
    std::vector<std::string> apply;
    std::vector<std::string> remove;
    std::vector<std::string> takeDown;
    bool matchingArrive;
    bool nearMissesArrive;
    const char *matchingTos;  // as tcpdump prints it
    bool copied;  // the matching frames reach the CPU too
};

const std::vector<applicationT> APPLICATIONS = {
    {"hardware filter DISCARD",
     {},
     {"add switch hwfilter=1 classifier=N action=discard"},
     {"delete switch hwfilter=1"},
     {},
     false,
     true,
     "0x0",
     false},
    {"hardware filter FORWARD ahead of one that discards all IP",
     {"create classifier=99 protocol=ip"},
     {"add switch hwfilter=1 classifier=N action=forward", "add switch hwfilter=2 classifier=99 action=discard"},
     {"delete switch hwfilter=2", "delete switch hwfilter=1"},
     {"destroy classifier=99"},
     true,
     false,
     "0x0",
     false},
    {"hardware filter COPY", {}, {"add switch hwfilter=1 classifier=N action=copy"}, {"delete switch hwfilter=1"}, {},
     true, true, "0x0", true},
    {"hardware filter DISCARD and COPY (to the CPU alone)",
     {},
     {"add switch hwfilter=1 classifier=N action=discard,copy"},
     {"delete switch hwfilter=1"},
     {},
     false,
     true,
     "0x0",
     true},
    {"hardware filter DISCARD on a port whose QoS policy came first",
     {"create classifier=98 ipdscp=46", "create qos flowgroup=2", "add qos flowgroup=2 classifier=98",
      "create qos trafficclass=2", "add qos trafficclass=2 flowgroup=2", "create qos policy=2",
      "add qos policy=2 trafficclass=2", "set qos port=1 policy=2"},
     {"add switch hwfilter=1 classifier=N action=discard"},
     {"delete switch hwfilter=1"},
     {"set qos port=1 policy=none"},
     false,
     true,
     "0x0",
     false},
    {"hardware filter DISCARD on a port whose QoS policy came after it",
     {},
     {"add switch hwfilter=1 classifier=N action=discard", "set qos port=1 policy=2"},
     {"set qos port=1 policy=none", "delete switch hwfilter=1"},
     {"destroy qos policy=2", "destroy qos trafficclass=2", "destroy qos flowgroup=2", "destroy classifier=98"},
     false,
     true,
     "0x0",
     false},
    {"QoS traffic class marking DSCP 10",
     {"create qos flowgroup=1", "create qos trafficclass=1 premarking=usemarkvalue markvalue=10",
      "add qos trafficclass=1 flowgroup=1", "create qos policy=1", "add qos policy=1 trafficclass=1",
      "set qos port=1,13 policy=1"},
     {"add qos flowgroup=1 classifier=N"},
     {"delete qos flowgroup=1 classifier=N"},
     {"set qos port=1,13 policy=none", "destroy qos policy=1", "destroy qos trafficclass=1", "destroy qos flowgroup=1"},
     true,
     true,
     "0x28",
     false},
    {"QoS flow group whose DISCARD comes once its rule is in",
     {"create qos flowgroup=3", "create qos trafficclass=3", "add qos trafficclass=3 flowgroup=3",
      "create qos policy=3", "add qos policy=3 trafficclass=3", "set qos port=1,13 policy=3"},
     {"add qos flowgroup=3 classifier=N", "set qos flowgroup=3 action=discard"},
     {"delete qos flowgroup=3 classifier=N", "set qos flowgroup=3 action=forward"},
     {"set qos port=1,13 policy=none", "destroy qos policy=3", "destroy qos trafficclass=3", "destroy qos flowgroup=3"},
     false,
     true,
     "0x0",
     false},
};

// Sends in h1: for each line "row first" read from the command FIFO
// (argv[1]) the row's frames with IP ids first, first + 1, ..., then a
// frame of EtherType 0x88b6 that ends the round, and prints "sent first".
// One scapy start and one socket for the whole check, the frames of a
// round in their order.
const char *const SENDER_HEAD =
    "import sys\n"
    "from scapy.all import Ether, Dot1Q, IP, UDP, TCP, Raw, conf\n"
    "def ip(**fields):\n"
    "    fields.setdefault('src', '198.18.1.10')\n"
    "    fields.setdefault('dst', '198.18.1.20')\n"
    "    return Ether(src=h1, dst=h2)/IP(**fields)\n"
    "def tagged(vid, **fields):\n"
    "    fields.setdefault('src', '198.18.1.10')\n"
    "    fields.setdefault('dst', '198.18.1.20')\n"
    "    return Ether(src=h1, dst=h2)/Dot1Q(vlan=vid)/IP(**fields)\n";
const char *const SENDER_LOOP =
    "sock = conf.L2socket(iface='eth0')\n"
    "print('ready', flush=True)\n"
    "with open(sys.argv[1]) as commands:\n"
    "    for line in commands:\n"
    "        row, first = (int(word) for word in line.split())\n"
    "        for k, f in enumerate(rows[row]):\n"
    "            f = f.copy()\n"
    "            f[IP].id = first + k\n"
    "            sock.send(f)\n"
    "        sock.send(Ether(src=h1, dst=h2, type=0x88b6)/Raw(b'end'))\n"
    "        print('sent', first, flush=True)\n";

// What h2 received of a round: the TOS byte of each IP id.
using arrivedT = std::map<uint32_t, std::string>;

arrivedT arrived_f(const std::string &capture)
{
    arrivedT arrived;
    static const std::regex IP_HEADER(R"(\(tos (0x[0-9a-f]+),[^)]* id ([0-9]+),)");
    for (auto it = std::sregex_iterator(capture.begin(), capture.end(), IP_HEADER); it != std::sregex_iterator();
         ++it)
        arrived[static_cast<uint32_t>(std::stoul((*it)[2]))] = (*it)[1];
    return arrived;
}

std::string replaced_f(std::string line, uint32_t classifier)
{
    const std::string number = std::to_string(classifier);
    for (size_t at = line.find("=N"); at != std::string::npos; at = line.find("=N", at))
        line.replace(at + 1, 1, number);
    return line;
}

class M4CoreClassifierPeersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ScapyRowSenderEnd(sender_);
        watch_.reset();
        FrontHostsUnitEnd(unit_);
    }

    // Boots the unit, makes the VLANs, has it learn h2's MAC in each and
    // starts the sender: empty when done, else why not.
    std::string Start()
    {
        if (const std::string why = FrontHostsUnitBoot(unit_, "m4c", 2, address_f); !why.empty())
            return why;
        if (const std::string why = FrontHostsUnitConfigure(
                unit_, {"create vlan=v10 vid=10", "add vlan=10 port=1-2 frame=tagged", "create vlan=v20 vid=20",
                        "add vlan=20 port=1-2 frame=tagged"});
            !why.empty())
            return why;
        if (!Host(H1).Run({"ping", "-c", "2", "-i", "0.2", "-W", "2", HOST_ADDRESS[H2]}, nullptr, 20s))
            return "h1 does not reach h2";
        for (uint32_t vid : {10u, 20u}) {
            std::string said;
            if (!FrontHostsSendTagged(Host(H2), unit_.macs[H2], vid, HOST_ADDRESS[H2], "198.18.1.255", &said))
                return "h2 sends nothing tagged: " + said;
        }
        // h2 keeps no address: it answers none of the frames (no ARP for
        // their made-up sources), so the unit's CPU sees only what a rule
        // copies to it.
        if (!Host(H2).Run({"ip", "address", "flush", "dev", "eth0"}))
            return "h2 keeps its address";
        // Every frame h2 receives in the whole run, into a file as it comes.
        watch_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"tcpdump", "-i", "eth0", "-nn", "-p", "--immediate-mode", "-U", "-w",
                                     WatchFile()},
            &Host(H2));
        if (!watch_->WaitForOutput("listening on", 10s))
            return "no capture of the whole run in h2";
        std::string script = std::string(SENDER_HEAD) + "h1 = '" + unit_.macs[H1] + "'\nh2 = '" + unit_.macs[H2] +
                             "'\nrows = [\n";
        for (const rowT &row : ROWS) {
            script += "    [";
            for (const auto *frames : {&row.nearMisses, &row.matching})
                for (const std::string &frame : *frames)
                    script += frame + ", ";
            script += "],\n";
        }
        script += "]\n" + std::string(SENDER_LOOP);
        return ScapyRowSenderStart(sender_, Host(H1), unit_.board + "/commands", script);
    }

    const TestNetns &Host(uint32_t h) const { return *unit_.hosts[h]; }
    std::string WatchFile() const { return unit_.board + "/h2-run.pcap"; }
    std::string Command(const std::string &line) { return SystemPagedCommand(&unit_.launcher, line); }
    // Every line (classifier N in it the given one) answers "Operation successful".
    ::testing::AssertionResult Done(const std::vector<std::string> &lines, uint32_t classifier = 0)
    {
        for (const std::string &line : lines) {
            const std::string command = replaced_f(line, classifier);
            const std::string shown = Command(command);
            if (!FrontHostsHas(shown, OK))
                return ::testing::AssertionFailure() << command << ":\n" << shown;
        }
        return ::testing::AssertionSuccess();
    }
    int64_t CpuReceived() { return FrontHostsCpuReceived(Command("show switch counter")); }

    // h1 sends row r's frames, IP ids from `first`, while tcpdump in h2
    // takes them: what arrived once the round's end has and the frames of
    // `arriving` (IP ids) have too, or 300 ms past the end. A frame that
    // comes later still is found in the whole run's capture (LateFrames).
    arrivedT Round(uint32_t r, uint32_t first, const std::vector<uint32_t> &arriving)
    {
        std::unique_ptr<TestProcess> capture = FrontHostsCapture(Host(H2), "", true);
        EXPECT_TRUE(ScapyRowSenderSend(sender_, r, first));
        EXPECT_TRUE(capture->WaitForOutput("0x88b6", 10s)) << "no end of the round";
        const auto limit = std::chrono::steady_clock::now() + 300ms;
        for (uint32_t id : arriving) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                limit - std::chrono::steady_clock::now());
            if (!capture->WaitForOutput(" id " + std::to_string(id) + ",", std::max(left, 0ms)))
                break;
        }
        captured_ = FrontHostsCaptureEnd(capture, 0ms);
        return arrived_f(captured_);
    }

    void Check(const applicationT &application, uint32_t r);
    void LateFrames();

    // A round as Check read it: its frames' IP ids from `first` and what
    // of them had arrived.
    struct roundT {
        std::string what;
        uint32_t first;
        uint32_t frames;
        arrivedT arrived;
    };

    frontHostsUnitT unit_;
    scapyRowSenderT sender_;
    std::unique_ptr<TestProcess> watch_;  // tcpdump of the whole run into WatchFile()
    std::vector<roundT> rounds_;
    std::string captured_;  // the last round's capture, shown when a check fails
    uint32_t id_ = 1000;  // the next round's first IP id, a hundred a round
};

void M4CoreClassifierPeersTest::Check(const applicationT &application, uint32_t r)
{
    const rowT &row = ROWS[r];
    const uint32_t classifier = r + 1;
    SCOPED_TRACE(std::string(row.kind) + " (" + row.fields + ")");
    const char *created = row.created == nullptr ? row.fields : row.created;
    ASSERT_TRUE(Done({std::string("create classifier=N ") + created}, classifier));
    std::vector<std::string> apply = application.apply;
    if (row.created != nullptr)
        apply.push_back(std::string("set classifier=N ") + row.fields);
    if (const auto applied = Done(apply, classifier); !applied) {
        ADD_FAILURE() << applied.message();
        Done(application.remove, classifier);
        Done({"destroy classifier=N"}, classifier);
        return;
    }
    if (row.refused != nullptr) {
        const std::string command = replaced_f(std::string("set classifier=N ") + row.refused, classifier);
        const std::string shown = Command(command);
        EXPECT_FALSE(FrontHostsHas(shown, OK)) << command << ":\n" << shown;
        EXPECT_TRUE(FrontHostsHas(shown, "cannot be used for the following reason")) << command << ":\n" << shown;
    }
    const uint32_t first = id_;
    id_ += 100;
    const int64_t before = application.copied ? CpuReceived() : 0;
    // Near-misses first, then the matching frames.
    const uint32_t misses = static_cast<uint32_t>(row.nearMisses.size());
    const uint32_t frames = misses + static_cast<uint32_t>(row.matching.size());
    std::vector<uint32_t> arriving;
    for (uint32_t k = 0; k < frames; k++)
        if (k >= misses ? application.matchingArrive : application.nearMissesArrive)
            arriving.push_back(first + k);
    const arrivedT arrived = Round(r, first, arriving);
    rounds_.push_back({std::string(application.name) + ", " + row.kind, first, frames, arrived});
    bool wrong = false;
    for (uint32_t k = 0; k < frames; k++) {
        const bool matching = k >= misses;
        const std::string frame = matching ? row.matching[k - misses] : row.nearMisses[k];
        const auto it = arrived.find(first + k);
        const bool arrives = matching ? application.matchingArrive : application.nearMissesArrive;
        EXPECT_EQ(it != arrived.end(), arrives) << (matching ? "matching " : "near-miss ") << frame;
        const std::string tos = matching ? application.matchingTos : "0x0";
        if (it != arrived.end()) {
            EXPECT_EQ(it->second, tos) << frame;
        }
        wrong = wrong || (it != arrived.end()) != arrives || (it != arrived.end() && it->second != tos);
    }
    if (wrong)
        ADD_FAILURE() << "h2's capture:\n" << captured_;
    if (application.copied) {
        // The near-misses went first: once the matching frames are counted
        // any near-miss copied would be too.
        const int64_t want = before + static_cast<int64_t>(row.matching.size());
        int64_t now = 0;
        TestWaitUntil(
            [&] {
                now = CpuReceived();
                return now >= want;
            },
            5s, 200ms);
        EXPECT_EQ(now - before, want - before) << "frames the CPU received";
    }
    EXPECT_TRUE(Done(application.remove, classifier));
    EXPECT_TRUE(Done({"destroy classifier=N"}, classifier));
}

// Every IP frame h2 received in the whole run, 300 ms past the last round,
// had arrived while its round was read: none came late down a slower path.
void M4CoreClassifierPeersTest::LateFrames()
{
    int status = -1;
    watch_->Wait(300ms, &status);
    watch_.reset();
    std::string shown;
    ASSERT_TRUE(Host(H2).Run({"tcpdump", "-r", WatchFile(), "-nn", "-v"}, &shown, 30s)) << shown;
    const arrivedT all = arrived_f(shown);
    std::string missed;  // by the whole run's capture, which then shows nothing sure
    for (const roundT &round : rounds_)
        for (uint32_t id = round.first; id < round.first + round.frames; id++) {
            EXPECT_FALSE(all.count(id) != 0 && round.arrived.count(id) == 0)
                << round.what << ": the frame of IP id " << id << " reached h2 after its round";
            if (all.count(id) == 0 && round.arrived.count(id) != 0)
                missed += " " + std::to_string(id);
        }
    EXPECT_EQ(missed, "") << "IP ids the rounds saw and the whole run's capture lacks";
}

TEST_F(M4CoreClassifierPeersTest, RulesOnEachFieldKindTakeTheirFramesAndNotTheNearMisses)
{
    if (const std::string why = Start(); !why.empty()) {
        if (!unit_.missing.empty())
            GTEST_SKIP() << why;
        FAIL() << why;
    }
    for (const applicationT &application : APPLICATIONS) {
        SCOPED_TRACE(application.name);
        ASSERT_TRUE(Done(application.setUp));
        for (uint32_t r = 0; r < ROWS.size(); r++)
            Check(application, r);
        ASSERT_TRUE(Done(application.takeDown));
    }
    LateFrames();
}

}  // namespace
