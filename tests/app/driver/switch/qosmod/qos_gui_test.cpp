// The QoS GUI page: the objects of every type built from objects the QoS
// commands made, newest first, with their indexes, member rows and texts;
// and builders that go on soundly when a yield destroys what they walk.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gui.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "mono.h"
#include "qos_cmd_unit.h"
#include "qosdata.h"
#include "qosgui.h"

namespace {

// An object's fields as the GUI shows them, by field number.
using fieldsT = std::map<uint32_t, std::string>;

class qosGuiTest : public qosCmdTest {
protected:
    void SetUp() override
    {
        qosCmdTest::SetUp();
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        work_ = nullptr;
        qosCmdTest::TearDown();
    }
    struct pageT {
        uint32_t answer;
        std::vector<fieldsT> objects;
    };
    static pageT Page(uint8_t objectType)
    {
        bool served = false;
        const std::vector<guiTestObjectT> objects = guiTestObjects(QOS_MODULE_ID, objectType, &served);
        pageT page{served ? 1u : 0u, {}};
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, QOS_MODULE_ID);
            EXPECT_EQ(object.kind, objectType);
            fieldsT fields;
            for (const guiTestFieldT &field : object.fields) {
                EXPECT_EQ(fields.count(field.field), 0u) << "field " << field.field << " twice";
                fields[field.field] = field.text;
            }
            page.objects.push_back(fields);
        }
        return page;
    }
    // The fields of each object, as rows of the numbers asked for.
    static std::vector<std::vector<std::string>> Rows(uint8_t objectType, const std::vector<uint32_t> &numbers)
    {
        std::vector<std::vector<std::string>> rows;
        for (const fieldsT &object : Page(objectType).objects) {
            std::vector<std::string> row;
            for (uint32_t number : numbers)
                row.push_back(object.count(number) != 0 ? object.at(number) : "<absent>");
            rows.push_back(row);
        }
        return rows;
    }
    // Runs the work once, at the builder's first yield.
    static void OnFirstYield(void (*work)())
    {
        work_ = work;
        guiYieldWork_g = [] {
            if (work_ != nullptr) {
                void (*work)() = work_;
                work_ = nullptr;
                work();
            }
        };
    }

private:
    static inline void (*work_)() = nullptr;
};

using rowsT = std::vector<std::vector<std::string>>;

TEST_F(qosGuiTest, OnlyTheKnownObjectTypesAreBuiltAndEmptyListsGiveNoObjects)
{
    for (uint32_t type : {0u, 3u, 6u, 7u, 10u, 14u, 255u}) {
        const pageT page = Page(static_cast<uint8_t>(type));
        EXPECT_EQ(page.answer, 0u) << type;
        EXPECT_TRUE(page.objects.empty()) << type;
    }
    for (uint32_t type : {1u, 2u, 4u, 5u, 8u, 9u, 11u, 12u}) {
        const pageT page = Page(static_cast<uint8_t>(type));
        EXPECT_EQ(page.answer, 1u) << type;
        EXPECT_TRUE(page.objects.empty()) << type;
    }
    EXPECT_EQ(Page(13).objects.size(), 1u);
}

TEST_F(qosGuiTest, PoliciesComeNewestFirstWithTheirListsAndEveryPortsRelation)
{
    Ok({"CREATE QOS POLICY=5 DESCRIPTION=edge", "CREATE QOS POLICY=7", "CREATE QOS TRAFFICCLASS=1-3",
        "ADD QOS POLICY=7 TRAFFICCLASS=1", "ADD QOS POLICY=7 TRAFFICCLASS=3", "ADD QOS POLICY=7 TRAFFICCLASS=2",
        "SET QOS PORT=1-2,4 POLICY=7", "SET QOS PORT=6 POLICY=5"});
    EXPECT_EQ(Rows(1, {101, 102, 103, 104, 105, 138}),
              (rowsT{{"1", "7", "", "2-3,1", "1-2,4", "1-2=1,3=0,4=1,5=0,6=9,7-24=0"},
                     {"2", "5", "edge", "None", "6", "1-2=9,3=0,4=9,5=0,6=1,7-24=0"}}));

    qosPolicyFind(qosKey(5))->p.dtcWeight = 3;
    qosPolicyFind(qosKey(5))->p.dtcPercent = 40;
    EXPECT_EQ(Rows(2, {101, 107, 106})[1], (std::vector<std::string>{"2", "3", "40"}));
}

