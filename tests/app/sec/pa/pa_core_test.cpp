// The port-authentication core: a record for every port, the attached
// supplicants and their limit, deferred deletion, the system control and
// the authentication event records.
#include <cstdlib>
#include <cstring>
#include <string>

#include "if_table.h"
#include "pa_fixture.h"
#include "shell_cmd_debug.h"

using paCoreTest = paTest;

TEST_F(paCoreTest, EverySwitchPortHasARecordInIfIndexOrderWithCreationValues)
{
    uint32_t count = 0;
    uint32_t last = 0;
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        ++count;
        EXPECT_GT(port->ifIndex, last);
        last = port->ifIndex;
        absPortNumT number = 0;
        ASSERT_NE(switchPortFindByIfIndex(port->ifIndex, &number), 0u);
        EXPECT_EQ(port->portNumber, number);
        EXPECT_EQ(port->isEth, 0);
        EXPECT_NE(port->session, nullptr);
    }
    EXPECT_EQ(count, 24u);

    const paPortT *port = PortOf(3);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->authPaeState, PA_AUTH_PAE_INITIALIZE);
    EXPECT_EQ(port->backendState, PA_BACKEND_INITIALIZE);
    EXPECT_EQ(port->portStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(port->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(port->configuredControl, PA_CONTROL_NEVER_SET);
    EXPECT_EQ(port->portMode, PA_CONTROL_NEVER_SET);
    EXPECT_EQ((std::vector<uint32_t>{port->quietPeriod, port->txPeriod, port->suppTimeout, port->serverTimeout,
                                     port->maxReq, port->reAuthPeriod, port->reAuthMax, port->reAuthEnabled}),
              (std::vector<uint32_t>{60, 30, 30, 30, 2, 3600, 2, PA_FALSE}));
    EXPECT_EQ((std::vector<uint32_t>{port->heldPeriod, port->authPeriod, port->startPeriod, port->maxStart}),
              (std::vector<uint32_t>{60, 30, 30, 3}));
    EXPECT_EQ(port->previousId, 0xff);
    EXPECT_EQ(port->piggyback, 1);
    EXPECT_EQ(port->sessionId, PA_SESSION_NONE);
    EXPECT_EQ(port->trap, PA_TRAP_NONE);
    const uint8_t none[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::memcmp(port->authStats.lastEapolFrameSource, none, 6), 0);
    EXPECT_EQ(std::memcmp(port->suppStats.lastEapolFrameSource, none, 6), 0);
}

TEST_F(paCoreTest, ModuleStartsDisabledWithTheBuiltInCredentials)
{
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_DISABLED);
    EXPECT_STREQ(paModule_g.suppUserName, paSuppCredentialDefaultGet());
    EXPECT_STREQ(paModule_g.suppPassword, paSuppCredentialDefaultGet());
    EXPECT_EQ(std::strlen(paSuppCredentialDefaultGet()), 16u);
    EXPECT_EQ(paModule_g.suppPasswordMethod, PA_METHOD_STANDARD);
    EXPECT_EQ(paModule_g.suppOtpEncryption, PA_OTP_MD5);
}

