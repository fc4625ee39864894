// The authentication service with a fake requester and scripted remote
// methods: the order in which the methods are asked, the fall-back between
// them, the RADIUS-first order of backup accounts, the local database's
// checks and the records of failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "log.h"
#include "mono_app_main.h"
#include "os.h"
#include "sec_test_setup.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"
#include "user_rso.h"
#include "utlmd5.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

// A TTY number without an owner: its output is kept for the test.
constexpr uint32_t TTY = 40;

// What a scripted remote method does with a request it is handed.
enum class scriptT {
    absent,      // no server configured
    notStarted,  // servers, but the request cannot start
    answer,      // answers at once with `code`
    hold,        // keeps the request; the test answers later
};
struct methodScriptT {
    scriptT script;
    uint32_t code;
};

methodScriptT radius_f{};
methodScriptT tacacs_f{};
methodScriptT tacacsPlus_f{};
// The methods asked, in order: R, T or P, each with the result code it
// found (what the methods before it answered).
std::string asked_f;
userAuthRequestT *held_f = nullptr;

uint32_t scriptedStart_f(const methodScriptT &method, char letter, uint32_t source, userAuthRequestT *request)
{
    if (method.script == scriptT::absent)
        return 0;
    asked_f += letter + std::to_string(request->result->code);
    switch (method.script) {
    case scriptT::absent:
    case scriptT::notStarted:
        return 0;
    case scriptT::hold:
        held_f = request;
        return 1;
    case scriptT::answer:
        request->result->code = method.code;
        request->result->source = method.code == USER_AUTH_OK ? source : 0;
        userAuthenticateDone(request->result, request);
        return 1;
    }
    return 0;
}

uint32_t servers_f(const methodScriptT &method)
{
    return method.script == scriptT::absent ? 0 : 1;
}

const userAuthMethodsT scripted_f = {
    {[] { return servers_f(radius_f); },
     [](userAuthRequestT *request) { return scriptedStart_f(radius_f, 'R', USER_METHOD_RADIUS, request); }, nullptr,
     nullptr, nullptr, nullptr},
    {[] { return servers_f(tacacs_f); },
     [](userAuthRequestT *request) { return scriptedStart_f(tacacs_f, 'T', USER_METHOD_TACACS, request); }, nullptr,
     nullptr, nullptr, nullptr},
    {[] { return servers_f(tacacsPlus_f); },
     [](userAuthRequestT *request) { return scriptedStart_f(tacacsPlus_f, 'P', USER_METHOD_TACACS_PLUS, request); },
     nullptr, nullptr, nullptr, nullptr},
};

// The fake requester: every result it was given, and whether the call had
// returned by then.
struct answerT {
    userAuthResultT result;
    bool beforeReturn;
};
std::vector<answerT> answers_f;
bool inCall_f = false;

void requesterCallback_f(uintptr_t argument, userAuthResultT *result)
{
    EXPECT_EQ(argument, 77u);
    answers_f.push_back({*result, inCall_f});
}

userAuthRequestT requestOf(const char *name, const char *password, uint32_t requester = USER_REQUESTER_HTTP)
{
    userAuthRequestT request{};
    std::strcpy(request.name, name);
    std::strcpy(request.password, password);
    request.methods = USER_METHODS_ALL;
    request.requester = requester;
    request.callbackArg = 77;
    request.callback = requesterCallback_f;
    return request;
}

void ask(const userAuthRequestT &request)
{
    inCall_f = true;
    userAuthenticateRequest(&request);
    inCall_f = false;
}

userRecordT *accountAdd(const char *name, const char *password, uint16_t manager, uint32_t radiusBackup = 0)
{
    userRecordT filled{};
    std::strcpy(filled.name, name);
    filled.manager = manager;
    filled.login = 1;
    filled.telnet = 1;
    filled.radiusBackup = radiusBackup;
    userRecordT *record = userAccountAdd(&filled);
    EXPECT_NE(record, nullptr) << name;
    if (record != nullptr)
        userPasswordStore(record, password, static_cast<uint32_t>(std::strlen(password)));
    return record;
}

