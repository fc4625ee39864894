// The handshake layer as the record layer reaches it: the operations the
// handshake registers at start, and in their place until then operations
// that end every connection that would need them.
#include "sslint.h"

namespace {

uint32_t recordRefuse_f(sslConnT *conn, encoPacketT *record)
{
    sslChainFree(record);
    sslConnTcpClose(conn);
    return SSL_PROCESS_CLOSED;
}

void connRefuse_f(sslConnT *conn)
{
    sslConnTcpClose(conn);
}

void bodyRefuse_f(sslConnT *conn, encoPacketT *body)
{
    sslChainFree(body);
    sslConnTcpClose(conn);
}

constexpr sslHandshakeOpsT NONE_f = {recordRefuse_f, recordRefuse_f, connRefuse_f, connRefuse_f,
                                     bodyRefuse_f,   connRefuse_f,   bodyRefuse_f, bodyRefuse_f};
const sslHandshakeOpsT *ops_f = &NONE_f;

}  // namespace

void sslHandshakeOpsSet(const sslHandshakeOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &NONE_f;
}

const sslHandshakeOpsT &sslHandshakeOps()
{
    return *ops_f;
}
