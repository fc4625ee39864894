// The User module's configuration output: the security settings that differ
// from their defaults, every account as the commands that make it again
// (its password only in its stored form), then the TACACS servers and the
// remote security officer's list. The built-in account is written with SET,
// so a saved configuration read back leaves exactly the saved accounts.
#include "user.h"
#include "user_rso.h"
#include "user_tacacs.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

// RADIUSBACKUP=YES as "%k" writes keywords: their mandatory characters.
constexpr const char *RADIUS_BACKUP_KEYWORD = "\002RADIUSBACKUP";
constexpr const char *YES_KEYWORD = "\003YES";

const char *yesNo_f(uint32_t value)
{
    return value != 0 ? "yes" : "no";
}

void settingsWrite_f(uint16_t handle)
{
    const userSecurityParamsT *now = userSecurityParamsGet();
    const userSecurityParamsT &initial = USER_SECURITY_PARAMS_DEFAULT;
    const struct {
        const char *format;
        uint16_t value;
        uint16_t initial;
    } settings[] = {
        {" loginfail=%u", now->loginFail, initial.loginFail},
        {" lockoutpd=%u", now->lockoutPeriod, initial.lockoutPeriod},
        {" manpwdfail=%u", now->managerPasswordFail, initial.managerPasswordFail},
        {" securedelay=%u", now->secureDelay, initial.secureDelay},
        {" minpwdlen=%u", now->minPasswordLength, initial.minPasswordLength},
        {" tacretries=%u", now->tacacsRetries, initial.tacacsRetries},
        {" tactimeout=%u", now->tacacsTimeout, initial.tacacsTimeout},
    };
    bool differs = false;
    for (const auto &setting : settings)
        differs = differs || setting.value != setting.initial;
    if (!differs)
        return;
    utlPrintString(handle, "set user ");
    for (const auto &setting : settings) {
        if (setting.value != setting.initial)
            utlPrint(handle, setting.format, static_cast<uint32_t>(setting.value));
    }
    utlPrintString(handle, "\r\n");
}

// The first line: the account with its password and class.
void accountLineWrite_f(uint16_t handle, const userRecordT *record, bool builtIn)
{
    char password[USER_PASSWORD_FORM_MAX + 1];
    userPasswordFormWrite(record, password);
    utlPrint(handle, "%s user=%s pass=%s", builtIn ? "set" : "add", record->name, password);
    if (record->manager != 0)
        utlPrintString(handle, record->securityOfficer != 0 ? " priv=securityOfficer" : " priv=manager");
    utlPrint(handle, " lo=%s\r\n", yesNo_f(record->login));
}

// The second line: telnet, then each attribute that differs from a new
// account's, so that the line read back makes the same account.
void attributesWrite_f(uint16_t handle, const userRecordT *record)
{
    utlPrint(handle, "set user=%s telnet=%s", record->name, yesNo_f(record->telnet));
    if (record->description[0] != '\0')
        utlPrint(handle, " desc=\"%s\"", record->description);
    if (record->ipAddress != 0)
        utlPrint(handle, " ipaddr=%I", record->ipAddress, 0);
    // No netmask (0) and the all-ones one of a new account need no word.
    if (record->netmask != 0 && record->netmask != USER_NETMASK_DEFAULT)
        utlPrint(handle, " netmask=%I", record->netmask, 0);
    if (record->mtu != USER_MTU_DEFAULT)
        utlPrint(handle, " mtu=%u", static_cast<uint32_t>(record->mtu));
    if (record->ipxNetwork != 0)
        utlPrint(handle, " ipxnet=%x", record->ipxNetwork, 8);
    if (record->appleNetwork != 0)
        utlPrint(handle, " applenet=%u", record->appleNetwork);
    if (record->radiusBackup != 0)
        utlPrint(handle, " %k=%k", RADIUS_BACKUP_KEYWORD, YES_KEYWORD);
    utlPrintString(handle, "\r\n");
}

// The texts that take a line each.
void textsWrite_f(uint16_t handle, const userRecordT *record)
{
    if (record->appleZoneSet != 0)
        utlPrint(handle, "set user=%s applezone=\"%s\"\r\n", record->name, record->appleZone);
    if (record->callbackNumber[0] != '\0')
        utlPrint(handle, "set user=%s cbnumber=\"%s\"\r\n", record->name, record->callbackNumber);
    if (record->callingNumber[0] != '\0')
        utlPrint(handle, "set user=%s callingnumber=\"%s\"\r\n", record->name, record->callingNumber);
    if (record->disabled != 0)
        utlPrint(handle, "disable user=%s%s%s\r\n", utlCmdQuote(record->name), record->name,
                 utlCmdQuoteClose(record->name));
}

}  // namespace

void userConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, USER_MODULE_ID);
    settingsWrite_f(handle);
    // Names are unique without regard to case, so the built-in account is
    // the one the database finds as "manager".
    const userRecordT *builtIn = userFindByName(USER_MANAGER_NAME);
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr;
         record = userDatabaseList(record)) {
        accountLineWrite_f(handle, record, userAccountBuiltIn(record) != 0);
        attributesWrite_f(handle, record);
        textsWrite_f(handle, record);
    }
    if (builtIn == nullptr)
        utlPrintString(handle, "delete user=manager\r\n");
    userTacacsConfigWrite(handle);
    userRsoConfigWrite(handle);
}
