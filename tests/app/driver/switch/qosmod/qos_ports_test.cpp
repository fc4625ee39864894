// QoS port groups and port queries, a policy linked to ports, port groups
// and trunks and taken off again, and trunk members joining and leaving:
// what the model keeps, what reaches the recording chip slots and the
// messages the operator sees.
#include <algorithm>
#include <string>
#include <vector>

#include "log.h"
#include "qos_module_unit.h"
#include "qos_port_unit.h"
#include "qosdata.h"
#include "qosport.h"
#include "switrunk.h"

namespace {

class QosPorts : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        logRecordedTake();
    }
    void TearDown() override
    {
        for (absPortNumT port = 0; port <= switchGetLastPortNum(); ++port)
            qosPortPolicyUnlink(qosKey(port));
        qosPortGroupsDestroyAll();
        for (switchTrunkT &trunk : trunks_) {
            absPortNumT port = SWITCH_PORT_START;
            while (switchPortMapGetNextPort(&trunk.memberMap, &port) == 0)
                Leave(&trunk, port);
        }
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
        }
        for (absPortNumT port = 0; port <= switchGetLastPortNum(); ++port)
            if (switchPortGet(port) != nullptr)
                switchPortGet(port)->ingressFilter = 0;
        qosModuleTest::TearDown();
    }

    static absPortNumT P(uint32_t k) { return Abs(0, k); }
    static switchPortMapT Map(std::initializer_list<absPortNumT> ports)
    {
        switchPortMapT map{};
        for (absPortNumT port : ports)
            switchPortMapAddPort(&map, port);
        return map;
    }
    static void Policy(uint32_t number)
    {
        qosPolicyParamsT params{};
        qosPolicyParamsClear(&params);
        params.number = number;
        ASSERT_EQ(qosPolicyCreate(0, &params), 0);
    }
    static void Group(uint32_t number, std::initializer_list<absPortNumT> ports)
    {
        qosPortGroupParamsT params{};
        params.number = number;
        params.policy = QOS_NOT_SET;
        params.reserved = QOS_NOT_SET;
        params.portMap = Map(ports);
        ASSERT_EQ(qosPortGroupCreateWithParams(&params), 0);
    }
    // A trunk as the switch layer keeps it: the record on the list and the
    // members' port records naming it.
    switchTrunkT *Trunk(std::initializer_list<absPortNumT> ports, int32_t policy = SWITCH_TRUNK_POLICY_NONE)
    {
        switchTrunkT &trunk = trunks_.emplace_back();
        const uint32_t id = static_cast<uint32_t>(trunks_.size());
        std::snprintf(trunk.name, sizeof trunk.name, "office%u", id);
        trunk.tgid = 40 + id;
        trunk.groupId = id;
        trunk.qosPolicy = policy;
        for (absPortNumT port : ports)
            Join(&trunk, port);
        if (switchTrunkList_g == nullptr)
            switchTrunkList_g = utlListCreate(2, nullptr, nullptr);
        utlListAddTail(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk));
        return &trunk;
    }
    static void Join(switchTrunkT *trunk, absPortNumT port)
    {
        switchPortGet(port)->trunkMember = 1;
        switchPortGet(port)->trunk = trunk;
        switchPortMapAddPort(&trunk->memberMap, port);
    }
    static void Leave(switchTrunkT *trunk, absPortNumT port)
    {
        switchPortGet(port)->trunkMember = 0;
        switchPortGet(port)->trunk = nullptr;
        switchPortMapRemovePort(&trunk->memberMap, port);
    }
    // The plain policy number of the port's link (QOS_NONE without one) and
    // the trunk id and port group key it came with.
    static uint32_t LinkedPolicy(absPortNumT port)
    {
        uint32_t policy = QOS_NONE;
        qosPortPolicyGet(port, &policy);
        return policy;
    }
    static std::vector<uint32_t> PolicyPorts(uint32_t number)
    {
        std::vector<uint32_t> ports;
        const qosPolicyT *policy = qosPolicyFind(qosKey(number));
        uint32_t cursor = 0;
        for (uint32_t port = qosPolicyPortGetLast(policy, &cursor); port != QOS_ALL;
             port = qosPolicyPortGetPrev(policy, &cursor))
            ports.push_back(port);
        return ports;
    }
    // "action parameter port" of each message instance 0 saw.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const qosSeenT &seen : Sent())
            out.push_back(std::to_string(seen.info.action) + " " + std::to_string(seen.info.parameter) + " " +
                          std::to_string(seen.info.port));
        Seen().clear();
        return out;
    }
    // The QoS module's numbered messages logged since the last call, as
    // "number severity".
    static std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        for (const logRecordedT &log : logRecordedTake()) {
            const std::string &code = log.reference;
            if (code.size() >= 6 && code.compare(code.size() - 6, 3, "099") == 0)
                notes.push_back(code.substr(code.size() - 3) + " " + code.substr(0, code.size() - 6));
        }
        return notes;
    }
    static std::string Add(uint32_t parameter, absPortNumT port)
    {
        return std::to_string(SWMX_QOS_ADD) + " " + std::to_string(parameter) + " " + std::to_string(port);
    }
    static std::string Del(uint32_t parameter, absPortNumT port)
    {
        return std::to_string(SWMX_QOS_DELETE) + " " + std::to_string(parameter) + " " + std::to_string(port);
    }

    std::vector<switchTrunkT> trunks_ = [] {
        std::vector<switchTrunkT> trunks;
        trunks.reserve(4);
        return trunks;
    }();
};

