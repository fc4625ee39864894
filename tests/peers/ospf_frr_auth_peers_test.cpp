// OSPF authentication against frr: a booted board-255 unit with vlan1
// 198.18.1.1/24 (router ID 198.18.0.1, Hello 1, dead 3) and frr r1
// (198.18.1.2, router ID 198.18.0.2) on front port 1. A simple password
// agreed reaches Full; a wrong one and none at frr are refused with their
// log lines. MD5 with key 1 on both reaches Full, tshark showing key ID 1,
// a 16-byte digest and a sequence number in seconds since 1970; frr with
// key 2 alone is refused. Roll-over: key 2 added on both, the unit follows
// frr to key 2, so frr dropping key 1 keeps the adjacency; after RESET OSPF
// INTERFACE the unit sends each multicast twice, key 2 first; the key in
// use is deleted only with FORCE. The password and the keys never appear
// in a display, the packet dump or the log. One unit, as root with frr and
// tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "ospf_frr_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

// Secrets of letters no hexadecimal dump or counter can spell.
const std::string PASSWORD = "pwquill";

class OspfFrrAuthPeersTest : public OspfPeersTest {
protected:
    std::string Config(const std::string &interface)
    {
        return OspfFrrConfig(OSPF_R1_ID, interface, " network 198.18.1.0/24 area 0\n");
    }
    // frr changed so that the unit refuses it: the neighbour leaves and the
    // log holds the reason, up to the packet's destination. The unit logs
    // the first packet it refuses: a Hello to 224.0.0.5, or, when frr had
    // one to send first (a retransmission, an acknowledgement), a packet to
    // the unit's own address.
    void Refused(std::initializer_list<std::string> change, const std::string &reject)
    {
        ASSERT_TRUE(OspfFrrConfigure(Router(0), change));
        std::string log;
        EXPECT_TRUE(OspfWait(
            [&] {
                log = Log();
                return has(log, reject + "224.0.0.5") || has(log, reject + "198.18.1.1");
            },
            5s))
            << reject << "\n" << log;
        EXPECT_TRUE(OspfWait([&] { return NeighbourState(OSPF_R1_ID) != "full"; }, 5s))
            << Command("show ospf neighbour");
    }
    // The unit's packets in a capture of `seconds` started now, after
    // `during` ran: per packet its type, key ID, digest length and
    // cryptographic sequence number.
    template <typename F> std::vector<std::vector<std::string>> Captured(uint32_t seconds, F during)
    {
        const std::string file = CaptureFile("md5-" + std::to_string(++captures_));
        auto capture = OspfCaptureStart(Host(0), file, seconds);
        during();
        OspfCaptureEnd(capture, seconds);
        std::vector<std::vector<std::string>> own;
        for (auto &p : OspfDecoded(Host(0), file,
                                   {"ip.src", "ospf.msg", "ospf.auth.crypt.key_id", "ospf.auth.crypt.data_length",
                                    "ospf.auth.crypt.seq_nbr"}))
            if (p[0] == "198.18.1.1")
                own.push_back({p[1], p[2], p[3], p[4]});
        return own;
    }
    // The packet dump until two packets have been dumped (a Hello a second
    // each way), 5 s at most: what the console printed meanwhile.
    std::string Dump()
    {
        const size_t from = SystemOutputGet(&unit_.launcher).size();
        EXPECT_TRUE(Answers("enable ospf debug=packet detail=brief", "successful"));
        const auto dumped = [&] {
            const std::string since = SystemOutputGet(&unit_.launcher).substr(from);
            const size_t first = since.find("RtrId:");
            return first != std::string::npos && since.find("RtrId:", first + 1) != std::string::npos;
        };
        OspfWait(dumped, 5s, 100ms);
        EXPECT_TRUE(Answers("disable ospf debug=all", "successful"));
        return SystemOutputGet(&unit_.launcher).substr(from);
    }

    uint32_t captures_ = 0;
};

