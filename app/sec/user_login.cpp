// The terminal login dialogue against the local account database: the
// login name, the password with echo off, the check, and the way back to
// the login prompt after a failure; the completion of a login and the
// logoff.
#include <cctype>
#include <cstring>

#include "log.h"
#include "ping.h"
#include "scr.h"
#include "telnet.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "userint.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

// The source file stem the log records carry.
constexpr char LOG_SOURCE[] = "user_login";

// Input modes of the dialogue and the prompts that go with them.
constexpr uint32_t MODE_NAME = 2;
constexpr uint32_t MODE_PASSWORD = 3;
constexpr uint32_t PROMPT_LOGIN = 3;
constexpr uint32_t PROMPT_PASSWORD = 4;

// Login kinds a session records.
constexpr uint8_t LOGIN_LOCAL = 1;
constexpr uint8_t LOGIN_TACACS = 2;

// The password is checked on its first characters only.
constexpr uint32_t PASSWORD_MAX = 32;

// Log records of logins (type USER_LOG_TYPE).
constexpr uint32_t LOG_LON = 1;
constexpr uint32_t LOG_LOOP = 8;
constexpr uint32_t LOG_FAILED = 11;
constexpr uint32_t LOG_SEVERITY_LOOP = 5;

// Results of a check against the database, and their texts. An empty
// password is refused before any check (not authenticated).
constexpr uint32_t RESULT_NOT_AUTHENTICATED = 0;
constexpr uint32_t RESULT_OK = 1;
constexpr uint32_t RESULT_NO_USER = 2;
constexpr uint32_t RESULT_BAD_PASSWORD = 3;
constexpr const char *resultTexts_f[] = {"Not authenticated", "Ok", "No such user", "Bad password"};

constexpr char LOOPBACK_MARK[] = " login: ";
constexpr uint32_t SEC_OFF_MORE = 1;
constexpr uint32_t SEC_OFF_FEWER = 2;

uint32_t secOffCount_f = 0;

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

void failureLog_f(uint32_t tty, const char *name, uint32_t result)
{
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_FAILED, USER_LOG_SEVERITY_NOTICE, name,
                       tty, 0, "%s login failed on %s%u, reason:%s", name, device.word, device.number,
                       resultTexts_f[result]);
}

// Checks the name and password against the local database.
uint32_t localCheck_f(uint32_t tty, const char *name, const char *password, uint32_t length)
{
    userRecordT *record = userFindByName(name);
    if (record == nullptr)
        return RESULT_NO_USER;
    if (record->disabled != 0 || record->login == 0) {
        ++record->loginFails;
        return RESULT_NO_USER;
    }
    if (userPasswordCheck(record, password, length) == 0) {
        ++record->loginFails;
        return RESULT_BAD_PASSWORD;
    }
    ttyLoggedInSet(tty, LOGIN_LOCAL);
    ttySetUserEntry(tty, record);
    return RESULT_OK;
}

// A failed login: back to the login prompt, the failure counted and
// recorded. The session may be gone afterwards.
// The session's login name, copied: the session may end while it is used.
void loginNameCopy_f(uint32_t tty, char (&name)[USER_NAME_MAX + 1])
{
    const char *current = ttyLoginNameGet(tty);
    std::strncpy(name, current != nullptr ? current : "", USER_NAME_MAX);
    name[USER_NAME_MAX] = '\0';
}

void loginFailed_f(uint32_t tty, uint32_t result)
{
    char name[USER_NAME_MAX + 1];
    loginNameCopy_f(tty, name);
    if (result != RESULT_NOT_AUTHENTICATED) {
        userCountersT *counters = userCountersGet();
        if (result == RESULT_NO_USER)
            ++counters->unknownLoginNames;
        else
            ++counters->totalPwdFails;
        failureLog_f(tty, name, result);
    }
    // The failure is counted first: when it locks the device out, the
    // lockout notice comes before the prompt. A session that its owner
    // closed at the lockout gets no prompt.
    ttyLoginAttemptRecord(tty, TTY_LOGIN_FAILED, name);
    if (ttySessionExists(tty))
        loginPromptShow_f(tty);
}

