// The PKI management unit on an image without an enrollment protocol: no
// request can be created, so the request list stays empty and every
// operation on it answers accordingly.
#include "pki.h"
#include "pkimint.h"

pkimCountersT pkimCounters_g = {};

void pkimInit() { pkimCounters_g = {}; }

uint32_t pkimEnrollmentCreate(uint32_t, const char *name, uint32_t, uint32_t, const pkiLocationT *, uint32_t,
                              uint32_t, const char *, const char *, const char *, uint32_t)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR,
             "  Enrolment request %s refused: certificate requests cannot be made on this image.", name);
    return 0;
}

uint32_t pkimKeyUpdateCreate(uint32_t, const char *name, const char *, uint32_t, const pkiLocationT *)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR,
             "  Key update request %s refused: certificate requests cannot be made on this image.", name);
    return 0;
}

uint32_t pkimEnrollmentDestroy(const char *) { return 0; }
uint32_t pkimKeyUpdateDestroy(const char *) { return 0; }
uint32_t pkimEnrollmentDestroyAll() { return 1; }
uint32_t pkimKeyUpdateDestroyAll() { return 1; }
