// The authenticator and backend machines of MAC-based supplicants on front
// port 1 of the in-process switch: supplicants learned as the frame filter
// learns them, RADIUS answers handed in as the RADIUS client hands them,
// ageing reported as the switch reports it; the timers run by hand.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "if_table.h"
#include "pa_fixture.h"
#include "pa.h"
#include "pamacint.h"
#include "swi.h"
#include "userradint.h"
#include "utlprint.h"

namespace {

constexpr uint32_t DEBUG_HANDLE_f = PA_DEBUG_HANDLE_DEFAULT;
// The documentation range's first address.
const uint8_t DOC_MAC_f[6] = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x01};

class pamacStateTest : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        radiusAMInit();
        ASSERT_EQ(switchPortGetIfIndex(Port(1), &ifIndex_), 1u);
        ifOperStatusSet(ifIndex_, 1);
        port_ = pamacPortFind(ifIndex_);
        ASSERT_NE(port_, nullptr);
        ASSERT_EQ(pamacSystemAuthControlSet(1), 1u);
        port_->enabled = 1;
        // VLAN assignment has its own tests: an Accept here only authorises.
        port_->vlanAssignment = PA_OFF;
        port_->quietPeriod = 3;
        ageing_ = switchSettings_g.ageingTime;
        Logs();
    }
    void TearDown() override
    {
        for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
            pamacPortSuppRemoveAll(port);
        port_->isEth = 0;
        switchSettings_g.ageingTime = ageing_;
        radiusRequestsPurge();
        while (radiusServerT *server = radiusServerListNext(nullptr))
            radiusServerFree(server);
        utlPrintCaptureSet(false);
        paTest::TearDown();
    }

    // A RADIUS server the requests go to (none: nothing can be sent).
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
    pamacSuppT *Learn(const uint8_t *mac) const { return pamacSuppFindOrLearn(ifIndex_, mac); }
    pamacSuppT *Learn(uint32_t n) const { return Learn(Mac(n).data()); }
    // The answer to the supplicant's pending request.
    static void Answer(pamacSuppT *supp, uint32_t result)
    {
        ASSERT_NE(supp->sessionId, PA_SESSION_NONE);
        pamacRadiusResult(supp->sessionId, result, nullptr);
    }
    // An authorised supplicant, its logs taken.
    pamacSuppT *Authorised(uint32_t n) const
    {
        pamacSuppT *supp = Learn(n);
        EXPECT_NE(supp, nullptr);
        if (supp == nullptr)
            return nullptr;
        Answer(supp, PAMAC_RADIUS_ACCEPT);
        EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATED);
        Logs();
        return supp;
    }
    // The texts the module logged since the last take.
    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : Logs())
            texts.push_back(record.text);
        return texts;
    }
    static bool Has(const std::vector<std::string> &texts, const std::string &part)
    {
        for (const std::string &text : texts) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    uint32_t ifIndex_ = 0;
    pamacPortT *port_ = nullptr;
    uint32_t ageing_ = 0;
};