TEST_F(paCoreTest, TheDefaultCredentialIsASetting)
{
    const std::string builtIn = paSuppCredentialDefaultGet();
    const struct {
        const char *value;
        bool taken;
    } cases[] = {{"Site7Default", true}, {"has space", false}, {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        setenv("QUILLON_PA_CREDENTIAL", c.value, 1);
        EXPECT_EQ(paSuppCredentialDefaultGet(), c.taken ? std::string(c.value) : builtIn);
    }
    setenv("QUILLON_PA_CREDENTIAL", std::string(64, 'a').c_str(), 1);
    EXPECT_EQ(paSuppCredentialDefaultGet(), builtIn) << "longer than a password may be";
    unsetenv("QUILLON_PA_CREDENTIAL");
}

TEST_F(paCoreTest, PortsComeAndGoWithTheirInterfaces)
{
    paPortT *port = PortOf(5);
    const uint32_t ifIndex = port->ifIndex;
    paPortAdd(ifIndex);  // already there: no second record
    uint32_t count = 0;
    for (const paPortT *p = paPortNext(nullptr); p != nullptr; p = paPortNext(p))
        ++count;
    EXPECT_EQ(count, 24u);

    // A record goes with every timer it had running, the re-apply timer too.
    utlTimerTimeoutSet(&port->txWhen, 30);
    utlTimerStart(&port->txWhen);
    paPortReapplyTimerStart(port);
    paInterfaceDelete(port->ifEntry);
    EXPECT_EQ(paPortGet(ifIndex), nullptr);
    EXPECT_EQ(paModule_g.queues[PA_QUEUE_REAPPLY].first, nullptr);
    EXPECT_EQ(paModule_g.queues[PA_QUEUE_TX_WHEN].first, nullptr);
    paPortAdd(ifIndex);
    ASSERT_NE(paPortGet(ifIndex), nullptr);
    EXPECT_EQ(paPortGet(ifIndex)->portNumber, Port(5));

    // An Ethernet-type interface that is neither a switch port nor a CPU
    // Ethernet instance gets no record, and the failure is logged.
    ifRecordT *other = ifCreate();
    ASSERT_NE(other->ifIndex, 0u);
    other->ifType = IF_TYPE_ETHERNET_CSMACD;
    paPortAdd(other->ifIndex);
    EXPECT_EQ(paPortGet(other->ifIndex), nullptr);
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Internal System Error : Error Number 11");
    EXPECT_EQ(logs[0].type, PA_LOG_TYPE);
    EXPECT_EQ(logs[0].subtype, PA_LOG_SUBTYPE_PAE);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 7u);
    ifDestroy(other);
}

TEST_F(paCoreTest, RoleDirectionsFindThePort)
{
    paPortT *port = PortOf(2);
    struct caseT {
        uint8_t role;
        bool authenticator;
        bool supplicant;
    };
    for (const caseT &c : {caseT{PA_ROLE_NONE, false, false}, caseT{PA_ROLE_AUTHENTICATOR, true, false},
                           caseT{PA_ROLE_SUPPLICANT, false, true}, caseT{PA_ROLE_BOTH, true, true}}) {
        port->role = c.role;
        EXPECT_EQ(paPortFind(port->ifIndex, PA_FIND_AUTHENTICATOR) == port, c.authenticator) << int(c.role);
        EXPECT_EQ(paPortFind(port->ifIndex, PA_FIND_SUPPLICANT) == port, c.supplicant) << int(c.role);
        EXPECT_EQ(paPortRoleConfigured(port->ifIndex), c.role != PA_ROLE_NONE ? 1u : 0u);
    }
    EXPECT_EQ(paPortFind(4499, PA_FIND_AUTHENTICATOR), nullptr);
}

TEST_F(paCoreTest, SessionIdentifiersCountAndWrapToZero)
{
    EXPECT_EQ(paSessionIdNext(), 0u);
    EXPECT_EQ(paSessionIdNext(), 1u);
    paModule_g.sessionIdCounter = 0xfffffffe;
    EXPECT_EQ(paSessionIdNext(), 0xfffffffeu);
    EXPECT_EQ(paSessionIdNext(), 0u);
    EXPECT_EQ(paSessionIdNext(), 1u);
}

TEST_F(paCoreTest, ReinitialisingAPortStopsItsTimersFreesItsBuffersAndKeepsItsSession)
{
    paPortT *port = PortOf(7);
    radiusAMT *session = port->session;
    port->role = PA_ROLE_AUTHENTICATOR;
    port->quietPeriod = 5;
    utlTimerTimeoutSet(&port->txWhen, 30);
    utlTimerStart(&port->txWhen);
    paPortReapplyTimerStart(port);
    const uint8_t eap[] = {2, 1, 0, 5, 1};
    ASSERT_EQ(paBufferSave(&port->suppResponse, eap, sizeof eap), 0u);
    ASSERT_EQ(paPortInit(port, port->ifEntry, 0), 0u);
    EXPECT_EQ(utlTimerIsRunning(&port->txWhen), 0u);
    EXPECT_EQ(utlTimerIsRunning(&port->reapplyTimer), 0u);
    EXPECT_EQ(port->suppResponse, nullptr);
    EXPECT_EQ(port->session, session);
    EXPECT_EQ(port->role, PA_ROLE_NONE);
    EXPECT_EQ(port->quietPeriod, 60u);
}

