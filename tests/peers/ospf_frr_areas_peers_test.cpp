// OSPF areas against frr: a booted board-255 unit (router ID 198.18.0.1)
// with vlan1 198.18.1.1/24 in the backbone toward frr r1 (198.18.1.2,
// router ID 198.18.0.2, which redistributes 41 connected networks as
// AS-external LSAs, more than one Database Description packet describes,
// held again after r1 restarts) on front port 1, and vlan2 198.18.2.1/24 in area 0.0.0.1
// toward frr r3 (198.18.2.2, router ID 198.18.0.3) on port 2; Hello 1 and
// dead 3 everywhere. As a stub area: Full, the unit an area border router
// originating the summary-LSA of the backbone's range and the default
// summary-LSA with the stub metric into area 1, no AS-external LSA there;
// r3 without `stub` never reaches Full and is logged as a Hello mismatch of
// the E bit. As an NSSA: Full, the N/P bit in the unit's Hellos, r3's
// type-7 LSAs in the unit's database. A virtual link through area 1, which
// needs the route calculation, is a test of its own. One unit and its
// routers for the suite, each test giving area 1 its kind at the unit and
// at r3 first; as root with frr and tshark; skipped otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ospf_frr_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string address_f(uint32_t h) { return h == 0 ? "198.18.1.2" : "198.18.2.2"; }

const std::string R3_ID = "198.18.0.3";

// Networks r1 redistributes besides 198.18.60.0/24: more LSA headers than
// one Database Description packet holds.
constexpr uint32_t EXTRA_NETWORKS = 40;
std::string ExtraNetwork(uint32_t n)
{
    return "198.18." + std::to_string(64 + n / 16) + "." + std::to_string(n % 16 * 16);
}

// The suite's unit and routers, booted by its first test's SetUp.
ospfRigT *rig_f = nullptr;
bool tried_f = false;
bool booted_f = false;
bool enabled_f = false;  // OSPF, by the first test's AreaOne

class OspfFrrAreasPeersTest : public OspfPeersTest {
protected:
    OspfFrrAreasPeersTest() : OspfPeersTest(*rig_f) {}
    static void SetUpTestSuite()
    {
        rig_f = new ospfRigT;
        tried_f = false;
        booted_f = false;
        enabled_f = false;
    }
    static void TearDownTestSuite()
    {
        OspfRigEnd(*rig_f);
        delete rig_f;
        rig_f = nullptr;
    }
    void SetUp() override
    {
        OspfPeersTest::SetUp();
        if (IsSkipped())
            return;
        if (!tried_f) {
            tried_f = true;
            Boot();
            booted_f = !HasFailure();
        }
        ASSERT_TRUE(booted_f) << "the suite's unit and routers did not come up (the first test says why)";
    }

