// OSPF's web GUI objects as the page engine takes them: the object kinds,
// each kind's fields in their order and their values, and secrets shown
// only masked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui_objects_read.h"
#include "guiobject.h"
#include "ospf_unit.h"
#include "ospfcfg.h"
#include "ospfint.h"
#include "ospfnbr.h"
#include "sysmod.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint32_t OSPF_MODULE = 50;

class ospfGuiTest : public ospfTwoVlanTest {
protected:
    void SetUp() override
    {
        ospfTwoVlanTest::SetUp();
    }
    static void RunAll(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            cmdDriverLineT how;
            how.handle = CONSOLE;
            const std::string answer = cmdDriverRun(line, how).text(CONSOLE);
            EXPECT_NE(answer.find("Operation successful"), std::string::npos) << line << "\n" << answer;
        }
    }
    // The objects of one kind, built through the module table's GUI slot.
    static std::vector<guiTestObjectT> Build(uint32_t kind)
    {
        bool served = false;
        std::vector<guiTestObjectT> objects = guiTestObjects(OSPF_MODULE, static_cast<uint8_t>(kind), &served);
        EXPECT_TRUE(served) << "kind " << kind;
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, OSPF_MODULE);
            EXPECT_EQ(object.kind, kind);
        }
        return objects;
    }
    // The text of the first field with that number, "<none>" when missing.
    static std::string Field(const guiTestObjectT &object, uint32_t field)
    {
        for (const guiTestFieldT &f : object.fields)
            if (f.field == field)
                return f.text;
        return "<none>";
    }
    static std::vector<uint32_t> Numbers(const guiTestObjectT &object)
    {
        std::vector<uint32_t> numbers;
        for (const guiTestFieldT &f : object.fields)
            numbers.push_back(f.field);
        return numbers;
    }
    // The backbone over vlan1's network, area 0.0.0.1 over vlan2's.
    static void Areas()
    {
        RunAll({"ADD OSPF AREA=BACKBONE", "ADD OSPF AREA=0.0.0.1 STUBAREA=OFF",
                "ADD OSPF RANGE=198.18.1.0 AREA=BACKBONE MASK=255.255.255.0",
                "ADD OSPF RANGE=198.18.2.0 AREA=0.0.0.1 MASK=255.255.255.0 EFFECT=DONOTADVERTISE"});
    }
};

TEST_F(ospfGuiTest, OnlyTheEightKindsAreBuilt)
{
    for (const uint32_t kind : {0u, 9u, 255u}) {
        EXPECT_EQ(ospfGuiPage(static_cast<uint8_t>(kind)), 0u) << kind;
        bool served = true;
        EXPECT_TRUE(guiTestObjects(OSPF_MODULE, static_cast<uint8_t>(kind), &served).empty()) << kind;
        EXPECT_FALSE(served) << kind;
    }
    for (const uint32_t kind : {1u, 2u, 3u, 4u, 5u, 8u})
        EXPECT_TRUE(Build(kind).empty()) << "nothing configured, kind " << kind;
    EXPECT_EQ(Build(6).size(), 1u);
    EXPECT_EQ(Build(7).size(), 1u);
}

