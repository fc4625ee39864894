// QoS objects on the ports: the messages of an activation in their order,
// the removals each failure leaves behind, one message per trunk, the
// meter refusal, classifier positions, the classifier change callback
// with its undo, and the policy bandwidth check.
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "class.h"
#include "classint.h"
#include "qos_module_unit.h"
#include "qosact.h"
#include "utlprint.h"

namespace {

constexpr uint32_t HANDLE = 5;
constexpr uint32_t LINK_UP = 0x40;  // the link bit of a port's actual mode
constexpr uint32_t N = QOS_NOT_SET;

constexpr qosActionT NO_ACTION = {QOS_ACTION_NONE, N, N};
constexpr qosStormT NO_STORM = {2, 3, N, N, N};

// A parameter record with every word not given.
template <typename T> T Unset(uint32_t number)
{
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    T params{};
    for (size_t at = 0; at < sizeof(T); at += sizeof(uint32_t))
        std::memcpy(reinterpret_cast<char *>(&params) + at, &N, sizeof(uint32_t));
    params.number = number;
    params.description[0] = '\0';
    if constexpr (std::is_same_v<T, qosPolicyParamsT>) {
        params.dtcAction = NO_ACTION;
        params.dtcStorm = NO_STORM;
    } else if constexpr (std::is_same_v<T, qosTrafficClassParamsT>) {
        params.action = NO_ACTION;
        params.storm = NO_STORM;
    } else {
        params.action = NO_ACTION;
    }
    return params;
}

std::string Word(uint32_t word)
{
    return word == N ? "N" : std::to_string(word);
}

// One message as "action/parameter port tc fg classifier value".
std::string Text(const qosSeenT &seen)
{
    const swmxQosInfoT &m = seen.info;
    std::string text = std::to_string(m.action) + "/" + Word(m.parameter) + " p" + Word(m.port) + " tc" +
                       Word(m.trafficClass) + " fg" + Word(m.flowGroup) + " cl" + Word(m.classifier);
    if (m.value != 0)
        text += " v" + Word(seen.words[0]);
    return text;
}

class QosActivation : public qosModuleTest {
protected:
    void SetUp() override
    {
        qosModuleTest::SetUp();
        for (uint32_t k = 0; k < 4; ++k)
            port_[k] = Abs(0, k);
    }
    void TearDown() override
    {
        for (uint32_t k = 0; k < 4; ++k) {
            Port(0, k)->trunkMember = 0;
            Port(0, k)->trunk = nullptr;
        }
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
            switchTrunkList_g = nullptr;
        }
        qosModuleTest::TearDown();
    }

