// Logging in on a session through its owner: the login dialogue against the
// local database, failed logins counted, the device lockout and its end,
// SET USER's security settings, and a lockout whose owner destroys the
// session while the rest of the input buffer waits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "cmd_driver.h"
#include "log.h"
#include "mono.h"
#include "shim_thread.h"
#include "snmp_trap.h"
#include "sys.h"
#include "tty.h"
#include "tty_int.h"
#include "tty_login.h"
#include "tty_owner.h"
#include "user.h"
#include "user_authint.h"
#include "userint.h"
#include "utlpkt.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr char LOCKOUT_LINE[] = "\r\n\r\nInfo. This device is locked out temporarily (login-lockout).\r\n";
constexpr char LOCKED_MESSAGE[] = "This device is locked temporarily (login-lock)";

std::string written_f;
// What the owner saw when the session was ended: the traps sent so far.
std::vector<std::vector<snmpTrapRecordT>> closeTraps_f;
// The network owner's session, destroyed by its close.
uint32_t networkTty_f = 0;
ttySessionT *freedRecord_f = nullptr;
ttySessionT *heldRecord_f = nullptr;

uint32_t ownerWrite(uint32_t, switchPktT *chain)
{
    written_f += TtyChainTake(chain);
    return 1;
}

// An asynchronous port's owner: closing resets the port's session.
void portClose(uint32_t port)
{
    closeTraps_f.push_back(snmpTrapRecordedTake());
    ttySessionClose(ttyFindByAsynPort(port));
}

// A network owner that destroys its session at once, then takes the freed
// record back from the free list and marks it, so that a later write into
// the freed record shows.
void networkClose(uint32_t)
{
    freedRecord_f = ttySessionFind(networkTty_f);
    ttySessionClose(networkTty_f);
    heldRecord_f = static_cast<ttySessionT *>(utlFreeListGet(&ttySessionFreeList_g));
    std::memset(static_cast<void *>(heldRecord_f), 0xA5, sizeof(ttySessionT));
}

// A RADIUS stand-in that keeps the request it is handed, for the test to
// answer later as a server would.
userAuthRequestT *radiusHeld_f = nullptr;
uint32_t radiusStarts_f = 0;
const userAuthMethodT heldRadius_f = {[]() -> uint32_t { return 1; },
                                      [](userAuthRequestT *request) -> uint32_t {
                                          ++radiusStarts_f;
                                          radiusHeld_f = request;
                                          return 1;
                                      },
                                      nullptr, nullptr, nullptr, nullptr};

// A TACACS+ stand-in with a server: keeps the request it is handed, or
// cannot start it.
userAuthRequestT tacacsPlusSeen_f{};
userAuthRequestT *tacacsPlusHeld_f = nullptr;
uint32_t tacacsPlusStarts_f = 0;
bool tacacsPlusStarting_f = true;
const userAuthMethodT heldTacacsPlus_f = {[]() -> uint32_t { return 1; },
                                          [](userAuthRequestT *request) -> uint32_t {
                                              ++tacacsPlusStarts_f;
                                              tacacsPlusSeen_f = *request;
                                              tacacsPlusHeld_f = tacacsPlusStarting_f ? request : nullptr;
                                              return tacacsPlusStarting_f ? 1 : 0;
                                          },
                                          nullptr, nullptr, nullptr, nullptr};

class ttyLoginTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        shell_ = cmdThreadRecord_g;
        cmdThreadRecord_g = nullptr;
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        written_f.clear();
        closeTraps_f.clear();
        snmpTrapRecordedTake();
        logRecordedTake();
        const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TERMINAL_SERVER, TTY_KIND_ASYN, 0, ownerWrite,
                                          nullptr, nullptr, nullptr, portClose, 0};
        tty_ = ttyAttach(&params);
        Written();
    }
    void TearDown() override
    {
        userAuthMethods_g = userAuthMethodsDefault_g;
        userPurge();
        ttyReset();
        cmdThreadRecord_g = shell_;
    }

    void Type(uint32_t tty, const std::string &bytes)
    {
        ttyReceive(tty, TtyReceivedMake(bytes));
        Serve();
    }
    void Type(const std::string &bytes) { Type(tty_, bytes); }
    // One login attempt, name and password each on their own line.
    void Login(const std::string &name, const std::string &password)
    {
        Type(name + "\r");
        Type(password + "\r");
    }
    static void Serve()
    {
        TtyServe();
    }
    static std::string Written()
    {
        Serve();
        std::string taken;
        taken.swap(written_f);
        return taken;
    }
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
        Serve();
    }
    uint8_t LoggedIn() const
    {
        uint8_t method = 0;
        ttyLoggedInGet(tty_, &method);
        return method;
    }
    uint16_t Privilege() const
    {
        uint16_t privilege = 0;
        ttyPrivilegeGet(tty_, &privilege);
        return privilege;
    }
    static bool LockoutLogged(uint32_t tty)
    {
        const std::string expected = "Device 0x" + [tty] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%x", tty);
            return std::string(hex);
        }() + " is locked out because of login failure";
        for (const logRecordedT &record : logRecordedTake()) {
            if (record.text == expected)
                return true;
        }
        return false;
    }
    void Fail(uint32_t times)
    {
        for (uint32_t i = 0; i < times; ++i)
            Login("manager", "wrong");
    }

    uint32_t tty_ = 0;
    threadRecordT *shell_ = nullptr;
};

