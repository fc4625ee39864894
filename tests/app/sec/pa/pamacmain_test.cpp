// MAC-based authentication's records and engine on the in-process switch:
// learning through the frame filter within the device's limit, what passes
// and what is held, the VLAN an Accept names, the system-wide switch, an
// interface going down, and a supplicant's end while its request is out.
// RADIUS answers are handed in as the RADIUS client hands them (the
// request freed first); the timers run by hand.
#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "pa_fixture.h"
#include "pa_tunnels.h"
#include "pamacint.h"
#include "swiportauth.h"
#include "userrad.h"
#include "userradint.h"
#include "vlan.h"

namespace {

constexpr uint8_t BROADCAST_f[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
constexpr uint8_t UNIT_f[6] = {0x02, 0x00, 0x5e, 0x00, 0x53, 0xfe};

class pamacMainTest : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        radiusAMInit();
        ServerAdd();
        ASSERT_EQ(pamacSystemAuthControlSet(1), 1u);
        for (uint32_t display = 1; display <= 6; ++display) {
            pamacPortT *port = Enable(display);
            ASSERT_NE(port, nullptr);
            port->vlanAssignment = PA_OFF;
        }
        Logs();
    }
    void TearDown() override
    {
        for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
            pamacPortSuppRemoveAll(port);
        radiusRequestsPurge();
        while (radiusServerT *server = radiusServerListNext(nullptr))
            radiusServerFree(server);
        paTest::TearDown();
    }

