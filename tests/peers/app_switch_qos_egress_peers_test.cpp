// The chip QoS egress against real traffic: board 255 started in the test
// process over the switch-chip model on its threads, device 0's ports 0 to
// 3 attached to veths of hosts h1 to h4 (qos_peers_hosts.h), h3's port
// forced to 10 Mbit/s full duplex so that a few Mbit/s from two hosts
// congest it. The test plays the QoS module: its start-up defaults first
// (class-of-service maps, every port's queue settings, the default RED
// curve and tail drop), then the requests of each check through
// switchQosUpdate. Hosts send paced raw frames, tagged with a VLAN
// priority where a check needs one, or iperf3 UDP flows; h3 measures what
// arrives per UDP port, the model's egress counters and GET 1304 show the
// queues. Storm protection
// runs on the switch layer's 100 ms timers, which the test's main loop
// ticks on the real clock; its log events are read from the log's ring.
// As root with iperf3 and tcpdump; skipped otherwise.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "class.h"
#include "classint.h"
#include "log.h"
#include "pssVekAppIntWa.h"
#include "qos_port_unit.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qos_peers_hosts.h"
#include "qos_peers_unit.h"
#include "swiportlink.h"
#include "swiportop.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "swiqos.h"
#include "switchkit_egress.h"
#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_model.h"
#include "switchkit_red.h"
#include "switchkit_vlan.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmxmain.h"
#include "swmxqos.h"
#include "swmxqosint.h"
#include "swmxqsp.h"
#include "sys.h"
#include "utltimer.h"
#include "vlan.h"

namespace {

using namespace std::chrono_literals;
using namespace qospeers;

constexpr uint32_t NA = SWMX_QOS_NOT_APPLICABLE;
constexpr uint32_t NONE = SWMX_QOS_NONE;
constexpr uint32_t QUEUES = 8;
constexpr uint32_t H3 = 2;        // h3's device port: the congested egress
constexpr uint16_t VLAN_TAGGED = 10;  // every port a tagged member
constexpr int32_t UNTAGGED = -1;
// The QoS module's start-up maps: priority of traffic classes 0 to 7, and
// traffic class of priorities 0 to 7.
constexpr std::array<uint32_t, 8> TC_TO_PRIORITY{1, 2, 0, 3, 4, 5, 6, 7};
constexpr std::array<uint32_t, 8> PRIORITY_TO_TC{2, 0, 1, 3, 4, 5, 6, 7};
constexpr std::array<uint32_t, 8> IDENTITY{0, 1, 2, 3, 4, 5, 6, 7};
// A port's queue defaults: length 128, no shaper, strict, weight 6.
constexpr uint32_t DEFAULT_LENGTH = 128;
constexpr uint32_t DEFAULT_WEIGHT = 6;
// The default RED curve of the gigabit ports and the curve a check makes.
constexpr uint32_t GIGABIT_RED = 1;
constexpr uint32_t SPEED_CLASS_GIGABIT = 3;
constexpr uint32_t CHECK_RED = 2;
// The log's identity of storm protection's events.
constexpr uint32_t LOG_MODULE_SWITCH = 87;
constexpr uint32_t LOG_TYPE_SWI = 66;
constexpr uint32_t LOG_SUBTYPE_QOSSP = 8;
constexpr uint32_t LOG_SEVERITY_QOSSP = 6;

// Measures the UDP frames to each of a list of destination ports on eth0,
// tagged or not (the kernel hands a tag over beside the frame): says
// "ready", then, once traffic stopped for half a second after the file
// `done` appeared (sendersDoneT) or `seconds` have passed, prints for each port "port P frames N bytes B window W prio L"
// with its frames and frame bytes (the tag counted), the frame bytes that
// arrived from `skip` to `skip + span` seconds after the first frame of any
// port, and the VLAN priorities seen (- untagged).
constexpr char FRAME_RATE[] =
    "import os, socket, struct, sys, time\n"
    "ports = [int(p) for p in sys.argv[1].split(',')]\n"
    "seconds, skip, span, done = float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]\n"
    "s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(3))\n"
    "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)\n"
    "s.setsockopt(263, 8, 1)\n"
    "s.bind(('eth0', 0))\n"
    "s.settimeout(0.1)\n"
    "print('ready', flush=True)\n"
    "seen = {p: [0, 0, 0, set()] for p in ports}\n"
    "end, first, last = time.time() + seconds, None, None\n"
    "while time.time() < end:\n"
    "    if senders_done(time.time(), last):\n"
    "        break\n"
    "    try:\n"
    "        f, anc, flags, a = s.recvmsg(4096, socket.CMSG_SPACE(20))\n"
    "    except socket.timeout:\n"
    "        continue\n"
    "    if a[2] == socket.PACKET_OUTGOING:\n"
    "        continue\n"
    "    prio = '-'\n"
    "    for level, kind, data in anc:\n"
    "        if level == 263 and kind == 8 and len(data) >= 20:\n"
    "            status, _, _, _, _, tci = struct.unpack('IIIHHH', data[:18])\n"
    "            if status & 0x10:\n"
    "                prio = str(tci >> 13)\n"
    "    at = 14\n"
    "    if f[12:14] == b'\\x81\\x00':\n"
    "        prio, at = str(f[14] >> 5), 18\n"
    "    if f[at - 2:at] != b'\\x08\\x00' or f[at + 9] != 17:\n"
    "        continue\n"
    "    l4 = at + (f[at] & 15) * 4\n"
    "    p = int.from_bytes(f[l4 + 2:l4 + 4], 'big')\n"
    "    if p not in seen:\n"
    "        continue\n"
    "    now = time.time()\n"
    "    if first is None:\n"
    "        first = now\n"
    "    size = len(f) + (4 if prio != '-' and at == 14 else 0)\n"
    "    r = seen[p]\n"
    "    r[0] += 1\n"
    "    r[1] += size\n"
    "    if first + skip <= now < first + skip + span:\n"
    "        r[2] += size\n"
    "    r[3].add(prio)\n"
    "    last = now\n"
    "for p in ports:\n"
    "    r = seen[p]\n"
    "    seen_prio = ''.join(sorted(r[3])) or 'none'\n"
    "    print('port %d frames %d bytes %d window %d prio %s' % (p, r[0], r[1], r[2], seen_prio))\n";

// One sender: from host `from` to UDP port `port` of host `to`.
struct flowT {
    uint32_t from;
    uint32_t port;
    uint32_t kbps;  // of frame bytes; 0 back to back
    int32_t vid = UNTAGGED;
    uint32_t priority = 0;
    uint32_t size = IPERF_PAYLOAD;  // payload bytes
    uint32_t count = 0;             // 0: for the whole time
    uint32_t tos = 0;
    std::string mac = "";           // the destination; empty: host `to`'s
    std::string address = "";       // the destination address; empty: host `to`'s
};

// What host `to` received of one destination port.
struct receivedT {
    uint64_t frames = 0;
    uint64_t bytes = 0;
    uint64_t window = 0;  // bytes inside the measuring window
    std::string priorities;
    double WindowKbps(double span) const { return static_cast<double>(window) * 8 / 1000 / span; }
};

class AppSwitchQosEgressPeersTest : public qosPeersFixture {
protected:
    static void SetUpTestSuite()
    {
        logRingKeep(true);
        if (!SuiteStart("qeg", true))
            return;
        broken_ = Main([] { return Vlans(); });
        if (!broken_.empty())
            return;
        // h3's port at 10 Mbit/s full duplex, negotiation off.
        Main([] {
            switchPortSetSpeedMode(Port(H3), 0, SWITCH_SPEED_10, 2, 0);
            return 0;
        });
        if (!Until([] { return switchPortIsLinkUp(Port(H3)) != 0; })) {
            broken_ = "h3's port did not come back at 10 Mbit/s";
            return;
        }
        defaults_ = Main([] { return StartUpDefaults(); });
        // Every host is learnt on its port in both VLANs: each sends to h1,
        // h1 to h2, all at once, until the database holds all of them.
        std::vector<flowT> learning;
        std::vector<std::array<uint8_t, 6>> macs;
        for (uint32_t n = 1; n <= HOSTS; ++n) {
            std::array<uint8_t, 6> &mac = macs.emplace_back();
            if (std::sscanf(net_->Mac(n).c_str(), "%hhx:%hhx:%hhx:%hhx:%hhx:%hhx", &mac[0], &mac[1], &mac[2],
                            &mac[3], &mac[4], &mac[5]) != 6) {
                broken_ = "h" + std::to_string(n) + "'s MAC address unread";
                return;
            }
            for (int32_t vid : {int32_t{VLAN_TAGGED}, UNTAGGED}) {
                learning.push_back({n, 9, 0, vid, 0, 100, 2});
                if (n == 1) {
                    learning.back().mac = net_->Mac(2);
                    learning.back().address = HostAddress(2);
                }
            }
        }
        bool learnt = false;
        SentUntil(1, learning, 2, [&] {
            learnt = Until([&] {
                for (const auto &mac : macs)
                    for (uint16_t vid : {uint16_t{1}, VLAN_TAGGED})
                        if (uint32_t index = 0; gtLkupMacEntry(vid, mac.data(), &index) != GT_OK)
                            return false;
                return true;
            });
        });
        if (!learnt) {
            broken_ = "the hosts were not learnt in VLANs 1 and 10";
            return;
        }
        ready_ = true;
    }
    static void TearDownTestSuite() { SuiteStop(); }
    void SetUp() override
    {
        qosPeersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Main([] {
            logRecordedTake();
            return 0;
        });
    }
    // Takes off what the check made: storm records, policies, classifiers;
    // then h3's queues, the maps and the drop mode back to the defaults.
    void TearDown() override
    {
        if (!ready_)
            return;
        for (auto [k, tc] : storms_)
            Storm(k, tc, {0, 3, -1, -3, -1});
        PoliciesAndClassifiersRemove();
        Main([] {
            for (uint32_t k = 0; k < HOSTS; ++k)
                switchPortOperEnable(Port(k), 0);
            std::string failed;
            PortDefaults(H3, &failed);
            Request(&failed, "900", SWMX_QOS_SET, SWMX_QOS_PID_TC_TO_PRIORITY, NA, TC_TO_PRIORITY.data());
            Request(&failed, "950", SWMX_QOS_SET, SWMX_QOS_PID_PRIORITY_TO_TC, NA, PRIORITY_TO_TC.data());
            EXPECT_EQ(failed, "") << "the defaults again";
            return 0;
        });
    }

