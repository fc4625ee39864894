// GVRP PDUs written octet by octet with scapy into front port 3 of one
// booted unit (gvrp_peers.h), GVRP enabled with join 0.4 s, leave 1.2 s and
// a leave-all period of 60 s, so that a registration one PDU makes stands
// through the checks that follow it: a JoinIn registers the dynamic VLAN
// with port 3 tagged and a LeaveEmpty removes it; a port of mode NONE
// registers nothing and counts the PDU; PDUs with a bad protocol
// identifier, a bad format, a bad event or VID, an 802.3 length past the
// frame's end or no end marks are refused and counted and register
// nothing; a Join for a VID beyond the database's 100 entries is counted;
// GVRP PDUs while the application is disabled, and frames to the GMRP
// address, are flooded to the VLAN's other member (the host on port 4)
// once. One boot for each suite. As root; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "gvrp_peers.h"

namespace {

using namespace gvrpPeers;

constexpr char TIMERS[] = "set garp=gvrp timer jointime=4 leavetime=12 leavealltime=600";
constexpr char GMRP_DA[] = "01:80:c2:00:00:20";
constexpr uint32_t EVENT_JOIN_IN = 2;
constexpr uint32_t EVENT_LEAVE_EMPTY = 3;
constexpr auto COUNT_LIMIT = 10s;

const TestNetns &Sender()
{
    return Peer(A, "s");
}

// The counter rose by `by` from `before` within the limit.
::testing::AssertionResult Rises(const std::string &label, uint32_t before, uint32_t by = 1)
{
    uint32_t now = 0;
    if (StpWaitFor([&]() { return (now = Counter(A, label)) >= before + by; }, COUNT_LIMIT))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << label << " is " << now << ", not " << before << " + " << by << ":\n"
                                         << Console(A, "show garp=gvrp counter");
}

// How many times the host on port 4 sees the frame (source SENDER_MAC, to
// `da`) when the sender sends it once.
size_t FloodedCopies(const std::string &hex, const std::string &da)
{
    auto capture = FrontHostsCapture(Peer(A, "h"), "ether dst " + da);
    EXPECT_TRUE(Send(Sender(), hex));
    return FrontHostsLinesWith(FrontHostsCaptureEnd(capture, 2s), SENDER_MAC).size();
}

class GvrpScapyPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        units_g = new gvrpUnitsT;
        GvrpUnitsBuild(*units_g, "gs", 1);
    }

    static void TearDownTestSuite()
    {
        FrontHostsUnitsEnd(units_g->set);
        delete units_g;
        units_g = nullptr;
    }

    void SetUp() override
    {
        if (!units_g->set.missing.empty())
            GTEST_SKIP() << units_g->set.missing;
        ASSERT_TRUE(units_g->set.booted) << "the unit did not boot";
        ASSERT_TRUE(units_g->built) << "the peers' interfaces did not come up";
    }
};

