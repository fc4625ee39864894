// SHOW USER: the account list, and with CONFIGURATION the security
// settings and counters of the module.
#include <cstring>

#include "cmd.h"
#include "mono_app_main.h"
#include "user.h"
#include "user_rso.h"
#include "utlparam.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr int32_t SETTINGS_RULE = 80;
constexpr int32_t ACCOUNTS_RULE = 79;
constexpr int32_t VALUE_WIDTH = 5;
constexpr int32_t COUNTER_WIDTH = 10;

enum : uint8_t { ID_USER, ID_CONFIGURATION, ID_RSO, ID_COUNT };

const utlCmdParamT showParams_f[] = {
    {"\003USER", EXACT, 0, TYPE_UNUSED, ID_USER, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\001CONFIGURATION", EXACT, 0, TYPE_UNUSED, ID_CONFIGURATION, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The security settings and counters of user logins", nullptr},
    {"\003RSO", EXACT, 0, TYPE_UNUSED, ID_RSO, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "The remote security officer's addresses and refused attempts", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

struct valuesT {
    uint32_t seen[ID_COUNT];
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t, const void *, uint32_t, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    return utlCmdParamOnce(context, param, &values->seen[param->id]) ? 1 : 0;
}

const char *yesNo_f(uint32_t value)
{
    return value != 0 ? "yes" : "no ";
}

const char *privilege_f(const userRecordT *record)
{
    if (record->securityOfficer != 0)
        return "Sec Off";
    return record->manager != 0 ? "manager" : "user   ";
}

// The heading of the current listing has been printed.
bool headerDone_f = false;

void headerShow_f(uint16_t handle, uint32_t accounting)
{
    if (headerDone_f)
        return;
    headerDone_f = true;
    if (accounting != 0) {
        utlPrint(handle, "\r\nUsername            IPAddress               BytesSent          ByteReceived\r\n%r\r\n",
                 '-', ACCOUNTS_RULE);
        return;
    }
    if (monoAppSecurityMode_g != 0)
        utlPrint(handle, "\r\nNumber of logged in Security Officers currently active.....%u\r\n",
                 userSecOffCountGet());
    utlPrint(handle, "\r\nNumber of Radius-backup users..... %u\r\n\r\nUser Authentication Database\r\n%r\r\n",
             userRadiusBackupCount(), '-', ACCOUNTS_RULE);
}

void accountingShow_f(uint16_t handle, const userRecordT *record)
{
    char address[16];
    utlSnprint(address, sizeof address, "%I", record->ipAddress, 0);
    char sent[12];
    utlSnprint(sent, sizeof sent, "%u", record->bytesSent);
    utlPrint(handle, "%w    %w%w%u\r\n", record->name, 16, address, 24, sent, 19, record->bytesReceived);
}

void accountsShow_f(uint16_t handle)
{
    userShowHeaderDoneSet(false);
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr;
         record = userDatabaseList(record))
        userRecordShow(handle, record, 0);
    utlPrint(handle, "%r\r\n\r\n", '-', ACCOUNTS_RULE);
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (valuesGet_f(context)->seen[ID_RSO] != 0)
        userRsoShow(context->handle, 1, nullptr);
    else if (valuesGet_f(context)->seen[ID_CONFIGURATION] != 0)
        userConfigShow(context->handle);
    else
        accountsShow_f(context->handle);
    return 1;
}

}  // namespace

void userShowHeaderDoneSet(bool done)
{
    headerDone_f = done;
}

