// The warning of one user logged in on two sessions: told on both.
#include <cstring>

#include "tty_int.h"
#include "tty_login.h"
#include "user.h"
#include "utlmsg.h"

void ttyDuplicateLoginWarn(const char *name, uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || name == nullptr)
        return;
    for (uint32_t other = 0; other < TTY_TABLE_SIZE; ++other) {
        const ttySessionT *peer = ttySessionTable_g[other];
        if (other == tty || peer == nullptr || peer->userEntry == nullptr ||
            std::strcmp(peer->userEntry->name, name) != 0)
            continue;
        utlMsgPrint(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, USER_MODULE_ID, USER_MSG_ALREADY_LOGGED_IN), name,
                    peer->description);
        utlMsgPrint(other, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, USER_MODULE_ID, USER_MSG_HAS_LOGGED_IN), name,
                    session->description);
    }
}