    static void ServerAdd()
    {
        radiusServerT *server = radiusServerNew();
        ASSERT_NE(server, nullptr);
        server->address = 0xC6120902;  // 198.18.9.2
        server->authPort = RADIUS_AUTH_PORT_DEFAULT;
        server->acctPort = RADIUS_ACCT_PORT_DEFAULT;
        std::strcpy(server->secret, "testing123");
        utlQueueAppend(&radiusServers_g, &server->links);
    }
    // Front port d with MAC-based authentication on, as ENABLE ... PORT
    // leaves it while the system is enabled.
    static pamacPortT *Enable(uint32_t display)
    {
        uint32_t ifIndex = 0;
        if (switchPortGetIfIndex(Port(display), &ifIndex) == 0)
            return nullptr;
        ifOperStatusSet(ifIndex, 1);
        pamacPortT *port = pamacPortFind(ifIndex);
        if (port == nullptr)
            return nullptr;
        port->enabled = 1;
        port->configuredControl = PA_CONTROL_AUTO;
        pamacPortAuthSet(port, 0, 1, nullptr);
        return port;
    }
    static pamacPortT *PortAt(uint32_t display)
    {
        uint32_t ifIndex = 0;
        switchPortGetIfIndex(Port(display), &ifIndex);
        return pamacPortFind(ifIndex);
    }
    static uint32_t Rx(const pamacPortT *port, const uint8_t *source, const uint8_t *destination = UNIT_f)
    {
        return paPortPacketAllowed(port->ifIndex, PA_DIRECTION_RECEIVE, source, destination, 0x0800, nullptr);
    }
    static uint32_t Tx(const pamacPortT *port, const uint8_t *destination)
    {
        return paPortPacketAllowed(port->ifIndex, PA_DIRECTION_TRANSMIT, UNIT_f, destination, 0x0800, nullptr);
    }
    // The server's answer to the supplicant's pending request.
    static void Answer(pamacSuppT *supp, uint32_t result, const utlQueueT *tunnels = nullptr)
    {
        ASSERT_NE(supp->sessionId, PA_SESSION_NONE);
        const uint32_t sessionId = supp->sessionId;
        radiusRequestCancel(PA_MODULE_ID, sessionId);
        pamacRadiusResult(sessionId, result, tunnels);
    }
    // A supplicant learned from a frame on the port and accepted.
    static pamacSuppT *Authorised(pamacPortT *port, const std::vector<uint8_t> &mac,
                                  const utlQueueT *tunnels = nullptr)
    {
        EXPECT_EQ(Rx(port, mac.data()), 0u) << "the first frame is held";
        pamacSuppT *supp = pamacSuppFind(port, mac.data());
        EXPECT_NE(supp, nullptr);
        if (supp == nullptr || supp->sessionId == PA_SESSION_NONE)
            return nullptr;
        Answer(supp, PAMAC_RADIUS_ACCEPT, tunnels);
        return supp;
    }
    static uint32_t Outstanding()
    {
        uint32_t count = 0;
        for (const radiusRequestT *r = radiusRequestListNext(nullptr); r != nullptr; r = radiusRequestListNext(r))
            ++count;
        return count;
    }
    static uint32_t Count(const std::vector<logRecordedT> &logs, const std::string &part)
    {
        uint32_t count = 0;
        for (const logRecordedT &record : logs)
            count += std::string(record.text).find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

// The device holds 480 supplicants, over all its ports: the 480th is
// learned and logs message 318 once, the 481st address is not learned and
// stays held, and the learned ones still pass.
TEST_F(pamacMainTest, TheDeviceLearnsFourHundredAndEightySupplicantsAndNoMore)
{
    std::vector<pamacSuppT *> learned;
    for (uint32_t n = 1; n <= PAMAC_SUPP_MAX; ++n) {
        pamacSuppT *supp = Authorised(PortAt(1 + (n - 1) % 4), Mac(n));
        ASSERT_NE(supp, nullptr) << n;
        ASSERT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED) << n;
        learned.push_back(supp);
    }
    EXPECT_EQ(pamacModule_g.suppCount, PAMAC_SUPP_MAX);
    std::vector<logRecordedT> logs = Logs();
    EXPECT_EQ(Count(logs, "Maximum number of MAC Based Authentication supplicants has been reached"), 1u);
    EXPECT_EQ(Count(logs, "Auth Success : Port="), PAMAC_SUPP_MAX);

    pamacPortT *fifth = PortAt(5);
    const std::vector<uint8_t> over = Mac(PAMAC_SUPP_MAX + 1);
    EXPECT_EQ(Rx(fifth, over.data()), 0u);
    EXPECT_EQ(Tx(fifth, over.data()), 0u);
    EXPECT_EQ(pamacSuppFind(fifth, over.data()), nullptr);
    EXPECT_EQ(pamacModule_g.suppCount, PAMAC_SUPP_MAX);
    EXPECT_EQ(Count(Logs(), "Maximum number"), 0u) << "logged when the count reaches the limit, not past it";

    for (uint32_t n = 1; n <= PAMAC_SUPP_MAX; ++n) {
        const pamacPortT *port = PortAt(1 + (n - 1) % 4);
        ASSERT_EQ(Rx(port, Mac(n).data()), 1u) << n;
        ASSERT_EQ(Tx(port, Mac(n).data()), 1u) << n;
    }
    // One goes: the next new address is learned again.
    pamacSuppRemove(learned.back());
    EXPECT_EQ(Rx(fifth, over.data()), 0u);
    EXPECT_NE(pamacSuppFind(fifth, over.data()), nullptr);
}

// What the filter of an enabled port lets through, and what it learns.
TEST_F(pamacMainTest, TheFilterPassesAuthorisedStationsAndLearnsIndividualAddressesOnAutoPortsOnly)
{
    pamacPortT *autoPort = PortAt(1);
    pamacPortT *authorised = PortAt(2);
    authorised->portControl = PA_CONTROL_FORCE_AUTH;
    pamacPortT *unauthorised = PortAt(3);
    unauthorised->portControl = PA_CONTROL_FORCE_UNAUTH;
    const uint8_t group[6] = {0x01, 0x00, 0x5e, 0x00, 0x00, 0x01};
    const uint8_t zero[6] = {};
    const std::vector<uint8_t> a = Mac(0xa);
    const std::vector<uint8_t> b = Mac(0xb);
    struct caseT {
        const char *what;
        pamacPortT *port;
        uint32_t receive;
        const uint8_t *mac;  // the source received, or the destination sent to
        uint32_t passes;
        uint32_t learned;
    };
    const caseT cases[] = {
        {"a broadcast sent out", autoPort, 0, BROADCAST_f, 1, 0},
        {"a group source", autoPort, 1, group, 0, 0},
        {"the all-zero source", autoPort, 1, zero, 0, 0},
        {"a new source", autoPort, 1, a.data(), 0, 1},
        {"a frame towards a new station", autoPort, 0, b.data(), 0, 1},
        {"a new source on an authorised port", authorised, 1, a.data(), 1, 0},
        {"towards a new station on an authorised port", authorised, 0, b.data(), 1, 0},
        {"a new source on an unauthorised port", unauthorised, 1, a.data(), 0, 0},
        {"towards a new station on an unauthorised port", unauthorised, 0, b.data(), 0, 0},
    };
    for (const caseT &c : cases) {
        const uint32_t allowed = c.receive != 0 ? Rx(c.port, c.mac) : Tx(c.port, c.mac);
        EXPECT_EQ(allowed, c.passes) << c.what;
        EXPECT_EQ(pamacSuppFind(c.port, c.mac) != nullptr ? 1u : 0u, c.learned) << c.what;
    }
    // The authorised port's source is an authorised station of the switch,
    // with no record.
    EXPECT_EQ(switchPortAuthMacHeld(authorised->portNumber, a.data()), 1u);
    EXPECT_EQ(pamacModule_g.suppCount, 2u);
    // Learned A is asking, once however many frames it sends; once
    // accepted its frames pass both ways and it is a station of the port in
    // the switch.
    pamacSuppT *supp = pamacSuppFind(autoPort, a.data());
    ASSERT_NE(supp, nullptr);
    const uint32_t asked = supp->sessionId;
    const uint32_t outstanding = Outstanding();
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(Rx(autoPort, a.data()), 0u);
    EXPECT_EQ(supp->sessionId, asked);
    EXPECT_EQ(Outstanding(), outstanding);
    Answer(supp, PAMAC_RADIUS_ACCEPT);
    EXPECT_EQ(Rx(autoPort, a.data()), 1u);
    EXPECT_EQ(Tx(autoPort, a.data()), 1u);
    EXPECT_EQ(switchPortAuthMacHeld(autoPort->portNumber, a.data()), 1u);
    EXPECT_EQ(switchPortAuthStateGet(autoPort->portNumber), SWITCH_PORT_AUTH_LEARN);
    // A port without MAC-based authentication is 802.1X's: no role, it passes.
    EXPECT_EQ(Rx(PortAt(7), a.data()), 1u);
    // The system disabled: everything passes and nothing is learned.
    ASSERT_EQ(pamacSystemAuthControlSet(0), 1u);
    EXPECT_EQ(Rx(autoPort, Mac(0xc).data()), 1u);
    EXPECT_EQ(pamacSuppFind(autoPort, Mac(0xc).data()), nullptr);
}

// The VLAN an Accept names: the first authorised supplicant moves the port;
// another one naming a different VLAN is refused as conflicting unless
// secureVlan is off, when it joins the port's VLAN; a VLAN that does not
// exist is refused as invalid; the port's last authorised supplicant
// leaving brings it back to its own VLAN.
TEST_F(pamacMainTest, TheFirstAcceptMovesThePortAndTheOthersMustAgree)
{
    ASSERT_NE(MakeVlan(10, "red"), nullptr);
    ASSERT_NE(MakeVlan(20, "blue"), nullptr);
    pamacPortT *port = PortAt(1);
    port->vlanAssignment = PA_ON;
    vlanAssignPortEnable(port->portNumber);
    port->vlanAssignEnabledHere = 1;
    tunnelListT red;
    red.Add(13, 6, "10");
    tunnelListT blue;
    blue.Add(13, 6, "blue");
    tunnelListT missing;
    missing.Add(13, 6, "99");

    pamacSuppT *first = Authorised(port, Mac(1), red.Head());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(first->reason, PA_REASON_SERVER_AUTH);
    EXPECT_EQ(first->preVlan, 1u);
    EXPECT_EQ(first->postVlan, 10u);
    EXPECT_EQ(port->vlanAssigned, 1u);
    EXPECT_EQ(vlanAssignPortGetVlan(port->portNumber), 10u);

    struct caseT {
        const char *what;
        uint32_t secureVlan;
        const utlQueueT *tunnels;
        uint32_t status;
        uint32_t reason;
    };
    const caseT cases[] = {
        {"another VLAN, secure", PA_ON, blue.Head(), PA_STATUS_UNAUTHORISED, PA_REASON_CONFLICTING_VLAN},
        {"no such VLAN", PA_ON, missing.Head(), PA_STATUS_UNAUTHORISED, PA_REASON_INVALID_VLAN},
        {"the same VLAN", PA_ON, red.Head(), PA_STATUS_AUTHORISED, PA_REASON_SERVER_AUTH},
        {"another VLAN, not secure", PA_OFF, blue.Head(), PA_STATUS_AUTHORISED, PA_REASON_SERVER_AUTH},
    };
    uint32_t n = 2;
    for (const caseT &c : cases) {
        port->secureVlan = c.secureVlan;
        pamacSuppT *supp = Authorised(port, Mac(n++), c.tunnels);
        ASSERT_NE(supp, nullptr) << c.what;
        EXPECT_EQ(supp->authPortStatus, c.status) << c.what;
        EXPECT_EQ(supp->reason, c.reason) << c.what;
        EXPECT_EQ(vlanAssignPortGetVlan(port->portNumber), 10u) << c.what << ": the port stays in red";
    }
    const std::vector<logRecordedT> logs = Logs();
    EXPECT_EQ(Count(logs, "Reason=Conflicting Vlan"), 1u);
    EXPECT_EQ(Count(logs, "Reason=Invalid Vlan"), 1u);
    EXPECT_EQ(port->authorisedCount, 3u);

    // The authorised ones go; the last brings the port home.
    for (uint32_t m : {1u, 4u, 5u}) {
        pamacSuppT *supp = pamacSuppFind(port, Mac(m).data());
        ASSERT_NE(supp, nullptr);
        EXPECT_EQ(vlanAssignPortGetVlan(port->portNumber), 10u);
        pamacSuppRemove(supp);
    }
    EXPECT_EQ(port->authorisedCount, 0u);
    EXPECT_EQ(port->vlanAssigned, 0u);
    EXPECT_EQ(vlanAssignPortGetVlan(port->portNumber), 1u);
    EXPECT_EQ(Count(Logs(), "UnAuth : Port="), 3u);
    vlanAssignPortDisable(port->portNumber);
}

// Switching the system off destroys the learned supplicants (an authorised
// one logs its end with "Admin Reset"), forces a configured one authorised
// and opens the ports; switching it on again closes them and returns the
// configured one to its control.
TEST_F(pamacMainTest, TheSystemSwitchDropsLearnedSupplicantsAndForcesConfiguredOnes)
{
    pamacPortT *port = PortAt(1);
    ASSERT_NE(Authorised(port, Mac(1)), nullptr);
    pamacSuppT *configured = pamacSuppCreate(port, Mac(2).data(), 1);
    ASSERT_NE(configured, nullptr);
    pamacSuppMachinesRun(configured);
    EXPECT_EQ(configured->authPaeState, PAMAC_AUTH_DISCONNECTED) << "waits for traffic";
    Logs();
    EXPECT_EQ(pamacSystemAuthControlSet(1), 0u) << "already on";

    ASSERT_EQ(pamacSystemAuthControlSet(0), 1u);
    EXPECT_EQ(pamacSuppFind(port, Mac(1).data()), nullptr);
    EXPECT_EQ(pamacModule_g.suppCount, 1u);
    EXPECT_EQ(configured->authPaeState, PAMAC_AUTH_FORCEAUTH);
    EXPECT_EQ(switchPortAuthStateGet(port->portNumber), SWITCH_PORT_AUTH_OPEN);
    std::vector<logRecordedT> logs = Logs();
    EXPECT_EQ(Count(logs, "Reason=Admin Reset"), 1u);
    EXPECT_EQ(Count(logs, "UnAuth : Port="), 1u);

    ASSERT_EQ(pamacSystemAuthControlSet(1), 1u);
    EXPECT_EQ(switchPortAuthStateGet(port->portNumber), SWITCH_PORT_AUTH_LEARN);
    EXPECT_EQ(configured->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(configured->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(Rx(port, Mac(2).data()), 0u) << "its traffic starts it";
    EXPECT_EQ(configured->authPaeState, PAMAC_AUTH_AUTHENTICATING);
}

// The interface going down takes the learned supplicants whose mibReset is
// on and keeps the others in INITIALISE; coming up starts nothing by itself.
TEST_F(pamacMainTest, AnInterfaceGoingDownForgetsItsLearnedSupplicants)
{
    pamacPortT *port = PortAt(1);
    ASSERT_NE(Authorised(port, Mac(1)), nullptr);
    pamacSuppT *kept = Authorised(port, Mac(2));
    ASSERT_NE(kept, nullptr);
    kept->mibReset = PA_OFF;
    pamacSuppT *configured = pamacSuppCreate(port, Mac(3).data(), 1);
    ASSERT_NE(configured, nullptr);
    Logs();
    ifOperStatusSet(port->ifIndex, 2);
    pamacIfStateChange(2, 1, port->ifIndex, 0);
    EXPECT_EQ(pamacSuppFind(port, Mac(1).data()), nullptr);
    EXPECT_EQ(kept->authPaeState, PAMAC_AUTH_INITIALISE);
    EXPECT_EQ(configured->authPaeState, PAMAC_AUTH_INITIALISE);
    EXPECT_EQ(port->authorisedCount, 0u);
    EXPECT_EQ(pamacModule_g.suppCount, 2u);
    EXPECT_EQ(switchPortAuthMacHeld(port->portNumber, Mac(2).data()), 0u);
    EXPECT_EQ(Count(Logs(), "UnAuth : Port="), 2u);
    ifOperStatusSet(port->ifIndex, 1);
    pamacIfStateChange(1, 2, port->ifIndex, 0);
    EXPECT_EQ(kept->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(kept->sessionId, PA_SESSION_NONE);
}

// A supplicant that goes while its request is out cancels it: the answer
// can no longer arrive, and one that names its old session id anyway finds
// nobody.
TEST_F(pamacMainTest, ASupplicantsEndCancelsItsRequest)
{
    pamacPortT *port = PortAt(1);
    EXPECT_EQ(Rx(port, Mac(1).data()), 0u);
    pamacSuppT *supp = pamacSuppFind(port, Mac(1).data());
    ASSERT_NE(supp, nullptr);
    const uint32_t sessionId = supp->sessionId;
    ASSERT_NE(sessionId, PA_SESSION_NONE);
    pamacSuppRemove(supp);
    EXPECT_EQ(radiusRequestCancel(PA_MODULE_ID, sessionId), 0u) << "no request of it is left";
    pamacRadiusResult(sessionId, PAMAC_RADIUS_ACCEPT, nullptr);
    EXPECT_EQ(pamacModule_g.suppCount, 0u);
    EXPECT_EQ(switchPortAuthMacHeld(port->portNumber, Mac(1).data()), 0u);
}

// What spanning tree, the VLAN and trunk commands and LACP ask: a port with
// MAC-based authentication on counts as an authenticating port.
TEST_F(pamacMainTest, APortWithMacBasedAuthenticationCountsForTheNeighboursQuestions)
{
    const switchPortMapT withFirst = Ports({1, 7});
    const switchPortMapT without = Ports({7, 8});
    EXPECT_EQ(pamacPortMapHasAuthPort(&withFirst), 1u);
    EXPECT_EQ(pamacPortMapHasAuthPort(&without), 0u);
    EXPECT_EQ(paPortMapHasAuthPort(&withFirst), 1u);
    EXPECT_EQ(portAuthPortMapHasAuthenticator(&withFirst), 1u);
    EXPECT_EQ(paPortAuthConfigured(PortAt(1)->ifIndex, 1), 1u);
    EXPECT_EQ(paPortAuthConfigured(PortAt(7)->ifIndex, 0), 0u);
    EXPECT_EQ(paAuthenticatorActive(), 1u);
    for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
        port->enabled = 0;
    EXPECT_EQ(paAuthenticatorActive(), 0u);
    EXPECT_EQ(pamacPortMapHasAuthPort(&withFirst), 0u);
}

// The switch's link and VLAN changes: a VLAN change keeps every authorised
// station and its entry; the port's link going down starts its supplicants
// afresh (an authorised one logs its end), and the port stays closed to
// unknown sources.
TEST_F(pamacMainTest, LinkAndVlanChangesReachTheMacBasedPorts)
{
    pamacPortT *port = PortAt(1);
    pamacSuppT *supp = Authorised(port, Mac(1));
    ASSERT_NE(supp, nullptr);
    ASSERT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    Logs();
    paPortLinkChange(0, 1);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(switchPortAuthMacHeld(port->portNumber, Mac(1).data()), 1u);
    EXPECT_EQ(switchPortAuthStateGet(port->portNumber), SWITCH_PORT_AUTH_LEARN);
    paPortLinkChange(port->ifIndex, 1);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED) << "a link coming up starts nothing";
    EXPECT_TRUE(Logs().empty());

    paPortLinkChange(port->ifIndex, 0);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port->authorisedCount, 0u);
    EXPECT_EQ(switchPortAuthMacHeld(port->portNumber, Mac(1).data()), 0u);
    EXPECT_EQ(switchPortAuthStateGet(port->portNumber), SWITCH_PORT_AUTH_LEARN);
    const std::vector<logRecordedT> logs = Logs();
    EXPECT_EQ(Count(logs, "UnAuth : Port="), 1u);
    EXPECT_EQ(Count(logs, "Reason=Admin Reset"), 1u);
}

}  // namespace

// An accepted address the switch has no room for (the port holds its most
// authorised stations) is not authorised: held and logged as a failure,
// its frames still held; once room is made, the address learned again after
// its quiet period is authorised.
TEST_F(pamacMainTest, AnAcceptTheSwitchCannotInstallIsHeldNotAuthorised)
{
    pamacPortT *port = PortAt(1);
    port->quietPeriod = 1;
    for (uint32_t n = 0; n < SWITCH_PORT_AUTH_ENTRIES_MAX; ++n)
        ASSERT_EQ(switchPortAuthMacSet(port->portNumber, 0, 1, 0, 1, Mac(0x1000 + n).data()), 0) << n;
    pamacSuppT *supp = Authorised(port, Mac(1));
    ASSERT_NE(supp, nullptr);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_HELD);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port->authorisedCount, 0u);
    EXPECT_EQ(switchPortAuthMacHeld(port->portNumber, Mac(1).data()), 0u);
    EXPECT_EQ(Rx(port, Mac(1).data()), 0u);
    EXPECT_EQ(Tx(port, Mac(1).data()), 0u);
    const std::vector<logRecordedT> logs = Logs();
    EXPECT_EQ(Count(logs, "Auth Success : Port="), 0u);
    EXPECT_EQ(Count(logs, "Auth Failure : Port="), 1u);

    switchPortAuthMacRemove(port->portNumber, nullptr);
    Seconds(2);
    FastTicks(2);
    ASSERT_EQ(pamacSuppFind(port, Mac(1).data()), nullptr) << "forgotten after its quiet period";
    supp = Authorised(port, Mac(1));
    ASSERT_NE(supp, nullptr);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(Rx(port, Mac(1).data()), 1u);
}
