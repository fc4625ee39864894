// The line buffer of a session: a pool buffer taken when the first key of
// a line arrives and given back when the line is handed on or the session
// ends. A buffer that may have held a password is zeroed before it goes
// back, so that no password stays in the pool.
#include <cstring>

#include "mono.h"
#include "tty_int.h"

ttyLineT *ttyLineBufferGet(ttySessionT *session)
{
    if (session->lineBuffer == nullptr) {
        auto *line = static_cast<ttyLineT *>(monoAppBufferGet());
        std::memset(line, 0, sizeof(*line));
        session->lineBuffer = line;
        ttyLineReset(session);
    }
    return session->lineBuffer;
}

void ttyLineBufferFree(ttySessionT *session)
{
    ttyLineT *line = session->lineBuffer;
    if (line == nullptr)
        return;
    session->lineBuffer = nullptr;
    if (line->password != 0)
        std::memset(line, 0, sizeof(*line));
    monoAppBufferFree(line);
}
