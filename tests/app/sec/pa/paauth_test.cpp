// The frame filter, the switch's authorisation of ports and stations, link
// and VLAN changes, the guest VLAN and the VLAN a RADIUS Accept assigns.
#include <cstdio>
#include <cstring>

#include "pa_fixture.h"
#include "pa_tunnels.h"
#include "swiportauth.h"
#include "userrad.h"
#include "vlan.h"
#include "vlancmdint.h"

namespace {

constexpr uint16_t ETHERTYPE_IPV4 = 0x0800;
const uint8_t PAE_GROUP[6] = {0x01, 0x80, 0xc2, 0x00, 0x00, 0x03};
const uint8_t BROADCAST[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const uint8_t UNIT[6] = {0x02, 0x00, 0x00, 0x00, 0xee, 0xee};

class paAuthTest : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        paModule_g.systemAuthControl = PA_SYSTEM_ENABLED;
        a_ = Mac(0xa);
        b_ = Mac(0xb);
        c_ = Mac(0xc);
    }
    void TearDown() override
    {
        for (uint32_t display = 1; display <= 24; ++display) {
            switchPortAuthMacRemove(Port(display), nullptr);
            switchPortAuthMacSet(Port(display), 1, 1, 1, 1, nullptr);
        }
        paTest::TearDown();
    }
    // Front port d as a single-supplicant authenticator of supplicant A.
    paPortT *SinglePort(uint32_t display)
    {
        paPortT *port = PortOf(display);
        port->role = PA_ROLE_AUTHENTICATOR;
        port->mode = PA_MODE_SINGLE;
        port->portControl = PA_CONTROL_AUTO;
        port->portStatus = PA_STATUS_UNAUTHORISED;
        port->piggyback = 0;
        std::memcpy(port->suppMac, a_.data(), 6);
        return port;
    }
    static uint32_t Rx(const paPortT *port, const std::vector<uint8_t> &source, const uint8_t *destination,
                       uint32_t type = ETHERTYPE_IPV4)
    {
        return paPortPacketAllowed(port->ifIndex, PA_DIRECTION_RECEIVE, source.data(), destination, type, nullptr);
    }
    static uint32_t Tx(const paPortT *port, const uint8_t *destination, uint32_t type = ETHERTYPE_IPV4)
    {
        return paPortPacketAllowed(port->ifIndex, PA_DIRECTION_TRANSMIT, UNIT, destination, type, nullptr);
    }
    std::vector<uint8_t> a_, b_, c_;
};

TEST_F(paAuthTest, ASingleSupplicantPortPassesOnlyEapolUntilAuthorisedThenOnlyItsSupplicant)
{
    paPortT *port = SinglePort(1);
    // Unauthorised: EAPOL both ways, nothing else either way (the unit's own
    // broadcasts and floods included).
    EXPECT_EQ(Rx(port, a_, PAE_GROUP, PA_ETHERTYPE_EAPOL), 1u);
    EXPECT_EQ(Rx(port, a_, switchGetMacAddress(), PA_ETHERTYPE_EAPOL), 1u);
    EXPECT_EQ(Rx(port, a_, b_.data(), PA_ETHERTYPE_EAPOL), 0u) << "EAPOL to another station";
    EXPECT_EQ(Rx(port, a_, BROADCAST, PA_ETHERTYPE_EAPOL), 0u);
    EXPECT_EQ(Tx(port, a_.data(), 0x1000000u | PA_ETHERTYPE_EAPOL), 1u) << "the low 16 bits count";
    EXPECT_EQ(Rx(port, a_, UNIT), 0u);
    EXPECT_EQ(Rx(port, a_, BROADCAST), 0u);
    EXPECT_EQ(Tx(port, BROADCAST), 0u);
    EXPECT_EQ(Tx(port, a_.data()), 0u);
    // Authorised for A, piggyback off.
    port->portStatus = PA_STATUS_AUTHORISED;
    struct caseT {
        const char *what;
        uint32_t allowed;
        uint32_t expected;
    };
    const caseT authorised[] = {
        {"from A", Rx(port, a_, UNIT), 1}, {"from B", Rx(port, b_, UNIT), 0},
        {"a broadcast out", Tx(port, BROADCAST), 1}, {"to A", Tx(port, a_.data()), 1},
        {"to B", Tx(port, b_.data()), 0},
    };
    for (const caseT &c : authorised)
        EXPECT_EQ(c.allowed, c.expected) << c.what;
    port->piggyback = 1;
    EXPECT_EQ(Rx(port, b_, UNIT), 1u);
    EXPECT_EQ(Tx(port, b_.data()), 1u);
}

