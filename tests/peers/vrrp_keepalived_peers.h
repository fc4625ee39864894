// A booted board-255 unit sharing virtual router 7 with Debian's keepalived
// (2.2.7) in a host namespace, for the files of vrrp_keepalived_*: vlan10
// 198.18.80.1/24 on front ports 1 and 2, where host k (198.18.80.2, front
// port 1) runs keepalived and host h3 (198.18.80.3, front port 2) uses
// 198.18.80.254 as its default gateway; vlan20 198.18.81.1/24 with host h4
// (198.18.81.2, front port 3) behind it. k forwards too (with a route to
// 198.18.81.0/24 through the unit), so h3's pings to h4 go through whoever
// is Master. keepalived runs as `-n -l -D -f FILE -p PIDFILE -r PIDFILE`,
// its log in a file of the suite's directory, and is ended by its pids;
// tcpdump captures the advertisements on the hosts, ping runs in the
// background with a bounded count. One unit for every test of a file, as
// root with keepalived and tcpdump installed; skipped otherwise.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "front_hosts_unit.h"
#include "test_unit.h"

inline constexpr uint32_t VRRP_PEER_HOST = 0;  // k, keepalived's host, front port 1
inline constexpr uint32_t VRRP_USER_HOST = 1;  // h3, front port 2
inline constexpr uint32_t VRRP_FAR_HOST = 2;   // h4 on vlan20, front port 3
inline constexpr uint32_t VRRP_HOSTS = 3;

inline constexpr char VRRP_UNIT_ADDRESS[] = "198.18.80.1";
inline constexpr char VRRP_PEER_ADDRESS[] = "198.18.80.2";
inline constexpr char VRRP_USER_ADDRESS[] = "198.18.80.3";
inline constexpr char VRRP_VIRTUAL_ADDRESS[] = "198.18.80.254";
inline constexpr char VRRP_FAR_GATEWAY[] = "198.18.81.1";
inline constexpr char VRRP_FAR_ADDRESS[] = "198.18.81.2";
inline constexpr char VRRP_VIRTUAL_MAC[] = "00:00:5e:00:01:07";
inline constexpr uint32_t VRRP_VRID = 7;
// Eight characters: plaintext authentication carries all of them.
inline constexpr char VRRP_PASSWORD[] = "gw8chars";

// The master-down interval at priority 100 with one-second advertisements
// (3 s and a skew of 6 tenths), and the advertisement interval.
inline constexpr std::chrono::milliseconds VRRP_MASTER_DOWN{3600};
inline constexpr std::chrono::milliseconds VRRP_ADVERT_INTERVAL{1000};
// Long enough for any change of Master between the unit and keepalived on
// a loaded machine.
inline constexpr std::chrono::seconds VRRP_STATE_LIMIT{20};

inline std::string VrrpHostAddress(uint32_t h)
{
    const char *const addresses[VRRP_HOSTS] = {VRRP_PEER_ADDRESS, VRRP_USER_ADDRESS, VRRP_FAR_ADDRESS};
    return h < VRRP_HOSTS ? addresses[h] : "";
}

