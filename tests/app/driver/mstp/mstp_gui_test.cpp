// MSTP's GUI page on the in-process switch (24 ports, two instances of 12):
// each object type read back through the page engine with its fields,
// kinds (the bridge, the CIST, one object per port, per MSTI,
// per MSTI port and per port's counters), the first port of a trunk, a VLAN
// list too long for a text field cut at its end, and the types the page
// does not have.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "mstp_unit.h"
#include "mstpgui.h"
#include "switrunk.h"
#include "sysmod.h"

namespace {

// A field as the page engine holds it: its kind and its text.
struct shownT {
    uint32_t kind;
    std::string text;
    bool operator==(const shownT &) const = default;
};
using objectT = std::map<uint32_t, shownT>;

std::ostream &operator<<(std::ostream &out, const shownT &f)
{
    return out << "{kind " << f.kind << ", \"" << f.text << "\"}";
}

shownT Text(const std::string &text) { return {GUI_FIELD_TEXT, text}; }
shownT U32(uint32_t value) { return {GUI_FIELD_NUMBER, std::to_string(value)}; }
shownT U16(uint32_t value) { return {GUI_FIELD_NUMBER, std::to_string(value)}; }
shownT U8(uint32_t value) { return {GUI_FIELD_NUMBER, std::to_string(value)}; }
shownT Flag(bool on) { return {GUI_FIELD_FLAG, on ? "1" : "0"}; }

class MstpGui : public mstpUnit {
protected:
    void TearDown() override
    {
        for (uint32_t display : trunked_) {
            switchPortT *port = switchPortGet(Port(display));
            port->trunkMember = 0;
            port->trunk = nullptr;
        }
        mstpUnit::TearDown();
    }
    // The objects of one page type, each field by number.
    static std::vector<objectT> Page(uint8_t type)
    {
        bool served = false;
        const std::vector<guiTestObjectT> built = guiTestObjects(MSTP_MODULE_ID, type, &served);
        EXPECT_TRUE(served) << unsigned{type};
        std::vector<objectT> objects;
        for (const guiTestObjectT &object : built) {
            EXPECT_EQ(object.module, MSTP_MODULE_ID);
            EXPECT_EQ(object.kind, type);
            objectT fields;
            for (const guiTestFieldT &field : object.fields) {
                EXPECT_EQ(fields.count(field.field), 0u) << "field " << field.field << " twice";
                fields[field.field] = {field.kind, field.text};
            }
            objects.push_back(fields);
        }
        return objects;
    }
    // The object whose field `key` reads `value`.
    static objectT Find(const std::vector<objectT> &objects, uint32_t key, const std::string &value)
    {
        for (const objectT &object : objects)
            if (object.count(key) != 0 && object.at(key).text == value)
                return object;
        ADD_FAILURE() << "no object with field " << key << " = " << value;
        return {};
    }
    // Every field of `expected` as the object holds it, and no others.
    static void Expect(const objectT &object, const objectT &expected)
    {
        for (const auto &[field, want] : expected) {
            ASSERT_EQ(object.count(field), 1u) << "field " << field;
            EXPECT_EQ(object.at(field), want) << "field " << field;
        }
        for (const auto &[field, shown] : object)
            EXPECT_EQ(expected.count(field), 1u) << "unexpected field " << field << " " << shown;
    }
    static std::string Id(uint32_t priority, const uint8_t *mac)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%u : %02x-%02x-%02x-%02x-%02x-%02x", priority, mac[0], mac[1], mac[2],
                      mac[3], mac[4], mac[5]);
        return text;
    }
    static std::string OwnId(uint32_t priority) { return Id(priority, switchGetMacAddress()); }
    // Ports as members of one trunk group the switch layer knows only by
    // their records.
    void Trunk(switchTrunkT &trunk, std::initializer_list<uint32_t> displays)
    {
        trunk.memberMap = Ports(displays);
        for (uint32_t display : displays) {
            switchPortT *port = switchPortGet(Port(display));
            port->trunkMember = 1;
            port->trunk = &trunk;
            trunked_.push_back(display);
        }
    }
    static void Vlans(uint32_t msti, std::vector<uint32_t> vids)
    {
        ASSERT_EQ(mstpMstiVlansAdd(msti, vids.data(), static_cast<uint32_t>(vids.size())), 1u);
    }
    static std::vector<uint32_t> Range(uint32_t first, uint32_t last, uint32_t step = 1)
    {
        std::vector<uint32_t> vids;
        for (uint32_t vid = first; vid <= last; vid += step)
            vids.push_back(vid);
        return vids;
    }

    std::vector<uint32_t> trunked_;
};

