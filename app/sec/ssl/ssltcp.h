// What the SSL layer offers TCP: its contexts (the server's RSA key, by key
// number) and the connection events of TCBs that carry an SSL connection.
#pragma once

#include <cstdint>

struct tcpTcbT;

// The SSL context object for a context identifier (the server's RSA key,
// loaded for the caller, who keeps it or gives it back with
// sslContextFree), nullptr when none.
void *sslContextGet(uint32_t contextId);
// Gives back a context sslContextGet made (its key cleared first); one that
// is no pool buffer (a test's) is left alone.
void sslContextFree(void *context);
// The connection events; role 0 client, 1 server.
void sslTcpConnected(tcpTcbT *tcb, uint32_t role);
void sslTcpDataReceived(tcpTcbT *tcb);
void sslTcpSendReady(tcpTcbT *tcb);
void sslTcpFinReceived(tcpTcbT *tcb);
void sslTcpCloseRequest(tcpTcbT *tcb);
void sslTcpClosed(tcpTcbT *tcb);
// 1 when records of the TCB's connection wait for room in TCP's send queue
// (TCP then reports its acknowledgements as send-ready).
uint32_t sslTcpRecordsHeld(const tcpTcbT *tcb);

// The table the events go through; tests put a double of the SSL layer in
// its place (nullptr restores the SSL layer's own).
struct sslTcpOpsT {
    void *(*contextGet)(uint32_t contextId);
    void (*connected)(tcpTcbT *tcb, uint32_t role);
    void (*dataReceived)(tcpTcbT *tcb);
    void (*sendReady)(tcpTcbT *tcb);
    void (*finReceived)(tcpTcbT *tcb);
    void (*closeRequest)(tcpTcbT *tcb);
    void (*closed)(tcpTcbT *tcb);
};
void sslTcpOpsSet(const sslTcpOpsT *ops);
// The SSL layer's own table, for a replacement that changes only some.
const sslTcpOpsT *sslTcpOpsDefault();
