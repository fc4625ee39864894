// The spanning-tree GUI page in the in-process switch (board 255, 24
// ports): each object type with its fields, kinds as the page
// engine holds them, for a standard and a rapid instance, the ports of
// every instance that holds them (or of the first with the STP limit off),
// the ports counted by board, and the types the page does not have.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "stp.h"
#include "stpgui.h"
#include "stpint.h"
#include "stprint.h"
#include "switch_fixture.h"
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

constexpr uint32_t KIND_TEXT = GUI_FIELD_TEXT;
constexpr uint32_t KIND_NUMBER = GUI_FIELD_NUMBER;
constexpr uint32_t KIND_FLAG = GUI_FIELD_FLAG;
constexpr uint32_t KIND_MAC = GUI_FIELD_MAC;

shownT Text(const std::string &text) { return {KIND_TEXT, text}; }

class StpGui : public switchFixture {
protected:
    // The objects of one page type, each field by number.
    static std::vector<objectT> Page(uint8_t type)
    {
        bool served = false;
        const std::vector<guiTestObjectT> built = guiTestObjects(STP_MODULE_ID, type, &served);
        EXPECT_TRUE(served) << unsigned{type};
        std::vector<objectT> objects;
        for (const guiTestObjectT &object : built) {
            EXPECT_EQ(object.module, STP_MODULE_ID);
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
    // The object of the page whose field `key` reads `value`.
    static objectT Find(const std::vector<objectT> &objects, uint32_t key, const std::string &value)
    {
        for (const objectT &object : objects)
            if (object.count(key) != 0 && object.at(key).text == value)
                return object;
        ADD_FAILURE() << "no object with field " << key << " = " << value;
        return {};
    }
    // The fields of `expected` as the object holds them, and those of
    // `absent` missing.
    static void Expect(const objectT &object, const objectT &expected, std::initializer_list<uint32_t> absent = {})
    {
        for (const auto &[field, want] : expected) {
            ASSERT_EQ(object.count(field), 1u) << "field " << field;
            EXPECT_EQ(object.at(field), want) << "field " << field;
        }
        for (const uint32_t field : absent)
            EXPECT_EQ(object.count(field), 0u) << "field " << field;
    }
    static std::string Mac(const uint8_t *id)
    {
        char text[32];
        std::snprintf(text, sizeof text, "<nobr>%02x-%02x-%02x-%02x-%02x-%02x</nobr>", id[2], id[3], id[4], id[5], id[6],
                      id[7]);
        return text;
    }
    static std::string Host() { return std::to_string(sysHostIdGet()); }

    // A rapid instance "x" holding VLAN 10 ("blue": port 7 tagged), enabled
    // unless asked otherwise.
    static stpInstanceT *Rapid(bool enable = true)
    {
        vlanRecordT *blue = MakeVlan(10, "blue", {}, {7});
        stpInstanceT *x = stpInstanceCreate("x", STP_MODULE_ID);
        stpInstanceListAppend(x);
        vlanKeyT key{};
        key.vid = blue->vid;
        std::snprintf(key.name, sizeof key.name, "%s", blue->name);
        stpInstanceVlanJoin(x, &key);
        stprModeSet(x, STP_MODE_RAPID);
        if (enable)
            stpInstanceEnable(x, SWITCH_CONSOLE);
        return x;
    }
};

TEST_F(StpGui, TypesOutsideOneToNineBuildNothing)
{
    for (const uint8_t type : {0, 10, 255}) {
        EXPECT_EQ(stpGuiPage(type), 0u) << unsigned{type};
        bool served = true;
        EXPECT_TRUE(guiTestObjects(STP_MODULE_ID, type, &served).empty()) << unsigned{type};
        EXPECT_FALSE(served) << unsigned{type};
    }
    EXPECT_EQ(moduleTable_g[STP_MODULE_ID].guiPage, stpGuiPage);
}

TEST_F(StpGui, InstanceObjectsInStandardAndRapidMode)
{
    const stpInstanceT *def = stpDefaultInstance_g;
    const std::string bridgeMac = Mac(def->bridgeId);
    // The default instance at start-up: standard, disabled, its own root.
    std::vector<objectT> page = Page(1);
    ASSERT_EQ(page.size(), 1u);
    Expect(page[0], {{149, Text(Host() + ".0.default")},
                     {174, {KIND_NUMBER, Host()}},
                     {101, Text("default")},
                     {150, Text("Standard")},
                     {151, Text("N/A")},
                     {152, Text("Standard(N/A)")},
                     {102, {KIND_FLAG, "0"}},
                     {103, {KIND_NUMBER, "24"}},
                     {104, {KIND_NUMBER, "24"}},
                     {105, {KIND_NUMBER, "0"}},
                     {106, {KIND_NUMBER, "32768"}},
                     {107, {KIND_MAC, bridgeMac}},
                     {108, {KIND_NUMBER, "32768"}},
                     {109, {KIND_MAC, bridgeMac}},
                     {110, Text("N/A")},
                     {111, {KIND_NUMBER, "0"}},
                     {112, {KIND_NUMBER, "20"}},
                     {113, {KIND_NUMBER, "2"}},
                     {114, {KIND_NUMBER, "15"}},
                     {118, {KIND_NUMBER, "1"}},
                     {115, {KIND_NUMBER, "20"}},
                     {116, {KIND_NUMBER, "2"}},
                     {117, {KIND_NUMBER, "15"}}},
           {153, 154, 155, 156, 157});

    stpInstanceT *x = Rapid(false);
    stpBridgeTimesSet(x, 6, 1, 4);
    stpBridgePrioritySet(x, 37120);
    stpInstanceEnable(x, SWITCH_CONSOLE);
    page = Page(1);
    ASSERT_EQ(page.size(), 2u);
    Expect(Find(page, 101, "x"), {{149, Text(Host() + ".0.x")},
                                  {150, Text("Rapid")},
                                  {151, Text("Normal")},
                                  {152, Text("Rapid(Normal)")},
                                  {102, {KIND_FLAG, "1"}},
                                  {103, {KIND_NUMBER, "1"}},
                                  {104, {KIND_NUMBER, "0"}},
                                  {105, {KIND_NUMBER, "1"}},
                                  {106, {KIND_NUMBER, "36864"}},
                                  {154, {KIND_NUMBER, "36864"}},
                                  {155, {KIND_MAC, bridgeMac}},
                                  {156, {KIND_NUMBER, "36864"}},
                                  {110, Text("N/A")},
                                  {112, {KIND_NUMBER, "6"}},
                                  {113, {KIND_NUMBER, "1"}},
                                  {114, {KIND_NUMBER, "4"}},
                                  {153, {KIND_NUMBER, "3"}},
                                  {115, {KIND_NUMBER, "6"}}},
           {108, 109, 118});
    x->rstpType = STP_RSTP_TYPE_COMPATIBLE;
    Expect(Find(Page(1), 101, "x"), {{151, Text("StpCompatible")}, {152, Text("Rapid(StpCompatible)")}});

    // A bridge that is not the root names its root port by number.
    stpDefaultInstance_g->rootPort = Port(3);
    stpDefaultInstance_g->designatedRoot[0] = 0x10;
    Expect(Find(Page(1), 101, "default"), {{110, {KIND_NUMBER, "3"}}, {108, {KIND_NUMBER, "4096"}}});
    Expect(Find(Page(7), 149, "default"), {{158, Text("Designated Bridge")}});
    Expect(Find(Page(7), 149, "x"), {{158, Text("Root Bridge")}});

    // The VLANs: one object each, and their names in one list.
    page = Page(2);
    Expect(Find(page, 122, "blue"), {{149, Text(Host() + ".0.x")}, {101, Text("x")}, {123, {KIND_NUMBER, "10"}}});
    EXPECT_EQ(Find(page, 101, "default").at(123).text, "1");
    MakeVlan(20, "red", {}, {8});
    vlanKeyT red{};
    red.vid = 20;
    std::snprintf(red.name, sizeof red.name, "red");
    stpInstanceVlanJoin(x, &red);
    stpInstanceT *empty = stpInstanceCreate("empty", STP_MODULE_ID);
    stpInstanceListAppend(empty);
    page = Page(6);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_EQ(Find(page, 149, Host() + ".0.x").at(124), (shownT{GUI_FIELD_DATA_MESSAGE, "blue, red"}));
    EXPECT_EQ(Find(page, 149, Host() + ".0.empty").at(124).text, "None");

    // The role selection's state, "None" before it has run.
    Expect(Find(Page(8), 149, "x"), {{101, Text("x")}, {159, Text("Role Selection")}});
    Expect(Find(Page(8), 149, "empty"), {{159, Text("None")}});
}

TEST_F(StpGui, CountersAsTexts)
{
    stpInstanceT *x = Rapid();
    stpCountersT &c = x->counters;
    c.rxTotal = 7;
    c.txRst = 5;
    c.invalidType = 2;
    c.rstpInvalidVersion = 3;
    c.rstLength = 4294967295u;
    const objectT object = Find(Page(4), 149, "x");
    Expect(object, {{101, Text("x")}, {135, Text("7")}, {167, Text("5")}, {144, Text("5")}, {171, Text("4294967295")},
                    {137, Text("0")}});
    EXPECT_EQ(object.size(), 20u);
    // In standard mode the second invalid-type counter is not added.
    x->protocolMode = STP_MODE_STANDARD;
    EXPECT_EQ(Find(Page(4), 149, "x").at(144).text, "2");
}

TEST_F(StpGui, PortsOfEachInstanceByModeAndByBoard)
{
    stpInstanceT *x = Rapid();
    stpPortT *seven = stpInstancePortGet(x, Port(7));
    ASSERT_NE(seven, nullptr);
    seven->rapidVars.adminEdgePort = 1;
    seven->rapidVars.operEdge = 0;
    seven->rapidVars.adminPointToPointMAC = 1;
    const std::string host = Host();
    // Port 7 is in both instances while the STP limit is on.
    std::vector<objectT> page = Page(3);
    EXPECT_EQ(page.size(), 25u);
    const objectT rapid = Find(page, 149, host + ".0.7-x");
    Expect(rapid, {{125, Text("7")},
                   {101, Text("x")},
                   {102, {KIND_FLAG, "1"}},
                   {168, Text("Designated")},
                   {169, Text("Yes")},
                   {170, Text("No (Forced)")},
                   {127, {KIND_NUMBER, "128"}},
                   {128, {KIND_NUMBER, std::to_string(seven->rapid.portId)}},
                   {129, {KIND_NUMBER, std::to_string(seven->rapid.pathCost)}},
                   {108, {KIND_NUMBER, "32768"}},
                   {109, {KIND_MAC, Mac(x->bridgeId)}},
                   {130, {KIND_NUMBER, "0"}},
                   {131, {KIND_NUMBER, std::to_string(seven->rapid.portId)}},
                   {132, Text("0")},
                   {148, Text("0.7")}});
    EXPECT_EQ(rapid.at(126), Text("Discarding"));
    stpPortPrioritySet(stpDefaultInstance_g, Port(14), 64);
    const objectT plain = Find(Page(3), 149, host + ".1.14-default");
    Expect(plain, {{126, Text("Disabled")}, {127, {KIND_NUMBER, "64"}}, {102, {KIND_FLAG, "0"}}, {132, Text("1")}},
           {168, 169, 170});
    // With the STP limit off a port counts in its first instance only.
    const uint32_t limit = stpLimitEnabled_g;
    stpLimitEnabled_g = 0;
    page = Page(3);
    stpLimitEnabled_g = limit;
    EXPECT_EQ(page.size(), 24u);
    EXPECT_EQ(Find(page, 125, "7").at(101).text, "default");

    // By board: the default instance's 24 ports and x's one on the base board.
    page = Page(5);
    ASSERT_EQ(page.size(), 2u);
    Expect(Find(page, 101, "default"), {{149, Text(host + ".0.default")},
                                        {174, {KIND_NUMBER, host}},
                                        {119, {KIND_NUMBER, "0"}},
                                        {133, Text("QL-24")},
                                        {134, Text("QL-24 base board")},
                                        {103, {KIND_NUMBER, "24"}},
                                        {120, {KIND_NUMBER, "1"}},
                                        {121, {KIND_NUMBER, "24"}}});
    Expect(Find(page, 101, "x"), {{103, {KIND_NUMBER, "1"}}, {120, {KIND_NUMBER, "7"}}, {121, {KIND_NUMBER, "7"}}});

    // The six port machines' states of each port record.
    page = Page(9);
    EXPECT_EQ(page.size(), 25u);
    seven->rapidVars.ppmState = STPR_PPM_SENDING_STP;
    const objectT machines = Find(Page(9), 149, "x");
    EXPECT_EQ(machines.at(164), Text("Sending STP"));
    EXPECT_EQ(machines.size(), 8u);
    // Each object names its port, as the key names the instance only.
    EXPECT_EQ(machines.at(125), Text("7"));
    const objectT none = Find(page, 125, "24");
    EXPECT_EQ(none.at(149), Text("default"));
    for (uint32_t field = 160; field <= 165; ++field)
        EXPECT_EQ(none.at(field), Text("None")) << field;
}

TEST_F(StpGui, TheSwitchDescribesItsBoards)
{
    const char *model = nullptr;
    const char *description = nullptr;
    uint32_t ports = 0;
    uint32_t devices = 0;
    uint32_t last = 0;
    ASSERT_EQ(switchBoardDescGet(255, &model, &description, &ports, &devices, &last), 1u);
    EXPECT_STREQ(model, "QL-24");
    EXPECT_EQ(ports, 24u);
    EXPECT_EQ(devices, 2u);
    EXPECT_EQ(last, 24u);
    // An expansion bay's last port is the switch's last.
    ASSERT_EQ(switchBoardDescGet(266, &model, &description, &ports, &devices, &last), 1u);
    EXPECT_EQ(ports, 12u);
    EXPECT_EQ(last, switchPortGetDisplayNum(switchGetLastPortNum()));
    model = nullptr;
    EXPECT_EQ(switchBoardDescGet(273, &model, &description, &ports, &devices, &last), 0u);
    EXPECT_EQ(model, nullptr);
}

}  // namespace
