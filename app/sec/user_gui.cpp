// The User module's GUI pages: the accounts that may not log in on a
// terminal (their password field always empty), the lockout settings, and
// the accounts that may log in with their login counts.
#include "guiobject.h"
#include "user.h"

namespace {

// Object types of the pages.
constexpr uint32_t OBJECT_PPP_USER = 1;
constexpr uint32_t OBJECT_SECURITY = 2;
constexpr uint32_t OBJECT_LOGIN_USER = 3;
// Fields of the objects.
constexpr uint32_t FIELD_NAME = 1;
constexpr uint32_t FIELD_PASSWORD = 2;
constexpr uint32_t FIELD_PRIVILEGE = 3;
constexpr uint32_t FIELD_LOGIN_FAIL = 4;
constexpr uint32_t FIELD_LOCKOUT_PERIOD = 5;
constexpr uint32_t FIELD_TELNET = 6;
constexpr uint32_t FIELD_LOGIN = 7;
constexpr uint32_t FIELD_LOGINS = 8;
constexpr uint32_t FIELD_LOGIN_FAILS = 9;

const char *yesNo_f(uint32_t value)
{
    return value != 0 ? "yes" : "no";
}

void pppUsersBuild_f()
{
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr;
         record = userDatabaseList(record)) {
        if (record->login != 0)
            continue;
        guiStartObject(USER_MODULE_ID, OBJECT_PPP_USER);
        guiAddText(FIELD_NAME, record->name);
        guiAddText(FIELD_PASSWORD, "");
        guiAddText(FIELD_PRIVILEGE, userPrivilegeText(record, 0));
        guiAddFlag(FIELD_LOGIN, record->login);
        guiAddFlag(FIELD_TELNET, record->telnet);
        guiEndObject();
    }
}

void securityParamsBuild_f()
{
    const userSecurityParamsT *params = userSecurityParamsGet();
    guiStartObject(USER_MODULE_ID, OBJECT_SECURITY);
    guiAddNumberShort(FIELD_LOGIN_FAIL, params->loginFail);
    guiAddNumberShort(FIELD_LOCKOUT_PERIOD, params->lockoutPeriod);
    guiEndObject();
}

void loginUsersBuild_f()
{
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr;
         record = userDatabaseList(record)) {
        if (record->login == 0)
            continue;
        guiStartObject(USER_MODULE_ID, OBJECT_LOGIN_USER);
        guiAddText(FIELD_NAME, record->name);
        guiAddText(FIELD_PRIVILEGE, userPrivilegeText(record, 0));
        guiAddText(FIELD_LOGIN, yesNo_f(record->login));
        guiAddText(FIELD_TELNET, yesNo_f(record->telnet));
        guiAddNumber(FIELD_LOGINS, record->logins);
        guiAddNumber(FIELD_LOGIN_FAILS, record->loginFails);
        guiEndObject();
    }
}

using pageBuilderT = void (*)();
// By page number; page 0 has none.
constexpr pageBuilderT pages_f[] = {nullptr, pppUsersBuild_f, securityParamsBuild_f, loginUsersBuild_f};
constexpr uint32_t PAGE_COUNT = sizeof pages_f / sizeof pages_f[0];

}  // namespace

uint32_t userGuiPage(uint8_t page)
{
    if (page >= PAGE_COUNT || pages_f[page] == nullptr)
        return 0;
    pages_f[page]();
    return 1;
}
