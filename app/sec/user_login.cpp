// The terminal login dialogue: the login name, the password with echo
// off, the request to the authentication service and its answer, the way
// back to the login prompt after a failure, the completion of a login, the
// synchronous check of other callers, and the logoff.
#include <array>
#include <cctype>
#include <initializer_list>
#include <cstring>

#include "log.h"
#include "mono_app_main.h"
#include "ping.h"
#include "scr.h"
#include "sys.h"
#include "telnet.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "user_authint.h"
#include "userint.h"
#include "utldate.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

// The source file stem the log records carry.
constexpr char LOG_SOURCE[] = "user_login";

// Input modes of the dialogue and the prompts that go with them. While the
// service has the request, lines are ignored.
constexpr uint32_t MODE_NAME = 2;
constexpr uint32_t MODE_PASSWORD = 3;
constexpr uint32_t MODE_WAITING = 4;
constexpr uint32_t PROMPT_LOGIN = 3;
constexpr uint32_t PROMPT_PASSWORD = 4;

constexpr uint32_t LOG_LOOP = 8;
constexpr uint32_t LOG_SEVERITY_LOOP = 5;

constexpr char LOOPBACK_MARK[] = " login: ";
constexpr char TEXT_NOT_AUTHORISED[] = "Not Authorised";

uint32_t secOffCount_f = 0;
// The TTY whose request the service has while userAuthenticateRequest has
// not returned: its answer then is not a late one.
uint32_t requesting_f = 0;
// Each login request's serial travels with its TTY in the callback's
// argument; a session keeps the serial of the request it waits for. An
// answer for a session that ended, or for an earlier request of its TTY
// number, finds another serial (or a session not waiting) and is dropped:
// it never logs in whoever has the number now.
std::array<uint32_t, TTY_LIMIT> waitingFor_f{};
uint32_t serial_f = 0;
static_assert(sizeof(uintptr_t) >= 2 * sizeof(uint32_t));

uintptr_t argumentOf_f(uint32_t tty, uint32_t serial)
{
    return (static_cast<uintptr_t>(serial) << 32) | tty;
}

bool loopbackSeen_f(const char *line)
{
    const uint32_t markLength = sizeof LOOPBACK_MARK - 1;
    for (const char *start = line; std::strlen(start) >= markLength; ++start) {
        uint32_t i = 0;
        while (i < markLength && std::tolower(static_cast<unsigned char>(start[i])) == LOOPBACK_MARK[i])
            ++i;
        if (i == markLength)
            return true;
    }
    return false;
}

// The line without its terminator (the final character).
uint32_t lineLength_f(const char *line)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(line));
    return length > 0 ? length - 1 : 0;
}

void loginPromptShow_f(uint32_t tty)
{
    ttyInputHandlerSet(tty, userLoginInput, MODE_NAME);
    ttyEchoSet(tty, true);
    ttyLoginNameSet(tty, "");
    ttyPromptModeSet(tty, PROMPT_LOGIN);
    ttyPromptPrint(tty);
}

// The session's login name, copied: the session may end while it is used.
void loginNameCopy_f(uint32_t tty, char (&name)[USER_NAME_MAX + 1])
{
    const char *current = ttyLoginNameGet(tty);
    std::strncpy(name, current != nullptr ? current : "", USER_NAME_MAX);
    name[USER_NAME_MAX] = '\0';
}

// A failed login: counted and recorded, then back to the login prompt. The
// failure is counted first: when it locks the device out, the lockout
// notice comes before the prompt, and a session that its owner closed at
// the lockout gets no prompt. An answer that came after the request was
// sent finds the cursor elsewhere: the prompt is shown again later.
void loginFailed_f(uint32_t tty, bool late)
{
    char name[USER_NAME_MAX + 1];
    loginNameCopy_f(tty, name);
    ttyLoginAttemptRecord(tty, TTY_LOGIN_FAILED, name);
    if (!ttySessionExists(tty))
        return;
    loginPromptShow_f(tty);
    if (late) {
        utlPrint(tty, "\r\n\r\n");
        ttyPromptTimerStart(tty);
    }
}

void failureCount_f(uint32_t code)
{
    userCountersT *counters = userCountersGet();
    if (code == USER_AUTH_NO_SUCH_USER)
        ++counters->unknownLoginNames;
    else if (code == USER_AUTH_BAD_PASSWORD)
        ++counters->totalPwdFails;
}

