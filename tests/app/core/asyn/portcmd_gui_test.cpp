// The ASYN module's GUI page against the real UART service: one object per
// port with the line settings the port reads back, and nothing for other
// requests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "asyn_unit.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "portcmd.h"
#include "shim_asyn.h"

namespace {

constexpr uint32_t PORT = 1;
constexpr uint32_t GUI_MODULE_ASYN = 47;
constexpr uint8_t REQUEST_PORTS = 1;

using fieldsT = std::vector<std::pair<uint32_t, std::string>>;

fieldsT Shown(const guiTestObjectT &object)
{
    fieldsT fields;
    for (const guiTestFieldT &field : object.fields)
        fields.emplace_back(field.field, field.text);
    return fields;
}

class asynGuiTest : public asynUnitTest {
protected:
    void SetUp() override
    {
        asynUnitTest::SetUp();
        // What the test changes of the line, put back at its end.
        asynLineFlowModesGet(PORT, &inFlow_, &outFlow_);
        asynLineDtrCdModesGet(PORT, &dtrMode_, &cdMode_);
    }
    void TearDown() override
    {
        asynLineSpeedConfigure(PORT, 12);
        asynLineFormatSet(PORT, 1, 3, 1);
        asynLineFlowModesSet(PORT, inFlow_, outFlow_);
        asynLineDtrCdModesSet(PORT, dtrMode_, cdMode_);
        asynUnitTest::TearDown();
    }

    uint8_t inFlow_ = 0, outFlow_ = 0, dtrMode_ = 0, cdMode_ = 0;
};

TEST_F(asynGuiTest, EachPortIsAnObjectWithTheLineSettingsItReadsBack)
{
    ASSERT_EQ(asynLineSpeedConfigure(PORT, 14), ASYN_OK);
    asynLineFormatSet(PORT, 3, 2, 2);
    asynLineFlowModesSet(PORT, ASYN_FLOW_NONE, ASYN_FLOW_HARDWARE);
    asynLineDtrCdModesSet(PORT, ASYN_DTR_CONNECT, ASYN_CD_ONLINE);

    bool served = false;
    const std::vector<guiTestObjectT> objects = guiTestObjects(GUI_MODULE_ASYN, REQUEST_PORTS, &served);
    EXPECT_TRUE(served);
    ASSERT_EQ(objects.size(), asynPortCountGet());
    for (uint32_t port = 0; port < objects.size(); ++port) {
        EXPECT_EQ(objects[port].module, GUI_MODULE_ASYN);
        EXPECT_EQ(objects[port].kind, REQUEST_PORTS);
        ASSERT_GE(objects[port].fields.size(), 2u);
        EXPECT_EQ(guiTestNumber(objects[port].fields[0]), port);
    }
    const fieldsT expected = {
        {9, "1"},        {1, "1"}, {2, "19200"}, {3, "Hardware"}, {4, "even"},
        {5, "7"},        {6, "2"}, {7, "connect"}, {8, "online"},
    };
    EXPECT_EQ(Shown(objects[PORT]), expected);

    EXPECT_EQ(asynGuiPageDispatch(2), 0u) << "the page has no other request";
    EXPECT_TRUE(guiTestObjects(GUI_MODULE_ASYN, 2, &served).empty());
    EXPECT_FALSE(served);
}

}  // namespace