inline size_t VrrpCount(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

inline std::string VrrpRead(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What keepalived's virtual router 7 is given.
struct vrrpKeepalivedConfigT {
    uint32_t priority = 100;
    std::string password = VRRP_PASSWORD;  // auth_type PASS; none when empty
};

// keepalived on a host's eth0 as router 7 for 198.18.80.254/24, its
// configuration, pid files and log in `dir`.
class VrrpKeepalived {
public:
    VrrpKeepalived(const TestNetns &host, const std::string &dir, const vrrpKeepalivedConfigT &config)
        : host_(host), pidFile_(dir + "/keepalived.pid"), vrrpPidFile_(dir + "/keepalived-vrrp.pid"),
          logFile_(dir + "/keepalived.log")
    {
        const std::string conf = dir + "/keepalived.conf";
        std::ofstream out(conf);
        out << "global_defs {\n  router_id vrrp-peer\n}\n"
               "vrrp_instance VI_7 {\n  state BACKUP\n  interface eth0\n  virtual_router_id "
            << VRRP_VRID << "\n  priority " << config.priority << "\n  advert_int 1\n";
        if (!config.password.empty())
            out << "  authentication {\n    auth_type PASS\n    auth_pass " << config.password << "\n  }\n";
        out << "  virtual_ipaddress {\n    " << VRRP_VIRTUAL_ADDRESS << "/24\n  }\n}\n";
        out.close();
        std::filesystem::remove(pidFile_);
        std::filesystem::remove(vrrpPidFile_);
        const std::string line = "exec keepalived -n -l -D -f " + conf + " -p " + pidFile_ + " -r " + vrrpPidFile_ +
                                 " >" + logFile_ + " 2>&1";
        process_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &host);
    }
    ~VrrpKeepalived() { Stop(); }
    VrrpKeepalived(const VrrpKeepalived &) = delete;
    VrrpKeepalived &operator=(const VrrpKeepalived &) = delete;

    std::string Log() const { return VrrpRead(logFile_); }
    // How often its log says `text` ("Entering MASTER STATE", ...).
    size_t Count(const std::string &text) const { return VrrpCount(Log(), text); }
    // Whether its log says `text` more than `before` times within `limit`.
    bool Await(const std::string &text, size_t before, std::chrono::milliseconds limit = VRRP_STATE_LIMIT) const
    {
        return TestWaitUntil([&] { return Count(text) > before; }, limit, std::chrono::milliseconds(100));
    }
    // Whether its router runs (as Backup first) within `limit`.
    bool Started(std::chrono::milliseconds limit = VRRP_STATE_LIMIT) const
    {
        return Await("Entering BACKUP STATE", 0, limit);
    }
    // Ends it as an operator would (SIGTERM): a Master withdraws with a
    // priority-0 advertisement.
    void Stop()
    {
        if (process_ == nullptr)
            return;
        Signal(pidFile_, SIGTERM);
        int status = -1;
        if (!process_->Wait(std::chrono::seconds(5), &status))
            Vanish();
        process_.reset();
    }
    // Ends it without a word, as a router that loses power: the parent
    // held so that it neither restarts the router process nor lets it say
    // goodbye, the router process killed, then the parent; the virtual
    // address it leaves on the host goes too, or the host's kernel would
    // go on answering ARP for it.
    void Vanish()
    {
        if (process_ == nullptr)
            return;
        Signal(pidFile_, SIGSTOP);
        Signal(vrrpPidFile_, SIGKILL);
        Signal(pidFile_, SIGKILL);
        int status = -1;
        process_->Wait(std::chrono::seconds(2), &status);
        process_.reset();
        host_.Run({"ip", "addr", "del", std::string(VRRP_VIRTUAL_ADDRESS) + "/24", "dev", "eth0"});
    }

private:
    static void Signal(const std::string &file, int signal)
    {
        std::ifstream in(file);
        long pid = 0;
        if (in >> pid && pid > 1)
            kill(static_cast<pid_t>(pid), signal);
    }

    const TestNetns &host_;
    std::string pidFile_;
    std::string vrrpPidFile_;
    std::string logFile_;
    std::unique_ptr<TestProcess> process_;
};

// One advertisement as `tcpdump -e -x` printed it: the link addresses and
// the IPv4 datagram's bytes (without the Ethernet padding of a short frame).
struct vrrpAdvertT {
    std::string sourceMac;
    std::string destinationMac;
    std::vector<uint8_t> datagram;
};

// A capture of the VRRP datagrams on the host's eth0, once it listens;
// with a count it ends by itself after that many.
inline std::unique_ptr<TestProcess> VrrpCapture(const TestNetns &host, const std::string &filter = "ip proto 112",
                                                uint32_t count = 0)
{
    std::vector<std::string> argv = {"tcpdump", "-i", "eth0", "-nn", "-e", "-v", "-x", "-l", "-p"};
    if (count != 0)
        argv.insert(argv.end(), {"-c", std::to_string(count)});
    argv.push_back(filter);
    auto capture = std::make_unique<TestProcess>(argv, &host);
    EXPECT_TRUE(capture->WaitForOutput("listening on", std::chrono::seconds(10)));
    return capture;
}

// The advertisements of a VrrpCapture's output, in order.
inline std::vector<vrrpAdvertT> VrrpAdverts(const std::string &text)
{
    std::vector<vrrpAdvertT> adverts;
    const std::regex link(R"(^[0-9:.]+ ([0-9a-f:]{17}) > ([0-9a-f:]{17}), ethertype IPv4)");
    const std::regex hex(R"(^\s+0x[0-9a-f]+:\s+(.*)$)");
    std::istringstream stream(text);
    std::smatch match;
    for (std::string line; std::getline(stream, line);) {
        if (std::regex_search(line, match, link)) {
            adverts.push_back({match[1], match[2], {}});
        } else if (!adverts.empty() && std::regex_search(line, match, hex)) {
            std::istringstream groups(match[1].str());
            for (std::string group; groups >> group;)
                for (size_t i = 0; i + 1 < group.size(); i += 2)
                    adverts.back().datagram.push_back(static_cast<uint8_t>(std::stoul(group.substr(i, 2), nullptr, 16)));
        }
    }
    for (vrrpAdvertT &a : adverts)
        if (a.datagram.size() >= 4)
            a.datagram.resize(std::min<size_t>(a.datagram.size(), a.datagram[2] << 8 | a.datagram[3]));
    return adverts;
}

// The one's-complement sum over the bytes, folded: 0xffff over a message
// whose checksum is right.
inline uint32_t VrrpSum(const std::vector<uint8_t> &bytes, size_t from, size_t to)
{
    uint32_t sum = 0;
    for (size_t i = from; i < to; i += 2)
        sum += static_cast<uint32_t>(bytes[i]) << 8 | (i + 1 < to ? bytes[i + 1] : 0);
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return sum;
}

// Pings from a host in the background, every 0.2 s (or every `interval`,
// ping's -i) and at most `count` times, each reply's time of arrival kept
// (`ping -D`) in a file of `dir`.
class VrrpPings {
public:
    static constexpr std::chrono::milliseconds STEP{200};

    VrrpPings(const TestNetns &host, const std::string &dir, const std::string &destination, uint32_t count,
              const std::string &interval = "0.2")
        : file_(dir + "/ping-" + destination + ".txt")
    {
        const std::string line = "exec ping -n -D -i " + interval + " -W 1 -c " + std::to_string(count) + " " +
                                 destination + " >" + file_ + " 2>&1";
        process_ = std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line}, &host);
    }
    ~VrrpPings() { End(); }
    VrrpPings(const VrrpPings &) = delete;
    VrrpPings &operator=(const VrrpPings &) = delete;

    // A reply: its sequence number and the host's clock when it came.
    struct replyT {
        uint32_t sequence;
        double at;  // seconds since the epoch
    };
    std::vector<replyT> Replies() const
    {
        std::vector<replyT> replies;
        const std::regex reply(R"(^\[([0-9.]+)\] [0-9]+ bytes from [0-9.]+: icmp_seq=([0-9]+))");
        std::istringstream stream(VrrpRead(file_));
        std::smatch match;
        for (std::string line; std::getline(stream, line);)
            if (std::regex_search(line, match, reply))
                replies.push_back({static_cast<uint32_t>(std::stoul(match[2])), std::stod(match[1])});
        return replies;
    }
    // Replies that came after the time (seconds since the epoch).
    size_t RepliesAfter(double at) const
    {
        const std::vector<replyT> replies = Replies();
        return std::count_if(replies.begin(), replies.end(), [at](const replyT &r) { return r.at > at; });
    }
    // Whether `more` replies came after the time within `limit`.
    bool AwaitAfter(double at, size_t more, std::chrono::milliseconds limit) const
    {
        return TestWaitUntil([&] { return RepliesAfter(at) >= more; }, limit, std::chrono::milliseconds(100));
    }
    // The longest run of sequence numbers without a reply between the
    // first and the last reply.
    uint32_t LongestGap() const
    {
        const std::vector<replyT> replies = Replies();
        uint32_t gap = 0;
        for (size_t i = 1; i < replies.size(); i++)
            if (replies[i].sequence > replies[i - 1].sequence + 1)
                gap = std::max(gap, replies[i].sequence - replies[i - 1].sequence - 1);
        return gap;
    }
    // The requests between the first and the last reply that got none.
    uint32_t Lost() const
    {
        const std::vector<replyT> replies = Replies();
        if (replies.empty())
            return 0;
        return replies.back().sequence - replies.front().sequence + 1 - static_cast<uint32_t>(replies.size());
    }
    // Ends it (SIGINT: ping prints its summary).
    void End()
    {
        if (process_ == nullptr)
            return;
        process_->Signal(SIGINT);
        int status = -1;
        process_->Wait(std::chrono::seconds(3), &status);
        process_.reset();
    }
    std::string Output() const { return VrrpRead(file_); }

