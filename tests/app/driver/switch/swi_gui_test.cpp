// The switch module's web GUI objects read through module 87's GUI slot
// and the page engine, in the in-process switch (board 255, 24 ports): one
// table of object kind and fields over ports, trunks, hardware filters and
// mirroring set up as the other layers leave them; the port-classification
// helpers' maps; the board descriptions; the uptime print.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "class.h"
#include "classint.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "if_table.h"
#include "qos_port_unit.h"
#include "swigui.h"
#include "swiguiports.h"
#include "swihwf.h"
#include "swiportop.h"
#include "switch_fixture.h"
#include "switrunk.h"
#include "sys.h"
#include "sysmod.h"

namespace {

using objectT = std::map<uint32_t, std::string>;

// The objects the slot built for a kind, each field by number, and the kinds they carry.
struct pageT {
    uint32_t answer;
    std::vector<uint32_t> kinds;
    std::vector<objectT> objects;
};

pageT Page(uint32_t kind)
{
    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(SWITCH_MODULE_ID, static_cast<uint8_t>(kind), &served);
    pageT page{served ? 1u : 0u, {}, {}};
    for (const guiTestObjectT &object : objects) {
        EXPECT_EQ(object.module, SWITCH_MODULE_ID);
        page.kinds.push_back(object.kind);
        objectT fields;
        for (const guiTestFieldT &field : object.fields) {
            EXPECT_EQ(fields.count(field.field), 0u) << "field " << field.field << " twice";
            fields[field.field] = field.text;
        }
        page.objects.push_back(fields);
    }
    return page;
}

// The field numbers of one object of a kind, in the order they were added.
std::vector<uint32_t> Order(uint32_t kind, size_t which)
{
    const std::vector<guiTestObjectT> objects = guiTestObjects(SWITCH_MODULE_ID, static_cast<uint8_t>(kind));
    std::vector<uint32_t> order;
    if (which < objects.size())
        for (const guiTestFieldT &field : objects[which].fields)
            order.push_back(field.field);
    return order;
}

int32_t hwfAdd_f(switchInstanceT *, uint32_t, uint32_t, uint32_t, uint32_t, const switchHwFilterActionT *, uint32_t,
                 uint32_t)
{
    return 0;
}
int32_t hwfDelete_f(switchInstanceT *, uint32_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

class SwiGui : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        for (uint32_t index = 0; index < 2; ++index) {
            DriverSlotSet(index, SWITCH_SLOT_HWF_ADD, reinterpret_cast<void *>(hwfAdd_f));
            DriverSlotSet(index, SWITCH_SLOT_HWF_DELETE, reinterpret_cast<void *>(hwfDelete_f));
        }
        classInit();
        for (uint32_t number = 1; number <= 3; ++number) {
            classRuleT *rule = classRuleCreate(number);
            ASSERT_NE(rule, nullptr);
            rule->l2Type = CLASS_RULE_L2_ETH_TYPE;
            rule->layer2Params = CLASS_L2_VLAN_SET;
            rule->vlan = number * 10;
            ASSERT_EQ(classRuleInsert(rule), 1u);
        }
        switchTrunkLimitsSet(12, 4);
        for (uint32_t display = 1; display <= 24; ++display)
            Record(display)->capability |= 0x82A;  // autonegotiation, 10, 100, 1000 Mbit/s full duplex
    }
    void TearDown() override
    {
        ClearTrunks();
        switchHwFilterListClear();
        classInit();
        for (uint32_t display = 1; display <= 24; ++display)
            qosUnitPortPolicySet(Port(display), QOS_NONE);
        qosPolicyDestroyAll();
        switchFixture::TearDown();
    }
    static switchPortT *Record(uint32_t display) { return switchPortGet(Port(display)); }
    static void Filter(uint32_t filter, uint32_t rule, uint32_t actions)
    {
        const switchHwFilterRangeT range{rule, rule};
        const switchHwFilterActionT action{actions, 0, 0, 0, nullptr};
        ASSERT_EQ(switchHwFilterAdd(SWITCH_CONSOLE, filter, &range, 1, &action, 0, 0, 0, 0), 0);
    }
    // The display numbers of a map's ports.
    static std::vector<uint32_t> Displays(const switchPortMapT &map)
    {
        std::vector<uint32_t> displays;
        for (uint32_t display = 1; display <= 24; ++display)
            if (Has(map, display))
                displays.push_back(display);
        return displays;
    }
};