TEST_F(ttyLoginTest, ManagerWithTheDefaultPasswordLogsInAsManagerWithoutEcho)
{
    ASSERT_NE(tty_, 0u);
    EXPECT_EQ(ttyInputModeGet(tty_), 2u) << "a new port session waits for a login name";
    Type("manager\r");
    uint8_t promptMode = 0;
    char *promptText = nullptr;
    ttyPromptGet(tty_, &promptMode, &promptText);
    EXPECT_EQ(promptMode, 4u) << "the password prompt";
    uint8_t echo = 1;
    ttyEchoGet(tty_, &echo);
    EXPECT_EQ(echo, 0u);
    EXPECT_EQ(ttyInputModeGet(tty_), 3u);
    Type(std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r");
    const std::string shown = Written();
    EXPECT_EQ(shown.find(USER_MANAGER_PASSWORD_DEFAULT), std::string::npos) << shown;
    EXPECT_EQ(LoggedIn(), 1u);
    EXPECT_NE(Privilege(), 0u);
    EXPECT_EQ(ttyGetUserEntry(tty_), userFindByName("manager"));
    EXPECT_EQ(userCountersGet()->logins, 1u);
}

TEST_F(ttyLoginTest, FailedLoginsGoBackToTheLoginPrompt)
{
    struct caseT {
        const char *name;
        const char *password;
        uint32_t unknownNames;
        uint32_t badPasswords;
    };
    const caseT cases[] = {
        {"manager", "wrongpw", 0, 1},
        {"nobody", USER_MANAGER_PASSWORD_DEFAULT, 1, 0},
        {"manager", "", 0, 0},  // refused before any check: counted only on the session
    };
    for (const caseT &c : cases) {
        userCountersT *counters = userCountersGet();
        *counters = {};
        Login(c.name, c.password);
        const std::string shown = Written();
        EXPECT_EQ(LoggedIn(), 0u) << c.name << "/" << c.password;
        EXPECT_EQ(ttyInputModeGet(tty_), 2u) << c.name << "/" << c.password;
        EXPECT_STREQ(ttyLoginNameGet(tty_), "");
        if (c.password[0] != '\0') {
            EXPECT_EQ(shown.find(c.password), std::string::npos) << shown;
        }
        EXPECT_EQ(counters->unknownLoginNames, c.unknownNames);
        EXPECT_EQ(counters->totalPwdFails, c.badPasswords);
    }
    EXPECT_EQ(ttySessionFind(tty_)->loginFailures, 3u);
}

// A login name line: an empty one, or a name longer than 64 characters, is
// ignored: the name is asked again and nothing is counted, on the session or
// the module. A name of up to 64 characters asks for the password.
TEST_F(ttyLoginTest, LoginNameLinesAskForThePasswordOnlyForANameThatCanExistAndIgnoreTheRest)
{
    struct caseT {
        std::string line;
        bool asksPassword;
        uint32_t failures;
    };
    const caseT cases[] = {
        {"\r", false, 0},
        {std::string(64, 'n') + "\r", true, 0},
        {std::string(65, 'n') + "\r", false, 0},
        {std::string(900, 'n') + "\r", false, 0},
    };
    for (const caseT &c : cases) {
        const size_t length = c.line.size() - 1;
        userCountersGet()->unknownLoginNames = 0;
        Type(c.line);
        const std::string shown = Written();
        EXPECT_EQ(shown.find("Password: ") != std::string::npos, c.asksPassword) << length << ": " << shown;
        EXPECT_EQ(ttyInputModeGet(tty_), c.asksPassword ? 3u : 2u) << length;
        EXPECT_EQ(ttySessionFind(tty_)->loginFailures, c.failures) << length;
        EXPECT_EQ(userCountersGet()->unknownLoginNames, c.failures) << length;
        if (!c.asksPassword) {
            EXPECT_NE(shown.find(" login: "), std::string::npos) << length << ": " << shown;
            EXPECT_STREQ(ttyLoginNameGet(tty_), "") << length;
        }
        // An empty password ends the dialogue; the next case starts uncounted.
        if (c.asksPassword)
            Type("\r");
        ttySessionFind(tty_)->loginFailures = 0;
        Written();
    }
}

TEST_F(ttyLoginTest, FifthFailureLocksTheDeviceUntilTheLockoutPeriodHasPassed)
{
    Fail(4);
    EXPECT_EQ(Written().find(LOCKOUT_LINE), std::string::npos);
    logRecordedTake();
    Fail(1);
    const std::string locked = Written();
    const size_t notice = locked.find(LOCKOUT_LINE);
    ASSERT_NE(notice, std::string::npos) << locked;
    EXPECT_NE(locked.find(" login: ", notice), std::string::npos) << "the prompt follows the notice: " << locked;
    EXPECT_EQ(locked.rfind(" login: ", notice), std::string::npos) << "no prompt before the notice: " << locked;
    EXPECT_TRUE(LockoutLogged(tty_));
    EXPECT_EQ(userCountersGet()->loginLockouts, 1u);
    EXPECT_EQ(closeTraps_f.size(), 1u) << "the session was ended through its owner";
    EXPECT_EQ(ttySessionFind(tty_)->loginFailures, 0u);

    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    EXPECT_NE(Written().find(LOCKED_MESSAGE), std::string::npos);
    EXPECT_EQ(LoggedIn(), 0u);
    Type("anyone\r");
    EXPECT_NE(Written().find(LOCKED_MESSAGE), std::string::npos) << "every login name is refused";

    Ticks(600 * 10);
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    EXPECT_EQ(LoggedIn(), 1u);
}

TEST_F(ttyLoginTest, SuccessBetweenFailuresRestartsTheCount)
{
    Fail(4);
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    ASSERT_EQ(LoggedIn(), 1u);
    userLogoff(tty_);
    EXPECT_EQ(ttyInputModeGet(tty_), 2u) << "a port that needs a login is back at the login prompt";
    Fail(4);
    EXPECT_EQ(ttyLockedOutGet(tty_), 0u);
    Fail(1);
    EXPECT_EQ(ttyLockedOutGet(tty_), 1u);
}

TEST_F(ttyLoginTest, SetUserChangesTheLockoutThresholdAndPeriod)
{
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    ASSERT_EQ(LoggedIn(), 1u);
    cmdDriverLineT how;
    how.handle = static_cast<uint16_t>(tty_);
    cmdDriverRun("SET USER LOGINFAIL=3 LOCKOUTPD=5", how);
    EXPECT_EQ(userSecurityParamsGet()->loginFail, 3u);
    EXPECT_EQ(userSecurityParamsGet()->lockoutPeriod, 5u);
    const cmdDriverResultT refused = cmdDriverRun("SET USER LOGINFAIL=11", how);
    EXPECT_EQ(userSecurityParamsGet()->loginFail, 3u) << refused.text(tty_);
    userLogoff(tty_);

    Fail(3);
    EXPECT_EQ(ttyLockedOutGet(tty_), 1u);
    // A refused login starts the device's lockout timer if the session's
    // end stopped it.
    Type("manager\r");
    EXPECT_NE(Written().find(LOCKED_MESSAGE), std::string::npos);
    Ticks(49);
    EXPECT_EQ(ttyLockedOutGet(tty_), 1u);
    Ticks(1);
    EXPECT_EQ(ttyLockedOutGet(tty_), 0u) << "5 s of lockout";
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    EXPECT_EQ(LoggedIn(), 1u);
}

TEST_F(ttyLoginTest, SetUserRefusesALoggedOutSession)
{
    cmdDriverLineT how;
    how.handle = static_cast<uint16_t>(tty_);
    cmdDriverRun("SET USER LOCKOUTPD=5", how);
    EXPECT_NE(Written().find("No user is logged in, can not enter security commands"), std::string::npos);
    EXPECT_EQ(userSecurityParamsGet()->lockoutPeriod, 600u);
}

TEST_F(ttyLoginTest, TrapComesBeforeTheLockoutWhenBothFallTogether)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.managerPasswordFail = params.loginFail;
    userSecurityParamsApply(&params);
    const uint32_t freeBefore = snmpVarBindFreeCountGet();
    Fail(params.loginFail - 1);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    Fail(1);
    ASSERT_EQ(closeTraps_f.size(), 1u);
    ASSERT_EQ(closeTraps_f[0].size(), 1u) << "the trap was sent before the session ended";
    const snmpTrapRecordT &trap = closeTraps_f[0][0];
    ASSERT_EQ(trap.bindings.size(), 3u);
    const std::string name(trap.strings[0].begin(), trap.strings[0].end());
    EXPECT_EQ(name, "manager");
    EXPECT_EQ(trap.bindings[2].value.type, SNMP_TYPE_INTEGER);
    EXPECT_EQ(trap.bindings[2].value.u.integer, static_cast<int32_t>(params.loginFail));
    EXPECT_EQ(snmpVarBindFreeCountGet(), freeBefore) << "the bindings went back after the send";
}

