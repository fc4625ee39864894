// The IP module's web GUI objects read through the GUI engine: the
// dispatcher's types, a table of the fields each type must give over one
// small network, walks that go on correctly when the main loop deletes the
// row they stand on during a yield, the opaque handles of routes and RIP
// neighbours, PIM's dispatcher and the address check of numbered call 4.
#include <cstdlib>
#include <string>
#include <vector>

#include "gui.h"
#include "guicall.h"
#include "guimain.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "ipgigmp.h"
#include "ipgigmpint.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgarp.h"
#include "ipggui.h"
#include "ipgripint.h"
#include "ipgrx.h"
#include "mono.h"
#include "dvmrp.h"
#include "pim4int.h"
#include "pimgui.h"
#include "sysmod.h"

namespace {

constexpr uint32_t MASK24 = 0xFFFFFF00;
constexpr uint32_t MASK16 = 0xFFFF0000;
constexpr uint16_t CONSOLE = 16;

class ipgGuiTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipArpInit();
        vlan10_ = VlanNetwork(10, ipgAddr(198, 18, 1, 1), MASK24);
        vlan20_ = VlanNetwork(20, ipgAddr(198, 18, 2, 1), MASK24);
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        work_ = nullptr;
        pim4InterfaceList_g = nullptr;
        dvmrpInit();
        igmpInit();
        ipRipPurge();
        ipFilterDeleteAll();
        ipArpReset();
        ipgTest::TearDown();
    }

    // The type's objects; a list is created unless `created` says otherwise
    // (a spoiled creation).
    static std::vector<guiTestObjectT> Build(uint32_t type, bool created = true)
    {
        bool served = false;
        std::vector<guiTestObjectT> objects = guiTestObjects(IP_MODULE_ID, static_cast<uint8_t>(type), &served);
        EXPECT_EQ(served, created) << "type " << type;
        return objects;
    }
    // A field's text as the GUI shows it, "<none>" when the object lacks it.
    static std::string Field(const guiTestObjectT &object, uint32_t field)
    {
        for (const guiTestFieldT &f : object.fields)
            if (f.field == field)
                return f.text;
        return "<none>";
    }
    static std::vector<uint32_t> FieldNumbers(const guiTestObjectT &object)
    {
        std::vector<uint32_t> numbers;
        for (const guiTestFieldT &f : object.fields)
            numbers.push_back(f.field);
        return numbers;
    }
    ipRipNeighbourT *Neighbour(const ipLogIntT *on, uint32_t address)
    {
        ipRipNeighbourT *n = ipRipNeighbourCreate(on->ipInt->ifId, on->number, address);
        ipRipNeighbourAdd(n);
        return n;
    }
    void FilterEntry(uint32_t filter, uint32_t type, uint32_t source)
    {
        ipFilterEntryT entry = ipgFilterEntryAny();
        entry.source.address = source;
        entry.source.mask = 0xFFFFFFFF;
        entry.number = IP_FILTER_ENTRY_APPEND;
        ipFilterTypeSet(filter, type);
        ASSERT_EQ(ipFilterEntryAdd(&entry, filter, IP_FILTER_ENTRY_APPEND), 1u);
    }
    // The main loop's work during the next yields: each call runs once.
    static void Yield()
    {
        if (work_ != nullptr) {
            auto work = work_;
            work_ = nullptr;
            work();
        }
    }
    void OnFirstYield(void (*work)())
    {
        work_ = work;
        guiYieldWork_g = Yield;
    }

    ipLogIntT *vlan10_ = nullptr;
    ipLogIntT *vlan20_ = nullptr;
    static inline void (*work_)() = nullptr;
};

TEST_F(ipgGuiTest, TheDispatcherServesTypesOneToNineteenOnly)
{
    for (uint32_t type = 0; type <= 21; ++type) {
        const uint32_t expected = type >= 1 && type <= 19 ? 1 : 0;
        EXPECT_EQ(ipgGuiDispatch(static_cast<uint8_t>(type)), expected) << "type " << type;
        bool served = false;
        const bool empty = guiTestObjects(IP_MODULE_ID, static_cast<uint8_t>(type), &served).empty();
        EXPECT_EQ(served, expected == 1) << "type " << type;
        if (expected == 0)
            EXPECT_TRUE(empty) << "type " << type << " builds nothing";
    }
    EXPECT_EQ(moduleTable_g[IP_MODULE_ID].guiPage, ipgGuiDispatch);
    EXPECT_EQ(moduleTable_g[PIM4_MODULE_ID].guiPage, pim4GuiDispatch);
}