TEST_F(paCoreTest, SavedBuffersRefuseWhatTheyCannotHold)
{
    paPortT *port = PortOf(1);
    std::vector<uint8_t> big(PA_EAP_SAVE_MAX + 1, 0x55);
    EXPECT_EQ(paBufferSave(&port->serverRequest, big.data(), uint32_t(big.size())), 1u);
    EXPECT_EQ(port->serverRequest, nullptr);
    ASSERT_EQ(paBufferSave(&port->serverRequest, big.data(), PA_EAP_SAVE_MAX), 0u);
    uint8_t *first = port->serverRequest;
    const uint8_t small[] = {1, 7, 0, 4};
    ASSERT_EQ(paBufferSave(&port->serverRequest, small, sizeof small), 0u);
    EXPECT_EQ(port->serverRequest, first);  // taken once, reused
    EXPECT_EQ(port->serverRequest[1], 7);
    EXPECT_EQ(paBufferSave(&port->serverRequest, big.data(), uint32_t(big.size())), 1u);
    EXPECT_EQ(port->serverRequest[1], 7);  // a refused copy changes nothing
    paPortBuffersFree(port);
    EXPECT_EQ(port->serverRequest, nullptr);
}

TEST_F(paCoreTest, AttachedSupplicantsAreKeptByPortThenMacAndCountedOnBoth)
{
    paPortT *single = PortOf(1);
    EXPECT_EQ(paAttachedSuppCreate(single->ifIndex, Mac(1).data()), nullptr);

    paPortT *a = MultiPort(4);
    paPortT *b = MultiPort(2);
    a->quietPeriod = 9;
    ASSERT_NE(paAttachedSuppCreate(a->ifIndex, Mac(0x0201).data()), nullptr);
    ASSERT_NE(paAttachedSuppCreate(a->ifIndex, Mac(0x0102).data()), nullptr);
    ASSERT_NE(paAttachedSuppCreate(b->ifIndex, Mac(0x0300).data()), nullptr);
    EXPECT_EQ(paAttachedSuppCreate(a->ifIndex, Mac(0x0102).data()), nullptr);  // already attached
    EXPECT_EQ(a->attachedCount, 2u);
    EXPECT_EQ(b->attachedCount, 1u);
    EXPECT_EQ(paModule_g.attachedSuppCount, 3u);

    std::vector<std::pair<uint32_t, uint32_t>> order;
    for (const paAttachedSuppT *s = paAttachedSuppNext(nullptr); s != nullptr; s = paAttachedSuppNext(s))
        order.emplace_back(s->ifIndex, uint32_t(s->suppMac[4] << 8 | s->suppMac[5]));
    const std::vector<std::pair<uint32_t, uint32_t>> expected{
        {b->ifIndex, 0x0300}, {a->ifIndex, 0x0102}, {a->ifIndex, 0x0201}};
    EXPECT_EQ(order, expected);

    paAttachedSuppT *found = paAttachedSuppFind(a->ifIndex, Mac(0x0201).data());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->port, a);
    EXPECT_EQ(found->quietPeriod, 9u);
    EXPECT_EQ(found->portStatus, PA_STATUS_UNAUTHORISED);
    EXPECT_EQ(found->portControl, a->portControl);
    EXPECT_EQ(found->configuredControl, PA_CONTROL_AUTO);
    EXPECT_EQ(found->firstFailurePending, 1);
    EXPECT_EQ(found->sessionId, PA_SESSION_NONE);
    EXPECT_NE(found->session, nullptr);

    paPortSuppsRemove(a->ifIndex);
    EXPECT_EQ(a->attachedCount, 0u);
    EXPECT_EQ(paPortAttachedNext(a, nullptr), nullptr);
    EXPECT_NE(paPortAttachedNext(b, nullptr), nullptr);
    EXPECT_EQ(paModule_g.attachedSuppCount, 1u);
    EXPECT_EQ(paModule_g.attachedSuppFree.inUse, 1u);
}