TEST_F(ttyLoginTest, LockoutWhoseOwnerDestroysTheSessionLeavesTheFreedRecordAlone)
{
    const uint32_t inUse = utlFreeListInUseGet(&ttySessionFreeList_g);
    const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TELNET, TTY_KIND_NETWORK, 0, ownerWrite,
                                      nullptr, nullptr, nullptr, networkClose, 0};
    networkTty_f = ttyAttach(&params);
    ASSERT_NE(networkTty_f, 0u);
    for (uint32_t i = 0; i + 1 < userSecurityParamsGet()->loginFail; ++i) {
        Type(networkTty_f, "manager\r");
        Type(networkTty_f, "bad\r");
    }
    Type(networkTty_f, "manager\r");
    logRecordedTake();
    Type(networkTty_f, "bad\rmore");

    EXPECT_EQ(ttySessionFind(networkTty_f), nullptr) << "the owner destroyed the session";
    EXPECT_TRUE(LockoutLogged(networkTty_f));
    ASSERT_EQ(heldRecord_f, freedRecord_f) << "the free list gave the freed record back";
    const auto *bytes = reinterpret_cast<const uint8_t *>(heldRecord_f);
    size_t touched = 0;
    for (size_t i = 0; i < sizeof(ttySessionT); ++i)
        touched += bytes[i] != 0xA5 ? 1 : 0;
    EXPECT_EQ(touched, 0u) << "bytes of the freed record written after the session ended";
    utlFreeListPut(&ttySessionFreeList_g, heldRecord_f);
    EXPECT_EQ(utlFreeListInUseGet(&ttySessionFreeList_g), inUse);
    EXPECT_EQ(userLockoutCount(), 0u) << "a peer without an address is not listed";
}