    // VLAN 1 untagged and VLAN 10 tagged on the four ports, the ports
    // forwarding; the failure, empty when done.
    static std::string Vlans()
    {
        switchPortMapT members{};
        if (std::string failed = PortsForward(&members); !failed.empty())
            return failed;
        for (auto [vid, name] : {std::pair<uint16_t, const char *>{1, "default"}, {VLAN_TAGGED, "tagged"}}) {
            vlanKeyT key{};
            std::snprintf(key.name, sizeof key.name, "%s", name);
            key.vid = vid;
            // The VLAN module's record too: storm protection's VLAN action
            // goes through it.
            vlanRecordT *record = vlanGetVlanPt(vid);
            int32_t status = 0;
            if (record == nullptr)
                record = vlanCreate(&key, 1, VLAN_TYPE_PORT, &status);
            if (record == nullptr)
                return "VLAN " + std::to_string(vid) + " not made: " + std::to_string(status);
            key = vlanKeyOf(record);
            const bool tagged = vid == VLAN_TAGGED;
            (tagged ? record->taggedPorts : record->untaggedPorts) = members;
            if (switchVlanSetPortMap(&key, tagged ? &switchPortMapEmpty_g : &members,
                                     tagged ? &members : &switchPortMapEmpty_g) != 1)
                return "VLAN " + std::to_string(vid) + " not set";
        }
        return "";
    }
    // A request added to the failures' text unless it answered 0.
    static void Request(std::string *failed, const std::string &what, uint32_t action, uint32_t parameter,
                        uint32_t k, const void *value, uint32_t red = NA)
    {
        const int32_t result = Qos(action, parameter, k, NA, NA, value, red);
        if (result != 0 && failed->size() < 400)
            *failed += what + ": " + std::to_string(result) + "; ";
    }
    // SET 1300..1303 of one queue of port k.
    static int32_t QueueSet(uint32_t parameter, uint32_t k, uint32_t queue, uint32_t word)
    {
        const swmxQosQueueValueT value{queue, &word};
        return Qos(SWMX_QOS_SET, parameter, k, NA, NA, &value);
    }
    // SET 305..314 of one queue of a RED curve.
    static int32_t RedSet(uint32_t parameter, uint32_t red, uint32_t queue, uint32_t word)
    {
        const swmxQosQueueValueT value{queue, &word};
        return Qos(SWMX_QOS_SET, parameter, NA, NA, NA, &value, red);
    }
    // SET 1000 and 1100..1103: the map, the key (traffic class or DSCP),
    // its bandwidth class and the new value.
    static int32_t MapSet(uint32_t parameter, uint32_t selector, uint32_t first, uint32_t bandwidthClass,
                          uint32_t word)
    {
        const swmxQosMapEntryValueT value{selector, first, bandwidthClass, &word};
        return Qos(SWMX_QOS_SET, parameter, NA, NA, NA, &value);
    }
    static int32_t PortWord(uint32_t parameter, uint32_t k, uint32_t word)
    {
        return Qos(SWMX_QOS_SET, parameter, k, NA, NA, &word);
    }
    // A port's queue settings as the QoS module's start-up sends them.
    static void PortDefaults(uint32_t k, std::string *failed)
    {
        const std::pair<uint32_t, uint32_t> settings[] = {{SWMX_QOS_PID_QUEUE_LENGTH, DEFAULT_LENGTH},
                                                          {SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH, NONE},
                                                          {SWMX_QOS_PID_QUEUE_SCHEDULER, 0},
                                                          {SWMX_QOS_PID_QUEUE_WRR_WEIGHT, DEFAULT_WEIGHT}};
        for (uint32_t q = 0; q < QUEUES; ++q)
            for (auto [parameter, word] : settings)
                if (const int32_t result = QueueSet(parameter, k, q, word); result != 0)
                    *failed += std::to_string(parameter) + " queue " + std::to_string(q) + ": " +
                               std::to_string(result) + "; ";
        for (auto [parameter, word] : {std::pair<uint32_t, uint32_t>{SWMX_QOS_PID_PORT_DEFAULT_QUEUE, 2},
                                       {SWMX_QOS_PID_PORT_QUEUE_OVERRIDE, 0},
                                       {SWMX_QOS_PID_PORT_RED, NONE}})
            if (const int32_t result = PortWord(parameter, k, word); result != 0)
                *failed += std::to_string(parameter) + ": " + std::to_string(result) + "; ";
        // The module's own copy, which a port set up again takes back.
        Main([k] {
            qosHwSettings_g.portQueue[Port(k)] = qosPortQueueT{2, 0, NONE, Port(k)};
            return 0;
        });
    }
    // The QoS module's start-up: the DSCP maps (premarking with bandwidth
    // class 1, remarking with classes 1 to 3: the same DSCP and class,
    // queue 0, priority 0), priority 0 for every traffic class and
    // bandwidth class, the gigabit default RED curve (thresholds 102400 and
    // 128000, factor 1, averaging 9), every port's queue defaults with tail
    // drop, then the two priority maps; the failures, empty when every
    // request was taken.
    static std::string StartUpDefaults()
    {
        std::string failed;
        qosInitialised_g = 0;
        const auto dscpMap = [&](uint32_t selector, uint32_t dscp, uint32_t bandwidthClass) {
            const std::pair<uint32_t, uint32_t> fields[] = {{SWMX_QOS_PID_DSCP_NEW_DSCP, dscp},
                                                            {SWMX_QOS_PID_DSCP_NEW_BW_CLASS, bandwidthClass},
                                                            {SWMX_QOS_PID_DSCP_NEW_QUEUE, 0},
                                                            {SWMX_QOS_PID_DSCP_NEW_PRIORITY, 0}};
            for (auto [parameter, word] : fields)
                if (const int32_t result = MapSet(parameter, selector, dscp, bandwidthClass, word);
                    result != 0 && failed.size() < 400)
                    failed += std::to_string(parameter) + " dscp " + std::to_string(dscp) + ": " +
                              std::to_string(result) + "; ";
        };
        for (uint32_t dscp = 0; dscp < 64; ++dscp)
            dscpMap(0, dscp, 1);
        for (uint32_t bandwidthClass = 1; bandwidthClass <= 3; ++bandwidthClass)
            for (uint32_t dscp = 0; dscp < 64; ++dscp)
                dscpMap(1, dscp, bandwidthClass);
        for (uint32_t tc = 0; tc < QUEUES; ++tc)
            for (uint32_t bandwidthClass = 1; bandwidthClass <= 3; ++bandwidthClass)
                if (const int32_t result = MapSet(SWMX_QOS_PID_TC_DP_PRIORITY, 0, tc, bandwidthClass, 0);
                    result != 0 && failed.size() < 400)
                    failed += "1000 tc " + std::to_string(tc) + ": " + std::to_string(result) + "; ";
        Request(&failed, "ADD 300", SWMX_QOS_ADD, SWMX_QOS_PID_RED_CURVE, NA, nullptr, GIGABIT_RED);
        const std::pair<uint32_t, uint32_t> curve[] = {{305, 9},      {306, 102400}, {307, 128000}, {308, 1},
                                                       {309, 102400}, {310, 128000}, {311, 1},      {312, 102400},
                                                       {313, 128000}, {314, 1}};
        for (uint32_t q = 0; q < QUEUES; ++q)
            for (auto [parameter, word] : curve)
                if (const int32_t result = RedSet(parameter, GIGABIT_RED, q, word); result != 0 && failed.size() < 400)
                    failed += std::to_string(parameter) + " queue " + std::to_string(q) + ": " +
                              std::to_string(result) + "; ";
        qosUnitDefaultRedSet(SPEED_CLASS_GIGABIT, GIGABIT_RED);
        for (uint32_t k = 0; k < HOSTS; ++k)
            PortDefaults(k, &failed);
        Request(&failed, "900", SWMX_QOS_SET, SWMX_QOS_PID_TC_TO_PRIORITY, NA, TC_TO_PRIORITY.data());
        Request(&failed, "950", SWMX_QOS_SET, SWMX_QOS_PID_PRIORITY_TO_TC, NA, PRIORITY_TO_TC.data());
        qosInitialised_g = 1;
        return failed;
    }

