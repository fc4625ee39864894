// The security-command password: a security command given while the
// session's security window is closed is held, with its command record and
// parameter block copied into pool buffers, until the session's user types
// the password; the right one runs it, too many wrong ones log the user off.
// A local account's password is checked here; a user logged in through a
// server without a local account has it checked by that server, and the
// command waits for the answer.
#include <array>
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "mono_app_main.h"
#include "tty.h"
#include "tty_login.h"
#include "user.h"
#include "user_authint.h"
#include "userint.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "user_sec_password";
constexpr char TEXT_ASK[] = "\r\nThis is a security command, enter your password at the prompt\r\n";
constexpr char TEXT_ASK_AGAIN[] = "\r\n\r\nPassword: ";
constexpr char TEXT_END[] = "\r\n";

// Input modes of the prompt: a password, or any line after the last wrong
// one, which logs the user off.
constexpr uint32_t MODE_PASSWORD = 0;
constexpr uint32_t MODE_LOGOFF = 1;
constexpr uint32_t INPUT_NORMAL = 0;
constexpr uint32_t PROMPT_PASSWORD = 4;

// Sessions that can be asked: every local TTY number.
constexpr uint32_t HELD_TTY_LIMIT = 256;

// One session's held command.
struct heldT {
    userSecurityHandlerT handler;  // nullptr: nothing held
    cmdContextT context;           // pointers moved into the copies below
    void *argument;
    cmdQueuedCommandT *record;     // pool buffer, or nullptr
    void *values;                  // pool buffer, or nullptr
    uint16_t tries;                // wrong passwords so far
    bool waiting;                  // a server checks the password given
};
std::array<heldT, HELD_TTY_LIMIT> held_f{};

heldT *heldOf_f(uint32_t tty)
{
    if (tty >= HELD_TTY_LIMIT || held_f[tty].handler == nullptr)
        return nullptr;
    return &held_f[tty];
}

// A pointer into [from, from + size) moved to the same place in `to`; any
// other pointer is kept.
template <typename T>
T *moved_f(T *pointer, const void *from, size_t size, void *to)
{
    const auto *at = reinterpret_cast<const uint8_t *>(pointer);
    const auto *start = static_cast<const uint8_t *>(from);
    if (from == nullptr || to == nullptr || at < start || at >= start + size)
        return pointer;
    return reinterpret_cast<T *>(static_cast<uint8_t *>(to) + (at - start));
}

void *copyOf_f(const void *source, size_t size)
{
    if (source == nullptr)
        return nullptr;
    void *copy = monoAppBufferGet();
    std::memcpy(copy, source, size);
    return copy;
}

void release_f(heldT *held)
{
    if (held->record != nullptr)
        monoAppBufferFree(held->record);
    if (held->values != nullptr)
        monoAppBufferFree(held->values);
    *held = heldT{};
}

// The session back at its command line.
void promptEnd_f(uint32_t tty)
{
    ttyEchoSet(tty, true);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, INPUT_NORMAL);
}

// The line without its terminator, cut at PASSWORD_MAX.
uint32_t passwordLength_f(const char *line)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(line));
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        --length;
    return length > USER_PASSWORD_CHECKED ? USER_PASSWORD_CHECKED : length;
}

void wrongPassword_f(uint32_t tty, heldT *held)
{
    ++userCountersGet()->managerPwdFails;
    const uint16_t limit = userSecurityParamsGet()->managerPasswordFail;
    if (held->tries + 1 >= limit) {
        utlPrint(tty, TEXT_END);
        ttyInputHandlerSet(tty, userSecurityPasswordInput, MODE_LOGOFF);
    } else {
        utlPrint(tty, TEXT_ASK_AGAIN);
    }
    ++held->tries;
}

// The right password: the window opens for a user entitled to it in the
// unit's mode, then the held command runs.
void rightPassword_f(uint32_t tty, bool manager, bool officer, heldT *held)
{
    const bool secure = monoAppSecurityMode_g != 0;
    if ((manager && !secure) || (officer && secure)) {
        ttySecOffActiveSet(tty, 1);
        ttySecureDelayTimerStart(tty);
        if (officer)
            userSecOffCountUpdate(USER_SEC_OFF_MORE);
    }
    promptEnd_f(tty);
    heldT command = *held;
    *held = heldT{};
    command.handler(&command.context, command.argument);
    release_f(&command);
}

// Hands the password of a user without a local account to the servers
// (TACACS+, then TACACS): the command waits for their answer.
void serverCheck_f(uint32_t tty, const char *line, uint32_t length, heldT *held)
{
    const char *name = ttyLoginNameGet(tty);
    char password[USER_PASSWORD_CHECKED + 1] = "";
    std::memcpy(password, line, length);
    // A local account made since the login under the same name is not this
    // user's: its password does not open the window.
    uint32_t answer = USER_CHECK_UNKNOWN;
    if (name != nullptr && userFindByName(name) == nullptr)
        answer = userLoginCheck(tty, tty, USER_REQUESTER_TTY, name, password, nullptr);
    std::memset(password, 0, sizeof password);
    if (answer == USER_CHECK_SENT_TO_TACACS || answer == USER_CHECK_ACCEPTED)
        held->waiting = true;
    else
        wrongPassword_f(tty, held);
}