TEST_F(qosGuiTest, PoliciesWithoutAFreeBufferBuildNothingAndStopNothing)
{
    Ok({"CREATE QOS POLICY=1"});
    std::vector<void *> held;
    while (void *buffer = monoAppBufferTryGet())
        held.push_back(buffer);
    const pageT page = Page(1);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    EXPECT_EQ(page.answer, 1u);
    EXPECT_TRUE(page.objects.empty());
    EXPECT_EQ(Page(1).objects.size(), 1u);
}

TEST_F(qosGuiTest, MemberRowsOfPoliciesAndTrafficClassesCountTheirParents)
{
    Ok({"CREATE QOS POLICY=1", "CREATE QOS POLICY=2", "CREATE QOS POLICY=3 DESCRIPTION=core",
        "CREATE QOS TRAFFICCLASS=4-6", "ADD QOS POLICY=1 TRAFFICCLASS=4", "ADD QOS POLICY=3 TRAFFICCLASS=6",
        "ADD QOS POLICY=3 TRAFFICCLASS=5", "SET QOS PORT=2 POLICY=3", "SET QOS PORT=9 POLICY=3",
        "CREATE QOS FLOWGROUP=1-2", "ADD QOS TRAFFICCLASS=6 FLOWGROUP=1", "ADD QOS TRAFFICCLASS=4 FLOWGROUP=2"});
    // Policy 2 has no traffic class: no row, but its index is taken.
    EXPECT_EQ(Rows(4, {101, 102, 110}), (rowsT{{"1", "3", "5"}, {"1", "3", "6"}, {"3", "1", "4"}}));
    // The port added last first, numbered by the port; a policy without
    // ports gives one row whose port is "None".
    EXPECT_EQ(Rows(12, {101, 102, 103, 137}), (rowsT{{"9", "3", "core", "9"},
                                                     {"2", "3", "core", "2"},
                                                     {"2", "2", "", "None"},
                                                     {"3", "1", "", "None"}}));
    // Traffic class 5 has no flow group.
    EXPECT_EQ(Rows(8, {101, 111, 114}), (rowsT{{"1", "6", "1"}, {"3", "4", "2"}}));
}

TEST_F(qosGuiTest, TrafficClassesShowPolicyPriorityMarkAndTheRateSplit)
{
    Ok({"CREATE QOS POLICY=2", "CREATE QOS TRAFFICCLASS=1 MAXBANDWIDTH=1500kbps DESCRIPTION=voice",
        "CREATE QOS TRAFFICCLASS=2 MAXBANDWIDTH=64kbps MARKVALUE=46", "CREATE QOS TRAFFICCLASS=3",
        "ADD QOS POLICY=2 TRAFFICCLASS=1", "CREATE QOS FLOWGROUP=7-9", "ADD QOS TRAFFICCLASS=1 FLOWGROUP=7-9"});
    qosTrafficClassFind(qosKey(2))->p.priority = 5;
    EXPECT_EQ(Rows(5, {101, 111, 112, 113, 114, 115, 116, 117, 118, 119}),
              (rowsT{{"1", "3", "", "None", "None", "None", "None", "None", "", "None"},
                     {"2", "2", "", "None", "None", "5", "46", "64.000", "kbps", "64.000kbps"},
                     {"3", "1", "voice", "2", "9,8,7", "None", "None", "1.500", "Mbps", "1.500Mbps"}}));
}

TEST_F(qosGuiTest, FlowGroupsAndTheirClassifierRowsIndexOnlyGroupsWithClassifiers)
{
    Ok({"CREATE CLASSIFIER=10 IPDSCP=10", "CREATE CLASSIFIER=11 IPDSCP=11", "CREATE CLASSIFIER=12 IPDSCP=12",
        "CREATE QOS FLOWGROUP=1 DESCRIPTION=web MARKVALUE=3", "CREATE QOS FLOWGROUP=2", "CREATE QOS FLOWGROUP=3",
        "ADD QOS FLOWGROUP=1 CLASSIFIER=12", "ADD QOS FLOWGROUP=3 CLASSIFIER=10", "ADD QOS FLOWGROUP=3 CLASSIFIER=11",
        "CREATE QOS TRAFFICCLASS=4", "ADD QOS TRAFFICCLASS=4 FLOWGROUP=1"});
    qosFlowGroupFind(qosKey(2))->p.priority = 5;
    EXPECT_EQ(Rows(9, {101, 133, 134, 135, 136, 115, 116}), (rowsT{{"1", "3", "", "None", "11,10", "None", "None"},
                                                                 {"2", "2", "", "None", "None", "5", "None"},
                                                                 {"3", "1", "web", "4", "12", "None", "3"}}));
    EXPECT_EQ(Rows(11, {101, 114, 136}), (rowsT{{"1", "3", "11"}, {"1", "3", "10"}, {"2", "1", "12"}}));
}