    // GET 1304 of port k with the queues wanted; -1 in every word on failure.
    static swmxQosPortQueueLengthsT Lengths(uint32_t k, std::initializer_list<uint32_t> wanted)
    {
        swmxQosPortQueueLengthsT lengths{};
        for (uint32_t q : wanted)
            lengths.queues[q].wanted = 1;
        if (Qos(SWMX_QOS_GET, SWMX_QOS_PID_QUEUE_LENGTHS, k, NA, NA, &lengths) != 0) {
            lengths.portLength = lengths.portLimit = NONE;
            for (auto &queue : lengths.queues)
                queue.length = queue.limit = NONE;
        }
        return lengths;
    }
    // The model's counters of one queue of h3's port.
    static switchKitEgressCountersT Counted(uint32_t queue, uint32_t k = H3)
    {
        switchKitEgressCountersT counters{};
        EXPECT_EQ(SwitchKitEgressCountersGet(0, static_cast<uint8_t>(k), static_cast<uint8_t>(queue), &counters),
                  GT_OK);
        return counters;
    }

    // What host `to` received of each flow's destination port while the
    // flows ran for `seconds` at once (`during` runs meanwhile on this
    // thread); the window is from `skip` to `skip + span` seconds after the
    // first frame arrived. The meter listens at most `listen` seconds (0:
    // the flows' time and 8 more).
    static std::map<uint32_t, receivedT> Offer(uint32_t to, const std::vector<flowT> &flows, double seconds,
                                               const std::function<void()> &during = {}, double skip = 0.5,
                                               double span = 2.0, double listen = 0)
    {
        return Sent(to, flows, seconds, during, false, skip, span, listen);
    }
    // The flows (of a storm, say), ended as soon as `during` returns (the
    // check saw what it waits for) or `seconds` have passed; what arrived
    // is not wanted, so the meter is not waited for.
    static void SentUntil(uint32_t to, const std::vector<flowT> &flows, double seconds,
                           const std::function<void()> &during)
    {
        Sent(to, flows, seconds, during, true, 0.5, 2.0, 0);
    }
    // Offer's and SentUntil's flows: the senders end by themselves, or
    // when `during` returns if `endWithDuring`.
    static std::map<uint32_t, receivedT> Sent(uint32_t to, const std::vector<flowT> &flows, double seconds,
                                              const std::function<void()> &during, bool endWithDuring, double skip,
                                              double span, double listen)
    {
        std::map<uint32_t, receivedT> received;
        std::string list;
        for (const flowT &flow : flows)
            list += (list.empty() ? "" : ",") + std::to_string(flow.port);
        const sendersDoneT done;
        TestProcess meter({PYTHON, "-c", MeterProgram(FRAME_RATE), list, std::to_string(listen > 0 ? listen : seconds + 8),
                           std::to_string(skip), std::to_string(span), done.Path()},
                          &net_->Host(to));
        if (!meter.WaitForOutput("ready", 10s))
            return received;
        const std::string mac = net_->Mac(to);
        std::vector<std::unique_ptr<TestProcess>> sending;
        for (const flowT &flow : flows)
            sending.push_back(std::make_unique<TestProcess>(
                std::vector<std::string>{PYTHON, "-c", FRAME_SEND, flow.mac.empty() ? mac : flow.mac,
                                         HostAddress(flow.from), flow.address.empty() ? HostAddress(to) : flow.address,
                                         std::to_string(flow.port), std::to_string(flow.kbps), std::to_string(seconds),
                                         std::to_string(flow.size), std::to_string(flow.vid),
                                         std::to_string(flow.priority), std::to_string(flow.tos),
                                         std::to_string(flow.count)},
                &net_->Host(flow.from)));
        if (during)
            during();
        int status = -1;
        if (endWithDuring) {
            sending.clear();  // each sender killed as it goes, then the meter
            return received;
        }
        for (auto &sender : sending)
            sender->Wait(std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 10000), &status);
        done.Tell();
        std::string output;
        meter.Wait(std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 15000), &status, &output);
        for (const flowT &flow : flows) {
            const size_t at = output.find("port " + std::to_string(flow.port) + " ");
            if (at == std::string::npos)
                continue;
            std::istringstream words(output.substr(at));
            std::string word;
            receivedT &r = received[flow.port];
            words >> word >> word >> word >> r.frames >> word >> r.bytes >> word >> r.window >> word >> r.priorities;
        }
        return received;
    }
    // Frames from host `from` to host `to` (or broadcast) at a UDP port,
    // untagged or in VLAN 10: how many of `count` arrived.
    static uint64_t Through(uint32_t from, uint32_t to, uint32_t port, int32_t vid = UNTAGGED, bool broadcast = false,
                            uint32_t count = 5)
    {
        flowT flow{from, port, 200, vid, 0, 100, count};
        if (broadcast)
            flow.mac = "ff:ff:ff:ff:ff:ff";
        return Offer(to, {flow}, 1, {}, 0.5, 2.0, 2.5)[port].frames;
    }

    // A policy on port k whose traffic class tc has flow group 1 with the
    // classifier: ADD 10, 100, 200 and 205 in the QoS module's order.
    static testing::AssertionResult PolicyWithClass(uint32_t k, uint32_t tc, uint32_t classifier)
    {
        if (PolicyOf(k) == nullptr)
            if (const int32_t result = Qos(SWMX_QOS_ADD, SWMX_QOS_PID_POLICY, k); result != 0)
                return testing::AssertionFailure() << "ADD 10 on port " << k << ": " << result;
        const std::pair<const char *, uint32_t> steps[] = {
            {"ADD 100", SWMX_QOS_PID_TC}, {"ADD 200", SWMX_QOS_PID_FG}, {"ADD 205", SWMX_QOS_PID_CLASSIFIER}};
        for (auto [step, parameter] : steps) {
            const int32_t result = Qos(SWMX_QOS_ADD, parameter, k, tc, parameter == SWMX_QOS_PID_TC ? NA : 1,
                                       parameter == SWMX_QOS_PID_CLASSIFIER ? &classifier : nullptr);
            if (result != 0)
                return testing::AssertionFailure() << step << " on port " << k << ": " << result;
        }
        return testing::AssertionSuccess();
    }
    // Traffic class tc of h1's port taking what classifier `rule` matches:
    // broadcasts, or VLAN 10's frames.
    testing::AssertionResult StormClass(uint32_t rule, uint32_t tc, bool vlan)
    {
        const uint32_t made = Classifier(rule, [vlan](classRuleT *rule) {
            rule->layer2Params = vlan ? CLASS_L2_VLAN_SET : CLASS_L2_MACTYPE_SET;
            rule->vlan = vlan ? VLAN_TAGGED : 0;
            rule->macType = vlan ? 0 : CLASS_MACTYPE_L2BCAST;
        });
        if (made != 1)
            return testing::AssertionFailure() << "classifier " << rule << " not made";
        return PolicyWithClass(0, tc, rule);
    }
    // SET 128 of traffic class tc on port k: status, action, rate, timeout,
    // window.
    int32_t Storm(uint32_t k, uint32_t tc, const std::array<int32_t, 5> &words)
    {
        if (words[0] == 1 && std::find(storms_.begin(), storms_.end(), std::pair{k, tc}) == storms_.end())
            storms_.push_back({k, tc});
        return Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_STORM, k, tc, NA, words.data());
    }
    // The log's storm protection events since the last call, as texts;
    // events of another identity are named as such.
    static std::vector<std::string> StormEvents()
    {
        const std::vector<logRecordedT> records = Main([] { return logRecordedTake(); });
        std::vector<std::string> texts;
        for (const logRecordedT &record : records) {
            if (record.text.find("Storm Protection") == std::string::npos)
                continue;
            const bool identity = record.module == LOG_MODULE_SWITCH && record.type == LOG_TYPE_SWI &&
                                  record.subtype == LOG_SUBTYPE_QOSSP &&
                                  (record.severity & LOG_SEVERITY_MASK) == LOG_SEVERITY_QOSSP;
            texts.push_back(identity ? record.text
                                     : "module " + std::to_string(record.module) + " type " +
                                           std::to_string(record.type) + ": " + record.text);
        }
        return texts;
    }
    static std::string PortName(uint32_t k)
    {
        return std::to_string(Main([k] { return switchPortGetDisplayNum(Port(k)); }));
    }
    // A broadcast storm from h1 at kbps for seconds, untagged or in VLAN 10;
    // with `during`, ended as soon as it returns.
    static void Broadcast(uint32_t kbps, double seconds, int32_t vid = UNTAGGED,
                          const std::function<void()> &during = {})
    {
        flowT storm{1, 7, kbps, vid};
        storm.mac = "ff:ff:ff:ff:ff:ff";
        storm.address = "198.18.1.255";
        if (during)
            SentUntil(2, {storm}, seconds, during);
        else
            Offer(2, {storm}, seconds);
    }
    // Whether h1's eth0 shows NO-CARRIER.
    static bool NoCarrier()
    {
        std::string shown;
        net_->Host(1).Run({"ip", "link", "show", "eth0"}, &shown);
        return shown.find("NO-CARRIER") != std::string::npos;
    }
    // The rate h3's 10 Mbit/s port carries in frame bytes of `frame`-byte
    // frames: the wire adds preamble, gap and check sequence to each.
    static double PortKbps(uint32_t frame) { return 10000.0 * frame / (frame + 24); }

    static inline std::string defaults_;
    std::vector<std::pair<uint32_t, uint32_t>> storms_;
};