TEST_F(paAuthTest, FramesPassWhereTheFilterHasNothingToHold)
{
    paPortT *port = SinglePort(2);
    struct caseT {
        const char *what;
        void (*set)(paPortT *);
    };
    const caseT cases[] = {
        {"802.1X disabled", [](paPortT *) { paModule_g.systemAuthControl = PA_SYSTEM_DISABLED; }},
        {"supplicant role only", [](paPortT *p) { p->role = PA_ROLE_SUPPLICANT; }},
        {"no role", [](paPortT *p) { p->role = PA_ROLE_NONE; }},
        {"force-authorised", [](paPortT *p) { p->portControl = PA_CONTROL_FORCE_AUTH; }},
        {"in its guest VLAN", [](paPortT *p) { p->vlanState = PA_VLAN_STATE_GUEST; }},
    };
    for (const caseT &c : cases) {
        SinglePort(2);
        paModule_g.systemAuthControl = PA_SYSTEM_ENABLED;
        port->vlanState = PA_VLAN_STATE_OWN;
        ASSERT_EQ(Rx(port, b_, UNIT), 0u) << c.what;
        c.set(port);
        EXPECT_EQ(Rx(port, b_, UNIT), 1u) << c.what;
        EXPECT_EQ(Tx(port, BROADCAST), 1u) << c.what;
    }
    // An interface without a record.
    EXPECT_EQ(paPortPacketAllowed(0xfffff, PA_DIRECTION_RECEIVE, b_.data(), UNIT, ETHERTYPE_IPV4, nullptr), 1u);
}

TEST_F(paAuthTest, AMultiSupplicantPortPassesItsAuthorisedStationsAndAuthorisesThemInTheSwitch)
{
    paPortT *port = MultiPort(3);
    port->portControl = PA_CONTROL_AUTO;
    paAttachedSuppT *a = paAttachedSuppCreate(port->ifIndex, a_.data());
    paAttachedSuppT *b = paAttachedSuppCreate(port->ifIndex, b_.data());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Tx(port, BROADCAST), 0u) << "nobody authorised: not even the unit's own broadcasts";
    a->portStatus = PA_STATUS_AUTHORISED;
    b->portStatus = PA_STATUS_UNAUTHORISED;
    port->authorisedCount = 1;
    EXPECT_EQ(Rx(port, a_, UNIT), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(Port(3), a_.data()), 1u);
    EXPECT_EQ(Rx(port, b_, UNIT), 0u);
    EXPECT_EQ(Rx(port, c_, UNIT), 0u);
    EXPECT_EQ(switchPortAuthMacHeld(Port(3), b_.data()) + switchPortAuthMacHeld(Port(3), c_.data()), 0u);
    EXPECT_EQ(Tx(port, BROADCAST), 1u);
    EXPECT_EQ(Tx(port, a_.data()), 1u);
    EXPECT_EQ(Tx(port, b_.data()), 0u);
    EXPECT_EQ(Tx(port, c_.data()), 0u) << "an unknown station";
    // Force-authorised: an unknown station passes and is authorised in the switch.
    port->portControl = PA_CONTROL_FORCE_AUTH;
    EXPECT_EQ(Rx(port, c_, UNIT), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(Port(3), c_.data()), 1u);
}

