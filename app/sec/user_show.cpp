// SHOW USER: one account, the accounts whose names begin with a prefix, or
// every account, then the users logged in now; with CONFIGURATION the
// security display, with RSO the remote security officer's list.
#include <cstring>

#include "cmd.h"
#include "tty.h"
#include "user.h"
#include "user_cmdint.h"
#include "user_rso.h"
#include "utldate.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

using namespace utlCmdRow;

constexpr int32_t ACCOUNTS_RULE = 79;
constexpr int32_t SESSIONS_TITLE_RULE = 24;
constexpr int32_t SESSIONS_RULE = 72;
constexpr int32_t SESSION_NAME_WIDTH = 15;
constexpr char PREFIX_MARK = '*';

// Printable characters only in the USER value.
constexpr uint32_t PRINTABLE = 0x80;

const utlCmdParamT showParams_f[] = {
    {"\003USER", EXACT, 0, T_STRING, USER_P_USER, UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_CHAR_CLASSES, PRINTABLE, 0,
     USER_NAME_MAX, "The login name of the account, or the first characters of names followed by \"*\"", nullptr},
    {"\001ACCOUNTING", EXACT, 0, T_FLAG, USER_P_ACCOUNTING, NO_VALUE, 0, 0, 0,
     "The address and byte counts of each account", nullptr},
    {"\001CONFIGURATION", EXACT, 0, T_FLAG, USER_P_CONFIGURATION, NO_VALUE, 0, 0, 0,
     "The security settings and counters of user logins", nullptr},
    {"\003RSO", EXACT, 0, T_FLAG, USER_P_RSO, NO_VALUE, 0, 0, 0,
     "The remote security officer's addresses and refused attempts", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The accounts of the selection in ascending order of name; the number shown.
uint32_t accountsShow_f(uint16_t handle, const char *prefix, uint32_t prefixLength, uint32_t accounting)
{
    uint32_t shown = 0;
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr;
         record = userDatabaseList(record)) {
        if (prefix != nullptr && utlStrNCaseCmp(record->name, prefix, prefixLength) != 0)
            continue;
        userRecordShow(handle, record, accounting);
        ++shown;
    }
    return shown;
}

// Where a logged-in session comes from: the console and serial ports are
// local, a telnet login is its peer's address.
void locationShow_f(uint16_t handle, uint32_t tty)
{
    uint16_t kind = 0;
    ttySessionOwnerGet(tty, nullptr, &kind, nullptr);
    userAddressT peer{};
    if (kind == TTY_KIND_ASYN) {
        utlPrintString(handle, "local");
    } else if (kind == TTY_KIND_NETWORK && userTtyPeerGet(tty, &peer) != 0) {
        if (peer.family == USER_ADDRESS_IPV6)
            utlPrint(handle, "%I6", peer.bytes);
        else
            utlPrint(handle, "%I", static_cast<uint32_t>(peer.bytes[0]) << 24 | peer.bytes[1] << 16 |
                                        peer.bytes[2] << 8 | peer.bytes[3], 0);
    } else {
        utlPrintString(handle, "Unknown");
    }
}

void sessionsShow_f(uint16_t handle)
{
    utlPrint(handle, "\r\nActive (logged in) Users\r\n%r", '-', SESSIONS_TITLE_RULE);
    utlPrintString(handle, "\r\n\r\nUser           Port/Device\r\n");
    utlPrintString(handle, "    Login Time               Location         \r\n");
    utlPrint(handle, "%r\r\n", '-', SESSIONS_RULE);
    for (uint32_t tty = 0; tty < TTY_LIMIT; ++tty) {
        uint8_t method = 0;
        if (ttyLoggedInGet(tty, &method) == 0 || method == 0)
            continue;
        char *description = nullptr;
        const char *name = ttyNamesGet(tty, &description);
        utlDateTimeT when{};
        ttyLoginTimeGet(tty, &when);
        utlPrint(handle, "%w%s\r\n    %T %D     ", name != nullptr ? name : "", SESSION_NAME_WIDTH,
                 description != nullptr ? description : "", &when, &when);
        locationShow_f(handle, tty);
        utlPrintString(handle, "\r\n");
    }
    utlPrint(handle, "%r\r\n", '-', SESSIONS_RULE);
}

void userListShow_f(cmdContextT *context, const userParamBlockT *params)
{
    const uint16_t handle = context->handle;
    const uint32_t accounting = userGiven(params, USER_P_ACCOUNTING) ? 1 : 0;
    const char *name = params->name;
    const uint32_t length = static_cast<uint32_t>(std::strlen(name));
    const bool prefixMode = length > 1 && name[length - 1] == PREFIX_MARK;
    if (!prefixMode && length > 0) {
        if (const userRecordT *record = userFindByName(name)) {
            userRecordShow(handle, record, accounting);
            utlPrint(handle, "%r\r\n\r\n", '-', ACCOUNTS_RULE);
            return;
        }
    }
    // "*" alone and a name the database does not hold show every account.
    const uint32_t shown = prefixMode ? accountsShow_f(handle, name, length - 1, accounting)
                                      : accountsShow_f(handle, nullptr, 0, accounting);
    if (shown == 0)
        userCmdMsg(context, prefixMode ? USER_MSG_NO_MATCH : USER_MSG_DATABASE_EMPTY, "SHOW USER");
    else
        utlPrint(handle, "%r\r\n\r\n", '-', ACCOUNTS_RULE);
    sessionsShow_f(handle);
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    const userParamBlockT *params = userParams(context);
    userShowHeaderDoneSet(false);
    if (userGiven(params, USER_P_RSO))
        userRsoShow(context->handle, 1, nullptr);
    else if (userGiven(params, USER_P_CONFIGURATION))
        userConfigShow(context->handle);
    else
        userListShow_f(context, params);
    return 1;
}

}  // namespace

const utlCmdRecordT userShowRecord_g{"SHOW USER", showParams_f, userParamInit, userParamStore, execute_f, nullptr};
