// What the DHCP server's (and client's) booted peers tests share: one
// board-255 unit per test file, booted in the suite's set-up, with vlan10
// 198.18.50.1/24 on front ports 1 to 3 unless the suite sets its own
// VLANs, hosts h1 to h3 without addresses on those ports
// (their DHCP clients in the test's directory, dhcp_clients.h) and, when
// the file asks, a management host on the unit's eth0 (198.18.255.1) where
// snmptrapd receives the unit's traps; the suite's own console lines after
// that, stopping at the first one refused; tcpdump's DHCP messages parsed
// (the displays in dhcp_shown.h). As root; skipped otherwise or without
// the clients or scapy.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "dhcp_clients.h"
#include "dhcp_shown.h"
#include "front_hosts_unit.h"
#include "trap_receiver_peers.h"

inline constexpr char DHCP_UNIT_ADDRESS[] = "198.18.50.1";
inline constexpr char DHCP_UNIT_MANAGEMENT[] = "198.18.255.1";
inline constexpr char DHCP_NAME_SERVER[] = "198.18.50.53";
inline constexpr uint32_t DHCP_RANGE_SIZE = 8;
inline constexpr uint32_t DHCP_HOSTS = 3;

// Address k of the range lan (198.18.50.100 to .107).
inline std::string DhcpRangeAddress(uint32_t k) { return "198.18.50." + std::to_string(100 + k); }

inline bool DhcpInRange(const std::string &address)
{
    return std::regex_match(address, std::regex("198\\.18\\.50\\.10[0-7]"));
}

// The unit's clock (a lease's expiry is shown from it), its VLAN and
// interface, then (with `management`) its eth0 and the SNMP agent sending
// traps to the management host.
inline constexpr char DHCP_CLOCK_LINE[] = "set time=12:00:00 date=02-jan-2027";
inline std::vector<std::string> DhcpUnitLines(bool management)
{
    std::vector<std::string> lines = {DHCP_CLOCK_LINE, "create vlan=v10 vid=10", "add vlan=10 port=1-3", "enable ip",
                                      "add ip interface=vlan10 ipaddress=" + std::string(DHCP_UNIT_ADDRESS) +
                                          " mask=255.255.255.0"};
    if (management)
        lines.insert(lines.end(),
                     {"add ip interface=eth0 ipaddress=" + std::string(DHCP_UNIT_MANAGEMENT) + " mask=255.255.255.0",
                      "enable snmp", "create snmp community=public",
                      "add snmp community=public manager=" + std::string(FRONT_HOSTS_MANAGEMENT_ADDRESS),
                      "add snmp community=public traphost=" + std::string(FRONT_HOSTS_MANAGEMENT_ADDRESS),
                      "enable snmp community=public trap"});
    return lines;
}

// Policy base (the lease time given, the router, mask and name server)
// and range lan of eight addresses from 198.18.50.100 probed by `probe`.
inline std::vector<std::string> DhcpBaseLines(const std::string &lease, const std::string &probe = "arp")
{
    return {"create dhcp policy=base leasetime=" + lease,
            "add dhcp policy=base router=" + std::string(DHCP_UNIT_ADDRESS) +
                " subnetmask=255.255.255.0 dnsserver=" + DHCP_NAME_SERVER,
            "create dhcp range=lan policy=base ip=" + DhcpRangeAddress(0) + " number=" +
                std::to_string(DHCP_RANGE_SIZE) + " probe=" + probe};
}

// Whether a console answer says the unit refused or did not know the line.
inline bool DhcpRefused(const std::string &answer)
{
    return FrontHostsHas(answer, "Error") || FrontHostsHas(answer, "was not recognised");
}

// One DHCP or BOOTP message as tcpdump -tt -nn -e -v prints it.
struct dhcpSeenT {
    double time = 0;  // seconds, as tcpdump -tt stamps the frame
    std::string etherDestination;
    std::string source;       // address.port
    std::string destination;  // address.port
    std::string type;         // the message type's word ("Request", "ACK", ...), empty for BOOTP
    std::string clientIp;     // ciaddr when not 0
    std::string yourIp;       // yiaddr when not 0
    std::string serverId;     // option 54
    std::string requested;    // option 50
    std::string lease;        // option 51, seconds
    std::string renewal;      // option 58
    std::string rebinding;    // option 59
    uint32_t xid = 0;
    int clientIdLength = -1;  // option 61's length, -1 when absent
    std::string clientId;     // option 61 as tcpdump prints it ("ether MAC", or a quoted text for type 0)
};

