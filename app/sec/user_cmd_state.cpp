// ENABLE, DISABLE, PURGE and RESET USER: an account switched on or off
// (never the built-in one off), the whole database back to the built-in
// account, and the account or global counters cleared.
#include "user_cmdint.h"

namespace {

int32_t switch_f(cmdContextT *context, uint32_t enable)
{
    userParamBlockT *params = userParams(context);
    if (userGiven(params, USER_P_RSO))
        return userRsoEnableCmd(context, params, enable);
    userRecordT *record = userCmdAccountGet(context, params, enable != 0 ? "ENABLE USER" : "DISABLE USER");
    if (record == nullptr)
        return 0;
    if (enable == 0 && userIsManagerAccount(record)) {
        userCmdMsg(context, USER_MSG_MANAGER_DISABLE);
        return 0;
    }
    record->disabled = enable != 0 ? 0 : 1;
    userCmdAccountShow(context, record);
    return 1;
}

int32_t enable_f(cmdContextT *context, void *)
{
    return switch_f(context, 1);
}

int32_t disable_f(cmdContextT *context, void *)
{
    return switch_f(context, 0);
}

int32_t purge_f(cmdContextT *context, void *)
{
    userAccountsClear();
    ++userCountersGet()->databaseClearTotallys;
    userCmdMsg(context, USER_MSG_PURGED, "PURGE USER");
    return 1;
}

int32_t reset_f(cmdContextT *context, void *)
{
    const userParamBlockT *params = userParams(context);
    const bool named = userValued(params, USER_P_USER);
    const bool countersValued = userValued(params, USER_P_COUNTERS);
    const uint32_t counters = userValue(params, USER_P_COUNTERS);
    if (!named && !countersValued) {
        userCmdMsg(context, USER_MSG_RESET_FORM, "RESET USER");
        return 0;
    }
    if (named) {
        if (countersValued && counters != USER_COUNTERS_USER) {
            userCmdMsg(context, USER_MSG_RESET_USER_ONLY, "RESET USER");
            return 0;
        }
        userRecordT *record = userCmdAccountGet(context, params, "RESET USER");
        if (record == nullptr)
            return 0;
        userRecordCountersClear(record);
    } else {
        if ((counters & USER_COUNTERS_USER) != 0) {
            for (const userRecordT *account = userDatabaseList(nullptr); account != nullptr;
                 account = userDatabaseList(account))
                userRecordCountersClear(userFindByName(account->name));
        }
        if ((counters & USER_COUNTERS_GLOBAL) != 0)
            userGlobalCountersClear();
    }
    userCmdMsg(context, USER_MSG_RESET_DONE, "RESET USER");
    return 1;
}

}  // namespace

int32_t userEnableCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, enable_f);
}

int32_t userDisableCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, disable_f);
}

int32_t userPurgeCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, purge_f);
}

int32_t userResetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, reset_f);
}