// Tagged frames of 1400 bytes of payload leave h3's port in VLAN 10.
constexpr uint32_t TAGGED_FRAME = IPERF_PAYLOAD + FRAME_OVERHEAD + 4;
constexpr uint32_t UNTAGGED_FRAME = IPERF_PAYLOAD + FRAME_OVERHEAD;

// The start-up defaults reach the chips through the device that owns the
// switch-wide tables; the second device answers 2 to a switch-wide request
// without calling the kit. RED curve ids and queue words are checked, a
// RED field change reaches one queue's profile only, and a queue length
// reads back in whole units of 16 descriptors.
TEST_F(AppSwitchQosEgressPeersTest, TheDefaultsAndSwitchWideRequestsReachTheOwnerDeviceOnly)
{
    EXPECT_EQ(defaults_, "");
    ASSERT_NE(switchInstTable_g[1], nullptr) << "board 255's second device";
    EXPECT_EQ(Main([] { return swmxDevTable[0]->globalConfigOwner; }), 1u);
    EXPECT_EQ(Main([] { return swmxDevTable[1]->globalConfigOwner; }), 0u);
    Main([] {
        SwitchKitCallLogClear();
        return 0;
    });
    swmxQosInfoT map{SWMX_QOS_SET, NA, NA, NA, NA, NA, NA, SWMX_QOS_PID_TC_TO_PRIORITY,
                     reinterpret_cast<uintptr_t>(TC_TO_PRIORITY.data()), SWITCH_CONSOLE};
    EXPECT_EQ(Main([&] { return swmxQosUpdate(switchInstTable_g[1], &map); }), SWMX_QOS_NOT_HERE);
    swmxQosInfoT curve{SWMX_QOS_ADD, NA, NA, NA, NA, NA, CHECK_RED, SWMX_QOS_PID_RED_CURVE, 0, SWITCH_CONSOLE};
    EXPECT_EQ(Main([&] { return swmxQosUpdate(switchInstTable_g[1], &curve); }), SWMX_QOS_NOT_HERE);
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("gcosSetTc2UserPrio") +
                               qosPeersUnit::KitCalls("gtTxPortConfigTrafficClassDropProfileSet"); }),
              0u)
        << "no kit call from the second device";

    EXPECT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_RED_CURVE, NA, NA, NA, nullptr, 5), SWMX_QOS_BAD_RED_CURVE);
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_RED_CURVE, NA, NA, NA, nullptr, CHECK_RED), 0);
    ASSERT_EQ(RedSet(306, CHECK_RED, 2, 12800), 0);
    kitDropProfileT changed{}, other{};
    ASSERT_EQ(SwitchKitTestDropProfileGet(CHECK_RED - 1, 2, &changed), GT_OK);
    ASSERT_EQ(SwitchKitTestDropProfileGet(CHECK_RED - 1, 3, &other), GT_OK);
    EXPECT_EQ(changed.startThreshold[0], 50u) << "class 1 of queue 2";
    EXPECT_EQ(changed.startThreshold[1], 60u);
    EXPECT_EQ(changed.stopThreshold[0], 120u);
    EXPECT_EQ(other.startThreshold[0], 100u) << "queue 3 keeps the default profile";
    EXPECT_EQ(RedSet(306, CHECK_RED, 8, 12800), SWMX_QOS_BAD_ARGUMENT) << "queue 8";
    EXPECT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_LENGTH, H3, 8, 64), SWMX_QOS_BAD_ARGUMENT) << "queue 8";

    ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_LENGTH, H3, 2, 100), 0);
    const swmxQosPortQueueLengthsT lengths = Lengths(H3, {2, 3});
    EXPECT_EQ(lengths.queues[2].limit, 96u) << "100 descriptors in units of 16";
    EXPECT_EQ(lengths.queues[3].limit, DEFAULT_LENGTH);
    EXPECT_EQ(lengths.queues[2].length, 0u);
    EXPECT_EQ(lengths.queues[4].limit, 0u) << "a queue not wanted keeps its words";
}

