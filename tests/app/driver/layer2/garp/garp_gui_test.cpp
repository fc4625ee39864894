// GARP's web GUI page on the in-process unit: pages 1 to 5 with one
// object per application, per listed port or per registered attribute,
// each with its fields and kinds, and the pages the module does not have.
#include <gtest/gtest.h>

#include "garp_unit.h"
#include "garpgui.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "sysmod.h"

namespace {

struct shownT {
    uint32_t kind;
    std::string text;
    bool operator==(const shownT &) const = default;
};
std::ostream &operator<<(std::ostream &out, const shownT &f)
{
    return out << "{kind " << f.kind << ", \"" << f.text << "\"}";
}
using objectT = std::map<uint32_t, shownT>;

shownT Text(const std::string &text) { return {GUI_FIELD_TEXT, text}; }
shownT Number(uint32_t value) { return {GUI_FIELD_NUMBER, std::to_string(value)}; }
shownT Flag(uint32_t on) { return {GUI_FIELD_FLAG, on != 0 ? "1" : "0"}; }

class GarpGui : public garpUnitTest {
protected:
    static std::vector<objectT> Page(uint8_t page)
    {
        bool served = false;
        const std::vector<guiTestObjectT> built = guiTestObjects(GARP_MODULE_ID, page, &served);
        EXPECT_TRUE(served) << unsigned{page};
        std::vector<objectT> objects;
        for (const guiTestObjectT &object : built) {
            EXPECT_EQ(object.module, GARP_MODULE_ID);
            EXPECT_EQ(object.kind, page);
            objectT fields;
            for (const guiTestFieldT &field : object.fields) {
                EXPECT_EQ(fields.count(field.field), 0u) << "field " << field.field << " twice";
                fields[field.field] = {field.kind, field.text};
            }
            objects.push_back(fields);
        }
        return objects;
    }
    uint32_t Index(uint32_t vid) const
    {
        uint32_t index = GARP_GID_NONE;
        EXPECT_EQ(garpGvdFindEntry(&app_->gvd, vid, &index), 1u);
        return index < GARP_GID_COUNT ? index : 0;
    }
    static std::string Key(const char *name) { return std::to_string(sysHostIdGet()) + ".0." + name; }
};

TEST_F(GarpGui, ApplicationsWithTheirSettings)
{
    garpRegisterStp("blue");
    garpApplicationT *blue = garpAppFind("blue");
    ASSERT_NE(blue, nullptr);
    blue->joinTime = 10;
    blue->leaveTime = 30;
    blue->leaveAllTime = 240;
    garpAppGipDisable(blue, SWITCH_CONSOLE);
    garpAppEnable(app_, SWITCH_CONSOLE);
    const std::vector<objectT> page = Page(1);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0], (objectT{{0x8d, Text(Key("default"))},
                                {0x8e, Number(sysHostIdGet())},
                                {0x65, Text("default")},
                                {0x66, Flag(1)},
                                {0x67, Flag(1)},
                                {0x68, Number(5)},
                                {0x69, Number(15)},
                                {0x6a, Number(120)}}));
    EXPECT_EQ(page[1].at(0x65), Text("blue"));
    EXPECT_EQ(page[1].at(0x66), Flag(0));
    EXPECT_EQ(page[1].at(0x67), Flag(0));
    EXPECT_EQ(page[1].at(0x68), Number(10));
    EXPECT_EQ(page[1].at(0x6a), Number(240));
    garpGvrStpDestroy("blue");
}

TEST_F(GarpGui, PortsInModeNoneOrNormal)
{
    Rec(2)->mode = GARP_MODE_NONE;
    Rec(2)->debug = 0;
    Rec(3)->mode = GARP_MODE_LISTEN;
    Rec(4)->mode = GARP_MODE_SEND;
    const std::vector<objectT> page = Page(2);
    ASSERT_EQ(page.size(), 22u);
    uint32_t instance = 0;
    ASSERT_EQ(switchPortGetDevNum(Port(2), &instance), 1u);
    EXPECT_EQ(page[1], (objectT{{0x8d, Text("default")},
                                {0x65, Text("default")},
                                {0x70, Number(2)},
                                {0x6b, Flag(0)},
                                {0x6c, Flag(0)},
                                {0x6f, Text("2")},  // the port as the operator names it
                                {0x71, Number(instance)}}));
    EXPECT_EQ(page[0].at(0x70), Number(1));
    EXPECT_EQ(page[0].at(0x6b), Flag(1));
    EXPECT_EQ(page[0].at(0x6c), Flag(1));
    EXPECT_EQ(page[2].at(0x70), Number(5));
    EXPECT_EQ(page[21].at(0x70), Number(24));
    EXPECT_EQ(page[21].at(0x71).text, "1");
}