void loginSucceeded_f(uint32_t tty, const userAuthResultT *result, bool late)
{
    userLoginSuccess(tty, result->name, result->serviceType);
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    ttyLoginTimeSet(tty, &now);
    if (result->source != USER_METHOD_LOCAL && late)
        ttyPromptTimerStart(tty);
    ++userCountersGet()->logins;
    ttyDuplicateLoginWarn(result->name, tty);
}

// The request of a terminal login: the session's name and the password,
// the methods to ask, the answer to userLoginDone.
userAuthRequestT requestOf_f(uint32_t tty, const char *name, const char *password, uint32_t length,
                             uint32_t methods)
{
    userAuthRequestT request{};
    request.tty = tty;
    std::strncpy(request.name, name, USER_NAME_MAX);
    std::memcpy(request.password, password, length);
    request.methods = methods;
    request.requester = USER_REQUESTER_LOGIN;
    serial_f = serial_f == UINT32_MAX ? 1 : serial_f + 1;
    waitingFor_f[tty] = serial_f;
    request.callbackArg = argumentOf_f(tty, serial_f);
    request.callback = userLoginDone;
    // Waiting for the answer: no prompt, lines ignored.
    ttyInputHandlerSet(tty, userLoginInput, MODE_WAITING);
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    return request;
}

void requestSend_f(uint32_t tty, const char *name, const char *password, uint32_t length, uint32_t methods)
{
    if (tty >= TTY_LIMIT)
        return;
    userAuthRequestT request = requestOf_f(tty, name, password, length, methods);
    requesting_f = tty;
    userAuthenticateRequest(&request);
    requesting_f = 0;
    std::memset(request.password, 0, sizeof request.password);
}

// The name goes to TACACS+ without a password: its server gives the
// password prompt, and the dialogue goes on from the entry's answer. The
// service's checks would refuse the empty password, so the entry gets the
// service's copy itself; a copy it cannot start ends as no method took it.
void promptFetch_f(uint32_t tty, const char *name)
{
    if (tty >= TTY_LIMIT)
        return;
    const userAuthRequestT request = requestOf_f(tty, name, "", 0, 0);
    userAuthRequestT *copy = userAuthRequestCopy(&request);
    requesting_f = tty;
    if (userAuthMethods_g.tacacsPlus.start(copy) == 0)
        userAuthenticateNext(copy);
    requesting_f = 0;
}

// The session's TACACS+ login attempt is over (a new name, or an empty
// password): what TACACS+ keeps for it is deleted.
void tacacsPlusForget_f(uint32_t tty)
{
    if (userAuthMethods_g.tacacsPlus.sessionEnded != nullptr)
        userAuthMethods_g.tacacsPlus.sessionEnded(tty);
}

// A login name: an empty line, or one longer than any account's name, is
// ignored (the name is asked again, no failure counted); any other name asks
// for the password, through TACACS+ when its server gives the prompt.
void nameInput_f(uint32_t tty, const char *line)
{
    const uint32_t length = lineLength_f(line);
    if (length == 0 || length > USER_NAME_MAX) {
        loginPromptShow_f(tty);
        return;
    }
    char name[USER_NAME_MAX + 1] = "";
    std::memcpy(name, line, length);
    ttyLoginNameSet(tty, name);
    const userAuthMethodT &tacacsPlus = userAuthMethods_g.tacacsPlus;
    tacacsPlusForget_f(tty);
    if (tacacsPlus.serverCount != nullptr && tacacsPlus.serverCount() != 0 && tacacsPlus.start != nullptr) {
        promptFetch_f(tty, name);
        return;
    }
    userLoginPasswordPrompt(tty);
    ttyPromptPrint(tty);
}

// A password: checked on its first characters; an empty one is a failed
// login that asks nobody.
void passwordInput_f(uint32_t tty, const char *line)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(line));
    length = length > USER_PASSWORD_CHECKED ? USER_PASSWORD_CHECKED : lineLength_f(line);
    if (length == 0) {
        tacacsPlusForget_f(tty);
        loginFailed_f(tty, false);
        return;
    }
    char name[USER_NAME_MAX + 1];
    loginNameCopy_f(tty, name);
    requestSend_f(tty, name, line, length, USER_METHODS_ALL);
}