TEST_F(ipgGuiTest, EachObjectTypeGivesItsRowsAndFields)
{
    Route(ipgAddr(198, 19, 0, 0), MASK16, ipgAddr(198, 18, 1, 2), vlan10_, IP_PROTO_STATIC, 3);
    vlan20_->filter = 7;
    FilterEntry(7, IP_FILTER_TYPE_TRAFFIC, ipgAddr(198, 18, 9, 1));
    FilterEntry(7, IP_FILTER_TYPE_TRAFFIC, ipgAddr(198, 18, 9, 2));
    FilterEntry(300, IP_FILTER_TYPE_POLICY, ipgAddr(198, 18, 9, 3));
    ipRipNeighbourT *n1 = Neighbour(vlan10_, 0);
    ipRipNeighbourT *n2 = Neighbour(vlan20_, ipgAddr(198, 18, 2, 9));
    n1->counters.inResponses = 4;
    n2->counters.inResponses = 5;
    n2->counters.outTrigAcks = 2;
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x33};
    ASSERT_NE(ipArpAdd(mac, ipgAddr(198, 18, 1, 9), vlan10_->ipInt->index, 0, IP_ARP_HW_SWITCH_PORT,
                       IP_ARP_TYPE_STATIC, 2, IP_ARP_ADD_NO_HW), nullptr);
    ASSERT_NE(ipArpAdd(mac, ipgAddr(198, 18, 1, 3), vlan10_->ipInt->index, 0, IP_ARP_HW_SWITCH_PORT,
                       IP_ARP_TYPE_OTHER, 1, IP_ARP_ADD_NO_HW), nullptr);
    cmdDriverLineT console;
    console.handle = CONSOLE;
    ASSERT_NE(cmdDriverRun("add ip local=1 ipaddress=198.18.7.1", console).text(CONSOLE).find("successful"),
              std::string::npos);
    ipGlobal_g.icmpOff = IP_ICMP_OFF_ALL;
    ipCounters_g.inReceives = 11;
    ipCounters_g.saEncodeFails = 12;
    ipIcmpCounters_g.inMsgs = 13;
    ipIcmpCounters_g.outMsgs = 14;
    ipIcmpCounters_g.outAddrMaskReps = 15;
    ipUdpCounters_g.inDatagrams = 16;
    ipUdpCounters_g.noPorts = 17;

    struct countT {
        uint32_t type;
        size_t objects;
    };
    const countT counts[] = {
        {1, 1}, {2, 3}, {3, ipRouteCount()}, {4, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 2}, {12, 2},
        {13, 1}, {14, 1}, {15, ipRouteCount()}, {16, 8}, {18, 3}, {19, 1},
    };
    for (const countT &c : counts)
        EXPECT_EQ(Build(c.type).size(), c.objects) << "type " << c.type;

    struct fieldT {
        uint32_t type;
        size_t object;
        uint32_t field;
        const char *shown;
    };
    const fieldT fields[] = {
        // ICMP reply suppression word 7: no unreachable or redirect replies.
        {1, 0, 245, "0"}, {1, 0, 246, "0"}, {1, 0, 247, "0"}, {1, 0, 1, "-"}, {1, 0, 244, "0"},
        // Filter entries: the filter number under its type's field, rows counted.
        {2, 0, 228, "1"}, {2, 0, 20, "7"}, {2, 0, 40, "1"}, {2, 0, 23, "198.18.9.1"}, {2, 0, 27, "any"},
        {2, 0, 28, "any"}, {2, 0, 30, "INCLUDE"}, {2, 1, 228, "2"}, {2, 1, 40, "2"},
        {2, 2, 228, "3"}, {2, 2, 21, "300"}, {2, 2, 31, "0"},
        // Routes in table order: vlan10's network first.
        {3, 0, 43, "198.18.1.0"}, {3, 0, 165, "198"}, {3, 0, 168, "0"}, {3, 0, 53, "interface"},
        {3, 0, 182, "Direct"}, {3, 3, 43, "198.19.0.0"}, {3, 3, 44, "255.255.0.0"}, {3, 3, 45, "198.18.1.2"},
        {3, 3, 50, "3"}, {3, 3, 53, "static"}, {3, 3, 182, "Remote"}, {3, 3, 42, "vlan10"},
        // Logical interfaces without the local one; vlan10 holds both ARP entries.
        {4, 0, 42, "0"}, {4, 0, 43, "198.18.1.1"}, {4, 0, 20, "500"}, {4, 0, 21, "500"},
        {4, 0, 22, "500"}, {4, 0, 55, "Static"}, {4, 0, 192, "2"}, {4, 0, 190, "2"}, {4, 0, 54, "1"},
        {4, 0, 186, "Receive"}, {4, 1, 20, "7"}, {4, 1, 192, "0"},
        {5, 0, 80, "11"}, {5, 0, 103, "12"},
        {6, 0, 110, "13"}, {6, 0, 111, "14"}, {6, 0, 135, "15"},
        {7, 0, 140, "30"}, {7, 0, 141, "180"}, {7, 0, 142, "120"}, {7, 0, 143, "300"},
        // RIP neighbours: an address 0 shown as "-", the password never.
        {8, 0, 228, "1"}, {8, 0, 43, "-"}, {8, 0, 10, ""}, {8, 0, 41, "vlan10"}, {8, 0, 155, "RIP1"},
        {8, 0, 156, "Both"}, {8, 0, 154, "0"}, {8, 1, 228, "2"}, {8, 1, 43, "198.18.2.9"}, {8, 1, 13, "9"},
        // ARP entries in ascending address order.
        {12, 0, 43, "198.18.1.3"}, {12, 0, 182, "Other  "}, {12, 0, 179, "Active"},
        {12, 0, 180, "<nobr>02-00-00-00-00-33</nobr>"}, {12, 1, 43, "198.18.1.9"}, {12, 1, 182, "Static "},
        {13, 0, 210, "16"}, {13, 0, 212, "17"},
        {14, 0, 220, "9"}, {14, 0, 227, "2"},
        {15, 3, 43, "198.19.0.0"}, {15, 3, 53, "2"}, {15, 3, 233, "3"}, {15, 3, 238, "1"},
        // Preferences: the RIP row at its default.
        {16, 0, 53, "RIP"}, {16, 0, 21, "RIP"}, {16, 0, 28, "100 (default)"}, {16, 7, 53, "BGP External"},
        {16, 7, 28, "170 (default)"},
        // The local pseudo interface first: a type without a name.
        {18, 0, 55, ""}, {18, 1, 55, "VLAN"}, {18, 1, 41, "vlan10"},
        {19, 0, 55, "Loopback"}, {19, 0, 56, "0"}, {19, 0, 42, "1"}, {19, 0, 43, "198.18.7.1"},
        {19, 0, 20, "500"},
    };
    uint32_t built = 0;
    std::vector<guiTestObjectT> objects;
    for (const fieldT &f : fields) {
        if (f.type != built) {
            objects = Build(f.type);
            built = f.type;
        }
        ASSERT_LT(f.object, objects.size()) << "type " << f.type;
        EXPECT_EQ(objects[f.object].module, IP_MODULE_ID);
        EXPECT_EQ(objects[f.object].kind, f.type);
        EXPECT_EQ(Field(objects[f.object], f.field), f.shown)
            << "type " << f.type << " object " << f.object << " field " << f.field;
    }
    // The password is in no field.
    std::snprintf(n2->password, sizeof n2->password, "%s", "secret");
    for (const guiTestObjectT &object : Build(8))
        for (const guiTestFieldT &f : object.fields)
            EXPECT_NE(f.text, "secret");
    EXPECT_EQ(Field(Build(8)[1], 154), "1");
}