// The DHCP messages of a capture, in order.
inline std::vector<dhcpSeenT> DhcpCaptured(const std::string &text)
{
    std::vector<dhcpSeenT> seen;
    const std::regex header("^([0-9]+\\.[0-9]+) [0-9a-f:]+ > ([0-9a-f:]+),");
    const std::regex udp("^\\s+([0-9.]+) > ([0-9.]+): BOOTP/DHCP.*, xid 0x([0-9a-f]+)");
    const std::regex clientId("^\\s+Client-ID \\(61\\), length ([0-9]+): (.*[^\r])\r?$");
    const std::regex field("^\\s+(Client-IP|Your-IP) ([0-9.]+)");
    const std::regex option(
        "^\\s+(DHCP-Message|Server-ID|Requested-IP|Lease-Time|RN|RB) \\([0-9]+\\), length [0-9]+: ([^ \r]+)");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, header)) {
            seen.push_back({});
            seen.back().time = std::stod(match[1]);
            seen.back().etherDestination = match[2];
        } else if (seen.empty()) {
            continue;
        } else if (std::regex_search(line, match, udp)) {
            seen.back().source = match[1];
            seen.back().destination = match[2];
            seen.back().xid = static_cast<uint32_t>(std::stoul(match[3], nullptr, 16));
        } else if (std::regex_search(line, match, clientId)) {
            seen.back().clientIdLength = std::stoi(match[1]);
            seen.back().clientId = match[2];
        } else if (std::regex_search(line, match, field)) {
            (match[1] == "Client-IP" ? seen.back().clientIp : seen.back().yourIp) = match[2];
        } else if (std::regex_search(line, match, option)) {
            const std::pair<const char *, std::string dhcpSeenT::*> fields[] = {
                {"DHCP-Message", &dhcpSeenT::type}, {"Server-ID", &dhcpSeenT::serverId},
                {"Requested-IP", &dhcpSeenT::requested}, {"Lease-Time", &dhcpSeenT::lease},
                {"RN", &dhcpSeenT::renewal}, {"RB", &dhcpSeenT::rebinding}};
            for (const auto &[name, member] : fields)
                if (match[1] == name)
                    seen.back().*member = match[2];
        }
    }
    return seen;
}

// A capture of the DHCP messages on the host's eth0, once it listens.
inline std::unique_ptr<TestProcess> DhcpCapture(const TestNetns &host)
{
    auto capture = std::make_unique<TestProcess>(
        std::vector<std::string>{"tcpdump", "-i", "eth0", "-tt", "-nn", "-e", "-v", "-l", "-p", "udp port 67 or udp port 68"},
        &host);
    EXPECT_TRUE(capture->WaitForOutput("listening on", std::chrono::seconds(10)));
    return capture;
}

// Whether `done` holds within `limit`, polled.
template <typename F> bool DhcpWait(F done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the poll's step
    }
    return true;
}

// What a file's suite gives the shared boot: its namespaces' tag, whether
// it needs the management host, whether it has the server's vlan10 and its
// address (else only the clock is set), and its console lines after that.
struct dhcpPlanT {
    std::string tag;
    bool management = false;
    bool serverVlan = true;
    std::vector<std::string> lines;
};

