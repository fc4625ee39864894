// Inside the validation unit and its candidate-issuer machine: the request
// database, the shared event records, and the actions of the event table.
#pragma once

#include <cstdint>

#include "pki.h"
#include "pkicrtvu.h"

// The source file the unit's assertions and log entries name.
inline constexpr const char *PKI_CRTVU_SOURCE_FILE = "mgt\\mgtcommn\\pki\\pkicrtvu";

// The candidate-issuer machine's source file, for its assertions.
inline constexpr const char *PKI_CRTVG_SOURCE_FILE = "mgt\\mgtcommn\\pki\\pkicrtvg";

// Fatal assertion of the application naming the file (this unit's unless
// given) and the line.
void crtvuAssert(bool condition, uint32_t line, const char *file = PKI_CRTVU_SOURCE_FILE);

// The event queue and the queued-event records, shared with CRTVG.
void crtvuEventQueueInit();
pkiCrtvuEventT *crtvuEventAlloc(uint32_t requestId, uint32_t event);
void crtvuEventFree(pkiCrtvuEventT *item);

// The request database: newest at the front, oldest at the tail.
pkiCrtvuRequestT *dbFind(uint32_t requestId);
pkiCrtvuRequestT *dbFindByCert(const char *certName);
pkiCrtvuRequestT *dbFindByRequestor(uint32_t requestor, uint32_t requestorId);
pkiCrtvuRequestT *dbRemove(uint32_t requestor, uint32_t requestorId);
// The sub-request validating a candidate for the parent, or nullptr
// (neither counted nor traced).
pkiCrtvuRequestT *dbSubRequest(uint32_t parentId);
// The oldest request alive, or nullptr.
pkiCrtvuRequestT *dbOldest();
// Calls function(request, argument) for every request, newest first; the
// function must not add or remove requests.
void dbTraverse(void (*function)(const pkiCrtvuRequestT *request, uintptr_t argument), uintptr_t argument);
// Gives the request's candidates and its record back.
void destroyRequest(pkiCrtvuRequestT *request);

// The table's actions; each runs after the next state was stored.
void startInitChecks(pkiCrtvuRequestT *request);
void startValCIC(pkiCrtvuRequestT *request);
void startVerify(pkiCrtvuRequestT *request);
void finalChecks(pkiCrtvuRequestT *request);
void requestSucceeded(pkiCrtvuRequestT *request);
void requestFailed(pkiCrtvuRequestT *request);

// A certificate name into a name field, cut to the field and terminated.
void crtvuNameCopy(char (&target)[PKI_CERT_NAME_SIZE], const char *name);

// The certificate of a live request, which must exist.
pkiCertT *crtvuRequestCert(const pkiCrtvuRequestT *request, uint32_t line, const char *file = PKI_CRTVU_SOURCE_FILE);

// Trace lines of the two machines under their TRACE debug types.
template <typename... ArgsT>
void crtvuTrace(pkiTraceKindT kind, const char *format, ArgsT... arguments)
{
    pkiTrace(PKI_DEBUG_CRTVUTRACE, pkiUnitT::CRTVU, kind, format, arguments...);
}
template <typename... ArgsT>
void crtvgTrace(pkiTraceKindT kind, const char *format, ArgsT... arguments)
{
    pkiTrace(PKI_DEBUG_CRTVGTRACE, pkiUnitT::CRTVG, kind, format, arguments...);
}
