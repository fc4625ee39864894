// The CRL retrieval unit (CRLRU): fetches a DER certificate revocation list
// from a location for the CRL database. A FILE location is read at once
// inside the start; an LDAP or HTTP location becomes a PKI operation
// (pkiop.h) whose result comes later and is handed to crliRetrieved. A
// CRL's retrieval always ends by a result: its requests are never abandoned.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "pkiru.h"
#include "utlpkt.h"
#include "utlprint.h"

// crliRetrieved's events.
inline constexpr uint32_t PKI_CRLRU_EVENT_FAILED = 0;
inline constexpr uint32_t PKI_CRLRU_EVENT_RETRIEVED = 3;

extern pkiRuCountersT pkiCrlruCounters_g;

// Start-up (from crliInit): empty list, request-id counter and counters cleared.
void crlruInit();
// Starts a retrieval of the CRL `name` (proxy may be nullptr). 1 when it was
// read from a file and handed to crliRetrieved, or an operation is under
// way; 0 when the start failed (crliRetrieved is then not called).
uint32_t crlruStart(const char *name, const pkiLocationT *location, const pkiLocationT *proxy);
// The result entry of the PKI operations (pkiOPResultDeliver). Takes `object`.
void crlruRetrieved(uint32_t operationId, uint32_t status, switchPktT *object, const pkiLocationT *found);
// The retrieval unit's counter block (printed after the CRL database's).
void crlruShowCounters(utlPrintHandleT handle);
// Pending CRL retrievals (for tests and displays).
uint32_t crlruPendingCount();
