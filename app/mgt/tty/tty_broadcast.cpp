// Numbered messages for every operator: each logged-in session at the
// command line gets the message, then its prompt and partly typed line
// again.
#include <cstdarg>

#include "tty_int.h"
#include "utlmsg.h"

namespace {

struct broadcastT {
    utlMsgCodeT code;
    va_list *arguments;
};

// Logged in: a login was made, or the session needs none.
bool loggedInAtCommandLine_f(const ttySessionT *session)
{
    return session->attached && session->state == TTY_STATE_COMMAND &&
           (session->loginMethod != 0 || session->secure == 0);
}

void messageOne_f(ttySessionT *session, void *context)
{
    if (!loggedInAtCommandLine_f(session))
        return;
    const auto *broadcast = static_cast<const broadcastT *>(context);
    va_list arguments;
    va_copy(arguments, *broadcast->arguments);
    utlMsgOutput(session->ttyNumber, broadcast->code, arguments);
    va_end(arguments);
    utlPrintFlush();
    ttyLineRedisplay(session->ttyNumber);
}

}  // namespace

void ttyMessageAllSessions(utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    broadcastT broadcast{code, &arguments};
    ttySessionsVisit(messageOne_f, &broadcast);
    va_end(arguments);
}