TEST_F(paCoreTest, TheDeviceLimitIsLoggedOncePerCrossingAndRefusesTheNext)
{
    std::vector<paPortT *> ports;
    for (uint32_t d = 1; d <= 24; ++d)
        ports.push_back(MultiPort(d));
    for (uint32_t n = 0; n < PA_ATTACHED_SUPP_MAX; ++n)
        ASSERT_NE(paAttachedSuppCreate(ports[n % 24]->ifIndex, Mac(n).data()), nullptr) << n;
    auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text, "Maximum number of 802.1X supplicants has been reached");
    EXPECT_EQ(logs[0].type, PA_LOG_TYPE);
    EXPECT_EQ(logs[0].subtype, PA_LOG_SUBTYPE_AUTH);
    EXPECT_EQ(logs[0].severity & LOG_SEVERITY_MASK, 3u);

    EXPECT_EQ(paAttachedSuppCreate(ports[0]->ifIndex, Mac(1000).data()), nullptr);
    EXPECT_EQ(paModule_g.attachedSuppCount, PA_ATTACHED_SUPP_MAX);
    EXPECT_TRUE(Logs().empty());
    // The attached ones stay, and a place freed is taken again, crossing the limit again.
    EXPECT_NE(paAttachedSuppFind(ports[5]->ifIndex, Mac(5).data()), nullptr);
    paAttachedSuppDestroy(paAttachedSuppFind(ports[5]->ifIndex, Mac(5).data()));
    ASSERT_NE(paAttachedSuppCreate(ports[0]->ifIndex, Mac(1000).data()), nullptr);
    EXPECT_EQ(Logs().size(), 1u);
}

TEST_F(paCoreTest, DeferredDeletionSparesConfiguredAndMibResetOffSupplicants)
{
    paPortT *port = MultiPort(6);
    paAttachedSuppT *plain = paAttachedSuppCreate(port->ifIndex, Mac(1).data());
    paAttachedSuppT *configured = paAttachedSuppCreate(port->ifIndex, Mac(2).data());
    paAttachedSuppT *kept = paAttachedSuppCreate(port->ifIndex, Mac(3).data());
    ASSERT_NE(paSuppMacCfgCreate(port->ifEntry, Mac(2).data(), port->portNumber), nullptr);
    EXPECT_EQ(paSuppMacCfgCreate(port->ifEntry, Mac(2).data(), port->portNumber), nullptr);
    EXPECT_EQ(paSuppMacCfgExists(configured), 1u);
    EXPECT_EQ(paSuppMacCfgExists(plain), 0u);
    kept->mibReset = PA_OFF;
    for (paAttachedSuppT *s : {plain, configured, kept})
        paDeferredDeleteStart(s);
    EXPECT_EQ(port->attachedCount, 3u);  // never within the run that started it
    FastTicks(2);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(1).data()), nullptr);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(2).data()), configured);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(3).data()), kept);
    EXPECT_EQ(port->attachedCount, 2u);
}