// Strict priority: 8 Mbit/s of priority 7 (queue 7) and 8 Mbit/s of
// priority 0 (queue 2) into h3's 10 Mbit/s port: queue 7 arrives whole,
// queue 2 gets the rest and stands at its limit while queue 7 stays short.
TEST_F(AppSwitchQosEgressPeersTest, StrictPriorityServesTheHighestQueueFirst)
{
    // The queues read ten times a tenth of a second apart from 1 s into the
    // 3 s of load, once they have settled. One reading is one instant: a
    // sender or the chip's thread that lost the CPU for a few tens of
    // milliseconds under load brings that time's frames at once, and queue 7
    // holds them until the port has sent them. The middle reading of each
    // queue is what the queue stands at over that second.
    std::vector<swmxQosPortQueueLengthsT> seen;
    const auto got = Offer(3, {{1, 5007, 8000, VLAN_TAGGED, 7}, {2, 5000, 8000, VLAN_TAGGED, 0}}, 3, [&] {
        std::this_thread::sleep_for(1000ms);
        for (int n = 0; n < 10; ++n, std::this_thread::sleep_for(100ms))
            seen.push_back(Lengths(H3, {2, 7}));
    });
    const double high = got.count(5007) ? got.at(5007).WindowKbps(2.0) : 0;
    const double low = got.count(5000) ? got.at(5000).WindowKbps(2.0) : 0;
    EXPECT_NEAR(high, 8000, 8000 * 0.15) << "priority 7";
    EXPECT_NEAR(low, PortKbps(TAGGED_FRAME) - 8000, (PortKbps(TAGGED_FRAME) - 8000) * 0.15 + 150) << "priority 0";
    ASSERT_EQ(seen.size(), 10u);
    std::string readings;
    for (const swmxQosPortQueueLengthsT &reading : seen)
        readings += std::to_string(reading.queues[2].length) + "/" + std::to_string(reading.queues[7].length) + " ";
    const auto middle = [&](uint32_t q) {
        std::vector<uint32_t> lengths;
        for (const swmxQosPortQueueLengthsT &reading : seen)
            lengths.push_back(reading.queues[q].length);
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        return lengths[lengths.size() / 2];
    };
    EXPECT_NEAR(middle(2), DEFAULT_LENGTH, 4) << "queue 2 at its limit; queues 2/7: " << readings;
    EXPECT_EQ(seen.back().queues[2].limit, DEFAULT_LENGTH);
    EXPECT_LT(middle(7), 16u) << "queue 7 short; queues 2/7: " << readings;
    EXPECT_GT(Counted(2).tailDropped, 0u);
    EXPECT_EQ(Counted(7).tailDropped, 0u);
}

// Weighted round robin: queues 1 and 3 in WRR group 1 with weights 30 and
// 10 share the congested port 3 : 1; equal weights share it evenly.
TEST_F(AppSwitchQosEgressPeersTest, WeightsShareTheCongestedPortInProportion)
{
    for (uint32_t q : {1u, 3u})
        ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_SCHEDULER, H3, q, 1), 0) << "SET 1302 of queue " << q;
    for (auto [first, second] : {std::pair{30u, 10u}, {10u, 10u}}) {
        ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_WRR_WEIGHT, H3, 1, first), 0);
        ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_WRR_WEIGHT, H3, 3, second), 0);
        const auto got = Offer(3, {{1, 5002, 8000, VLAN_TAGGED, 2}, {2, 5003, 8000, VLAN_TAGGED, 3}}, 3);
        const double one = got.count(5002) ? got.at(5002).WindowKbps(2.0) : 0;
        const double three = got.count(5003) ? got.at(5003).WindowKbps(2.0) : 0;
        ASSERT_GT(three, 0) << "queue 3 gets nothing";
        const double ratio = static_cast<double>(first) / second;
        EXPECT_NEAR(one / three, ratio, ratio * 0.15) << one << " : " << three;
        EXPECT_NEAR(one + three, PortKbps(TAGGED_FRAME), PortKbps(TAGGED_FRAME) * 0.15) << "together the port's rate";
    }
}