TEST_F(paAuthTest, TheSwitchHoldsAPortOrItsStationsAsItsStateSays)
{
    paPortT *port = SinglePort(4);
    const absPortNumT number = Port(4);
    struct caseT {
        const char *what;
        uint32_t kind, status, whole, piggyback;
        const uint8_t *mac;
        uint32_t state;
    };
    const caseT cases[] = {
        {"unauthorised", PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 0, 0, nullptr, SWITCH_PORT_AUTH_CLOSED},
        {"authorised with piggyback", PA_KIND_PORT, PA_STATUS_AUTHORISED, 0, 1, nullptr, SWITCH_PORT_AUTH_OPEN},
        {"authorised for A", PA_KIND_PORT, PA_STATUS_AUTHORISED, 0, 0, a_.data(), SWITCH_PORT_AUTH_STATIONS},
        {"A taken back", PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 0, 0, a_.data(), SWITCH_PORT_AUTH_CLOSED},
        {"force-authorised", PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 0, nullptr, SWITCH_PORT_AUTH_OPEN},
        {"blocked, per MAC", PA_KIND_ATTACHED, PA_STATUS_UNAUTHORISED, 0, 0, nullptr, SWITCH_PORT_AUTH_CLOSED},
        {"station B", PA_KIND_ATTACHED, PA_STATUS_AUTHORISED, 0, 0, b_.data(), SWITCH_PORT_AUTH_STATIONS},
    };
    for (const caseT &c : cases) {
        paPortHwAuthSet(port, c.kind, c.status, c.whole, c.piggyback, c.mac);
        EXPECT_EQ(switchPortAuthStateGet(number), c.state) << c.what;
    }
    EXPECT_EQ(switchPortAuthMacHeld(number, b_.data()), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(number, a_.data()), 0u);
    // A single-supplicant port authorised for A after B holds A alone;
    // unauthorised for another MAC it holds none.
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 0, 0, a_.data());
    EXPECT_EQ(switchPortAuthMacHeld(number, b_.data()), 0u);
    EXPECT_EQ(switchPortAuthEntryCount(number), 1u);
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 0, 0, c_.data());
    EXPECT_EQ(switchPortAuthEntryCount(number), 0u);
    EXPECT_EQ(switchPortAuthStateGet(number), SWITCH_PORT_AUTH_CLOSED);
    // In its guest VLAN the port is left authorised as a whole.
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_AUTHORISED, 1, 1, nullptr);
    port->vlanState = PA_VLAN_STATE_GUEST;
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 0, 0, nullptr);
    EXPECT_EQ(switchPortAuthStateGet(number), SWITCH_PORT_AUTH_OPEN);
}

TEST_F(paAuthTest, ALinkOrVlanChangeProgramsEveryAuthenticatorPortAgain)
{
    SinglePort(5);
    paPortT *other = SinglePort(6);
    other->portStatus = PA_STATUS_AUTHORISED;
    MultiPort(7);
    paPortT *supplicant = PortOf(8);
    supplicant->role = PA_ROLE_SUPPLICANT;
    for (uint32_t ifIndex : {PortOf(5)->ifIndex, 0u}) {
        for (uint32_t display : {5, 6, 7, 8})
            switchPortAuthMacSet(Port(display), 1, 1, 1, 1, nullptr);
        paPortLinkChange(ifIndex, ifIndex == 0 ? 1 : 0);
        EXPECT_EQ(switchPortAuthStateGet(Port(5)), SWITCH_PORT_AUTH_CLOSED) << ifIndex;
        EXPECT_EQ(switchPortAuthStateGet(Port(6)), SWITCH_PORT_AUTH_STATIONS) << ifIndex;
        EXPECT_EQ(switchPortAuthMacHeld(Port(6), a_.data()), 1u) << ifIndex;
        EXPECT_EQ(switchPortAuthStateGet(Port(7)), SWITCH_PORT_AUTH_CLOSED) << ifIndex;
        EXPECT_EQ(switchPortAuthStateGet(Port(8)), SWITCH_PORT_AUTH_OPEN) << "a supplicant port is left alone";
    }
    // 802.1X disabled: nothing is touched.
    paModule_g.systemAuthControl = PA_SYSTEM_DISABLED;
    switchPortAuthMacSet(Port(5), 1, 1, 1, 1, nullptr);
    paPortLinkChange(0, 1);
    EXPECT_EQ(switchPortAuthStateGet(Port(5)), SWITCH_PORT_AUTH_OPEN);
}

