// The security display (SHOW USER CONFIGURATION): the security settings
// with their keywords, the semi-permanent manager port and the seventeen
// security counters.
#include "portcmd.h"
#include "user.h"
#include "utlprint.h"

namespace {

constexpr int32_t SETTINGS_RULE = 80;
constexpr int32_t VALUE_WIDTH = 5;
constexpr int32_t COUNTER_WIDTH = 10;

void settingsShow_f(uint16_t handle, const userSecurityParamsT *params)
{
    utlPrint(handle, "  login failures before lockout %r %U%r(LOGINFAIL)\r\n", '.', 12, params->loginFail,
             VALUE_WIDTH, ' ', 12);
    utlPrint(handle, "  lockout period %r %U seconds%r(LOCKOUTPD)\r\n", '.', 27, params->lockoutPeriod, VALUE_WIDTH,
             ' ', 4);
    utlPrint(handle, "  manager password failures before logoff %r %U%r(MANPWDFAIL)\r\n", '.', 2,
             params->managerPasswordFail, VALUE_WIDTH, ' ', 12);
    utlPrint(handle, "  maximum security command interval %r %U seconds%r(SECURDELAY)\r\n", '.', 8,
             params->secureDelay, VALUE_WIDTH, ' ', 4);
    utlPrint(handle, "  minimum password length %r %U characters (MINPWDLEN)\r\n", '.', 18,
             params->minPasswordLength, VALUE_WIDTH);
    utlPrint(handle, "  TACACS retries %r %U%r(TACRETRIES)\r\n", '.', 27, params->tacacsRetries, VALUE_WIDTH, ' ',
             12);
    utlPrint(handle, "  TACACS timeout period %r %U seconds%r(TACTIMEOUT)\r\n", '.', 20, params->tacacsTimeout,
             VALUE_WIDTH, ' ', 4);
    const uint32_t port = asynManagerPortGet();
    if (port == ASYN_MANAGER_NONE)
        utlPrint(handle, "  semi-permanent manager port %r none\r\n\r\n", '.', 14);
    else
        utlPrint(handle, "  semi-permanent manager port %r %U\r\n", '.', 14, port, VALUE_WIDTH);
}

void countersShow_f(uint16_t handle, const userCountersT *c)
{
    utlPrintString(handle, "Security counters\r\n");
    utlPrint(handle, "  logins%r%U%rauthentications%r%U\r\n", ' ', 17, c->logins, COUNTER_WIDTH, ' ', 5, ' ', 8,
             c->authentications, COUNTER_WIDTH);
    utlPrint(handle, "  managerPwdChanges%r%U%rdefaultAcctRecoveries  %U\r\n", ' ', 6, c->managerPwdChanges,
             COUNTER_WIDTH, ' ', 5, c->defaultAcctRecoveries, COUNTER_WIDTH);
    utlPrint(handle, "  unknownLoginNames%r%U%rtacacsLoginReqs%r%U\r\n", ' ', 6, c->unknownLoginNames, COUNTER_WIDTH,
             ' ', 5, ' ', 8, c->tacacsLoginReqs, COUNTER_WIDTH);
    utlPrint(handle, "  totalPwdFails%r%U%rtacacsLoginRejs%r%U\r\n", ' ', 10, c->totalPwdFails, COUNTER_WIDTH, ' ', 5,
             ' ', 8, c->tacacsLoginRejs, COUNTER_WIDTH);
    utlPrint(handle, "  managerPwdFails%r%U%rtacacsReqTimeouts%r%U\r\n", ' ', 8, c->managerPwdFails, COUNTER_WIDTH,
             ' ', 5, ' ', 6, c->tacacsReqTimeouts, COUNTER_WIDTH);
    utlPrint(handle, "  securityCmdLogoffs%r%U%rtacacsReqFails%r%U\r\n", ' ', 5, c->securityCmdLogoffs, COUNTER_WIDTH,
             ' ', 5, ' ', 9, c->tacacsReqFails, COUNTER_WIDTH);
    utlPrint(handle, "  loginLockouts%r%U%rdatabaseClearTotallys  %U\r\n%r\r\n", ' ', 10, c->loginLockouts,
             COUNTER_WIDTH, ' ', 5, c->databaseClearTotallys, COUNTER_WIDTH, '-', SETTINGS_RULE);
}

}  // namespace

void userConfigShow(uint16_t handle)
{
    utlPrint(handle, "\r\nUser module configuration and counters\r\n%r\r\nSecurity parameters\r\n", '-',
             SETTINGS_RULE);
    settingsShow_f(handle, userSecurityParamsGet());
    countersShow_f(handle, userCountersGet());
}