TEST_F(ttyLoginTest, SecondLoginOfOneUserWarnsBothSessions)
{
    const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TELNET, TTY_KIND_NETWORK, 0, ownerWrite,
                                      nullptr, nullptr, nullptr, nullptr, 0};
    const uint32_t second = ttyAttach(&params);
    ASSERT_NE(second, 0u);
    ttyDescriptionSet(tty_, "Port 0");
    ttyDescriptionSet(second, "Telnet 0");
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    Type(second, "manager\r");
    Written();
    Type(second, std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r");
    const std::string shown = Written();
    EXPECT_NE(shown.find("User 'manager' is already logged in on Port 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("User 'manager' has logged in on Telnet 0"), std::string::npos) << shown;
}

TEST_F(ttyLoginTest, TacacsPlusLimitsLogOffOrReducePrivilege)
{
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    ttyLoggedInSet(tty_, 4);
    ttyIdleLimitSet(tty_, 120);
    for (uint32_t second = 0; second < 119; ++second)
        ttySessionLimitsTick();
    ttyIdleLimitReload(tty_);
    for (uint32_t second = 0; second < 119; ++second)
        ttySessionLimitsTick();
    EXPECT_EQ(LoggedIn(), 4u) << "input restarted the idle countdown";
    ttySessionLimitsTick();
    EXPECT_EQ(LoggedIn(), 0u);

    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    ttyLoggedInSet(tty_, 4);
    ttyTimeoutActionSet(TTY_TIMEOUT_REDUCE_PRIVILEGE);
    ttySessionTimeoutSet(tty_, 90);
    Written();
    ttySessionTimersShow(tty_);
    const std::string shown = Written();
    EXPECT_NE(shown.find("  Timeout          : 1 minutes 30 seconds\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  Timeout Action   : Reduce Privilege\r\n\n"), std::string::npos) << shown;
    for (uint32_t second = 0; second < 90; ++second)
        ttySessionLimitsTick();
    EXPECT_EQ(Privilege(), 0u);
    EXPECT_EQ(LoggedIn(), 4u) << "a manager first becomes a user";
    for (uint32_t second = 0; second < 90; ++second)
        ttySessionLimitsTick();
    EXPECT_EQ(LoggedIn(), 0u);
    ttyTimeoutActionSet(TTY_TIMEOUT_DISCONNECT);
}

// A login answered by a server after the request went out: the session
// waits without a prompt and ignores what is typed meanwhile; a refusal
// brings the login prompt back on a fresh line and counts as a failure; an
// acceptance is taken only for the Service-Types of a terminal.
// With a TACACS+ server the login name alone goes to TACACS+, whose server
// gives the password prompt; the entry's answer ends the login. An entry
// that cannot start ends it as a name nobody knows.
TEST_F(ttyLoginTest, LoginNameGoesToTacacsPlusForThePasswordPrompt)
{
    userAuthMethods_g.tacacsPlus = heldTacacsPlus_f;
    for (const bool starting : {false, true}) {
        SCOPED_TRACE(starting);
        *userCountersGet() = {};
        tacacsPlusStarting_f = starting;
        tacacsPlusStarts_f = 0;
        tacacsPlusHeld_f = nullptr;
        Type("dora\r");
        ASSERT_EQ(tacacsPlusStarts_f, 1u);
        EXPECT_STREQ(tacacsPlusSeen_f.name, "dora");
        EXPECT_STREQ(tacacsPlusSeen_f.password, "");
        EXPECT_EQ(tacacsPlusSeen_f.tty, tty_);
        EXPECT_EQ(tacacsPlusSeen_f.requester, USER_REQUESTER_LOGIN);
        EXPECT_EQ(userCountersGet()->totalPwdFails, 0u) << "no empty password refused";
        if (!starting) {
            EXPECT_EQ(userCountersGet()->unknownLoginNames, 1u);
            EXPECT_EQ(ttyInputModeGet(tty_), 2u);
            continue;
        }
        ASSERT_NE(tacacsPlusHeld_f, nullptr);
        tacacsPlusHeld_f->result->code = USER_AUTH_OK;
        tacacsPlusHeld_f->result->source = USER_METHOD_TACACS_PLUS;
        tacacsPlusHeld_f->result->serviceType = 1;
        userAuthenticateDone(tacacsPlusHeld_f->result, tacacsPlusHeld_f);
        Written();
        EXPECT_EQ(userCountersGet()->logins, 1u) << "the dialogue took the entry's answer";
    }
}

TEST_F(ttyLoginTest, LateAnswersEndTheLoginTheRequestStarted)
{
    userAuthMethods_g.radius = heldRadius_f;
    struct caseT {
        uint32_t code;
        uint32_t serviceType;
        uint8_t loggedIn;
        uint16_t privilege;
        uint32_t unknownNames;
        uint32_t badPasswords;
        const char *reason;  // of the failure record, or nullptr for none
    };
    const caseT cases[] = {
        {USER_AUTH_NO_SUCH_USER, 0, 0, 0, 1, 0, "No such user"},
        {USER_AUTH_BAD_PASSWORD, 0, 0, 0, 0, 1, "Bad password"},
        {USER_AUTH_OK, 2, 0, 0, 0, 1, "Not Authorised"},
        {USER_AUTH_OK, 1, 3, 0, 0, 0, nullptr},
        {USER_AUTH_OK, 6, 3, 1, 0, 0, nullptr},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.serviceType);
        *userCountersGet() = {};
        radiusHeld_f = nullptr;
        radiusStarts_f = 0;
        Login("carol", "remote1");
        ASSERT_NE(radiusHeld_f, nullptr) << "a name unknown here goes to RADIUS";
        uint8_t promptMode = 0;
        ttyPromptGet(tty_, &promptMode, nullptr);
        EXPECT_EQ(promptMode, TTY_PROMPT_NONE);
        Type("carol\r");
        EXPECT_EQ(radiusStarts_f, 1u) << "a line typed while waiting is no new login";
        Written();
        logRecordedTake();

        userAuthResultT *result = radiusHeld_f->result;
        result->code = c.code;
        result->source = c.code == USER_AUTH_OK ? USER_METHOD_RADIUS : 0;
        result->serviceType = c.serviceType;
        if (c.code == USER_AUTH_OK)
            ttyLoggedInSet(tty_, USER_LOGIN_RADIUS);
        userAuthenticateDone(result, radiusHeld_f);
        const std::string shown = Written();
        const std::vector<logRecordedT> logs = logRecordedTake();
        EXPECT_EQ(LoggedIn(), c.loggedIn);
        EXPECT_EQ(Privilege(), c.privilege);
        EXPECT_EQ(userCountersGet()->unknownLoginNames, c.unknownNames);
        EXPECT_EQ(userCountersGet()->totalPwdFails, c.badPasswords);
        bool failureLogged = false;
        for (const logRecordedT &record : logs)
            if (record.text.find("carol login failed on port0, reason:") == 0) {
                EXPECT_EQ(record.text, std::string("carol login failed on port0, reason:") + c.reason);
                failureLogged = true;
            }
        EXPECT_EQ(failureLogged, c.reason != nullptr);
        if (c.loggedIn == 0) {
            EXPECT_EQ(ttyInputModeGet(tty_), 2u);
            EXPECT_NE(shown.find(" login: "), std::string::npos) << shown;
            EXPECT_NE(shown.rfind("\r\n\r\n"), std::string::npos) << shown;
        } else {
            EXPECT_EQ(userCountersGet()->logins, 1u);
            userLogoff(tty_);
            Written();
        }
        ttySessionFind(tty_)->loginFailures = 0;
    }
}

// A session that ends while a server has its login: the answer finds no
// session waiting for it, not even a new one on the same TTY number, and is
// dropped.
TEST_F(ttyLoginTest, AnswerAfterTheSessionEndedLogsNobodyIn)
{
    userAuthMethods_g.radius = heldRadius_f;
    const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TELNET, TTY_KIND_NETWORK, 0, ownerWrite,
                                      nullptr, nullptr, nullptr, nullptr, 0};
    const uint32_t network = ttyAttach(&params);
    ASSERT_NE(network, 0u);
    radiusHeld_f = nullptr;
    Type(network, "carol\r");
    Type(network, "remote1\r");
    ASSERT_NE(radiusHeld_f, nullptr);
    userAuthRequestT *first = radiusHeld_f;
    ttySessionDestroy(network);
    const uint32_t again = ttyAttach(&params);
    ASSERT_EQ(again, network) << "the number is given out again";
    // The new session's own login is with the server too when the old
    // answer comes.
    radiusHeld_f = nullptr;
    Type(again, "carol\r");
    Type(again, "other\r");
    ASSERT_NE(radiusHeld_f, nullptr);
    userAuthRequestT *second = radiusHeld_f;
    for (userAuthRequestT *request : {first, second}) {
        request->result->code = request == first ? USER_AUTH_OK : USER_AUTH_BAD_PASSWORD;
        request->result->source = request == first ? USER_METHOD_RADIUS : 0;
        request->result->serviceType = 1;
        userAuthenticateDone(request->result, request);
        uint8_t method = 0;
        ttyLoggedInGet(again, &method);
        EXPECT_EQ(method, 0u);
    }
    EXPECT_EQ(userCountersGet()->logins, 0u);
    EXPECT_EQ(userCountersGet()->totalPwdFails, 1u) << "the new session's own answer is taken";
    EXPECT_EQ(ttyInputModeGet(again), 2u);
}