// The security-delay window of a session opened at login; a security
// officer counts as logged in while it is open.
void windowOpen_f(uint32_t tty, bool officer)
{
    ttySecOffActiveSet(tty, 1);
    ttySecureDelayTimerStart(tty);
    if (officer)
        userSecOffCountUpdate(USER_SEC_OFF_MORE);
}

bool windowDue_f(bool manager, bool officer)
{
    const bool secure = monoAppSecurityMode_g != 0;
    return (manager && !secure) || (officer && secure);
}

// The privilege of a login without a local account, by its kind.
void remotePrivilegeSet_f(uint32_t tty, uint8_t kind, uint32_t serviceType)
{
    if (kind == USER_LOGIN_RADIUS) {
        if (serviceType == USER_SERVICE_ADMINISTRATIVE) {
            ttyPrivilegeSet(tty, 1);
            ttySecurityOfficerSet(tty, 1);
            windowOpen_f(tty, true);
        } else if (serviceType == USER_SERVICE_NAS_PROMPT) {
            ttyPrivilegeSet(tty, 1);
            ttySecurityOfficerSet(tty, 0);
            if (monoAppSecurityMode_g == 0)
                windowOpen_f(tty, false);
        }
        return;
    }
    if (kind == USER_LOGIN_TACACS_PLUS) {
        userSecurityWindowOpen(tty);
        return;
    }
    ttyPrivilegeSet(tty, 0);
    ttySecurityOfficerSet(tty, 0);
}

}  // namespace

void userLoginPasswordPrompt(uint32_t tty)
{
    ttyInputHandlerSet(tty, userLoginInput, MODE_PASSWORD);
    ttyPromptModeSet(tty, PROMPT_PASSWORD);
    ttyEchoSet(tty, false);
}

void userLoginFailedPrompt(uint32_t tty)
{
    loginFailed_f(tty, true);
}

void userSecurityWindowOpen(uint32_t tty)
{
    uint16_t privilege = 0;
    uint16_t officer = 0;
    ttyPrivilegeGet(tty, &privilege);
    ttySecurityOfficerGet(tty, &officer);
    if (windowDue_f(privilege != 0, officer != 0))
        windowOpen_f(tty, officer != 0);
}

void userLoginInit()
{
    secOffCount_f = 0;
}

uint32_t userLoginInput(uint32_t tty, const char *line)
{
    if (line == nullptr || ttyInputModeGet(tty) == MODE_WAITING)
        return 0;
    ttySetUserEntry(tty, nullptr);
    if (loopbackSeen_f(line)) {
        const userDeviceNameT device = userDeviceNameGet(tty);
        logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_LOOP, LOG_SEVERITY_LOOP, "", tty,
                           0, "Probable loopback on %s%u", device.word, device.number);
        ttyLoopbackHold(tty);
        return 0;
    }
    if (ttyLockedOutGet(tty) != 0) {
        utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, USER_MODULE_ID, USER_MSG_LOCKED));
        ttyLockoutTimerStart(tty);
        loginPromptShow_f(tty);
        return 0;
    }
    if (ttyInputModeGet(tty) == MODE_PASSWORD)
        passwordInput_f(tty, line);
    else
        nameInput_f(tty, line);
    return 0;
}

void userLoginDone(uintptr_t argument, userAuthResultT *result)
{
    const auto tty = static_cast<uint32_t>(argument & UINT32_MAX);
    const auto serial = static_cast<uint32_t>(argument >> 32);
    if (tty >= TTY_LIMIT || serial == 0 || waitingFor_f[tty] != serial || ttyInputModeGet(tty) != MODE_WAITING)
        return;
    waitingFor_f[tty] = 0;
    const bool late = tty != requesting_f;
    if (result->code == USER_AUTH_OK && result->source == USER_METHOD_RADIUS &&
        result->serviceType != USER_SERVICE_LOGIN && result->serviceType != USER_SERVICE_ADMINISTRATIVE &&
        result->serviceType != USER_SERVICE_NAS_PROMPT) {
        userAuthFailureLog(tty, result->name, TEXT_NOT_AUTHORISED);
        result->code = USER_AUTH_BAD_PASSWORD;
    }
    if (result->code == USER_AUTH_OK) {
        loginSucceeded_f(tty, result, late);
        return;
    }
    failureCount_f(result->code);
    // A method that marked the session logged in before the answer was
    // refused here leaves no login behind.
    ttyLoggedInSet(tty, 0);
    ttySetUserEntry(tty, nullptr);
    loginFailed_f(tty, late);
}