TEST_F(GvrpScapyPeersTest, PdusRegisterAreRefusedOrFloodedAsTheyDeserve)
{
    ASSERT_TRUE(Ok(A, "enable garp=gvrp"));
    ASSERT_TRUE(Ok(A, TIMERS));

    // JoinIn VID 100: "gvrp100" with port 3 tagged; LeaveEmpty: gone after the leave steps.
    ASSERT_TRUE(Send(Sender(), Frame(Message(EVENT_JOIN_IN, 100) + "00")));
    EXPECT_TRUE(LearntWithin(A, 100, "3"));
    ASSERT_TRUE(Send(Sender(), Frame(Message(EVENT_LEAVE_EMPTY, 100) + "00")));
    EXPECT_TRUE(GoneWithin(A, 100));

    // Port 3 in mode NONE listens to nothing: counted, nothing registered.
    ASSERT_TRUE(Ok(A, "set garp=gvrp port=3 mode=none"));
    {
        const uint32_t before = Counter(A, "Port Not Listening");
        ASSERT_TRUE(Send(Sender(), Frame(Message(EVENT_JOIN_IN, 101) + "00")));
        EXPECT_TRUE(Rises("Port Not Listening", before));
        EXPECT_EQ(VlanShown(A, 101).name, "");
    }
    ASSERT_TRUE(Ok(A, "set garp=gvrp port=3 mode=normal"));

    // PDUs refused whole or in part: the counter each rises by one and the
    // VID in them is not registered.
    struct refusedT {
        const char *what;
        std::string frame;
        const char *counter;
        uint32_t vid;
    };
    const std::vector<refusedT> refused = {
        {"protocol identifier 2", Frame(Message(EVENT_JOIN_IN, 102) + "00", -1, 2), "Invalid Protocol", 102},
        {"01 00 00 after the protocol identifier", Frame("010000"), "Invalid Format", 0},
        {"VID 4095", Frame(Message(EVENT_JOIN_IN, 4095) + "00"), "Bad Attribute", 4095},
        // The 802.3 length says 200 octets; the frame holds 46 after it.
        {"an 802.3 length past the frame", Frame(Message(EVENT_JOIN_IN, 104) + "00", 200), "Invalid Format", 104},
        // The length ends the PDU after the attribute: no end marks inside it
        // (the zeros after it are padding).
        {"no end marks", Frame(Message(EVENT_JOIN_IN, 105).substr(0, 10), 10), "Invalid Format", 105},
    };
    for (const refusedT &r : refused) {
        SCOPED_TRACE(r.what);
        const uint32_t before = Counter(A, r.counter);
        const uint32_t invalid = Counter(A, "Invalid GARP Packets");
        ASSERT_TRUE(Send(Sender(), r.frame));
        EXPECT_TRUE(Rises(r.counter, before));
        if (std::string(r.counter) != "Bad Attribute") {
            EXPECT_TRUE(Rises("Invalid GARP Packets", invalid));
        }
        if (r.vid != 0) {
            EXPECT_EQ(VlanShown(A, r.vid).name, "");
        }
    }

    // Event 7 is a bad attribute; the message after it in the same PDU still counts.
    {
        const uint32_t before = Counter(A, "Bad Attribute");
        ASSERT_TRUE(Send(Sender(), Frame(Message(7, 106) + Message(EVENT_JOIN_IN, 107) + "00")));
        EXPECT_TRUE(Rises("Bad Attribute", before));
        EXPECT_TRUE(LearntWithin(A, 107, "3"));
        EXPECT_EQ(VlanShown(A, 106).name, "");
        ASSERT_TRUE(Send(Sender(), Frame(Message(EVENT_LEAVE_EMPTY, 107) + "00")));
        EXPECT_TRUE(GoneWithin(A, 107));
    }

    // The database holds 100 VIDs, VLAN 1 among them: 99 Joins fill it and
    // the Join of one more is counted as "Database Full", not registered.
    {
        std::string joins;
        for (uint32_t vid = 200; vid < 299; ++vid)
            joins += Message(EVENT_JOIN_IN, vid);
        const uint32_t before = Counter(A, "Database Full");
        ASSERT_TRUE(Send(Sender(), Frame(joins + "00")));
        EXPECT_TRUE(LearntWithin(A, 298, "3"));
        ASSERT_TRUE(Send(Sender(), Frame(Message(EVENT_JOIN_IN, 299) + "00")));
        EXPECT_TRUE(Rises("Database Full", before));
        EXPECT_EQ(VlanShown(A, 299).name, "");
        std::string leaves;
        for (uint32_t vid = 200; vid < 299; ++vid)
            leaves += Message(EVENT_LEAVE_EMPTY, vid);
        ASSERT_TRUE(Send(Sender(), Frame(leaves + "00")));
        EXPECT_TRUE(GoneWithin(A, 200));
        EXPECT_TRUE(GoneWithin(A, 298));
    }

    // The application disabled: a GVRP PDU is counted and flooded to the
    // host on port 4 once, and registers nothing.
    ASSERT_TRUE(Ok(A, "disable garp=gvrp"));
    {
        const uint32_t before = Counter(A, "GARP Disabled");
        EXPECT_EQ(FloodedCopies(Frame(Message(EVENT_JOIN_IN, 120) + "00"), GVRP_DA), 1u);
        EXPECT_TRUE(Rises("GARP Disabled", before));
        EXPECT_EQ(VlanShown(A, 120).name, "");
    }
}

// A frame to the GMRP address is flooded to the VLAN's other member (the
// host on port 4) once, the application enabled or not. A unit of its own
// (namespaces "gf..."), so that the checks above stand apart from it.
class GvrpGmrpFloodPeersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        units_g = new gvrpUnitsT;
        GvrpUnitsBuild(*units_g, "gf", 1);
    }

    static void TearDownTestSuite()
    {
        if (units_g == nullptr)
            return;
        FrontHostsUnitsEnd(units_g->set);
        delete units_g;
        units_g = nullptr;
    }

    void SetUp() override
    {
        if (units_g == nullptr)
            GTEST_SKIP();
        if (!units_g->set.missing.empty())
            GTEST_SKIP() << units_g->set.missing;
        ASSERT_TRUE(units_g->set.booted) << "the unit did not boot";
        ASSERT_TRUE(units_g->built) << "the peers' interfaces did not come up";
    }
};

TEST_F(GvrpGmrpFloodPeersTest, GmrpFramesAreFloodedOnce)
{
    ASSERT_TRUE(Ok(A, "enable garp=gvrp"));
    EXPECT_EQ(FloodedCopies(Frame("0101", -1, 1, GMRP_DA), GMRP_DA), 1u);
    ASSERT_TRUE(Ok(A, "disable garp=gvrp"));
    EXPECT_EQ(FloodedCopies(Frame("0101", -1, 1, GMRP_DA), GMRP_DA), 1u);
}

}  // namespace