std::vector<std::string> failureLines()
{
    std::vector<std::string> lines;
    for (const logRecordedT &record : logRecordedTake())
        if (record.text.find(" login failed ") != std::string::npos)
            lines.push_back(record.text);
    return lines;
}

std::string output()
{
    utlPrintFlush();
    std::string all;
    for (const std::string &chunk : ttyOutputTake(TTY))
        all += chunk;
    return all;
}

class userAuthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { secTestUtilitiesReady(); }
    void SetUp() override
    {
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        utlTimerModuleInit();
        ttyModuleInit();
        userModuleInit();
        userAuthMethods_g = scripted_f;
        radius_f = tacacs_f = tacacsPlus_f = {};
        asked_f.clear();
        answers_f.clear();
        held_f = nullptr;
        ttySessionSet(TTY, true);
        logRecordedTake();
        alice_ = accountAdd("alice", "secret1", 0);
        bob_ = accountAdd("bob", "secret2", 1);
    }
    void TearDown() override
    {
        userAuthMethods_g = userAuthMethodsDefault_g;
        monoAppSecurityMode_g = 0;
        userPurge();
        ttyReset();
    }
    // The only answer the requester got.
    static const userAuthResultT &Answer()
    {
        EXPECT_EQ(answers_f.size(), 1u);
        static userAuthResultT none{};
        return answers_f.empty() ? none : answers_f.back().result;
    }

    userRecordT *alice_ = nullptr;
    userRecordT *bob_ = nullptr;
};

// The order of the methods and the fall-back between them, one row a case:
// who has servers, what each answers, and what the requester gets.
TEST_F(userAuthTest, MethodsAreAskedInOrderAndFallBackUntilOneDecides)
{
    struct caseT {
        const char *what;
        const char *name;
        const char *password;
        bool backupAccount;
        methodScriptT radius;
        methodScriptT tacacs;
        methodScriptT tacacsPlus;
        uint32_t requester;
        const char *asked;
        uint32_t code;
        uint32_t source;
    };
    const methodScriptT none{scriptT::absent, 0};
    const methodScriptT idle{scriptT::notStarted, 0};
    const methodScriptT ok{scriptT::answer, USER_AUTH_OK};
    const methodScriptT reject{scriptT::answer, USER_AUTH_NO_SUCH_USER};
    const methodScriptT refused{scriptT::answer, USER_AUTH_BAD_PASSWORD};
    const methodScriptT silent{scriptT::answer, USER_AUTH_NO_ANSWER};
    const uint32_t login = USER_REQUESTER_LOGIN;
    const uint32_t http = USER_REQUESTER_HTTP;
    const caseT cases[] = {
        {"local account, no servers", "alice", "secret1", false, none, none, none, http, "", 1, 1},
        {"local account wins before RADIUS", "alice", "secret1", false, ok, ok, none, http, "", 1, 1},
        {"wrong local password ends it, RADIUS unasked", "alice", "wrong", false, ok, ok, none, http, "", 3, 0},
        {"unknown name, nothing configured", "carol", "pw", false, none, none, none, http, "", 2, 0},
        {"unknown name goes to RADIUS", "carol", "pw", false, ok, ok, none, http, "R2", 1, 2},
        {"RADIUS silent falls back to TACACS", "carol", "pw", false, silent, ok, none, http, "R2T6", 1, 4},
        {"RADIUS not started falls back to TACACS", "carol", "pw", false, idle, refused, none, http, "R2T2", 3, 0},
        {"TACACS rejection is final", "carol", "pw", false, none, refused, none, http, "T2", 3, 0},
        {"every method says no such user", "carol", "pw", false, reject, reject, none, http, "R2T2", 2, 0},
        {"TACACS+ first for a terminal login", "alice", "secret1", false, none, none, ok, login, "P0", 1, 8},
        {"TACACS+ no answer, then local", "alice", "secret1", false, none, none, silent, login, "P0", 1, 1},
        {"TACACS+ not asked for HTTP", "alice", "secret1", false, none, none, ok, http, "", 1, 1},
        {"backup: RADIUS asked before local", "alice", "secret1", true, ok, none, none, http, "R0", 1, 2},
        {"backup: RADIUS silent, backup account used", "backup", "secret3", true, silent, none, none, http, "R0", 1,
         1},
        {"backup: RADIUS silent, ordinary account unused", "alice", "secret1", true, silent, ok, none, http, "R0T2",
         1, 4},
        {"backup: RADIUS rejects, backup account unused", "backup", "secret3", true, reject, none, none, http, "R0",
         2, 0},
        {"backup: RADIUS rejects, ordinary account used", "alice", "secret1", true, reject, none, none, http, "R0", 1,
         1},
        {"backup: RADIUS not started, ordinary accounts", "backup", "secret3", true, idle, none, none, http, "R0", 2,
         0},
        {"backup account without RADIUS servers is ordinary", "backup", "secret3", true, none, none, none, http, "",
         2, 0},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        userAccountsClear();
        alice_ = accountAdd("alice", "secret1", 0);
        if (c.backupAccount)
            accountAdd("backup", "secret3", 0, 1);
        radius_f = c.radius;
        tacacs_f = c.tacacs;
        tacacsPlus_f = c.tacacsPlus;
        asked_f.clear();
        answers_f.clear();
        ask(requestOf(c.name, c.password, c.requester));
        EXPECT_EQ(asked_f, c.asked);
        const userAuthResultT &result = Answer();
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.source, c.source);
        EXPECT_STREQ(result.name, c.name);
        EXPECT_EQ(result.requester, c.requester);
        ASSERT_EQ(answers_f.size(), 1u);
        EXPECT_TRUE(answers_f[0].beforeReturn) << "scripted answers come within the call";
    }
}

