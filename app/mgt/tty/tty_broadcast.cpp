// Texts and numbered messages for many sessions at once: for every manager
// at the command line, and for every terminal at the command line (which
// then shows its prompt and partly typed line again).
#include <cstdarg>

#include "tty_int.h"
#include "utlmsg.h"

namespace {

struct broadcastT {
    const char *text;  // a text, or null for the numbered message
    utlMsgCodeT code;
    va_list *arguments;
    uint32_t except;   // a TTY left out, or TTY_NONE
    uint32_t first;    // the lowest TTY reached
};

// A manager working at the command line: privileged, not connected onward,
// at the command line and not inside a dialogue or the editor.
bool managerAtCommandLine_f(const ttySessionT *session)
{
    return session->privilege != 0 && session->connected == 0 && session->state == TTY_STATE_COMMAND &&
           session->inputHandler == nullptr;
}

// A terminal at the command line, logged in or at the login prompt: system
// announcements reach an operator who has yet to log in too.
bool terminalAtCommandLine_f(const ttySessionT *session)
{
    return !ttySessionUnowned(session) && session->state == TTY_STATE_COMMAND;
}

void messageOut_f(uint32_t tty, const broadcastT *broadcast)
{
    if (broadcast->text != nullptr) {
        utlPrint(tty, "%s", broadcast->text);
        return;
    }
    va_list arguments;
    va_copy(arguments, *broadcast->arguments);
    utlMsgOutput(tty, broadcast->code, arguments);
    va_end(arguments);
}

void managerOne_f(ttySessionT *session, void *context)
{
    const auto *broadcast = static_cast<const broadcastT *>(context);
    const uint32_t tty = session->ttyNumber;
    if (tty < broadcast->first || tty == broadcast->except || !managerAtCommandLine_f(session))
        return;
    messageOut_f(tty, broadcast);
}

void operatorOne_f(ttySessionT *session, void *context)
{
    if (!terminalAtCommandLine_f(session))
        return;
    const uint32_t tty = session->ttyNumber;
    messageOut_f(tty, static_cast<const broadcastT *>(context));
    utlPrintFlush();
    ttyLineRedisplay(tty);
}

}  // namespace

void ttyBroadcastText(const char *text)
{
    if (text == nullptr)
        return;
    broadcastT broadcast{text, 0, nullptr, TTY_NONE, 0};
    ttySessionsVisit(managerOne_f, &broadcast);
    utlPrintFlush();
}

void ttyBroadcastMsg(utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    broadcastT broadcast{nullptr, code, &arguments, TTY_NONE, 0};
    ttySessionsVisit(managerOne_f, &broadcast);
    va_end(arguments);
    utlPrintFlush();
}

void ttyBroadcastMsgExcept(uint32_t tty, utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    broadcastT broadcast{nullptr, code, &arguments, tty, TTY_FIRST};
    ttySessionsVisit(managerOne_f, &broadcast);
    va_end(arguments);
    utlPrintFlush();
}

void ttyMessageAllSessions(utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    broadcastT broadcast{nullptr, code, &arguments, TTY_NONE, 0};
    ttySessionsVisit(operatorOne_f, &broadcast);
    va_end(arguments);
}