TEST_F(QosPorts, QueriesOfGroupsSharedPortsAndPolicies)
{
    uint32_t number = 0;
    EXPECT_EQ(qosPortGroupOfPort(P(3), nullptr), -194);
    EXPECT_EQ(qosPortGroupOfPort(P(3), &number), 2);
    EXPECT_EQ(number, QOS_NO_PORT_GROUP);
    Group(1, {P(3), P(4)});
    Group(2, {P(3), P(5)});
    EXPECT_EQ(qosPortGroupOfPort(P(3), &number), 0);
    EXPECT_EQ(number, 2u) << "the newest group holding the port";
    EXPECT_EQ(qosPortGroupOfPort(P(4), &number), 0);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(qosPortGroupExists(2), 1u);
    EXPECT_EQ(qosPortGroupExists(7), 0u);
    switchPortMapT map{};
    EXPECT_EQ(qosPortGroupPortMapGet(7, &map), -97);
    EXPECT_EQ(qosPortGroupPortMapGet(2, nullptr), -98);

    // Shared ports: none, the trunk's, and a port group's over the trunk's.
    uint32_t shared = 9;
    map = Map({P(1)});
    EXPECT_EQ(qosPortSharedPortMapGet(P(6), &shared, &map), 0);
    EXPECT_EQ(shared, 0u);
    EXPECT_EQ(switchPortMapIsEmpty(&map), 1u);
    Trunk({P(6), P(7)});
    EXPECT_EQ(qosPortSharedPortMapGet(P(6), &shared, &map), 0);
    EXPECT_EQ(shared, 1u);
    const switchPortMapT trunkMap = Map({P(6), P(7)});
    EXPECT_EQ(switchPortMapEqual(&map, &trunkMap), 1u);
    ASSERT_EQ(qosPortGroupPortsAdd(1, &trunkMap), 0);
    EXPECT_EQ(qosPortSharedPortMapGet(P(6), &shared, &map), 0);
    const switchPortMapT groupMap = Map({P(3), P(4), P(6), P(7)});
    EXPECT_EQ(switchPortMapEqual(&map, &groupMap), 1u) << "the port group's map replaces the trunk's";
    EXPECT_EQ(qosPortSharedPortMapGet(switchGetLastPortNum() + 1, &shared, &map), -98);
    EXPECT_EQ(qosPortSharedPortMapGet(P(6), nullptr, &map), -98);
    EXPECT_EQ(qosPortSharedPortMapGet(P(6), &shared, nullptr), -98);

    // A port's policy and its relation to a policy.
    Policy(1);
    Policy(2);
    EXPECT_EQ(qosPortPolicyGet(P(9), &number), 0u);
    EXPECT_EQ(qosPortPolicyRelationGet(qosPolicyFind(qosKey(1)), P(9)), 0u);
    ASSERT_NE(qosPortLinkAdd(qosKey(P(9)), qosPolicyFind(qosKey(2)), 0, 0), nullptr);
    EXPECT_EQ(qosPortPolicyGet(P(9), &number), 1u);
    EXPECT_EQ(number, 2u);
    EXPECT_EQ(qosPortPolicyGet(P(9), nullptr), 1u);
    EXPECT_EQ(qosPortPolicyRelationGet(qosPolicyFind(qosKey(2)), P(9)), 1u);
    EXPECT_EQ(qosPortPolicyRelationGet(qosPolicyFind(qosKey(1)), P(9)), 9u) << "another policy";
}

