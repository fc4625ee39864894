// Access-Request/Accept round trips per second of the unit's RADIUS
// client against Debian's radclient, both sending the same PAP request to
// the same freeradius (as root): the client runs in this process with the
// IP module as its component tests have it (the unit 198.18.9.1, the
// server 198.18.9.2), its datagrams carried to freeradius in a namespace
// of its own over real UDP sockets and the replies handed back to its
// receive path (tests/peers/radius_bridge.h); each request is built,
// hidden, sent, matched, checked and answered to its owner as for port
// authentication. radclient then sends the same request as many times,
// as many at a time (-c, -p) from the same namespace. freeradius runs its
// thread pool without debug output. One run, the ratio printed, nothing
// checked against a target; the namespace and the server go at the end.
//
//   radius_bench [--requests=N] [--outstanding=N]
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ip.h"
#include "radius_bridge.h"
#include "radius_fixture.h"
#include "radius_peers.h"

namespace {

using namespace std::chrono_literals;
using clockT = std::chrono::steady_clock;

constexpr char NAME[] = "bench";
constexpr char PASSWORD[] = "bench-password";
constexpr uint8_t MAC[6] = {0x02, 0x00, 0x5e, 0x10, 0x00, 0x09};
constexpr uint32_t NAS_PORT = 9;

uint32_t requests_g = 20000;
uint32_t outstanding_g = 32;

struct countsT {
    uint32_t answered = 0;
    uint32_t accepted = 0;
};

void completed_f(radiusRequestT *, const uint8_t *response, uint32_t, uintptr_t argument)
{
    auto *counts = reinterpret_cast<countsT *>(argument);
    ++counts->answered;
    if (response != nullptr && response[0] == RADIUS_CODE_ACCESS_ACCEPT)
        ++counts->accepted;
}

class RadiusBench : public radiusTest {
protected:
    void SetUp() override
    {
        if (const std::string missing = TestNetnsMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        if (const std::string missing = RadiusPeerMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        radiusTest::SetUp();
        ns_ = std::make_unique<TestNetns>("rbn");
        ASSERT_TRUE(ns_->Made());
        ASSERT_TRUE(ns_->AddressAdd("lo", "198.18.9.1/32"));
        ASSERT_TRUE(ns_->AddressAdd("lo", "198.18.9.2/32"));
        radiusPeerSetupT setup;
        setup.address = "198.18.9.2";
        setup.clients = {{"198.18.9.1", RADIUS_TEST_SECRET}, {"198.18.9.2", RADIUS_TEST_SECRET}};
        setup.users = {{NAME, PASSWORD, ""}};
        ASSERT_EQ(RadiusPeerWrite(peer_, setup), "");
        ASSERT_TRUE(RadiusPeerStart(peer_, *ns_, false)) << RadiusPeerDebug(peer_);
        ASSERT_EQ(RadiusPeerCheck(peer_, NAME, PASSWORD, RADIUS_TEST_SECRET), "");
        ASSERT_TRUE(RadiusBridgeOpen(bridge_, *ns_, RADIUS_TEST_UNIT, {RADIUS_AUTH_PORT_DEFAULT}));
        Server(RADIUS_TEST_A);
    }
    void TearDown() override
    {
        RadiusBridgeClose(bridge_);
        RadiusPeerEnd(peer_);
        ns_.reset();
        if (!IsSkipped())
            radiusTest::TearDown();
    }

    // The client's round trips: `outstanding` requests kept in flight until
    // `requests` were answered or a second passed with no reply. Per second.
    double Client(countsT &counts)
    {
        uint32_t started = 0;
        const auto begin = clockT::now();
        while (counts.answered < requests_g) {
            while (started < requests_g && started - counts.answered < outstanding_g) {
                const uint32_t sent = radiusPapRequestSend(NAME, PASSWORD, 0, USER_REQUESTER_PORTAUTH, started,
                                                           NAS_PORT, RADIUS_NAS_PORT_TYPE_ETHERNET, MAC, completed_f,
                                                           reinterpret_cast<uintptr_t>(&counts));
                if (sent != RADIUS_SEND_OK) {
                    std::fprintf(stderr, "radius_bench: radiusPapRequestSend: %u\n", sent);
                    return -1;
                }
                ++started;
            }
            RadiusBridgeForward(bridge_, IP_UDP_DATA_OFFSET);
            const auto replies = RadiusBridgeReplies(bridge_, 1s);
            if (replies.empty())
                break;  // lost: no retransmission here
            for (const radiusBridgeReplyT &reply : replies)
                RadiusBridgeDeliver(bridge_, reply);
        }
        const double seconds = std::chrono::duration<double>(clockT::now() - begin).count();
        return counts.accepted / seconds;
    }

    // radclient's: the same request from a file, -c times, -p at a time.
    double Reference(uint32_t *accepted)
    {
        const std::string file = peer_.dir + "/request";
        std::ofstream(file) << "User-Name = \"" << NAME << "\", User-Password = \"" << PASSWORD
                            << "\", NAS-IP-Address = 198.18.9.1, NAS-Port = " << NAS_PORT
                            << ", NAS-Port-Type = Ethernet\n";
        std::string output;
        const auto begin = clockT::now();
        const bool ran = ns_->Run({RADIUS_PEER_RADCLIENT, "-q", "-s", "-c", std::to_string(requests_g), "-p",
                                   std::to_string(outstanding_g), "-f", file, "198.18.9.2:1645", "auth",
                                   RADIUS_TEST_SECRET},
                                  &output, 300s);
        const double seconds = std::chrono::duration<double>(clockT::now() - begin).count();
        const size_t at = output.find("Accepted      :");
        *accepted = at == std::string::npos ? 0 : static_cast<uint32_t>(std::strtoul(output.c_str() + at + 15, nullptr, 10));
        if (!ran || at == std::string::npos) {
            std::fprintf(stderr, "radius_bench: radclient: %s\n", output.c_str());
            return -1;
        }
        return *accepted / seconds;
    }

    std::unique_ptr<TestNetns> ns_;
    radiusPeerT peer_;
    radiusBridgeT bridge_;
};

TEST_F(RadiusBench, AccessRequestRoundTripsAgainstRadclient)
{
    countsT counts;
    const double unit = Client(counts);
    uint32_t referenceAccepted = 0;
    const double reference = Reference(&referenceAccepted);
    std::printf("radius_bench: %u PAP requests, %u outstanding, to freeradius\n", requests_g, outstanding_g);
    std::printf("  %-10s %12s %10s %10s\n", "client", "round trips/s", "accepted", "lost");
    std::printf("  %-10s %12.0f %10u %10u\n", "unit", unit, counts.accepted, requests_g - counts.answered);
    std::printf("  %-10s %12.0f %10u %10u\n", "radclient", reference, referenceAccepted,
                requests_g - referenceAccepted);
    if (unit > 0 && reference > 0)
        std::printf("  unit / radclient: %.2f\n", unit / reference);
    // Where the unit's losses went: never sent, never answered, or answers
    // the client dropped.
    const radiusDropCountsT &dropped = radiusDropCounts_g;
    std::printf("  unit: %llu datagrams out, %llu replies in; replies dropped: %u unknown, %u bad authenticator, "
                "%u bad length or code\n",
                static_cast<unsigned long long>(bridge_.sent), static_cast<unsigned long long>(bridge_.received),
                dropped.unknown, dropped.badAuthenticator, dropped.badLength + dropped.badCode);
    EXPECT_EQ(counts.accepted, requests_g) << "every request of the unit's client accepted";
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg.rfind("--requests=", 0) == 0)
            requests_g = static_cast<uint32_t>(std::strtoul(arg.c_str() + 11, nullptr, 10));
        else if (arg.rfind("--outstanding=", 0) == 0)
            outstanding_g = static_cast<uint32_t>(std::strtoul(arg.c_str() + 14, nullptr, 10));
        else {
            std::fprintf(stderr, "usage: radius_bench [--requests=N] [--outstanding=N]\n");
            return 2;
        }
    }
    // The client's identifiers are 8 bits: at most 255 in flight.
    if (requests_g == 0 || outstanding_g == 0 || outstanding_g > 255) {
        std::fprintf(stderr, "radius_bench: --requests above 0, --outstanding from 1 to 255\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