TEST_F(ipgGuiTest, APreferenceOffItsDefaultLosesTheDefaultMark)
{
    ipRoutePreferences_g[0] = 101;
    const std::vector<guiTestObjectT> rows = Build(16);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(Field(rows[0], 28), "101");
    EXPECT_EQ(Field(rows[0], 51), "101");
    ipRoutePreferenceReset();
}

// The route, filter entry or RIP neighbour the walk stands on is deleted by
// the main loop during the yield after its row: the walk goes on with the
// next key and never reads the freed record.
TEST_F(ipgGuiTest, AWalkGoesOnFromTheNextKeyWhenItsRowIsDeletedDuringAYield)
{
    static ipRouteT *first = nullptr;
    static ipRouteT *last = nullptr;
    first = ipRouteFind(ipgAddr(198, 18, 1, 0), MASK24, 0, vlan10_->ipInt->index, 0, IP_PROTO_INTERFACE,
                        IP_TOS_ANY);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Route(ipgAddr(198, 18, 1, 128), 0xFFFFFF80, 0, vlan10_, IP_PROTO_STATIC), nullptr);
    last = Route(ipgAddr(198, 19, 0, 0), MASK16, ipgAddr(198, 18, 1, 2), vlan10_, IP_PROTO_STATIC);
    ASSERT_NE(last, nullptr);
    const size_t routes = ipRouteCount();

    // The row just built goes.
    OnFirstYield([] { ipRouteDelete(first); });
    std::vector<guiTestObjectT> rows = Build(3);
    ASSERT_EQ(rows.size(), routes);
    EXPECT_EQ(Field(rows[0], 43), "198.18.1.0");
    EXPECT_EQ(Field(rows[1], 43), "198.18.1.128");
    // A later row goes before the walk reaches it: it is skipped.
    OnFirstYield([] { ipRouteDelete(last); });
    rows = Build(15);
    ASSERT_EQ(rows.size(), routes - 2);
    for (const guiTestObjectT &row : rows)
        EXPECT_NE(Field(row, 43), "198.19.0.0");

    FilterEntry(7, IP_FILTER_TYPE_TRAFFIC, ipgAddr(198, 18, 9, 1));
    FilterEntry(7, IP_FILTER_TYPE_TRAFFIC, ipgAddr(198, 18, 9, 2));
    FilterEntry(8, IP_FILTER_TYPE_TRAFFIC, ipgAddr(198, 18, 9, 3));
    OnFirstYield([] { ipFilterEntryDelete(7, 1); });
    rows = Build(2);
    ASSERT_EQ(rows.size(), 3u) << "the walk goes on with entry 2 of filter 7";
    EXPECT_EQ(Field(rows[0], 23), "198.18.9.1");
    EXPECT_EQ(Field(rows[1], 23), "198.18.9.2");
    EXPECT_EQ(Field(rows[2], 23), "198.18.9.3");
    OnFirstYield([] { ipFilterEntryDelete(8, 1); });
    rows = Build(2);
    ASSERT_EQ(rows.size(), 1u) << "filter 8 emptied (and gone) before the walk reaches it";
    EXPECT_EQ(Field(rows[0], 23), "198.18.9.2") << "filter 7's entry 2 shows without an entry 1";
    EXPECT_EQ(Field(rows[0], 40), "2");

    static ipRipNeighbourT *n1 = nullptr;
    static ipRipNeighbourT *n2 = nullptr;
    n1 = Neighbour(vlan10_, 0);
    n2 = Neighbour(vlan20_, 0);
    Neighbour(vlan20_, ipgAddr(198, 18, 2, 9));
    OnFirstYield([] { ipRipNeighbourRemove(n1); });
    rows = Build(8);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Field(rows[1], 41), "vlan20");
    EXPECT_EQ(Field(rows[2], 43), "198.18.2.9");
    OnFirstYield([] { ipRipNeighbourRemove(n2); });
    rows = Build(8);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Field(rows[1], 43), "198.18.2.9");

    // Logical interfaces: the one the walk stands on, then the next one.
    static ipLogIntT *vlan30 = nullptr;
    static ipLogIntT *vlan10 = nullptr;
    vlan10 = vlan10_;
    vlan30 = VlanLogInt(30, 0, ipgAddr(198, 18, 3, 1), MASK24);
    OnFirstYield([] { ipLogIntDelete(vlan10); });
    rows = Build(4);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Field(rows[2], 43), "198.18.3.1");
    OnFirstYield([] { ipLogIntDelete(vlan30); });
    rows = Build(4);
    ASSERT_EQ(rows.size(), 1u) << "vlan30 went while the walk stood on vlan20";
    EXPECT_EQ(Field(rows[0], 43), "198.18.2.1");
}