TEST_F(QosPorts, GroupParametersAndMembers)
{
    EXPECT_EQ(qosPortGroupsDestroyAll(), 1) << "no group at all";
    Group(5, {P(1), P(2)});
    uint32_t recorded = 0;
    ASSERT_EQ(switchPortGetPortGroup(P(2), &recorded), 0);
    EXPECT_EQ(recorded, 5u) << "the switch layer's port record follows a new group";

    // Policy words: -1 clears to "none" (-3), -3 leaves, others are kept.
    qosPortGroupParamsT params{};
    params.policy = qosKey(7);
    ASSERT_EQ(qosPortGroupParamsSet(qosKey(5), &params), 0) << "bit 31 of the number is ignored";
    EXPECT_EQ(qosPortGroupFind(5)->policy, qosKey(7));
    params.policy = QOS_NOT_SET;
    std::snprintf(params.description, sizeof params.description, "%s", "lab ports");
    ASSERT_EQ(qosPortGroupParamsSetByNumber(5, &params), 0);
    EXPECT_EQ(qosPortGroupFind(5)->policy, qosKey(7));
    EXPECT_STREQ(qosPortGroupFind(5)->description, "lab ports");
    params.policy = QOS_NONE;
    params.description[0] = '\0';
    ASSERT_EQ(qosPortGroupParamsSet(5, &params), 0);
    EXPECT_EQ(qosPortGroupFind(5)->policy, QOS_NOT_SET);
    EXPECT_STREQ(qosPortGroupFind(5)->description, "lab ports") << "an empty description leaves it";
    const switchPortMapT two = Map({P(1), P(2)});
    EXPECT_EQ(switchPortMapEqual(&qosPortGroupFind(5)->portMap, &two), 1u) << "an empty map leaves it";
    EXPECT_EQ(qosPortGroupParamsSet(6, &params), -97);
    EXPECT_EQ(qosPortGroupParamsSet(5, nullptr), -98);

    ASSERT_EQ(qosPortGroupDescriptionSet(5, "a description of twenty"), 0);
    EXPECT_STREQ(qosPortGroupFind(5)->description, "a description o") << "15 characters kept";
    EXPECT_EQ(qosPortGroupDescriptionSet(5, nullptr), -98);
    EXPECT_EQ(qosPortGroupDescriptionSet(6, "x"), -97);

    const switchPortMapT more = Map({P(3)});
    ASSERT_EQ(qosPortGroupPortsAdd(5, &more), 0);
    ASSERT_EQ(switchPortGetPortGroup(P(3), &recorded), 0);
    EXPECT_EQ(recorded, 5u);
    const switchPortMapT first = Map({P(1)});
    ASSERT_EQ(qosPortGroupPortsRemove(5, &first), 0);
    ASSERT_EQ(switchPortGetPortGroup(P(1), &recorded), 0);
    EXPECT_EQ(recorded, 0u);
    EXPECT_EQ(qosPortGroupPortsAdd(6, &more), -97);
    EXPECT_EQ(qosPortGroupPortsRemove(5, nullptr), -98);

    Group(8, {});
    EXPECT_EQ(qosPortGroupsDestroyAll(), 0);
    EXPECT_EQ(qosPortGroupGetLast(), nullptr);
    ASSERT_EQ(switchPortGetPortGroup(P(3), &recorded), 0);
    EXPECT_EQ(recorded, 0u);
    EXPECT_TRUE(Messages().empty()) << "port groups alone send nothing";
}

