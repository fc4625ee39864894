// OSPF on a broadcast VLAN interface against frr: a booted board-255 unit
// with vlan1 198.18.1.1/24 (router ID 198.18.0.1, Hello 1, dead 3,
// retransmit 1) and frr r1 (198.18.1.2, router ID 198.18.0.2, the same
// timers) on front port 1. In phases: the adjacency reaches Full both ways
// and tshark decodes the unit's Hellos, DD, LSR, LSU and LSAck with good
// checksums and the VLAN's MTU; the router-LSAs and the network-LSA are
// held both ways, a stub network frr adds is flooded and acknowledged, and
// a stub host added at the unit reaches frr; frr at MTU 9000 is refused
// with a log line; ospfd killed drops the neighbour within the dead
// interval and the unit's router-LSA loses its transit link, a restarted
// ospfd sees a newer instance; the port losing link takes the interface
// down and back through waiting; DISABLE OSPF INTERFACE drops frr's
// adjacency and ENABLE brings it back; after RESET OSPF the unit's
// router-LSA goes past its older instance at frr; Hellos that fail the
// receive checks are logged only with logging on; an update whose LSA
// runs past the packet is dropped without harm; the general display's
// counters, the event list, RESET OSPF COUNTER and PURGE OSPF. One unit, as
// root with frr, tshark and scapy; skipped otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ospf_frr_peers.h"