TEST_F(MstpGui, TypesOutsideOneToSixBuildNothing)
{
    for (const uint8_t type : {0, 7, 255}) {
        EXPECT_EQ(mstpGuiPage(type), 0u) << unsigned{type};
        bool served = true;
        EXPECT_TRUE(guiTestObjects(MSTP_MODULE_ID, type, &served).empty()) << unsigned{type};
        EXPECT_FALSE(served) << unsigned{type};
    }
    EXPECT_EQ(moduleTable_g[MSTP_MODULE_ID].guiPage, mstpGuiPage);
}

TEST_F(MstpGui, TheBridgeObjectHoldsTheConfigurationIdentifierAndTheBridgeTimes)
{
    // A name of the full 32 octets is held without its NUL.
    const std::string name = "region-of-thirty-two-characters!";
    ASSERT_EQ(name.size(), 32u);
    ASSERT_EQ(mstpConfigNameSet(name.c_str()), 1u);
    ASSERT_EQ(mstpRevisionLevelSet(513), 1u);
    ASSERT_EQ(mstpStaticVlansSet(1), 1u);
    ASSERT_EQ(mstpHelloTimeSet(3), 1u);
    ASSERT_EQ(mstpForwardDelaySet(21), 1u);
    ASSERT_EQ(mstpMaxHopsSet(33), 1u);
    ASSERT_EQ(mstpMaxAgeSet(24), 1u);
    std::string digest = " 0x";
    for (const uint8_t octet : mstpConfigIdGet()->digest) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", octet);
        digest += hex;
    }
    const struct {
        uint32_t forceVersion;
        bool enable;
        const char *shown;
    } cases[] = {{MSTP_FORCE_STP, false, "STP"}, {MSTP_FORCE_RSTP, false, "RSTP"}, {MSTP_FORCE_MSTP, true, "MSTP"}};
    for (const auto &c : cases) {
        ASSERT_EQ(mstpForceVersionSet(c.forceVersion), 1u);
        if (c.enable) {
            ASSERT_EQ(mstpEnable(), 1u);
        }
        const std::vector<objectT> objects = Page(1);
        ASSERT_EQ(objects.size(), 1u);
        Expect(objects[0], {{103, Text(name)},
                            {104, U16(513)},
                            {105, U8(0)},
                            {106, Text(c.shown)},
                            {107, Text(digest)},
                            {102, Flag(true)},
                            {215, U16(3)},
                            {216, U16(21)},
                            {217, U16(33)},
                            {218, U16(24)},
                            {101, Flag(c.enable)}});
    }
}