TEST_F(QosPorts, TrunkMembersInOnePortGroupOrNone)
{
    switchTrunkT *trunk = Trunk({P(1), P(2)});
    EXPECT_EQ(switchTrunkMembersSameGroup(nullptr, trunk), 1u) << "both in none";
    Group(3, {P(1)});
    EXPECT_EQ(switchTrunkMembersSameGroup(nullptr, trunk), 0u);
    EXPECT_EQ(switchTrunkMembersSameGroup(&trunk->memberMap, trunk), 0u);
    const switchPortMapT second = Map({P(2)});
    ASSERT_EQ(qosPortGroupPortsAdd(3, &second), 0);
    EXPECT_EQ(switchTrunkMembersSameGroup(nullptr, trunk), 1u);
    EXPECT_EQ(switchTrunkMembersSameGroup(nullptr, nullptr), 0u);
}

TEST_F(QosPorts, APortGroupSharesOnePolicy)
{
    Policy(1);
    Group(4, {});
    EXPECT_EQ(qosPortGroupPolicyAttach(4, 1), -100) << "a group without ports";
    EXPECT_EQ(qosPortGroupFind(4)->policy, QOS_NOT_SET);
    EXPECT_EQ(qosPortGroupPolicyAttach(9, 1), -97);
    const switchPortMapT members = Map({P(2), P(3)});
    ASSERT_EQ(qosPortGroupPortsAdd(4, &members), 0);

    ASSERT_EQ(qosPortGroupPolicyAttach(4, 1), 0);
    EXPECT_EQ(qosPortGroupFind(4)->policy, qosKey(1));
    for (absPortNumT port : {P(2), P(3)}) {
        EXPECT_EQ(LinkedPolicy(port), 1u);
        EXPECT_EQ(qosPortLinkFind(qosKey(port))->portGroup, qosKey(4));
    }
    // Linked in map order (newest last); the policy goes to the group's
    // first port only.
    const absPortNumT first = std::min(P(2), P(3));
    const absPortNumT second = std::max(P(2), P(3));
    EXPECT_EQ(PolicyPorts(1), (std::vector<uint32_t>{second, first}));
    const std::vector<std::string> sent = Messages();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], Add(QOS_PID_POLICY, first));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Add(QOS_PID_POLICY, second)), 0);

    ASSERT_EQ(qosPortGroupPolicyDetach(4), 0);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(3)), QOS_NONE);
    EXPECT_TRUE(PolicyPorts(1).empty());
    EXPECT_EQ(qosPortGroupFind(4)->policy, QOS_NOT_SET);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Del(QOS_PID_POLICY, first)}));
    Notes();

    // A member already carrying a policy stops the group's links; none stay.
    ASSERT_NE(qosPortLinkAdd(qosKey(P(3)), qosPolicyFind(qosKey(1)), 0, 0), nullptr);
    EXPECT_EQ(qosPortPolicyAttach(0, P(2), 1), -100);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_EQ(PolicyPorts(1), (std::vector<uint32_t>{P(3)}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(QosPorts, APortsPolicyReplacesTheOldOneAndARefusalLeavesNoLink)
{
    Policy(1);
    Policy(2);
    ASSERT_EQ(qosPortPolicyAttach(0, P(5), 1), 0);
    EXPECT_EQ(LinkedPolicy(P(5)), 1u);
    Messages();
    ASSERT_EQ(qosPortPolicyAttach(0, P(5), 2), 0);
    EXPECT_EQ(LinkedPolicy(P(5)), 2u);
    EXPECT_TRUE(PolicyPorts(1).empty());
    const std::vector<std::string> sent = Messages();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], Del(QOS_PID_POLICY, P(5))) << "the old policy comes off first";
    EXPECT_EQ(sent[1], Add(QOS_PID_POLICY, P(5)));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"274 1"}));

    ASSERT_EQ(qosPortPolicyDetach(0, P(5)), 0);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"274 1"}));
    EXPECT_EQ(qosPortPolicyDetach(0, P(5)), 0) << "nothing linked";
    EXPECT_TRUE(Notes().empty());

    Answer() = [](uint32_t, const swmxQosInfoT &info) {
        return info.action == SWMX_QOS_ADD && info.parameter == QOS_PID_POLICY ? -200 : 0;
    };
    EXPECT_LT(qosPortPolicyAttach(0, P(5), 1), 0);
    EXPECT_EQ(LinkedPolicy(P(5)), QOS_NONE);
    EXPECT_TRUE(PolicyPorts(1).empty());
    EXPECT_EQ(qosPortPolicyAttach(0, P(5), 3), -100) << "no such policy";
    EXPECT_EQ(qosPortPolicyLink(0, qosKey(1), qosKey(switchGetLastPortNum() + 1)), -98);
}

