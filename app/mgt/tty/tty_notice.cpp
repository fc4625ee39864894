// Notices for the operator of one session: while the session is joined to
// another one, print output would be passed on to that peer as typed data
// (into an outgoing connection, out of a port), so a notice goes to the
// session's own terminal instead.
#include <cstdarg>

#include "tty_int.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

// The longest notice: header, a user name and a session description.
constexpr uint32_t NOTICE_TEXT_MAX = 256;

}  // namespace

void ttyNoticeMsg(uint32_t tty, utlMsgCodeT code, ...)
{
    va_list arguments;
    va_start(arguments, code);
    ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->connected == 0) {
        utlMsgPrintV(tty, code, arguments);
        va_end(arguments);
        return;
    }
    va_list forLog;
    va_copy(forLog, arguments);
    char text[NOTICE_TEXT_MAX];
    const uint32_t length = utlMsgFormatV(text, sizeof text, code, arguments);
    // What was printed before stays ahead of the notice.
    utlPrintFlush();
    session = ttySessionFind(tty);
    if (session != nullptr)
        ttyOutputOwnText(session, text, length);
    utlMsgLogV(tty, code, forLog);
    va_end(forLog);
    va_end(arguments);
}
