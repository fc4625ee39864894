// The access manager's sessions against Debian's freeradius: the RADIUS
// client of the test process (radius_fixture.h: the unit 198.18.9.1, a
// server at 198.18.9.2 with the default ports), its datagrams carried to
// freeradius in a namespace of the test and the replies back
// (radius_bridge.h), the access manager's clock replaced. A session of
// port authentication logs on (Access-Request, Accept, accounting Start)
// and off (Stop with the session time and the user-request cause), both
// records in freeradius's detail file under one 10-character session id;
// a new LogOn of a logged-on session sends the Stop, the Access-Request
// and a Start with a new session id, in that order. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "ip.h"
#include "pa.h"
#include "radius_bridge.h"
#include "radius_fixture.h"
#include "radius_peers.h"

namespace {

using namespace std::chrono_literals;

constexpr char NAME[] = "maria";  // MAC-based style: the password is the name
constexpr uint8_t MAC[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x07};
constexpr uint32_t NAS_PORT = 7;
// 10 ms ticks of the access manager's clock.
uint32_t ticks_f = 0;
uint32_t ticksGet_f() { return ticks_f; }

// "Name = value" lines of each record of a detail file.
std::vector<std::string> Records(const std::string &detail)
{
    std::vector<std::string> records;
    std::string current;
    std::istringstream lines(detail);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            if (!current.empty())
                records.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    if (!current.empty())
        records.push_back(current);
    return records;
}

std::string Value(const std::string &record, const std::string &name)
{
    std::smatch found;
    if (!std::regex_search(record, found, std::regex("\t" + name + " = ([^\n]*)\n")))
        return "";
    return found[1];
}

class RadiusAmFreeradiusTest : public radiusTest {
protected:
    void SetUp() override
    {
        if (const std::string missing = TestNetnsMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (const std::string missing = RadiusPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        radiusTest::SetUp();
        radiusAMInit();
        saved_ = radiusAMUptimeTicks_g;
        radiusAMUptimeTicks_g = ticksGet_f;
        ticks_f = 100000;
        ns_ = std::make_unique<TestNetns>("rafr");
        ASSERT_TRUE(ns_->Made());
        ASSERT_TRUE(ns_->AddressAdd("lo", "198.18.9.1/32"));
        ASSERT_TRUE(ns_->AddressAdd("lo", "198.18.9.2/32"));
        radiusPeerSetupT setup;
        setup.address = "198.18.9.2";
        setup.clients = {{"198.18.9.1", RADIUS_TEST_SECRET}, {"198.18.9.2", RADIUS_TEST_SECRET}};
        setup.users = {{NAME, NAME, ""}};
        ASSERT_EQ(RadiusPeerWrite(peer_, setup), "");
        ASSERT_TRUE(RadiusPeerStart(peer_, *ns_)) << RadiusPeerDebug(peer_);
        ASSERT_EQ(RadiusPeerCheck(peer_, NAME, NAME, RADIUS_TEST_SECRET), "");
        ASSERT_TRUE(RadiusBridgeOpen(bridge_, *ns_, RADIUS_TEST_UNIT, {RADIUS_AUTH_PORT_DEFAULT, RADIUS_ACCT_PORT_DEFAULT}));
        Server(RADIUS_TEST_A);
    }
    void TearDown() override
    {
        if (saved_ != nullptr)
            radiusAMUptimeTicks_g = saved_;
        RadiusBridgeClose(bridge_);
        RadiusPeerEnd(peer_);
        ns_.reset();
        if (!IsSkipped())
            radiusTest::TearDown();
    }

    // Carries what the client sends to freeradius and the replies back
    // until the client sends nothing more: every packet sent, in order.
    std::vector<std::vector<uint8_t>> Exchange()
    {
        std::vector<std::vector<uint8_t>> all;
        for (int round = 0; round < 20; round++) {
            const auto sent = RadiusBridgeForward(bridge_, IP_UDP_DATA_OFFSET);
            if (sent.empty())
                break;
            all.insert(all.end(), sent.begin(), sent.end());
            // Every request is answered: wait for as many replies as went out.
            std::vector<radiusBridgeReplyT> replies;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (replies.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
                const auto more = RadiusBridgeReplies(bridge_, 1s);
                replies.insert(replies.end(), more.begin(), more.end());
            }
            for (const radiusBridgeReplyT &reply : replies)
                RadiusBridgeDeliver(bridge_, reply);
        }
        return all;
    }
    std::vector<std::string> Accounting()
    {
        return Records(RadiusPeerDetail(peer_));
    }

    radiusAMT *LoggedOn()
    {
        radiusAMT *session = radiusAMCreate(USER_REQUESTER_PORTAUTH, 0x5eed, NAS_PORT, RADIUS_NAS_PORT_TYPE_ETHERNET, 0, 1, "x");
        EXPECT_NE(session, nullptr);
        if (session == nullptr)
            return nullptr;
        EXPECT_EQ(radiusAMLogOn(session, 0xc0de, NAME, 1, MAC, 0, nullptr, 0, nullptr), RADIUS_AM_DONE);
        Exchange();
        EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_ON);
        return session;
    }

    uint32_t (*saved_)() = nullptr;
    std::unique_ptr<TestNetns> ns_;
    radiusPeerT peer_;
    radiusBridgeT bridge_;
};

// The codes and Acct-Status-Types of the packets sent ("1" Access-Request,
// "4/1" Start, "4/2" Stop).
std::vector<std::string> Kinds(const std::vector<std::vector<uint8_t>> &packets)
{
    std::vector<std::string> kinds;
    for (const auto &p : packets) {
        std::string kind = std::to_string(p[0]);
        for (size_t at = 20; at + 6 <= p.size() && p[at + 1] >= 2; at += p[at + 1])
            if (p[at] == 40)
                kind += "/" + std::to_string(p[at + 5]);
        kinds.push_back(kind);
    }
    return kinds;
}

TEST_F(RadiusAmFreeradiusTest, StartAndStopShareTheSessionIdWithTheTimeAndCause)
{
    radiusAMT *session = LoggedOn();
    ASSERT_NE(session, nullptr);
    ticks_f += 1234;  // 12.34 s of the 10 ms uptime
    EXPECT_EQ(radiusAMLogOff(session), RADIUS_AM_IN_PROGRESS);
    EXPECT_EQ(Kinds(Exchange()), std::vector<std::string>({"4/2"}));
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_OFF);
    radiusAMDestroy(session);