    // Policy 1 - traffic class 1 - flow group 1, no port yet.
    void Chain(const qosPolicyParamsT &policy, const qosTrafficClassParamsT &trafficClass,
               const qosFlowGroupParamsT &flowGroup, bool linkClass = true)
    {
        const qosPolicyParamsT newPolicy = Unset<qosPolicyParamsT>(1);
        const qosTrafficClassParamsT newClass = Unset<qosTrafficClassParamsT>(1);
        const qosFlowGroupParamsT newGroup = Unset<qosFlowGroupParamsT>(1);
        ASSERT_EQ(qosPolicyCreate(0, &newPolicy), 0);
        ASSERT_EQ(qosTrafficClassCreate(0, &newClass), 0);
        ASSERT_EQ(qosFlowGroupCreate(0, &newGroup), 0);
        // The records hold exactly the test's values, whatever the setters
        // would check or round.
        qosPolicyT *policyRecord = Policy();
        qosTrafficClassT *classRecord = Tc();
        qosFlowGroupT *groupRecord = Fg();
        ASSERT_TRUE(policyRecord != nullptr && classRecord != nullptr && groupRecord != nullptr);
        policyRecord->p = policy;
        policyRecord->p.number = qosKey(1);
        classRecord->p = trafficClass;
        classRecord->p.number = qosKey(1);
        groupRecord->p = flowGroup;
        groupRecord->p.number = qosKey(1);
        if (linkClass) {
            ASSERT_EQ(qosTrafficClassPolicyLink(0, qosKey(1), qosKey(1)), 0);
        }
        ASSERT_EQ(qosFlowGroupTrafficClassLink(0, qosKey(1), qosKey(1)), 0);
    }
    void Chain(bool linkClass = true)
    {
        Chain(Unset<qosPolicyParamsT>(1), Unset<qosTrafficClassParamsT>(1), Unset<qosFlowGroupParamsT>(1),
              linkClass);
    }
    // The policy on the board's ports k, in that order (newest last).
    void Ports(std::initializer_list<uint32_t> ks)
    {
        for (uint32_t k : ks)
            ASSERT_NE(qosPortLinkAdd(qosKey(port_[k]), Policy(), 0, 0), nullptr);
    }
    // Device 0's ports k as one trunk group.
    void Trunk(std::initializer_list<uint32_t> ks)
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = 1;
        trunk_.tgid = 1;
        for (uint32_t k : ks) {
            switchPortMapAddPort(&trunk_.memberMap, port_[k]);
            Port(0, k)->trunkMember = 1;
            Port(0, k)->trunk = &trunk_;
        }
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }
    static void Classifier(uint32_t number)
    {
        ASSERT_EQ(utlListAddTail(Fg()->classifiers, number), 0u);
    }
    static qosPolicyT *Policy() { return qosPolicyFind(qosKey(1)); }
    static qosTrafficClassT *Tc() { return qosTrafficClassFind(qosKey(1)); }
    static qosFlowGroupT *Fg() { return qosFlowGroupFind(qosKey(1)); }
    // The messages sent since the last call.
    static std::vector<std::string> Taken()
    {
        std::vector<std::string> texts;
        for (const qosSeenT &seen : Sent())
            texts.push_back(Text(seen));
        Seen().clear();
        return texts;
    }
    // Instance 0 answers `result` to the first message of that action and id.
    static void FailAt(uint32_t action, uint32_t parameter, int32_t result, uint32_t port = N)
    {
        auto done = std::make_shared<bool>(false);
        Answer() = [=](uint32_t instance, const swmxQosInfoT &info) {
            if (instance != 0 || *done || info.action != action || info.parameter != parameter ||
                (port != N && info.port != port))
                return 0;
            *done = true;
            return result;
        };
    }
    std::string P(uint32_t k) const { return " p" + std::to_string(port_[k]); }

    absPortNumT port_[4]{};
    switchTrunkT trunk_{};
};

// A whole chain added on one port: the policy, its parameters and meter,
// then the class, its parameters and meter, the flow group, its
// parameters and its classifiers in 1..9999 only, each with its position.
TEST_F(QosActivation, OnePortSendsTheChainInOrder)
{
    qosPolicyParamsT policy = Unset<qosPolicyParamsT>(1);
    policy.markValue = 5;
    policy.dtcMaxBandwidth = 3000;
    policy.dtcMinBandwidth = QOS_NONE;
    qosTrafficClassParamsT trafficClass = Unset<qosTrafficClassParamsT>(1);
    trafficClass.weight = 4;
    trafficClass.priority = QOS_NONE;  // skipped
    trafficClass.maxBandwidth = 1000;  // a maximum alone is metered
    trafficClass.action = {QOS_ACTION_DISCARD, N, N};
    qosFlowGroupParamsT flowGroup = Unset<qosFlowGroupParamsT>(1);
    flowGroup.priority = 3;
    flowGroup.markValue = QOS_NONE;  // skipped
    Chain(policy, trafficClass, flowGroup);
    Classifier(7);
    Classifier(12000);
    Classifier(8);
    Ports({0});
    Seen().clear();

    ASSERT_EQ(qosPolicyActivate(0, qosKey(1), qosKey(port_[0])), 0);
    const std::string p = P(0);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "0/10" + p + " tcN fgN clN",
                           "1/17" + p + " tcN fgN clN v5",
                           "1/28" + p + " tcN fgN clN vN",
                           "0/100" + p + " tc1 fgN clN",
                           "1/103" + p + " tc1 fgN clN v4",
                           "1/125" + p + " tc1 fgN clN vN",
                           "1/127" + p + " tc1 fgN clN v" + std::to_string(QOS_ACTION_DISCARD),
                           "0/200" + p + " tc1 fg1 clN",
                           "1/201" + p + " tc1 fg1 clN v3",
                           "0/205" + p + " tc1 fg1 cl0 v8",
                           "0/205" + p + " tc1 fg1 cl2 v7",
                       }));
    EXPECT_EQ(qosPolicyActiveIndex(qosKey(1)), 0u);
    EXPECT_EQ(qosTrafficClassActiveIndex(qosKey(1)), 0u);
    EXPECT_EQ(qosFlowGroupActiveIndex(qosKey(1)), 0u);
    EXPECT_EQ(qosFlowGroupClassifierIndex(qosKey(1), 7), 2u);
}