// With no server to send to, the first run of a learned supplicant goes
// all the way to HELD with "No Active Servers"; the debug output shows
// every step of both machines.
TEST_F(pamacStateTest, NoServerHoldsTheFirstRunWithEveryStepShown)
{
    port_->debugFlags = PA_DEBUG_STATE;
    pamacModule_g.debugHandle = DEBUG_HANDLE_f;
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(DEBUG_HANDLE_f);
    pamacSuppT *supp = Learn(DOC_MAC_f);
    ASSERT_NE(supp, nullptr);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_HELD);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_IDLE);
    EXPECT_EQ(supp->reason, PA_REASON_NO_ACTIVE_SERVERS);
    EXPECT_EQ(supp->sessionId, PA_SESSION_NONE);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Auth Failure : Port="), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Reason=No Active Servers"), std::string::npos) << texts[0];

    const std::string output = utlPrintCaptureTake(DEBUG_HANDLE_f);
    const char *const steps[][3] = {
        {"Authenticator Pae", "INITIALISE", "INITIALISE"},
        {"Authenticator Pae", "INITIALISE", "DISCONNECTED"},
        {"Authenticator Pae", "DISCONNECTED", "AUTHENTICATING"},
        {"Backend Authentication", "INITIALISE", "IDLE"},
        {"Backend Authentication", "IDLE", "REQUEST"},
        {"Backend Authentication", "REQUEST", "FAIL"},
        {"Authenticator Pae", "AUTHENTICATING", "HELD"},
        {"Backend Authentication", "FAIL", "IDLE"},
    };
    size_t at = 0;
    for (const auto &step : steps) {
        char expected[160];
        std::snprintf(expected, sizeof expected, "%s State Change\r\n           From : %-17sTo : %-17s\r\n", step[0],
                      step[1], step[2]);
        size_t found = output.find(expected, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << expected << "\nin:\n" << output;
        at = found + 1;
    }
    EXPECT_NE(output.find("\r\nPORTAUTH : Int="), std::string::npos);
    EXPECT_NE(output.find(":00-00-5e-00-53-01 Authenticator"), std::string::npos) << output;
}

// A rejected address waits out its quiet period: its traffic starts
// nothing, and only then is the learned record forgotten (its next frame
// would be a new request). quietPeriod 0 goes back at once.
TEST_F(pamacStateTest, ARejectHoldsForTheQuietPeriodThenForgets)
{
    ServerAdd();
    pamacSuppT *supp = Learn(1);
    ASSERT_NE(supp, nullptr);
    ASSERT_EQ(supp->backendState, PAMAC_BACKEND_REQUEST);
    Answer(supp, PAMAC_RADIUS_REJECT);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_HELD);
    EXPECT_EQ(supp->reason, PA_REASON_SERVER_REJECT);
    EXPECT_TRUE(Has(Texts(), "Reason=Server Reject"));
    pamacSuppActivity(supp);
    Seconds(1);
    pamacSuppActivity(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_HELD);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_IDLE);
    EXPECT_EQ(supp->sessionId, PA_SESSION_NONE);
    for (uint32_t second = 0; second < 5 && supp->authPaeState == PAMAC_AUTH_HELD; ++second)
        Seconds(1);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    FastTicks(2);
    EXPECT_EQ(pamacSuppFind(port_, Mac(1).data()), nullptr);
    EXPECT_EQ(pamacModule_g.suppCount, 0u);

    port_->quietPeriod = 0;
    supp = Learn(2);
    ASSERT_NE(supp, nullptr);
    Answer(supp, PAMAC_RADIUS_REJECT);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
}

// The request names the address in the `%E` form as user name and
// password; an Accept authorises it once, and a reauthentication that
// succeeds logs again without counting or reinstalling it.
TEST_F(pamacStateTest, AcceptAuthorisesOnceAndReauthenticationKeepsTheCount)
{
    ServerAdd();
    pamacSuppT *supp = Learn(DOC_MAC_f);
    ASSERT_NE(supp, nullptr);
    ASSERT_NE(supp->radiusSession, nullptr);
    EXPECT_STREQ(supp->radiusSession->userName, "00-00-5e-00-53-01");
    EXPECT_STREQ(supp->radiusSession->password, "00-00-5e-00-53-01");
    EXPECT_EQ(supp->radiusSession->context, supp->sessionId);
    switchFixtureChip_g.fdb.clear();
    Answer(supp, PAMAC_RADIUS_ACCEPT);
    EXPECT_EQ(std::count(switchFixtureChip_g.fdb.begin(), switchFixtureChip_g.fdb.end(), "add 1 1"), 1);
    switchFixtureChip_g.fdb.clear();
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATED);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_IDLE);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 1u);
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Auth Success : Port="), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("MAC=00-00-5e-00-53-01"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Reason=Server Auth"), std::string::npos) << texts[0];

    const uint32_t first = supp->radiusSession->context;
    supp->reAuthenticate = 1;
    pamacSuppMachinesRun(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATING);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_REQUEST);
    EXPECT_NE(supp->sessionId, first);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    Answer(supp, PAMAC_RADIUS_ACCEPT);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATED);
    EXPECT_EQ(port_->authorisedCount, 1u);
    EXPECT_TRUE(switchFixtureChip_g.fdb.empty());
    texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Auth Success"), std::string::npos) << texts[0];

    // reAuthWhen runs while reauthentication is on, and its expiry asks again.
    supp->reAuthEnabled = PA_TRUE;
    supp->reAuthPeriod = 2;
    pamacSuppMachinesRun(supp);
    EXPECT_TRUE(utlTimerIsRunning(&supp->reAuthWhen));
    for (uint32_t second = 0; second < 4 && supp->backendState != PAMAC_BACKEND_REQUEST; ++second)
        Seconds(1);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATING);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_REQUEST);
}