TEST_F(qosGuiTest, PriorityQueueingIsOneObjectWithTheSwitchWordAndItsName)
{
    ASSERT_EQ(qosPriorityQueueingEnableSet(0, 1), 0);
    const pageT on = Page(13);
    ASSERT_EQ(on.objects.size(), 1u);
    EXPECT_EQ(on.objects[0], (fieldsT{{101, "1"}, {139, "1"}, {140, "ENABLED"}}));
    ASSERT_EQ(qosPriorityQueueingEnableSet(0, 0), 0);
    EXPECT_EQ(Page(13).objects[0].at(140), "DISABLED");
}

// A yield may run a command that destroys the object just built, or takes
// a member out of the parent being walked: the builders find their place
// again by key and go on with what is still there.
TEST_F(qosGuiTest, ABuilderThatYieldsGoesOnPastWhatTheYieldDestroyed)
{
    Ok({"CREATE QOS POLICY=1", "CREATE QOS POLICY=2", "CREATE QOS POLICY=3"});
    OnFirstYield([] { ASSERT_TRUE(Has(Line("DESTROY QOS POLICY=3"), "Operation successful")); });
    EXPECT_EQ(Rows(1, {101, 102}), (rowsT{{"1", "3"}, {"2", "2"}, {"3", "1"}}));
    OnFirstYield([] { ASSERT_TRUE(Has(Line("DESTROY QOS POLICY=1"), "Operation successful")); });
    EXPECT_EQ(Rows(2, {101}), (rowsT{{"1"}})) << "policy 1, destroyed before it was reached, gives no object";

    Ok({"CREATE QOS POLICY=4", "CREATE QOS TRAFFICCLASS=1-3,5", "ADD QOS POLICY=4 TRAFFICCLASS=1-3",
        "ADD QOS POLICY=2 TRAFFICCLASS=5"});
    OnFirstYield([] { ASSERT_TRUE(Has(Line("DELETE QOS POLICY=4 TRAFFICCLASS=2"), "Operation successful")); });
    EXPECT_EQ(Rows(4, {101, 102, 110}), (rowsT{{"1", "4", "3"}, {"1", "4", "1"}, {"2", "2", "5"}}));
    OnFirstYield([] { ASSERT_TRUE(Has(Line("DESTROY QOS POLICY=4"), "Operation successful")); });
    EXPECT_EQ(Rows(4, {101, 102, 110}), (rowsT{{"1", "4", "3"}, {"2", "2", "5"}}));

    Ok({"SET QOS PORT=5-7 POLICY=2"});
    OnFirstYield([] { ASSERT_TRUE(Has(Line("SET QOS PORT=6 POLICY=NONE"), "Operation successful")); });
    EXPECT_EQ(Rows(12, {101, 137}), (rowsT{{"7", "7"}, {"5", "5"}}));
}

// Every instance's ports: the relation list names port 14 of the second
// instance as carrying another policy, not as a port it knows nothing of.
TEST_F(qosGuiTest, SwitchLayerSortsEveryInstancesPortsByTheirRelationToAPolicy)
{
    Ok({"CREATE QOS POLICY=1", "CREATE QOS POLICY=2", "SET QOS PORT=3 POLICY=1", "SET QOS PORT=4,14 POLICY=2"});
    switchPortMapValueT none{}, mine{}, other{};
    switchPortMapsByQosPolicy(qosPolicyFind(qosKey(1)), &none, &mine, &other);
    EXPECT_EQ(none.value, 0u);
    EXPECT_EQ(mine.value, 1u);
    EXPECT_EQ(other.value, 9u);
    char text[SWITCH_PORT_STRING_LIMIT];
    for (const auto &[map, want] : {std::pair{&none, "1-2,5-13,15-24"}, std::pair{&mine, "3"}, std::pair{&other, "4,14"}}) {
        switchMakePortString(&map->map, text, sizeof text);
        EXPECT_STREQ(text, want);
    }
}

}  // namespace
