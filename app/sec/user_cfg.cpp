// The User module's configuration output: the security settings that
// differ from their defaults, as one SET USER line. The accounts are not
// written: the built-in account is fixed in this image and no command
// changes it, so nothing of it needs restoring.
#include "user.h"
#include "utllayout.h"
#include "utlprint.h"

void userConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, USER_MODULE_ID);
    const userSecurityParamsT *now = userSecurityParamsGet();
    const userSecurityParamsT &initial = USER_SECURITY_PARAMS_DEFAULT;
    if (now->loginFail == initial.loginFail && now->lockoutPeriod == initial.lockoutPeriod &&
        now->managerPasswordFail == initial.managerPasswordFail && now->secureDelay == initial.secureDelay)
        return;
    utlPrintString(handle, "set user ");
    if (now->loginFail != initial.loginFail)
        utlPrint(handle, " loginfail=%u", now->loginFail);
    if (now->lockoutPeriod != initial.lockoutPeriod)
        utlPrint(handle, " lockoutpd=%u", now->lockoutPeriod);
    if (now->managerPasswordFail != initial.managerPasswordFail)
        utlPrint(handle, " manpwdfail=%u", now->managerPasswordFail);
    if (now->secureDelay != initial.secureDelay)
        utlPrint(handle, " securedelay=%u", now->secureDelay);
    utlPrintString(handle, "\r\n");
}