TEST_F(userAuthTest, BackupAuthenticationIsAnnouncedOnTheSession)
{
    accountAdd("backup", "secret3", 0, 1);
    radius_f = {scriptT::hold, 0};
    userAuthRequestT request = requestOf("backup", "secret3");
    request.tty = TTY;
    ask(request);
    ASSERT_NE(held_f, nullptr);
    EXPECT_TRUE(answers_f.empty()) << "RADIUS has the request";
    output();
    // RADIUS gives up later: the backup account answers.
    held_f->result->code = USER_AUTH_NO_ANSWER;
    userAuthenticateDone(held_f->result, held_f);
    EXPECT_EQ(output(), "\r\n\r\nInfo: Backup authentication");
    ASSERT_EQ(answers_f.size(), 1u);
    EXPECT_FALSE(answers_f[0].beforeReturn);
    EXPECT_EQ(answers_f[0].result.code, USER_AUTH_OK);
    EXPECT_EQ(answers_f[0].result.source, USER_METHOD_LOCAL);
}

// The local database's own refusals and acceptances: the code, the counter
// of the account that moves, and the failure record.
TEST_F(userAuthTest, LocalDatabaseChecksTheAccountBeforeThePassword)
{
    struct rowT {
        const char *what;
        std::string stored;
        std::string name;
        std::string password;
        uint32_t requester;
        uint16_t disabled;
        uint32_t loginAllowed;
        const char *accountNumber;
        const char *callerNumber;
        uint32_t code;
        uint32_t failures;  // the account's failure counter of the requester's kind
    };
    const uint32_t login = USER_REQUESTER_LOGIN;
    const uint32_t http = USER_REQUESTER_HTTP;
    const rowT rows[] = {
        {"right password", "secret1", "alice", "secret1", http, 0, 1, "", "", 1, 0},
        {"names ignore case", "secret1", "ALICE", "secret1", http, 0, 1, "", "", 1, 0},
        {"wrong password", "secret1", "alice", "secret", http, 0, 1, "", "", 3, 1},
        {"wrong password at a terminal", "secret1", "alice", "secret", login, 0, 1, "", "", 3, 1},
        {"40 characters checked as their first 32", std::string(32, 'p'), "alice", std::string(32, 'p') + "extra123",
         http, 0, 1, "", "", 1, 0},
        {"disabled account", "secret1", "alice", "secret1", http, 1, 1, "", "", 2, 1},
        {"no terminal login: no such user at a terminal", "secret1", "alice", "secret1", login, 0, 0, "", "", 2, 1},
        {"no terminal login: HTTP still authenticates", "secret1", "alice", "secret1", http, 0, 0, "", "", 1, 0},
        {"calling numbers agree over the shorter", "secret1", "alice", "secret1", http, 0, 1, "0123456", "456", 1, 0},
        {"calling numbers differ", "secret1", "alice", "secret1", http, 0, 1, "0123456", "457", 2, 1},
        {"an empty calling number is not checked", "secret1", "alice", "secret1", http, 0, 1, "0123456", "", 1, 0},
        {"empty password", "secret1", "alice", "", http, 0, 1, "", "", 3, 0},
        {"empty name", "secret1", "", "secret1", http, 0, 1, "", "", 2, 0},
    };
    for (const rowT &r : rows) {
        SCOPED_TRACE(r.what);
        alice_->disabled = r.disabled;
        alice_->login = r.loginAllowed;
        std::strcpy(alice_->callingNumber, r.accountNumber);
        alice_->loginFails = alice_->authenticationFails = alice_->logins = alice_->authentications = 0;
        answers_f.clear();
        logRecordedTake();
        userPasswordStore(alice_, r.stored.c_str(), static_cast<uint32_t>(r.stored.size()));
        userAuthRequestT request = requestOf(r.name.c_str(), r.password.c_str(), r.requester);
        std::strcpy(request.callingNumber, r.callerNumber);
        ask(request);
        EXPECT_EQ(Answer().code, r.code);
        const uint32_t failures = r.requester == login ? alice_->loginFails : alice_->authenticationFails;
        EXPECT_EQ(failures, r.failures);
        if (r.code == USER_AUTH_OK) {
            EXPECT_EQ(r.requester == login ? alice_->logins : alice_->authentications, 1u);
            EXPECT_TRUE(failureLines().empty());
        } else if (!r.name.empty() && !r.password.empty()) {
            const std::vector<std::string> lines = failureLines();
            ASSERT_EQ(lines.size(), 1u);
            // An HTTP request names no terminal.
            const char *where = r.requester == login ? " login failed on TTY0" : " login failed over HTTP";
            EXPECT_EQ(lines[0], r.name + where + ", reason:" + userAuthCodeText(r.code));
        }
    }
}

