// The actions of SHOW, SET, DELETE and DESTROY PKI: each calls one PKI unit
// and prints the outcome (a single object not found: message 263).
#include "pki.h"
#include "pkicertshow.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "pkicrli.h"
#include "pkim.h"
#include "pkioplrd.h"

namespace {

constexpr char CERTIFICATE_TEXT[] = "Specified certificate";
constexpr char CRL_TEXT[] = "Specified CRL";
constexpr char LDAP_TEXT[] = "Specified LDAP repository";

void called_f(const char *action) { pkiTracePrint(PKI_DEBUG_CMDTRACE, "%s called\r\n", action); }

void calledNamed_f(const char *action, const char *name)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "%s called\r\n  %s\r\n", action, name);
}

uint32_t notFound_f(uint32_t handle, const char *what)
{
    pkiMsgError(handle, PKI_MSG_NOT_FOUND, what);
    return 0;
}

uint32_t found_f(uint32_t handle, uint32_t result, const char *what)
{
    return result != 0 ? 1 : notFound_f(handle, what);
}

}  // namespace

uint32_t pkiCmdActionShowCertificate(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionShowCertificate", name);
    return found_f(handle, pkiCertShow(handle, name), CERTIFICATE_TEXT);
}

uint32_t pkiCmdActionShowCertificateAll(uint32_t handle)
{
    called_f("pkiCmdActionShowCertificateAll");
    pkiCertShow(handle, nullptr);
    return 1;
}

uint32_t pkiCmdActionShowCrl(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionShowCrl", name);
    return found_f(handle, crliShow(name, handle), CRL_TEXT);
}

uint32_t pkiCmdActionShowCrlAll(uint32_t handle)
{
    called_f("pkiCmdActionShowCrlAll");
    crliShow(nullptr, handle);
    return 1;
}

uint32_t pkiCmdActionShowLdapRepositoryAll(uint32_t handle)
{
    called_f("pkiCmdActionShowLdapRepositoryAll");
    pkioplrdShow(handle, nullptr);
    return 1;
}

uint32_t pkiCmdActionShowEnrollmentRequest(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionShowEnrollmentRequest", name);
    return found_f(handle, pkimRequestsShow(handle, name, PKIM_KIND_ENROLLMENT), name);
}

uint32_t pkiCmdActionShowEnrollmentRequestAll(uint32_t handle)
{
    called_f("pkiCmdActionShowEnrollmentRequestAll");
    return pkimRequestsShow(handle, nullptr, PKIM_KIND_ENROLLMENT);
}

uint32_t pkiCmdActionShowKeyUpdateRequest(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionShowKeyUpdateRequest", name);
    return found_f(handle, pkimRequestsShow(handle, name, PKIM_KIND_KEY_UPDATE), name);
}

uint32_t pkiCmdActionShowKeyUpdateRequestAll(uint32_t handle)
{
    called_f("pkiCmdActionShowKeyUpdateRequestAll");
    return pkimRequestsShow(handle, nullptr, PKIM_KIND_KEY_UPDATE);
}

uint32_t pkiCmdActionSetCertificate(uint32_t handle, const char *name, uint32_t trustGiven, uint32_t trust,
                                    uint32_t typeGiven, uint32_t type)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionSetCertificate called\r\n  %s:%u\r\n", name, trust);
    if (pkiCertSetTrustType(handle, name, trustGiven, trust, typeGiven, type) == 0)
        return 0;
    pkiMsgInfo(handle, PKI_MSG_SUCCESS);
    return 1;
}

// The CRL database prints nothing of its own: a name it does not know is
// reported here, and a change it took is confirmed.
uint32_t pkiCmdActionSetCrl(uint32_t handle, const char *name, const pkiLocationT *location,
                            const pkiLocationT *proxy)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionSetCrl called\r\n  %s\r\n  %h\r\n", name, location,
                  PKI_CMD_LOCATION_TRACED);
    if (crliSet(name, location, proxy) == 0)
        return notFound_f(handle, CRL_TEXT);
    pkiMsgInfo(handle, PKI_MSG_SUCCESS);
    return 1;
}

uint32_t pkiCmdActionSetLdapRepository(uint32_t handle, const char *name, const pkiLocationT *location)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionSetLdapRepository called\r\n  %s\r\n  %h\r\n", name, location,
                  PKI_CMD_LOCATION_TRACED);
    if (pkioplrdFind(name) == nullptr)
        return notFound_f(handle, LDAP_TEXT);
    pkioplrdSet(name, location);
    return 1;
}

uint32_t pkiCmdActionDestroyEnrollmentRequest(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionDestroyEnrollmentRequest", name);
    return found_f(handle, pkimEnrollmentDestroy(name), name);
}

uint32_t pkiCmdActionDestroyEnrollmentRequestAll(uint32_t)
{
    called_f("pkiCmdActionDestroyEnrollmentRequestAll");
    return pkimEnrollmentDestroyAll();
}

uint32_t pkiCmdActionDestroyKeyUpdateRequest(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionDestroyKeyUpdateRequest", name);
    return found_f(handle, pkimKeyUpdateDestroy(name), name);
}

uint32_t pkiCmdActionDestroyKeyUpdateRequestAll(uint32_t)
{
    called_f("pkiCmdActionDestroyKeyUpdateRequestAll");
    return pkimKeyUpdateDestroyAll();
}

uint32_t pkiCmdActionDeleteCertificate(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionDeleteCertificate", name);
    return found_f(handle, pkiCertDelete(name), CERTIFICATE_TEXT);
}

uint32_t pkiCmdActionDeleteCertificateAll(uint32_t)
{
    called_f("pkiCmdActionDeleteCertificateAll");
    pkiCertDeleteAll();
    return 1;
}

uint32_t pkiCmdActionDeleteCrl(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionDeleteCrl", name);
    return found_f(handle, crliDelete(name), CRL_TEXT);
}

uint32_t pkiCmdActionDeleteCrlAll(uint32_t)
{
    called_f("pkiCmdActionDeleteCrlAll");
    crliPurge();
    return 1;
}

uint32_t pkiCmdActionDeleteLdapRepository(uint32_t handle, const char *name)
{
    calledNamed_f("pkiCmdActionDeleteLdapRepository", name);
    return found_f(handle, pkioplrdDelete(name), LDAP_TEXT);
}

uint32_t pkiCmdActionDeleteLdapRepositoryAll(uint32_t)
{
    called_f("pkiCmdActionDeleteLdapRepositoryAll");
    pkioplrdDeleteAll();
    return 1;
}