// A shaper of 2000 kbit/s on queue 5 caps a 5 Mbit/s flow of priority 5 on
// the otherwise idle port; -1 takes the shaper off without stopping the
// port's queues.
TEST_F(AppSwitchQosEgressPeersTest, AShaperCapsItsQueueAndMinusOneOnlyRemovesIt)
{
    ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH, H3, 5, 2000), 0) << "SET 1301";
    const auto shaped = Offer(3, {{1, 5005, 5000, VLAN_TAGGED, 5}}, 3);
    EXPECT_NEAR(shaped.count(5005) ? shaped.at(5005).WindowKbps(2.0) : 0, 2000, 200) << "capped";

    Main([] {
        SwitchKitCallLogClear();
        return 0;
    });
    ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH, H3, 5, NONE), 0) << "SET 1301 -1";
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("gtTxPortQueueTxEnable") +
                               qosPeersUnit::KitCalls("gtTxPortQueuesFlush"); }),
              0u)
        << "the queues were not stopped";
    EXPECT_EQ(Main([] { return qosPeersUnit::KitCalls("gtTxPortQShaperEnable"); }), 1u);
    const auto free = Offer(3, {{1, 5005, 5000, VLAN_TAGGED, 5}}, 3);
    EXPECT_NEAR(free.count(5005) ? free.at(5005).WindowKbps(2.0) : 0, 5000, 500) << "no longer capped";
}

// A queue limit of 16: of a burst of 100 back-to-back frames into the
// 10 Mbit/s port, about 16 arrive and what the port sent meanwhile; the
// model counts the rest as tail drops.
TEST_F(AppSwitchQosEgressPeersTest, AQueueLimitTailDropsWhatABurstLeavesOver)
{
    ASSERT_EQ(QueueSet(SWMX_QOS_PID_QUEUE_LENGTH, H3, 2, 16), 0) << "SET 1300";
    EXPECT_EQ(Lengths(H3, {2}).queues[2].limit, 16u);
    const switchKitEgressCountersT before = Counted(2);
    flowT burst{1, 5000, 0, UNTAGGED, 0, 512, 100};
    const auto got = Offer(3, {burst}, 2);
    const uint64_t arrived = got.count(5000) ? got.at(5000).frames : 0;
    EXPECT_GE(arrived, 16u);
    EXPECT_LE(arrived, 40u) << "only the queue's 16 and what left meanwhile";
    const switchKitEgressCountersT after = Counted(2);
    // The queue's counts: the burst's frames and whatever else the hosts'
    // stacks sent h3 meanwhile.
    EXPECT_GE(after.tailDropped - before.tailDropped, 100 - arrived);
    EXPECT_LE(after.tailDropped - before.tailDropped, 100 - arrived + 3);
    EXPECT_GE(after.transmitted - before.transmitted, arrived);
    EXPECT_LE(after.transmitted - before.transmitted, arrived + 3);
}

// RED: h3's port bound to curve 2 (default profile) in RED mode holds
// queue 2 near the class-1 thresholds under 16 Mbit/s, far below its limit
// of 128, and the model counts RED drops; red-coloured frames (bandwidth
// class 3, thresholds 20/60) go before class 1 (100/120). Tail drop again
// fills the queue to its limit.
TEST_F(AppSwitchQosEgressPeersTest, RedHoldsTheQueueNearItsThresholdsAndDropsRedFirst)
{
    ASSERT_EQ(Qos(SWMX_QOS_ADD, SWMX_QOS_PID_RED_CURVE, NA, NA, NA, nullptr, CHECK_RED), 0) << "ADD 300";
    SwitchKitTestRedSeed(108);
    const std::string traced = Traced([] { EXPECT_EQ(PortWord(SWMX_QOS_PID_PORT_RED, H3, CHECK_RED), 0); });
    EXPECT_NE(traced.find("swmxQosRed ("), std::string::npos) << traced;
    EXPECT_NE(traced.find("): Configuring port " + PortName(H3) + " to use G-RED 2"), std::string::npos) << traced;

    // The queue's length in descriptors at the class-1 thresholds.
    const double start = 100.0 * 256 / UNTAGGED_FRAME;
    const double stop = 120.0 * 256 / UNTAGGED_FRAME;
    const switchKitEgressCountersT before = Counted(2);
    std::vector<uint32_t> seen;
    // Ten samples a tenth of a second apart from 1 s into the load: the
    // second they span is the window the mean measures.
    const auto sample = [&] {
        std::this_thread::sleep_for(1000ms);  // the load's first second, while RED's average settles
        for (int n = 0; n < 10; ++n, std::this_thread::sleep_for(100ms))  // the samples' spacing
            seen.push_back(Lengths(H3, {2}).queues[2].length);
    };
    Offer(3, {{1, 5000, 8000}, {2, 5001, 8000}}, 3, sample);
    ASSERT_FALSE(seen.empty());
    const uint32_t most = *std::max_element(seen.begin(), seen.end());
    double mean = 0;
    for (uint32_t length : seen)
        mean += static_cast<double>(length) / seen.size();
    EXPECT_LT(most, 64u) << "well below the limit of 128";
    EXPECT_GT(mean, start * 0.5) << "near the thresholds " << start << " to " << stop;
    EXPECT_LT(mean, stop * 1.5) << "near the thresholds " << start << " to " << stop;
    const switchKitEgressCountersT after = Counted(2);
    EXPECT_GT(after.redDropped[0], before.redDropped[0]) << "RED drops of class 1";
    EXPECT_EQ(after.tailDropped, before.tailDropped) << "no tail drop";

    // h1's frames to 5001 coloured red by a conditioner with a tiny rate
    // that passes red and remarks the bandwidth class.
    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1));
    const std::array<uint32_t, 7> redder{0, 1, 20, 10, NONE, NONE, 1};
    ASSERT_EQ(Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_METER, 0, 1, NA, redder.data()), 0) << "SET 125";
    const switchKitEgressCountersT mixed = Counted(2);
    const auto got = Offer(3, {{1, 5001, 8000}, {2, 5000, 8000}}, 3);
    const switchKitEgressCountersT coloured = Counted(2);
    // Class 3 takes the drops. Class 1 loses only to bursts: a sender or the
    // chip's thread that lost the CPU under load brings tens of milliseconds
    // of both flows at once, which lifts the average past class 1's
    // thresholds (18 to 21 frames) too; a steady load drops none of it, six
    // busy loops on the unit's two cores an eighth of what class 3 loses. A
    // profile that told the classes apart no more would share the 6 Mbit/s
    // over the port's rate about evenly between them.
    const uint64_t redLost = coloured.redDropped[2] - mixed.redDropped[2];
    const uint64_t greenLost = coloured.redDropped[0] - mixed.redDropped[0];
    EXPECT_GT(redLost, 0u) << "class 3 dropped";
    EXPECT_LE(greenLost * 4, redLost) << "class 1 dropped only in bursts: " << greenLost << " of class 1, "
                                      << redLost << " of class 3";
    const double green = got.count(5000) ? got.at(5000).WindowKbps(2.0) : 0;
    EXPECT_NEAR(green, 8000, 8000 * 0.15) << "class 1 arrives whole";

    // Tail drop again, under two iperf3 flows of 8 Mbit/s.
    EXPECT_EQ(PortWord(SWMX_QOS_PID_PORT_RED, H3, NONE), 0) << "SET 1202 -1";
    const uint32_t payloadKbps = 8000 * IPERF_PAYLOAD / UNTAGGED_FRAME;
    std::array<flowReportT, 2> reports;
    std::thread first([&] { reports[0] = net_->Flow(1, 3, 5201, payloadKbps, 4); });
    std::thread second([&] { reports[1] = net_->Flow(2, 3, 5202, payloadKbps, 4); });
    uint32_t tail = 0;
    TestWaitUntil(
        [&] {
            tail = std::max(tail, Lengths(H3, {2}).queues[2].length);
            return tail >= DEFAULT_LENGTH - 4;
        },
        3s, 100ms);
    first.join();
    second.join();
    EXPECT_NEAR(tail, DEFAULT_LENGTH, 4) << "tail drop fills the queue";
    for (const flowReportT &report : reports) {
        EXPECT_TRUE(report.valid) << report.text;
        EXPECT_GT(report.lost, 0u) << report.text;
    }
}

