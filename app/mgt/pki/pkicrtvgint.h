// Inside the candidate-issuer machine: its actions and the name items of
// the candidate lists.
#pragma once

#include <cstdint>

#include "pkicrtvg.h"
#include "pkicrtvu.h"

// A name item of a candidate list (PKI_CERT_NAME_SIZE bytes).
char *crtvgNameAlloc(const char *name);
void crtvgNameFree(char *item);

// The table's actions; each runs after the next candidate state was stored.
void startGetLocal(pkiCrtvuRequestT *request);
void startGetRemote(pkiCrtvuRequestT *request);
void crtvgReportFound(pkiCrtvuRequestT *request);
void crtvgReportNone(pkiCrtvuRequestT *request);
void crtvgReportRetrieved(pkiCrtvuRequestT *request);

// The temporary names of remote searches start again at d0.
void crtvgSearchInit();