private:
    std::string file_;
    std::unique_ptr<TestProcess> process_;
};

// Now on the hosts' clock, as `ping -D` prints it.
inline double VrrpNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What a file's suite adds to the shared set-up: its namespaces' tag, the
// management host with the unit's eth0 198.18.255.1/24, further front
// ports to a peer namespace, and its console lines after the VLANs and
// interfaces.
struct vrrpPlanT {
    std::string tag;
    bool management = false;
    std::vector<frontHostsPeerPortT> peerPorts;
    std::vector<std::string> lines;
};

// Whether a console answer says the unit refused or did not know the line.
inline bool VrrpRefused(const std::string &answer)
{
    return FrontHostsHas(answer, "Error") || FrontHostsHas(answer, "not recognised") ||
           FrontHostsHas(answer, "Unknown command");
}

// One booted unit for every test of the suite (Suite::Plan() says how),
// its hosts addressed and routed, and keepalived started by the tests.
template <typename Suite> class VrrpKeepalivedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = new frontHostsUnitT;
        failure_.clear();
        missing_ = TestNetnsMissing();
        for (const char *tool : {"/usr/sbin/keepalived", "/usr/bin/tcpdump"})
            if (missing_.empty() && !std::filesystem::exists(tool))
                missing_ = std::string("no ") + tool;
        if (!missing_.empty())
            return;
        const vrrpPlanT plan = Suite::Plan();
        dir_ = FrontHostsTempDir(plan.tag + "-vrrp-");
        if (dir_.empty()) {
            failure_ = "no directory for the peers";
            return;
        }
        frontHostsSetupT setup;
        setup.hosts = VRRP_HOSTS;
        setup.addressed = VRRP_HOSTS;
        setup.address = VrrpHostAddress;
        setup.management = plan.management;
        setup.peerPorts = plan.peerPorts;
        FrontHostsUnitStart(*unit_, plan.tag, setup);
        if (!unit_->missing.empty()) {
            missing_ = unit_->missing;
            return;
        }
        if (!unit_->booted) {
            failure_ = "no boot: " + SystemOutputGet(&unit_->launcher);
            return;
        }
        failure_ = HostsRoute();
        if (!failure_.empty())
            return;
        std::vector<std::string> lines = {"create vlan=v10 vid=10", "add vlan=10 port=1-2", "create vlan=v20 vid=20",
                                          "add vlan=20 port=3", "enable ip",
                                          "add ip interface=vlan10 ipaddress=" + std::string(VRRP_UNIT_ADDRESS) +
                                              " mask=255.255.255.0",
                                          "add ip interface=vlan20 ipaddress=" + std::string(VRRP_FAR_GATEWAY) +
                                              " mask=255.255.255.0"};
        if (plan.management)
            lines.push_back("add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0");
        lines.insert(lines.end(), plan.lines.begin(), plan.lines.end());
        failure_ = Configure(lines);
    }

    static void TearDownTestSuite()
    {
        peer_.reset();
        FrontHostsUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
        dir_.clear();
    }

    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(unit_->booted) << "the unit did not boot";
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    void TearDown() override { peer_.reset(); }

    // h3's gateway is the virtual address; k forwards for it (and sends
    // no redirects, which h3 would follow around the gateway); h4 goes
    // back through the unit.
    static std::string HostsRoute()
    {
        const TestNetns &k = Host(VRRP_PEER_HOST);
        const TestNetns &h3 = Host(VRRP_USER_HOST);
        if (!k.Run({"sysctl", "-qw", "net.ipv4.ip_forward=1"}) ||
            !k.Run({"sysctl", "-qw", "net.ipv4.conf.all.send_redirects=0"}) ||
            !k.Run({"sysctl", "-qw", "net.ipv4.conf.eth0.send_redirects=0"}) ||
            !k.Run({"ip", "route", "add", "198.18.81.0/24", "via", VRRP_UNIT_ADDRESS}) ||
            !h3.Run({"sysctl", "-qw", "net.ipv4.conf.all.accept_redirects=0"}) ||
            !h3.Run({"sysctl", "-qw", "net.ipv4.conf.eth0.accept_redirects=0"}) ||
            !h3.Run({"ip", "route", "add", "default", "via", VRRP_VIRTUAL_ADDRESS}) ||
            !Host(VRRP_FAR_HOST).Run({"ip", "route", "add", "default", "via", VRRP_FAR_GATEWAY}))
            return "no routes on the hosts";
        return "";
    }

    // Gives the unit its lines in turn, stopping at the first refused:
    // empty when all were taken, else the line and its answer.
    static std::string Configure(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            const std::string answer = SystemCommand(&unit_->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
            if (answer.empty())
                return "no prompt after " + line;
            if (VrrpRefused(answer))
                return "refused: " + answer + "\n";
        }
        return "";
    }

    static const TestNetns &Host(uint32_t h) { return *unit_->hosts[h]; }
    static std::string Command(const std::string &line) { return SystemPagedCommand(&unit_->launcher, line); }

    // Types the line and expects "Operation successful".
    static ::testing::AssertionResult Takes(const std::string &line)
    {
        const std::string answer = Command(line);
        if (FrontHostsHas(answer, "Operation successful"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ":\n" << answer;
    }

    // Polls the display until it shows the pattern (a regular expression);
    // what it last showed in *shown.
    static ::testing::AssertionResult Shows(const std::string &command, const std::string &pattern,
                                            std::chrono::milliseconds limit, std::string *shown)
    {
        const std::regex wanted(pattern);
        if (TestWaitUntil([&] { return std::regex_search(*shown = Command(command), wanted); }, limit,
                          std::chrono::milliseconds(300)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << " never showed " << pattern << ":\n" << *shown;
    }
    // SHOW VRRP=7's state line shows the state within `limit`.
    static ::testing::AssertionResult InState(const std::string &state,
                                              std::chrono::milliseconds limit = VRRP_STATE_LIMIT,
                                              uint32_t vrid = VRRP_VRID)
    {
        std::string shown;
        return Shows("show vrrp=" + std::to_string(vrid), "State \\.+ " + state, limit, &shown);
    }
    // How often the unit's log holds the text (SHOW LOG wraps a long
    // message onto lines of its own under the message column).
    static size_t Logged(const std::string &text)
    {
        return VrrpCount(std::regex_replace(Command("show log"), std::regex("\r?\n {20,}"), " "), text);
    }
    // Whether the log holds the text more than `before` times within `limit`.
    static ::testing::AssertionResult AwaitLogged(const std::string &text, size_t before,
                                                  std::chrono::milliseconds limit = VRRP_STATE_LIMIT)
    {
        if (TestWaitUntil([&] { return Logged(text) > before; }, limit, std::chrono::milliseconds(500)))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the log never said " << text << " again:\n" << Command("show log");
    }

    // keepalived started anew on k with that configuration, running as
    // Backup; the failure otherwise.
    static ::testing::AssertionResult PeerStart(const vrrpKeepalivedConfigT &config)
    {
        peer_.reset();
        peer_ = std::make_unique<VrrpKeepalived>(Host(VRRP_PEER_HOST), dir_, config);
        if (peer_->Started())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "keepalived did not start:\n" << peer_->Log();
    }
    static VrrpKeepalived &Peer() { return *peer_; }

    // The MAC address h3's ARP cache holds for the address after it pinged
    // it ("" when none).
    static std::string ResolvedMac(const std::string &address)
    {
        const TestNetns &h3 = Host(VRRP_USER_HOST);
        h3.Run({"ip", "neigh", "flush", "dev", "eth0"});
        h3.Run({"ping", "-n", "-c", "1", "-W", "2", address});
        std::string shown;
        h3.Run({"ip", "neigh", "show", address}, &shown);
        std::smatch match;
        return std::regex_search(shown, match, std::regex("lladdr ([0-9a-f:]{17})")) ? match[1].str() : "";
    }

    static inline frontHostsUnitT *unit_ = nullptr;
    static inline std::unique_ptr<VrrpKeepalived> peer_;
    static inline std::string dir_;
    static inline std::string missing_;
    static inline std::string failure_;
};