// The switch-wide maps: the identity 950 map sends priority 0 to queue 0;
// 900 gives a tagged frame of traffic class 3 the priority it maps to; a
// premarking entry of DSCP 0 to 46 remarks the frames of a class that
// premarks by DSCP.
TEST_F(AppSwitchQosEgressPeersTest, TheMapsChooseTheQueueThePriorityAndTheDscp)
{
    ASSERT_EQ(Qos(SWMX_QOS_SET, SWMX_QOS_PID_PRIORITY_TO_TC, NA, NA, NA, IDENTITY.data()), 0) << "SET 950";
    swmxQosPortQueueLengthsT during{};
    Offer(3, {{1, 5000, 8000, VLAN_TAGGED, 0}, {2, 5001, 8000, VLAN_TAGGED, 0}}, 2.5, [&] {
        // The queues read 1.5 s into the load, once queue 0 stands at its
        // limit: the moment within the window is what is measured.
        std::this_thread::sleep_for(1500ms);
        during = Lengths(H3, {0, 2});
    });
    EXPECT_NEAR(during.queues[0].length, DEFAULT_LENGTH, 4) << "priority 0 fills queue 0";
    EXPECT_EQ(during.queues[2].length, 0u);
    ASSERT_EQ(Qos(SWMX_QOS_SET, SWMX_QOS_PID_PRIORITY_TO_TC, NA, NA, NA, PRIORITY_TO_TC.data()), 0);

    const auto dumped = [](uint32_t port) {
        return net_->Dumped(3, port, 3, [port] { Offer(3, {{1, port, 200, VLAN_TAGGED, 3, 100, 3}}, 1); }, true);
    };
    const std::string before = dumped(5003);
    EXPECT_NE(before.find("p 3,"), std::string::npos) << before;
    std::array<uint32_t, 8> moved = TC_TO_PRIORITY;
    moved[3] = 6;
    ASSERT_EQ(Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_TO_PRIORITY, NA, NA, NA, moved.data()), 0) << "SET 900";
    const std::string after = dumped(5004);
    EXPECT_NE(after.find("p 6,"), std::string::npos) << after;
    EXPECT_EQ(after.find("p 3,"), std::string::npos) << after;

    ASSERT_EQ(ClassifierUdp(1, 5001), 1u);
    ASSERT_TRUE(PolicyWithClass(0, 1, 1));
    ASSERT_EQ(Qos(SWMX_QOS_SET, SWMX_QOS_PID_TC_PREMARKING, 0, 1, NA, std::array<uint32_t, 1>{1}.data()), 0)
        << "SET 123 USEDSCP";
    ASSERT_EQ(MapSet(SWMX_QOS_PID_DSCP_NEW_DSCP, 0, 0, 1, 46), 0) << "SET 1100";
    const std::string marked = net_->Dumped(2, 5001, 3, [] { EXPECT_TRUE(net_->Send(1, 2, 5001, 0x00, 3)); });
    EXPECT_NE(marked.find("tos 0xb8"), std::string::npos) << marked;
    const std::string other = net_->Dumped(2, 5002, 3, [] { EXPECT_TRUE(net_->Send(1, 2, 5002, 0x00, 3)); });
    EXPECT_NE(other.find("tos 0x0,"), std::string::npos) << "the default class keeps DSCP 0; " << other;
    EXPECT_EQ(MapSet(SWMX_QOS_PID_DSCP_NEW_DSCP, 0, 0, 1, 0), 0);
}

// Storm protection, port disable: a broadcast storm above 1000 kbit/s on
// h1's port disables the port within about a second and logs it; once the
// 3 s timeout has passed, and not before, the port is enabled again and
// logged; a storm below the rate does nothing.
TEST_F(AppSwitchQosEgressPeersTest, AStormDisablesThePortUntilTheTimeout)
{
    constexpr int32_t TIMEOUT = 3;  // seconds
    ASSERT_TRUE(StormClass(1, 1, false));
    ASSERT_EQ(Storm(0, 1, {1, 1, 1000, TIMEOUT, 500}), 0) << "SET 128";

    Broadcast(500, 3);
    // Past the storm window (500 ms) after the storm below the rate: storm
    // protection had its last window to act in, and nothing must happen.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabled(Port(0)); }), 0u) << "below the rate";
    EXPECT_TRUE(StormEvents().empty());

    std::chrono::milliseconds took{0};
    std::chrono::steady_clock::time_point disabledAt;
    Broadcast(5000, 3, UNTAGGED, [&] {
        const auto begun = std::chrono::steady_clock::now();
        if (Until([] { return swmxQspPortIsDisabled(Port(0)) != 0; }, 3s)) {
            disabledAt = std::chrono::steady_clock::now();
            took = std::chrono::duration_cast<std::chrono::milliseconds>(disabledAt - begun);
        }
    });
    ASSERT_GT(took.count(), 0) << "the port was not disabled";
    EXPECT_LT(took.count(), 1800) << "about a second";
    EXPECT_EQ(Through(1, 2, 5001), 0u) << "h2 no longer receives from h1";
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has disabled port " + PortName(0)});

    EXPECT_TRUE(Until([] { return swmxQspPortIsDisabled(Port(0)) == 0; }, std::chrono::seconds(TIMEOUT + 8)))
        << "re-enabled";
    EXPECT_GE(std::chrono::steady_clock::now() - disabledAt, std::chrono::seconds(TIMEOUT) - 500ms)
        << "not before the timeout";
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has re-enabled port " + PortName(0)});
    EXPECT_EQ(Through(1, 2, 5001), 5u) << "traffic passes again";
}

// LINKDOWN takes the port's link down, so that h1 sees no carrier, and
// brings it back after the timeout.
TEST_F(AppSwitchQosEgressPeersTest, AStormTakesTheLinkDownUntilTheTimeout)
{
    ASSERT_TRUE(StormClass(1, 1, false));
    ASSERT_EQ(Storm(0, 1, {1, 0, 1000, 2, 500}), 0) << "SET 128 LINKDOWN";
    bool down = false;
    Broadcast(5000, 3, UNTAGGED, [&] { down = TestWaitUntil(NoCarrier, 3s, 100ms); });
    EXPECT_TRUE(down) << "h1 sees NO-CARRIER";
    EXPECT_EQ(Main([] { return switchPortIsLinkUp(Port(0)); }), 0u);
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has disabled port " + PortName(0)});
    EXPECT_TRUE(Until([] { return switchPortIsLinkUp(Port(0)) != 0; }, 8s)) << "the link back after 2 s";
    EXPECT_FALSE(NoCarrier());
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has re-enabled port " + PortName(0)});
    EXPECT_EQ(Through(1, 2, 5001), 5u);
}