TEST_F(ipgGuiTest, RoutesAndNeighboursCarryHandlesThatAreLookedUpNeverAddresses)
{
    ipRouteT *route = Route(ipgAddr(198, 19, 0, 0), MASK16, ipgAddr(198, 18, 1, 2), vlan10_, IP_PROTO_STATIC);
    ipRipNeighbourT *n1 = Neighbour(vlan10_, 0);
    ipRipNeighbourT *n2 = Neighbour(vlan20_, 0);
    const auto handleOf = [](const guiTestObjectT &object) {
        return static_cast<uint32_t>(std::strtoul(Field(object, 40).c_str(), nullptr, 16));
    };
    char address[32];
    std::snprintf(address, sizeof address, "%x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)));
    for (const uint32_t type : {3u, 15u}) {
        const std::vector<guiTestObjectT> rows = Build(type);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_NE(Field(rows[2], 40), address) << "type " << type;
        EXPECT_EQ(ipGuiRouteByHandle(handleOf(rows[2])), route) << "type " << type;
    }
    const uint32_t handle = ipGuiRouteHandle(route);
    ipRouteDelete(route);
    EXPECT_EQ(ipGuiRouteByHandle(handle), nullptr) << "a deleted route's handle names nothing";
    EXPECT_EQ(ipGuiRouteByHandle(0), nullptr);

    std::vector<guiTestObjectT> rows = Build(8);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ipGuiRipNeighbourByHandle(handleOf(rows[0])), n1);
    EXPECT_EQ(ipGuiRipNeighbourByHandle(handleOf(rows[1])), n2);
    for (const uint32_t bad : {0u, 3u, 0xFFFFFFFFu})
        EXPECT_EQ(ipGuiRipNeighbourByHandle(bad), nullptr) << bad;
}