// A refusal at each step of a one-port activation takes off what was
// added, innermost first; the driver's -193 becomes -99.
TEST_F(QosActivation, OnePortFailureRemovesWhatWasAdded)
{
    qosPolicyParamsT policy = Unset<qosPolicyParamsT>(1);
    policy.markValue = 5;
    Chain(policy, Unset<qosTrafficClassParamsT>(1), Unset<qosFlowGroupParamsT>(1));
    Classifier(7);
    Ports({0});
    const std::string p = P(0);
    const std::string policyOff = "2/10" + p + " tcN fgN clN";
    const std::string classOff = "2/100" + p + " tc1 fgN clN";
    const std::string groupOff = "2/200" + p + " tc1 fg1 clN";
    struct caseT {
        uint32_t action, parameter;
        int32_t answer, result;
        std::vector<std::string> after;  // the messages after the refused one
    };
    const caseT cases[] = {
        {0, 10, -1, QOS_FAILED, {}},
        {1, 17, -193, QOS_HW_FULL, {policyOff}},
        {0, 100, -1, QOS_FAILED, {policyOff}},
        {0, 200, -1, QOS_FAILED, {classOff, policyOff}},
        {0, 205, -193, QOS_HW_FULL, {groupOff, classOff, policyOff}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + "/" + std::to_string(c.parameter));
        Seen().clear();
        FailAt(c.action, c.parameter, c.answer);
        EXPECT_EQ(qosPolicyActivate(0, qosKey(1), qosKey(port_[0])), c.result);
        std::vector<std::string> sent = Taken();
        const std::string refused = std::to_string(c.action) + "/" + std::to_string(c.parameter);
        size_t at = 0;
        while (at < sent.size() && sent[at].rfind(refused + " ", 0) != 0)
            ++at;
        ASSERT_LT(at, sent.size());
        EXPECT_EQ(std::vector<std::string>(sent.begin() + at + 1, sent.end()), c.after);
    }
}

// Four ports of which two form a trunk: one addition per trunk, to the
// first member met from the newest port; a refusal at the third rolls the
// first two back in the same order and stops there.
TEST_F(QosActivation, TrunkTakesOneMessageAndRollsBackInOrder)
{
    Chain();
    Ports({0, 1, 2, 3});
    Trunk({1, 2});
    Seen().clear();
    FailAt(0, 200, -1, port_[0]);

    EXPECT_EQ(qosFlowGroupActivate(0, qosKey(1), N), QOS_FAILED);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "0/200" + P(3) + " tc1 fg1 clN",
                           "0/200" + P(2) + " tc1 fg1 clN",
                           "0/200" + P(0) + " tc1 fg1 clN",
                           "2/200" + P(3) + " tc1 fg1 clN",
                           "2/200" + P(2) + " tc1 fg1 clN",
                       }));

    // A parameter change goes the same way and stops at the first refusal
    // with nothing undone.
    FailAt(1, 201, -193, port_[2]);
    uint32_t priority = 2;
    EXPECT_EQ(qosFlowGroupUpdate(0, qosKey(1), 201, reinterpret_cast<uintptr_t>(&priority)), QOS_HW_FULL);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"1/201" + P(3) + " tc1 fg1 clN v2", "1/201" + P(2) + " tc1 fg1 clN v2"}));

    // Taking the policy off every port ignores trunks.
    EXPECT_EQ(qosPolicyDeactivate(0, qosKey(1), N), 0);
    EXPECT_EQ(Taken().size(), 4u);
}

// A port whose shared ports cannot be read ends the walk: what was added
// is taken off and the addition answers -100.
TEST_F(QosActivation, FailedSharedPortLookupRollsBack)
{
    Chain();
    ASSERT_NE(qosPortLinkAdd(qosKey(switchGetLastPortNum() + 1), Policy(), 0, 0), nullptr);  // no such port
    Ports({0, 1});
    Seen().clear();
    EXPECT_EQ(qosFlowGroupActivate(0, qosKey(1), N), QOS_FAILED);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "0/200" + P(1) + " tc1 fg1 clN",
                           "0/200" + P(0) + " tc1 fg1 clN",
                           "2/200" + P(1) + " tc1 fg1 clN",
                           "2/200" + P(0) + " tc1 fg1 clN",
                       }));
}

