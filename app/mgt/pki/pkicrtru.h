// The certificate retrieval unit (CRTRU): fetches a DER certificate from a
// location for the certificate database (operator certificates, requestor
// COMMAND) and for the validation unit's search for candidate issuers
// (requestor VLD_UNIT). A FILE location is read at once inside the start; an
// LDAP, ANYLDAP or HTTP location becomes a PKI operation (pkiop.h) whose
// result comes later. Pending requests are kept in arrival order.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "pkiru.h"
#include "utlpkt.h"
#include "utlprint.h"

// crtruStart's answers.
inline constexpr uint32_t PKI_CRTRU_START_FAILED = 0;
inline constexpr uint32_t PKI_CRTRU_START_PENDING = 1;  // an operation is under way
// Read from a file and handed to the certificate database at once (which
// has reported the outcome).
inline constexpr uint32_t PKI_CRTRU_START_ADDED = 2;

extern pkiRuCountersT pkiCrtruCounters_g;

// Start-up: empty list, request-id counter and counters cleared.
void crtruInit();

// Starts a retrieval of the certificate `name` (type: pkiCertTypeT; a CA
// certificate is asked for as cACertificate over LDAP, any other as
// userCertificate). proxy may be nullptr. The result goes to
// remoteRetrievedRequest for requestor VLD_UNIT, to pkiCertRetrieved for any
// other. PKI_CRTRU_START_*.
uint32_t crtruStart(uint32_t requestor, uint32_t requestorId, const char *name, const pkiLocationT *location,
                    uint32_t type, uint32_t manualTrust, uintptr_t requestorArg, const pkiLocationT *proxy);
// The result entry of the PKI operations (pkiOPResultDeliver). Takes `object`.
void crtruRetrieved(uint32_t operationId, uint32_t status, switchPktT *object, const pkiLocationT *found);

// Abandons every pending request, with its PKI operation; nothing is
// delivered for them.
void crtruAbandonAll();
// Abandons the first pending request of that exact name; 1 when there was one.
uint32_t crtruAbandonByName(const char *name);
// Pending requests of requestor COMMAND.
uint32_t crtruCommandRequestCount();
// 1 when a request of that name is pending.
uint32_t crtruIsRetrieving(const char *name);

// Without a name: one "RETRIEVING" line per pending operator request; with
// one: the full display of the first operator request of that name. 1 when
// something was shown (always without a name).
uint32_t crtruShowList(utlPrintHandleT handle, const char *name);
void crtruShowCounters(utlPrintHandleT handle);
// The configuration line of every pending operator request, in list order,
// so that a certificate still being fetched is not lost from a saved file.
void crtruConfigWrite(utlPrintHandleT handle);
