// CREATE, SET, ADD, DELETE, DESTROY and SHOW QOS PORTGROUP typed at the
// console of the two-device test board: the groups and switch-layer marks
// each leaves, the refusals that change nothing, a shared policy on and
// off, and the displays.
#include <gtest/gtest.h>

#include <string>

#include "qos_cmd_unit.h"
#include "qosport.h"
#include "swiprim.h"
#include "switrunk.h"
#include "sysmod.h"

namespace {

class QosPortGroupCommands : public qosCmdTest {
protected:
    void SetUp() override
    {
        qosCmdTest::SetUp();
        Ok({"create classifier=1 ipdscp=46", "create qos flowgroup=1", "add qos flowgroup=1 classifier=1",
            "create qos trafficclass=1 maxbandwidth=1000kbps", "add qos trafficclass=1 flowgroup=1",
            "create qos policy=1-2", "add qos policy=1 trafficclass=1"});
        Seen().clear();
    }
    void TearDown() override
    {
        sysHostIdSet(0);
        qosDebugOutput_g = 0;
        switchSettings_g.enhancedMode = 0;
        for (uint32_t display = 1; display <= 4; ++display) {
            switchPortGet(Port(display))->trunkMember = 0;
            switchPortGet(Port(display))->trunk = nullptr;
        }
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
            switchTrunkList_g = nullptr;
        }
        qosCmdTest::TearDown();
    }
    // The ports, by display number, as one trunk group.
    void Trunk(std::initializer_list<uint32_t> displays)
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = 1;
        trunk_.tgid = 1;
        for (const uint32_t display : displays) {
            switchPortMapAddPort(&trunk_.memberMap, Port(display));
            switchPortGet(Port(display))->trunkMember = 1;
            switchPortGet(Port(display))->trunk = &trunk_;
        }
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    // The display number of a port of the second device.
    static uint32_t OtherDevicePort() { return switchPortGetDisplayNum(Abs(1, 1)); }
    // The switch layer's group mark of the port (0 none).
    static uint32_t MarkOf(uint32_t display)
    {
        uint32_t group = 0;
        EXPECT_EQ(switchPortGetPortGroup(Port(display), &group), 0);
        return group;
    }
    static uint32_t PolicyOf(uint32_t display)
    {
        const qosPortLinkT *link = qosPortLinkFind(qosKey(Port(display)));
        return link == nullptr ? QOS_NONE : qosNumber(link->policy);
    }
    static uint32_t Groups()
    {
        uint32_t count = 0;
        for (const qosPortGroupT *group = qosPortGroupFirst(); group != nullptr; group = qosPortGroupNext(group))
            ++count;
        return count;
    }
    switchTrunkT trunk_{};
};

TEST_F(QosPortGroupCommands, CreateMarksThePortsAndTheDisplaysListTheGroups)
{
    EXPECT_TRUE(Says(Run("show qos portgroup"), "There are no PORTGROUPs to display."));
    Ok({"create qos portgroup=1 port=1-2 description=edge", "create qos portgroup=2-4 description=spare"});
    EXPECT_EQ(MarkOf(1), 1u);
    EXPECT_EQ(MarkOf(2), 1u);
    EXPECT_EQ(MarkOf(3), 0u);
    ASSERT_EQ(Groups(), 4u);
    EXPECT_STREQ(qosPortGroupFind(3)->description, "spare");

    // The summary is a user command; newest first.
    const std::string summary = Run("show qos portgroup", 0);
    EXPECT_TRUE(Says(summary, "\r\nPort Group Information\r\n ID    Description     Policy Assigned  Ports\r\n"))
        << summary;
    EXPECT_TRUE(Says(summary, "\r\n 1     edge            None             1-2")) << summary;
    EXPECT_LT(summary.find("\r\n 4 "), summary.find("\r\n 1 "));
    EXPECT_FALSE(Says(summary, "Operation successful"));

    const std::string detail = Run("show qos portgroup=1", 0);
    EXPECT_TRUE(Says(detail, "\r\nIdentifier ................ 1")) << detail;
    EXPECT_TRUE(Says(detail, "\r\nPorts ..................... 1-2")) << detail;
    EXPECT_FALSE(Says(detail, "Identifier ................ 2"));
    const std::string all = Run("show qos portgroup=all");
    for (const char *id : {"1", "2", "3", "4"})
        EXPECT_TRUE(Says(all, std::string("\r\nIdentifier ................ ") + id)) << id;
    EXPECT_TRUE(Says(Run("show qos portgroup=1,9"), "PORTGROUP 9 not found"));

    // Changing commands need a manager.
    EXPECT_FALSE(Says(Run("create qos portgroup=5", 0), "Operation successful"));
    EXPECT_EQ(qosPortGroupExists(5), 0u);
}