// One booted unit for every test of the suite (Suite::Plan() says how).
template <typename Suite> class DhcpUnitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unit_ = new frontHostsUnitT;
        clients_ = new DhcpClients(Suite::Plan().tag + "-dhcp-");
        failure_.clear();
        missing_ = TestNetnsMissing();
        if (missing_.empty())
            missing_ = DhcpClients::Missing();
        if (missing_.empty() && !std::filesystem::exists(DHCP_PYTHON))
            missing_ = "no /usr/bin/python3 for scapy";
        if (!missing_.empty())
            return;
        const dhcpPlanT plan = Suite::Plan();
        frontHostsSetupT setup;
        setup.hosts = DHCP_HOSTS;
        setup.addressed = 0;
        setup.management = plan.management;
        FrontHostsUnitStart(*unit_, plan.tag, setup);
        if (!unit_->missing.empty()) {
            missing_ = unit_->missing;
            return;
        }
        if (!unit_->booted) {
            failure_ = "no boot: " + SystemOutputGet(&unit_->launcher);
            return;
        }
        if (!clients_->Made()) {
            failure_ = "no directory for the clients";
            return;
        }
        if (!Scapy(0, {"-c", "import scapy.all"}, nullptr)) {
            missing_ = "scapy is not installed";
            return;
        }
        std::vector<std::string> lines =
            plan.serverVlan ? DhcpUnitLines(plan.management) : std::vector<std::string>{DHCP_CLOCK_LINE};
        lines.insert(lines.end(), plan.lines.begin(), plan.lines.end());
        failure_ = Configure(lines);
    }

    static void TearDownTestSuite()
    {
        delete trapd_;
        trapd_ = nullptr;
        delete clients_;
        clients_ = nullptr;
        FrontHostsUnitEnd(*unit_);
        delete unit_;
        unit_ = nullptr;
    }

    void SetUp() override
    {
        if (!missing_.empty())
            GTEST_SKIP() << missing_;
        ASSERT_TRUE(unit_->booted) << "the unit did not boot";
        ASSERT_TRUE(failure_.empty()) << failure_;
    }

    // Gives the unit its lines in turn, stopping at the first refused:
    // empty when all were taken, else the line and its answer.
    static std::string Configure(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            const std::string answer = SystemCommand(&unit_->launcher, line, frontHostsUnitT::COMMAND_LIMIT);
            if (answer.empty())
                return "no prompt after " + line;
            if (DhcpRefused(answer))
                return "refused: " + answer + "\n";
        }
        return "";
    }

    static const TestNetns &Host(uint32_t h) { return *unit_->hosts[h]; }
    static std::string Mac(uint32_t h) { return unit_->macs[h]; }
    static DhcpClients &Clients() { return *clients_; }
    static std::string Command(const std::string &line) { return SystemPagedCommand(&unit_->launcher, line); }

    // Types the line and expects "Operation successful".
    static ::testing::AssertionResult Takes(const std::string &line)
    {
        const std::string answer = Command(line);
        if (FrontHostsHas(answer, "Operation successful"))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << line << ":\n" << answer;
    }

    // Polls the display until `done` holds for it (what it last showed in
    // *shown); gives up at once when the command is refused.
    template <typename F>
    static ::testing::AssertionResult Until(const std::string &command, F done, std::chrono::milliseconds limit,
                                            std::string *shown)
    {
        bool refused = false;
        const bool held = DhcpWait(
            [&] {
                *shown = Command(command);
                refused = DhcpRefused(*shown);
                return refused || done(*shown);
            },
            limit);
        if (held && !refused)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << command << (refused ? " was refused" : " never showed it") << ":\n"
                                             << *shown;
    }

    // Range lan's reclaim pass over: nothing reclaiming, the pass stopped.
    static ::testing::AssertionResult ReclaimFinished(std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        std::string shown;
        return Until(
            "show dhcp range=lan",
            [](const std::string &s) {
                return DhcpRangeList(s, "Reclaiming").empty() &&
                       std::regex_search(s, std::regex("Reclaim status \\.+ Stopped")) &&
                       FrontHostsHas(s, "Reclaiming Address(es) ");
            },
            limit, &shown);
    }

    static std::map<std::string, dhcpShownEntryT> Entries()
    {
        return DhcpClientEntries(Command("show dhcp client"));
    }

    // The scapy client (dhcp_scapy_client.py) on host h with those
    // arguments, or python3 with `argv` when it starts with "-c": whether
    // it ran, its output in *output.
    static ::testing::AssertionResult Scapy(uint32_t h, const std::vector<std::string> &argv, std::string *output,
                                            std::chrono::seconds limit = std::chrono::seconds(60))
    {
        std::vector<std::string> line = {DHCP_PYTHON};
        if (argv.empty() || argv[0] != "-c")
            line.push_back(DHCP_SCAPY_CLIENT);
        line.insert(line.end(), argv.begin(), argv.end());
        std::string said;
        const ::testing::AssertionResult ran = Host(h).Run(line, &said, limit);
        if (output != nullptr)
            *output = said;
        return ran;
    }

    // snmptrapd on the management host, started once for the suite.
    static PeersTrapReceiver *Traps()
    {
        if (trapd_ == nullptr && unit_->management != nullptr)
            trapd_ = new PeersTrapReceiver(*unit_->management, clients_->Dir(), FRONT_HOSTS_MANAGEMENT_ADDRESS);
        return trapd_;
    }

    static inline frontHostsUnitT *unit_ = nullptr;
    static inline DhcpClients *clients_ = nullptr;
    static inline PeersTrapReceiver *trapd_ = nullptr;
    static inline std::string missing_;
    static inline std::string failure_;
};
