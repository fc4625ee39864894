// The SSL layer's side of TCP connections: a TCB's context is the server's
// RSA key, loaded from the key store by its number, and the connection
// events go to the connection and record layer. A replacement table routes
// them elsewhere (tests).
#include "ssltcp.h"

#include "mono.h"
#include "sslint.h"
#include "utl_memory.h"

namespace {

void *keyContext_f(uint32_t keyNumber)
{
    return sslKeyLoad(keyNumber);
}

constexpr sslTcpOpsT ENGINE_f = {keyContext_f,        sslConnConnected,   sslRecDataReceived, sslAppDataSend,
                                 sslConnFinReceived, sslConnCloseRequest, sslConnClosed};
const sslTcpOpsT *ops_f = &ENGINE_f;

}  // namespace

void sslContextFree(void *context)
{
    if (context == nullptr || monoAppBufferOf(context) != context)
        return;
    UtlMemWipe(context, MONO_APP_BUFFER_USER_SIZE);
    monoAppBufferFree(context);
}

uint32_t sslTcpRecordsHeld(const tcpTcbT *tcb)
{
    const sslConnT *conn = sslConnOfTcb(tcb);
    return conn != nullptr && conn->tcpHeld.next != nullptr && conn->tcpHeld.next != &conn->tcpHeld ? 1 : 0;
}

const sslTcpOpsT *sslTcpOpsDefault()
{
    return &ENGINE_f;
}
void sslTcpOpsSet(const sslTcpOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &ENGINE_f;
}

void *sslContextGet(uint32_t contextId)
{
    return ops_f->contextGet(contextId);
}
void sslTcpConnected(tcpTcbT *tcb, uint32_t role)
{
    ops_f->connected(tcb, role);
}
void sslTcpDataReceived(tcpTcbT *tcb)
{
    ops_f->dataReceived(tcb);
}
void sslTcpSendReady(tcpTcbT *tcb)
{
    ops_f->sendReady(tcb);
}
void sslTcpFinReceived(tcpTcbT *tcb)
{
    ops_f->finReceived(tcb);
}
void sslTcpCloseRequest(tcpTcbT *tcb)
{
    ops_f->closeRequest(tcb);
}
void sslTcpClosed(tcpTcbT *tcb)
{
    ops_f->closed(tcb);
}