void userRecordShow(uint16_t handle, const userRecordT *record, uint32_t accounting)
{
    headerShow_f(handle, accounting);
    if (accounting != 0) {
        accountingShow_f(handle, record);
        return;
    }
    utlPrint(handle, "Username: %s (%s)\r\n   Status: %s   Privilege: %s   Telnet: %s   Login: %s   RBU: %s\r\n",
             record->name, record->description, record->disabled != 0 ? "disabled" : "enabled ", privilege_f(record),
             yesNo_f(record->telnet), yesNo_f(record->login), record->radiusBackup != 0 ? "yes" : "no");
    if (record->ipAddress != 0)
        utlPrint(handle, "   Ip address: %I  Netmask: %I  Mtu: %u\r\n", record->ipAddress, 0, record->netmask, 0,
                 static_cast<uint32_t>(record->mtu));
    if (record->ipxNetwork != 0)
        utlPrint(handle, "   IPX network: %x\r\n", record->ipxNetwork, 8);
    if (record->appleNetwork != 0) {
        utlPrint(handle, "   Apple network: %u", record->appleNetwork);
        if (record->appleZoneSet != 0)
            utlPrint(handle, "   Apple zone: %s", record->appleZone);
        utlPrint(handle, "\r\n");
    }
    if (record->callbackNumber[0] != '\0')
        utlPrint(handle, "   Callback number: %s\r\n", record->callbackNumber);
    if (record->callingNumber[0] != '\0')
        utlPrint(handle, "   Calling number: %s\r\n", record->callingNumber);
    char logins[12], fails[12], sent[12], received[12];
    utlSnprint(logins, sizeof logins, "%u", record->logins);
    utlSnprint(fails, sizeof fails, "%u", record->loginFails);
    utlSnprint(sent, sizeof sent, "%u", record->bytesSent);
    utlSnprint(received, sizeof received, "%u", record->bytesReceived);
    utlPrint(handle, "   Logins: %w Fails: %w Sent: %w Rcvd: %w\r\n", logins, 10, fails, 8, sent, 12, received, 12);
    char authentications[12], authenticationFails[12];
    utlSnprint(authentications, sizeof authentications, "%u", record->authentications);
    utlSnprint(authenticationFails, sizeof authenticationFails, "%u", record->authenticationFails);
    utlPrint(handle, "   Authentications: %s Fails: %w\r\n", authentications, authenticationFails, 8);
}

void userConfigShow(uint16_t handle)
{
    const userSecurityParamsT *params = userSecurityParamsGet();
    const userCountersT *counters = userCountersGet();
    utlPrint(handle, "\r\nUser module configuration and counters\r\n%r\r\nSecurity parameters\r\n", '-',
             SETTINGS_RULE);
    utlPrint(handle, "  login failures before lockout %r %U%r(LOGINFAIL)\r\n", '.', 12, params->loginFail,
             VALUE_WIDTH, ' ', 12);
    utlPrint(handle, "  lockout period %r %U seconds%r(LOCKOUTPD)\r\n", '.', 27, params->lockoutPeriod, VALUE_WIDTH,
             ' ', 4);
    utlPrint(handle, "  manager password failures before logoff %r %U%r(MANPWDFAIL)\r\n", '.', 2,
             params->managerPasswordFail, VALUE_WIDTH, ' ', 12);
    utlPrint(handle, "  maximum security command interval %r %U seconds%r(SECURDELAY)\r\n", '.', 8,
             params->secureDelay, VALUE_WIDTH, ' ', 4);
    utlPrint(handle, "\r\nSecurity counters\r\n");
    utlPrint(handle, "  logins%r%U\r\n", ' ', 17, counters->logins, COUNTER_WIDTH);
    utlPrint(handle, "  defaultAcctRecoveries  %U\r\n", counters->defaultAcctRecoveries, COUNTER_WIDTH);
    utlPrint(handle, "  unknownLoginNames%r%U\r\n", ' ', 6, counters->unknownLoginNames, COUNTER_WIDTH);
    utlPrint(handle, "  totalPwdFails%r%U\r\n", ' ', 10, counters->totalPwdFails, COUNTER_WIDTH);
    utlPrint(handle, "  loginLockouts%r%U\r\n%r\r\n", ' ', 10, counters->loginLockouts, COUNTER_WIDTH, '-',
             SETTINGS_RULE);
}

const utlCmdRecordT userShowRecord_g{"SHOW USER", showParams_f, begin_f, store_f, execute_f, nullptr};