uint32_t userLoginSuccess(uint32_t tty, const char *name, uint32_t serviceType)
{
    uint8_t kind = 0;
    ttyLoggedInGet(tty, &kind);
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_LON, USER_LOG_SEVERITY_NOTICE,
                       name, tty, 0, "%s %slogin on %s%u", name, kind == USER_LOGIN_TACACS ? "TACACS " : "",
                       device.word, device.number);
    const userRecordT *record = ttyGetUserEntry(tty);
    if (record != nullptr) {
        // The privilege brings the account's security-officer flag along.
        ttyPrivilegeSet(tty, record->manager);
        if (windowDue_f(record->manager != 0, record->securityOfficer != 0))
            windowOpen_f(tty, record->securityOfficer != 0);
    } else {
        remotePrivilegeSet_f(tty, kind, serviceType);
    }
    ttyEchoSet(tty, true);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyHistoryClear(tty);
    ttyInputHandlerSet(tty, nullptr, 0);
    utlPrint(tty, "\r\n\r\n");
    ttyLoginAttemptRecord(tty, TTY_LOGIN_SUCCEEDED, nullptr);
    // A reverse-telnet user reaches the port once logged in.
    if (telnetRevIsRtelnetSessionDevice(tty) != 0) {
        ttyPromptModeSet(tty, TTY_PROMPT_NONE);
        telnetRevEstablishRtelnetSession(tty);
        return 0;
    }
    // An ordinary user's login runs the login script, when there is one.
    if (record != nullptr && record->manager == 0)
        scrScriptActivate(tty, USER_LOGIN_SCRIPT, nullptr);
    return 0;
}

uint32_t userLoginCheck(uint32_t tty, uintptr_t context, uint32_t requester, const char *name, const char *password,
                        char *callbackOut)
{
    if (name == nullptr || name[0] == '\0' || password == nullptr || password[0] == '\0')
        return USER_CHECK_UNKNOWN;
    if (userRecordT *record = userFindByName(name); record != nullptr) {
        if (record->disabled != 0 || record->login == 0) {
            ++record->loginFails;
            return USER_CHECK_UNKNOWN;
        }
        uint32_t length = static_cast<uint32_t>(std::strlen(password));
        if (length > USER_PASSWORD_CHECKED)
            length = USER_PASSWORD_CHECKED;
        if (userPasswordCheck(record, password, length) == 0) {
            ++record->loginFails;
            return USER_CHECK_BAD_PASSWORD;
        }
        if (requester != USER_REQUESTER_PPP || tty != 0) {
            ttyLoggedInSet(tty, USER_LOGIN_LOCAL);
            ttySetUserEntry(tty, record);
        }
        if (callbackOut != nullptr)
            std::strcpy(callbackOut, record->callbackNumber);
        ++record->logins;
        return USER_CHECK_ACCEPTED;
    }
    // A name the database does not hold: TACACS+, then TACACS, may take it.
    for (const userAuthMethodT *method : {&userAuthMethods_g.tacacsPlus, &userAuthMethods_g.tacacs}) {
        if (method->checkStart == nullptr || method->serverCount == nullptr || method->serverCount() == 0)
            continue;
        const uint32_t answer = method->checkStart(tty, context, requester, name, password);
        if (answer != USER_CHECK_UNKNOWN)
            return answer;
    }
    return USER_CHECK_UNKNOWN;
}