TEST_F(ipgGuiTest, PimsDispatcherHandsOnlyItsSixTypesToTheirBuilders)
{
    for (const uint32_t type : {0u, 7u, 255u}) {
        EXPECT_EQ(pim4GuiDispatch(static_cast<uint8_t>(type)), 0u) << type;
        bool served = true;
        EXPECT_TRUE(guiTestObjects(PIM4_MODULE_ID, static_cast<uint8_t>(type), &served).empty()) << type;
        EXPECT_FALSE(served) << type;
    }
    struct caseT {
        uint32_t type;
        size_t objects;
    };
    const caseT cases[] = {{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}};
    for (const caseT &c : cases) {
        bool served = false;
        const std::vector<guiTestObjectT> objects = guiTestObjects(PIM4_MODULE_ID, static_cast<uint8_t>(c.type), &served);
        EXPECT_TRUE(served) << c.type;
        ASSERT_EQ(objects.size(), c.objects) << c.type;
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, PIM4_MODULE_ID);
            EXPECT_EQ(object.kind, c.type);
        }
    }
    const std::vector<guiTestObjectT> priority = guiTestObjects(PIM4_MODULE_ID, 5);
    ASSERT_EQ(priority.size(), 1u);
    EXPECT_EQ(FieldNumbers(priority[0]), (std::vector<uint32_t>{5, 11}));
    const std::vector<guiTestObjectT> settings = guiTestObjects(PIM4_MODULE_ID, 1);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(Field(settings[0], 8), "0");
    EXPECT_EQ(Field(settings[0], 32), "None");
}

