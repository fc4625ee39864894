// Trace route of module Ping: UDP probes with rising TTL, the routers that
// answer each step with an ICMP error, and the live hop lines.
#pragma once

#include <cstdint>

#include "ping.h"

// traceAddrFamilyT
constexpr uint32_t TRACE_FAMILY_IPV4 = 5;
constexpr uint32_t TRACE_FAMILY_IPV6 = 0x42;

constexpr uint16_t TRACE_SOURCE_PORT_BASE = 17050;
constexpr uint16_t TRACE_PORTS_PER_OWNER = 100;
constexpr uint32_t TRACE_TTL_NOT_STARTED = 0xffff;
constexpr uint32_t TRACE_HOP_NAME_MAX = 59;

// A trace address: IPv4 word or IPv6 bytes.
union traceAddrT {
    uint32_t ipv4;
    uint8_t ipv6[16];
    uint8_t bytes[40];
};

struct traceSessionT;

struct traceHopT {
    utlQueueT links;  // on the result's hop queue, in TTL order
    uint16_t ttl;
    uint16_t printed;
    uint16_t probesSent;
    uint16_t replies;
    uint16_t sourcePort;       // of the latest probe
    uint16_t destinationPort;  // port + TTL - 1
    uint32_t sendTime;         // microseconds of the latest probe
    uint32_t rttMinimum;       // ms; PING_RTT_NONE while no reply
    uint32_t rttTotal;
    uint32_t rttMaximum;
    uint32_t responderFamily;
    traceAddrT responder;
    uint32_t nameRequested;
    char name[TRACE_HOP_NAME_MAX + 1];
    utlTimerT hopTimer;  // tick queue 0, traceProbeNext
    traceSessionT *session;
};

// Finish states.
constexpr uint32_t TRACE_FINISH_NONE = 0;
constexpr uint32_t TRACE_FINISH_DONE = 1;
constexpr uint32_t TRACE_FINISH_CONTINUE = 2;

struct traceResultT {
    utlQueueT hops;
    uint16_t active;
    uint16_t targetReached;
    uint32_t currentTtl;  // TRACE_TTL_NOT_STARTED before the first hop
    traceHopT *currentHop;
    traceHopT *previousHop;
    const char *lastMessage;  // entry of the last-message table, nullptr when none
    uint32_t finishState;
};

// One trace; the same record holds the SET TRACE defaults.
struct traceSessionT {
    utlQueueT links;  // on traceSessions_g
    uint32_t owner;
    uint32_t modified;
    uint32_t destinationFamily;
    traceAddrT destination;
    uint32_t sourceFamily;
    traceAddrT source;
    uint32_t sourceGiven;
    uint16_t number;   // probes per hop
    uint16_t timeout;  // seconds per probe
    uint16_t tos;
    uint16_t port;     // base UDP destination port
    uint16_t minimumTtl;
    uint16_t maximumTtl;
    uint16_t addressOnly;
    uint16_t screenOutput;
    traceResultT *result;
    uint32_t savedPrompt;
    char hostName[PING_HOST_NAME_MAX + 1];
    uint32_t interface;  // IPv6 interface row, 0xffff none
    uint32_t destinationSet;
};

extern utlQueueT traceSessions_g;
extern traceSessionT traceDefaults_g;

// Built-in SET TRACE defaults (part of pingDefaultsInit).
void traceDefaultsInit();
// Free lists and queues of the trace records (part of pingInit).
void traceInit();

traceSessionT *traceSessionGet(uint32_t owner, uint32_t *create);
void traceSessionFree(traceSessionT *session);
void traceResultReset(traceSessionT *session, uint32_t isNew);
void traceSettingsCopy(traceSessionT *to, const traceSessionT *from);

// Starts the owner's trace once the destination is known: 1 started, 0 not.
uint32_t traceStart(uint32_t owner);
void traceHopNext(traceSessionT *session);
void traceProbeNext(traceHopT *hop);
// Ends the owner's trace with a last message.
void traceFinish(uint32_t owner, uint32_t index);
// An ICMP error quoting a probe: the owner from its source port, type and
// code, the responder (IPv4) and the quoted ports.
void pingTraceReplyProcess(int32_t owner, uint32_t type, uint32_t code, uint32_t responder, uint16_t sourcePort,
                           uint16_t destinationPort);
// The result of a hop's reverse lookup (empty name: none found).
void traceHopNameSet(traceSessionT *session, uint32_t ttl, uint32_t responder, const char *name);
// 1 while the owner's trace runs (the ping's prompt handling asks).
uint32_t traceIsActive(uint32_t owner);
// The trace's saved prompt mode (a ping started beside it takes it over).
uint32_t traceSavedPromptGet(uint32_t owner);
