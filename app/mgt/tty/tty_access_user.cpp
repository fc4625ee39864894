// Accessors of who works on a session: privilege, security officer, names,
// login, user entry and the owner. Without a session a setter does nothing
// and a getter writes its default and returns 0.
#include <cstring>

#include "tty_int.h"
#include "user.h"

namespace {

void textSet_f(char *field, const char *text, size_t limit)
{
    if (text == nullptr)
        text = "";
    std::strncpy(field, text, limit);
    field[limit] = '\0';
}

}  // namespace

uint32_t ttyPrivilegeGet(uint32_t tty, uint16_t *privilege)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (privilege != nullptr)
        *privilege = session != nullptr ? session->privilege : 0;
    return session != nullptr ? tty : 0;
}

void ttyPrivilegeSet(uint32_t tty, uint16_t privilege)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return;
    session->privilege = privilege;
    if (session->userEntry != nullptr)
        session->securityOfficer = session->userEntry->securityOfficer;
}

uint32_t ttySecurityOfficerGet(uint32_t tty, uint16_t *value)
{
    return ttyFieldGet(tty, value, 0, &ttySessionT::securityOfficer);
}

void ttySecurityOfficerSet(uint32_t tty, uint16_t value)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->securityOfficer = value;
}

uint32_t ttySecOffActiveGet(uint32_t tty, uint16_t *value)
{
    return ttyFieldGet(tty, value, 0, &ttySessionT::secOffActive);
}

void ttySecOffActiveSet(uint32_t tty, uint16_t value)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->secOffActive = value;
}

uint32_t ttyStillSecureGet(uint32_t tty, uint8_t *value)
{
    uint16_t active = 0;
    const uint32_t found = ttySecOffActiveGet(tty, &active);
    if (value != nullptr)
        *value = active != 0 ? 1 : 0;
    return found;
}

void ttyStillSecureSet(uint32_t tty, uint8_t value)
{
    ttySecOffActiveSet(tty, value != 0 ? 1 : 0);
}

char *ttyNamesGet(uint32_t tty, char **description)
{
    ttySessionT *session = ttySessionFind(tty);
    if (description != nullptr)
        *description = session != nullptr ? session->description : nullptr;
    return session != nullptr ? session->loginName : nullptr;
}

char *ttyLoginNameGet(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->loginName : nullptr;
}

void ttyLoginNameSet(uint32_t tty, const char *text)
{
    if (ttySessionT *session = ttySessionFind(tty))
        textSet_f(session->loginName, text, TTY_LOGIN_NAME_MAX);
}

void ttyDescriptionSet(uint32_t tty, const char *text)
{
    if (ttySessionT *session = ttySessionFind(tty))
        textSet_f(session->description, text, TTY_TEXT_MAX);
}

char *ttyServiceNameGet(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->serviceName : nullptr;
}

void ttyServiceNameSet(uint32_t tty, const char *text)
{
    if (ttySessionT *session = ttySessionFind(tty))
        textSet_f(session->serviceName, text, TTY_TEXT_MAX);
}

void ttyPromptTextSet(uint32_t tty, const char *text)
{
    if (ttySessionT *session = ttySessionFind(tty))
        textSet_f(session->promptText, text, TTY_TEXT_MAX);
}

uint32_t ttyLoggedInGet(uint32_t tty, uint8_t *method)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (method != nullptr)
        *method = session != nullptr ? session->loginMethod : 0;
    return session != nullptr ? tty : 0;
}

uint32_t ttyLoggedInSet(uint32_t tty, uint8_t method)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    session->loginMethod = method;
    if (session->kind == TTY_KIND_NETWORK && method != TTY_LOGIN_NONE)
        utlTimerStop(&session->loginTimer);
    return tty;
}

userRecordT *ttyGetUserEntry(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->userEntry : nullptr;
}

void ttySetUserEntry(uint32_t tty, userRecordT *entry)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->userEntry = entry;
}

void ttyLoginTimeSet(uint32_t tty, const utlDateTimeT *when)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr && when != nullptr)
        session->loginTime = *when;
}

uint32_t ttyLoginTimeGet(uint32_t tty, utlDateTimeT *when)
{
    const ttySessionT *session = ttySessionFind(tty);
    *when = session != nullptr ? session->loginTime : utlDateTimeT{};
    return session != nullptr ? tty : 0;
}

void ttyLoginTimerStop(uint32_t tty)
{
    if (ttySessionT *session = ttySessionFind(tty))
        utlTimerStop(&session->loginTimer);
}

uint32_t ttySessionOwnerGet(uint32_t tty, uint32_t *ownerContext, uint16_t *kind, uint32_t *ownerModule)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    if (ownerContext != nullptr)
        *ownerContext = session->ownerContext;
    if (kind != nullptr)
        *kind = session->kind;
    if (ownerModule != nullptr)
        *ownerModule = session->ownerModule;
    return tty;
}

void ttySessionKindSet(uint32_t tty, uint16_t kind)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->kind = kind;
}

void ttySessionContextSet(uint32_t tty, uint32_t context)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->ownerContext = context;
}

void ttyWriteFnSet(uint32_t tty, ttyWriteFnT writeFn)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->writeFn = writeFn;
}