TEST_F(ipgGuiTest, IgmpSettingsInterfacesGroupsAndStaticAssociations)
{
    ASSERT_EQ(igmpStateSet(1), 1u);
    ASSERT_EQ(igmpQueryIntervalSet(30), 1u);
    ASSERT_EQ(igmpTimeoutSet(100), 1u);
    EXPECT_EQ(Field(Build(1)[0], 8), "1");
    std::vector<guiTestObjectT> rows = Build(9);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Field(rows[0], 179), "1");
    EXPECT_EQ(Field(rows[0], 171), "30");
    EXPECT_EQ(Field(rows[0], 170), "100");

    rows = Build(10);
    ASSERT_EQ(rows.size(), 2u) << "every IP interface has its IGMP record";
    EXPECT_EQ(Field(rows[0], 191), "Disabled");
    ipIntT *vlan10 = vlan10_->ipInt;
    ipIntT *vlan20 = vlan20_->ipInt;
    ASSERT_EQ(igmpInterfaceEnable(vlan10, 1), 1u);
    EXPECT_EQ(Field(Build(4)[0], 68), "1");
    ASSERT_EQ(igmpInterfaceEnable(vlan20, 1), 1u);
    // vlan10: only reserved groups; vlan20: one group of its own among them.
    const auto add = [](const ipIntT *ipInt, uint32_t group, uint32_t reporter) {
        igmpGroupAdd(ipInt->index, 0, 1, reporter, IGMP_TYPE_V2_REPORT, group, 0);
        ASSERT_NE(igmpGroupFind(ipInt->igmp, group), nullptr);
    };
    add(vlan10, 0xE0000001, ipgAddr(198, 18, 1, 20));
    add(vlan10, 0xE0000009, ipgAddr(198, 18, 1, 21));
    add(vlan20, 0xE1010101, ipgAddr(198, 18, 2, 30));
    add(vlan20, 0xE0000002, ipgAddr(198, 18, 2, 31));
    // Held active while switched off: vlan20 keeps its groups.
    vlan20->igmpHold = 1;
    ASSERT_EQ(igmpInterfaceEnable(vlan20, 0), 1u);
    rows = Build(10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Field(rows[0], 41), "vlan10");
    EXPECT_EQ(Field(rows[0], 191), "Enabled");
    EXPECT_EQ(Field(rows[1], 41), "vlan20");
    EXPECT_EQ(Field(rows[1], 191), "Disabled");

    rows = Build(11);
    ASSERT_EQ(rows.size(), 6u);
    const std::vector<uint32_t> reservedRow = {228, 41};
    EXPECT_EQ(FieldNumbers(rows[0]), reservedRow);
    EXPECT_EQ(FieldNumbers(rows[1]), reservedRow);
    EXPECT_EQ(Field(rows[0], 228), "1");
    EXPECT_EQ(Field(rows[1], 228), "2");
    EXPECT_EQ(Field(rows[1], 41), "vlan10");
    EXPECT_EQ(Field(rows[2], 228), "3");
    EXPECT_EQ(Field(rows[2], 43), "All");
    EXPECT_EQ(Field(rows[2], 173), "198.18.1.20") << "the first reserved group's reporter";
    EXPECT_EQ(Field(rows[3], 228), "1") << "the row number restarts per interface";
    EXPECT_EQ(Field(rows[3], 43), "225.1.1.1");
    EXPECT_EQ(Field(rows[3], 10), "225");
    EXPECT_EQ(Field(rows[3], 173), "198.18.2.30");
    EXPECT_EQ(FieldNumbers(rows[4]), reservedRow);
    EXPECT_EQ(Field(rows[5], 43), "All");

    // The group the walk stands on expires during the yield: the next one
    // still shows.
    static ipIntT *expiring = nullptr;
    expiring = vlan10;
    OnFirstYield([] {
        igmpGroupTimerSet(expiring, igmpGroupFind(expiring->igmp, 0xE0000001), 1);
        igmpGroupAgeTick(expiring->index);
    });
    rows = Build(11);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(igmpGroupFind(vlan10->igmp, 0xE0000001), nullptr);
    EXPECT_EQ(Field(rows[1], 228), "2");
    EXPECT_EQ(Field(rows[2], 43), "All");

    switchPortMapT ports{};
    switchPortMapAddPort(&ports, 2);
    ASSERT_EQ(igmpStaticCreate(ipIfIdVlan(10), 0xE0000105, &ports), 1u);
    ASSERT_EQ(igmpStaticCreate(ipIfIdEth(0), 0xE1010101, &ports), 1u);
    ASSERT_EQ(igmpStaticCreate(ipIfIdVlan(10), 0xE0000106, &ports), 1u);
    OnFirstYield([] { igmpStaticDestroy(ipIfIdVlan(10), 0xE0000106); });
    rows = Build(17);
    ASSERT_EQ(rows.size(), 2u) << "the association deleted during the yield is skipped";
    EXPECT_EQ(Field(rows[0], 228), "1");
    EXPECT_EQ(Field(rows[0], 43), "224.0.1.5");
    EXPECT_EQ(Field(rows[0], 41), "vlan10");
    EXPECT_EQ(Field(rows[0], 55), "VLAN");
    ASSERT_EQ(rows[0].fields.size(), 6u);
    EXPECT_EQ(rows[0].fields[4].field, 178u);
    EXPECT_EQ(rows[0].fields[4].kind, GUI_FIELD_DATA_MESSAGE);
    EXPECT_EQ(Field(rows[1], 228), "2");
    EXPECT_EQ(Field(rows[1], 55), "Ethernet");
    EXPECT_EQ(Field(rows[1], 28), "");

    // An association deleted while the walk stands on it: the one after it
    // takes its place.
    OnFirstYield([] { igmpStaticDestroy(ipIfIdVlan(10), 0xE0000105); });
    rows = Build(17);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Field(rows[1], 55), "Ethernet");
}

