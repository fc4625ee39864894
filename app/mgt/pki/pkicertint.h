// Private state and helpers shared by the certificate unit's and the
// database unit's files.
#pragma once

#include <cstdint>

#include "pki.h"
#include "pkicert.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

// The database: both lists newest first, the counts and the reference
// counter that numbers the validations the certificate unit starts itself.
struct pkiCrtdbT {
    utlListT certs;
    utlListT failed;
    uint32_t count;      // entries of both lists
    uint32_t userCount;  // COMMAND certificates plus every failed entry
    uint32_t reference;
};
extern pkiCrtdbT pkiCrtdb_g;

// Free lists of the records and the hourly check's timer.
struct pkiCertUnitT {
    utlFreeListT locations;
    utlFreeListT certs;
    utlFreeListT failed;
    utlTimerT checkTimer;
};
extern pkiCertUnitT pkiCertUnit_g;

// Trace lines of the two units, printed on the PKI debug device only while
// their debug type is on; each format is the whole line as shown.
template <typename... ArgsT>
void pkiCertTrace(const char *format, ArgsT... arguments)
{
    pkiTracePrint(PKI_DEBUG_CERTTRACE, format, arguments...);
}
template <typename... ArgsT>
void pkiCrtdbTrace(const char *format, ArgsT... arguments)
{
    pkiTracePrint(PKI_DEBUG_CRTDBTRACE, format, arguments...);
}
bool pkiCrtdbTraceOn();
// Both names of a failed directory-name comparison, one attribute a line.
void pkiCrtdbNamesTrace(const utlAsn1DnAttrT *first, const utlAsn1DnAttrT *second);
// Zeroes the unit's counters (start-up).
void pkiCertCountersClear();
// Starts the hourly check's timer (start-up).
void pkiCertCheckTimerStart();

// The requester id of a validation the certificate unit starts for itself:
// the reference counter in the upper half, `low` in the lower; counts on.
uint32_t pkiCertNextReference(uint32_t low);
// Starts validation of a listed certificate at level 0; the request id, or
// 0 when an equal request is running.
uint32_t pkiCertValidationStart(uint32_t requester, uint32_t requesterId, uintptr_t requesterArg,
                                pkiCertT *cert);
// Field extraction from the DER chain into the record; 1 when every
// required field was found.
uint32_t pkiCertCheckExtract(pkiCertT *cert);
// 1 when the certificate matches the identity the location names.
uint32_t pkiCertIdentityCheck(const pkiCertT *cert, const pkiLocationT *location);
// Revalidates every TRUSTED certificate validated through `cert`.
void pkiCertRevalidateValidatedBy(const pkiCertT *cert);
// Copies at most size - 1 characters of text and a terminator.
void pkiCertTextCopy(char *destination, const char *text, uint32_t size);
