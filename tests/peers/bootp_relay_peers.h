// What the BOOTP relay's booted peers tests share: one board-255 unit per
// test file (dhcp_unit_peers.h) with vlan61 (198.18.61.1/24) on front ports 1 and 2, whose
// hosts h1 and h2 are the clients, and vlan62 (198.18.62.1/24) on port 3,
// whose host h3 (198.18.62.2, with a route to 198.18.61.0/24 back through
// the unit) runs dnsmasq handing out 198.18.61.100 to .150 with router
// 198.18.61.1 to relayed requests (but not to the crafted ones); the relay
// enabled toward 198.18.62.2, then the suite's own console lines, stopping at
// the first one refused. Crafted requests and replies and a listener that
// prints what reaches a host come from bootp_relay_scapy.py; the relay's
// counters are read from SHOW BOOTP RELAY. As root with dnsmasq, dhclient and
// scapy; skipped otherwise.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dhcp_unit_peers.h"

inline constexpr uint32_t BOOTP_CLIENT_VID = 61;
inline constexpr char BOOTP_CLIENT_GATEWAY[] = "198.18.61.1";
inline constexpr char BOOTP_SERVER_GATEWAY[] = "198.18.62.1";
inline constexpr char BOOTP_SERVER[] = "198.18.62.2";
inline constexpr uint32_t BOOTP_H1 = 0;
inline constexpr uint32_t BOOTP_H2 = 1;
inline constexpr uint32_t BOOTP_H3 = 2;  // the server's host
// The hardware address of the crafted requests, which dnsmasq is told to
// ignore: no answer of its own runs into the counts of the next case.
inline constexpr char BOOTP_QUIET_CLIENT[] = "02:00:00:00:61:01";
// How long a listener waits for a message that should come, and for one
// that should not.
inline constexpr std::chrono::seconds BOOTP_ARRIVES{10};
inline constexpr std::chrono::seconds BOOTP_SILENT{3};

inline bool BootpInPool(const std::string &address)
{
    return std::regex_match(address, std::regex("198\\.18\\.61\\.1([0-4][0-9]|50)"));
}

inline bool BootpHas(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// One BOOTP message as the listener printed it.
struct bootpSeenT {
    uint32_t op = 0;
    std::string ethSource;
    std::string ethDestination;
    std::string source;       // address:port
    std::string destination;  // address:port
    uint32_t length = 0;      // of the BOOTP message
    uint32_t hops = 0;
    std::string giaddr;
    std::string yiaddr;
    uint32_t flags = 0;
    uint32_t xid = 0;
    std::string option82;  // its data in hexadecimal, "-" when none
    bool closes = false;   // option 82, then the end option as the last byte
};

// The listener's "msg" lines, in order.
inline std::vector<bootpSeenT> BootpSeen(const std::string &text)
{
    std::vector<bootpSeenT> seen;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("msg ", 0) != 0)
            continue;
        std::map<std::string, std::string> fields;
        std::istringstream words(line.substr(4));
        for (std::string word; words >> word;)
            if (const size_t equals = word.find('='); equals != std::string::npos)
                fields[word.substr(0, equals)] = word.substr(equals + 1);
        const auto number = [&](const char *key) {
            return static_cast<uint32_t>(std::strtoul(fields[key].c_str(), nullptr, 10));
        };
        seen.push_back({number("op"), fields["ethsrc"], fields["ethdst"], fields["src"], fields["dst"], number("len"),
                        number("hops"), fields["giaddr"], fields["yiaddr"], number("flags"), number("xid"),
                        fields["o82"], fields["closes"] == "1"});
    }
    return seen;
}

// A counter of SHOW BOOTP RELAY ("InPackets", "InRejects", ...); -1 when
// not shown.
inline long BootpCounter(const std::string &shown, const std::string &label)
{
    std::smatch match;
    return std::regex_search(shown, match, std::regex(label + " \\.+ ([0-9]+)")) ? std::stol(match[1]) : -1;
}

// The relay's five counters at one moment.
struct bootpCountsT {
    long inPackets = -1;
    long outPackets = -1;
    long inRejects = -1;
    long inRequests = -1;
    long inReplies = -1;
};
inline bootpCountsT BootpCounts(const std::string &shown)
{
    return {BootpCounter(shown, "InPackets"), BootpCounter(shown, "OutPackets"), BootpCounter(shown, "InRejects"),
            BootpCounter(shown, "InRequests"), BootpCounter(shown, "InReplies")};
}