TEST_F(paCoreTest, EnableAppliesConfiguredControlsAndDisableForcesAuthorisedAndDropsUnconfigured)
{
    paPortT *configuredPort = PortOf(1);
    configuredPort->role = PA_ROLE_AUTHENTICATOR;
    configuredPort->configuredControl = PA_CONTROL_FORCE_UNAUTH;
    paPortT *untouched = PortOf(2);
    paPortT *multi = MultiPort(3);
    EXPECT_EQ(paSystemAuthControlSet(0), 0u);  // already disabled
    ASSERT_EQ(paSystemAuthControlSet(1), 1u);
    EXPECT_EQ(paSystemAuthControlSet(1), 0u);
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_ENABLED);
    EXPECT_EQ(configuredPort->portControl, PA_CONTROL_FORCE_UNAUTH);
    EXPECT_EQ(untouched->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(multi->portControl, PA_CONTROL_AUTO);

    paAttachedSuppT *passing = paAttachedSuppCreate(multi->ifIndex, Mac(1).data());
    paAttachedSuppT *configured = paAttachedSuppCreate(multi->ifIndex, Mac(2).data());
    ASSERT_NE(passing, nullptr);
    ASSERT_NE(configured, nullptr);
    paSuppMacCfgCreate(multi->ifEntry, Mac(2).data(), multi->portNumber);
    configured->configuredControl = PA_CONTROL_FORCE_UNAUTH;
    utlTimerTimeoutSet(&configured->txWhen, 30);
    utlTimerStart(&configured->txWhen);
    utlTimerTimeoutSet(&configuredPort->quietWhile, 60);
    utlTimerStart(&configuredPort->quietWhile);

    ASSERT_EQ(paSystemAuthControlSet(0), 1u);
    EXPECT_EQ(paModule_g.systemAuthControl, PA_SYSTEM_DISABLED);
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port)) {
        EXPECT_EQ(port->portControl, PA_CONTROL_FORCE_AUTH) << port->ifIndex;
        EXPECT_EQ(port->userLogoff, 1) << port->ifIndex;
    }
    EXPECT_EQ(utlTimerIsRunning(&configuredPort->quietWhile), 0u);
    EXPECT_EQ(paAttachedSuppFind(multi->ifIndex, Mac(1).data()), nullptr);
    ASSERT_EQ(paAttachedSuppFind(multi->ifIndex, Mac(2).data()), configured);
    EXPECT_EQ(configured->portControl, PA_CONTROL_FORCE_AUTH);
    EXPECT_EQ(utlTimerIsRunning(&configured->txWhen), 0u);
    EXPECT_EQ(multi->attachedCount, 1u);

    ASSERT_EQ(paSystemAuthControlSet(1), 1u);
    EXPECT_EQ(configuredPort->portControl, PA_CONTROL_FORCE_UNAUTH);
    EXPECT_EQ(configured->portControl, PA_CONTROL_FORCE_UNAUTH);
    EXPECT_EQ(configuredPort->userLogoff, 0);
}

TEST_F(paCoreTest, GoingDownDropsOnlyUnconfiguredSupplicantsWithMibReset)
{
    paPortT *port = MultiPort(8);
    ASSERT_NE(paAttachedSuppCreate(port->ifIndex, Mac(1).data()), nullptr);
    paAttachedSuppT *configured = paAttachedSuppCreate(port->ifIndex, Mac(2).data());
    paAttachedSuppT *kept = paAttachedSuppCreate(port->ifIndex, Mac(3).data());
    paSuppMacCfgCreate(port->ifEntry, Mac(2).data(), port->portNumber);
    kept->mibReset = PA_OFF;
    paIfStateCallback(IF_STATUS_UP, IF_STATUS_DOWN, port->ifIndex, 0);
    EXPECT_EQ(port->attachedCount, 3u);
    paIfStateCallback(IF_STATUS_DOWN, IF_STATUS_UP, port->ifIndex, 0);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(1).data()), nullptr);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(2).data()), configured);
    EXPECT_EQ(paAttachedSuppFind(port->ifIndex, Mac(3).data()), kept);
}

TEST_F(paCoreTest, AnInterfaceGoingAwayUnauthorisesAndLogsItsSupplicantsFirst)
{
    paPortT *port = MultiPort(9);
    paAttachedSuppT *attached = paAttachedSuppCreate(port->ifIndex, Mac(0x0a0b).data());
    std::strcpy(attached->identity, "alice");
    attached->portStatus = PA_STATUS_AUTHORISED;
    port->authorisedCount = 1;
    Logs();
    paInterfaceDelete(port->ifEntry);
    EXPECT_EQ(paModule_g.attachedSuppCount, 0u);
    EXPECT_EQ(paModule_g.attachedSuppFree.inUse, 0u);
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].text.rfind("UnAuth : Port=", 0), 0u) << logs[0].text;
    EXPECT_NE(logs[0].text.find("User=alice MAC=02-00-00-00-0a-0b"), std::string::npos) << logs[0].text;
    EXPECT_NE(logs[0].text.find("Reason=Admin Reset"), std::string::npos) << logs[0].text;
}