void loginSucceeded_f(uint32_t tty)
{
    char name[USER_NAME_MAX + 1];
    loginNameCopy_f(tty, name);
    userLoginSuccess(tty, name, 0);
    ++userCountersGet()->logins;
    if (userRecordT *record = ttyGetUserEntry(tty); record != nullptr)
        ++record->logins;
    ttyDuplicateLoginWarn(name, tty);
}

// A login name: an empty line asks for the name again; a name longer than
// any account's is refused at once as an unknown name would be (the log
// record keeps its first characters); any other name asks for the password.
void nameInput_f(uint32_t tty, const char *line)
{
    const uint32_t length = lineLength_f(line);
    if (length == 0) {
        loginPromptShow_f(tty);
        return;
    }
    char name[USER_NAME_MAX + 1] = "";
    std::memcpy(name, line, length > USER_NAME_MAX ? USER_NAME_MAX : length);
    ttyLoginNameSet(tty, name);
    if (length > USER_NAME_MAX) {
        loginFailed_f(tty, RESULT_NO_USER);
        return;
    }
    ttyInputHandlerSet(tty, userLoginInput, MODE_PASSWORD);
    ttyPromptModeSet(tty, PROMPT_PASSWORD);
    ttyEchoSet(tty, false);
    ttyPromptPrint(tty);
}

void passwordInput_f(uint32_t tty, const char *line)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(line));
    length = length > PASSWORD_MAX ? PASSWORD_MAX : lineLength_f(line);
    if (length == 0) {
        loginFailed_f(tty, RESULT_NOT_AUTHENTICATED);
        return;
    }
    const char *name = ttyLoginNameGet(tty);
    const uint32_t result = localCheck_f(tty, name != nullptr ? name : "", line, length);
    if (result == RESULT_OK)
        loginSucceeded_f(tty);
    else
        loginFailed_f(tty, result);
}

}  // namespace

void userLoginInit()
{
    secOffCount_f = 0;
}

uint32_t userLoginInput(uint32_t tty, const char *line)
{
    if (line == nullptr)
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

uint32_t userLoginSuccess(uint32_t tty, const char *name, uint32_t)
{
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_LON, USER_LOG_SEVERITY_NOTICE, name,
                       tty, 0, "%s %slogin on %s%u", name, method == LOGIN_TACACS ? "TACACS " : "", device.word,
                       device.number);
    const userRecordT *record = ttyGetUserEntry(tty);
    if (record != nullptr) {
        ttyPrivilegeSet(tty, record->manager);
        // In normal mode a manager may use security commands for the
        // security interval without giving the password again.
        if (record->manager != 0) {
            ttySecOffActiveSet(tty, 1);
            ttySecureDelayTimerStart(tty);
            if (record->securityOfficer != 0)
                userSecOffCountUpdate(SEC_OFF_MORE);
        }
    } else {
        ttyPrivilegeSet(tty, 0);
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
    uint8_t method = 0;
    ttyLoggedInGet(tty, &method);
    if (method == 0)
        return 0;
    const char *name = ttyLoginNameGet(tty);
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_LOFF, USER_LOG_SEVERITY_NOTICE,
                       name, tty, 0, "%s %slogoff on %s%u", name, method == LOGIN_TACACS ? "TACACS " : "", device.word,
                       device.number);
    if (officer != 0 && active != 0)
        userSecOffCountUpdate(SEC_OFF_FEWER);
    // The security interval belongs to the user who logs off.
    ttySecOffActiveSet(tty, 0);
    ttySecureDelayTimerStop(tty);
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
    // Only the local database answers logins, synchronously: no request of
    // another method can be pending for the session, only a held security
    // command.
    userSecurityCommandForget(tty);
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
    if (change == SEC_OFF_MORE)
        ++secOffCount_f;
    else if (change == SEC_OFF_FEWER && secOffCount_f > 0)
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
