// LACP's GUI pages on the in-process switch: page 1 with the module's
// settings, page 2 with one object per port that has an LACP record (its
// partner fields empty texts until a partner is known), and the pages the
// module does not have.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "lacp_unit.h"

namespace {

using LacpGui = lacpUnitTest;

// A field as the page engine holds it: kind and text.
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

shownT Text(const std::string &text)
{
    return {GUI_FIELD_TEXT, text};
}
shownT Number(uint32_t value)
{
    return {GUI_FIELD_NUMBER, std::to_string(value)};
}

std::string MacText(const uint8_t *mac)
{
    char text[32];
    std::snprintf(text, sizeof text, "<nobr>%02x-%02x-%02x-%02x-%02x-%02x</nobr>", mac[0], mac[1], mac[2], mac[3],
                  mac[4], mac[5]);
    return text;
}

std::vector<objectT> Page(uint8_t page)
{
    bool served = false;
    const std::vector<guiTestObjectT> built = guiTestObjects(LACP_MODULE_ID, page, &served);
    EXPECT_TRUE(served) << unsigned{page};
    std::vector<objectT> objects;
    for (const guiTestObjectT &object : built) {
        EXPECT_EQ(object.module, LACP_MODULE_ID);
        EXPECT_EQ(object.kind, page);
        objectT fields;
        for (const guiTestFieldT &field : object.fields)
            fields[field.field] = {field.kind, field.text};
        objects.push_back(fields);
    }
    return objects;
}

TEST_F(LacpGui, ModulePageAndPortPages)
{
    lacpMainSystemPrioritySet(100);
    const std::vector<objectT> global = Page(1);
    ASSERT_EQ(global.size(), 1u);
    EXPECT_EQ(global[0], (objectT{{101, {GUI_FIELD_FLAG, "1"}},
                                  {102, Number(100)},
                                  {103, {GUI_FIELD_MAC, MacText(lacpMain_g.systemMac)}}}));

    // Port 5 aggregates with a partner; port 7 is out of LACP's control.
    Connect(5, 1);
    Connect(6, 2);
    Tick(4 * TICKS_PER_SECOND);
    ASSERT_TRUE(Collecting(5));
    const switchPortMapT seven = Ports({7});
    lacpMainDeletePorts(&seven, SWITCH_CONSOLE);
    const std::vector<objectT> ports = Page(2);
    ASSERT_EQ(ports.size(), 24u);

    const objectT &five = ports[4];
    const objectT expected{
        {201, Text("yes")},     {202, Number(lacpPortActorKeyGet(Record(5)))},
        {203, Number(1)},    {204, Text("Active")},
        {205, Text("Fast")},    {206, Number(32768)},
        {207, Number(Record(5)->pdusReceived)},
        {208, Number(Record(5)->pdusTransmitted)},
        {209, Number(0)},    {210, Number(0)},
        {211, Number(5)},    {212, Text("0.5")},
        {213, Text(Trunk(5)->name)},
        {214, Text("Selected")}, {215, Number(5)},
        {216, Text("no ")},     {217, Text("yes")},
        {218, Text("yes")},     {219, Text("yes")},
        {220, Text("no ")},     {221, Text("no ")},
        {222, Number(1)},    {223, {GUI_FIELD_MAC, "<nobr>02-aa-00-00-00-01</nobr>"}},
        {224, Number(9)},    {225, Number(32768)},
        {226, Text("Active")},  {227, Text("Fast")},
        {228, Text("no ")},     {229, Text("yes")},
        {230, Text("yes")},     {231, Text("yes")},
        {232, Text("no ")},     {233, Text("no ")},
    };
    EXPECT_EQ(five, expected);

    // No partner known: the partner fields are empty texts.
    const objectT &seventh = ports[6];
    EXPECT_EQ(seventh.at(201), Text("no "));
    EXPECT_EQ(seventh.at(213), Text(""));
    for (uint32_t field = 222; field <= 233; ++field)
        EXPECT_EQ(seventh.at(field), Text("")) << field;
    EXPECT_EQ(seventh.size(), 33u);

    for (uint8_t other : {0, 3, 255}) {
        EXPECT_EQ(lacpGuiPageDispatch(other), 0u) << unsigned{other};
        bool served = true;
        EXPECT_TRUE(guiTestObjects(LACP_MODULE_ID, other, &served).empty());
        EXPECT_FALSE(served) << unsigned{other};
    }
}

}  // namespace