// After the groups come nothing or COUNTERS; the counters are the first
// port's, which the group's ports share.
TEST_F(QosPortGroupCommands, CountersFollowTheGroupValue)
{
    switchSettings_g.enhancedMode = 1;
    Ok({"create qos portgroup=1 port=3-4", "create qos portgroup=2 port=6", "set qos portgroup=1 policy=1",
        "set qos portgroup=2 policy=2"});
    const std::string help = Run("show qos portgroup=1 ?", 0);
    EXPECT_TRUE(Says(help, "COUnters") && Says(help, "<enter>")) << help;
    const std::string one = Run("show qos portgroup=1 counters trafficclass", 0);
    EXPECT_TRUE(Says(one, "Port Group 1")) << one;
    EXPECT_FALSE(Says(one, "Port Group 2")) << one;
    const std::string every = Run("show qos portgroup counters trafficclass", 0);
    EXPECT_TRUE(Says(every, "Port Group 1")) << every;
    EXPECT_TRUE(Says(every, "Port Group 2")) << every;
}

TEST_F(QosPortGroupCommands, RefusedCreatesMakeNoGroup)
{
    Ok({"create qos portgroup=1"});
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"create qos portgroup=33", "Parameter PORTGROUP, value too high; maximum is 32"},
        {"create qos portgroup=0", "Parameter PORTGROUP, value too low; minimum is 1"},
        {"create qos portgroup=all", "Invalid value on Parameter PORTGROUP"},
        {"create qos portgroup=2-3 port=5", "A port cannot belong to multiple port groups"},
        {"create qos portgroup=2,5 port=5", "A port cannot belong to multiple port groups"},
        {"create qos portgroup=2-3,1", "PORTGROUP 1 already exists"},
        {"create qos portgroup=2 description=a description=b",
         "Parameter DESCRIPTION was incorrectly entered twice on the command line"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line;
        EXPECT_EQ(Groups(), 1u) << c.line;
    }
    EXPECT_EQ(MarkOf(5), 0u);
}