// Every display number from `first` to `last`, except those in `but`.
std::vector<uint32_t> Range(uint32_t first, uint32_t last, std::initializer_list<uint32_t> but = {})
{
    std::vector<uint32_t> displays;
    for (uint32_t display = first; display <= last; ++display)
        if (std::find(but.begin(), but.end(), display) == but.end())
            displays.push_back(display);
    return displays;
}

// The "n=value" item of port n in a column text.
std::string Item(const std::string &column, uint32_t display)
{
    const std::string key = std::to_string(display) + "=";
    for (size_t start = 0; start <= column.size();) {
        const size_t end = column.find(',', start);
        const std::string item = column.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (item.rfind(key, 0) == 0)
            return item.substr(key.size());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "<no item>";
}

TEST_F(SwiGui, ObjectsOfEveryKindWithTheirFields)
{
    // Ports: 1 up at 1000 full after negotiation, 2 disabled, 5 an empty
    // cage whose link bit says up, 6 a cage with a module, 7 set to 10
    // Gbit/s full duplex, 9 learning locked by command.
    const uint32_t now = sysUptimeTicksGet();
    Record(1)->autoneg = 1;
    Record(1)->siModeAct = (Record(1)->siModeAct & ~0xF000u) | 0x5040;
    Record(1)->ifEntry->ifLastChange = now - 100 * (86400 + 3661);
    std::strcpy(Record(1)->description, "uplink to core");
    Record(1)->flowControl = 3;
    Record(1)->capability = 0x82A;
    Record(1)->intrusionAction = 2;
    Record(2)->enabled = 0;
    Record(5)->gbicPort = 1;
    Record(5)->xcvrPresent = 0;
    Record(5)->siModeAct |= 0x40;
    Record(6)->gbicPort = 1;
    Record(6)->xcvrPresent = 1;
    Record(6)->ifEntry->mau.jackType = 8;
    Record(7)->autoneg = 0;
    Record(7)->cfgSpeed = SWITCH_SPEED_10000;
    Record(7)->cfgDuplex = 2;
    Record(7)->siModeAct &= ~0x40u;
    Record(9)->lockedByCommand = 1;
    Record(10)->gbicPort = 1;  // a 10-gigabit cage with its module
    Record(10)->tenGigCapable = 1;
    Record(10)->xcvrPresent = 1;
    Record(11)->modulePort = 1;
    for (uint32_t display = 1; display <= 24; ++display) {
        ifRecordT *entry = Record(display)->ifEntry;
        for (uint32_t rate = 0; rate < IF_RATE_COUNT; ++rate) {
            entry->currentRates[rate] = display * 100 + rate;
            entry->averageRates[rate] = display * 100 + 10 + rate;
            entry->peakRates[rate] = display * 100 + 20 + rate;
        }
        entry->utilisation = display == 1 ? 30 : (display == 2 ? 17 : 0);
        entry->peakUtilisation = display;
    }
    // Trunks: a 10 Gbit/s one named in capitals, and a gigabit one with members.
    MakeTrunk("LACP10", SWITCH_SPEED_10000, {});
    MakeTrunk("office", SWITCH_SPEED_1000, {3, 4});
    // Hardware filters, added out of order; filter 5 holds three entries.
    Filter(5, 1, SWITCH_HWF_DISCARD);
    Filter(5, 2, SWITCH_HWF_FORWARD | SWITCH_HWF_COPY);
    Filter(5, 3, SWITCH_HWF_COPY);
    Filter(2, 3, SWITCH_HWF_DISCARD | SWITCH_HWF_COPY);

    struct caseT {
        uint32_t kind;
        size_t count;
        size_t which;  // the object whose fields are checked
        objectT fields;
    };
    const caseT cases[] = {
        {SWITCH_GUI_PORT_STATISTICS, 24, 2,
         {{0x65, "3"}, {0x6a, "3"}, {0xff, "0"}, {0xfc, "0.3"}, {0x15f, "3"}, {0x112, "300"}, {0x115, "303"},
          {0x11c, "310"}, {0x11f, "313"}, {0x116, "320"}, {0x119, "323"}, {0x11b, "3"}, {0x11a, "0"}}},
        {SWITCH_GUI_UTILISATION, 1, 0, {{0x65, "0"}, {0x11a, "1"}}},  // (30 + 17) / 24
        {SWITCH_GUI_HW_FILTERS, 2, 1, {{0x65, "1"}, {0xc6, "5"}}},
        {SWITCH_GUI_HW_FILTER_ENTRIES, 4, 0,
         {{0x65, "0"}, {0xc6, "2"}, {0xf1, "0"}, {0xf2, "3"}, {0x71, "3"}, {0xf0, "DISCARD,COPY"}, {0xf3, "All"},
          {0xf4, "All"}}},
        {SWITCH_GUI_HW_FILTER_ENTRIES, 4, 1, {{0x65, "1"}, {0xc6, "5"}, {0xf1, "0"}, {0x71, "1"}, {0xf0, "DISCARD"}}},
        {SWITCH_GUI_HW_FILTER_ENTRIES, 4, 2,
         {{0x65, "2"}, {0xf1, "1"}, {0xf2, "2"}, {0x71, "4"}, {0xf0, "FORWARD,COPY"}}},
        {SWITCH_GUI_HW_FILTER_ENTRIES, 4, 3, {{0x65, "3"}, {0xf1, "2"}, {0x71, "0"}, {0xf0, "COPY"}}},
        {SWITCH_GUI_TRUNKS, 2, 0,
         {{0x65, "LACP10"}, {0x6c, "LACP10"}, {0x160, "1"}, {0x101, "10000M"}, {0x104, "10 Gbps"}, {0xb1, "None"}}},
        {SWITCH_GUI_TRUNKS, 2, 1,
         {{0x65, "office"}, {0x160, "0"}, {0x101, "1000M"}, {0x104, "1000 Mbps"}, {0xb1, "3-4"},
          {0x158, "1-2=0,3-4=1,5-24=0"}}},
        {SWITCH_GUI_TRUNK_CANDIDATES, 1, 0, {{0x65, "0"}, {0x159, "1-2=0,3-4=9,5-24=0"}}},
        {SWITCH_GUI_MIRRORING, 1, 0,
         {{0x65, "0"}, {0x15e, "0"}, {0x122, "Disabled"}, {0x72, "0"}, {0x66, "None"}, {0xb1, "1-24=0"}}},
        {SWITCH_GUI_PORTS, 24, 0,
         {{0x65, "1"}, {0x15e, "0"}, {0x6c, "uplink to core"}, {0x6e, "1"}, {0xff, "0"}, {0xfc, "0.1"},
          {0x15f, "1"}, {0x6d, ""}, {0x67, "None"}, {0x1, "AUTO,10MFULL,100MFULL,1000MFULL,"},
          {0x77, "AUTONEGOTIATE"}, {0x6f, "0"}, {0x120, "Auto-negotiate"}, {0x122, "Enabled"}, {0x72, "1"},
          {0xbe, "Up"}, {0x74, "1"}, {0x78, "J,P"}, {0x71, "2"}, {0x76, "TRAP"},
          {0x121, "1000 Mbps, full duplex"}, {0xac, "Up"}, {0xae, "not locked"}, {0xaf, "1 day, 01:01:01"},
          {0x131, "0"}, {0xf8, "QL-24"}, {0x161, "1"}, {0x162, "1"}, {0x163, "0"}}},
        {SWITCH_GUI_PORTS, 24, 1, {{0xbe, "Disabled"}, {0x122, "Disabled"}, {0x72, "0"}}},
        {SWITCH_GUI_PORTS, 24, 2, {{0x6d, "office"}, {0xbe, "Up"}}},
        {SWITCH_GUI_PORTS, 24, 4, {{0xbe, "Empty"}, {0x131, "1"}, {0x133, "0"}}},
        {SWITCH_GUI_PORTS, 24, 5, {{0x131, "1"}, {0x133, "1"}, {0x132, "1"}}},
        {SWITCH_GUI_PORTS, 24, 6,
         {{0x77, "10000MFULL"}, {0x6f, "6"}, {0x120, "10000Mbps, full duplex"}, {0x101, "10 Gbps"},
          {0x100, "full duplex"}, {0x121, "10000 Mbps, full duplex"}, {0xbe, "Down"}, {0xac, "Down"}, {0xaf, "-"}}},
        {SWITCH_GUI_PORTS, 24, 8, {{0xae, "locked by command"}}},
        {SWITCH_GUI_PORTS, 24, 9, {{0x131, "1"}, {0x133, "1"}, {0x132, "0"}}},
        {SWITCH_GUI_UNIT, 1, 0,
         {{0x65, "0.0.0"}, {0x15e, "0"}, {0x6a, "0"}, {0xf6, "0"}, {0xff, "0"}, {0xf8, "QL-24"},
          {0xf7, "QL-24 base board"}, {0xf5, "2"}, {0xfa, "24"}, {0xbb, "1"}, {0xba, "0"}, {0xf9, "CPU Master"},
          {0x128, ""}}},
        {SWITCH_GUI_SWITCH, 1, 0, {{0x65, "0"}, {0x139, "<nobr>00-11-22-33-44-55</nobr>"}}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " object " + std::to_string(c.which));
        const pageT page = Page(c.kind);
        EXPECT_EQ(page.answer, 1u);
        ASSERT_EQ(page.objects.size(), c.count);
        for (uint32_t kind : page.kinds)
            EXPECT_EQ(kind, c.kind);
        const objectT &object = page.objects[c.which];
        for (const auto &[field, text] : c.fields) {
            ASSERT_EQ(object.count(field), 1u) << "field 0x" << std::hex << field;
            EXPECT_EQ(object.at(field), text) << "field 0x" << std::hex << field;
        }
    }

    // The fields in the page's order, a port with a module in its cage giving all of them.
    EXPECT_EQ(Order(SWITCH_GUI_PORTS, 5),
              (std::vector<uint32_t>{0x65,  0x15e, 0x6c,  0x6e,  0xff,  0xfc,  0x15f, 0x15b, 0x6d,  0x67,
                                     0x1,   0x77,  0x6f,  0x120, 0x100, 0x101, 0x70,  0x71,  0x76,  0x122,
                                     0x72,  0xbe,  0x74,  0x78,  0x75,  0x15c, 0x121, 0xac,  0xad,  0xae,
                                     0xaf,  0x15a, 0x131, 0x133, 0x132, 0xf8,  0x161, 0x162, 0x163}));
    EXPECT_EQ(Order(SWITCH_GUI_PORT_STATISTICS, 0),
              (std::vector<uint32_t>{0x65, 0x6a, 0xff, 0xfc, 0x15f, 0x112, 0x113, 0x114, 0x115, 0x11c, 0x11d, 0x11e,
                                     0x11f, 0x116, 0x117, 0x118, 0x119, 0x11b, 0x11a}));
    EXPECT_EQ(Order(SWITCH_GUI_UNIT, 0),
              (std::vector<uint32_t>{0x65, 0x15e, 0x6a, 0xf6, 0xff, 0xf8, 0xf7, 0xf5, 0xfa, 0xbb, 0xba, 0xf9, 0x12b,
                                     0x12c, 0x12d, 0x12e, 0x12f, 0x130, 0x128}));
    EXPECT_EQ(Order(SWITCH_GUI_TRUNKS, 1), (std::vector<uint32_t>{0x65, 0x6c, 0x160, 0x101, 0x104, 0xb1, 0x158}));
    EXPECT_EQ(Order(SWITCH_GUI_HW_FILTER_ENTRIES, 0),
              (std::vector<uint32_t>{0x65, 0xc6, 0xf1, 0xf2, 0x71, 0xf0, 0xf3, 0xf4}));

    // The flags of a port object, each shown as "1" or "0".
    const std::set<uint32_t> flags{0x15b, 0x72, 0x74, 0x15c, 0x15a, 0x131, 0x133, 0x132, 0x161, 0x162, 0x163};
    for (const guiTestFieldT &field : guiTestObjects(SWITCH_MODULE_ID, SWITCH_GUI_PORTS).at(5).fields) {
        if (flags.count(field.field) != 0) {
            EXPECT_EQ(field.kind, GUI_FIELD_FLAG) << std::hex << field.field;
            EXPECT_TRUE(field.text == "1" || field.text == "0") << std::hex << field.field << " " << field.text;
        }
    }

    // A port without a cage has no module fields; one with an empty cage no kind.
    const pageT ports = Page(SWITCH_GUI_PORTS);
    EXPECT_EQ(ports.objects[0].count(0x133), 0u);
    EXPECT_EQ(ports.objects[4].count(0x132), 0u);

    // The unit's port columns: status, description, uptime, speed, port type, jack.
    const objectT unit = Page(SWITCH_GUI_UNIT).objects.at(0);
    const std::string status = unit.at(0x12b);
    EXPECT_EQ(Item(status, 1), "1");
    EXPECT_EQ(Item(status, 2), "2");
    EXPECT_EQ(Item(status, 7), "0");
    EXPECT_EQ(status.substr(status.size() - 5), ",24=1") << "the last comma is removed";
    EXPECT_EQ(Item(unit.at(0x12c), 1), "uplink to core");
    EXPECT_EQ(Item(unit.at(0x12d), 1), "1 day 01:01:01");
    EXPECT_EQ(Item(unit.at(0x12d), 7), "00:00:00");
    EXPECT_EQ(Item(unit.at(0x12e), 1), "1000 Mbps full duplex");
    EXPECT_EQ(Item(unit.at(0x12e), 7), "10000 Mbps full duplex");
    EXPECT_EQ(Item(unit.at(0x12f), 5), "gbic");
    EXPECT_EQ(Item(unit.at(0x12f), 3), "fixed");
    EXPECT_EQ(Item(unit.at(0x12f), 10), "xfp");
    EXPECT_EQ(Item(unit.at(0x12f), 11), "uplink_fixed");
    EXPECT_EQ(Item(unit.at(0x130), 5), "none") << "an empty cage, whatever its link bit says";
    EXPECT_EQ(Item(unit.at(0x130), 6), "sc");
}

TEST_F(SwiGui, ChipKindsAnswerOneObjectAndOtherKindsNothing)
{
    for (uint32_t kind = 26; kind <= 33; ++kind) {
        const pageT page = Page(kind);
        EXPECT_EQ(page.answer, 1u) << kind;
        ASSERT_EQ(page.kinds, std::vector<uint32_t>{kind}) << kind;
        EXPECT_EQ(page.objects[0], (objectT{{0x65, "0"}})) << kind;
    }
    for (uint32_t kind : {0u, 2u, 3u, 5u, 12u, 24u, 25u, 34u, 255u}) {
        const pageT page = Page(kind);
        EXPECT_EQ(page.answer, 0u) << kind;
        EXPECT_TRUE(page.objects.empty()) << kind;
    }
}

TEST_F(SwiGui, MirroringShowsTheMirrorPortAndTheDirections)
{
    switchInstanceT *instance = switchInstTable_g[0];
    instance->mirrorPort = Port(8);
    instance->mirrorEnabled = 1;
    Record(8)->mirrorPortFlag = 1;
    Record(2)->mirroring = SWITCH_MIRROR_RX;
    Record(3)->mirroring = SWITCH_MIRROR_TX;
    Record(4)->mirroring = SWITCH_MIRROR_BOTH;
    const pageT page = Page(SWITCH_GUI_MIRRORING);
    ASSERT_EQ(page.objects.size(), 1u);
    EXPECT_EQ(page.objects[0].at(0x122), "Enabled");
    EXPECT_EQ(page.objects[0].at(0x72), "1");
    EXPECT_EQ(page.objects[0].at(0x66), "8");
    EXPECT_EQ(page.objects[0].at(0xb1), "1=0,2=1,3=2,4=3,5-7=0,8=9,9-24=0");
    EXPECT_EQ(Page(SWITCH_GUI_PORTS).objects[3].at(0x67), "All Traffic");

    switchPortMapT mirrors{};
    switchGuiMirrorPortsGet(&mirrors);
    EXPECT_EQ(Displays(mirrors), std::vector<uint32_t>{8});
}

TEST_F(SwiGui, HelpersSortThePortsIntoValuedMaps)
{
    MakeTrunk("office", SWITCH_SPEED_1000, {3, 4});
    MakeTrunk("Lab", SWITCH_SPEED_1000, {15, 16});
    switchInstTable_g[0]->mirrorPort = Port(8);
    Record(8)->mirrorPortFlag = 1;
    Record(2)->mirroring = SWITCH_MIRROR_RX;
    Record(13)->mirroring = SWITCH_MIRROR_BOTH;
    qosUnitPortPolicySet(Port(5), 7);
    qosUnitPortPolicySet(Port(6), 8);
    vlanRecordT *vlan = MakeVlan(20, "sales", {10, 11}, {12});

    struct mapsT {
        std::vector<switchPortMapValueT> maps;
    };
    struct caseT {
        const char *helper;
        mapsT (*run)(vlanRecordT *vlan);
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> want;  // value, display numbers
    };
    const caseT cases[] = {
        {"trunk of instance 0",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(3)};
             switchGuiTrunkPortValues(0, "OFFICE", &m.maps[0], &m.maps[1], &m.maps[2]);
             return m;
         },
         {{0, Range(1, 12, {3, 4, 8})}, {1, {3, 4}}, {9, {8}}}},
        {"trunk of every instance",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(3)};
             for (uint32_t index = 0; index < 2; ++index)
                 switchGuiTrunkPortValues(index, "OFFICE", &m.maps[0], &m.maps[1], &m.maps[2]);
             return m;
         },
         {{0, Range(1, 24, {3, 4, 8, 15, 16})}, {1, {3, 4}}, {9, {8, 15, 16}}}},
        {"mirror of instances 0 and 1",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(5)};
             for (uint32_t index = 0; index < 2; ++index)
                 switchGuiMirrorPortValues(index, &m.maps[0], &m.maps[1], &m.maps[2], &m.maps[3], &m.maps[4]);
             return m;
         },
         {{0, Range(1, 24, {2, 8, 13})}, {1, {2}}, {2, {}}, {3, {13}}, {9, {8}}}},
        {"QoS policy 7",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(3)};
             switchPortMapsByQosPolicy(qosPolicyFind(qosKey(7)), &m.maps[0], &m.maps[1], &m.maps[2]);
             return m;
         },
         {{0, Range(1, 24, {5, 6})}, {1, {5}}, {9, {6}}}},
        {"two maps",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(3)};
             const switchPortMapT a = Ports({1, 2}), b = Ports({24});
             switchGuiTwoMapPortValues(&a, &b, &m.maps[0], &m.maps[1], &m.maps[2]);
             return m;
         },
         {{0, Range(3, 23)}, {1, {1, 2}}, {9, {24}}}},
        {"members",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(3)};
             m.maps[2].map = Ports({20});
             const switchPortMapT members = Ports({1, 20});
             switchGuiMemberPortValues(&m.maps[0], &m.maps[1], &m.maps[2], &members);
             return m;
         },
         {{0, Range(2, 24, {20})}, {1, {1, 20}}, {9, {20}}}},
        {"mirror flags",
         [](vlanRecordT *) {
             mapsT m{std::vector<switchPortMapValueT>(2)};
             switchGuiMirrorPortFlagValues(&m.maps[0], &m.maps[1]);
             return m;
         },
         {{0, Range(1, 24, {8})}, {9, {8}}}},
        {"VLAN 20",
         [](vlanRecordT *vlan) {
             mapsT m{std::vector<switchPortMapValueT>(4)};
             switchGuiVlanPortValues(vlan, &m.maps[0], &m.maps[1], &m.maps[2], &m.maps[3]);
             return m;
         },
         {{0, Range(1, 24, {10, 11, 12})}, {1, {10, 11}}, {2, {12}}, {9, {}}}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.helper);
        const mapsT got = c.run(vlan);
        ASSERT_EQ(got.maps.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(got.maps[i].value, c.want[i].first) << "map " << i;
            EXPECT_EQ(Displays(got.maps[i].map), c.want[i].second) << "map " << i;
        }
    }
}

