// The User module's life: its initialiser and its purge.
#include "paeapol.h"
#include "user.h"
#include "user_authint.h"
#include "user_rso.h"
#include "user_tacacs.h"
#include "userint.h"

uint32_t userModuleInit()
{
    userDatabaseInit();
    userSecurityParamsReset();
    userLockoutInit();
    userFailuresInit();
    userLoginInit();
    userRsoInit();
    userAuthInit();
    userTacacsInit();
    userEapolTablesInit();
    userMessagesInstall();
    userQueueTimeoutsSet();
    return 0;
}

uint32_t userPurge()
{
    userTacacsPurge();
    userLockoutPurge();
    userFailuresPurge();
    userDatabasePurge();
    userSecurityParamsReset();
    userQueueTimeoutsSet();
    return 0;
}
