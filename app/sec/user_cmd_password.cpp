// SET PASSWORD: the session's user changes the password of the account
// logged in with, in a dialogue of three lines with echo off (old, new,
// confirmed). One dialogue runs in the whole system at a time.
#include <cstdarg>
#include <cstring>

#include "log.h"
#include "tty.h"
#include "tty_login.h"
#include "user_cmdint.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "user_cmd";
constexpr uint32_t LOG_PASSWORD_FAILED = 6;
constexpr uint32_t LOG_PASSWORD_CHANGED = 7;
constexpr uint32_t LOG_SEVERITY_GONE = 6;
constexpr uint32_t LOG_SEVERITY_WRONG = 5;
constexpr uint32_t LOG_SEVERITY_CHANGED = 4;

// Input modes of the dialogue and the prompts that go with them.
constexpr uint32_t MODE_OLD = 1;
constexpr uint32_t MODE_NEW = 2;
constexpr uint32_t MODE_CONFIRM = 3;
constexpr uint32_t INPUT_NORMAL = 0;
constexpr uint32_t PROMPT_CONFIRM = 5;
constexpr uint32_t PROMPT_OLD_PASSWORD = 7;
constexpr uint32_t PROMPT_NEW_PASSWORD = 8;

constexpr uint32_t PASSWORD_MAX = 32;

struct dialogueT {
    bool busy;
    uint32_t tty;
    uint8_t form[USER_PASSWORD_SIZE];  // the new password in the account's stored form
};
dialogueT dialogue_f{};

// Another session's dialogue holds the system.
bool heldElsewhere_f(uint32_t tty)
{
    return dialogue_f.busy && dialogue_f.tty != tty;
}

void end_f(uint32_t tty)
{
    ttyEchoSet(tty, true);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, INPUT_NORMAL);
    dialogue_f = dialogueT{};
}

void ask_f(uint32_t tty, uint32_t mode, uint32_t prompt)
{
    ttyInputHandlerSet(tty, userPasswordChangeInput, mode);
    ttyPromptModeSet(tty, prompt);
    ttyEchoSet(tty, false);
    ttyPromptPrint(tty);
}

// The line without its terminator, cut at PASSWORD_MAX.
uint32_t lineLength_f(const char *line)
{
    uint32_t length = static_cast<uint32_t>(std::strlen(line));
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'))
        --length;
    return length > PASSWORD_MAX ? PASSWORD_MAX : length;
}

// The stored form a password would have in the account: the digest (and
// 16 zero bytes) for manager class, else the masked form.
void formOf_f(const userRecordT *record, const char *line, uint32_t length, uint8_t (&form)[USER_PASSWORD_SIZE])
{
    userRecordT scratch{};
    scratch.manager = record->manager;
    userPasswordStore(&scratch, line, length);
    std::memcpy(form, scratch.password, sizeof form);
}

void msg_f(uint32_t tty, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(tty, utlMsgCodeMake(userMsgSeverity(number), USER_MODULE_ID, number), arguments);
    va_end(arguments);
}

void log_f(uint32_t tty, const char *name, uint32_t subtype, uint32_t severity, const char *format)
{
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, subtype, severity, name, tty, 0, format,
                       name);
}

void oldInput_f(uint32_t tty, userRecordT *record, const char *name, const char *line, uint32_t length)
{
    if (record == nullptr) {
        msg_f(tty, USER_MSG_NOT_FOUND, "SET PASSWORD");
        log_f(tty, name, LOG_PASSWORD_FAILED, LOG_SEVERITY_GONE,
              "Manager account (%s) no longer exists, password can't be set");
        end_f(tty);
        return;
    }
    if (userPasswordCheck(record, line, length) == 0) {
        msg_f(tty, USER_MSG_PASSWORD_INVALID);
        log_f(tty, name, LOG_PASSWORD_FAILED, LOG_SEVERITY_WRONG,
              "Manager account (%s), failed attempt to set password");
        end_f(tty);
        return;
    }
    ask_f(tty, MODE_NEW, PROMPT_NEW_PASSWORD);
}

void newInput_f(uint32_t tty, const userRecordT *record, const char *line, uint32_t length)
{
    const uint16_t least = userSecurityParamsGet()->minPasswordLength;
    if (record == nullptr || length < least) {
        msg_f(tty, USER_MSG_PASSWORD_SHORT, static_cast<uint32_t>(least));
        end_f(tty);
        return;
    }
    formOf_f(record, line, length, dialogue_f.form);
    ask_f(tty, MODE_CONFIRM, PROMPT_CONFIRM);
}

void confirmInput_f(uint32_t tty, userRecordT *record, const char *name, const char *line, uint32_t length)
{
    uint8_t form[USER_PASSWORD_SIZE];
    if (record != nullptr)
        formOf_f(record, line, length, form);
    if (record == nullptr || std::memcmp(form, dialogue_f.form, sizeof form) != 0) {
        msg_f(tty, USER_MSG_CONFIRM_WRONG);
        utlPrintFlush();
        end_f(tty);
        return;
    }
    // The account keeps the kind of form it had.
    std::memcpy(record->password, form, sizeof form);
    log_f(tty, name, LOG_PASSWORD_CHANGED, LOG_SEVERITY_CHANGED,
          "The password has been changed for manager account (%s)");
    ++userCountersGet()->managerPwdChanges;
    utlPrintFlush();
    end_f(tty);
}

}  // namespace

int32_t userSetPasswordCommand(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *item)
{
    const uint32_t tty = context->handle;
    if (heldElsewhere_f(tty)) {
        userCmdMsg(context, USER_MSG_PASSWORD_BUSY);
        return 0;
    }
    const char *name = ttyLoginNameGet(tty);
    if (name == nullptr || name[0] == '\0' || userFindByName(name) == nullptr) {
        if (userInteractive(context))
            userCmdMsg(context, USER_MSG_NOT_LOGGED_IN);
        return 0;
    }
    if (ttyLockedOutGet(tty) != 0) {
        userCmdMsg(context, USER_MSG_LOGIN_LOCKOUT);
        ttyInputHandlerSet(tty, nullptr, INPUT_NORMAL);
        return 0;
    }
    if (item->value.length > 0 || utlCmdEndCheck(context, 0) == 0) {
        userCmdMsg(context, USER_MSG_PASSWORD_NO_VALUE);
        return 0;
    }
    dialogue_f = dialogueT{true, tty, {}};
    ask_f(tty, MODE_OLD, PROMPT_OLD_PASSWORD);
    return 1;
}

void userPasswordChangeForget(uint32_t tty)
{
    if (dialogue_f.busy && dialogue_f.tty == tty)
        dialogue_f = dialogueT{};
}

uint32_t userPasswordChangeInput(uint32_t tty, const char *line)
{
    if (line == nullptr || !dialogue_f.busy || dialogue_f.tty != tty) {
        end_f(tty);
        return 0;
    }
    char name[USER_NAME_MAX + 1] = "";
    if (const char *login = ttyLoginNameGet(tty); login != nullptr)
        userTextCopy(name, sizeof name, login);
    userRecordT *record = userFindByName(name);
    const uint32_t length = lineLength_f(line);
    switch (ttyInputModeGet(tty)) {
    case MODE_OLD: oldInput_f(tty, record, name, line, length); break;
    case MODE_NEW: newInput_f(tty, record, line, length); break;
    case MODE_CONFIRM: confirmInput_f(tty, record, name, line, length); break;
    default:
        msg_f(tty, USER_MSG_PASSWORD_INTERNAL);
        end_f(tty);
        break;
    }
    return 0;
}