TEST_F(SwiGui, BoardDescriptionsEndWithAnEmptyRow)
{
    const char *model = "x";
    const char *description = "x";
    uint32_t ports = 9, devices = 9, last = 9;
    ASSERT_EQ(switchGuiBoardInfoGet(255, &model, &description, &ports, &devices, &last), 1u);
    EXPECT_STREQ(model, "QL-24");
    EXPECT_STREQ(description, "QL-24 base board");
    EXPECT_EQ(ports, 24u);
    EXPECT_EQ(devices, 2u);
    EXPECT_EQ(last, 24u);
    for (uint32_t unknown : {0u, 273u, 0xFFFFFFFFu}) {
        model = description = "x";
        ports = devices = last = 9;
        EXPECT_EQ(switchGuiBoardInfoGet(unknown, &model, &description, &ports, &devices, &last), 0u) << unknown;
        EXPECT_STREQ(model, "");
        EXPECT_STREQ(description, "");
        EXPECT_EQ(ports + devices + last, 0u);
    }
}

TEST_F(SwiGui, UptimePrintCountsDaysThenTheTimeOfDay)
{
    const std::pair<uint32_t, const char *> cases[] = {
        {0, "00:00:00\r\n"},
        {3661, "01:01:01\r\n"},
        {86399, "23:59:59\r\n"},
        {86400, "1 day, 00:00:00\r\n"},
        {172799, "1 day, 23:59:59\r\n"},
        {172800, "2 days, 00:00:00\r\n"},
        {10 * 86400 + 45296, "10 days, 12:34:56\r\n"},
    };
    Console();
    for (const auto &[seconds, text] : cases) {
        switchUptimePrint(seconds, SWITCH_CONSOLE);
        EXPECT_EQ(Console(), text) << seconds;
    }
}