    const std::vector<std::string> records = Accounting();
    ASSERT_EQ(records.size(), 2u) << RadiusPeerDetail(peer_);
    EXPECT_EQ(Value(records[0], "Acct-Status-Type"), "Start") << records[0];
    EXPECT_EQ(Value(records[1], "Acct-Status-Type"), "Stop") << records[1];
    const std::string id = Value(records[0], "Acct-Session-Id");
    EXPECT_TRUE(std::regex_match(id, std::regex("\"[0-9a-f]{8}ma\""))) << id;
    EXPECT_EQ(Value(records[1], "Acct-Session-Id"), id);
    EXPECT_EQ(Value(records[1], "Acct-Terminate-Cause"), "User-Request") << records[1];
    EXPECT_EQ(Value(records[1], "Acct-Session-Time"), "12") << records[1];
    EXPECT_EQ(Value(records[0], "User-Name"), std::string("\"") + NAME + "\"");
    EXPECT_EQ(Value(records[0], "NAS-IP-Address"), "198.18.9.1");
    EXPECT_EQ(Value(records[0], "NAS-Port"), std::to_string(NAS_PORT));
    EXPECT_EQ(Value(records[0], "NAS-Port-Type"), "Ethernet");
}

TEST_F(RadiusAmFreeradiusTest, ALogOnWhileLoggedOnStopsAuthenticatesAgainAndStartsANewSession)
{
    radiusAMT *session = LoggedOn();
    ASSERT_NE(session, nullptr);
    ticks_f += 500;
    EXPECT_EQ(radiusAMLogOn(session, 0xc0de, NAME, 1, MAC, 0, nullptr, 0, nullptr), RADIUS_AM_IN_PROGRESS);
    EXPECT_EQ(Kinds(Exchange()), std::vector<std::string>({"4/2", "1", "4/1"}));
    EXPECT_EQ(session->amState, RADIUS_AM_LOGGED_ON);
    radiusAMDestroy(session);
    Exchange();

    const std::vector<std::string> records = Accounting();
    ASSERT_EQ(records.size(), 4u) << RadiusPeerDetail(peer_);
    const std::vector<std::string> types = {"Start", "Stop", "Start", "Stop"};
    for (size_t k = 0; k < types.size(); k++)
        EXPECT_EQ(Value(records[k], "Acct-Status-Type"), types[k]) << records[k];
    const std::string first = Value(records[0], "Acct-Session-Id");
    const std::string second = Value(records[2], "Acct-Session-Id");
    EXPECT_EQ(Value(records[1], "Acct-Session-Id"), first);
    EXPECT_EQ(Value(records[1], "Acct-Session-Time"), "5");
    EXPECT_NE(second, first) << "re-authentication starts a new session";
    EXPECT_EQ(Value(records[3], "Acct-Session-Id"), second);
}

}  // namespace
