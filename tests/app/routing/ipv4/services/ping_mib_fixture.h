// The ping MIB as a manager reaches it: SNMPv2c (or v1) requests encoded,
// processed by the agent against the system's MIB tree with the ping
// objects registered, and the answers read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "ping.h"
#include "pingmibint.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "sys.h"
#include "utltimer.h"
#include "utltimerint.h"

using pingMibOidT = std::vector<uint32_t>;

// The OID of an object below the ping branch.
inline pingMibOidT pingMibOid(std::initializer_list<uint32_t> tail)
{
    pingMibOidT oid(PING_MIB_BRANCH, PING_MIB_BRANCH + PING_MIB_BRANCH_LENGTH);
    oid.insert(oid.end(), tail);
    return oid;
}

inline pingMibOidT pingMibColumn(uint32_t column, uint32_t row) { return pingMibOid({1, 1, column, row}); }
inline pingMibOidT pingMibControlOid() { return pingMibOid({PING_MIB_CONTROL, 0}); }
inline pingMibOidT pingMibResultOid(uint32_t n) { return pingMibOid({PING_MIB_RESULTS, n, 0}); }

inline snmpTestBindingT pingMibInteger(pingMibOidT name, int32_t value)
{
    return {std::move(name), snmpTestInteger(value), {}};
}

inline snmpTestBindingT pingMibOctets(pingMibOidT name, std::vector<uint8_t> octets)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    return {std::move(name), value, std::move(octets)};
}

inline snmpTestBindingT pingMibGauge(pingMibOidT name, uint32_t pattern)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_GAUGE32;
    value.u.unsigned32 = pattern;
    return {std::move(name), value, {}};
}

class pingMibTest : public ::testing::Test {
protected:
    static constexpr uint32_t WRITE = SNMP_ACCESS_WRITE_BIT | 1;

    static void SetUpTestSuite()
    {
        static bool initialised = false;
        if (!initialised) {
            monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
            sysUtilitiesInitialise();
            // The module starts after the system's MIB tree exists.
            snmpMibInit();
            pingInit();
            initialised = true;
        }
    }

    void SetUp() override
    {
        snmpMibInit();
        snmpPktInit();
        snmpCountersInit();
        snmpAnswerSenderSet(capture);
        DefaultsSet();
        pingMibInit();
        snmpTrapRecordedTake();
    }

    void TearDown() override
    {
        if (pingMibIsRunning() != 0)
            Set({pingMibInteger(pingMibControlOid(), PING_MIB_CONTROL_STOP)});
        snmpAnswerSenderSet(nullptr);
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        snmpMibTreeCreate();
    }

    // The SET PING defaults as the module starts with them.
    static void DefaultsSet()
    {
        pingSessionT &d = pingDefaults_g;
        d.type = PING_ADDR_NONE;
        d.destination = pingAddrT{};
        d.destinationSet = 0;
        d.destinationIsIpv6 = 0;
        d.number = 5;
        d.length = 24;
        d.timeout = 1;
        d.delay = 1;
        d.tos = 0;
        d.screenOutput = 1;
        d.patternNotSet = 1;
        d.pattern = 0;
        d.hostName[0] = '\0';
    }

    // One request through the agent's processing: the answer read back.
    static snmpTestAnswerT Ask(uint8_t pduType, const std::vector<snmpTestBindingT> &bindings,
                               uint32_t version = SNMP_VERSION_2C)
    {
        const snmpTestRequestFieldsT fields{version, "private", pduType, 0x5801, 0, 0};
        snmpTestAnswerT answer{};
        snmpRequestT *request = snmpTestRequest(snmpTestMessage(fields, bindings), WRITE);
        EXPECT_NE(request, nullptr);
        if (request == nullptr)
            return answer;
        Sent().clear();
        if (version == SNMP_VERSION_1)
            snmpV1RequestProcess(request);
        else
            snmpV2RequestProcess(request);
        EXPECT_EQ(Sent().size(), 1u);
        if (Sent().size() == 1) {
            EXPECT_TRUE(snmpTestAnswerDecode(Sent()[0], &answer));
        }
        return answer;
    }

    // A SetRequest: its error status (the index is that of the first binding
    // refused, checked by the callers that care).
    static int32_t Set(const std::vector<snmpTestBindingT> &bindings, uint32_t version = SNMP_VERSION_2C)
    {
        return Ask(SNMP_BER_SET_REQUEST, bindings, version).errorStatus;
    }

    // A GetRequest of one object: its answer binding.
    static snmpTestAnswerBindingT Get(const pingMibOidT &name)
    {
        const snmpTestAnswerT answer = Ask(SNMP_BER_GET_REQUEST, {{name, snmpTestNull(), {}}});
        EXPECT_EQ(answer.errorStatus, 0);
        return answer.bindings.size() == 1 ? answer.bindings[0] : snmpTestAnswerBindingT{};
    }

    static int32_t GetInteger(const pingMibOidT &name) { return Get(name).integer; }

    // Row 2 with an IP destination and the run's parameters.
    static void RowTwoSet(uint32_t number, uint32_t delay, uint32_t timeout)
    {
        ASSERT_EQ(Set({pingMibInteger(pingMibColumn(PING_MIB_COL_TYPE, 2), PING_ADDR_IP),
                       pingMibOctets(pingMibColumn(PING_MIB_COL_DESTINATION, 2), {198, 18, 1, 2}),
                       pingMibInteger(pingMibColumn(PING_MIB_COL_NUMBER, 2), static_cast<int32_t>(number)),
                       pingMibInteger(pingMibColumn(PING_MIB_COL_DELAY, 2), static_cast<int32_t>(delay)),
                       pingMibInteger(pingMibColumn(PING_MIB_COL_TIMEOUT, 2), static_cast<int32_t>(timeout))}),
                  0);
    }

    // One 100 ms tick of the timers.
    static void Tick()
    {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        // Each step runs a bounded number of callbacks; a few steps run all
        // that one tick makes due here.
        for (int step = 0; step < 4; ++step)
            utlTimerProcess();
    }

    static std::vector<std::vector<uint8_t>> &Sent()
    {
        static std::vector<std::vector<uint8_t>> sent;
        return sent;
    }

    static void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
    {
        Sent().emplace_back(data, data + length);
    }
};