// A port may join only when it is in no other group, in no trunk and has
// no policy of its own, and only beside ports of its own device.
TEST_F(QosPortGroupCommands, PortsJoinOnlyWhereTheyMay)
{
    Trunk({3, 4});
    Ok({"create qos portgroup=1 port=1", "set qos port=5 policy=1", "create qos portgroup=2"});
    const std::string other = std::to_string(OtherDevicePort());
    const struct {
        std::string line;
        const char *said;
    } cases[] = {
        {"add qos portgroup=2 port=1", "A port cannot belong to multiple port groups"},
        {"create qos portgroup=3 port=1-2", "A port cannot belong to multiple port groups"},
        {"add qos portgroup=2 port=3", "Port 3 already belongs to a trunk.  It cannot be added to a port group"},
        {"add qos portgroup=2 port=5", "Policy 1 has already been assigned to PORT 5"},
        {"create qos portgroup=3 port=2," + other, "All ports in a PORTGROUP must belong to the same switch instance"},
        // The group's present port counts too.
        {"add qos portgroup=1 port=" + other, "All ports in a PORTGROUP must belong to the same switch instance"},
        {"add qos portgroup=2", "Must specify PORT"},
        {"add qos portgroup=7 port=6", "PORTGROUP 7 not found"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line;
    }
    EXPECT_EQ(Groups(), 2u);
    EXPECT_TRUE(switchPortMapIsEmpty(&qosPortGroupFind(2)->portMap) != 0);
    EXPECT_EQ(MarkOf(2), 0u);
    Ok({"add qos portgroup=1 port=2", "add qos portgroup=2 port=6"});
    EXPECT_EQ(MarkOf(2), 1u);
    EXPECT_EQ(MarkOf(6), 2u);
}

// Ports joined groups before they formed one trunk: a policy for the
// trunk's ports would split a group's settings.
TEST_F(QosPortGroupCommands, ATrunkAcrossTwoGroupsTakesNoPolicy)
{
    Ok({"create qos portgroup=1 port=1", "create qos portgroup=2 port=2"});
    Trunk({1, 2});
    const std::string said = Run("set qos port=1-2 policy=1");
    EXPECT_TRUE(Says(said, "Trunk members are not all in the same port group")) << said;
    EXPECT_EQ(PolicyOf(1), QOS_NONE);
}

TEST_F(QosPortGroupCommands, APolicyIsSharedByTheGroupsPortsAndTakenOffAgain)
{
    Ok({"create qos portgroup=1 port=1-2", "create qos portgroup=3"});
    Ok({"set qos portgroup=1 policy=1 description=edge"});
    EXPECT_EQ(PolicyOf(1), 1u);
    EXPECT_EQ(PolicyOf(2), 1u);
    EXPECT_EQ(qosPortGroupFind(1)->policy, qosKey(1));
    EXPECT_STREQ(qosPortGroupFind(1)->description, "edge");
    EXPECT_FALSE(Sent().empty());
    EXPECT_TRUE(Says(Run("show qos portgroup"), "\r\n 1     edge            1                1-2"));
    EXPECT_TRUE(Says(Run("set qos port=2 policy=2"),
                     "Port 2 belongs to port group 1.  Cannot assign policy to single port"));

    // The same policy again: told, nothing sent, still a success.
    Seen().clear();
    const std::string again = Run("set qos portgroup=1 policy=1");
    EXPECT_TRUE(Says(again, "Policy 1 has already been assigned to PORTGROUP 1.")) << again;
    EXPECT_TRUE(Says(again, "Operation successful"));
    EXPECT_TRUE(Sent().empty());

    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"set qos portgroup=1", "Must specify at least one of the following: POLICY or DESCRIPTION"},
        {"set qos portgroup=all description=x", "Invalid value on Parameter PORTGROUP"},
        {"set qos portgroup=1 policy=9", "POLICY 9 not found"},
        {"set qos portgroup=1,2 policy=2", "PORTGROUP 2 not found"},
        {"set qos portgroup=1,3 policy=2", "Assigning a policy to a port group with no ports will not have any effect"},
        {"add qos portgroup=1 port=3", "Policy assigned to port group, cannot add ports"},
        {"delete qos portgroup=1 port=2", "Policy assigned to port group, cannot delete ports"},
        {"delete qos portgroup=1 port=all", "Policy assigned to port group, cannot delete ports"},
        {"destroy qos portgroup=1", "Must remove all ports from port group 1 before it can be destroyed"},
        // ALL takes groups with ports, not one sharing a policy.
        {"destroy qos portgroup=all", "QOS Operation Failed"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line;
    }
    EXPECT_EQ(PolicyOf(1), 1u);
    EXPECT_EQ(MarkOf(2), 1u);
    EXPECT_EQ(qosPortGroupFind(1)->policy, qosKey(1));

    // Another policy takes the first one's place on every port.
    Ok({"set qos portgroup=1 policy=2"});
    EXPECT_EQ(PolicyOf(1), 2u);
    EXPECT_EQ(PolicyOf(2), 2u);
    EXPECT_EQ(qosPortGroupFind(1)->policy, qosKey(2));

    const std::string off = Run("set qos portgroup=1 policy=none");
    EXPECT_TRUE(Says(off, "Policy 2 has been removed from PORTGROUP 1")) << off;
    EXPECT_TRUE(Says(off, "Operation successful"));
    EXPECT_EQ(PolicyOf(1), QOS_NONE);
    EXPECT_EQ(PolicyOf(2), QOS_NONE);
    EXPECT_EQ(qosPortGroupFind(1)->policy, QOS_NOT_SET);
    Ok({"destroy qos portgroup=all"});
    EXPECT_EQ(Groups(), 0u);
    EXPECT_EQ(MarkOf(1), 0u);
}

// A destroyed policy leaves no group naming it: the group takes ports and
// another policy again.
TEST_F(QosPortGroupCommands, ADestroyedPolicyLeavesTheGroupWithout)
{
    Ok({"create qos portgroup=1 port=1", "set qos portgroup=1 policy=1", "destroy qos policy=1"});
    EXPECT_EQ(qosPortGroupFind(1)->policy, QOS_NOT_SET);
    EXPECT_EQ(PolicyOf(1), QOS_NONE);
    EXPECT_TRUE(Says(Run("show qos portgroup"), "\r\n 1                     None             1"));
    Ok({"add qos portgroup=1 port=2", "set qos portgroup=1 policy=2"});
    EXPECT_EQ(PolicyOf(2), 2u);
}