    // r3 in area 1 with the area's kind (`area 0.0.0.1 stub`, ... or none).
    bool StartR3(const std::string &area, const std::string &more = "")
    {
        return OspfFrrStart(Router(1), OspfFrrConfig(R3_ID, "", " network 198.18.2.0/24 area 0.0.0.1\n" + area + more));
    }
    // A second interface in the host's namespace (a veth pair of its own)
    // with that address, for a network to redistribute.
    ::testing::AssertionResult Network(uint32_t h, const std::string &cidr)
    {
        if (!Host(h).Run({"ip", "link", "add", "s0", "type", "veth", "peer", "name", "s1"}) ||
            !Host(h).Run({"ip", "link", "set", "s1", "up"}))
            return ::testing::AssertionFailure() << "no veth in host " << h;
        return Host(h).AddressAdd("s0", cidr);
    }
    // The summary-LSA r3 holds for that network from the unit; empty when none.
    std::string Summary(const std::string &network)
    {
        return OspfFrrLsa(OspfFrrVtysh(Router(1), "show ip ospf database summary"), network, OSPF_UNIT_ID);
    }
    // The unit's log lines of a Hello from r3 refused for its E bit.
    size_t EBitMismatches(std::string *log)
    {
        *log = Log();
        size_t count = 0;
        for (const std::string &line :
             FrontHostsLinesWith(*log, "Hello pkt mismatch: interface: vlan2, from: 198.18.2.2, paramters: "))
            count += has(line, "E Bit") ? 1 : 0;
        return count;
    }
    // Boots the unit with r1 on vlan1 (redistributing 198.18.60.0/24) and
    // vlan2 in area 1 (a normal area until a test sets its kind) toward r3,
    // whose ospfd each test starts; OSPF is enabled once the first test has
    // given area 1 its kind.
    void Boot()
    {
        ASSERT_EQ(Start("oz", 2, address_f, 2), "");
        ASSERT_TRUE(Network(0, "198.18.60.1/24"));
        for (uint32_t n = 0; n < EXTRA_NETWORKS; n++)
            ASSERT_TRUE(Host(0).AddressAdd("s0", ExtraNetwork(n) + "/28"));
        ASSERT_TRUE(OspfFrrStart(
            Router(0), OspfFrrConfig(OSPF_R1_ID, "", " network 198.18.1.0/24 area 0\n redistribute connected\n")));
        const std::string configured = Configure(
            {"create vlan=v2 vid=2", "add vlan=2 port=2", "enable ip",
             "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
             "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0", "add ospf area=backbone",
             "add ospf area=0.0.0.1 stubarea=off", "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
             "add ospf range=198.18.2.0 area=0.0.0.1 mask=255.255.255.0",
             "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
             "add ospf interface=vlan2 area=0.0.0.1 hellointerval=1 deadinterval=3 rxmtinterval=1",
             "set ospf routerid=198.18.0.1", "enable ospf log"});
        ASSERT_TRUE(configured.empty()) << configured;
    }
    // Area 1 of the unit made what `unitArea` says ("stubarea=on
    // stubmetric=7", ...) with no virtual link, and of r3 what `frrArea`
    // says, r3's ospfd started again on it (stopped while the unit's area
    // changes, so that no Hello of the old kind reaches it); Full with both.
    void AreaOne(const char *unitArea, const std::string &frrArea)
    {
        OspfFrrKill(Router(1));
        if (!Interface("virt0").empty()) {
            EXPECT_TRUE(Answers("delete ospf interface=virt0", "successful"));
        }
        EXPECT_TRUE(Answers(std::string("set ospf area=0.0.0.1 ") + unitArea, "successful"));
        ASSERT_TRUE(StartR3(frrArea));
        if (!enabled_f) {
            enabled_f = true;
            EXPECT_EQ(Configure({"enable ospf"}), "");
        }
        EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(Router(0), "show ip ospf neighbor")
                                         << Command("show ospf neighbour");
        EXPECT_TRUE(Full(1, R3_ID)) << OspfFrrVtysh(Router(1), "show ip ospf neighbor")
                                    << Command("show ospf neighbour");
    }
};

// A virtual link through area 1 as a normal area: point-to-point and Full
// once the route calculation finds its far end. (Defined before the stub
// test: in this order the suite's one boot saves the most.)
TEST_F(OspfFrrAreasPeersTest, VirtualLinkAgainstFrr)
{
    ASSERT_NO_FATAL_FAILURE(AreaOne("stubarea=off", ""));
    ospfFrrT &r3 = Router(1);
    ASSERT_TRUE(StartR3(" area 0.0.0.1 virtual-link 198.18.0.1 hello-interval 1 dead-interval 3\n"));
    EXPECT_TRUE(Full(1, R3_ID)) << OspfFrrVtysh(r3, "show ip ospf neighbor") << Command("show ospf neighbour");
    EXPECT_TRUE(Answers("add ospf interface=virt0 area=0.0.0.1 virtuallink=198.18.0.3 hellointerval=1 deadinterval=3",
                        "successful"));
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string shown = Command("show ospf interface=virt0");
            return OspfLabel(shown, "Type") == "Virtual" && OspfLabel(shown, "State") == "ptp";
        },
        15s))
        << Command("show ospf interface=virt0");
    EXPECT_TRUE(OspfWait(
        [&] {
            for (const auto &row : OspfRows(Command("show ospf neighbour")))
                if (row.size() >= 7 && row[3] == R3_ID && row[6] == "Virt" && row[1] == "full")
                    return true;
            return false;
        },
        15s))
        << Command("show ospf neighbour") << OspfFrrVtysh(r3, "show ip ospf neighbor");
}

