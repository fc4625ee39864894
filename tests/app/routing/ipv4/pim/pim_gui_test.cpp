// PIM's six GUI objects through the GUI engine over the real PIM records,
// set up by the commands: the settings, one object per PIM interface with
// its mode, the bootstrap router's state by number and name, and the
// candidacies' group ranges, priority and intervals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "pim4bsr.h"
#include "pim4msg.h"
#include "pim_fixture.h"
#include "pimgui.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// Every object of the type, as the page engine collects them.
std::vector<guiTestObjectT> Build(uint32_t type)
{
    bool served = false;
    std::vector<guiTestObjectT> objects = guiTestObjects(PIM4_MODULE_ID, static_cast<uint8_t>(type), &served);
    EXPECT_TRUE(served) << type;
    for (const guiTestObjectT &object : objects) {
        EXPECT_EQ(object.module, PIM4_MODULE_ID);
        EXPECT_EQ(object.kind, type);
    }
    return objects;
}

std::string Field(const guiTestObjectT &object, uint32_t field)
{
    for (const guiTestFieldT &f : object.fields)
        if (f.field == field)
            return f.text;
    return "<none>";
}

using fieldsT = std::vector<std::pair<uint32_t, std::string>>;

void ExpectFields(const guiTestObjectT &object, const fieldsT &fields, const char *what)
{
    for (const auto &[field, text] : fields)
        EXPECT_EQ(Field(object, field), text) << what << " field " << field;
}

class PimGuiTest : public pimTest {
protected:
    static void Ok(const std::string &line)
    {
        const std::string out = Run(line);
        EXPECT_NE(out.find("successful"), std::string::npos) << line << ": " << out;
    }

    // A Bootstrap message of the BSR with no group, received from it.
    static void BootstrapFrom(const pim4InterfaceT *pimInt, uint32_t bsr, uint32_t priority)
    {
        std::vector<uint8_t> buffer(PIM4_MSG_BUFFER);
        pim4WriterT writer{};
        pim4WriterInit(&writer, buffer.data(), static_cast<uint32_t>(buffer.size()));
        const pim4BsmHeaderT header{1, 30, priority, bsr};
        pim4BsmHeaderBuild(&writer, &header);
        uint32_t length = 0;
        ASSERT_EQ(pim4MsgFinish(&writer, PIM4_TYPE_BOOTSTRAP, &length), PIM4_MSG_OK);
        buffer.resize(length);
        Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, buffer);
    }
};

TEST_F(PimGuiTest, OneInterfaceObjectPerPimInterfaceWithItsMode)
{
    pim4InterfaceT *sparse = PimVlan(10, PIM4_MODE_SPARSE);
    PimVlan(20, PIM4_MODE_DENSE);
    Ok("set pim interface=vlan10 drpriority=7 hellointerval=40");
    Ok("set pim interface=vlan20 srcapable=yes");
    std::vector<guiTestObjectT> rows = Build(2);
    ASSERT_EQ(rows.size(), 2u);
    ExpectFields(rows[0],
                 {{2, "0"}, {3, "1"}, {4, "Sparse"}, {5, "7"}, {7, "198.18.10.1"}, {30, "7"},
                  {21, "drpriority"}, {29, "DR Priority"}, {22, "n/a"}, {6, "Me"}, {23, "40"}},
                 "sparse");
    ExpectFields(rows[1],
                 {{3, "0"}, {4, "Dense"}, {7, "198.18.20.1"}, {30, "n/a"}, {21, "n/a"},
                  {29, "n/a"}, {22, "Yes"}, {6, "n/a"}, {23, "30"}},
                 "dense");

    // A neighbour of a higher priority is the DR; electing by address
    // changes the keyword and label.
    ASSERT_NE(Neighbour(sparse, Ip(198, 18, 10, 9), {.drPriority = 9}), nullptr);
    EXPECT_EQ(Field(Build(2)[0], 6), "198.18.10.9");
    Ok("set pim interface=vlan10 electby=ipaddress");
    ExpectFields(Build(2)[0], {{21, "ipaddress"}, {29, "IP Address"}}, "by address");

    Ok("delete pim interface=vlan10");
    rows = Build(2);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Field(rows[0], 4), "Dense");
}

