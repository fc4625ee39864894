// The poll objects of module Ping's web page: settings, status and triggers.
#include <map>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "ping_poll_fixture.h"
#include "pingpoll.h"

namespace {

// The fields of an object by number, as the GUI shows them.
std::map<uint32_t, std::string> fields(const guiTestObjectT &object)
{
    std::map<uint32_t, std::string> out;
    for (const guiTestFieldT &field : object.fields)
        out[field.field] = field.text;
    return out;
}

class pingPollGuiTest : public pingPollTest {
protected:
    void SetUp() override
    {
        pingPollTest::SetUp();
    }
};

TEST_F(pingPollGuiTest, ListsOfSettingsStatusAndTriggers)
{
    Poll(2, "description=core sipaddress=198.18.1.1 failcount=2 samplesize=3");
    Samples(2, "F");
    Run("add ping poll=5 ipaddress=2001:db8::5");
    pingPollGet(5)->downTrigger = 7;
    pingPollGet(5)->upTrigger = 8;

    std::vector<guiTestObjectT> objects = guiTestObjects(PING_MODULE_ID, 1);
    ASSERT_EQ(objects.size(), 2u);
    std::map<uint32_t, std::string> f = fields(objects[0]);
    EXPECT_EQ(objects[0].module, PING_MODULE_ID);
    EXPECT_EQ(objects[0].kind, 1u);
    EXPECT_EQ(f[101], "2");
    EXPECT_EQ(f[102], "2");
    EXPECT_EQ(f[103], "core");
    EXPECT_EQ(f[104], "1");
    EXPECT_EQ(f[105], "198.18.1.2");
    EXPECT_EQ(f[106] + "." + f[107] + "." + f[108] + "." + f[109], "198.18.1.2");
    EXPECT_EQ(f[111], "198.18.1.1");
    EXPECT_EQ(f[112] + "." + f[113] + "." + f[114] + "." + f[115], "198.18.1.1");
    EXPECT_EQ(f[116], "32");
    EXPECT_EQ(f[117], "30");
    EXPECT_EQ(f[118], "1");
    EXPECT_EQ(f[119], "2");
    EXPECT_EQ(f[120], "30");
    EXPECT_EQ(f[121], "3");
    EXPECT_EQ(f[122], "1");
    EXPECT_EQ(f[123], "1");
    f = fields(objects[1]);
    EXPECT_EQ(f[104], "0");
    EXPECT_EQ(f[105], "2001:db8::5");
    EXPECT_EQ(f[111], "-");
    EXPECT_EQ(f.count(106), 0u);
    EXPECT_EQ(f[123], "0");

    objects = guiTestObjects(PING_MODULE_ID, 2);
    ASSERT_EQ(objects.size(), 2u);
    f = fields(objects[0]);
    EXPECT_EQ(f[130], "Critical Up");
    EXPECT_EQ(f[131], "1");
    EXPECT_EQ(f[135], "1") << "pingsFailedUpstate";
    EXPECT_EQ(f[138], "1") << "failCountCurrent";
    f = fields(objects[1]);
    EXPECT_EQ(f[130], "Disabled");
    EXPECT_EQ(f[131], "0");

    objects = guiTestObjects(PING_MODULE_ID, 3);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(fields(objects[0])[101], "5");
    EXPECT_EQ(fields(objects[0])[140], "7");
    EXPECT_EQ(fields(objects[0])[141], "0");
    EXPECT_EQ(fields(objects[1])[140], "8");
    EXPECT_EQ(fields(objects[1])[141], "1");

    EXPECT_EQ(pingGuiPage(4), 0u);
    bool served = true;
    EXPECT_TRUE(guiTestObjects(PING_MODULE_ID, 4, &served).empty());
    EXPECT_FALSE(served);
}

}  // namespace
