// The warning of one user logged in on two sessions: told on both, on each
// operator's own terminal. A reverse-telnet session is a tunnel to a
// device on a port: nothing is told there.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "telnet.h"
#include "tty_int.h"
#include "tty_login.h"
#include "user.h"
#include "utlmsg.h"

void ttyDuplicateLoginWarn(const char *name, uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || name == nullptr || telnetRevIsRtelnetSessionDevice(tty) != 0)
        return;
    // A notice may flush print output, which may end a session: the
    // description is copied first.
    char description[TTY_TEXT_MAX + 1];
    std::copy(std::begin(session->description), std::end(session->description), description);
    for (uint32_t other = 0; other < TTY_TABLE_SIZE; ++other) {
        const ttySessionT *peer = ttySessionTable_g[other];
        if (other == tty || peer == nullptr || peer->userEntry == nullptr ||
            std::strcmp(peer->userEntry->name, name) != 0)
            continue;
        ttyNoticeMsg(tty, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, USER_MODULE_ID, USER_MSG_ALREADY_LOGGED_IN), name,
                     peer->description);
        ttyNoticeMsg(other, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, USER_MODULE_ID, USER_MSG_HAS_LOGGED_IN), name,
                     description);
    }
}