TEST_F(ipgGuiTest, TheSettingsShowTheNameServerConfiguration)
{
    cmdDriverLineT console;
    console.handle = CONSOLE;
    ASSERT_NE(cmdDriverRun("add ip dns primary=198.18.2.10", console).text(CONSOLE).find("successful"),
              std::string::npos);
    const guiTestObjectT settings = Build(1)[0];
    EXPECT_EQ(Field(settings, 1), "-") << "static servers are bound to no interface";
    EXPECT_EQ(Field(settings, 2), "-");
    EXPECT_EQ(Field(settings, 9), "198.18.2.10");
    EXPECT_EQ(Field(settings, 10), "198");
    EXPECT_EQ(Field(settings, 13), "10");
    EXPECT_EQ(Field(settings, 14), "0.0.0.0");
    EXPECT_EQ(Field(settings, 15), "") << "no secondary: empty octets";
    EXPECT_EQ(Field(settings, 244), "1");
    ASSERT_NE(cmdDriverRun("delete ip dns", console).text(CONSOLE).find("successful"), std::string::npos);
    EXPECT_EQ(Field(Build(1)[0], 244), "0");
}

// While the GUI engine refuses every object (the buffer pool below its
// level-2 reserve) the ARP walk stops at its first row; the other walks go
// on row by row, yielding after each.
TEST_F(ipgGuiTest, TheArpWalkStopsAtTheFirstRefusedObjectOthersGoOn)
{
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x33};
    for (const uint32_t host : {5u, 6u, 7u})
        ASSERT_NE(ipArpAdd(mac, ipgAddr(198, 18, 1, host), vlan10_->ipInt->index, 0, IP_ARP_HW_SWITCH_PORT,
                           IP_ARP_TYPE_STATIC, 2, IP_ARP_ADD_NO_HW), nullptr);
    static uint32_t yields = 0;
    guiYieldWork_g = [] { ++yields; };
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() >= monoAppBufferLevel2Get())
        held.push_back(monoAppBufferGet());
    yields = 0;
    const std::vector<guiTestObjectT> arp = Build(12, false);
    const uint32_t arpYields = yields;
    yields = 0;
    const std::vector<guiTestObjectT> interfaces = Build(4, false);
    const uint32_t interfaceYields = yields;
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    EXPECT_TRUE(arp.empty());
    EXPECT_EQ(arpYields, 0u);
    EXPECT_TRUE(interfaces.empty());
    EXPECT_EQ(interfaceYields, 2u);
    EXPECT_EQ(Build(12).size(), 3u) << "with the pool back every entry shows";
}

