// The cache and the switch events: ports going down, stations moving,
// VLAN membership, VLAN flushes and trunk port changes.
#include <algorithm>

#include "ipgarp_fixture.h"

namespace {

class ArpEvent : public arpFixture {
protected:
    uint32_t CountOnPort(uint32_t display)
    {
        uint32_t count = 0;
        for (ipArpEntryT *e = nullptr; ipArpGetNextByAddress(e != nullptr ? e->ipAddress : 0, &e) != 0;)
            count += e->port == Port(display) ? 1 : 0;
        return count;
    }
    static macT Mac(uint32_t n) { return {0x02, 0, 0, 0, 0x30, static_cast<uint8_t>(n)}; }
};

TEST_F(ArpEvent, APortGoingDownRemovesItsLearnedEntriesInBoundedRuns)
{
    for (uint32_t n = 1; n <= 30; ++n)
        ASSERT_NE(Learn(ArpIp(198, 18, 1, 100 + n), Mac(n), 1), nullptr);
    Chip();
    ipArpQueueDeleteBySwitchPort(Port(1), 0);
    EXPECT_EQ(CountOnPort(1), 9u) << "21 now";
    EXPECT_EQ(ipArpDeletePending_g, 1u);
    size_t hostDeletes = 0;
    for (const auto &call : Chip())
        hostDeletes += call.what == "delete" ? 1 : 0;
    EXPECT_EQ(hostDeletes, 21u);
    // The IP service's next pass.
    ipArpDeletePending_g = 0;
    ipArpDeleteBySwitchPort();
    EXPECT_EQ(CountOnPort(1), 0u);
    EXPECT_EQ(ipArpDeletePending_g, 0u);
    EXPECT_EQ(ipArp_g.portRequests.next, &ipArp_g.portRequests) << "the request left the queue";

    AddStatic(H2, MAC_H2, 2);
    Debug();
    ipArpQueueDeleteBySwitchPort(Port(2), 0);
    EXPECT_NE(ipArpFind(H2, nullptr), nullptr);
    EXPECT_NE(Debug().find("ipArpDeleteBySwitchPort >> nothing got deleted"), std::string::npos);
}

TEST_F(ArpEvent, AStationMovingRemovesItsEntry)
{
    Learn(H1, MAC_H1, 1);
    Debug();
    ipArpDeleteByMacAndVlan(MAC_H1.data(), 1);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr);
    EXPECT_NE(Debug().find("ipArpDeleteByMacAndVlan(): Deleting ARP entry for IP = 198.18.1.1"), std::string::npos);
}

// A station the switch learns afresh on another port (its old forwarding
// entry went with a spanning-tree flush, so no move was seen) takes its
// learned entry with it; on the entry's own port, in another VLAN, or for
// a static entry nothing goes.
TEST_F(ArpEvent, AStationLearntAfreshOnAnotherPortRemovesItsLearnedEntryOnly)
{
    const struct {
        const char *what;
        bool fixed;
        uint32_t vid;
        uint32_t learntOn;
        bool stays;
    } cases[] = {
        {"another port", false, 1, 2, false},
        {"its own port", false, 1, 1, true},
        {"another VLAN", false, 5, 2, true},
        {"a static entry", true, 1, 2, true},
    };
    for (const auto &c : cases) {
        if (c.fixed)
            AddStatic(H1, MAC_H1, 1);
        else
            ASSERT_NE(Learn(H1, MAC_H1, 1), nullptr) << c.what;
        Learn(H2, MAC_H2, 2);
        ipArpStationLearned(MAC_H1.data(), c.vid, Port(c.learntOn));
        EXPECT_EQ(ipArpFind(H1, nullptr) != nullptr, c.stays) << c.what;
        EXPECT_NE(ipArpFind(H2, nullptr), nullptr) << c.what << ": another station's entry stays";
        if (ipArpEntryT *left = ipArpFind(H1, nullptr))
            ipArpRemove(left);
    }
}

// Where the switch's forwarding database holds the station: a learned
// entry takes that port over the port its frame came in on (a frame that
// waited for ARP may have come the way a topology change has just closed);
// a station the database does not hold, or holds on the same port, keeps
// the receiving port, and so does a static entry.
absPortNumT fdbPort_f = SWITCH_PORT_NONE;
constexpr uint8_t FDB_STATION[6] = {0x02, 0x00, 0x00, 0x00, 0x01, 0x01};  // MAC_H1
int32_t FdbPort(switchInstanceT *, const uint8_t *mac, uint32_t, absPortNumT *port)
{
    if (fdbPort_f == SWITCH_PORT_NONE || std::memcmp(mac, FDB_STATION, 6) != 0)
        return 1;
    *port = fdbPort_f;
    return 0;
}

TEST_F(ArpEvent, ALearnedEntryTakesThePortTheForwardingDatabaseHoldsItsStationOn)
{
    for (switchInstanceT *instance : switchInstTable_g)
        if (instance != nullptr)
            instance->rtn.macGetPortNum = FdbPort;
    const struct {
        const char *what;
        bool fixed;
        absPortNumT fdb;
        uint32_t expected;
    } cases[] = {
        {"held on port 3", false, Port(3), 3},
        {"held on its own port", false, Port(1), 1},
        {"not held", false, SWITCH_PORT_NONE, 1},
        {"static", true, Port(3), 1},
    };
    for (const auto &c : cases) {
        fdbPort_f = c.fdb;
        ipArpEntryT *entry = c.fixed ? AddStatic(H1, MAC_H1, 1) : Learn(H1, MAC_H1, 1);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->port, Port(c.expected)) << c.what;
        ipArpRemove(entry);
    }
    fdbPort_f = SWITCH_PORT_NONE;
    for (switchInstanceT *instance : switchInstTable_g)
        if (instance != nullptr)
            instance->rtn.macGetPortNum = nullptr;
}

