// DR and Backup election and NBMA against frr: a booted board-255 unit
// (router ID 198.18.0.1) with vlan1 198.18.1.1/24 on front ports 1 and 2
// (priority 3) and vlan2 198.18.2.1/24 on port 3 as a non-broadcast
// interface with a configured neighbour; frr r1 (198.18.1.2, router ID
// 198.18.0.2, priority 1) and r2 (198.18.1.3, 198.18.0.3, priority 2) on
// vlan1, r4 (198.18.2.2, 198.18.0.4, `non-broadcast` with the unit as its
// neighbour) on vlan2, all at Hello 1 and dead 3. The unit is DR and r2 the
// Backup in every view, r1 DROther Full with both; the DR's network-LSA
// lists all three; priority 0 makes the unit DROther without a restart
// and its network-LSA is flushed; with the unit DR again, the Backup's
// death makes r1 the Backup in both views. The NBMA interface unicasts its
// Hellos and reaches Full. One unit, as root with frr and tshark; skipped
// otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "ospf_frr_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }

std::string address_f(uint32_t h)
{
    return h == 0 ? "198.18.1.2" : h == 1 ? "198.18.1.3" : "198.18.2.2";
}

const std::string R2_ID = "198.18.0.3";
const std::string R4_ID = "198.18.0.4";

class OspfFrrElectionPeersTest : public OspfPeersTest {
protected:
    // r1 and r2 on vlan1 with their priorities.
    std::string Vlan1Config(const std::string &routerId, const char *priority)
    {
        return OspfFrrConfig(routerId, std::string(" ip ospf priority ") + priority + "\n",
                             " network 198.18.1.0/24 area 0\n");
    }
    bool StartR1() { return OspfFrrStart(Router(0), Vlan1Config(OSPF_R1_ID, "1")); }
    bool StartR2() { return OspfFrrStart(Router(1), Vlan1Config(R2_ID, "2")); }

    // The word frr's `show ip ospf interface eth0` gives after a label that
    // starts a line or follows ", ": a router ID after "Designated Router
    // (ID)" or "Backup Designated Router (ID)", the state after "State".
    static std::string FrrInterface(const ospfFrrT &r, const std::string &label)
    {
        std::istringstream lines(OspfFrrVtysh(r, "show ip ospf interface eth0"));
        for (std::string line; std::getline(lines, line);) {
            const size_t first = line.find_first_not_of(' ');
            size_t at = line.compare(first == std::string::npos ? 0 : first, label.size() + 1, label + " ") == 0
                            ? first
                            : line.find(", " + label + " ");
            if (at == std::string::npos)
                continue;
            if (at != first)
                at += 2;
            std::string word;
            std::istringstream(line.substr(at + label.size())) >> word;
            return word.substr(0, word.find(','));
        }
        return "";
    }
    bool UnitRoles(const std::string &state, const std::string &backup)
    {
        const std::vector<std::string> row = Interface("vlan1");
        return row.size() >= 6 && row[3] == state && row[5] == backup;
    }
    bool FrrRoles(const ospfFrrT &r, const std::string &dr, const std::string &backup)
    {
        return FrrInterface(r, "Designated Router (ID)") == dr &&
               FrrInterface(r, "Backup Designated Router (ID)") == backup;
    }
    std::string Views()
    {
        return Command("show ospf interface") + Command("show ospf neighbour") +
               OspfFrrVtysh(Router(0), "show ip ospf interface eth0") +
               OspfFrrVtysh(Router(0), "show ip ospf neighbor");
    }
    // r2 comes first and is the unit's Backup, then r1 joins as DROther
    // Full with both.
    void Join()
    {
        ASSERT_TRUE(StartR2());
        EXPECT_TRUE(OspfWait([&] { return NeighbourState(R2_ID) == "full" && UnitRoles("DR", "198.18.1.3"); }, 15s))
            << Views();
        ASSERT_TRUE(StartR1());
        EXPECT_TRUE(OspfWait(
            [&] {
                return NeighbourState(OSPF_R1_ID) == "full" && OspfFrrFull(Router(0), OSPF_UNIT_ID) &&
                       OspfFrrFull(Router(0), R2_ID);
            },
            15s))
            << Views();
    }
};

