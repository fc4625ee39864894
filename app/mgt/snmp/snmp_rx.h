// Receiving SNMP requests: the UDP callback of port 161, the admission of
// each datagram, and the receive queue the service takes requests from.
#pragma once

#include <cstdint>

#include "snmp_request.h"

// Requests the queue holds before every further one is refused, and the
// fill at which a request from the source of the most recently queued one
// is refused while other sources still get in.
inline constexpr uint32_t SNMP_RX_QUEUE_MAX = 100;
inline constexpr uint32_t SNMP_RX_QUEUE_SAME_SOURCE = 30;
// The longest UDP datagram (header included) the agent takes.
inline constexpr uint32_t SNMP_UDP_LENGTH_MAX = 1480;
// The work word's bits: a request queued, the cold-start trap due, the
// release of the delayed traps due.
inline constexpr uint32_t SNMP_WORK_REQUEST = 0x1;
inline constexpr uint32_t SNMP_WORK_COLD_START = 0x2;
inline constexpr uint32_t SNMP_WORK_TRAP_RELEASE = 0x4;

// The receive callback of UDP port 161 (see ipUdpReceiveT): a unit of a
// stack that is not its SNMP host counts snmpInPkts and hands the datagram
// to the SNMP host; otherwise it is queued.
uint32_t snmpUdpReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber,
                        void *context);
// Counts snmpInPkts and queues the datagram (its IPv4 header) as a new
// request at stage 0 when the admission lets it in.
void snmpProcessRxdMessage(const uint8_t *ipHeader);
// 1 when a request from the source address may be queued now: the agent is
// enabled, the queue holds at most SNMP_RX_QUEUE_MAX requests, the pool has
// buffers to spare, and, with SNMP_RX_QUEUE_SAME_SOURCE or more queued, the
// most recently queued request came from elsewhere. A refusal while enabled
// counts a drop; the first refusal for memory after an admission is logged.
uint32_t snmpRequestAdmit(uint32_t source);

// Creates the empty receive queue; a queue already there is emptied first.
void snmpRxQueueCreate();
// Every queued request freed.
void snmpRxQueueFlush();
// The request at the head of the queue, removed; null when empty.
snmpRequestT *snmpRxQueueTake();
// A request under way back at the head, so that its next stage runs before
// any other request is begun; the work bit is set.
void snmpRxQueuePutFirst(snmpRequestT *request);
uint32_t snmpRxQueueCountGet();
// Requests refused by the admission while the agent was enabled.
uint32_t snmpRequestDropCountGet();