TEST_F(QosPorts, APolicyOnATrunkMemberLinksTheWholeTrunk)
{
    Policy(1);
    Policy(2);
    switchTrunkT *trunk = Trunk({P(1), P(2)});
    ASSERT_EQ(qosPortPolicyAttach(0, P(1), 1), 0);
    EXPECT_EQ(trunk->qosPolicy, 1);
    for (absPortNumT port : {P(1), P(2)}) {
        EXPECT_EQ(LinkedPolicy(port), 1u);
        EXPECT_EQ(qosPortLinkFind(qosKey(port))->tgid, trunk->tgid);
    }
    const std::vector<std::string> sent = Messages();
    ASSERT_FALSE(sent.empty());
    const absPortNumT last = std::max(P(1), P(2));
    EXPECT_EQ(sent[0], Add(QOS_PID_POLICY, last)) << "sent once, for the trunk's last port";
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Add(QOS_PID_POLICY, std::min(P(1), P(2)))), 0);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"275 1"})) << "one message for the whole trunk";

    EXPECT_EQ(qosPolicyTrunkLink(P(2), qosKey(1)), -99);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"276 3"}));
    EXPECT_EQ(qosPolicyTrunkLink(P(2), qosKey(256)), -98);
    EXPECT_EQ(qosPolicyTrunkLink(P(2), qosKey(9)), -97);
    EXPECT_EQ(qosPolicyTrunkLink(P(5), qosKey(2)), -97) << "not in a trunk";

    // Taking it off one member takes it off the trunk.
    ASSERT_EQ(qosPortPolicyDetach(0, P(2)), 0);
    EXPECT_EQ(LinkedPolicy(P(1)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_EQ(trunk->qosPolicy, SWITCH_TRUNK_POLICY_NONE);
    EXPECT_EQ(Notes(), (std::vector<std::string>{"274 1"}));

    // A refused activation leaves neither the trunk's policy nor a link.
    Messages();
    Answer() = [](uint32_t, const swmxQosInfoT &info) {
        return info.action == SWMX_QOS_ADD && info.parameter == QOS_PID_POLICY ? -200 : 0;
    };
    EXPECT_LT(qosPortPolicyAttach(0, P(1), 2), 0);
    EXPECT_EQ(trunk->qosPolicy, SWITCH_TRUNK_POLICY_NONE);
    EXPECT_EQ(LinkedPolicy(P(1)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_TRUE(PolicyPorts(2).empty());

    // A later member still carrying an old policy of its own: taking that
    // off must not take away the link just made for an earlier member.
    Answer() = nullptr;
    ASSERT_NE(qosPortLinkAdd(qosKey(last), qosPolicyFind(qosKey(1)), 0, 0), nullptr);
    ASSERT_EQ(qosPolicyTrunkLink(P(1), qosKey(2)), 0);
    EXPECT_EQ(LinkedPolicy(P(1)), 2u);
    EXPECT_EQ(LinkedPolicy(P(2)), 2u);
    EXPECT_TRUE(PolicyPorts(1).empty());
}

TEST_F(QosPorts, TrunkMembersJoiningAndLeaving)
{
    Policy(1);
    switchTrunkT *trunk = Trunk({P(1), P(2)});
    ASSERT_EQ(qosPortPolicyAttach(0, P(1), 1), 0);
    Messages();
    Notes();

    // Refusals.
    EXPECT_EQ(qosTrunkPortChange(switchGetLastPortNum() + 1, QOS_TRUNK_JOIN), -98);
    EXPECT_EQ(qosTrunkPortChange(P(3), 1), -100) << "no such event";
    EXPECT_EQ(qosTrunkPortChange(P(3), QOS_TRUNK_JOIN), -97) << "not in a trunk";
    EXPECT_EQ(qosTrunkPortChange(P(2), QOS_TRUNK_JOIN), -100) << "already linked";

    // Before joining a port gives up a policy of its own; then it takes the
    // trunk's and the driver hears of the join.
    ASSERT_EQ(qosPortPolicyAttach(0, P(3), 1), 0);
    Messages();
    EXPECT_EQ(qosTrunkPortChange(P(3), QOS_TRUNK_LEAVE), 0);
    EXPECT_EQ(LinkedPolicy(P(3)), QOS_NONE);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Del(QOS_PID_POLICY, P(3))}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"274 1"}));
    EXPECT_EQ(qosTrunkPortChange(P(3), QOS_TRUNK_LEAVE), 1) << "nothing to give up";
    Join(trunk, P(3));
    EXPECT_EQ(qosTrunkPortChange(P(3), QOS_TRUNK_JOIN), 0);
    EXPECT_EQ(LinkedPolicy(P(3)), 1u);
    EXPECT_EQ(qosPortLinkFind(qosKey(P(3)))->tgid, trunk->tgid);
    std::vector<qosSeenT> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].info.action, SWMX_QOS_ADD);
    EXPECT_EQ(sent[0].info.parameter, QOS_PID_TRUNK_PORT);
    EXPECT_EQ(sent[0].info.port, P(3));
    EXPECT_EQ(sent[0].info.value, trunk->tgid);
    Seen().clear();
    EXPECT_EQ(Notes(), (std::vector<std::string>{"275 1"}));

    // A join the driver refuses leaves no link behind.
    Join(trunk, P(4));
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.parameter == QOS_PID_TRUNK_PORT ? -200 : 0; };
    EXPECT_EQ(qosTrunkPortChange(P(4), QOS_TRUNK_JOIN), -100);
    EXPECT_EQ(LinkedPolicy(P(4)), QOS_NONE);
    Answer() = nullptr;
    Leave(trunk, P(4));
    Seen().clear();
    Notes();

    // A member leaves while others stay: only its own link goes.
    EXPECT_EQ(qosTrunkPortChange(P(3), QOS_TRUNK_LEAVE), 0);
    EXPECT_EQ(LinkedPolicy(P(3)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(1)), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Del(QOS_PID_TRUNK_PORT, P(3))}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"274 1"}));
    Leave(trunk, P(3));

    // The last member takes the policy off the trunk.
    Leave(trunk, P(1));
    EXPECT_EQ(qosTrunkPortChange(P(1), QOS_TRUNK_LEAVE), 0) << "out of the trunk with a link";
    EXPECT_EQ(LinkedPolicy(P(1)), QOS_NONE);
    EXPECT_EQ(qosTrunkPortChange(P(2), QOS_TRUNK_LEAVE), 0);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_EQ(trunk->qosPolicy, SWITCH_TRUNK_POLICY_NONE);
    EXPECT_TRUE(PolicyPorts(1).empty());

    // A trunk without a policy: nothing to take.
    Join(trunk, P(5));
    Seen().clear();
    EXPECT_EQ(qosTrunkPortChange(P(5), QOS_TRUNK_JOIN), 1);
    EXPECT_TRUE(Sent().empty());
}

