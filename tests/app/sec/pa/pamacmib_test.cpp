// The MAC-based tables of the private MIB through the agent's registry: the
// default rows of the enabled ports and their supplicants' rows in order,
// the writes through the SET PORTAUTH=MACBASED handlers with their checks,
// and the notification as each trap setting lets it go.
#include "pamacint.h"
#include "pamib_fixture.h"

namespace {

constexpr uint8_t MAC_A_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03};
constexpr uint8_t MAC_B_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x04};

class pamacMibTest : public paMibFixture {
protected:
    void SetUp() override
    {
        paMibFixture::SetUp();
        const std::string text = Run("enable portauth=macbased");
        ASSERT_NE(text.find("MAC Based Authentication has been enabled"), std::string::npos) << text;
    }
    static oidT Row(uint32_t display, const uint8_t *mac = nullptr)
    {
        oidT row{IfIndex(display)};
        for (uint32_t i = 0; i < 6; ++i)
            row.push_back(mac != nullptr ? mac[i] : 0);
        return row;
    }
    static pamacSuppT *Supp(uint32_t display, const uint8_t *mac)
    {
        return pamacSuppFind(pamacPortFind(IfIndex(display)), mac);
    }
};

// The default row of every enabled port, then its supplicants in MAC
// order; a port without MAC-based authentication has a default row for a
// get only.
TEST_F(pamacMibTest, DefaultRowsThenSupplicantsOfTheEnabledPorts)
{
    Ok("enable portauth=macbased port=1,3");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-04 quietperiod=5");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=7");
    const std::vector<oidT> expected = {Row(1), Row(1, MAC_A_f), Row(1, MAC_B_f), Row(3)};
    EXPECT_EQ(Walk(Own({4, 1, 1, 4})), expected);
    EXPECT_EQ(Walk(Own({5, 1, 1, 5})), expected);
    EXPECT_EQ(Number(With(Own({5, 1, 1, 5}), Row(1, MAC_A_f))), 7u);
    EXPECT_EQ(Number(With(Own({5, 1, 1, 5}), Row(1))), 60u);
    EXPECT_EQ(String(With(Own({4, 1, 1, 4}), Row(1, MAC_B_f))), std::string(MAC_B_f, MAC_B_f + 6));
    EXPECT_EQ(String(With(Own({5, 1, 1, 8}), Row(1))), "n/a");
    EXPECT_EQ(String(With(Own({5, 1, 1, 9}), Row(1, MAC_A_f))), "None");
    EXPECT_EQ(Number(With(Own({5, 1, 1, 2}), Row(3))), PAMAC_BACKEND_INITIALISE);
    EXPECT_EQ(Number(With(Own({5, 1, 1, 10}), Row(3))), PA_REASON_NEVER);
    // Port 2 has no MAC-based authentication: a get of its default row only.
    EXPECT_EQ(Number(With(Own({5, 1, 1, 4}), Row(2))), PA_CONTROL_AUTO);
    // A next from the ifIndex alone: the port's first supplicant.
    EXPECT_EQ(NameOf(Next(With(Own({5, 1, 1, 4}), {IfIndex(1)}))), With(Own({5, 1, 1, 4}), Row(1, MAC_A_f)));
    snmpVarBindT none = Binding(With(Own({5, 1, 1, 4}), Row(3, MAC_A_f)));
    EXPECT_EQ(snmpMibObjectAccess(&none, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(none.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);
}

// Writes meet the command's checks: the ranges, an existing supplicant, a
// port-level control that reaches every supplicant without its own.
TEST_F(pamacMibTest, WritesGoThroughTheSetHandlers)
{
    Ok("enable portauth=macbased port=1");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=7");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-04 control=unauthorised");
    EXPECT_EQ(Set(With(Own({5, 1, 1, 6}), Row(1, MAC_A_f)), Gauge(0)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set(With(Own({5, 1, 1, 14}), Row(1)), Integer(5)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(Set(With(Own({5, 1, 1, 5}), Row(1)), Integer(5)), SNMP_ERR_WRONG_TYPE);
    EXPECT_EQ(Set(With(Own({5, 1, 1, 3}), Row(1)), Integer(1)), SNMP_ERR_NOT_WRITABLE);
    const uint8_t stranger[6] = {0x02, 0, 0, 0, 0, 9};
    EXPECT_EQ(Set(With(Own({5, 1, 1, 5}), Row(1, stranger)), Gauge(3)), SNMP_ERR_GEN);
    EXPECT_EQ(Supp(1, MAC_A_f)->reAuthPeriod, 3600u);

    EXPECT_EQ(Set(With(Own({5, 1, 1, 5}), Row(1, MAC_A_f)), Gauge(0)), SNMP_ERR_NONE);
    EXPECT_EQ(Supp(1, MAC_A_f)->quietPeriod, 0u);
    EXPECT_EQ(Set(With(Own({5, 1, 1, 4}), Row(1)), Integer(PA_CONTROL_FORCE_AUTH)), SNMP_ERR_NONE);
    const pamacPortT *port = pamacPortFind(IfIndex(1));
    EXPECT_EQ(port->configuredControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(Supp(1, MAC_A_f)->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(Supp(1, MAC_B_f)->portControl, PA_CONTROL_FORCE_UNAUTH) << "its own control";
    EXPECT_EQ(Set(With(Own({5, 1, 1, 11}), Row(1, MAC_B_f)), Integer(2)), SNMP_ERR_NONE);
    EXPECT_EQ(Supp(1, MAC_B_f)->vlanAssignment, PA_OFF);
    EXPECT_EQ(Number(With(Own({5, 1, 1, 11}), Row(1, MAC_B_f))), PA_FALSE);
}

// A request with a write the command refuses fails before any of its
// writes is carried out, since the agent cannot undo a committed binding.
TEST_F(pamacMibTest, ARequestWithARefusedWriteChangesNothing)
{
    Ok("enable portauth=macbased port=1 vlanassignment=disabled");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 quietperiod=7");
    MakeVlan(20, "tagged", {}, {1});
    const pamacPortT *port = pamacPortFind(IfIndex(1));
    const pamacSuppT *supp = Supp(1, MAC_A_f);
    ASSERT_NE(supp, nullptr);
    struct caseT {
        const char *what;
        oidT row;
        snmpTestBindingT refused;
        const uint32_t *quietPeriod;
    };
    const caseT cases[] = {
        {"a port without MAC-based authentication", Row(1), Write(With(Own({5, 1, 1, 5}), Row(2)), Gauge(10)),
         &port->quietPeriod},
        {"no VLAN assignment on a port in two VLANs", Row(1, MAC_A_f),
         Write(With(Own({5, 1, 1, 11}), Row(1, MAC_A_f)), Integer(1)), &supp->quietPeriod},
    };
    for (const caseT &c : cases) {
        const uint32_t before = *c.quietPeriod;
        const snmpSetResultT result = SetRequest({Write(With(Own({5, 1, 1, 5}), c.row), Gauge(3)), c.refused});
        EXPECT_EQ(result.errorIndex, 2u) << c.what;
        EXPECT_EQ(result.errorStatus, SNMP_ERR_WRONG_VALUE) << c.what;
        EXPECT_EQ(*c.quietPeriod, before) << c.what;
    }
    const snmpSetResultT result = SetRequest(
        {Write(With(Own({5, 1, 1, 5}), Row(1)), Gauge(3)), Write(With(Own({5, 1, 1, 5}), Row(1, MAC_A_f)), Gauge(4))});
    EXPECT_EQ(result.errorStatus, SNMP_ERR_NONE);
    EXPECT_EQ(port->quietPeriod, 3u);
    EXPECT_EQ(supp->quietPeriod, 4u);
}

// Success sends the authorised and unauthorised kinds, not a failure; the
// five bindings name the supplicant's columns with its index.
TEST_F(pamacMibTest, TheNotificationFollowsTheTrapSetting)
{
    Ok("enable portauth=macbased port=1");
    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 trap=success");
    pamacSuppT *supp = Supp(1, MAC_A_f);
    ASSERT_NE(supp, nullptr);
    supp->reason = PA_REASON_SERVER_REJECT;
    supp->postVlan = 1;
    Traps();
    pamacTrapSend(supp, PAMAC_TRAP_FAILED);
    EXPECT_TRUE(Traps().empty());
    pamacTrapSend(supp, PAMAC_TRAP_UNAUTHORISED);
    const std::vector<snmpTrapRecordT> traps = Traps();
    ASSERT_EQ(traps.size(), 1u);
    const snmpTrapRecordT &trap = traps[0];
    EXPECT_EQ(oidT(trap.trap.subIds, trap.trap.subIds + trap.trap.count), Own({6}));
    EXPECT_EQ(trap.number, PAMAC_TRAP_UNAUTHORISED);
    ASSERT_EQ(trap.bindings.size(), 5u);
    const oidT names[] = {Own({4, 1, 1, 1}), Own({4, 1, 1, 4}), Own({5, 1, 1, 8}), Own({5, 1, 1, 9}),
                          Own({5, 1, 1, 10})};
    for (size_t i = 0; i < 5; ++i) {
        const snmpOidT &name = trap.bindings[i].name;
        EXPECT_EQ(oidT(name.subIds, name.subIds + name.count), With(names[i], Row(1, MAC_A_f))) << i;
    }
    EXPECT_EQ(trap.bindings[0].value.u.integer, int32_t(IfIndex(1)));
    EXPECT_EQ(std::string(trap.strings[1].begin(), trap.strings[1].end()), std::string(MAC_A_f, MAC_A_f + 6));
    EXPECT_EQ(std::string(trap.strings[2].begin(), trap.strings[2].end()), "None");
    EXPECT_EQ(std::string(trap.strings[3].begin(), trap.strings[3].end()), "default");
    EXPECT_EQ(trap.bindings[4].value.u.integer, int32_t(PA_REASON_SERVER_REJECT));

    Ok("set portauth=macbased port=1 supplicantmac=00-00-0c-01-02-03 trap=none");
    pamacTrapSend(supp, PAMAC_TRAP_AUTHORISED);
    EXPECT_TRUE(Traps().empty());
}

}  // namespace