TEST_F(QosPortGroupCommands, TheCommandOptionTracesWhatTheHandlersDo)
{
    qosDebugFlags_g = QOS_DEBUG_COMMAND;
    qosDebugOutput_g = 16;
    const std::string create = Run("create qos portgroup=1 port=1-2 description=edge");
    for (const char *trace : {"\r\nQOS  CMD: Adding 2 PORTs", "\r\nQOS  CMD: DESCRIPTION = edge",
                              "\r\nQOS  CMD: Created port group 1 successfully"})
        EXPECT_TRUE(Says(create, trace)) << trace << create;
    const std::string set = Run("set qos portgroup=1 policy=1");
    for (const char *trace : {"\r\nQOS   CMD:SET QOS PORTGROUP", "\r\nQOS   CMD:port group = 1",
                              "\r\nQOS   CMD:policy = 1", "\r\nQOS   CMD:successfully SET port group 1"})
        EXPECT_TRUE(Says(set, trace)) << trace << set;
    EXPECT_TRUE(Says(Run("create qos portgroup=2 port=2"),
                     "\r\nQOS   CMD:port 2 is in port group 1, and can't be added to 2"));
    EXPECT_TRUE(Says(Run("show qos portgroup=1,3-4"), "\r\nQOS  CMD: PORTGROUP=1,3-4"));
    EXPECT_TRUE(Says(Run("show qos portgroup"), "\r\nQOS  CMD: PORTGROUP summary"));
    Ok({"create qos portgroup=5"});
    EXPECT_TRUE(Says(Run("destroy qos portgroup=5"), "\r\nQOS  CMD:Destroyed port group 5"));
}

// On a stack a port prints as unit.bay.port; the group stays a number.
TEST_F(QosPortGroupCommands, TheAlreadyAssignedMessageNamesTheGroupByItsNumber)
{
    Ok({"create qos portgroup=2 port=1", "set qos portgroup=2 policy=1"});
    sysHostIdSet(1);
    const std::string again = Run("set qos portgroup=2 policy=1");
    EXPECT_TRUE(Says(again, "Policy 1 has already been assigned to PORTGROUP 2.")) << again;
    EXPECT_TRUE(Says(again, "Operation successful"));
}

TEST_F(QosPortGroupCommands, DeleteTakesOnlyTheGroupsPortsAndDestroyNeedsItEmpty)
{
    Ok({"create qos portgroup=1 port=1-3", "create qos portgroup=2 port=5", "create qos portgroup=4"});
    const struct {
        const char *line;
        const char *said;
    } cases[] = {
        {"delete qos portgroup=1", "Must specify PORT"},
        {"delete qos portgroup=1 port=2,5", "Port 5 does not belong to port group 1"},
        {"delete qos portgroup=7 port=1", "PORTGROUP 7 not found"},
        {"destroy qos portgroup=4,2", "Must remove all ports from port group 2 before it can be destroyed"},
        {"destroy qos portgroup=4,6", "PORTGROUP 6 not found"},
    };
    for (const auto &c : cases) {
        const std::string said = Run(c.line);
        EXPECT_TRUE(Says(said, c.said)) << c.line << said;
        EXPECT_FALSE(Says(said, "Operation successful")) << c.line;
    }
    EXPECT_EQ(Groups(), 3u);
    EXPECT_EQ(MarkOf(2), 1u);

    Ok({"delete qos portgroup=1 port=2"});
    EXPECT_EQ(MarkOf(2), 0u);
    EXPECT_EQ(MarkOf(1), 1u);
    // ALL empties the group without asking which ports it holds, and
    // leaves the marks of another group's ports.
    Ok({"delete qos portgroup=1 port=all"});
    EXPECT_TRUE(switchPortMapIsEmpty(&qosPortGroupFind(1)->portMap) != 0);
    EXPECT_EQ(MarkOf(1), 0u);
    EXPECT_EQ(MarkOf(5), 2u);

    Ok({"destroy qos portgroup=1,4"});
    EXPECT_EQ(Groups(), 1u);
    Ok({"destroy qos portgroup=all"});
    EXPECT_EQ(Groups(), 0u);
    EXPECT_EQ(MarkOf(5), 0u);
}

// An empty group that still holds a policy is not destroyed either.
TEST_F(QosPortGroupCommands, AnEmptyGroupHoldingAPolicyStays)
{
    Ok({"create qos portgroup=2"});
    qosPortGroupParamsT params{};
    params.policy = qosKey(1);
    params.reserved = QOS_NOT_SET;
    ASSERT_EQ(qosPortGroupParamsSetByNumber(2, &params), 0);
    const std::string said = Run("destroy qos portgroup=2");
    EXPECT_TRUE(Says(said, "QOS Operation Failed")) << said;
    EXPECT_FALSE(Says(said, "Operation successful"));
    EXPECT_EQ(qosPortGroupExists(2), 1u);
}

}  // namespace