// A class linked to a policy already on ports goes to every port, then
// its parameters (through the setter, port by port for each), then its
// flow groups with theirs and their classifiers.
TEST_F(QosActivation, LinkToAppliedPolicyAddsOnEveryPort)
{
    Chain(false);
    Ports({0, 1});
    Tc()->p.weight = 4;
    Fg()->p.priority = 3;
    Classifier(7);
    Seen().clear();

    ASSERT_EQ(qosTrafficClassPolicyLink(0, qosKey(1), qosKey(1)), 0);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "0/100" + P(1) + " tc1 fgN clN",
                           "0/100" + P(0) + " tc1 fgN clN",
                           "1/103" + P(1) + " tc1 fgN clN v4",
                           "1/103" + P(0) + " tc1 fgN clN v4",
                           "0/200" + P(1) + " tc1 fg1 clN",
                           "0/200" + P(0) + " tc1 fg1 clN",
                           "1/201" + P(1) + " tc1 fg1 clN v3",
                           "1/201" + P(0) + " tc1 fg1 clN v3",
                           // The setter sends a flow group's action whenever it is applied.
                           "1/207" + P(1) + " tc1 fg1 clN v" + std::to_string(QOS_ACTION_NONE),
                           "1/207" + P(0) + " tc1 fg1 clN v" + std::to_string(QOS_ACTION_NONE),
                           "0/205" + P(1) + " tc1 fg1 cl0 v7",
                           "0/205" + P(0) + " tc1 fg1 cl0 v7",
                       }));
}

// A classifier added to an active flow group goes out at position 0 to
// every port; one refused part-way is taken off the ports already done.
TEST_F(QosActivation, ClassifierAdditionTakesPositionZero)
{
    Chain();
    Classifier(7);
    Ports({0, 1});
    Classifier(9);
    Seen().clear();
    EXPECT_EQ(qosFlowGroupClassifierIndex(qosKey(1), 7), 1u);
    FailAt(0, 205, -1, port_[0]);
    uint32_t classifier = 9;
    EXPECT_EQ(qosFlowGroupUpdate(0, qosKey(1), QOS_PID_CLASSIFIER, reinterpret_cast<uintptr_t>(&classifier)),
              QOS_FAILED);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "0/205" + P(1) + " tc1 fg1 cl0 v9",
                           "0/205" + P(0) + " tc1 fg1 cl0 v9",
                           "2/205" + P(1) + " tc1 fg1 cl0 v9",
                       }));
    EXPECT_EQ(qosFlowGroupClassifierDeactivate(0, qosKey(1), 7), 0);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"2/205" + P(1) + " tc1 fg1 cl1 v7", "2/205" + P(0) + " tc1 fg1 cl1 v7"}));
}

// Objects whose chain is not whole send nothing and are no error.
TEST_F(QosActivation, InactiveChainSendsNothing)
{
    Chain();
    Classifier(7);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(qosPolicyActiveIndex(qosKey(1)), N);
    EXPECT_EQ(qosFlowGroupClassifierIndex(qosKey(1), 7), N);
    EXPECT_EQ(qosFlowGroupActivate(0, qosKey(1), N), 0);
    EXPECT_EQ(qosTrafficClassDeactivate(0, qosKey(1)), 0);
    EXPECT_EQ(qosFlowGroupDeactivate(0, qosKey(1)), QOS_FAILED);
    EXPECT_EQ(qosClassifierRefresh(0, 7), 0);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(qosFlowGroupActivate(0, qosKey(2), N), QOS_FAILED);
    EXPECT_EQ(qosPolicyActivate(0, qosKey(2), qosKey(port_[0])), QOS_FAILED);
    // A port the policy does not have.
    Ports({0});
    uint32_t value = 1;
    EXPECT_EQ(qosPolicyPortUpdate(0, qosKey(port_[1]), qosKey(1), 17, reinterpret_cast<uintptr_t>(&value)),
              QOS_FAILED);
}