TEST_F(OspfFrrAreasPeersTest, StubAndNssaAgainstFrr)
{
    ASSERT_NO_FATAL_FAILURE(AreaOne("stubarea=on stubmetric=7 summary=send", " area 0.0.0.1 stub\n"));
    ospfFrrT &r3 = Router(1);

    // The stub area (sent summaries): the unit a border router originating
    // the summary-LSA of the backbone's range and the default summary-LSA
    // with the stub metric; the backbone's external LSAs reach the unit but
    // not area 1.
    EXPECT_EQ(OspfLabel(Command("show ospf"), "Area border router status"), "Yes") << Command("show ospf");
    std::string externals;
    EXPECT_TRUE(OspfWait([&] { return has(externals = Command("show ospf lsa type=asexternal"), "198.18.60.0"); }, 5s))
        << externals;
    // r1's externals all held, and again after r1 restarts: the exchange
    // takes several Database Description packets each way.
    const auto externalsHeld = [&] {
        externals = Command("show ospf lsa type=asexternal");
        uint32_t held = 0;
        for (uint32_t n = 0; n < EXTRA_NETWORKS; n++)
            held += has(externals, " " + ExtraNetwork(n) + " ") ? 1 : 0;
        return held == EXTRA_NETWORKS;
    };
    EXPECT_TRUE(OspfWait(externalsHeld, 5s)) << externals;
    ASSERT_TRUE(OspfFrrStart(Router(0), OspfFrrConfig(OSPF_R1_ID, "", " network 198.18.1.0/24 area 0\n"
                                                                       " redistribute connected\n")));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(Router(0), "show ip ospf neighbor") << OspfFrrLog(Router(0));
    EXPECT_TRUE(OspfWait(externalsHeld, 5s)) << externals;
    std::string summary;
    EXPECT_TRUE(OspfWait([&] { return !(summary = Summary("198.18.1.0")).empty(); }, 10s))
        << OspfFrrVtysh(r3, "show ip ospf database summary");
    EXPECT_TRUE(OspfWait([&] { return !(summary = Summary("0.0.0.0")).empty(); }, 10s))
        << OspfFrrVtysh(r3, "show ip ospf database summary");
    EXPECT_TRUE(has(summary, "Metric: 7")) << summary;
    const std::string external = OspfFrrVtysh(r3, "show ip ospf database external");
    EXPECT_FALSE(has(external, "Link State ID: ")) << external;

    // frr without `stub`: never Full, logged as a mismatch of the E bit.
    std::string log;
    const size_t mismatches = EBitMismatches(&log);
    ASSERT_TRUE(StartR3(""));
    EXPECT_TRUE(OspfWait([&] { return EBitMismatches(&log) > mismatches; }, 5s)) << log;
    // Still not Full a dead interval later: the time is what is tested.
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(OspfFrrFull(r3, OSPF_UNIT_ID)) << OspfFrrVtysh(r3, "show ip ospf neighbor");
    EXPECT_NE(NeighbourState(R3_ID), "full") << Command("show ospf neighbour");

    // The NSSA: Full, N/P in the unit's Hellos, r3's type-7 LSAs held.
    ASSERT_TRUE(Network(1, "198.18.61.1/24"));
    EXPECT_TRUE(Answers("set ospf area=0.0.0.1 stubarea=nssa", "successful"));
    const std::string file = CaptureFile("nssa");
    auto capture = OspfCaptureStart(Host(1), file, 4);
    ASSERT_TRUE(StartR3(" area 0.0.0.1 nssa\n", " redistribute connected\n"));
    OspfCaptureEnd(capture, 4);
    uint32_t hellos = 0;
    for (const auto &p : OspfDecoded(Host(1), file, {"ip.src", "ospf.msg", "ospf.v2.options"}))
        if (p[0] == "198.18.2.1" && p[1] == "1") {
            hellos++;
            EXPECT_NE(OspfHex(p[2]) & 0x08, 0U) << p[2];
        }
    EXPECT_GT(hellos, 0U);
    EXPECT_TRUE(Full(1, R3_ID)) << OspfFrrVtysh(r3, "show ip ospf neighbor") << Command("show ospf neighbour") << Log();
    std::string nssa;
    EXPECT_TRUE(OspfWait(
        [&] {
            nssa = Command("show ospf lsa type=asnssa");
            for (const auto &row : OspfRows(nssa))
                if (row.size() == 7 && row[0] == "AsNSSA" && row[1] == "198.18.61.0" && row[2] == R3_ID)
                    return true;
            return false;
        },
        5s))
        << nssa;
}

}  // namespace