// Every way a session ends tells the User module once: the security
// command it held gives its two pool buffers back, and each remote method
// hears of the end, whether the session is ended, closed or destroyed, and
// when its owner's close calls back into the same end. A serial port's
// session lives on and is told again at its next end.
std::vector<uint32_t> endsTold_f;
uint32_t closingTty_f = 0;
const userAuthMethodT endCounting_f = {nullptr, nullptr, nullptr, nullptr,
                                       [](uint32_t tty) { endsTold_f.push_back(tty); }, nullptr};

void closingOwner(uint32_t)
{
    ttySessionClose(closingTty_f);
}

int32_t heldCommand(cmdContextT *, void *)
{
    return 1;
}

TEST_F(ttyLoginTest, EveryEndOfASessionIsToldToTheUserModuleOnce)
{
    userAuthMethods_g.radius = endCounting_f;
    struct caseT {
        const char *what;
        uint16_t kind;
        ttyOwnerFnT close;
        void (*end)(uint32_t);
    };
    const caseT cases[] = {
        {"end, the owner closing", TTY_KIND_NETWORK, closingOwner, ttySessionEnd},
        {"close", TTY_KIND_NETWORK, nullptr, ttySessionClose},
        {"close of a closing owner", TTY_KIND_NETWORK, closingOwner, ttySessionClose},
        {"destroy, the owner closing", TTY_KIND_NETWORK, closingOwner, ttySessionDestroy},
        {"end of a port", TTY_KIND_ASYN, portClose, ttySessionEnd},
        {"close of a port", TTY_KIND_ASYN, nullptr, ttySessionClose},
        {"logoff", TTY_KIND_NETWORK, closingOwner, [](uint32_t tty) {
             ttyLoggedInSet(tty, USER_LOGIN_LOCAL);
             userLogoff(tty);
         }},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t tty = tty_;
        if (c.kind != TTY_KIND_ASYN) {
            const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TELNET, c.kind, 0, ownerWrite,
                                              nullptr, nullptr, nullptr, c.close, 0};
            tty = ttyAttach(&params);
            ASSERT_NE(tty, 0u);
        }
        closingTty_f = tty;
        for (uint32_t round = 1; round <= (c.kind == TTY_KIND_ASYN ? 2u : 1u); ++round) {
            cmdQueuedCommandT record{};
            std::vector<uint8_t> values(MONO_APP_BUFFER_USER_SIZE);
            cmdContextT context{};
            context.handle = static_cast<uint16_t>(tty);
            context.record = &record;
            context.valueArea = values.data();
            ASSERT_EQ(userSecurityCommandHold(&context, nullptr, heldCommand), 1);
            Written();
            const uint32_t freeHeld = monoAppBufferFreeCountGet();
            endsTold_f.clear();
            c.end(tty);
            Written();
            EXPECT_EQ(endsTold_f, std::vector<uint32_t>{tty}) << "round " << round;
            EXPECT_EQ(monoAppBufferFreeCountGet(), freeHeld + 2) << "round " << round;
            EXPECT_EQ(ttySessionFind(tty) != nullptr, c.kind == TTY_KIND_ASYN);
        }
    }
}

