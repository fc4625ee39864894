// The security settings that govern logins, and the fixed timeouts of the
// module's 100 ms timer queues derived from them.
#include "tty_login.h"
#include "user.h"
#include "user_tacacs.h"
#include "userint.h"

namespace {

userSecurityParamsT params_f = USER_SECURITY_PARAMS_DEFAULT;

bool inRange_f(uint16_t value, uint16_t least, uint16_t most)
{
    return value >= least && value <= most;
}

bool paramsValid_f(const userSecurityParamsT *params)
{
    return inRange_f(params->loginFail, USER_LOGINFAIL_MIN, USER_LOGINFAIL_MAX) &&
           inRange_f(params->lockoutPeriod, USER_LOCKOUTPD_MIN, USER_LOCKOUTPD_MAX) &&
           inRange_f(params->managerPasswordFail, USER_MANPWDFAIL_MIN, USER_MANPWDFAIL_MAX) &&
           inRange_f(params->secureDelay, USER_SECUREDELAY_MIN, USER_SECUREDELAY_MAX) &&
           inRange_f(params->minPasswordLength, USER_MINPWDLEN_MIN, USER_MINPWDLEN_MAX) &&
           inRange_f(params->tacacsRetries, USER_TACRETRIES_MIN, USER_TACRETRIES_MAX) &&
           inRange_f(params->tacacsTimeout, USER_TACTIMEOUT_MIN, USER_TACTIMEOUT_MAX);
}

}  // namespace

const userSecurityParamsT *userSecurityParamsGet()
{
    return &params_f;
}

void userSecurityParamsDefault(userSecurityParamsT *params)
{
    *params = USER_SECURITY_PARAMS_DEFAULT;
}

void userSecurityParamsReset()
{
    userSecurityParamsDefault(&params_f);
}

uint32_t userSecurityParamsApply(const userSecurityParamsT *params)
{
    if (params == nullptr || !paramsValid_f(params))
        return 0;
    params_f = *params;
    userQueueTimeoutsSet();
    return 1;
}

void userQueueTimeoutsSet()
{
    const uint32_t lockoutTicks = params_f.lockoutPeriod * USER_TICKS_PER_SECOND;
    userLockoutQueueTimeoutSet(lockoutTicks);
    userFailureQueueTimeoutSet(lockoutTicks);
    ttyLockoutQueueTimeoutSet(lockoutTicks);
    ttySecurityQueueTimeoutSet(params_f.secureDelay * USER_TICKS_PER_SECOND);
    userTacacsQueueTimeoutSet(params_f.tacacsTimeout * USER_TICKS_PER_SECOND);
}