// Maximum 1000 below minimum 2000 on one port: the class is taken off that
// port again, message 264 names the maximum, and the result is -99.
TEST_F(QosActivation, MeterMinimumAboveMaximumIsRefused)
{
    qosTrafficClassParamsT trafficClass = Unset<qosTrafficClassParamsT>(1);
    trafficClass.maxBandwidth = 1000;
    trafficClass.minBandwidth = 2000;
    Chain(Unset<qosPolicyParamsT>(1), trafficClass, Unset<qosFlowGroupParamsT>(1));
    Ports({0});
    Seen().clear();
    utlPrintCaptureSet(true);
    EXPECT_EQ(qosTrafficClassActivate(HANDLE, qosKey(1), qosKey(port_[0])), QOS_HW_FULL);
    const std::string out = utlPrintCaptureTake(HANDLE);
    utlPrintCaptureSet(false);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"0/100" + P(0) + " tc1 fgN clN", "2/100" + P(0) + " tc1 fgN clN"}));
    EXPECT_NE(out.find("Parameter minBandwidth, value too high; maximum is 1000kb/s"), std::string::npos) << out;
}

// A changed classifier is rebuilt on every port; a rebuild the switch
// refuses refuses the change, and the ports up to the refusing one are
// rebuilt from the earlier rule, which is in the record for that time only.
TEST_F(QosActivation, RefusedClassifierChangeIsUndone)
{
    classInit();
    classRuleT *rule = classRuleCreate(7);
    ASSERT_NE(rule, nullptr);
    rule->l4SPort = 20;
    ASSERT_NE(classRuleInsert(rule), 0u);
    classRuleT previous{};
    ASSERT_EQ(classRuleGet(7, &previous), 1u);
    previous.l4SPort = 10;
    Chain();
    Classifier(7);
    Ports({0, 1});
    Seen().clear();

    EXPECT_EQ(qosClassifierChanged(7, &previous, HANDLE), CLASS_CHANGE_ACCEPTED);
    EXPECT_EQ(Taken(), (std::vector<std::string>{"5/205" + P(1) + " tc1 fg1 clN v7", "5/205" + P(0) + " tc1 fg1 clN v7"}));

    std::vector<uint32_t> seenRule;
    Answer() = [&](uint32_t instance, const swmxQosInfoT &info) {
        if (instance != 0)
            return 0;
        classRuleT now{};
        classRuleGet(7, &now);
        seenRule.push_back(now.l4SPort);
        return info.port == port_[0] && seenRule.size() == 2 ? -1 : 0;
    };
    EXPECT_EQ(qosClassifierChanged(7, &previous, HANDLE), 0u);
    EXPECT_EQ(Taken(), (std::vector<std::string>{
                           "5/205" + P(1) + " tc1 fg1 clN v7",
                           "5/205" + P(0) + " tc1 fg1 clN v7",
                           "5/205" + P(1) + " tc1 fg1 clN v7",
                           "5/205" + P(0) + " tc1 fg1 clN v7",
                       }));
    EXPECT_EQ(seenRule, (std::vector<uint32_t>{20, 20, 10, 10}));
    classRuleT after{};
    ASSERT_EQ(classRuleGet(7, &after), 1u);
    EXPECT_EQ(after.l4SPort, 20u);

    utlListFindRemove(Fg()->classifiers, 7);
    Answer() = nullptr;
    classInit();
}

// The bandwidth check on a 100 Mbit/s port: classes' minimums plus the
// default class's share plus the request must fit the port.
TEST_F(QosActivation, BandwidthCheck)
{
    EXPECT_EQ(qosPolicyBandwidthCheck(qosKey(1), N), 0u);  // no policy
    Chain();
    EXPECT_EQ(qosPolicyBandwidthCheck(qosKey(1), 500000), 1u);  // no port
    Ports({0});
    switchPortT *port = Port(0, 0);
    const uint32_t mode = port->siModeAct;
    const uint32_t speed = port->cfgSpeed;
    port->siModeAct &= ~LINK_UP;
    port->cfgSpeed = 2;  // 100 Mbit/s
    ASSERT_EQ(switchPortGetSpeedMbps(port_[0]), 100u);
    Policy()->totalTcBandwidth = 60000;
    struct caseT {
        uint32_t percent, requested, fits;
    };
    const caseT cases[] = {
        {50, N, 0}, {40, N, 1}, {40, 1, 0}, {N, 40000, 1}, {N, 0xFFFFFFF0, 0},
    };
    for (const caseT &c : cases) {
        Policy()->p.dtcPercent = c.percent;
        EXPECT_EQ(qosPolicyBandwidthCheck(qosKey(1), c.requested), c.fits) << c.percent << " " << c.requested;
    }
    port->siModeAct = mode;
    port->cfgSpeed = speed;
}

}  // namespace