// A reauthentication that gets no answer: one "Auth Failure" with "Server
// Timeout", no "UnAuth", and the port's count goes down once.
TEST_F(pamacStateTest, ATimeoutDuringReauthenticationCountsOutOnce)
{
    ServerAdd();
    pamacSuppT *supp = Authorised(1);
    ASSERT_NE(supp, nullptr);
    supp->reAuthenticate = 1;
    pamacSuppMachinesRun(supp);
    Answer(supp, PAMAC_RADIUS_NO_ANSWER);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 0u);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Auth Failure"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Reason=Server Timeout"), std::string::npos) << texts[0];
}

// The address ages out of the forwarding database: an authorised
// supplicant is unauthorised with "Auth Timeout"; one still waiting for
// its answer does not stay in ABORTING (its request is dropped, no answer
// comes) but goes on to DISCONNECTED, and a late answer is ignored.
TEST_F(pamacStateTest, AgeingEndsAnAuthorisationAndAnAuthentication)
{
    ServerAdd();
    pamacSuppT *supp = Authorised(1);
    ASSERT_NE(supp, nullptr);
    pamacFdbEntryRemoved(Mac(1).data(), port_->portNumber);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 0u);
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("UnAuth : Port="), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Reason=Auth Timeout"), std::string::npos) << texts[0];

    pamacSuppT *waiting = Learn(2);
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->authPaeState, PAMAC_AUTH_AUTHENTICATING);
    const uint32_t pending = waiting->sessionId;
    ASSERT_NE(pending, PA_SESSION_NONE);
    pamacFdbEntryRemoved(Mac(2).data(), port_->portNumber);
    EXPECT_EQ(waiting->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(waiting->backendState, PAMAC_BACKEND_IDLE);
    EXPECT_EQ(waiting->sessionId, PA_SESSION_NONE);
    EXPECT_EQ(waiting->authAbort, 0u);
    pamacRadiusResult(pending, PAMAC_RADIUS_ACCEPT, nullptr);
    EXPECT_EQ(waiting->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 0u);
    // Traffic from it starts a fresh request.
    pamacSuppActivity(waiting);
    EXPECT_EQ(waiting->authPaeState, PAMAC_AUTH_AUTHENTICATING);
    EXPECT_NE(waiting->sessionId, PA_SESSION_NONE);
}

// A CPU Ethernet interface has no forwarding database: an authorised
// supplicant's fdbTimer runs for the switch's ageing time instead and
// ends the authorisation like an aged entry; a failure leaves no timer
// running.
TEST_F(pamacStateTest, OnACpuEthernetInterfaceTheFdbTimerStandsInForAgeing)
{
    ServerAdd();
    port_->isEth = 1;
    switchSettings_g.ageingTime = 3;
    switchFixtureChip_g.fdb.clear();
    pamacSuppT *supp = Learn(1);
    ASSERT_NE(supp, nullptr);
    Answer(supp, PAMAC_RADIUS_ACCEPT);
    ASSERT_EQ(supp->authPaeState, PAMAC_AUTH_AUTHENTICATED);
    EXPECT_TRUE(utlTimerIsRunning(&supp->fdbTimer));
    EXPECT_TRUE(switchFixtureChip_g.fdb.empty());
    Logs();
    for (uint32_t second = 0; second < 6 && supp->authPaeState == PAMAC_AUTH_AUTHENTICATED; ++second)
        Seconds(1);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(port_->authorisedCount, 0u);
    EXPECT_FALSE(utlTimerIsRunning(&supp->fdbTimer));
    EXPECT_TRUE(Has(Texts(), "Reason=Auth Timeout"));
    FastTicks(2);
    EXPECT_EQ(pamacSuppFind(port_, Mac(1).data()), nullptr);

    supp = Learn(2);
    ASSERT_NE(supp, nullptr);
    Answer(supp, PAMAC_RADIUS_REJECT);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_HELD);
    EXPECT_FALSE(utlTimerIsRunning(&supp->fdbTimer));
}