namespace {

using namespace std::chrono_literals;

bool has(const std::string &text, const std::string &part) { return FrontHostsHas(text, part); }


class OspfFrrBroadcastPeersTest : public OspfPeersTest {
protected:
    std::string Config(const std::string &networks = "")
    {
        return OspfFrrConfig(OSPF_R1_ID, "", " network 198.18.1.0/24 area 0\n" + networks);
    }
    std::string FrrCopy() { return OspfFrrVtysh(Router(0), "show ip ospf database router " + OSPF_UNIT_ID); }
    // A number of the general display.
    uint64_t General(const std::string &label)
    {
        return std::strtoull(OspfLabel(Command("show ospf"), label).c_str(), nullptr, 10);
    }
};

TEST_F(OspfFrrBroadcastPeersTest, AdjacencyDatabaseMtuDeathLinkAndChecksAgainstFrr)
{
    ASSERT_EQ(Start("ob", 1, OspfR1Address, 1), "");
    ospfFrrT &r1 = Router(0);
    ASSERT_TRUE(OspfFrrStart(r1, Config()));

    // Full within 15 s; the first packets of the exchange captured.
    const std::string file = CaptureFile("exchange");
    auto capture = OspfCaptureStart(Host(0), file, 15);
    const std::string configured = Configure(
        {"enable ip", "add ip interface=vlan1 ipaddress=198.18.1.1 mask=255.255.255.0", "add ospf area=backbone",
         "add ospf range=198.18.1.0 area=backbone mask=255.255.255.0",
         "add ospf interface=vlan1 area=backbone hellointerval=1 deadinterval=3 rxmtinterval=1",
         "set ospf routerid=198.18.0.1", "enable ospf"});
    ASSERT_TRUE(configured.empty()) << configured;
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour")
                                     << OspfFrrLog(r1);
    const std::string details = Command("show ospf interface=vlan1");
    EXPECT_EQ(OspfLabel(details, "Type"), "Broadcast") << details;
    const std::string state = OspfLabel(details, "State");
    EXPECT_TRUE(state == "DR" || state == "backupDR") << details;
    OspfCaptureEnd(capture, 15);
    std::vector<std::string> types;
    bool hello = false;
    for (const auto &p : OspfDecoded(Host(0), file,
                                     {"ip.src", "ip.dst", "ospf.version", "ospf.msg", "ospf.hello.hello_interval",
                                      "ospf.hello.router_dead_interval", "ospf.db.interface_mtu"})) {
        if (p[0] != "198.18.1.1")
            continue;
        EXPECT_EQ(p[2], "2") << p[3];
        types.push_back(p[3]);
        if (p[3] == "1") {
            hello = true;
            EXPECT_EQ(p[1], "224.0.0.5");
            EXPECT_EQ(p[4], "1");
            EXPECT_EQ(p[5], "3");
        }
        // The DD packets carry the VLAN interface's MTU.
        if (p[3] == "2") {
            EXPECT_EQ(p[6], "1500");
        }
    }
    EXPECT_TRUE(hello);
    for (const char *type : {"2", "3", "4", "5"})
        EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << "no packet of type " << type;
    const std::vector<std::string> sums = OspfChecksums(Host(0), file, "198.18.1.1");
    EXPECT_EQ(sums.size(), types.size());
    for (const std::string &verdict : sums)
        EXPECT_EQ(verdict, "correct");

    // The unit's router-LSA at frr, with a transit link to the DR and the
    // checksum the unit shows for it.
    const std::vector<std::string> own = Interface("vlan1");
    ASSERT_GE(own.size(), 6U) << Command("show ospf interface");
    const std::string dr = own[4];
    std::string copy;
    EXPECT_TRUE(OspfWait([&] { return has(copy = FrrCopy(), "a Transit Network"); }, 5s)) << copy;
    EXPECT_TRUE(has(copy, "Advertising Router: " + OSPF_UNIT_ID)) << copy;
    EXPECT_TRUE(has(copy, "(Link ID) Designated Router address: " + dr)) << copy;
    std::string database = Command("show ospf lsa");
    EXPECT_TRUE(has(database, " Type        LS ID            Router ID        Sequence    Age    Len  Csum"))
        << database;
    EXPECT_TRUE(has(database, "Area backbone:")) << database;
    bool frrRouter = false, network = false;
    for (const auto &row : OspfRows(database)) {
        if (row.size() != 7)
            continue;
        frrRouter = frrRouter || (row[0] == "Router" && row[1] == OSPF_R1_ID && row[2] == OSPF_R1_ID);
        network = network || (row[0] == "Network" && row[1] == dr);
        if (row[0] == "Router" && row[1] == OSPF_UNIT_ID) {
            EXPECT_EQ(OspfHex(row[6]), OspfHex(OspfFrrField(copy, "Checksum"))) << database << copy;
        }
    }
    EXPECT_TRUE(frrRouter) << database;
    EXPECT_TRUE(network) << database;
    const std::string full = Command("show ospf lsa=198.18.0.2 full");
    EXPECT_TRUE(has(full, "\r\n   Options: ")) << full;
    const std::string links = OspfFrrField(OspfFrrVtysh(r1, "show ip ospf database router self-originate"),
                                           "Number of Links");
    EXPECT_EQ(std::to_string(FrontHostsLinesWith(full, "  Type: ").size()), links) << full;

    // A stub network added at frr reaches the unit's copy within 5 s, and the
    // unit's acknowledgement empties frr's retransmission list.
    ASSERT_TRUE(Host(0).Run({"ip", "link", "add", "s0", "type", "veth", "peer", "name", "s1"}));
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "s1", "up"}));
    ASSERT_TRUE(Host(0).AddressAdd("s0", "198.18.50.1/24"));
    ASSERT_TRUE(OspfFrrConfigure(r1, {"router ospf", "network 198.18.50.0/24 area 0"}));
    std::string learned;
    EXPECT_TRUE(OspfWait([&] { return has(learned = Command("show ospf lsa=198.18.0.2 full"), "ID: 198.18.50.0"); },
                         5s))
        << learned;
    EXPECT_TRUE(OspfWait(
        [&] {
            const ospfFrrNbrT n = OspfFrrNeighbour(r1, OSPF_UNIT_ID);
            return n.state.rfind("Full/", 0) == 0 && n.retransmits == 0;
        },
        5s))
        << OspfFrrVtysh(r1, "show ip ospf neighbor");
    // A stub host added at the unit reaches frr as a stub link of the
    // unit's router-LSA with its metric (after MinLSInterval at most).
    EXPECT_TRUE(Answers("add ospf host=198.18.1.77 metric=5", "successful"));
    EXPECT_TRUE(OspfWait(
        [&] {
            copy = FrrCopy();
            const size_t at = copy.find("(Link ID) Net: 198.18.1.77\n");
            return at != std::string::npos && copy.find("TOS 0 Metric: 5", at) != std::string::npos;
        },
        8s))
        << copy;
    const uint64_t originated = General("New LSAs originated");
    const uint64_t received = General("New LSAs received");
    EXPECT_GT(originated, 0U) << Command("show ospf");
    EXPECT_GT(received, 0U) << Command("show ospf");

    // frr at MTU 9000 is refused and never reaches Full.
    EXPECT_TRUE(Answers("enable ospf log", "successful"));
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "mtu", "9000"}));
    ASSERT_TRUE(OspfFrrStart(r1, Config(" network 198.18.50.0/24 area 0\n")));
    std::string log;
    EXPECT_TRUE(OspfWait(
        [&] { return has(log = Log(), "Database Description pkt reject: neighbour: 198.18.1.2, state: "); }, 10s))
        << log;
    // Still not Full a dead interval later: the time is what is tested.
    std::this_thread::sleep_for(3s);
    EXPECT_FALSE(OspfFrrFull(r1, OSPF_UNIT_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor");
    EXPECT_NE(NeighbourState(OSPF_R1_ID), "full");
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "mtu", "1500"}));
    ASSERT_TRUE(OspfFrrStart(r1, Config(" network 198.18.50.0/24 area 0\n")));
    ASSERT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour");

    // ospfd killed: the neighbour is down within DEADINTERVAL + 1 s (a
    // learned neighbour's record stays, in state "down", until its
    // interface goes) and the unit's router-LSA has a stub link to vlan1's
    // network in place of the transit one; a restarted ospfd gets a newer
    // instance.
    std::string before;
    EXPECT_TRUE(OspfWait([&] { return !(before = OspfFrrField(FrrCopy(), "LS Seq Number")).empty(); }, 5s));
    OspfFrrKill(r1);
    EXPECT_TRUE(OspfWait([&] { return NeighbourDown(OSPF_R1_ID); }, 4s, 100ms)) << Command("show ospf neighbour");
    std::string mine;
    EXPECT_TRUE(OspfWait(
        [&] {
            mine = Command("show ospf lsa=198.18.0.1 full");
            return has(mine, "ID: 198.18.1.0   Data: 255.255.255.0") && !has(mine, "ID: " + dr + " ");
        },
        8s))
        << mine;
    ASSERT_TRUE(OspfFrrStart(r1, Config(" network 198.18.50.0/24 area 0\n")));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor");
    std::string after;
    EXPECT_TRUE(OspfWait(
        [&] {
            after = OspfFrrField(FrrCopy(), "LS Seq Number");
            return !after.empty() && !before.empty() && OspfHex(after) > OspfHex(before);
        },
        5s))
        << before << " then " << after;

    // Port 1 losing link: the interface is down at once, then waiting,
    // then DR or Backup with frr Full again.
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "down"}));
    EXPECT_TRUE(OspfWait([&] { return InterfaceState("vlan1") == "down"; }, 3s, 100ms))
        << Command("show ospf interface");
    ASSERT_TRUE(Host(0).Run({"ip", "link", "set", "eth0", "up"}));
    EXPECT_TRUE(OspfWait([&] { return InterfaceState("vlan1") == "waiting"; }, 4s, 100ms))
        << Command("show ospf interface");
    EXPECT_TRUE(OspfWait(
        [&] {
            const std::string now = InterfaceState("vlan1");
            return now == "DR" || now == "backupDR";
        },
        10s))
        << Command("show ospf interface");
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor");

    // The interface disabled by command: frr loses the unit within the dead
    // interval; enabled again, Full again.
    EXPECT_TRUE(Answers("disable ospf interface=vlan1", "successful"));
    const std::vector<std::string> disabled = Interface("vlan1");
    EXPECT_TRUE(disabled.size() >= 2 && disabled[1] == "Disabled") << Command("show ospf interface");
    EXPECT_TRUE(OspfWait([&] { return OspfFrrNeighbour(r1, OSPF_UNIT_ID).state.empty(); }, 5s))
        << OspfFrrVtysh(r1, "show ip ospf neighbor");
    EXPECT_TRUE(Answers("enable ospf interface=vlan1", "successful"));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour");

    // RESET OSPF: the unit starts again from the first sequence number,
    // meets its older instance at frr and goes past it.
    EXPECT_TRUE(OspfWait([&] { return !(before = OspfFrrField(FrrCopy(), "LS Seq Number")).empty(); }, 5s));
    EXPECT_TRUE(Answers("reset ospf", "successful"));
    EXPECT_TRUE(Full(0, OSPF_R1_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor") << Command("show ospf neighbour");
    EXPECT_TRUE(OspfWait(
        [&] {
            after = OspfFrrField(FrrCopy(), "LS Seq Number");
            const std::vector<std::string> own = Row("show ospf lsa type=router", 1, OSPF_UNIT_ID, 7);
            return OspfHex(after) > OspfHex(before) && !own.empty() && OspfHex(own[3]) == OspfHex(after);
        },
        8s))
        << before << " then " << after << Command("show ospf lsa");

    // Hellos that fail the receive checks (good checksums): logged only
    // with logging on.
    const std::string hellos =
        "def hello(src, area, version):\n"
        "    return Ether(dst='01:00:5e:00:00:05')/IP(src=src, dst='224.0.0.5', ttl=1)/"
        "OSPF_Hdr(version=version, src='198.18.0.9', area=area)/"
        "OSPF_Hello(mask='255.255.255.0', hellointerval=1, deadinterval=3)\n"
        "sendp([hello('198.18.7.7', '0.0.0.0', 2), hello('198.18.1.9', '0.0.0.7', 2),"
        " hello('198.18.1.9', '0.0.0.0', 3)], iface='eth0', verbose=False)\n";
    const std::vector<std::string> rejects = {
        "Pkt reject: networks don't match: router ID: 198.18.0.9, address 198.18.7.7 -> 224.0.0.5",
        "Pkt reject: bad area: router ID: 198.18.0.9, address 198.18.1.9 -> 224.0.0.5",
        "Pkt reject: bad OSPF version: address: 198.18.1.9 -> 224.0.0.5"};
    EXPECT_TRUE(Answers("disable ospf log", "successful"));
    std::string sent;
    EXPECT_TRUE(OspfScapy(Host(0), hellos, &sent)) << sent;
    // Nothing logged within 2 s: an absence, which nothing shows the end of.
    std::this_thread::sleep_for(2s);
    log = Log();
    for (const std::string &reject : rejects)
        EXPECT_FALSE(has(log, reject)) << log;
    EXPECT_TRUE(Answers("enable ospf log", "successful"));
    EXPECT_TRUE(OspfScapy(Host(0), hellos, &sent)) << sent;
    EXPECT_TRUE(OspfWait(
        [&] {
            log = Log();
            return has(log, rejects[0]) && has(log, rejects[1]) && has(log, rejects[2]);
        },
        5s))
        << log;

    // A Link State Update in frr's name whose one LSA (a router-LSA header
    // alone) claims 1000 bytes: dropped, nothing installed, the adjacency
    // kept.
    const std::string update =
        "lsa = bytes.fromhex('0001' '02' '01' 'c6120002' 'c6120002' '80000063' '0000' '03e8')\n"
        "sendp(Ether(dst='01:00:5e:00:00:05')/IP(src='198.18.1.2', dst='224.0.0.5', ttl=1)/"
        "OSPF_Hdr(type=4, src='198.18.0.2', area='0.0.0.0')/Raw(b'\\x00\\x00\\x00\\x01' + lsa),"
        " iface='eth0', verbose=False)\n";
    EXPECT_TRUE(OspfScapy(Host(0), update, &sent)) << sent;
    // Nothing installed within 2 s: an absence, which nothing shows the end of.
    std::this_thread::sleep_for(2s);
    const std::vector<std::string> frrLsa = Row("show ospf lsa type=router", 1, OSPF_R1_ID, 7);
    EXPECT_TRUE(!frrLsa.empty() && frrLsa[3] != "80000063") << Command("show ospf lsa");
    EXPECT_EQ(NeighbourState(OSPF_R1_ID), "full") << Command("show ospf neighbour");
    EXPECT_TRUE(OspfFrrFull(r1, OSPF_UNIT_ID)) << OspfFrrVtysh(r1, "show ip ospf neighbor");

    // The general display, the event list with the Hello and the
    // neighbour's inactivity timer, the counters cleared, PURGE.
    const std::string general = Command("show ospf");
    EXPECT_EQ(OspfLabel(general, "Router ID"), OSPF_UNIT_ID) << general;
    EXPECT_EQ(OspfLabel(general, "OSPF module status"), "Enabled") << general;
    EXPECT_EQ(OspfLabel(general, "Area border router status"), "No") << general;
    EXPECT_FALSE(OspfLabel(general, "AS boundary router status").empty()) << general;
    EXPECT_GT(General("New LSAs originated"), originated) << general;
    EXPECT_GT(General("New LSAs received"), received) << general;
    const std::string events = Command("show ospf debug");
    EXPECT_TRUE(has(events, "OSPF event timers")) << events;
    bool helloEvent = false, inactivity = false;
    for (const auto &row : OspfRows(events)) {
        if (row.size() < 3 || row[0].find('.') == std::string::npos)
            continue;
        const double delay = std::strtod(row[0].c_str(), nullptr);
        helloEvent = helloEvent || (row[1] == "HELLO" && row[2] == "Int:" && delay <= 1.0);
        inactivity = inactivity || (row[1] == "NBR_INACT" && row[2] == "Nbr:" && delay <= 3.0);
    }
    EXPECT_TRUE(helloEvent) << events;
    EXPECT_TRUE(inactivity) << events;
    const uint64_t lastOriginated = General("New LSAs originated");
    const uint64_t lastReceived = General("New LSAs received");
    EXPECT_TRUE(Answers("reset ospf counter", "successful"));
    EXPECT_LT(General("New LSAs originated"), lastOriginated) << Command("show ospf");
    EXPECT_LT(General("New LSAs received"), lastReceived) << Command("show ospf");
    EXPECT_TRUE(Answers("purge ospf", "successful"));
    EXPECT_TRUE(Answers("show ospf area", "AREA - none found"));
}

}  // namespace
