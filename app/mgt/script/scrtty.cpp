// The one session field the TTY layer has no accessor for yet: the mark a
// login script sets when it hands its user over to a remote host, so that
// the script's end leaves the session to that connection.
#include "scrint.h"
#include "tty_int.h"

uint32_t scrTtyScriptConnectedGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->scriptConnected : 0;
}

void scrTtyScriptConnectedSet(uint32_t tty)
{
    ttySessionT *session = ttySessionFind(tty);
    if (session != nullptr)
        session->scriptConnected = 1;
}