// VLANDISABLE with a VLAN 10 classifier takes h1's port out of VLAN 10
// only, VLAN 1 keeps flowing, and the port returns to VLAN 10 after the
// timeout.
TEST_F(AppSwitchQosEgressPeersTest, AStormTakesThePortOutOfTheClassifiersVlan)
{
    ASSERT_TRUE(StormClass(1, 1, true));
    ASSERT_EQ(Storm(0, 1, {1, 2, 1000, 4, 500}), 0) << "SET 128 VLANDISABLE";
    bool out = false;
    Broadcast(5000, 3, VLAN_TAGGED, [&] {
        out = Until([] { return swmxQspPortIsDisabledByVlan(Port(0), VLAN_TAGGED) != 0; }, 3s);
    });
    ASSERT_TRUE(out) << "out of VLAN 10";
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabledByVlan(Port(0), 1); }), 0u);
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has disabled port " + PortName(0) +
                                                      " from VLAN 10"});
    // With ingress filtering off a known destination still reaches the
    // port across VLANs: VLAN 10's floods show its membership.
    EXPECT_EQ(Through(2, 1, 5001, VLAN_TAGGED, true), 0u) << "VLAN 10's broadcasts no longer reach h1";
    EXPECT_EQ(Through(2, 3, 5001, VLAN_TAGGED, true), 5u) << "but h3 still";
    EXPECT_EQ(Through(1, 2, 5001), 5u) << "VLAN 1 from h1 flows";
    EXPECT_TRUE(Until([] { return swmxQspPortIsDisabledByVlan(Port(0), VLAN_TAGGED) == 0; }, 8s));
    EXPECT_EQ(StormEvents(), std::vector<std::string>{"QoS Storm Protection has re-enabled port " + PortName(0) +
                                                      " for VLAN 10"});
    EXPECT_EQ(Through(2, 1, 5001, VLAN_TAGGED, true), 5u) << "back in VLAN 10";
}

// The hooks: while the action holds the port answers disabled; an
// operator's ENABLE SWITCH PORT, or ADD VLAN PORT for a VLAN action,
// releases it: storm protection neither acts on it nor restores it later.
TEST_F(AppSwitchQosEgressPeersTest, AnOperatorsEnableReleasesAStormDisabledPort)
{
    static constexpr int32_t TIMEOUT = 2;  // seconds
    // Past the moment the timeout would have restored the port, with a
    // margin for a loaded machine's timer ticks.
    const auto pastTheTimeout = [](std::chrono::steady_clock::time_point actedAt) {
        std::this_thread::sleep_until(actedAt + std::chrono::seconds(TIMEOUT) + 1000ms);
    };
    ASSERT_TRUE(StormClass(1, 1, false));
    ASSERT_EQ(Storm(0, 1, {1, 1, 1000, TIMEOUT, 500}), 0) << "SET 128 PORTDISABLE";
    bool disabled = false;
    auto actedAt = std::chrono::steady_clock::now();
    Broadcast(5000, 2, UNTAGGED, [&] {
        disabled = Until([] { return swmxQspPortIsDisabled(Port(0)) != 0; }, 2s);
        actedAt = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(disabled);
    StormEvents();
    EXPECT_EQ(Main([] { return switchPortOperEnable(Port(0), SWITCH_CONSOLE); }), 1u) << "ENABLE SWITCH PORT";
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabled(Port(0)); }), 0u) << "released";
    EXPECT_EQ(Through(1, 2, 5001), 5u);
    pastTheTimeout(actedAt);
    EXPECT_TRUE(StormEvents().empty()) << "a released port is not restored";

    ASSERT_EQ(Storm(0, 1, {0, 3, -1, -3, -1}), 0) << "storm protection off";
    ASSERT_TRUE(StormClass(2, 2, true));
    ASSERT_EQ(Storm(0, 2, {1, 2, 1000, TIMEOUT, 500}), 0) << "SET 128 VLANDISABLE";
    // A unicast storm in VLAN 10: the broadcast classifier of class 1
    // would take a broadcast one first.
    bool out = false;
    SentUntil(2, {{1, 7, 5000, VLAN_TAGGED}}, 2, [&] {
        out = Until([] { return swmxQspPortIsDisabledByVlan(Port(0), VLAN_TAGGED) != 0; }, 2s);
        actedAt = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(out);
    StormEvents();
    EXPECT_EQ(Main([] { return switchPortVlanEnable(Port(0), VLAN_TAGGED, SWITCH_VLAN_REASON_ADMIN, SWITCH_CONSOLE); }),
              1u)
        << "ADD VLAN PORT";
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabledByVlan(Port(0), VLAN_TAGGED); }), 0u) << "released";
    EXPECT_EQ(Through(2, 1, 5001, VLAN_TAGGED, true), 5u);
    pastTheTimeout(actedAt);
    EXPECT_TRUE(StormEvents().empty()) << "a released port is not restored";
}

// A trunk of h1's and h4's ports shares the policy: the storm disables
// both; h2's port joining the trunk is disabled with them, and h4's port,
// leaving during the action, is restored with the others after the timeout.
TEST_F(AppSwitchQosEgressPeersTest, ATrunkMemberJoiningGetsTheActionAndOneLeavingIsStillRestored)
{
    switchTrunkT *trunk = TrunkMake("qsp", {0, 3});
    ASSERT_NE(trunk, nullptr);
    // Storm protection and the trunk's policy go first, while the trunk has
    // its members.
    struct atExitT {
        std::function<void()> fn;
        ~atExitT() { fn(); }
    } gone{[this, trunk] {
        Storm(0, 1, {0, 3, -1, -3, -1});
        if (PolicyOf(0) != nullptr)
            EXPECT_EQ(Qos(SWMX_QOS_DELETE, SWMX_QOS_PID_POLICY, 0), 0) << "DELETE 10 of the trunk's policy";
        TrunkDestroy("qsp", trunk);
    }};
    ASSERT_TRUE(StormClass(1, 1, false));
    ASSERT_EQ(PolicyOf(3), PolicyOf(0)) << "the members share the trunk's policy";
    ASSERT_EQ(Storm(0, 1, {1, 1, 1000, 2, 500}), 0) << "SET 128 PORTDISABLE";
    bool disabled = false;
    Broadcast(5000, 2, UNTAGGED, [&] { disabled = Until([] { return swmxQspPortIsDisabled(Port(0)) != 0; }, 2s); });
    ASSERT_TRUE(disabled);
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabled(Port(3)); }), 1u) << "the other member too";

    ASSERT_TRUE(TrunkJoin(trunk, 1));
    EXPECT_EQ(Main([] { return swmxQspPortIsDisabled(Port(1)); }), 1u) << "the joining port gets the action";
    EXPECT_EQ(Main([] { return switchPortIsEnabled(Port(1)); }), 0u);

    EXPECT_TRUE(TrunkLeave(trunk, 3));
    StormEvents();
    EXPECT_TRUE(Until(
        [] {
            return switchPortIsEnabled(Port(0)) != 0 && switchPortIsEnabled(Port(1)) != 0 &&
                   switchPortIsEnabled(Port(3)) != 0;
        },
        9s))
        << "every port restored after the timeout";
    const std::vector<std::string> events = StormEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "QoS Storm Protection has re-enabled port " + PortName(3)),
              events.end())
        << "the port that left is restored";
    EXPECT_EQ(Through(1, 3, 5001), 5u) << "the trunk forwards again";
}

}  // namespace
