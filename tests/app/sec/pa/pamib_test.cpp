// Port authentication over SNMP through the agent's MIB registry: the PAE
// MIB's tables walked over every port record, its writes and their range
// checks, the system authentication control, and the private tables with
// their port and supplicant rows, written through the SET PORTAUTH PORT
// handlers.
#include "pamib_fixture.h"

namespace {

using paMibTest = paMibFixture;

// Every port record, whatever its role, in ifIndex order; the capabilities
// are the role's number as one byte; a getnext from an ifIndex without a
// record leaves the column.
TEST_F(paMibTest, StandardColumnsWalkEveryPortRecord)
{
    PortOf(2)->role = PA_ROLE_BOTH;
    const oidT capabilities = Pae({1, 2, 1, 3});
    std::vector<oidT> expected;
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port))
        expected.push_back({port->ifIndex});
    ASSERT_GE(expected.size(), 24u);
    EXPECT_EQ(Walk(capabilities), expected);
    EXPECT_EQ(String(With(capabilities, {IfIndex(2)})), std::string(1, '\x03'));
    EXPECT_EQ(String(With(capabilities, {IfIndex(3)})), std::string(1, '\x00'));
    EXPECT_EQ(Number(With(Pae({1, 2, 1, 2}), {IfIndex(3)})), 1u);

    PortOf(4)->authStats.eapolStartFramesRx = 7;
    EXPECT_EQ(Number(With(Pae({2, 2, 1, 3}), {IfIndex(4)})), 7u);
    PortOf(4)->suppStats.eapolLogoffFramesTx = 9;
    EXPECT_EQ(Number(With(Pae({3, 2, 1, 4}), {IfIndex(4)})), 9u);
    EXPECT_EQ(String(With(Pae({2, 2, 1, 12}), {IfIndex(4)})), std::string(6, '\xff'));

    uint32_t missing = 1;
    while (paPortGet(missing) != nullptr)
        ++missing;
    const snmpVarBindT after = Next(With(Pae({2, 1, 1, 1}), {missing}));
    EXPECT_EQ(NameOf(after), With(Pae({2, 1, 1, 2}), {expected.front()[0]}));

    snmpVarBindT bad = Binding(With(Pae({2, 1, 1, 1}), {IfIndex(1), 0}));
    EXPECT_EQ(snmpMibObjectAccess(&bad, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(bad.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

// Writes are checked as the commands' ranges are; a refused write leaves
// the record as it was.
TEST_F(paMibTest, StandardWritesCheckTypeAndRange)
{
    struct caseT {
        oidT column;
        snmpValueT value;
        uint32_t status;
        uint32_t paPortT::*field;
        uint32_t stored;
    };
    const caseT cases[] = {
        {{2, 1, 1, 7}, Gauge(0), SNMP_ERR_NONE, &paPortT::quietPeriod, 0},
        {{2, 1, 1, 8}, Gauge(0), SNMP_ERR_WRONG_VALUE, &paPortT::txPeriod, 30},
        {{2, 1, 1, 9}, Gauge(61), SNMP_ERR_WRONG_VALUE, &paPortT::suppTimeout, 30},
        {{2, 1, 1, 10}, Gauge(60), SNMP_ERR_NONE, &paPortT::serverTimeout, 60},
        {{2, 1, 1, 11}, Gauge(11), SNMP_ERR_WRONG_VALUE, &paPortT::maxReq, 2},
        {{2, 1, 1, 12}, Gauge(86401), SNMP_ERR_WRONG_VALUE, &paPortT::reAuthPeriod, 3600},
        {{2, 1, 1, 12}, Integer(100), SNMP_ERR_WRONG_TYPE, &paPortT::reAuthPeriod, 3600},
        {{2, 1, 1, 13}, Integer(-1), SNMP_ERR_WRONG_VALUE, &paPortT::reAuthEnabled, PA_FALSE},
        {{2, 1, 1, 13}, Integer(1), SNMP_ERR_NONE, &paPortT::reAuthEnabled, PA_TRUE},
        {{2, 1, 1, 14}, Integer(1), SNMP_ERR_NOT_WRITABLE, &paPortT::keyTxEnabled, PA_FALSE},
        {{2, 1, 1, 6}, Integer(4), SNMP_ERR_WRONG_VALUE, &paPortT::portControl, PA_CONTROL_FORCE_AUTH},
        {{3, 1, 1, 2}, Gauge(0), SNMP_ERR_NONE, &paPortT::heldPeriod, 0},
        {{3, 1, 1, 3}, Gauge(61), SNMP_ERR_WRONG_VALUE, &paPortT::authPeriod, 30},
        {{3, 1, 1, 5}, Gauge(10), SNMP_ERR_NONE, &paPortT::maxStart, 10},
        {{3, 1, 1, 1}, Integer(1), SNMP_ERR_NOT_WRITABLE, &paPortT::suppPaeState, PA_SUPP_PAE_DISCONNECTED},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(Set(With(Pae(c.column), {IfIndex(5)}), c.value), c.status) << c.column[3];
        EXPECT_EQ(PortOf(5)->*c.field, c.stored) << c.column[3];
    }
    uint32_t missing = 1;
    while (paPortGet(missing) != nullptr)
        ++missing;
    snmpVarBindT binding = Binding(With(Pae({2, 1, 1, 7}), {missing}));
    const snmpMibObjectT *object = nullptr;
    EXPECT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    object = binding.descriptor;
    ASSERT_NE(object, nullptr);
    const snmpValueT value = Gauge(5);
    EXPECT_EQ(object->setFunction(object, &binding, &value, SNMP_SET_CHECK), SNMP_ERR_GEN);
}

// The control in force takes the written value and the machines act on it
// at once; the configured control stays. initialize 2 does nothing, 1 runs
// the pulse.
TEST_F(paMibTest, ControlAndInitializeWritesRunTheMachines)
{
    EXPECT_NE(Run("enable portauth").find("802.1X has been enabled"), std::string::npos);
    Ok("enable portauth port=1 type=authenticator");
    paPortT *port = PortOf(1);
    ifOperStatusSet(port->ifIndex, 1);
    paPortMachinesRun(port, 0);
    const uint32_t configured = port->configuredControl;
    ASSERT_NE(port->authPaeState, PA_AUTH_PAE_FORCEUNAUTH);
    EXPECT_EQ(Set(With(Pae({2, 1, 1, 6}), {port->ifIndex}), Integer(PA_CONTROL_FORCE_UNAUTH)), SNMP_ERR_NONE);
    EXPECT_EQ(port->authPaeState, PA_AUTH_PAE_FORCEUNAUTH);
    EXPECT_EQ(port->portControl, PA_CONTROL_FORCE_UNAUTH);
    EXPECT_EQ(port->configuredControl, configured);
    EXPECT_EQ(Number(With(Pae({2, 1, 1, 6}), {port->ifIndex})), PA_CONTROL_FORCE_UNAUTH);

    EXPECT_EQ(Set(With(Pae({2, 1, 1, 6}), {port->ifIndex}), Integer(PA_CONTROL_AUTO)), SNMP_ERR_NONE);
    const uint32_t state = port->authPaeState;
    port->reAuthCount = 2;
    EXPECT_EQ(Set(With(Pae({1, 2, 1, 4}), {port->ifIndex}), Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(port->reAuthCount, 2u);
    EXPECT_EQ(port->authPaeState, state);
    // INITIALIZE zeroes the count, and CONNECTING, which follows it, counts one.
    EXPECT_EQ(Set(With(Pae({1, 2, 1, 4}), {port->ifIndex}), Integer(1)), SNMP_ERR_NONE);
    EXPECT_EQ(port->reAuthCount, 1u);
    EXPECT_EQ(port->initialize, PA_FALSE);
}

TEST_F(paMibTest, SystemAuthControlEnablesAndDisablesTheDevice)
{
    const oidT control = Pae({1, 1, 0});
    EXPECT_EQ(Number(control), PA_SYSTEM_DISABLED);
    EXPECT_EQ(Set(control, Integer(1)), SNMP_ERR_NONE);
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_ENABLED);
    EXPECT_EQ(Set(control, Integer(3)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set(control, Gauge(2)), SNMP_ERR_WRONG_TYPE);
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_ENABLED);
    EXPECT_EQ(Set(control, Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(Number(control), PA_SYSTEM_DISABLED);
}

// A port row, then the port's supplicants in ascending MAC order; a
// single-supplicant port only its port row with its supplicant's MAC;
// ports with role none or supplicant never.
TEST_F(paMibTest, PrivateRowsArePortRowsThenTheirSupplicants)
{
    Ok("enable portauth port=2 type=authenticator");
    Ok("enable portauth port=3 type=supplicant");
    Ok("enable portauth port=4 type=authenticator mode=multi");
    const uint32_t single = IfIndex(2);
    const uint32_t multi = IfIndex(4);
    PortOf(2)->suppMac[5] = 0x42;
    const std::vector<uint8_t> high = Mac(0x0201);
    const std::vector<uint8_t> low = Mac(0x0105);
    ASSERT_NE(paAttachedSuppCreate(multi, high.data()), nullptr);
    ASSERT_NE(paAttachedSuppCreate(multi, low.data()), nullptr);
    auto index = [](uint32_t ifIndex, const std::vector<uint8_t> &mac) {
        oidT row{ifIndex};
        row.insert(row.end(), mac.begin(), mac.end());
        return row;
    };
    const std::vector<uint8_t> zero(6, 0);
    const std::vector<oidT> expected = {index(single, zero), index(multi, zero), index(multi, low),
                                        index(multi, high)};
    EXPECT_EQ(Walk(Own({1, 2, 1, 6})), expected);
    EXPECT_EQ(String(With(Own({1, 2, 1, 6}), index(single, zero))), std::string("\0\0\0\0\0\x42", 6));
    EXPECT_EQ(String(With(Own({1, 2, 1, 6}), index(multi, low))), std::string(low.begin(), low.end()));
    // A next from only the ifIndex of the multi port gives its first supplicant.
    EXPECT_EQ(NameOf(Next(With(Own({2, 1, 1, 17}), {multi}))), With(Own({2, 1, 1, 17}), index(multi, low)));
    EXPECT_EQ(String(With(Own({2, 1, 1, 20}), index(single, zero))), "None");
    EXPECT_EQ(String(With(Own({2, 1, 1, 15}), index(multi, low))), "None");
    EXPECT_EQ(Number(With(Own({2, 1, 1, 18}), index(single, zero))), PA_TRUE);
    paAttachedSuppFind(multi, low.data())->authStats.eapolRespFramesRx = 3;
    EXPECT_EQ(Number(With(Own({2, 2, 1, 6}), index(multi, low))), 3u);
    EXPECT_EQ(Number(With(Own({2, 2, 1, 6}), index(multi, zero))), 0u);

    // The VLAN columns read as names, while the notification carries the VIDs.
    MakeVlan(10, "ten");
    paPortT *port = PortOf(2);
    port->vlanBefore = 1;
    port->vlanAfter = 10;
    port->trap = PA_TRAP_BOTH;
    EXPECT_EQ(String(With(Own({2, 1, 1, 15}), index(single, zero))), vlanGetVlanPt(1)->name);
    EXPECT_EQ(String(With(Own({2, 1, 1, 16}), index(single, zero))), "ten");
    Traps();
    paLogAuthSuccess(port, nullptr);
    const std::vector<snmpTrapRecordT> traps = Traps();
    ASSERT_EQ(traps.size(), 1u);
    ASSERT_EQ(traps[0].strings.size(), 5u);
    EXPECT_EQ(std::string(traps[0].strings[2].begin(), traps[0].strings[2].end()), "1");
    EXPECT_EQ(std::string(traps[0].strings[3].begin(), traps[0].strings[3].end()), "10");
    const snmpOidT &name = traps[0].bindings[3].name;
    EXPECT_EQ(oidT(name.subIds, name.subIds + name.count), With(Own({2, 1, 1, 16}), {single, 0, 0, 0, 0, 0, 0x42}));
}

// Writes go through the SET PORTAUTH PORT handlers: their checks refuse as
// the command line does, and a refused write changes nothing.
TEST_F(paMibTest, PrivateWritesMeetTheCommandsChecks)
{
    Ok("enable portauth port=2 type=authenticator");
    Ok("enable portauth port=4 type=authenticator mode=multi");
    MakeVlan(10, "guests");
    const uint32_t single = IfIndex(2);
    const uint32_t multi = IfIndex(4);
    const std::vector<uint8_t> mac = Mac(7);
    ASSERT_NE(paAttachedSuppCreate(multi, mac.data()), nullptr);
    const oidT singleRow = {single, 0, 0, 0, 0, 0, 0};
    const oidT multiRow = {multi, 0, 0, 0, 0, 0, 0};
    const oidT suppRow = {multi, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
    const oidT strangerRow = {multi, 2, 0, 0, 0, 0, 9};

    EXPECT_EQ(Set(With(Own({2, 1, 1, 8}), singleRow), Gauge(0)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 9}), singleRow), Gauge(61)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 22}), singleRow), Integer(5)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(PortOf(2)->txPeriod, 30u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 8}), singleRow), Gauge(12)), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(2)->txPeriod, 12u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 22}), singleRow), Integer(PA_TRAP_BOTH)), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(2)->trap, PA_TRAP_BOTH);

    // The guest VLAN by name, cleared by "none"; no such VLAN, or a guest
    // VLAN on a multi-supplicant port, is refused.
    EXPECT_EQ(Set(With(Own({2, 1, 1, 20}), singleRow), Text("guests")), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(2)->guestVid, 10u);
    EXPECT_EQ(String(With(Own({2, 1, 1, 20}), singleRow)), "guests");
    EXPECT_EQ(Set(With(Own({2, 1, 1, 20}), singleRow), Text("nosuch")), SNMP_ERR_WRONG_VALUE);
    // Refused in the check phase, before any binding of a request is carried out.
    {
        snmpVarBindT binding = Binding(With(Own({2, 1, 1, 20}), singleRow));
        ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C), SNMP_ERR_NONE);
        const snmpValueT text = Text("nosuch");
        EXPECT_EQ(binding.descriptor->setFunction(binding.descriptor, &binding, &text, SNMP_SET_CHECK),
                  SNMP_ERR_WRONG_VALUE);
    }
    EXPECT_EQ(PortOf(2)->guestVid, 10u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 20}), singleRow), Text("none")), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(2)->guestVid, 0u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 20}), multiRow), Text("guests")), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(PortOf(4)->guestVid, 0u);

    // A supplicant row of the multi-supplicant port; a MAC it does not hold
    // is no row there, while a single-supplicant port's MAC is not looked at.
    EXPECT_EQ(Set(With(Own({2, 1, 1, 7}), suppRow), Gauge(5)), SNMP_ERR_NONE);
    EXPECT_EQ(paAttachedSuppFind(multi, mac.data())->quietPeriod, 5u);
    EXPECT_EQ(PortOf(4)->quietPeriod, 60u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 7}), strangerRow), Gauge(5)), SNMP_ERR_GEN);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 7}), {single, 2, 0, 0, 0, 0, 9}), Gauge(9)), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(2)->quietPeriod, 9u);
    EXPECT_EQ(Set(With(Own({2, 1, 1, 21}), multiRow), Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(4)->mibReset, PA_OFF);
}