// The switch layer's own trunk code: ports added to and deleted from a
// trunk whose policy is set.
TEST_F(QosPorts, TheTrunkCodeTellsQosOfEachJoinAndLeave)
{
    Policy(1);
    Policy(2);
    switchTrunkInitialise();
    switchTrunkT *trunk = nullptr;
    switchTrunkCreate("q1", 0, SWITCH_TRUNK_SELECT_MACBOTH, SWITCH_TRUNK_THRASH_LEARNDISABLE, 1, &trunk, 0);
    ASSERT_NE(trunk, nullptr);
    switchTrunkListAdd(trunk);
    const switchPortMapT pair = Map({P(1), P(2)});
    ASSERT_EQ(switchTrunkAddPorts(&pair, trunk), 1u);
    ASSERT_EQ(qosPortPolicyAttach(0, P(1), 1), 0);
    ASSERT_EQ(trunk->qosPolicy, 1);
    ASSERT_EQ(qosPortPolicyAttach(0, P(4), 2), 0);
    Seen().clear();

    // A port with a policy of its own gives it up and takes the trunk's.
    const switchPortMapT joining = Map({P(4)});
    ASSERT_EQ(switchTrunkAddPorts(&joining, trunk), 1u);
    EXPECT_EQ(LinkedPolicy(P(4)), 1u);
    EXPECT_TRUE(PolicyPorts(2).empty());
    std::vector<std::string> sent = Messages();
    EXPECT_NE(std::find(sent.begin(), sent.end(), Del(QOS_PID_POLICY, P(4))), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), Add(QOS_PID_TRUNK_PORT, P(4))), sent.end());

    // One that leaves while others stay loses its link alone.
    ASSERT_EQ(switchPortMapIsMember(&trunk->memberMap, P(4)), 1u);
    switchTrunkDeletePorts(&joining, trunk);
    EXPECT_EQ(LinkedPolicy(P(4)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(1)), 1u);
    sent = Messages();
    EXPECT_NE(std::find(sent.begin(), sent.end(), Del(QOS_PID_TRUNK_PORT, P(4))), sent.end());

    // A join the hardware refuses: the trunk keeps its members as they were.
    Answer() = [](uint32_t, const swmxQosInfoT &info) { return info.parameter == QOS_PID_TRUNK_PORT ? -200 : 0; };
    EXPECT_EQ(switchTrunkAddPorts(&joining, trunk), 0u);
    EXPECT_EQ(switchPortMapIsMember(&trunk->memberMap, P(4)), 0u);
    EXPECT_EQ(LinkedPolicy(P(4)), QOS_NONE);
    Answer() = nullptr;

    // Every member deleted at once, as DESTROY SWITCH TRUNK does: the last
    // one still linked takes the policy off the trunk.
    const switchPortMapT members = trunk->memberMap;
    switchTrunkDeletePorts(&members, trunk);
    EXPECT_EQ(LinkedPolicy(P(1)), QOS_NONE);
    EXPECT_EQ(LinkedPolicy(P(2)), QOS_NONE);
    EXPECT_EQ(trunk->qosPolicy, SWITCH_TRUNK_POLICY_NONE);
    sent = Messages();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string &m) { return m.rfind(Del(QOS_PID_POLICY, 0).substr(0, 5), 0) == 0; }),
              1)
        << "the policy comes off the chips once";
    switchTrunkListRemove("q1");
    switchTrunkDestroy(trunk);
}