// Units built here: none configured, or a base board with an expansion bay.
class SwiGuiEmpty : public switchUnitTest {};

// The display number of a column's last item.
std::string LastItemPort(const std::string &column)
{
    const size_t start = column.rfind(',') + 1;
    return column.substr(start, column.find('=', start) - start);
}

TEST_F(SwiGuiEmpty, UnitColumnsEndAtTheLastPortThatFitsATextField)
{
    Configure(255);
    Configure(266, 0);
    switchInitialise();
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    uint32_t ports = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        switchPortT *record = switchPortGet(port);
        std::memset(record->description, 'd', SWITCH_PORT_DESCRIPTION_SIZE - 1);
        record->description[SWITCH_PORT_DESCRIPTION_SIZE - 1] = '\0';
        ++ports;
    }
    ASSERT_EQ(ports, 36u);  // 36 descriptions of 63 characters: more than a field holds
    const pageT page = Page(SWITCH_GUI_UNIT);
    ASSERT_EQ(page.objects.size(), 1u) << "the engine took the object";
    const objectT &unit = page.objects[0];
    const std::string descriptions = unit.at(0x12c);
    EXPECT_LE(descriptions.size(), GUI_FIELD_TEXT_MAX);
    EXPECT_GT(descriptions.size(), GUI_FIELD_TEXT_MAX - 70) << "as many ports as fit";
    EXPECT_NE(descriptions.back(), ',');
    for (uint32_t field = 0x12b; field <= 0x130; ++field)
        EXPECT_EQ(LastItemPort(unit.at(field)), LastItemPort(descriptions)) << std::hex << field;
}

TEST_F(SwiGuiEmpty, AverageUtilisationOfNoPortIsZero)
{
    const pageT page = Page(SWITCH_GUI_UTILISATION);
    ASSERT_EQ(page.objects.size(), 1u);
    EXPECT_EQ(page.objects[0], (objectT{{0x65, "0"}, {0x11a, "0"}}));
    EXPECT_TRUE(Page(SWITCH_GUI_PORTS).objects.empty());
    EXPECT_TRUE(Page(SWITCH_GUI_UNIT).objects.empty()) << "no unit summary without a base board";
}

}  // namespace
