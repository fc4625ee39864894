// Between the HTTP session layer's files: its owners, free lists, proxy
// lists and session counter, the TCP callbacks and timer callbacks it
// installs, and the chain helpers its sends share.
#pragma once

#include <cstdint>

#include "httpint.h"

extern httpSessionOwnersT httpSessionOwners_g;
extern utlFreeListT httpClientSessionFreeList_g;
extern utlFreeListT httpServerSessionFreeList_g;
extern utlListT httpProxyServerList_g;
extern utlListT httpProxyClientList_g;
extern uint32_t httpSessionCounter_g;

// The TCP callbacks of server connections (installed on the listener) and
// of client connections.
void httpServerSessionTcpReady(tcpTcbT *tcb);
void httpServerSessionTcpReceive(tcpTcbT *tcb);
void httpServerSessionTcpState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);
void httpClientSessionTcpReady(tcpTcbT *tcb);
void httpClientSessionTcpReceive(tcpTcbT *tcb);
void httpClientSessionTcpState(tcpTcbT *tcb, uint32_t oldState, uint32_t newState);
// The no-data timers' callbacks (argument: the session record).
void httpServerSessionTimeout(uintptr_t argument);
void httpClientSessionTimeout(uintptr_t argument);

// The chain walk into TCP: the bytes TCP took; *rest gets the refused
// buffer with those after it, or none.
uint32_t httpSessionChainSend(tcpTcbT *tcb, switchPktT *chain, switchPktT **rest);
// Sends *pending with chain linked behind it (the pending buffers go
// first): the bytes TCP took; what it refused becomes *pending.
uint32_t httpSessionPendingSend(tcpTcbT *tcb, switchPktT **pending, switchPktT *chain);
// The data bytes of a chain.
uint32_t httpSessionChainLength(const switchPktT *chain);
// Links chain after the last buffer of *head.
void httpSessionChainAppend(switchPktT **head, switchPktT *chain);
// A TCP state's name in the traces.
const char *httpSessionTcpStateName(uint32_t state);
// The proxy kinds are not built: their places print this and do nothing.
void httpSessionProxyNotBuilt(const char *file, uint32_t line);