TEST_F(OspfFrrElectionPeersTest, ElectsDrAndBackupAndRunsNbmaAgainstFrr)
{
    const std::string missing = Missing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const std::string why = Start("oe", 3, address_f, 3);
    ASSERT_TRUE(why.empty()) << why;
    ospfFrrT &r1 = Router(0);
    ospfFrrT &r2 = Router(1);
    ospfFrrT &r4 = Router(2);

    const std::string file = CaptureFile("nbma");
    auto capture = OspfCaptureStart(Host(2), file, 20);
    ASSERT_TRUE(OspfFrrStart(r4, OspfFrrConfig(R4_ID, " ip ospf network non-broadcast\n",
                                               " network 198.18.2.0/24 area 0\n neighbor 198.18.2.1\n")));
    const std::string configured = Configure(
        {"create vlan=v2 vid=2", "add vlan=2 port=3", "enable ip",
         "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0",
         "add ip interface=vlan2 ipaddress=198.18.2.1 mask=255.255.255.0", "add ospf area=backbone",
         "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
         "add ospf range=198.18.2.0 area=backbone mask=255.255.255.0",
         "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1 priority=3",
         "add ospf interface=vlan2 area=backbone network=non-broadcast hellointerval=1 deadinterval=3 "
         "pollinterval=2 rxmtinterval=1",
         "add ospf neighbour=198.18.2.2 priority=1", "set ospf routerid=198.18.0.1", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;

    // The unit DR, r2 Backup in every view, r1 DROther Full with both.
    Join();
    EXPECT_TRUE(FrrRoles(r1, OSPF_UNIT_ID, R2_ID)) << Views();
    EXPECT_EQ(FrrInterface(r1, "State"), "DROther") << Views();
    EXPECT_EQ(FrrInterface(r2, "State"), "Backup") << OspfFrrVtysh(r2, "show ip ospf interface eth0");
    std::string network;
    EXPECT_TRUE(OspfWait(
        [&] {
            network = OspfFrrVtysh(r1, "show ip ospf database network 198.18.1.1");
            return has(network, "Attached Router: " + OSPF_UNIT_ID) && has(network, "Attached Router: " + OSPF_R1_ID) &&
                   has(network, "Attached Router: " + R2_ID);
        },
        5s))
        << network;

    // The NBMA interface: Full with r4, Hellos only to r4's address.
    EXPECT_TRUE(OspfWait([&] { return NeighbourState(R4_ID) == "full" && OspfFrrFull(r4, OSPF_UNIT_ID); }, 20s))
        << Command("show ospf neighbour") << OspfFrrVtysh(r4, "show ip ospf neighbor") << OspfFrrLog(r4);
    EXPECT_EQ(OspfLabel(Command("show ospf interface=vlan2"), "Type"), "NBMA") << Command("show ospf interface=vlan2");
    const std::vector<std::string> nbmaRow = Neighbour(R4_ID);
    EXPECT_TRUE(nbmaRow.size() >= 7 && nbmaRow[6] == "Nbma") << Command("show ospf neighbour");
    OspfCaptureEnd(capture, 20);
    uint32_t hellos = 0;
    for (const auto &p : OspfDecoded(Host(2), file, {"ip.src", "ip.dst", "ospf.msg"})) {
        if (p[0] != "198.18.2.1")
            continue;
        EXPECT_NE(p[1], "224.0.0.5") << "type " << p[2];
        if (p[2] == "1") {
            hellos++;
            EXPECT_EQ(p[1], "198.18.2.2");
        }
    }
    EXPECT_GT(hellos, 0U);

    // Priority 0: the unit becomes DROther without a restart.
    EXPECT_TRUE(Answers("set ospf interface=vlan1 priority=0", "successful"));
    EXPECT_TRUE(OspfWait([&] { return InterfaceState("vlan1") == "otherDR"; }, 10s)) << Views();
    EXPECT_TRUE(OspfWait([&] { return FrrInterface(r1, "Designated Router (ID)") != OSPF_UNIT_ID; }, 5s)) << Views();
    EXPECT_EQ(NeighbourState(R2_ID), "full") << Views();
    // No longer DR, the unit flushes its network-LSA: frr holds it at MaxAge
    // or not at all.
    EXPECT_TRUE(OspfWait(
        [&] {
            network = OspfFrrVtysh(r1, "show ip ospf database network 198.18.1.1");
            return !has(network, "Link State ID: 198.18.1.1") || has(network, "LS age: 3600");
        },
        10s))
        << network;

    // The unit back at priority 3 and DR alone, r2 then r1 again; the
    // Backup's death makes r1 the Backup in both views within dead + 2 s.
    EXPECT_TRUE(Answers("set ospf interface=vlan1 priority=3", "successful"));
    OspfFrrKill(r1);
    OspfFrrKill(r2);
    EXPECT_TRUE(OspfWait([&] { return NeighbourDown(OSPF_R1_ID) && NeighbourDown(R2_ID); }, 5s)) << Views();
    EXPECT_TRUE(OspfWait([&] { return InterfaceState("vlan1") == "DR"; }, 5s)) << Views();
    Join();
    OspfFrrKill(r2);
    EXPECT_TRUE(OspfWait([&] { return UnitRoles("DR", "198.18.1.2") && FrrRoles(r1, OSPF_UNIT_ID, OSPF_R1_ID); }, 5s))
        << Views();
}

}  // namespace