TEST_F(userAuthTest, ManagerAccountsAreRefusedToPppAndDigestsToChallenges)
{
    ask(requestOf("bob", "secret2", USER_REQUESTER_PPP));
    EXPECT_EQ(Answer().code, USER_AUTH_BAD_PASSWORD);
    EXPECT_EQ(bob_->authenticationFails, 1u);

    // A challenge response over the clear password of a user-class account;
    // a manager-class account keeps only a digest and cannot answer one.
    const uint8_t challenge[] = {9, 8, 7, 6, 5};
    auto chap = [&](const char *name, const char *password) {
        userAuthRequestT request = requestOf(name, "");
        request.authType = USER_AUTH_TYPE_CHAP;
        request.chapId = 42;
        std::memcpy(request.challenge, challenge, sizeof challenge);
        request.challengeLength = sizeof challenge;
        utlMd5CtxT context;
        utlMd5Init(&context);
        utlMd5Update(&context, &request.chapId, 1);
        utlMd5Update(&context, reinterpret_cast<const uint8_t *>(password),
                     static_cast<uint32_t>(std::strlen(password)));
        utlMd5Update(&context, challenge, sizeof challenge);
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlMd5Final(digest, &context);
        std::memcpy(request.password, digest, sizeof digest);
        answers_f.clear();
        ask(request);
        return Answer().code;
    };
    tacacs_f = {scriptT::answer, USER_AUTH_OK};
    EXPECT_EQ(chap("alice", "secret1"), USER_AUTH_OK);
    EXPECT_EQ(chap("alice", "secret2"), USER_AUTH_BAD_PASSWORD);
    EXPECT_EQ(chap("bob", "secret2"), USER_AUTH_BAD_PASSWORD);
    EXPECT_EQ(asked_f, "") << "TACACS carries no challenge response";
}

