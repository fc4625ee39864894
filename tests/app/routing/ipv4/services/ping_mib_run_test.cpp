// The SNMP ping run in the echo engine: the session of owner 15 made from
// row 2, the completion timer that ends the run after the requests'
// spacing and the last timeout, the results and settings row 2 takes back,
// the trap and a stop.
#include "ping_mib_fixture.h"

namespace {

class pingMibRunTest : public pingMibTest {
protected:
    static pingSessionT *SnmpSession()
    {
        uint32_t create = 0;
        return pingSessionGet(PING_OWNER_SNMP, &create);
    }

    // The session's result as the engine would have counted the replies.
    static void RepliesCount(uint32_t sent, uint32_t received, uint32_t minimum, uint32_t maximum,
                             uint32_t total)
    {
        pingSessionT *session = SnmpSession();
        ASSERT_NE(session, nullptr);
        pingResultT &result = *session->result;
        result.sent = sent;
        result.received = received;
        result.rttMinimum = minimum;
        result.rttMaximum = maximum;
        result.rttTotal = total;
    }
};

TEST_F(pingMibRunTest, APingOfThreeRunsUnderOwner15AndEndsFourSecondsAfterItsStart)
{
    RowTwoSet(3, 1, 2);
    ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_LENGTH, 2), 2),
                   pingMibInteger(pingMibColumn(PING_MIB_COL_TRAP, 2), PING_MIB_TRAP_YES)}),
              0);
    ASSERT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_START)}), 0);
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_START);
    const pingSessionT *session = SnmpSession();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->type, PING_ADDR_IP);
    EXPECT_EQ(session->destination.ipv4, 0xC6120102u);
    EXPECT_EQ(session->destinationSet, 1);
    EXPECT_EQ(session->number, 3u);
    EXPECT_EQ(session->delay, 1u);
    EXPECT_EQ(session->timeout, 2);
    EXPECT_EQ(session->length, PING_MIB_LENGTH_MIN);
    EXPECT_EQ(session->screenOutput, 0);
    ASSERT_NE(pingMibProbe_g, nullptr);
    EXPECT_EQ(pingMibProbe_g->owner, PING_OWNER_SNMP);
    EXPECT_EQ(pingMibProbe_g->session, session);
    // A second start while it runs.
    EXPECT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_START)}),
              static_cast<int32_t>(SNMP_ERR_BAD_VALUE));

    RepliesCount(3, 3, 1, 3, 6);
    // The results are the previous run's until this one ends.
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_SENT)), 0);
    for (int tick = 0; tick < 39; ++tick)
        Tick();
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_START);
    Tick();
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_STOP);
    EXPECT_EQ(SnmpSession(), nullptr);
    EXPECT_EQ(pingMibProbe_g, nullptr);
    const std::vector<int32_t> expected = {3, 3, 1, 2, 3};
    std::vector<int32_t> read;
    for (uint32_t n = PING_MIB_RES_SENT; n <= PING_MIB_RES_RTT_MAX; ++n)
        read.push_back(GetInteger(pingMibResultOid(n)));
    EXPECT_EQ(read, expected);

    // The trap of completion, without bindings.
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 1u);
    EXPECT_EQ(traps[0].number, PING_MIB_TRAP_COMPLETE);
    EXPECT_TRUE(traps[0].bindings.empty());
    ASSERT_GE(traps[0].trap.count, 2u);
    EXPECT_EQ(traps[0].trap.subIds[traps[0].trap.count - 2], PING_MODULE_ID);
    EXPECT_EQ(traps[0].trap.subIds[traps[0].trap.count - 1], 0u);

    // Row 2 starts over from row 1.
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2)), 5);
    EXPECT_EQ(GetInteger(pingMibColumn(PING_MIB_COL_TRAP, 2)), PING_MIB_TRAP_NO);
    EXPECT_TRUE(Get(pingMibColumn(PING_MIB_COL_DESTINATION, 2)).octets.empty());
    EXPECT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_START)}),
              static_cast<int32_t>(PING_MIB_ERR_INCONSISTENT));
}

TEST_F(pingMibRunTest, AStopEndsTheRunAtOnceAndKeepsWhatItCounted)
{
    RowTwoSet(100, 1, 1);
    ASSERT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_START)}), 0);
    RepliesCount(4, 3, 2, 8, 15);
    ASSERT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_STOP)}), 0);
    EXPECT_EQ(GetInteger(pingMibControlOid()), PING_MIB_CONTROL_STOP);
    EXPECT_EQ(SnmpSession(), nullptr);
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_SENT)), 4);
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_RTT_AVERAGE)), 5);
    // No trap was asked for, and the stopped timer never fires.
    for (int tick = 0; tick < 1100; ++tick)
        Tick();
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    EXPECT_EQ(GetInteger(pingMibResultOid(PING_MIB_RES_SENT)), 4);
    // A new run clears the results as it starts.
    RowTwoSet(1, 0, 1);
    ASSERT_EQ(Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_START)}), 0);
    EXPECT_EQ(pingMibRow_g.result->sent, 0u);
    EXPECT_EQ(pingMibRow_g.result->rttMinimum, PING_RTT_NONE);
    ASSERT_NE(pingMibProbe_g, nullptr);
    EXPECT_EQ(utlTimerRemainingGet(&pingMibProbe_g->timer), 10u);
}

}  // namespace
