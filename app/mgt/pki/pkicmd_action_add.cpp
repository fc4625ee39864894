// The actions of ADD PKI: an operator certificate's retrieval, a CRL and
// an LDAP repository.
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "pkicrli.h"
#include "pkioplrd.h"
#include "utlstr.h"

namespace {

constexpr uint32_t HANDLE_MASK = 0xFFFF;
constexpr uint32_t SEQUENCE_SHIFT = 16;

// The high half of an operator retrieval's request id; wraps at 16 bits.
uint16_t retrievalSequence_f = 0;

}  // namespace

uint32_t pkiCmdActionAddCertificate(uint32_t handle, const char *name, const pkiLocationT *location, uint32_t type,
                                    uint32_t trusted, const pkiLocationT *proxy)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionAddCertificate: \r\n  %s\r\n  %h\r\n  %u:%u\r\n", name, location,
                  PKI_CMD_LOCATION_TRACED, type, trusted);
    if (pkiCertIsFull() != 0) {
        pkiMsgError(handle, PKI_MSG_STORE_FULL);
        return 0;
    }
    if (pkiCertExists(name) != 0) {
        pkiMsgError(handle, PKI_MSG_EXISTS, "A certficate with this name");
        return 0;
    }
    const uint32_t requestId = static_cast<uint32_t>(retrievalSequence_f++) << SEQUENCE_SHIFT | (handle & HANDLE_MASK);
    const uint32_t started = pkiCertRetrieve(PKI_CERT_SOURCE_COMMAND, requestId, name, location, type, trusted, 0,
                                             proxy);
    // A file is read at once: the certificate is in the database now, or
    // the certificate unit has said why not.
    if (location->type == PKI_LOCATION_FILE) {
        if (pkiCertFind(name) == nullptr)
            return 0;
        pkiMsgInfo(handle, PKI_MSG_SUCCESS);
        return 1;
    }
    if (started == 0)
        return 0;
    const bool ldap = location->type == PKI_LOCATION_LDAP || location->type == PKI_LOCATION_ANYLDAP;
    pkiMsgInfo(handle, PKI_MSG_REQUEST_SENT, ldap ? "LDAP" : "HTTP");
    return 1;
}

uint32_t pkiCmdActionAddCrl(uint32_t handle, const char *name, const pkiLocationT *location,
                            const pkiLocationT *proxy)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionAddCrl called\r\n  %s\r\n  %h\r\n", name, location,
                  PKI_CMD_LOCATION_TRACED);
    if (crliAdd(name, location, proxy) != 0)
        return 1;
    pkiMsgError(handle, PKI_MSG_EXISTS, "Specified CRL");
    return 0;
}

uint32_t pkiCmdActionAddLdapRepository(uint32_t handle, const char *name, const pkiLocationT *location)
{
    pkiLocationT repository = *location;
    repository.type = PKI_LOCATION_LDAPREP;
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "pkiCmdActionAddLdapRepository called\r\n  %s\r\n  %h\r\n", name, &repository,
                  PKI_CMD_LOCATION_TRACED);
    const uint32_t added = pkioplrdAdd(name, &repository);
    utlMemZero(&repository, sizeof repository);
    if (added != 0)
        return 1;
    pkiMsgError(handle, PKI_MSG_EXISTS, "Specified LDAP repository");
    return 0;
}