TEST_F(userAuthTest, RequestsWithoutCallbackMethodsOrTerminatedNameAreAnsweredAtOnce)
{
    userAuthRequestT request = requestOf("alice", "secret1");
    request.callback = nullptr;
    ask(request);
    EXPECT_TRUE(answers_f.empty()) << "nothing happens without a callback";

    request = requestOf("nobody", "x");
    request.methods = 0;
    ask(request);
    EXPECT_EQ(Answer().code, USER_AUTH_OK) << "no method to ask";

    // A name that fills its field without an end names no account: it is
    // not cut to the 64 characters of one.
    accountAdd(std::string(USER_NAME_MAX, 'n').c_str(), "pw", 0);
    request = requestOf("", "pw");
    std::memset(request.name, 'n', sizeof request.name);
    answers_f.clear();
    ask(request);
    EXPECT_EQ(Answer().code, USER_AUTH_NO_SUCH_USER);
    EXPECT_STREQ(Answer().name, "");
}

TEST_F(userAuthTest, SuccessMarksTheSessionAndGivesTheAccountsAttributes)
{
    alice_->ipAddress = 0xC6120005;
    alice_->netmask = 0xFFFFFF00;
    alice_->mtu = 1400;
    alice_->ipxNetwork = 0x1234;
    alice_->appleNetwork = 77;
    alice_->appleZoneSet = 1;
    std::strcpy(alice_->appleZone, "lab");
    std::strcpy(alice_->callbackNumber, "5551234");
    userAuthRequestT request = requestOf("alice", "secret1");
    request.attributesWanted = USER_ATTR_ADDRESS | USER_ATTR_IPX | USER_ATTR_APPLE;
    ask(request);
    const userAuthResultT &result = Answer();
    EXPECT_EQ(result.ipAddress, 0xC6120005u);
    EXPECT_EQ(result.netmask, 0xFFFFFF00u);
    EXPECT_EQ(result.mtu, 1400u);
    EXPECT_EQ(result.ipxNetwork, 0x1234u);
    EXPECT_EQ(result.appleNetwork, 77u);
    EXPECT_STREQ(result.appleZone, "lab");
    EXPECT_EQ(result.appleZoneLength, 3u);
    EXPECT_STREQ(result.callbackNumber, "5551234");

    // Without an address of its own and without a domain to look it up by,
    // the address wanted is the session's with the defaults.
    alice_->ipAddress = 0;
    answers_f.clear();
    request.attributesWanted = USER_ATTR_ADDRESS;
    ask(request);
    EXPECT_EQ(Answer().netmask, 0xFFFFFFFFu);
    EXPECT_EQ(Answer().mtu, USER_MTU_DEFAULT);
}