TEST_F(MstpGui, TheCistObjectShowsTheRootBridgeAndThenTheRootReachedThroughAPort)
{
    ASSERT_EQ(mstpTreeBridgePrioritySet(MSTP_CIST_ID, 4096), 1u);
    ASSERT_EQ(mstpEnable(), 1u);
    ASSERT_EQ(mstpMstiCreate(3, 0x8000), MSTP_CREATE_OK);
    Vlans(3, Range(100, 4094));
    std::vector<objectT> objects = Page(2);
    ASSERT_EQ(objects.size(), 1u);
    const objectT &alone = objects[0];
    EXPECT_EQ(alone.at(201), U16(4096));
    EXPECT_EQ(alone.at(202), Text(OwnId(4096)));
    EXPECT_EQ(alone.at(203), Text("Root Bridge"));
    EXPECT_EQ(alone.at(204), Text(OwnId(4096)));
    EXPECT_EQ(alone.at(205), Text("1-99"));
    EXPECT_EQ(alone.at(208), Text("N/A"));
    EXPECT_EQ(alone.at(220), Text("FALSE"));
    EXPECT_EQ(alone.at(221), U32(0));

    // A root and regional root beyond port 3 (identifier 0x8004: port
    // number 3 + 1), two topology changes, the last one just now.
    mstpTreeT *cist = mstpCistGet();
    const uint8_t rootMac[6] = {0x02, 0, 0, 0, 0, 0x01};
    const uint8_t regionalMac[6] = {0x02, 0, 0, 0, 0, 0x02};
    const uint8_t designatedMac[6] = {0x02, 0, 0, 0, 0, 0x03};
    mstpPriorityVectorT &root = cist->rootPriority;
    mstpPut16(root.rootId.priority, 0x1000);
    std::memcpy(root.rootId.mac, rootMac, 6);
    mstpPut32(root.externalRootPathCost, 20000);
    mstpPut16(root.regionalRootId.priority, 0x2000);
    std::memcpy(root.regionalRootId.mac, regionalMac, 6);
    mstpPut32(root.internalRootPathCost, 400);
    mstpPut16(root.designatedBridgeId.priority, 0x3000);
    std::memcpy(root.designatedBridgeId.mac, designatedMac, 6);
    mstpPut16(root.receivingPortId, mstpPortIdMake(128, Port(3)));
    cist->rootTimes = {1, 18, 14, 4, 17};
    ASSERT_EQ(mstpTreeTopologyChangeSet(MSTP_CIST_ID), 1u);
    ASSERT_EQ(mstpTreeTopologyChangeSet(MSTP_CIST_ID), 1u);
    objects = Page(2);
    ASSERT_EQ(objects.size(), 1u);
    const uint32_t since = std::stoul(objects[0].count(219) != 0 ? objects[0].at(219).text : "99");
    EXPECT_LE(since, 1u) << "seconds since the last change";
    Expect(objects[0], {{201, U16(4096)},
                        {202, Text(OwnId(4096))},
                        {203, Text("Designated Bridge")},
                        {204, Text(Id(4096, rootMac))},
                        {205, Text("1-99")},
                        {206, Text(Id(8192, regionalMac))},
                        {207, Text(Id(12288, designatedMac))},
                        {208, Text("3")},
                        {209, U32(20000)},
                        {210, U32(400)},
                        {211, U16(4)},
                        {212, U16(14)},
                        {213, U16(17)},
                        {214, U16(18)},
                        {215, U16(2)},
                        {216, U16(15)},
                        {217, U16(20)},
                        {218, U16(20)},
                        {219, U32(since)},
                        {220, Text("TRUE")},
                        {221, U32(2)}});
}