TEST_F(GarpGui, RegisteredAttributesWithTheirVlanNames)
{
    Enable();
    MakeVlan(20, "sales");
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x14, 0x00, 0x00});  // JoinIn VID 20
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x1E, 0x00, 0x00});  // JoinIn VID 30
    Receive(3, {0x01, 0x04, 0x02, 0x00, 0x28, 0x00, 0x00});  // JoinIn VID 40
    // VID 30 still has its index but is registered on no port: not listed.
    garpEachPort(app_->ports, [this](garpPortT *record) { record->machines[Index(30)].registrar = GARP_REG_MT; });
    const std::vector<objectT> page = Page(3);
    std::vector<std::string> vids;
    for (const objectT &object : page) {
        EXPECT_EQ(object.at(0x8d), Text("default"));
        EXPECT_EQ(object.at(0x65), Text("default"));
        EXPECT_EQ(object.size(), 4u);
        vids.push_back(object.at(0x6d).text);
    }
    // VLAN 1 is registered statically on every port.
    EXPECT_EQ(vids, (std::vector<std::string>{"1", "20", "40"}));
    ASSERT_EQ(page.size(), 3u);
    vlanRecordT *one = nullptr;
    ASSERT_EQ(vlanFindByVid(1, &one), 1u);
    EXPECT_EQ(page[0].at(0x6e), Text(one->name));
    EXPECT_EQ(page[1].at(0x6e), Text("sales"));
    EXPECT_EQ(page[1].at(0x6d).kind, GUI_FIELD_NUMBER);
}

TEST_F(GarpGui, CountersInFieldOrder)
{
    garpCountersT &c = app_->counters;
    const std::vector<uint32_t *> order = {
        &c.rxTotal,      &c.rxInvalid,          &c.txTotal,        &c.rxGarpDisabled,  &c.rxPortNotListening,
        &c.rxInvalidPort, &c.rxInvalidProtocol, &c.rxInvalidFormat, &c.rxDatabaseFull, &c.txGarpDisabled,
        &c.txPortNotSending, &c.rxMsg[0],       &c.rxMsg[1],       &c.rxMsg[2],        &c.rxMsg[3],
        &c.rxMsg[4],     &c.rxMsg[5],           &c.rxBadMessage,   &c.rxBadAttribute,  &c.txMsg[0],
        &c.txMsg[1],     &c.txMsg[2],           &c.txMsg[3],       &c.txMsg[4],        &c.txMsg[5],
    };
    for (size_t i = 0; i < order.size(); ++i)
        *order[i] = 1000 + static_cast<uint32_t>(i);
    const std::vector<objectT> page = Page(4);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].size(), 2 + order.size());
    EXPECT_EQ(page[0].at(0x8d), Text("default"));
    EXPECT_EQ(page[0].at(0x65), Text("default"));
    for (uint32_t field = 0x72; field <= 0x8a; ++field)
        EXPECT_EQ(page[0].at(field), Number(1000 + field - 0x72)) << std::hex << field;
}

TEST_F(GarpGui, PortSummaryGivesNormalOneNoneZeroAndTheRestNine)
{
    Rec(2)->mode = GARP_MODE_NONE;
    Rec(3)->mode = GARP_MODE_LISTEN;
    for (uint32_t display = 20; display <= 24; ++display)
        garpPortRemove(app_, Port(display));
    const std::vector<objectT> page = Page(5);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].at(0x8d), Text(Key("default")));
    EXPECT_EQ(page[0].at(0x65), Text("default"));
    EXPECT_EQ(page[0].at(0x8e), Number(sysHostIdGet()));
    EXPECT_EQ(page[0].at(0x8c), (shownT{GUI_FIELD_DATA_MESSAGE, "1=1,2=0,3=9,4-19=1,20-24=9"}));
    EXPECT_EQ(page[0].at(0x8b), Text("1,4-19"));
}

TEST_F(GarpGui, OtherPagesBuildNothing)
{
    for (const uint8_t page : {0, 6, 255}) {
        EXPECT_EQ(garpGuiPage(page), 0u) << unsigned{page};
        bool served = true;
        EXPECT_TRUE(guiTestObjects(GARP_MODULE_ID, page, &served).empty()) << unsigned{page};
        EXPECT_FALSE(served) << unsigned{page};
    }
}

TEST_F(GarpGui, PortMapsForValueStringFillValueZeroFromTheOtherPorts)
{
    const switchPortMapT one = Ports({1, 2});
    const switchPortMapT nine = Ports({5});
    switchPortMapT out0{}, out1{}, out9{};
    EXPECT_EQ(switchPortMapsForValueString(&one, &nine, &out0, &out1, &out9), 1u);
    EXPECT_EQ(std::memcmp(&out1, &one, sizeof one), 0);
    EXPECT_EQ(std::memcmp(&out9, &nine, sizeof nine), 0);
    for (uint32_t display = 1; display <= 24; ++display)
        EXPECT_EQ(switchPortMapIsMember(&out0, Port(display)), display == 1 || display == 2 || display == 5 ? 0u : 1u)
            << display;
}

}  // namespace