uint32_t userLogoff(uint32_t tty)
{
    // The user's scripts, pings and trace routes end with the user.
    scrScriptsOfTtyStop(tty);
    pingSessionsRelease(tty);
    ttyHistoryClear(tty);
    uint16_t officer = 0;
    ttySecurityOfficerGet(tty, &officer);
    uint16_t active = 0;
    ttySecOffActiveGet(tty, &active);
    ttyPrivilegeSet(tty, 0);
    ttySecurityOfficerSet(tty, 0);
    uint8_t kind = 0;
    ttyLoggedInGet(tty, &kind);
    if (kind == 0)
        return 0;
    const userAuthMethodsT &methods = userAuthMethods_g;
    if (kind == USER_LOGIN_TACACS_PLUS && methods.tacacsPlus.logoff != nullptr)
        methods.tacacsPlus.logoff(tty);
    char name[USER_NAME_MAX + 1];
    loginNameCopy_f(tty, name);
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_LOFF, USER_LOG_SEVERITY_NOTICE,
                       name, tty, 0, "%s %slogoff on %s%u", name, kind == USER_LOGIN_TACACS ? "TACACS " : "",
                       device.word, device.number);
    if (officer != 0 && active != 0)
        userSecOffCountUpdate(USER_SEC_OFF_FEWER);
    // The security interval belongs to the user who logs off.
    ttySecOffActiveSet(tty, 0);
    ttySecureDelayTimerStop(tty);
    // A TACACS server hears of the logout (LOGOUT, or SLIPOFF after SLIPON).
    if (kind == USER_LOGIN_TACACS && methods.tacacs.logoff != nullptr)
        methods.tacacs.logoff(tty);
    ttyConnectionsRelease(tty);
    ttyEchoSet(tty, true);
    ttySecureSet(tty, ttySecureGet(tty));
    utlPrint(tty, "\r\n\r\n");
    ttyLoginNameSet(tty, "");
    ttySetUserEntry(tty, nullptr);
    ttyLoggedInSet(tty, 0);
    ttyLoginAttemptRecord(tty, TTY_LOGIN_SUCCEEDED, nullptr);
    ttySessionEnd(tty);
    return 1;
}

void userSessionEnded(uint32_t tty)
{
    if (tty < TTY_LIMIT)
        waitingFor_f[tty] = 0;
    userSecurityCommandForget(tty);
    // A method that waits for a server's answer for the session forgets it.
    const userAuthMethodsT &methods = userAuthMethods_g;
    for (const userAuthMethodT *method : {&methods.radius, &methods.tacacs, &methods.tacacsPlus})
        if (method->sessionEnded != nullptr)
            method->sessionEnded(tty);
    userPasswordChangeForget(tty);
}

userDeviceNameT userDeviceNameGet(uint32_t tty)
{
    uint32_t context = 0;
    uint16_t kind = 0;
    ttySessionOwnerGet(tty, &context, &kind, nullptr);
    if (kind == TTY_KIND_ASYN)
        return {"port", context};
    return {"TTY", tty};
}

void userSecOffCountUpdate(uint32_t change)
{
    if (change == USER_SEC_OFF_MORE)
        ++secOffCount_f;
    else if (change == USER_SEC_OFF_FEWER && secOffCount_f > 0)
        --secOffCount_f;
}

uint32_t userSecOffCountGet()
{
    return secOffCount_f;
}

namespace {

// The telnet session number of a network login, or TELNET_SESSION_MAX.
uint32_t telnetNumberOf_f(uint32_t tty)
{
    uint32_t context = 0;
    uint16_t kind = 0;
    uint32_t owner = 0;
    if (ttySessionOwnerGet(tty, &context, &kind, &owner) == 0 || owner != TELNET_MODULE_ID ||
        kind != TTY_KIND_NETWORK)
        return TELNET_SESSION_MAX;
    return context;
}

}  // namespace

uint32_t userTtyPeerAddressGet(uint32_t tty)
{
    return telnetSessionRemoteIpGet(telnetNumberOf_f(tty));
}

uint32_t userTtyPeerCountedGet(uint32_t tty, userAddressT *address)
{
    if (userTtyPeerGet(tty, address) == 0)
        return 0;
    if (telnetSessionPeerPathGet(telnetNumberOf_f(tty)) != TELNET_PEER_FORWARD)
        return 1;
    *address = userAddressT{};
    return 0;
}

uint32_t userTtyPeerGet(uint32_t tty, userAddressT *address)
{
    *address = userAddressT{};
    const uint8_t *peer = telnetSessionRemoteAddrGet(telnetNumberOf_f(tty));
    if (peer == nullptr)
        return 0;
    uint32_t family = 0;
    std::memcpy(&family, peer, sizeof family);
    address->family = family == TELNET_FAMILY_IPV6 ? USER_ADDRESS_IPV6 : USER_ADDRESS_IPV4;
    std::memcpy(address->bytes, peer + 4, family == TELNET_FAMILY_IPV6 ? 16 : 4);
    return 1;
}
