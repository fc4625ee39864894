// The PKI management unit on an image without an enrollment protocol: no
// request can be created, so the request list stays empty and every
// operation on it answers accordingly.
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkimint.h"

pkimCountersT pkimCounters_g = {};

namespace {

uint32_t refused_f(uint32_t terminal, const char *name)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::M, pkiTraceKindT::ERROR,
             "  %s: certificate requests cannot be made on this image.", name);
    pkiMsgError(terminal, PKI_MSG_REQUEST_FAILED, name);
    return PKIM_CREATE_REFUSED;
}

}  // namespace

void pkimInit() { pkimCounters_g = {}; }

uint32_t pkimEnrollmentCreate(uint32_t terminal, const char *name, uint32_t, uint32_t, const pkiLocationT *,
                              uint32_t, uint32_t, const char *, const char *, const char *, uint32_t)
{
    return refused_f(terminal, name);
}

uint32_t pkimKeyUpdateCreate(uint32_t terminal, const char *name, const char *, uint32_t, const pkiLocationT *)
{
    return refused_f(terminal, name);
}

uint32_t pkimCertificateCreate(uint32_t terminal, const char *name, uint32_t, const char *, uint32_t, uint32_t)
{
    return refused_f(terminal, name);
}

uint32_t pkimEnrollmentDestroy(const char *) { return 0; }
uint32_t pkimKeyUpdateDestroy(const char *) { return 0; }
uint32_t pkimEnrollmentDestroyAll() { return 1; }
uint32_t pkimKeyUpdateDestroyAll() { return 1; }
