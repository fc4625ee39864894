// Accessors of a session's connections, default service and output queue.
// Without a session a setter does nothing and a getter gives its default.
#include "tty_int.h"

uint32_t ttyDefaultServiceGet(uint32_t tty, uint8_t *value)
{
    return ttyFieldGet(tty, value, 0, &ttySessionT::defaultService);
}

void ttyDefaultServiceSet(uint32_t tty, uint32_t flag)
{
    if (ttySessionT *session = ttySessionFind(tty))
        session->defaultService = flag != 0 ? 1 : 0;
}

uint32_t ttyPeerGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr || session->connections[0].peerModule == 0)
        return TTY_NONE;
    return session->connections[0].peerTty;
}

uint32_t ttyConnectionActiveGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule != 0)
            return 1;
    }
    return 0;
}

uint32_t ttyConnectedGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session != nullptr ? session->connected : 0;
}

uint32_t ttyConnectionSlotFreeGet(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    if (session == nullptr)
        return 0;
    for (const ttyConnectionT &slot : session->connections) {
        if (slot.peerModule == 0)
            return 1;
    }
    return 0;
}

uint32_t ttyOutputQueueEmpty(uint32_t tty)
{
    const ttySessionT *session = ttySessionFind(tty);
    return session == nullptr || session->outputQueue.next == &session->outputQueue ? 1 : 0;
}

uint32_t ttyAsynPortDrained(uint32_t port)
{
    // The port shim has no pending-output query yet: output the session has
    // handed to the port counts as sent, so only its own queue is waited for.
    const uint32_t tty = ttyFindByAsynPort(port);
    return tty == 0 || ttyOutputQueueEmpty(tty) != 0 ? 1 : 0;
}