// A request with a write the command refuses fails before any of its
// writes is carried out, since the agent cannot undo a committed binding;
// a request of writes the command takes carries them all out.
TEST_F(paMibTest, ARequestWithARefusedWriteChangesNothing)
{
    Ok("enable portauth port=4,6 type=authenticator mode=multi");
    Ok("set portauth port=6 type=authenticator vlanassignment=disabled");
    MakeVlan(10, "guests");
    MakeVlan(20, "tagged", {}, {6});
    const std::vector<uint8_t> mac = Mac(7);
    paAttachedSuppT *attached = paAttachedSuppCreate(IfIndex(6), mac.data());
    ASSERT_NE(attached, nullptr);
    const oidT portRow = {IfIndex(4), 0, 0, 0, 0, 0, 0};
    const oidT suppRow = {IfIndex(6), mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]};
    struct caseT {
        const char *what;
        oidT row;
        snmpTestBindingT refused;
        const uint32_t *quietPeriod;
    };
    const caseT cases[] = {
        {"no guest VLAN on a multi-supplicant port", portRow, Write(With(Own({2, 1, 1, 20}), portRow), "guests"),
         &PortOf(4)->quietPeriod},
        {"no VLAN assignment on a port in two VLANs", suppRow, Write(With(Own({2, 1, 1, 18}), suppRow), Integer(1)),
         &attached->quietPeriod},
    };
    for (const caseT &c : cases) {
        const uint32_t before = *c.quietPeriod;
        const snmpSetResultT result = SetRequest({Write(With(Own({2, 1, 1, 7}), c.row), Gauge(5)), c.refused});
        EXPECT_EQ(result.errorIndex, 2u) << c.what;
        EXPECT_EQ(result.errorStatus, SNMP_ERR_WRONG_VALUE) << c.what;
        EXPECT_EQ(*c.quietPeriod, before) << c.what;
    }
    const snmpSetResultT result = SetRequest(
        {Write(With(Own({2, 1, 1, 7}), portRow), Gauge(5)), Write(With(Own({2, 1, 1, 8}), suppRow), Gauge(12))});
    EXPECT_EQ(result.errorStatus, SNMP_ERR_NONE);
    EXPECT_EQ(PortOf(4)->quietPeriod, 5u);
    EXPECT_EQ(attached->txPeriod, 12u);
}
}  // namespace