void securityLogoff_f(uint32_t tty, heldT *held)
{
    promptEnd_f(tty);
    utlPrint(tty, TEXT_END);
    const uint32_t limit = userSecurityParamsGet()->managerPasswordFail;
    utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, USER_MODULE_ID, USER_MSG_PASSWORD_LOGOFF), limit);
    ++userCountersGet()->securityCmdLogoffs;
    const char *name = ttyLoginNameGet(tty);
    const userDeviceNameT device = userDeviceNameGet(tty);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, USER_LOG_LOFF, USER_LOG_SEVERITY_NOTICE,
                       name != nullptr ? name : "", tty, 0, "Security command logoff for %s on %s%u",
                       name != nullptr ? name : "", device.word, device.number);
    release_f(held);
    userLogoff(tty);
}

}  // namespace

int32_t userSecurityCommandHold(cmdContextT *context, void *argument, userSecurityHandlerT handler)
{
    const uint32_t tty = context->handle;
    if (tty >= HELD_TTY_LIMIT)
        return 0;
    heldT *held = &held_f[tty];
    release_f(held);
    static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);
    held->handler = handler;
    held->context = *context;
    held->context.freeWhenDone = 0;
    held->record = static_cast<cmdQueuedCommandT *>(copyOf_f(context->record, sizeof(cmdQueuedCommandT)));
    held->values = copyOf_f(context->valueArea, MONO_APP_BUFFER_USER_SIZE);
    cmdContextT &copy = held->context;
    const cmdQueuedCommandT *record = context->record;
    copy.record = held->record;
    copy.valueArea = held->values;
    copy.line = moved_f(copy.line, record, sizeof *record, held->record);
    copy.lastCharacter = moved_f(copy.lastCharacter, record, sizeof *record, held->record);
    copy.lineLimit = moved_f(copy.lineLimit, record, sizeof *record, held->record);
    held->argument = moved_f(argument, context->valueArea, MONO_APP_BUFFER_USER_SIZE, held->values);

    ttySecOffActiveSet(tty, 0);
    ttyInputHandlerSet(tty, userSecurityPasswordInput, MODE_PASSWORD);
    ttyPromptModeSet(tty, PROMPT_PASSWORD);
    ttyEchoSet(tty, false);
    utlPrint(tty, TEXT_ASK);
    ttyPromptPrint(tty);
    return 1;
}

void userSecurityCommandForget(uint32_t tty)
{
    if (heldT *held = heldOf_f(tty); held != nullptr)
        release_f(held);
}

uint32_t userSecurityPasswordInput(uint32_t tty, const char *line)
{
    heldT *held = heldOf_f(tty);
    if (held == nullptr || line == nullptr) {
        promptEnd_f(tty);
        return 0;
    }
    // Lines typed while a server checks the password are not passwords.
    if (held->waiting)
        return 0;
    if (ttyInputModeGet(tty) == MODE_LOGOFF) {
        securityLogoff_f(tty, held);
        return 0;
    }
    const uint32_t length = passwordLength_f(line);
    const userRecordT *record = ttyGetUserEntry(tty);
    if (record == nullptr) {
        if (length == 0)
            wrongPassword_f(tty, held);
        else
            serverCheck_f(tty, line, length, held);
        return 0;
    }
    char password[USER_PASSWORD_CHECKED + 1] = "";
    std::memcpy(password, line, length);
    const uint32_t answer = userLoginCheck(tty, 0, USER_REQUESTER_TTY, record->name, password, nullptr);
    std::memset(password, 0, sizeof password);
    if (answer == USER_CHECK_ACCEPTED)
        rightPassword_f(tty, record->manager != 0, record->securityOfficer != 0, held);
    else
        wrongPassword_f(tty, held);
    return 0;
}

void userSecurityPasswordAnswer(uint32_t tty, uint32_t accepted)
{
    heldT *held = heldOf_f(tty);
    if (held == nullptr || !held->waiting)
        return;
    held->waiting = false;
    if (accepted == 0) {
        // The answer's arrival turned echo on and the prompt back: the
        // password is asked again without echo.
        ttyEchoSet(tty, false);
        ttyPromptModeSet(tty, PROMPT_PASSWORD);
        wrongPassword_f(tty, held);
        return;
    }
    uint16_t privilege = 0;
    uint16_t officer = 0;
    ttyPrivilegeGet(tty, &privilege);
    ttySecurityOfficerGet(tty, &officer);
    rightPassword_f(tty, privilege != 0, officer != 0, held);
}
