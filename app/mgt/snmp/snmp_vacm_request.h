// SNMPv3 requests that passed security, answered under view-based access
// control: the user's group and security level select an access entry,
// gets are answered within its read view and sets within its write view.
#pragma once

#include <cstdint>

#include "snmp_request.h"

// The request processing stage 3 hands a request to (snmpV3AccessHandlerSet):
// answers it, and queues it for stage 4 or drops it.
void vacmRequestProcess(snmpRequestT *request);

// The four PDU types within a view, each filling the request's bindings and
// the error index and status. Exposed for the processing's tests.
void snmpV3Get(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3GetNext(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3GetBulk(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
void snmpV3Set(snmpRequestT *request, const char *view, uint32_t *errorIndex, uint32_t *errorStatus);