// The bootstrap router's state by number (field 9) and name (field 10) as
// a router that is no candidate moves through them.
TEST_F(PimGuiTest, TheBootstrapRouterObjectNamesTheStatesOfANonCandidate)
{
    ExpectFields(Build(3)[0], {{8, "0"}, {9, "1"}, {10, ""}, {11, "60"}}, "no info");
    pim4InterfaceT *pimInt = PimVlan(10);
    ASSERT_NE(Neighbour(pimInt, Ip(198, 18, 10, 2), {.holdtime = 0xFFFF}), nullptr);
    ExpectFields(Build(3)[0], {{9, "1"}, {10, ""}}, "enabled, no BSR heard");
    BootstrapFrom(pimInt, Ip(198, 18, 10, 2), 5);
    ExpectFields(Build(3)[0], {{9, "21"}, {10, "Accepts Prefered BSM"}}, "heard a BSR");
    Seconds(132);
    ExpectFields(Build(3)[0], {{9, "20"}, {10, "Accepts Any BSM"}}, "the BSR fell silent");
}

// The states of a candidate BSR, its candidacy's settings beside them.
TEST_F(PimGuiTest, TheBootstrapRouterObjectNamesTheStatesOfACandidate)
{
    pim4InterfaceT *pimInt = PimVlan(10);
    Ok("set pim bsminterval=40");
    Ok("add pim bsrcandidate preference=7 interface=vlan10");
    ExpectFields(Build(3)[0], {{8, "1"}, {5, "7"}, {11, "40"}, {9, "17"}, {10, "Pending BSR"}}, "pending");
    for (uint32_t s = 0; s < 15 && pim4Bsr_g.state != PIM4_BSR_ELECTED; ++s)
        Seconds(1);
    ExpectFields(Build(3)[0], {{9, "19"}, {10, "Elected BSR"}}, "elected");
    ASSERT_NE(Neighbour(pimInt, Ip(198, 18, 10, 2), {.holdtime = 0xFFFF}), nullptr);
    BootstrapFrom(pimInt, Ip(198, 18, 10, 2), 200);
    ExpectFields(Build(3)[0], {{9, "18"}, {10, "Candidate BSR"}}, "a better BSR");
}

// The settings, the own candidate RP's group ranges and priority, and the
// static RPs' groups.
TEST_F(PimGuiTest, SettingsAndTheRendezvousPointObjects)
{
    ExpectFields(Build(1)[0], {{8, "0"}, {32, "None"}, {31, "None"}}, "nothing configured");
    EXPECT_TRUE(Build(4).empty());
    EXPECT_TRUE(Build(6).empty());
    PimVlan(10);
    PimVlan(20);
    Ok("set pim advinterval=90");
    Ok("add pim rpcandidate group=224.2.2.0 mask=255.255.255.0");
    Ok("add pim rpcandidate group=239.1.0.0 mask=255.255.0.0 priority=3 interface=vlan20");
    Ok("add pim bsrcandidate interface=vlan10");
    Ok("add pim rpcandidate=198.18.99.7 group=232.1.2.3");
    ExpectFields(Build(1)[0], {{8, "1"}, {32, "vlan20"}, {31, "vlan10"}}, "settings");
    ExpectFields(Build(5)[0], {{5, "3"}, {11, "90"}}, "priority");

    const std::vector<guiTestObjectT> ranges = Build(4);
    ASSERT_EQ(ranges.size(), 2u);
    ExpectFields(ranges[0],
                 {{7, "224.2.2.0"}, {13, "224"}, {14, "2"}, {15, "2"}, {16, "0"}, {12, "255.255.255.0"},
                  {17, "255"}, {20, "0"}},
                 "first range");
    ExpectFields(ranges[1], {{7, "239.1.0.0"}, {12, "255.255.0.0"}, {18, "255"}, {19, "0"}}, "second range");

    const std::vector<guiTestObjectT> statics = Build(6);
    ASSERT_EQ(statics.size(), 1u);
    ExpectFields(statics[0],
                 {{24, "198.18.99.7"}, {25, "198"}, {26, "18"}, {27, "99"}, {28, "7"}, {7, "232.1.2.3"},
                  {16, "3"}, {12, "255.255.255.255"}, {20, "255"}},
                 "static RP");
}

}  // namespace