TEST_F(ospfGuiTest, AreasAndRanges)
{
    Areas();
    const std::vector<guiTestObjectT> areas = Build(1);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(Numbers(areas[0]), (std::vector<uint32_t>{1, 7, 8, 9, 10, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Field(areas[0], 1), "0.0.0.0");
    EXPECT_EQ(Field(areas[0], 2), "Inactive");
    EXPECT_EQ(Field(areas[0], 3), "None");
    EXPECT_EQ(Field(areas[0], 4), "Off");
    EXPECT_EQ(Field(areas[0], 5), "1");
    EXPECT_EQ(Field(areas[0], 6), "Send");
    EXPECT_EQ(Field(areas[1], 1), "0.0.0.1");
    EXPECT_EQ(Field(areas[1], 10), "1");
    EXPECT_EQ(Field(areas[1], 6), "None");

    const std::vector<guiTestObjectT> ranges = Build(2);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(Numbers(ranges[1]), (std::vector<uint32_t>{1, 15, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(Field(ranges[1], 1), "0.0.0.1");
    EXPECT_EQ(Field(ranges[1], 15), "198.18.2.0");
    EXPECT_EQ(Field(ranges[1], 7), "198");
    EXPECT_EQ(Field(ranges[1], 9), "2");
    EXPECT_EQ(Field(ranges[1], 16), "255.255.255.0");
    EXPECT_EQ(Field(ranges[1], 20), "0");
    EXPECT_EQ(Field(ranges[1], 21), "2");
    EXPECT_EQ(Field(ranges[1], 22), "Do not advertise");
    EXPECT_EQ(Field(ranges[0], 22), "Advertise");
}

// The interface objects: the fields of a numbered broadcast interface in
// their order, the masked password and "Area-Default" for an interface
// that takes its area's authentication; a virtual link names the backbone
// and its neighbour instead of an address.
TEST_F(ospfGuiTest, InterfaceObjects)
{
    Areas();
    RunAll({"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE",
            "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1 AUTHENTICATION=PASSWORD PASSWORD=abcdefgh HELLOINTERVAL=5 "
            "DEADINTERVAL=20",
            "DISABLE OSPF INTERFACE=vlan2", "ADD OSPF INTERFACE=virt0 AREA=0.0.0.1 VIRTUALLINK=198.18.0.9"});
    const std::vector<guiTestObjectT> objects = Build(3);
    ASSERT_EQ(objects.size(), 3u);
    const guiTestObjectT &vlan1 = objects[0];
    EXPECT_EQ(Numbers(vlan1), (std::vector<uint32_t>{25, 2, 1, 37, 32, 33, 36, 34, 38, 15, 7, 8, 9, 10, 16, 17, 18, 19,
                                                     20, 26, 27, 28, 29, 30, 55, 46, 39, 45, 2, 48}));
    EXPECT_EQ(Field(vlan1, 2), "1") << "the status flag comes first";
    EXPECT_EQ(Field(vlan1, 1), "0.0.0.0");
    EXPECT_EQ(Field(vlan1, 37), "1");
    EXPECT_EQ(Field(vlan1, 36), "10");
    EXPECT_EQ(Field(vlan1, 34), "40");
    EXPECT_EQ(Field(vlan1, 38), "");
    EXPECT_EQ(Field(vlan1, 15), "198.18.1.1");
    EXPECT_EQ(Field(vlan1, 10), "1");
    EXPECT_EQ(Field(vlan1, 26), "198.18.1.0");
    EXPECT_EQ(Field(vlan1, 30), "0");
    EXPECT_EQ(Field(vlan1, 55), "Broadcast");
    EXPECT_EQ(Field(vlan1, 46), "OFF");
    EXPECT_EQ(Field(vlan1, 39), "OFF");
    EXPECT_EQ(vlan1.fields[28].text, "down") << "the state text is the second field 2";
    EXPECT_EQ(Field(vlan1, 48), "Area-Default");

    const guiTestObjectT &vlan2 = objects[1];
    EXPECT_EQ(Field(vlan2, 2), "0") << "disabled";
    EXPECT_EQ(Field(vlan2, 38), "********");
    EXPECT_EQ(Field(vlan2, 36), "5");
    EXPECT_EQ(Field(vlan2, 48), "Password");

    const guiTestObjectT &virt = objects[2];
    EXPECT_EQ(Numbers(virt), (std::vector<uint32_t>{25, 2, 1, 32, 33, 36, 34, 38, 40, 41, 42, 43, 44, 47, 55, 46, 39,
                                                    45, 2, 48}));
    EXPECT_EQ(Field(virt, 1), "Backbone");
    EXPECT_EQ(Field(virt, 40), "198.18.0.9");
    EXPECT_EQ(Field(virt, 44), "9");
    EXPECT_EQ(Field(virt, 47), "0.0.0.1");
}

TEST_F(ospfGuiTest, HostsAndNeighbours)
{
    Areas();
    // A host is added inside a range; deleting the range leaves it outside
    // every range.
    RunAll({"ADD OSPF STUB=198.18.1.64 MASK=255.255.255.192 METRIC=3", "ADD OSPF RANGE=198.18.9.0 AREA=0.0.0.1",
            "ADD OSPF HOST=198.18.9.9", "DELETE OSPF RANGE=198.18.9.0",
            "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1 NETWORK=NON-BROADCAST", "ADD OSPF NEIGHBOUR=198.18.2.2 PRIORITY=4"});
    const std::vector<guiTestObjectT> hosts = Build(4);
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(Numbers(hosts[0]), (std::vector<uint32_t>{51, 1, 15, 7, 8, 9, 10, 16, 17, 18, 19, 20, 2, 50}));
    EXPECT_EQ(Field(hosts[0], 51), std::to_string(ipgAddr(198, 18, 1, 64)) + "X" +
                                       std::to_string(ipgAddr(255, 255, 255, 192)));
    EXPECT_EQ(Field(hosts[0], 1), "0.0.0.0");
    EXPECT_EQ(Field(hosts[0], 50), "3");
    EXPECT_EQ(Field(hosts[1], 15), "198.18.9.9");
    EXPECT_EQ(hosts[1].fields[1].kind, GUI_FIELD_TEXT) << "no range covers it";
    EXPECT_EQ(Field(hosts[1], 1), "");

    const std::vector<guiTestObjectT> nbrs = Build(5);
    ASSERT_EQ(nbrs.size(), 1u);
    EXPECT_EQ(Numbers(nbrs[0]), (std::vector<uint32_t>{2, 55, 25, 37, 15, 7, 8, 9, 10}));
    EXPECT_EQ(Field(nbrs[0], 2), "down");
    EXPECT_EQ(Field(nbrs[0], 55), "Nbma");
    EXPECT_EQ(nbrs[0].fields[2].kind, GUI_FIELD_INTERFACE) << "the interface that covers its address";
    EXPECT_EQ(Field(nbrs[0], 37), "4");
    EXPECT_EQ(Field(nbrs[0], 15), "198.18.2.2");
}

TEST_F(ospfGuiTest, GeneralAndCounters)
{
    guiTestObjectT general = Build(6).at(0);
    EXPECT_EQ(Numbers(general), (std::vector<uint32_t>{60, 61, 62, 63, 64, 66, 67, 68, 69, 70, 71, 65, 72, 73, 74, 75}));
    for (uint32_t i = 7; i <= 10; ++i) {
        EXPECT_EQ(general.fields[i].kind, GUI_FIELD_TEXT) << "no router ID yet";
        EXPECT_EQ(general.fields[i].text, "");
    }
    RunAll({"SET OSPF ROUTERID=198.18.0.1 ASEXTERNAL=ON RIP=BOTH", "ENABLE OSPF"});
    general = Build(6).at(0);
    EXPECT_EQ(Field(general, 60), "198.18.0.1");
    EXPECT_EQ(Field(general, 61), "Enabled");
    EXPECT_EQ(Field(general, 62), "1");
    EXPECT_EQ(Field(general, 63), "No");
    EXPECT_EQ(Field(general, 66), "Yes");
    EXPECT_EQ(Field(general, 67), "1");
    EXPECT_EQ(Field(general, 68), "198");
    EXPECT_EQ(Field(general, 71), "1");
    EXPECT_EQ(Field(general, 65), "2");
    EXPECT_EQ(Field(general, 72), "0");
    EXPECT_EQ(Field(general, 74), "1000");
    EXPECT_EQ(Field(general, 75), "3");

    guiTestObjectT counters = Build(7).at(0);
    EXPECT_EQ(Numbers(counters), (std::vector<uint32_t>{80, 81, 82, 83, 84, 85, 86}));
    EXPECT_EQ(Field(counters, 80), "0");
    EXPECT_EQ(Field(counters, 82), "0");

    // Two active areas make a border router; the virtual link through
    // area 0.0.0.1 counts once the backbone is active.
    Areas();
    RunAll({"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE", "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1",
            "ADD OSPF INTERFACE=virt0 AREA=0.0.0.1 VIRTUALLINK=198.18.0.9"});
    general = Build(6).at(0);
    EXPECT_EQ(Field(general, 63), "Yes");
    EXPECT_EQ(Field(general, 64), "Yes");
    counters = Build(7).at(0);
    EXPECT_EQ(Field(counters, 80), "2");
    EXPECT_EQ(Field(counters, 81), "2");
    EXPECT_EQ(Field(counters, 82), "1");
    EXPECT_NE(Field(counters, 84), "0") << "router-LSAs originated";
}

// Keys are listed per interface from the newest to the oldest, masked; an
// interface without keys gives none, and no object of any kind carries a
// secret.
TEST_F(ospfGuiTest, Md5KeysMaskedAndNoSecretAnywhere)
{
    Areas();
    RunAll({"ADD OSPF INTERFACE=vlan1 AREA=BACKBONE AUTHENTICATION=MD5", "ADD OSPF MD5KEY=secret1 ID=1 INTERFACE=vlan1",
            "ADD OSPF MD5KEY=secret2 ID=7 INTERFACE=vlan1",
            "ADD OSPF INTERFACE=vlan2 AREA=0.0.0.1 AUTHENTICATION=PASSWORD PASSWORD=abcdefgh"});
    const std::vector<guiTestObjectT> keys = Build(8);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(Numbers(keys[0]), (std::vector<uint32_t>{25, 100, 103, 101, 102}));
    EXPECT_EQ(Field(keys[0], 100), "7");
    EXPECT_EQ(Field(keys[0], 103), "7");
    EXPECT_EQ(Field(keys[0], 101), "********");
    EXPECT_EQ(Field(keys[0], 102), "0");
    EXPECT_EQ(Field(keys[1], 100), "1");

    for (uint32_t kind = 1; kind <= 8; ++kind) {
        for (const guiTestObjectT &object : Build(kind)) {
            for (const guiTestFieldT &field : object.fields) {
                for (const char *secret : {"secret1", "secret2", "abcdefgh"})
                    EXPECT_EQ(field.text.find(secret), std::string::npos) << "kind " << kind << " field " << field.field;
            }
        }
    }
}

}  // namespace