TEST_F(MstpGui, OneCistPortObjectPerPortWithItsSettingsAndItsTrunksFirstPort)
{
    switchTrunkT trunk{};
    Trunk(trunk, {7, 8});
    ASSERT_EQ(mstpEnable(), 1u);
    ASSERT_EQ(mstpTreePortPrioritySet(MSTP_CIST_ID, Port(2), 64), 1u);
    ASSERT_EQ(mstpCistPortExtPathCostSet(Port(2), 5000, 1), 1u);
    ASSERT_EQ(mstpTreePortPathCostSet(MSTP_CIST_ID, Port(2), 7000, 1), 1u);
    struct portSetT {
        uint32_t display;
        uint32_t adminEdge, operEdge, adminP2P, operP2P, mcheck, sendRstp;
    };
    for (const portSetT &p : {portSetT{3, 1, 0, MSTP_P2P_TRUE, 1, 0, 1}, portSetT{4, 1, 1, MSTP_P2P_AUTO, 0, 0, 1},
                              portSetT{5, 0, 0, MSTP_P2P_FALSE, 0, 1, 0}}) {
        mstpPortT *record = mstpPortGet(Port(p.display));
        record->adminEdge = p.adminEdge;
        record->operEdge = p.operEdge;
        record->adminPointToPointMAC = p.adminP2P;
        record->operPointToPointMAC = p.operP2P;
        record->mcheck = p.mcheck;
        record->sendRSTP = p.sendRstp;
    }
    mstpCistPortGet(Port(6))->vars.portEnabled = 0;

    const std::vector<objectT> objects = Page(3);
    ASSERT_EQ(objects.size(), 24u);
    for (uint32_t display = 1; display <= 24; ++display)
        EXPECT_EQ(objects[display - 1].at(401), U32(display)) << "in port order";

    const uint32_t cost = mstpCistPortGet(Port(3))->internalPathCost;
    const uint32_t external = mstpCistPortGet(Port(3))->externalPathCost;
    // Instance 0 has 12 ports: field 414 names the port after them and 412
    // counts from the first port (or the trunk's) to that one, none (not a
    // wrapped count) for a port beyond.
    const struct {
        uint32_t display;
        objectT fields;
    } cases[] = {
        {2, {{402, U8(64)}, {403, Text("Enabled")}, {404, Text("No")}, {405, Text("(Auto)")}, {406, Text("Disabled")},
             {407, U32(5000)}, {408, U32(7000)}, {412, U32(12)}, {413, U32(2)}, {415, Text("0.2")}, {416, Text("MSTP")}}},
        {3, {{402, U8(128)}, {404, Text("No (Forced)")}, {405, Text("Yes")}, {407, U32(external)}, {408, U32(cost)},
             {412, U32(11)}, {413, U32(3)}, {415, Text("0.3")}}},
        {4, {{404, Text("Yes")}, {405, Text("(Auto)")}}},
        {5, {{404, Text("No")}, {405, Text(" ")}, {406, Text("Enabled")}, {416, Text("STP")}}},
        {6, {{403, Text("Disabled")}}},
        {7, {{412, U32(7)}, {413, U32(7)}, {415, Text("0.7")}}},
        {8, {{412, U32(7)}, {413, U32(7)}, {415, Text("0.8")}}},
        {13, {{412, U32(1)}, {413, U32(13)}, {415, Text("0.13")}}},
        {20, {{412, U32(0)}, {413, U32(20)}, {415, Text("0.20")}}},
    };
    for (const auto &c : cases) {
        const objectT object = Find(objects, 401, std::to_string(c.display));
        for (const auto &[field, want] : c.fields)
            EXPECT_EQ(object.count(field) != 0 ? object.at(field) : shownT{}, want)
                << "port " << c.display << " field " << field;
        EXPECT_EQ(object.at(409), Text("Designated Port")) << "port " << c.display;
        EXPECT_EQ(object.at(410), Text("Discarding")) << "port " << c.display;
        EXPECT_EQ(object.at(411), U32(0));
        EXPECT_EQ(object.at(414), U32(13));
        EXPECT_EQ(object.size(), 16u) << "port " << c.display;
    }
}