// Bytes in hexadecimal as the scapy helper reads and writes them.
inline std::string BootpHex(const std::vector<uint8_t> &bytes)
{
    std::string text;
    char pair[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// "aa:bb:cc:dd:ee:ff" as six bytes.
inline std::vector<uint8_t> BootpMacBytes(const std::string &mac)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < mac.size() && bytes.size() < 6; at += 3)
        bytes.push_back(static_cast<uint8_t>(std::strtoul(mac.substr(at, 2).c_str(), nullptr, 16)));
    return bytes;
}

// The data of an option 82 as a relay writes it: the circuit identifier
// (VLAN and port number), the remote identifier (a MAC address) and, when
// not empty, the subscriber identifier.
inline std::string BootpOption82(uint32_t vid, uint32_t port, const std::string &mac,
                                 const std::string &subscriber = "")
{
    std::vector<uint8_t> bytes = {1,
                                  6,
                                  0,
                                  4,
                                  static_cast<uint8_t>(vid >> 8),
                                  static_cast<uint8_t>(vid),
                                  static_cast<uint8_t>(port >> 8),
                                  static_cast<uint8_t>(port),
                                  2,
                                  8,
                                  0,
                                  6};
    const std::vector<uint8_t> remote = BootpMacBytes(mac);
    bytes.insert(bytes.end(), remote.begin(), remote.end());
    if (!subscriber.empty()) {
        bytes.push_back(6);
        bytes.push_back(static_cast<uint8_t>(subscriber.size()));
        bytes.insert(bytes.end(), subscriber.begin(), subscriber.end());
    }
    return BootpHex(bytes);
}

// The scapy listener on a host, open once Listening() said so; Seen()
// waits for it to end by itself (COUNT messages or its time) and parses
// what it printed.
class BootpListener {
public:
    BootpListener(const TestNetns &host, std::chrono::seconds limit, uint32_t count, uint32_t xid, uint32_t op)
        : limit_(limit), process_({DHCP_PYTHON, BOOTP_RELAY_SCAPY, "listen", "eth0", std::to_string(limit.count()),
                                   std::to_string(count), std::to_string(xid), std::to_string(op)},
                                  &host)
    {
    }
    bool Listening() { return process_.WaitForOutput("listening", std::chrono::seconds(15)); }
    std::vector<bootpSeenT> Seen()
    {
        int status = -1;
        process_.Wait(limit_ + std::chrono::seconds(5), &status, &said_);
        return BootpSeen(said_);
    }
    const std::string &Said() const { return said_; }

private:
    std::chrono::seconds limit_;
    TestProcess process_;
    std::string said_;
};