TEST_F(paCoreTest, TheTrapSettingChoosesWhichEventsNotify)
{
    paPortT *port = PortOf(10);
    std::memcpy(port->suppMac, Mac(0x77).data(), 6);
    port->reason = PA_REASON_SERVER_AUTH;
    port->vlanBefore = 1;
    port->vlanAfter = 10;
    struct caseT {
        uint32_t setting;
        std::vector<uint32_t> sent;  // of success, unauthorised, failure in that order
    };
    for (const caseT &c : {caseT{PA_TRAP_SUCCESS, {1, 2}}, caseT{PA_TRAP_FAILURE, {3}}, caseT{PA_TRAP_BOTH, {1, 2, 3}},
                           caseT{PA_TRAP_NONE, {}}}) {
        port->trap = c.setting;
        paLogAuthSuccess(port, nullptr);
        paLogUnauth(port, nullptr);
        paLogAuthFailure(port, nullptr);
        EXPECT_EQ(Logs().size(), 3u) << c.setting;  // every event is logged
        std::vector<uint32_t> sent;
        for (const snmpTrapRecordT &trap : Traps()) {
            sent.push_back(trap.number);
            ASSERT_EQ(trap.bindings.size(), 5u);
            EXPECT_EQ(trap.bindings[0].value.u.integer, int32_t(port->ifIndex));
            const auto &after = trap.strings[3];
            EXPECT_EQ(std::string(after.begin(), after.end()), "10");
            EXPECT_EQ(trap.bindings[4].value.u.integer, int32_t(PA_REASON_SERVER_AUTH));
            // Each binding is indexed by the ifIndex and the six MAC bytes.
            const snmpOidT &name = trap.bindings[1].name;
            EXPECT_EQ(name.subIds[name.count - 7], port->ifIndex);
            EXPECT_EQ(name.subIds[name.count - 1], 0x77u);
        }
        EXPECT_EQ(sent, c.sent) << c.setting;
    }
}

TEST_F(paCoreTest, TheEventRecordsNameTheVlansAndTheReason)
{
    paPortT *port = PortOf(11);
    std::memcpy(port->suppMac, Mac(0x1234).data(), 6);
    std::strcpy(port->identity, "bob");
    port->vlanBefore = 1;
    port->vlanAfter = 3999;  // no such VLAN
    port->reason = PA_REASON_SERVER_REJECT;
    paLogAuthFailure(port, nullptr);
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    EXPECT_EQ(logs[0].text, std::string("Auth Failure : Port=") + name +
                                   " User=bob MAC=02-00-00-00-12-34 PreFailVLAN=" + paVlanNameGet(1) +
                                   " PostFailVLAN=None Reason=Server Reject");
    EXPECT_EQ(logs[0].source, "pamain");
}

TEST_F(paCoreTest, TheDebugDisplayListsThePortsWithARoleAndDisableAllClearsThem)
{
    EXPECT_EQ(paDebugShow(16), 0u);
    paPortT *port = PortOf(12);
    port->role = PA_ROLE_AUTHENTICATOR;
    port->debugFlags = PA_DEBUG_STATE;
    cmdDriverCollect();
    shellDebugShow(16, PA_MODULE_ID);
    const std::string text = cmdDriverCollect().text();
    EXPECT_NE(text.find("8021X Interface"), std::string::npos) << text;
    EXPECT_NE(text.find("STATE"), std::string::npos) << text;
    EXPECT_EQ(text.find("PACKET"), std::string::npos) << text;
    paDebugDisableAll();
    EXPECT_EQ(port->debugFlags, 0);
    EXPECT_EQ(paDebugShow(16), 0u);
}