TEST_F(QosPorts, VlanDisablingStormProtectionNeedsIngressFiltering)
{
    Policy(1);
    qosTrafficClassParamsT params{};
    qosTrafficClassParamsClear(&params);
    params.number = 3;
    params.storm.action = 2;
    ASSERT_EQ(qosTrafficClassCreate(0, &params), 0);
    Trunk({P(6), P(7)});
    EXPECT_EQ(qosPortIngressFilterUpdate(P(6)), 0);
    EXPECT_EQ(switchPortGet(P(6))->ingressFilter, 0u) << "no policy";

    ASSERT_EQ(qosPolicyTrafficClassAdd(0, 1, 3), 0);
    ASSERT_EQ(qosPortPolicyAttach(0, P(6), 1), 0);
    EXPECT_EQ(qosPortIngressFilterUpdate(P(6)), 0);
    EXPECT_EQ(switchPortGet(P(6))->ingressFilter, 1u);
    EXPECT_EQ(switchPortGet(P(7))->ingressFilter, 1u) << "the trunk's members too";

    params.storm.action = 1;
    ASSERT_EQ(qosTrafficClassSet(0, &params), 0);
    EXPECT_EQ(qosPortIngressFilterUpdate(P(7)), 0);
    EXPECT_EQ(switchPortGet(P(6))->ingressFilter, 0u);
    EXPECT_EQ(switchPortGet(P(7))->ingressFilter, 0u);
}

}  // namespace