int32_t commandsRun_f = 0;

// The manager's third wrong password at a security command's prompt ends
// the session's login: the command never runs, and the logoff is counted
// and logged.
TEST_F(ttyLoginTest, ThreeWrongSecurityCommandPasswordsLogTheSessionOff)
{
    Login("manager", USER_MANAGER_PASSWORD_DEFAULT);
    ASSERT_NE(LoggedIn(), 0u);
    *userCountersGet() = {};
    commandsRun_f = 0;
    cmdQueuedCommandT record{};
    std::vector<uint8_t> values(MONO_APP_BUFFER_USER_SIZE);
    cmdContextT context{};
    context.handle = static_cast<uint16_t>(tty_);
    context.record = &record;
    context.valueArea = values.data();
    ASSERT_EQ(userSecurityCommandHold(&context, nullptr,
                                      [](cmdContextT *, void *) -> int32_t { return ++commandsRun_f; }),
              1);
    logRecordedTake();
    for (int i = 0; i < 3; ++i)
        Type("wrong\r");
    EXPECT_EQ(userCountersGet()->managerPwdFails, 3u);
    EXPECT_EQ(userCountersGet()->securityCmdLogoffs, 0u) << "the logoff comes with the next line";
    Type("\r");
    const std::string shown = Written();
    EXPECT_EQ(userCountersGet()->securityCmdLogoffs, 1u) << shown;
    EXPECT_EQ(commandsRun_f, 0);
    EXPECT_EQ(LoggedIn(), 0u);
    bool logged = false;
    for (const logRecordedT &logRecord : logRecordedTake())
        logged = logged || logRecord.text.find("Security command logoff for manager") == 0;
    EXPECT_TRUE(logged);
}

}  // namespace