// PIM on vlan10 and DVMRP on vlan20: both interfaces show multicast routing
// in field 54, PIM lists its interface, and the address PIM runs on stays.
TEST_F(ipgGuiTest, MulticastRoutingInterfacesShowAndKeepTheirAddress)
{
    pim4InterfaceT pim{};
    pim.ifIndex = vlan10_->ipInt->index;
    pim.address = vlan10_->address;
    pim.mode = PIM4_MODE_SPARSE;
    pim.drPriority = 7;
    pim4InterfaceList_g = &pim;
    dvmrpInit();
    ASSERT_NE(dvmrpInterfaceAdd(vlan20_->ipInt->index, 0, 0), nullptr);
    VlanLogInt(30, 0, ipgAddr(198, 18, 3, 1), MASK24);
    const std::vector<guiTestObjectT> rows = Build(4);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Field(rows[0], 54), "0");
    EXPECT_EQ(Field(rows[1], 54), "0");
    EXPECT_EQ(Field(rows[2], 54), "1") << "vlan30 runs neither";
    const std::vector<guiTestObjectT> interfaces = guiTestObjects(PIM4_MODULE_ID, 2);
    ASSERT_EQ(interfaces.size(), 1u);
    EXPECT_EQ(Field(interfaces[0], 7), "198.18.1.1");
    EXPECT_EQ(Field(interfaces[0], 4), "Sparse");
    EXPECT_EQ(Field(interfaces[0], 30), "7");
    EXPECT_EQ(Field(interfaces[0], 6), "Me") << "no neighbour: this router is the DR";
    EXPECT_EQ(ipGuiAddressCheck("vlan10", "198.18.1.7", "255.255.255.0"), 0u) << "PIM runs on vlan10";
    EXPECT_EQ(ipGuiAddressCheck("vlan30", "198.18.3.7", "255.255.255.0"), 1u);
    EXPECT_EQ(ipGuiAddressCheck("vlan10", "0.0.0.0", "0.0.0.0"), 1u);
}

TEST_F(ipgGuiTest, TheAddressCheckOfCallRowThree)
{
    struct caseT {
        const char *interfaceText;
        const char *address;
        const char *mask;
        uint32_t allowed;
        const char *why;
    };
    const caseT cases[] = {
        {"vlan10", "198.18.1.0", "255.255.255.0", 0, "the network address of its subnet"},
        {"vlan10", "198.18.1.0", "255.255.255.255", 1, "a host address nobody holds"},
        {"vlan10", "198.18.1.1", "255.255.255.0", 0, "the address vlan10 already holds"},
        {"vlan10", "198.18.2.1", "255.255.255.0", 0, "the address vlan20 holds"},
        {"vlan10", "0.0.0.0", "0.0.0.0", 1, "no address"},
        {"vlan10", "198.18.1.7", "255.255.255.0", 1, "another address of its own subnet"},
        {"vlan10", "198.18.1.255", "255.255.255.0", 0, "the broadcast address of its subnet"},
        {"vlan10", "255.255.255.255", "255.255.255.255", 0, "all ones"},
        {"vlan10", "198.18.2.7", "255.255.255.0", 0, "vlan20's subnet"},
        {"vlan10", "198.18.3.7", "255.0.255.0", 0, "a mask that is not contiguous"},
        {"vlan10", "198.18.3.7", "0.0.0.0", 0, "an address without a mask"},
        {"vlan10-1", "198.18.3.7", "255.255.255.0", 0, "a logical interface that does not exist"},
        {"vlan99", "198.18.3.7", "255.255.255.0", 0, "an interface without IP"},
        {"bogus", "198.18.3.7", "255.255.255.0", 0, "an unknown interface text"},
        {"vlan10", "198.18.3", "255.255.255.0", 0, "an address that does not parse"},
        {"vlan10", "198.18.3.7", "", 0, "an empty mask"},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(ipGuiAddressCheck(c.interfaceText, c.address, c.mask), c.allowed) << c.why;
        const std::string parameters = std::string(c.interfaceText) + "," + c.address + "," + c.mask;
        EXPECT_EQ(guiCallRun(3, parameters.c_str()), 1u);
        EXPECT_STREQ(guiMain_g.callResultText, c.allowed != 0 ? "1" : "0") << c.why;
    }
    const std::string longValue(200, '1');
    const struct {
        std::string argument;
        const char *why;
    } refused[] = {
        {"vlan10,198.18.1.0,255.255.255.255,extra", "a fourth value is refused"},
        {"vlan10,198.18.1.0", "a missing mask is refused"},
        {longValue + ",198.18.1.0,255.255.255.255", "an overlong value is refused without overrunning"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(guiCallRun(3, c.argument.c_str()), 1u);
        EXPECT_STREQ(guiMain_g.callResultText, "0") << c.why;
    }
}

}  // namespace
