// RED curves as the kit's drop profile sets: ADD and DELETE 300 write every
// queue's profile of the curve's set, SET 305..314 change one field of one
// queue's profile through the shadow, SET 1202 puts a port in RED or tail
// drop and binds it to a set. The kit's own read-back shows what it holds.
#include <gtest/gtest.h>

#include <cstring>

#include "swmx_qos_egress_unit.h"

namespace {

constexpr uint32_t RED_ADD = SWMX_QOS_ADD;
constexpr uint32_t NO_PORT = SWMX_QOS_NOT_APPLICABLE;
constexpr kitDropProfileT DEFAULT_PROFILE{{100, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9};
constexpr kitDropProfileT RELEASE_PROFILE{{8, 16, 24}, {16, 24, 32}, {1, 1, 1}, 9};

bool Same(const kitDropProfileT &a, const kitDropProfileT &b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

std::string Show(const kitDropProfileT &p)
{
    std::string s;
    for (uint32_t c = 0; c < 3; ++c)
        s += std::to_string(p.startThreshold[c]) + "/" + std::to_string(p.stopThreshold[c]) + "/" +
             std::to_string(p.dropProbabilityFactor[c]) + " ";
    return s + "avg " + std::to_string(p.averagingFactor);
}

class SwmxQosRed : public swmxQosEgressTest {
protected:
    static kitDropProfileT Chip(uint32_t set, uint32_t queue)
    {
        kitDropProfileT profile{};
        EXPECT_EQ(SwitchKitTestDropProfileGet(set, static_cast<uint8_t>(queue), &profile), GT_OK);
        return profile;
    }
    static int32_t Curve(uint32_t action, uint32_t redId) { return Send(action, NO_PORT, 300, nullptr, redId); }
    static int32_t Field(uint32_t parameter, uint32_t redId, uint32_t queue, uint32_t value)
    {
        return SendQueue(SWMX_QOS_SET, NO_PORT, parameter, queue, value, redId);
    }
    static int32_t PortRed(absPortNumT port, uint32_t value) { return Send(SWMX_QOS_SET, port, 1202, &value); }
    uint32_t Lport(uint32_t k) { return Word(0, k); }
};

TEST_F(SwmxQosRed, CurveAddAndDeleteWriteEveryQueueOfTheCurvesSetOnTheOwnerOnly)
{
    ASSERT_EQ(Curve(RED_ADD, 3), 2) << "device 1 answers last: not the owner";
    for (uint32_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; ++q) {
        EXPECT_TRUE(Same(Chip(2, q), DEFAULT_PROFILE)) << q << ": " << Show(Chip(2, q));
        EXPECT_TRUE(Same(swmxQosDropProfile_f[2][q], DEFAULT_PROFILE)) << q;
        EXPECT_TRUE(Same(swmxQosDropProfile_f[1][q], kitDropProfileT{})) << "another curve's set untouched";
    }
    EXPECT_EQ(CallsOf({"gtTxPortConfigTrafficClassDropProfileSet"}).size(), 8u) << "once, through device 0";

    ASSERT_EQ(Curve(SWMX_QOS_DELETE, 3), 2);
    for (uint32_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; ++q) {
        EXPECT_TRUE(Same(Chip(2, q), RELEASE_PROFILE)) << q << ": " << Show(Chip(2, q));
        EXPECT_TRUE(Same(swmxQosDropProfile_f[2][q], RELEASE_PROFILE)) << q;
    }
}

TEST_F(SwmxQosRed, NoOwnerNoKitCall)
{
    Dyn(0).globalConfigOwner = 0;
    EXPECT_EQ(Curve(RED_ADD, 1), 2);
    EXPECT_EQ(Curve(SWMX_QOS_DELETE, 1), 2);
    EXPECT_EQ(Field(306, 1, 2, 12800), 2);
    EXPECT_TRUE(EgressCalls().empty());
    EXPECT_TRUE(Same(swmxQosDropProfile_f[0][2], kitDropProfileT{}));
}

// Each field of the queue's profile with its conversion: a threshold
// takes the value / 256, a factor its low 8 bits; the rest of the queue's
// profile and every other queue keep what the ADD wrote.
TEST_F(SwmxQosRed, FieldSetChangesOneFieldOfOneQueue)
{
    struct caseT {
        uint32_t parameter;
        uint32_t value;
        kitDropProfileT expected;
    };
    const caseT cases[] = {
        {305, 0x10A, {{100, 60, 20}, {120, 100, 60}, {1, 1, 1}, 10}},
        {306, 12800, {{50, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9}},
        {306, 255, {{0, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9}},
        {307, 25600, {{100, 60, 20}, {100, 100, 60}, {1, 1, 1}, 9}},
        {308, 257, {{100, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9}},
        {308, 0x203, {{100, 60, 20}, {120, 100, 60}, {3, 1, 1}, 9}},
        {309, 5120, {{100, 20, 20}, {120, 100, 60}, {1, 1, 1}, 9}},
        {310, 0x1000000, {{100, 60, 20}, {120, 0, 60}, {1, 1, 1}, 9}},  // kept to 16 bits
        {311, 7, {{100, 60, 20}, {120, 100, 60}, {1, 7, 1}, 9}},
        {312, 2560, {{100, 60, 10}, {120, 100, 60}, {1, 1, 1}, 9}},
        {313, 20480, {{100, 60, 20}, {120, 100, 80}, {1, 1, 1}, 9}},
        {314, 2, {{100, 60, 20}, {120, 100, 60}, {1, 1, 2}, 9}},
    };
    for (const caseT &c : cases) {
        ASSERT_EQ(Curve(RED_ADD, 2), 2);
        ASSERT_EQ(Field(c.parameter, 2, 2, c.value), 2) << c.parameter;
        EXPECT_TRUE(Same(Chip(1, 2), c.expected)) << c.parameter << " " << c.value << ": " << Show(Chip(1, 2));
        EXPECT_TRUE(Same(swmxQosDropProfile_f[1][2], c.expected)) << c.parameter;
        for (uint32_t q : {0u, 1u, 3u, 7u})
            EXPECT_TRUE(Same(Chip(1, q), DEFAULT_PROFILE)) << c.parameter << " queue " << q;
    }
}

TEST_F(SwmxQosRed, FieldSetsBuildOnEachOther)
{
    ASSERT_EQ(Curve(RED_ADD, 4), 2);
    ASSERT_EQ(Field(307, 4, 5, 51200), 2);
    ASSERT_EQ(Field(306, 4, 5, 40960), 2);
    const kitDropProfileT expected{{160, 60, 20}, {200, 100, 60}, {1, 1, 1}, 9};
    EXPECT_TRUE(Same(Chip(3, 5), expected)) << Show(Chip(3, 5));
}

TEST_F(SwmxQosRed, FieldSetOnACurveNeverAddedBuildsOnZeros)
{
    ASSERT_EQ(Field(313, 1, 0, 2560), 2);
    const kitDropProfileT expected{{0, 0, 0}, {0, 0, 10}, {0, 0, 0}, 0};
    EXPECT_TRUE(Same(Chip(0, 0), expected)) << Show(Chip(0, 0));
}

// Bad RED ids and queues are refused before the shadow or the kit is
// touched; a RED id is checked before the owner test in a SET, after it
// in an ADD.
TEST_F(SwmxQosRed, BadRequestsAreRefusedWithoutAKitCall)
{
    Errors();
    EXPECT_EQ(Curve(RED_ADD, 5), -398);
    EXPECT_NE(Console().find("swmxQosUpdate: REDID value is out of range 5, line "), std::string::npos);
    EXPECT_EQ(Curve(SWMX_QOS_DELETE, 5), -398);
    const std::string deleteLine = Console();
    EXPECT_NE(deleteLine.find("REDID value is out of range 5, line "), std::string::npos);
    EXPECT_EQ(deleteLine.find("swmxQosUpdate: REDID"), std::string::npos);
    EXPECT_EQ(Curve(RED_ADD, 0), -398);
    EXPECT_EQ(Curve(RED_ADD, NO_PORT), -398);
    EXPECT_NE(Console().find("swmxQosUpdate: Invalid RED ID 4294967293, line "), std::string::npos);
    EXPECT_EQ(Field(306, 5, 2, 12800), -398);

    for (uint32_t queue : {8u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Field(306, 1, queue, 12800), -198) << queue;
        EXPECT_NE(Console().find("invalid queue"), std::string::npos);
    }
    EXPECT_EQ(Send(SWMX_QOS_SET, NO_PORT, 306, nullptr, 1), -198);
    const swmxQosQueueValueT noWord{2, nullptr};
    EXPECT_EQ(Send(SWMX_QOS_SET, NO_PORT, 306, &noWord, 1), -198);
    EXPECT_TRUE(EgressCalls().empty());

    Dyn(0).globalConfigOwner = 0;
    EXPECT_EQ(Field(306, NO_PORT, 2, 12800), -398) << "the RED id first, on any device";
    EXPECT_EQ(Curve(RED_ADD, NO_PORT), 2) << "the owner first";
}

TEST_F(SwmxQosRed, KitRefusalsKeepTheShadowAsTheKitHoldsIt)
{
    SwitchKitCallFaultOnce("gtTxPortConfigTrafficClassDropProfileSet", GT_FAIL, 5);
    EXPECT_EQ(Curve(RED_ADD, 1), -300);
    for (uint32_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; ++q) {
        const bool written = q < 5;
        if (written)
            EXPECT_TRUE(Same(Chip(0, q), DEFAULT_PROFILE)) << q;
        EXPECT_EQ(Same(swmxQosDropProfile_f[0][q], DEFAULT_PROFILE), written) << q;
    }
    EXPECT_EQ(CallsOf({"gtTxPortConfigTrafficClassDropProfileSet"}).size(), 6u) << "the loop ends at the refusal";

    SwitchKitCallFaultOnce("gtTxPortConfigTrafficClassDropProfileSet", GT_FAIL, 0);
    EXPECT_EQ(Field(306, 1, 2, 12800), -300);
    EXPECT_TRUE(Same(swmxQosDropProfile_f[0][2], DEFAULT_PROFILE));
    EXPECT_TRUE(Same(Chip(0, 2), DEFAULT_PROFILE));
}

TEST_F(SwmxQosRed, FieldSetTraceIsSelectedByTheRedTag)
{
    ASSERT_EQ(Curve(RED_ADD, 2), 2);
    Extended("swmxQosRed");
    ASSERT_EQ(Field(306, 2, 2, 12800), 2);
    EXPECT_NE(Console().find("Configuring RED for drop queue 2 profile 2.\r\n  Param:306, value:12800"),
              std::string::npos);
    Extended("Configuring RED");
    ASSERT_EQ(Field(306, 2, 2, 12800), 2);
    EXPECT_EQ(Console().find("Configuring RED"), std::string::npos) << "the message's text is not the tag";
}

// SET 1202 on device 0's port 1: a RED id puts the port in RED mode bound
// to the curve's set; -1 in tail drop bound to the set of the default curve
// of its speed class.
TEST_F(SwmxQosRed, PortRedAndTailDrop)
{
    const absPortNumT port = Abs(0, 1);
    switchPortGet(port)->maxSpeedClass = 3;
    qosUnitDefaultRedSet(3, 2);
    uint32_t mode = 9;
    uint32_t set = 9;

    Extended("swmxQosRed");
    ASSERT_EQ(PortRed(port, 4), 2);
    ASSERT_EQ(SwitchKitTestPortDropGet(Lport(1), &mode, &set), GT_OK);
    EXPECT_EQ(mode, SWITCHKIT_DROP_MODE_RED);
    EXPECT_EQ(set, 3u);
    const uint32_t display = switchPortGet(port)->displayNum;
    EXPECT_NE(Console().find("Configuring port " + std::to_string(display) + " to use G-RED 4"), std::string::npos);

    ASSERT_EQ(PortRed(port, 0xFFFFFFFF), 2);
    ASSERT_EQ(SwitchKitTestPortDropGet(Lport(1), &mode, &set), GT_OK);
    EXPECT_EQ(mode, SWITCHKIT_DROP_MODE_TAIL);
    EXPECT_EQ(set, 1u) << "the default curve 2's set";
    EXPECT_NE(Console().find("to use Tail-drop RED 2"), std::string::npos);
}

TEST_F(SwmxQosRed, PortRedRefusals)
{
    const absPortNumT port = Abs(0, 1);
    switchPortGet(port)->maxSpeedClass = 3;
    for (uint32_t bad : {0u, 5u}) {
        EXPECT_EQ(PortRed(port, bad), -398) << bad;
        EXPECT_TRUE(EgressCalls().empty()) << bad;
    }
    EXPECT_EQ(Send(SWMX_QOS_SET, port, 1202, nullptr), -198);

    // No default curve for its speed class: refused after the port was
    // already put in tail drop.
    EXPECT_EQ(PortRed(port, 0xFFFFFFFF), -100);
    uint32_t mode = 9;
    uint32_t set = 9;
    ASSERT_EQ(SwitchKitTestPortDropGet(Lport(1), &mode, &set), GT_OK);
    EXPECT_EQ(mode, SWITCHKIT_DROP_MODE_TAIL);
    EXPECT_TRUE(CallsOf({"gtTxPortBindPortToDropProfileSet"}).empty());

    // A refused binding leaves the new mode.
    SwitchKitCallFaultOnce("gtTxPortBindPortToDropProfileSet", GT_FAIL, 0);
    EXPECT_EQ(PortRed(port, 2), -300);
    ASSERT_EQ(SwitchKitTestPortDropGet(Lport(1), &mode, &set), GT_OK);
    EXPECT_EQ(mode, SWITCHKIT_DROP_MODE_RED);
}

}  // namespace