TEST_F(paAuthTest, TheOtherLayersAreToldWhichPortsAuthenticate)
{
    paPortT *port = PortOf(11);
    const switchPortMapT map = Ports({11, 12});
    struct caseT {
        uint8_t role;
        uint32_t configured, authenticatorOnly, active;
    };
    const caseT cases[] = {
        {PA_ROLE_NONE, 0, 0, 0},
        {PA_ROLE_SUPPLICANT, 1, 0, 0},
        {PA_ROLE_AUTHENTICATOR, 1, 1, 1},
        {PA_ROLE_BOTH, 1, 1, 1},
    };
    for (const caseT &c : cases) {
        port->role = c.role;
        EXPECT_EQ(paPortAuthConfigured(port->ifIndex, 0), c.configured) << int(c.role);
        EXPECT_EQ(paPortAuthConfigured(port->ifIndex, 1), c.authenticatorOnly) << int(c.role);
        EXPECT_EQ(paAuthenticatorActive(), c.active) << int(c.role);
        EXPECT_EQ(portAuthPortMapHasAuthenticator(&map), c.active) << int(c.role);
        EXPECT_EQ(paPortMapHasAuthPort(&map), c.active) << "in VLAN 1 alone, role " << int(c.role);
    }
    EXPECT_EQ(paPortAuthConfigured(0xfffff, 0), 0u);
    // An authenticator port in two VLANs does not count for spanning tree,
    // and the VLAN commands refuse to tag it into another.
    vlanRecordT *blue = MakeVlan(30, "blue", {}, {11});
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(paPortMapHasAuthPort(&map), 0u);
    vlanRecordT *green = MakeVlan(40, "green");
    ASSERT_NE(green, nullptr);
    const switchPortMapT eleven = Ports({11});
    const switchPortMapT twelve = Ports({12});
    EXPECT_EQ(vlanCmdPortAddCheck(green, &eleven, 1, 0, 0, nullptr, VLAN_SILENT), 0u);
    EXPECT_EQ(vlanCmdPortAddCheck(green, &twelve, 1, 0, 0, nullptr, VLAN_SILENT), 1u);
}

class paVlanTest : public paAuthTest {
protected:
    void SetUp() override
    {
        paAuthTest::SetUp();
        ASSERT_NE(MakeVlan(10, "red"), nullptr);
        ASSERT_NE(MakeVlan(20, "guest"), nullptr);
        for (uint32_t display : {9, 10})
            vlanAssignPortEnable(Port(display));
    }
    void TearDown() override
    {
        for (uint32_t display : {9, 10})
            vlanAssignPortDisable(Port(display));
        paAuthTest::TearDown();
    }
};

TEST_F(paVlanTest, TheGuestVlanTakesAnAutoSingleAuthenticatorAndLetsItGo)
{
    paPortT *port = SinglePort(9);
    port->guestVid = 20;
    port->authPaeState = PA_AUTH_PAE_CONNECTING;
    struct caseT {
        const char *what;
        void (*set)(paPortT *);
    };
    const caseT refused[] = {
        {"role both", [](paPortT *p) { p->role = PA_ROLE_BOTH; }},
        {"multi-supplicant", [](paPortT *p) { p->mode = PA_MODE_MULTI; }},
        {"force-authorised", [](paPortT *p) { p->portControl = PA_CONTROL_FORCE_AUTH; }},
        {"authenticating", [](paPortT *p) { p->authPaeState = PA_AUTH_PAE_AUTHENTICATING; }},
    };
    for (const caseT &c : refused) {
        paPortT saved = *port;
        c.set(port);
        paGuestVlanApply(port, 1);
        EXPECT_EQ(port->vlanState, PA_VLAN_STATE_OWN) << c.what;
        EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 1u) << c.what;
        *port = saved;
    }
    paPortHwAuthSet(port, PA_KIND_PORT, PA_STATUS_UNAUTHORISED, 0, 0, nullptr);
    paGuestVlanApply(port, 1);
    EXPECT_EQ(port->vlanState, PA_VLAN_STATE_GUEST);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 20u);
    EXPECT_EQ(switchPortAuthStateGet(Port(9)), SWITCH_PORT_AUTH_OPEN);
    EXPECT_EQ(Rx(port, b_, UNIT), 1u);
    paGuestVlanApply(port, 0);
    EXPECT_EQ(port->vlanState, PA_VLAN_STATE_OWN);
    EXPECT_EQ(switchPortAuthStateGet(Port(9)), SWITCH_PORT_AUTH_CLOSED) << "held again out of the guest VLAN";
    EXPECT_EQ(port->vlanMoved, 0u);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 1u);
    // A guest VLAN that does not exist: logged, the port stays in its own.
    Logs();
    port->guestVid = 30;
    paGuestVlanApply(port, 1);
    EXPECT_EQ(port->vlanState, PA_VLAN_STATE_OWN);
    const std::vector<logRecordedT> logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].subtype, PA_LOG_SUBTYPE_PAE);
}