// One booted unit (DhcpUnitTest, with the relay's VLANs in place of the
// server's), its hosts and dnsmasq for every test of the suite; the
// suite's Plan() is BootpPlan with its tag and its lines after the relay's.
template <typename Suite> class BootpRelayUnitTest : public DhcpUnitTest<Suite> {
    using base = DhcpUnitTest<Suite>;

public:
    static dhcpPlanT BootpPlan(const std::string &tag, const std::vector<std::string> &lines)
    {
        dhcpPlanT plan;
        plan.tag = tag;
        plan.serverVlan = false;
        plan.lines = {"create vlan=v61 vid=61",
                      "add vlan=61 port=1-2",
                      "create vlan=v62 vid=62",
                      "add vlan=62 port=3",
                      "enable ip",
                      "add ip interface=vlan61 ipaddress=" + std::string(BOOTP_CLIENT_GATEWAY) + " mask=255.255.255.0",
                      "add ip interface=vlan62 ipaddress=" + std::string(BOOTP_SERVER_GATEWAY) + " mask=255.255.255.0",
                      "add bootp relay=" + std::string(BOOTP_SERVER),
                      "enable bootp relay"};
        plan.lines.insert(plan.lines.end(), lines.begin(), lines.end());
        return plan;
    }

protected:
    static void SetUpTestSuite()
    {
        base::SetUpTestSuite();
        if (!base::missing_.empty() || !base::failure_.empty())
            return;
        if (!std::filesystem::exists(DHCP_DNSMASQ)) {
            base::missing_ = "dnsmasq is not installed (tools/install-deps)";
            return;
        }
        const TestNetns &server = base::Host(BOOTP_H3);
        if (!server.AddressAdd("eth0", std::string(BOOTP_SERVER) + "/24") ||
            !server.Run({"ip", "route", "add", "198.18.61.0/24", "via", BOOTP_SERVER_GATEWAY})) {
            base::failure_ = "no address or route on the server's host";
            return;
        }
        dnsmasq_ = new DhcpDnsmasq(server, base::Clients().Dir(), "eth0",
                                   {"--dhcp-range=198.18.61.100,198.18.61.150,255.255.255.0", "--no-ping",
                                    "--dhcp-option=3," + std::string(BOOTP_CLIENT_GATEWAY),
                                    "--dhcp-host=" + std::string(BOOTP_QUIET_CLIENT) + ",ignore"});
        if (!dnsmasq_->Started(std::chrono::seconds(10)))
            base::failure_ = "dnsmasq did not start: " + dnsmasq_->Log();
    }

    static void TearDownTestSuite()
    {
        delete dnsmasq_;
        dnsmasq_ = nullptr;
        base::TearDownTestSuite();
    }

    static bootpCountsT Counts() { return BootpCounts(base::Command("show bootp relay")); }

    // The scapy helper on host h with those arguments: whether it ran and
    // sent or found what it was asked for, its output in *output.
    static ::testing::AssertionResult Crafted(uint32_t h, const std::vector<std::string> &argv, std::string *output)
    {
        std::vector<std::string> line = {DHCP_PYTHON, BOOTP_RELAY_SCAPY};
        line.insert(line.end(), argv.begin(), argv.end());
        std::string said;
        const ::testing::AssertionResult ran = base::Host(h).Run(line, &said, std::chrono::seconds(30));
        if (output != nullptr)
            *output = said;
        if (ran && !BootpHas(said, "sent") && !BootpHas(said, "mac "))
            return ::testing::AssertionFailure() << "scapy: " << said;
        return ran;
    }

    // The unit's MAC address as it answers ARP on host h's network (from
    // h3 as the server, from a client host under an unused address).
    static std::string UnitMac(uint32_t h)
    {
        const bool server = h == BOOTP_H3;
        std::string said;
        if (!Crafted(h,
                     {"arp", "eth0", server ? BOOTP_SERVER_GATEWAY : BOOTP_CLIENT_GATEWAY,
                      server ? BOOTP_SERVER : "198.18.61.9"},
                     &said))
            return "";
        std::smatch match;
        return std::regex_search(said, match, std::regex("mac ([0-9a-f:]{17})")) ? match[1].str() : "";
    }

    // A listener on host h for `count` messages of that xid and op (0: any)
    // within `limit`, open when it returns (a failure otherwise).
    static std::unique_ptr<BootpListener> Listen(uint32_t h, std::chrono::seconds limit, uint32_t count, uint32_t xid,
                                                 uint32_t op)
    {
        auto listener = std::make_unique<BootpListener>(base::Host(h), limit, count, xid, op);
        EXPECT_TRUE(listener->Listening()) << "the listener on h" << h + 1 << " did not open";
        return listener;
    }

    // dhclient -1 on h1 with listeners on the server's host (`atServer`
    // messages of op `serverOp`) and on h1 (`atClient` replies): the lease,
    // empty when none came (a failure), and what each listener saw. The
    // client is ended and its address taken off again.
    struct dhclientRunT {
        dhcpLeaseT lease;
        std::vector<bootpSeenT> atServer;
        std::vector<bootpSeenT> atClient;
        std::string said;
    };
    static dhclientRunT Dhclient(uint32_t atServer, uint32_t serverOp, uint32_t atClient)
    {
        constexpr std::chrono::seconds LIMIT{30};
        auto server = Listen(BOOTP_H3, LIMIT, atServer, 0, serverOp);
        auto client = Listen(BOOTP_H1, LIMIT, atClient, 0, 2);
        dhclientRunT run;
        std::string said;
        EXPECT_TRUE(base::Clients().Dhclient(base::Host(BOOTP_H1), "h1", &said))
            << said << base::Command("show bootp relay") << dnsmasq_->Log();
        run.lease = base::Clients().Lease("h1");
        EXPECT_TRUE(BootpInPool(run.lease.address)) << base::Clients().Log("h1");
        run.atServer = server->Seen();
        run.atClient = client->Seen();
        run.said = "at the server:\n" + server->Said() + "at h1:\n" + client->Said();
        DhcpClients::EndByPidFile(base::Clients().File("h1", ".pid"));
        base::Host(BOOTP_H1).Run({"ip", "-4", "addr", "flush", "dev", "eth0"});
        return run;
    }

    static inline DhcpDnsmasq *dnsmasq_ = nullptr;
};
