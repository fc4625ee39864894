// SNMPv3 requests that passed security, answered under view-based access
// control: the user's group and security level select an access entry,
// gets are answered within its read view and sets within its write view.
#pragma once

#include <cstdint>

#include "snmp_request.h"

// The status a set function gives in its check phase for a user's own key
// change, after naming the row's user with snmpV3OwnKeyUserSet.
inline constexpr uint32_t SNMP_V3_OWN_KEY_CHANGE = 20;

// The request processing stage 3 hands a request to (snmpV3AccessHandlerSet):
// answers it, and queues it for stage 4 or drops it.
void vacmRequestProcess(snmpRequestT *request);

// The four PDU types within a view, each filling the request's bindings and
// the error index and status. Exposed for the processing's tests.
void snmpV3Get(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3GetNext(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3GetBulk(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3Set(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);

// Called by the set function of a user's own key change before it returns
// SNMP_V3_OWN_KEY_CHANGE: the user whose row it is. The processing allows
// the change only to that user and then protects the answer with the keys
// in force when the request arrived.
void snmpV3OwnKeyUserSet(const char *name, uint32_t length);