TEST_F(paVlanTest, TheAcceptsTunnelGroupsNameTheVlan)
{
    struct caseT {
        const char *what;
        void (*fill)(tunnelListT &);
        uint32_t wanted, result, vid;
    };
    const caseT cases[] = {
        {"by number", [](tunnelListT &l) { l.Add(13, 6, "10"); }, 0, 1, 10},
        {"by name", [](tunnelListT &l) { l.Add(13, 6, "guest"); }, 0, 1, 20},
        {"the wanted one of two", [](tunnelListT &l) { l.Add(13, 6, "10").Add(13, 6, "20"); }, 20, 1, 20},
        {"none is the wanted one", [](tunnelListT &l) { l.Add(13, 6, "10"); }, 20, 4, 0},
        {"no such VLAN", [](tunnelListT &l) { l.Add(13, 6, "99"); }, 0, 3, 0},
        {"not a VLAN tunnel", [](tunnelListT &l) { l.Add(3, 6, "10").Add(13, 1, "10"); }, 0, 2, 0},
        {"no tunnels", [](tunnelListT &) {}, 0, 2, 0},
    };
    for (const caseT &c : cases) {
        tunnelListT list;
        c.fill(list);
        uint32_t vid = 0;
        EXPECT_EQ(paRadiusVlanGet(list.Head(), c.wanted, Port(9), &vid), c.result) << c.what;
        EXPECT_EQ(vid, c.vid) << c.what;
    }
}

TEST_F(paVlanTest, AnAcceptMovesThePortAndARevertBringsItBack)
{
    paPortT *port = SinglePort(9);
    EXPECT_EQ(paVlanAssignPort(port, tunnelListT().Add(13, 6, "99").Head()), 0u);
    EXPECT_EQ(port->reason, PA_REASON_INVALID_VLAN);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 1u);
    ASSERT_EQ(paVlanAssignPort(port, tunnelListT().Add(13, 6, "10").Head()), 1u);
    EXPECT_EQ(port->vlanState, PA_VLAN_STATE_ASSIGNED);
    EXPECT_EQ(port->vlanBefore, 1u);
    EXPECT_EQ(port->vlanAfter, 10u);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 10u);
    // Re-authenticated into another VLAN: moved there.
    port->portStatus = PA_STATUS_AUTHORISED;
    ASSERT_EQ(paVlanAssignPort(port, tunnelListT().Add(13, 6, "20").Head()), 1u);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 20u);
    EXPECT_EQ(paVlanRevert(port), 0u);
    EXPECT_EQ(port->vlanMoved, 0u);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(9)), 1u);
}

TEST_F(paVlanTest, ASecondSupplicantInAnotherVlanConflictsOnASecureVlanPort)
{
    paPortT *port = MultiPort(10);
    paAttachedSuppT *a = paAttachedSuppCreate(port->ifIndex, a_.data());
    paAttachedSuppT *b = paAttachedSuppCreate(port->ifIndex, b_.data());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(paVlanAssignAttached(a, tunnelListT().Add(13, 6, "10").Head()), 1u);
    a->portStatus = PA_STATUS_AUTHORISED;
    EXPECT_EQ(vlanAssignPortGetVlan(Port(10)), 10u);
    b->secureVlan = PA_ON;
    EXPECT_EQ(paVlanAssignAttached(b, tunnelListT().Add(13, 6, "20").Head()), 0u);
    EXPECT_EQ(b->reason, PA_REASON_CONFLICTING_VLAN);
    b->secureVlan = PA_OFF;
    EXPECT_EQ(paVlanAssignAttached(b, tunnelListT().Add(13, 6, "20").Head()), 1u);
    EXPECT_EQ(b->vlanAfter, 10u);
    EXPECT_EQ(vlanAssignPortGetVlan(Port(10)), 10u);
    // The same VLAN as the first: accepted whatever the setting.
    b->secureVlan = PA_ON;
    EXPECT_EQ(paVlanAssignAttached(b, tunnelListT().Add(13, 6, "red").Head()), 1u);
    port->vlanMoved = 1;
    EXPECT_EQ(paVlanRevert(port), 0u);
}

}  // namespace
