// The ping MIB's control and results: the refusals of each set phase, the
// control's value while a ping runs, and the results of the latest run as
// row 2 keeps them.
#include "ping_mib_fixture.h"

namespace {

using pingMibControlTest = pingMibTest;

constexpr int32_t BAD_VALUE = SNMP_ERR_BAD_VALUE;
constexpr int32_t INCONSISTENT = PING_MIB_ERR_INCONSISTENT;

snmpTestBindingT control(int32_t value)
{
    return pingMibInteger(pingMibControlOid(), value);
}

TEST_F(pingMibControlTest, AStartWithoutADestinationIsInconsistent)
{
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_STOP);
    ASSERT_EQ(pingMibRow_g.destinationSet, 0);
    const snmpTestAnswerT answer = Ask(SNMP_BER_SET_REQUEST, {control(PING_MIB_CONTROL_START)});
    EXPECT_EQ(answer.errorStatus, INCONSISTENT);
    EXPECT_EQ(answer.errorIndex, 1);
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_STOP);
    EXPECT_EQ(pingMibProbe_g, nullptr);
    // A type written in the same request takes the destination away again;
    // SNMPv1 hears badValue.
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                   pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 2})}),
              0);
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                   control(PING_MIB_CONTROL_START)}),
              INCONSISTENT);
    EXPECT_EQ(pingMibRow_g.destinationSet, 1);
    EXPECT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                   control(PING_MIB_CONTROL_START)},
                  SNMP_VERSION_1),
              BAD_VALUE);
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_STOP);
}

TEST_F(pingMibControlTest, TheControlTakesOnlyTheChangeOfState)
{
    const struct {
        const char *what;
        bool running;
        snmpTestBindingT binding;
        int32_t status;
    } cases[] = {
        {"start while running", true, control(PING_MIB_CONTROL_START), BAD_VALUE},
        {"stop while idle", false, control(PING_MIB_CONTROL_STOP), BAD_VALUE},
        {"0", false, control(0), BAD_VALUE},
        {"3 while running", true, control(3), BAD_VALUE},
        {"a string", false, pingMibOctets(pingMibControlOid(), {1}), static_cast<int32_t>(SNMP_ERR_WRONG_TYPE)},
        {"row 2 while running", true, pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), 2), BAD_VALUE},
    };
    for (const auto &c : cases) {
        pingMibRow_g.result->active = c.running ? 1 : 0;
        EXPECT_EQ(GetInteger(pingMibControlOid()), c.running ? PING_MIB_CONTROL_START : PING_MIB_CONTROL_STOP)
            << c.what;
        EXPECT_EQ(Set({c.binding}), c.status) << c.what;
        EXPECT_EQ(pingMibIsRunning(), c.running ? 1u : 0u) << c.what;
    }
    pingMibRow_g.result->active = 0;
}

// The results are those row 2 took from the latest run's session: the
// minimum is 0 while no reply came, the average the total over the replies.
TEST_F(pingMibControlTest, ResultsReadTheLatestRun)
{
    const struct {
        uint32_t sent, received, minimum, maximum, total;
        std::vector<int32_t> read;  // sent, received, minimum, average, maximum
    } cases[] = {
        {3, 3, 1, 5, 9, {3, 3, 1, 3, 5}},
        {5, 2, 4, 9, 13, {5, 2, 4, 6, 9}},
        {4, 0, PING_RTT_NONE, 0, 0, {4, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        pingResultT &result = *pingMibRow_g.result;
        result.sent = c.sent;
        result.received = c.received;
        result.rttMinimum = c.minimum;
        result.rttMaximum = c.maximum;
        result.rttTotal = c.total;
        std::vector<int32_t> read;
        for (uint32_t n = PING_MIB_RES_SENT; n <= PING_MIB_RES_RTT_MAX; ++n) {
            const snmpTestAnswerBindingT binding = Get(pingMibResultOid(n));
            EXPECT_EQ(binding.type, SNMP_TYPE_INTEGER);
            read.push_back(binding.integer);
        }
        EXPECT_EQ(read, c.read) << c.sent << "/" << c.received;
    }
    // A fresh row has run nothing.
    pingMibInit();
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_SENT)), 0);
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_RTT_MIN)), 0);
    EXPECT_EQ(pingMibRow_g.result->rttMinimum, PING_RTT_NONE);
}

}  // namespace