TEST_F(OspfFrrAuthPeersTest, PasswordAndMd5KeysAgainstFrr)
{
    ASSERT_EQ(Start("oa", 1, OspfR1Address, 1), "");
    ospfFrrT &r1 = Router(0);

    // A simple password.
    ASSERT_TRUE(OspfFrrStart(r1, Config(" ip ospf authentication\n ip ospf authentication-key " + PASSWORD + "\n")));
    const std::string configured = Configure(
        {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0", "add ospf area=backbone",
         "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
         "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1 "
         "authentication=password password=pwquill",
         "set ospf routerid=198.18.0.1", "enable ospf log", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour")
                                     << Log();
    const std::string details = Command("show ospf interface=vlan1");
    EXPECT_EQ(OspfLabel(details, "Authentication"), "Password") << details;
    EXPECT_FALSE(OspfLabel(details, "Password").empty()) << details;
    EXPECT_TRUE(has(Dump(), "RtrId:"));
    Refused({"interface eth0", "ip ospf authentication-key wrongpw"},
            "Pkt reject: simple authentication failed: router ID: 198.18.0.2, address 198.18.1.2 -> ");
    Refused({"interface eth0", "no ip ospf authentication"},
            "Pkt reject: authentication type mismatch: router ID: 198.18.0.2, address: 198.18.1.2 -> ");

    // MD5 with key 1 on both; the unit's clock set, so that its sequence
    // numbers count seconds since 1970.
    char clock[64];
    const std::time_t utc = std::time(nullptr);
    std::strftime(clock, sizeof clock, "set time=%H:%M:%S date=%d-%b-%Y", std::gmtime(&utc));
    EXPECT_TRUE(Answers(clock, "System time is"));
    EXPECT_TRUE(Answers("add ospf md5key=secret1 id=1 interface=vlan1", "successful"));
    EXPECT_TRUE(Answers("set ospf interface=vlan1 authentication=md5", "successful"));
    ASSERT_TRUE(OspfFrrStart(
        r1, Config(" ip ospf authentication message-digest\n ip ospf message-digest-key 1 md5 secret1\n")));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour")
                                     << Log();
    const auto own = Captured(3, [] {});
    EXPECT_FALSE(own.empty());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const auto &p : own) {
        EXPECT_EQ(p[1], "1") << "type " << p[0];
        EXPECT_EQ(p[2], "16") << "type " << p[0];
        const int64_t sequence = std::strtoll(p[3].c_str(), nullptr, 10);
        EXPECT_TRUE(sequence > now - 60 && sequence <= now + 1) << p[3] << " at " << now;
    }
    EXPECT_TRUE(has(Dump(), "RtrId:"));

    // frr with key 2 alone is refused.
    Refused({"interface eth0", "no ip ospf message-digest-key 1", "ip ospf message-digest-key 2 md5 secret2"},
            "Pkt reject: MD5 authentication failed: router ID: 198.18.0.2, address 198.18.1.2 -> ");

    // Roll-over: both on key 1, then key 2 added on both; frr signs with key
    // 2 and the unit follows (sending from key 2 back to key 1), so frr
    // dropping key 1 keeps the adjacency.
    ASSERT_TRUE(OspfFrrStart(
        r1, Config(" ip ospf authentication message-digest\n ip ospf message-digest-key 1 md5 secret1\n")));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour");
    EXPECT_TRUE(Answers("add ospf md5key=secret2 id=2 interface=vlan1", "successful"));
    ASSERT_TRUE(OspfFrrConfigure(r1, {"interface eth0", "ip ospf message-digest-key 2 md5 secret2"}));
    const auto rolled = Captured(3, [] {});
    std::vector<std::string> rolledKeys;
    for (const auto &p : rolled)
        rolledKeys.push_back(p[1]);
    EXPECT_NE(std::find(rolledKeys.begin(), rolledKeys.end(), "2"), rolledKeys.end())
        << "key IDs of the unit's packets: " << ::testing::PrintToString(rolledKeys);
    ASSERT_TRUE(OspfFrrConfigure(r1, {"interface eth0", "no ip ospf message-digest-key 1"}));
    // Full at every look over two dead intervals: the time is what is tested.
    for (int i = 0; i < 3; i++) {
        std::this_thread::sleep_for(2s);
        EXPECT_TRUE(OspfFrrFull(r1, OSPF_UNIT_ID)) << i << OspfFrrVtysh(r1, "show ip ospf neighbor") << OspfFrrLog(r1);
    }
    EXPECT_EQ(NeighbourState(OSPF_R1_ID), "full") << Command("show ospf neighbour");

    // With no agreed key (RESET OSPF INTERFACE) each multicast goes twice,
    // key 2 first.
    const auto reset = Captured(3, [this] { EXPECT_TRUE(Answers("reset ospf interface=vlan1", "successful")); });
    std::vector<std::string> hellos;
    for (const auto &p : reset)
        if (p[0] == "1")
            hellos.push_back(p[1]);
    bool pair = false;
    for (size_t i = 0; i + 1 < hellos.size(); i++)
        pair = pair || (hellos[i] == "2" && hellos[i + 1] == "1");
    EXPECT_TRUE(pair) << "key IDs of the unit's Hellos: " << ::testing::PrintToString(hellos);
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour");

    // The keys masked in the key table; the key in use needs FORCE.
    const std::string keys = Command("show ospf md5key interface=vlan1");
    EXPECT_TRUE(has(keys, "Interface   ID    Key                Active")) << keys;
    EXPECT_FALSE(has(keys, "secret")) << keys;
    EXPECT_TRUE(Answers("delete ospf md5key id=2 interface=vlan1", "MD5 key is active - use FORCE to force deletion"));
    EXPECT_TRUE(Answers("delete ospf md5key id=2 interface=vlan1 force", "successful"));

    // The secrets reached the console only in the commands typed: no
    // display, dump or log line printed them.
    const std::string log = Log();
    EXPECT_FALSE(has(log, PASSWORD) || has(log, "secret1") || has(log, "secret2")) << log;
    for (const std::string &secret : {PASSWORD, std::string("secret1"), std::string("secret2")})
        for (const std::string &line : FrontHostsLinesWith(SystemOutputGet(&unit_.launcher), secret))
            EXPECT_TRUE(has(line, "password=" + secret) || has(line, "md5key=" + secret)) << line;
}

}  // namespace
