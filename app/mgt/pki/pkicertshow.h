// What the certificate unit prints: the database table, the full display of
// a certificate, of a retrieval-failed entry and of a pending retrieval,
// the unit's counters, and the configuration lines that re-create the
// operator's certificates. Runs on the command processor's thread.
#pragma once

#include <cstdint>

#include "pkicert.h"
#include "utlprint.h"

// With a name: the certificate's full display, else the retrieval-failed
// entry's, else the pending retrieval's; 1 when one was shown, 0 when the
// name is unknown. Without (nullptr): the database table, 1.
uint32_t pkiCertShow(utlPrintHandleT handle, const char *name);
// The full display of a database certificate, its validation path included.
void pkiCertShowDetail(utlPrintHandleT handle, const pkiCertT *cert);
// The display of a retrieval-failed entry.
void pkiCertShowFailed(utlPrintHandleT handle, const pkiCertFailedT *entry);
// The display of a pending operator retrieval (the retrieval unit calls it).
void pkiCrtruShowRequest(utlPrintHandleT handle, const char *name, const pkiLocationT *location,
                         const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust);
// The validation path of a certificate from `cert` to its trust anchor,
// lines broken after 40 characters and indented from `indent`.
void pkiCertShowValidationPath(utlPrintHandleT handle, const pkiCertT *cert, uint32_t indent);
// The location block of the displays: file, or type, address, port,
// distinguished name or HTTP path, user, a masked password, the proxy.
void pkiCertShowLocation(utlPrintHandleT handle, const pkiLocationT *location, const pkiLocationT *proxy);
// The unit's counters, then the validation and retrieval units'.
void pkiCertShowCounters(utlPrintHandleT handle);

// The configuration lines of every operator certificate: database
// certificates of source COMMAND oldest first, retrieval-failed entries
// newest first, then pending operator retrievals.
void pkiCertConfigWrite(utlPrintHandleT handle);
// One certificate's "add pki certificate=... location=..." line (and the
// separate "set pki certificate=... trusted=true" line after a long one).
void pkiCertConfigLine(utlPrintHandleT handle, const pkiCertT *cert);
void pkiCertFailedConfigLine(utlPrintHandleT handle, const pkiCertFailedT *entry);
void pkiCrtruConfigLine(utlPrintHandleT handle, const char *name, const pkiLocationT *location,
                        const pkiLocationT *proxy, uint32_t type, uint32_t manualTrust);
