// Trace route inside module Ping: the steps its files share.
#pragma once

#include <cstdint>

#include "trace.h"
#include "utlmsg.h"

// Numbered messages of module Ping that a trace prints.
constexpr utlMsgCodeT TRACE_MSG_INVALID_SOURCE = utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, PING_MODULE_ID, 261);
constexpr utlMsgCodeT TRACE_MSG_NO_ROUTE = utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, PING_MODULE_ID, 270);
constexpr utlMsgCodeT TRACE_MSG_TYPES_INCOMPATIBLE = utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, PING_MODULE_ID, 273);
constexpr utlMsgCodeT TRACE_MSG_NO_ROUTE_IPV6 = utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, PING_MODULE_ID, 277);

constexpr uint16_t TRACE_PROBE_DATA_LENGTH = 8;
constexpr uint8_t TRACE_ICMP_UNREACHABLE = 3;
constexpr uint8_t TRACE_ICMP_PORT_UNREACHABLE = 3;

// Address printing styles of the live lines: 2 an absent address as "***",
// 3 an IPv4 address 0 as "0.0.0.0".
constexpr uint32_t TRACE_PRINT_STYLE_LINE = 2;
constexpr uint32_t TRACE_PRINT_STYLE_TARGET = 3;

// The owner's trace, never created.
traceSessionT *traceSessionFind(uint32_t owner);
// A hop record from the module's free list, cleared.
traceHopT *traceHopCreate();
// The first UDP source port of the owner's probes.
uint16_t traceSourcePortBase(uint32_t owner);
// Sends the hop's latest probe (its ports and send time as the hop holds
// them): 1 handed to IP output, 0 not (no route, no buffer).
uint32_t traceUdpProbeSend(const traceSessionT *session, const traceHopT *hop);
// Ends the trace with the last message of index: inactive, the current hop's
// timer stopped, and with screen output the "*** " line and the prompt back.
void traceEnd(traceSessionT *session, uint32_t index);
// Ends the trace keeping the last message it has.
void traceEndKeep(traceSessionT *session);
// Puts the owner's prompt back unless its ping still prints.
void tracePromptRestore(traceSessionT *session);

// The live line of a hop (marks it printed).
void traceHopPrint(const traceSessionT *session, traceHopT *hop);
// An address of a trace with its name first when one is given ("" or
// nullptr: none): "name (address)", else the address; absent: "***"
// (style 2) or, for IPv4 0 in style 3, "0.0.0.0".
void traceAddressPrint(uint32_t handle, uint32_t family, const traceAddrT *address, const char *name,
                       uint32_t style);
// The "*** " line with the last message's text.
void traceLastLinePrint(const traceSessionT *session);
// The text of a last-message entry without its leading line break ("" for none).
const char *traceMsgText(const char *entry);

// Asks for the PTR name of a hop's responder: 1 asked (the answer comes to
// traceHopNameSet), 0 not.
uint32_t traceHopNameLookup(uint32_t ttl, uint32_t owner, uint32_t responder);