// Forced controls: a configured supplicant waits for traffic; with the
// control unauthorised it is refused ("Forced Unauth"), and with the
// system disabled every run forces it authorised ("Forced Auth") with the
// backend held in INITIALISE.
TEST_F(pamacStateTest, ForcedControlsTakeOverFromTheMachines)
{
    ServerAdd();
    pamacSuppT *supp = pamacSuppCreate(port_, Mac(7).data(), 1);
    ASSERT_NE(supp, nullptr);
    pamacSuppMachinesRun(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_IDLE);
    pamacSuppActivity(supp);
    Answer(supp, PAMAC_RADIUS_ACCEPT);
    ASSERT_EQ(port_->authorisedCount, 1u);
    Logs();

    supp->portControl = PA_CONTROL_FORCE_UNAUTH;
    pamacSuppMachinesRun(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_FORCEUNAUTH);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port_->authorisedCount, 0u);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_INITIALISE);
    EXPECT_TRUE(Has(Texts(), "Reason=Forced Unauth"));

    supp->portControl = PA_CONTROL_AUTO;
    pamacSuppMachinesRun(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_DISCONNECTED);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_IDLE);

    ASSERT_EQ(pamacSystemAuthControlSet(0), 1u);
    EXPECT_EQ(supp->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_FORCEAUTH);
    EXPECT_EQ(supp->backendState, PAMAC_BACKEND_INITIALISE);
    EXPECT_EQ(supp->authPortStatus, PA_STATUS_AUTHORISED);
    EXPECT_EQ(supp->reason, PA_REASON_FORCED_AUTH);
    EXPECT_EQ(port_->authorisedCount, 1u);
    EXPECT_TRUE(Has(Texts(), "Reason=Forced Auth"));
    // Runs while it stays disabled change nothing and log nothing.
    pamacSuppMachinesRun(supp);
    EXPECT_EQ(supp->authPaeState, PAMAC_AUTH_FORCEAUTH);
    EXPECT_EQ(port_->authorisedCount, 1u);
    EXPECT_TRUE(Texts().empty());
}

// A run without a record, or of a record in no known state, is reported
// and changes nothing.
TEST_F(pamacStateTest, MissingRecordsAndUnknownStatesAreReported)
{
    pamacAuthPaeRun(nullptr, 0);
    pamacBackendRun(nullptr, 0);
    pamacSuppMachinesRun(nullptr);
    std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    for (const std::string &text : texts)
        EXPECT_EQ(text, "Internal System Error : Error Number 2");

    pamacSuppT *supp = pamacSuppCreate(port_, Mac(9).data(), 1);
    ASSERT_NE(supp, nullptr);
    pamacSuppMachinesRun(supp);
    Logs();
    supp->authPaeState = 42;
    supp->backendState = 42;
    pamacSuppMachinesRun(supp);
    texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    for (const std::string &text : texts)
        EXPECT_EQ(text, "Internal System Error : Error Number 3");
    EXPECT_EQ(supp->authPaeState, 42u);
    EXPECT_EQ(supp->backendState, 42u);
    supp->authPaeState = PAMAC_AUTH_DISCONNECTED;
    supp->backendState = PAMAC_BACKEND_IDLE;
}

}  // namespace
