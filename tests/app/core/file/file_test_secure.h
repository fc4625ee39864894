// The manager logged in at the console of a unit in secure mode, with its
// security window open: the session the security-officer checks of the
// file and configuration commands look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "mono_app_main.h"
#include "tty.h"
#include "user.h"
#include "userint.h"

// Opens the console session, logs the manager in with the default password
// and turns secure mode on; the manager's record, or nullptr on failure.
inline userRecordT *fileTestSecureManagerLogin(uint32_t console)
{
    unsetenv(USER_MANAGER_PASSWORD_ENV);
    ttyModuleInit();
    userModuleInit();
    if (ttySessionAllocate(console) != console)
        return nullptr;
    // The console port's session: in secure mode security commands come only
    // from it, from SSH, or from a network peer the officer list admits.
    ttySessionKindSet(console, TTY_KIND_ASYN);
    ttySessionContextSet(console, 0);
    userRecordT *manager = userFindByName(USER_MANAGER_NAME);
    if (manager == nullptr)
        return nullptr;
    ttySetUserEntry(console, manager);
    ttyLoggedInSet(console, 1);
    ttySecOffActiveSet(console, 1);
    monoAppSecurityMode_g = 1;
    return manager;
}

// Secure mode off, the session and the users gone.
inline void fileTestSecureManagerLogoff(uint32_t console)
{
    monoAppSecurityMode_g = 0;
    ttySessionDestroy(console);
    userPurge();
}
