// The actions of CREATE PKI: enrollment and key-update requests and a
// self-signed certificate. Each checks the key pair and the names first;
// the management unit makes the request.
#include <cstring>

#include "encokey.h"
#include "mono.h"
#include "pki.h"
#include "pkicmd_msg.h"
#include "pkicmdint.h"
#include "pkim.h"
#include "shell_cmd_system_settings.h"
#include "shim_file.h"
#include "utl_memory.h"
#include "utlasn1.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t MODULUS_BITS_MIN = 512;
constexpr uint32_t MODULUS_BITS_MAX = 2048;
constexpr uint32_t BITS_PER_WORD = 32;
constexpr char CERTIFICATE_EXTENSION[] = ".cer";

// A distinguished name in the text form name=value, ...: true when it parses.
bool dnValid_f(const char *text)
{
    utlAsn1DnAttrT *list = utlAsn1DnParse(text, static_cast<uint32_t>(std::strlen(text)));
    if (list == nullptr)
        return false;
    utlAsn1DnFree(list);
    return true;
}

// The management unit's answer: 1 made, 0 a request of that name exists,
// anything else a refusal it has reported itself.
uint32_t made_f(uint32_t handle, uint32_t answer, const char *name)
{
    if (answer == PKIM_CREATE_DONE)
        return 1;
    if (answer == PKIM_CREATE_EXISTS)
        pkiMsgError(handle, PKI_MSG_ALREADY_EXISTS, name);
    return 0;
}

}  // namespace

// The key record read for the check holds a private key: it is wiped
// before the buffer goes back, whatever the outcome.
bool pkiCmdKeyCheck(uint32_t handle, uint32_t keyPair)
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferTryGet());
    bool valid = false;
    if (record != nullptr) {
        const uint32_t bits = encoUserKeyGet(keyPair, record) != 0 && record->type == ENCO_KEY_TYPE_RSA_PRIVATE
                                  ? record->body.rsa.nCount * BITS_PER_WORD
                                  : 0;
        valid = bits >= MODULUS_BITS_MIN && bits <= MODULUS_BITS_MAX;
        UtlMemWipe(record, sizeof *record);
        monoAppBufferFree(record);
    }
    if (!valid)
        pkiMsgError(handle, PKI_MSG_KEY_INVALID);
    return valid;
}

uint32_t pkiCmdActionCreateEnrollmentRequest(uint32_t handle, const char *name, uint32_t keyPair, uint32_t protocol,
                                             const pkiLocationT *location, uint32_t type, uint32_t format,
                                             const char *referenceNumber, const char *secretValue,
                                             const char *caName, uint32_t insertSubject)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE,
                  "pkiCmdActionCreateEnrollmentRequest called\r\n  name=%s\r\n  keypair=%u\r\n  protocol=%u\r\n",
                  name, keyPair, protocol);
    if (location != nullptr)
        pkiTracePrint(PKI_DEBUG_CMDTRACE, "  location=%h\r\n", location, PKI_CMD_LOCATION_TRACED);
    // The reference number and the secret value identify and key the CMP
    // protection: neither is traced.
    pkiTracePrint(PKI_DEBUG_CMDTRACE, "  type=%u format=%u\r\n  insertsubject=%s\r\n", type, format,
                  insertSubject != 0 ? "TRUE" : "FALSE");
    if (!pkiCmdKeyCheck(handle, keyPair))
        return 0;
    if (caName != nullptr && !dnValid_f(caName)) {
        pkiMsgError(handle, PKI_MSG_DN_INVALID);
        return 0;
    }
    if (insertSubject != 0 && sysDistNameGet() == nullptr) {
        pkiMsgError(handle, PKI_MSG_NO_SYSTEM_DN);
        return 0;
    }
    return made_f(handle,
                  pkimEnrollmentCreate(handle, name, keyPair, protocol, location, type, format, secretValue,
                                       referenceNumber, caName, insertSubject),
                  name);
}

uint32_t pkiCmdActionCreateKeyUpdateRequest(uint32_t handle, const char *name, const char *certificateName,
                                            uint32_t keyPair, const pkiLocationT *location)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE,
                  "pkiCmdActionCreateKeyUpdateRequest called\r\n  name=%s\r\n  certificate=%s\r\n  keypair=%u\r\n  "
                  "location=%h\r\n",
                  name, certificateName, keyPair, location, PKI_CMD_LOCATION_TRACED);
    if (!pkiCmdKeyCheck(handle, keyPair))
        return 0;
    return made_f(handle, pkimKeyUpdateCreate(handle, name, certificateName, keyPair, location), name);
}

uint32_t pkiCmdActionCreateCertificate(uint32_t handle, const char *name, uint32_t serialNumber, uint32_t keyPair,
                                       uint32_t type, const char *subject, uint32_t format)
{
    pkiTracePrint(PKI_DEBUG_CMDTRACE,
                  "pkiCmdActionCreateCertificate called\r\n  certificate=%s\r\n  serial=%u\r\n  subject=%s\r\n  "
                  "keypair=%u type=%u format=%u\r\n",
                  name, serialNumber, subject, keyPair, type, format);
    if (!pkiCmdKeyCheck(handle, keyPair))
        return 0;
    char file[PKI_CMD_NAME_MAX + sizeof CERTIFICATE_EXTENSION];
    utlSprint(file, "%s%s", name, CERTIFICATE_EXTENSION);
    if (fileExists(file)) {
        pkiMsgError(handle, PKI_MSG_ALREADY_EXISTS, file);
        return 0;
    }
    if (sysDistNameGet() == nullptr) {
        pkiMsgError(handle, PKI_MSG_NO_SYSTEM_DN);
        return 0;
    }
    if (subject[0] != '\0' && !dnValid_f(subject)) {
        pkiMsgError(handle, PKI_MSG_DN_INVALID);
        return 0;
    }
    return made_f(handle, pkimCertificateCreate(handle, name, serialNumber, subject, keyPair, format), name);
}