// The VLAN module reports each membership change; only the port's
// membership of the entry's own VLAN decides whether a static entry shows.
TEST_F(ArpEvent, AStaticEntryFollowsItsPortsMembershipOfItsOwnVlan)
{
    ipArpEntryT *fixed = AddStatic(H1, MAC_H1, 3);
    vlanRecordT *other = MakeVlan(20, "other", {}, {3});
    EXPECT_EQ(ipArpFind(H1, nullptr), fixed) << "joining another VLAN does not hide it";
    const switchPortMapT port3 = Ports({3});
    ASSERT_EQ(vlanDeletePorts(vlanTable_g[1], &port3, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr) << "leaving its VLAN hides it";
    ASSERT_EQ(vlanDeletePorts(other, &port3, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_EQ(ipArpFind(H1, nullptr), nullptr) << "leaving another VLAN does not show it";
    Chip();
    ASSERT_EQ(vlanAddPorts(vlanTable_g[1], &port3, 0, 0, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_EQ(ipArpFind(H1, nullptr), fixed);
    bool reprogrammed = false;
    for (const auto &call : Chip())
        reprogrammed |= call.what == "add" && call.address == H1 && call.port == Port(3);
    EXPECT_TRUE(reprogrammed);
    // A learned entry goes when its port leaves its VLAN.
    Learn(H2, MAC_H2, 2);
    const switchPortMapT port2 = Ports({2});
    ASSERT_EQ(vlanDeletePorts(vlanTable_g[1], &port2, VLAN_CONSOLE, 1, 0), 1u);
    EXPECT_EQ(ipArpFind(H2, nullptr), nullptr);
}

TEST_F(ArpEvent, AVlanFlushRemovesLearnedEntriesTwentyOneAtATime)
{
    for (uint32_t n = 1; n <= 25; ++n)
        Learn(ArpIp(198, 18, 1, 100 + n), Mac(n), 1 + n % 4);
    AddStatic(H1, MAC_H1, 1);
    uint8_t bitmap[512] = {};
    uint8_t other[512] = {};
    other[1] = 0x04;  // VID 10
    EXPECT_EQ(ipArpDeleteByVlan(other), 1u);
    bitmap[0] = 0x02;  // VID 1
    EXPECT_EQ(ipArpDeleteByVlan(bitmap), 0u);
    EXPECT_EQ(ipArpDeleteByVlan(bitmap), 1u);
    uint32_t left = 0;
    for (ipArpEntryT *e = nullptr; ipArpGetNextByAddress(e != nullptr ? e->ipAddress : 0, &e) != 0;)
        ++left;
    EXPECT_EQ(left, 1u) << "the static entry stays";
}

TEST_F(ArpEvent, EntriesFollowATrunkToItsNewPort)
{
    ipArpEntryT *entry = Learn(H1, MAC_H1, 1);
    Chip();
    ipArpChangeSwitchPort(IP_ARP_NO_PORT, Port(5));
    EXPECT_EQ(entry->port, Port(1));
    EXPECT_TRUE(Chip().empty());
    arpCore_g.deferred.clear();
    ipArpChangeSwitchPort(Port(1), Port(5));
    EXPECT_EQ(entry->port, Port(5));
    const auto chip = Chip();
    ASSERT_EQ(chip.size(), 2u);
    EXPECT_EQ(chip[0].what, "delete");
    EXPECT_EQ(chip[0].port, Port(1));
    EXPECT_EQ(chip[1].what, "add");
    EXPECT_EQ(chip[1].port, Port(5));
    EXPECT_EQ(arpCore_g.deferred, std::vector<uint32_t>{H1}) << "the routes through it are rewritten";
}

TEST_F(ArpEvent, WhileAnIpFilterIsSetNoHostRouteStaysInTheSwitch)
{
    Learn(H1, MAC_H1, 1);
    AddStatic(H2, MAC_H2, 2);
    Chip();
    // A filter set: learned and static entries alike leave the switch, so
    // that the hosts' traffic comes to the CPU to be filtered.
    arpCore_g.filters = 1;
    ipArpEntriesToSwitch(0);
    std::vector<uint32_t> deleted;
    for (const arpChipCallT &call : Chip())
        if (call.what == "delete" && call.mask == 0xFFFFFFFF)
            deleted.push_back(call.address);
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<uint32_t>{H1, H2}));
    // The last filter gone: both come back.
    arpCore_g.filters = 0;
    ipArpEntriesToSwitch(1);
    std::vector<uint32_t> added;
    for (const arpChipCallT &call : Chip())
        if (call.what == "add")
            added.push_back(call.address);
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<uint32_t>{H1, H2}));
}

TEST_F(ArpEvent, WithForwardingDisabledTheSwitchIsNotProgrammed)
{
    ipArpEntryT *entry = Learn(H1, MAC_H1, 1);
    Chip();
    arpCore_g.forwarding = 0;
    ipArpEntryToSwitch(entry, Port(2));
    EXPECT_EQ(entry->port, Port(2));
    EXPECT_TRUE(Chip().empty());
}

}  // namespace
