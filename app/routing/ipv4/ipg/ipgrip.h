// RIP versions 1 and 2 as the rest of the IP module and other modules reach
// it: start-up and purge, the receive function of UDP port 520, interface
// and IP state changes, the trace handles, the neighbour walk and queries,
// and the command handlers and configuration writer of the IP command tables.
#pragma once

#include <cstdint>

#include "ipgip.h"
#include "utlprint.h"

struct ipRipNeighbourT;
struct cmdContextT;
struct utlCmdRecordT;

// Interface events of ipRipInterfaceEvent.
inline constexpr uint32_t IP_RIP_EVENT_UP = 1;
inline constexpr uint32_t IP_RIP_EVENT_DOWN = 2;
inline constexpr uint32_t IP_RIP_EVENT_DOWN_WITHDRAW = 3;  // demand-learned routes go too

// Module start: empty lists, timers bound, defaults 30/180/120/300, tracing
// off, not running, no port.
void ipRipInit();
// Back to defaults: timers stopped, every neighbour freed (the port closes
// with the last), timer values restored, not running.
void ipRipPurge();
// The receive function registered on UDP port 520 (owner "RIP"): the
// datagram's IPv4 header, the arrival IP interface index and logical
// interface number, and the registry's context (unused: the registry hands
// over no link-layer port, so the arrival port stays all ones). Always 1
// (the datagram stays with the registry).
uint32_t ipRipReceive(const uint8_t *ipHeader, uint32_t ipIntIndex, uint32_t logIntNumber, void *context);
// An IP interface changed state: IP_RIP_EVENT_UP, _DOWN or _DOWN_WITHDRAW.
void ipRipInterfaceEvent(interfaceIdT ifId, uint32_t event);
// Starts RIP when neighbours exist and IP is enabled, stops it when not.
void ipRipStateCheck();
// The decoded and the raw trace handles (0 = off), set by ENABLE and
// DISABLE IP ROUTE DEBUG=RIP and RIPRAW.
void ipRipTraceSet(utlPrintHandleT handle);
void ipRipRawTraceSet(utlPrintHandleT handle);

// The neighbour list in the order of adding; none at the end.
ipRipNeighbourT *ipRipNeighbourFirst();
ipRipNeighbourT *ipRipNeighbourNext(const ipRipNeighbourT *neighbour);
uint32_t ipRipNeighbourCountGet();
// 1 when a neighbour record uses (interface id, logical interface), else 0.
uint32_t ipRipNeighbourOnInterface(interfaceIdT ifId, uint32_t logIntNumber);
// 6 when a redistribution entry names the route map, else 0.
uint32_t ipRipRouteMapInUse(const char *routeMapName);

// Command handlers of the IP command tables (1 carried out, 0 refused).
int32_t ipRipAddCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipSetCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipDeleteCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipShowCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipRedistAddCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipRedistSetCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipRedistDeleteCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipTimerSetCommand(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipRipTimerShowCommand(cmdContextT *context, const utlCmdRecordT *record);
// RIP's lines of the saved configuration.
void ipRipConfigWrite(utlPrintHandleT out);