// A request answered through a remote method counts as an authentication
// unless the terminal login takes it, and the service's copy goes back to
// its free list without the password it carried.
TEST_F(userAuthTest, AnsweredRequestIsCountedAndItsCopyKeepsNoPassword)
{
    tacacs_f = {scriptT::hold, 0};
    struct caseT {
        uint32_t requester;
        uint32_t authentications;
    } const cases[] = {{USER_REQUESTER_HTTP, 1}, {USER_REQUESTER_PPP, 1}, {USER_REQUESTER_LOGIN, 0}};
    for (const caseT &c : cases) {
        userCountersGet()->authentications = 0;
        // A second request keeps the free list's block in use, so the
        // first one's record stays readable once it is put back.
        ask(requestOf("zed", "zed-secret", c.requester));
        userAuthRequestT *first = held_f;
        ask(requestOf("zed", "zed-secret", c.requester));
        userAuthRequestT *second = held_f;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first, second);
        first->result->code = USER_AUTH_OK;
        first->result->source = USER_METHOD_TACACS;
        userAuthenticateDone(first->result, first);
        EXPECT_EQ(userCountersGet()->authentications, c.authentications) << c.requester;
        OsMemoryUnpoison(first->password, sizeof first->password);
        const std::string left(first->password, sizeof first->password);
        OsMemoryPoison(first->password, sizeof first->password);
        EXPECT_EQ(left, std::string(sizeof first->password, '\0')) << c.requester;
        second->result->code = USER_AUTH_BAD_PASSWORD;
        userAuthenticateDone(second->result, second);
        EXPECT_EQ(userCountersGet()->authentications, c.authentications) << "a refusal is not counted";
        answers_f.clear();
    }
}

// A security officer in secure mode asking from the network by any road
// (here a request with no terminal session, as the web GUI's) is checked
// against the remote security officer list from the request's peer.
TEST_F(userAuthTest, SecurityOfficerInSecureModeIsCheckedFromTheRequestsPeer)
{
    userRecordT *officer = accountAdd("sofficer", "secret4", 1);
    officer->securityOfficer = 1;
    userRsoKeyT key{};
    key.kind = USER_RSO_KIND_IPV4;
    key.ipAddress = 0xC6120001;  // 198.18.0.1
    key.netmask = 0xFFFFFFFF;
    ASSERT_EQ(userRsoAdd(0, &key), USER_RSO_OK);
    ASSERT_EQ(userRsoEnable(0), USER_RSO_OK);
    monoAppSecurityMode_g = 1;
    auto peerOf = [](uint8_t last) {
        userAddressT peer{};
        peer.family = USER_ADDRESS_IPV4;
        peer.bytes[0] = 198;
        peer.bytes[1] = 18;
        peer.bytes[3] = last;
        return peer;
    };
    struct caseT {
        const char *what;
        const char *password;
        userAddressT peer;
        uint32_t code;
        const char *record;  // the RSO log record, or nullptr for none
        uint32_t requester;
    };
    const caseT cases[] = {
        {"listed peer", "secret4", peerOf(1), USER_AUTH_OK,
         "Remote Security Officer access accepted from user sofficer at 198.18.0.1", USER_REQUESTER_HTTP},
        {"unlisted peer: refused, no record", "secret4", peerOf(2), USER_AUTH_BAD_PASSWORD, nullptr,
         USER_REQUESTER_HTTP},
        {"wrong password from a listed peer", "wrong", peerOf(1), USER_AUTH_BAD_PASSWORD,
         "Remote Security Officer access rejected from user sofficer at 198.18.0.1", USER_REQUESTER_HTTP},
        {"web server request without a peer: refused", "secret4", userAddressT{}, USER_AUTH_BAD_PASSWORD, nullptr,
         USER_REQUESTER_HTTP},
        {"no peer, no session, no network requester", "secret4", userAddressT{}, USER_AUTH_OK, nullptr,
         USER_REQUESTER_TTY},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        answers_f.clear();
        logRecordedTake();
        userAuthRequestT request = requestOf("sofficer", c.password, c.requester);
        request.peer = c.peer;
        ask(request);
        EXPECT_EQ(Answer().code, c.code);
        std::string record;
        for (const logRecordedT &logged : logRecordedTake())
            if (logged.text.find("Remote Security Officer") == 0)
                record = logged.text;
        EXPECT_EQ(record, c.record != nullptr ? c.record : "");
    }
    // An ordinary manager is not checked.
    answers_f.clear();
    userAuthRequestT request = requestOf("bob", "secret2");
    request.peer = peerOf(2);
    ask(request);
    EXPECT_EQ(Answer().code, USER_AUTH_OK);
}

}  // namespace