TEST_F(MstpGui, OneObjectPerMstiAndPerMstiPortInIdOrder)
{
    ASSERT_EQ(mstpEnable(), 1u);
    ASSERT_EQ(mstpMstiCreate(7, 0x8000), MSTP_CREATE_OK);
    ASSERT_EQ(mstpMstiCreate(2, 0x1000), MSTP_CREATE_OK);
    Vlans(2, Range(40, 42));
    std::vector<uint32_t> seven = Range(1, 20);
    seven.push_back(30);
    Vlans(7, seven);
    ASSERT_EQ(mstpTreePortPrioritySet(7, Port(5), 32), 1u);
    ASSERT_EQ(mstpTreePortPathCostSet(7, Port(5), 1234, 1), 1u);
    mstpMstiPortGet(7, Port(6))->vars.portEnabled = 0;
    ASSERT_EQ(mstpTreeTopologyChangeSet(7), 1u);

    const std::vector<objectT> mstis = Page(4);
    ASSERT_EQ(mstis.size(), 2u);
    Expect(mstis[0], {{301, U32(2)},
                      {302, Text(OwnId(4096))},
                      {303, Text("Regional Root Bridge")},
                      {304, U16(4096)},
                      {305, Text("40-42")},
                      {306, Text(OwnId(4096))},
                      {307, Text(OwnId(4096))},
                      {308, U32(0)},
                      {309, mstis[0].at(309)},
                      {310, Text("FALSE")},
                      {311, U32(0)}});
    EXPECT_EQ(mstis[1].at(301), U32(7));
    EXPECT_EQ(mstis[1].at(304), U16(32768));
    EXPECT_EQ(mstis[1].at(305), Text("1-20,30"));
    EXPECT_EQ(mstis[1].at(310), Text("TRUE"));
    EXPECT_EQ(mstis[1].at(311), U32(1));
    EXPECT_LE(std::stoul(mstis[1].at(309).text), 1u);
    EXPECT_EQ(mstis[1].size(), 11u);

    const std::vector<objectT> ports = Page(5);
    ASSERT_EQ(ports.size(), 48u);
    for (uint32_t i = 0; i < 48; ++i) {
        EXPECT_EQ(ports[i].at(501), U32(i < 24 ? 2 : 7)) << i;
        EXPECT_EQ(ports[i].at(502), U32(i % 24 + 1)) << i;
    }
    const uint32_t cost = mstpMstiPortGet(7, Port(4))->internalPathCost;
    Expect(ports[24 + 4], {{501, U32(7)},
                           {502, U32(5)},
                           {503, U8(32)},
                           {504, Text("Enabled")},
                           {505, U32(1234)},
                           {506, Text("Designated Port")},
                           {507, Text("Discarding")},
                           {508, U32(0)},
                           {509, U32(9)},
                           {510, U32(5)},
                           {511, U32(13)},
                           {512, Text("0.5")}});
    EXPECT_EQ(ports[24 + 3].at(503), U8(128));
    EXPECT_EQ(ports[24 + 3].at(505), U32(cost));
    EXPECT_EQ(ports[24 + 5].at(504), Text("Disabled"));
}

TEST_F(MstpGui, OneCounterObjectPerPortWithEachCounterInItsField)
{
    // Counter index i of port 4 counted i + 1 times.
    for (uint32_t index = 0; index < MSTP_COUNTERS; ++index)
        for (uint32_t n = 0; n <= index; ++n)
            mstpPortCounterIncrement(Port(4), index);
    const std::vector<objectT> objects = Page(6);
    ASSERT_EQ(objects.size(), 24u);
    Expect(objects[3], {{601, U32(4)},
                        {602, U32(5)},
                        {603, U32(1)},
                        {604, U32(2)},
                        {605, U32(3)},
                        {606, U32(4)},
                        {607, U32(9)},
                        {608, U32(6)},
                        {609, U32(7)},
                        {610, U32(8)},
                        {611, U32(10)},
                        {612, U32(11)},
                        {613, U32(12)},
                        {614, U32(13)}});
    EXPECT_EQ(objects[4].at(601), U32(5));
    EXPECT_EQ(objects[4].at(602), U32(0));
}

TEST_F(MstpGui, AVlanListLongerThanATextFieldIsCutAtItsEnd)
{
    // Every other VID in MSTI 1 leaves the odd ones in the CIST: both lists
    // run to about 10 KB of text.
    ASSERT_EQ(mstpMstiCreate(1, 0x8000), MSTP_CREATE_OK);
    Vlans(1, Range(2, 4094, 2));
    std::string even, odd;
    for (uint32_t vid = 1; vid <= 4094; ++vid)
        (vid % 2 == 0 ? even : odd) += (vid > 2 ? "," : "") + std::to_string(vid);
    const std::vector<objectT> mstis = Page(4);
    ASSERT_EQ(mstis.size(), 1u) << "the object is built, not failed";
    EXPECT_EQ(mstis[0].at(305), Text(even.substr(0, GUI_FIELD_TEXT_MAX)));
    const std::vector<objectT> cist = Page(2);
    ASSERT_EQ(cist.size(), 1u);
    EXPECT_EQ(cist[0].at(205), Text(odd.substr(0, GUI_FIELD_TEXT_MAX)));
}

}  // namespace
