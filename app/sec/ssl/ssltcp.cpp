// The SSL layer's side of TCP connections. No SSL engine is in the image
// yet: no context is known (so TCP_SslEnable refuses every identifier) and
// the connection events have no SSL connection to act on. A replacement
// table routes them elsewhere.
#include "ssltcp.h"

namespace {

void *noContext_f(uint32_t)
{
    return nullptr;
}
void connected_f(tcpTcbT *, uint32_t) {}
void event_f(tcpTcbT *) {}

constexpr sslTcpOpsT ENGINE_f = {noContext_f, connected_f, event_f, event_f, event_f, event_f, event_f};
const sslTcpOpsT *ops_f = &ENGINE_f;

}  // namespace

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
