// The certificate a CA issues in its IP or KUP: taken from the first
// CertResponse of the CertRepMessage, checked to be granted and to carry
// the public key of the request's key pair, and entered into the
// certificate database, which validates it like any other.
#include <cstring>

#include "mono.h"
#include "pkicert.h"
#include "pkienco.h"
#include "pkimcmpint.h"
#include "pkimtcpint.h"
#include "pkix509.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t STATUS_GRANTED_WITH_MODS_f = 1;  // PKIStatus: 0 granted, 1 granted with modifications
constexpr uint8_t TAG_CA_PUBS_f = 0xA1;
constexpr uint8_t TAG_CERTIFICATE_f = 0xA0;

// A DER element within [at, end): its tag, content and the position after it.
struct elementT {
    uint32_t tag;
    const uint8_t *content;
    uint32_t length;
    const uint8_t *after;
};

bool element_f(const uint8_t *at, const uint8_t *end, elementT *element)
{
    if (at == nullptr || at >= end)
        return false;
    uint32_t header = 0;
    if (utlAsn1HeaderDecode(at, static_cast<uint32_t>(end - at), &element->tag, &header, &element->length) == 0)
        return false;
    element->content = at + header;
    element->after = element->content + element->length;
    return true;
}

bool inside_f(const elementT &outer, uint32_t tag, elementT *inner)
{
    return element_f(outer.content, outer.after, inner) && inner->tag == tag;
}

// The Certificate element of the first granted CertResponse in the body
// ([1] ip or [8] kup around a CertRepMessage); false when there is none.
bool certificateFind_f(const uint8_t *body, uint32_t bodyLength, const uint8_t **certificate, uint32_t *length,
                       const char *name)
{
    elementT wrapper{};
    elementT repMessage{};
    elementT first{};
    elementT responses{};
    elementT response{};
    elementT requestId{};
    elementT status{};
    elementT statusValue{};
    elementT keyPair{};
    elementT choice{};
    elementT cert{};
    if (!element_f(body, body + bodyLength, &wrapper) || !inside_f(wrapper, UTL_ASN1_SEQUENCE, &repMessage) ||
        !element_f(repMessage.content, repMessage.after, &first))
        return false;
    responses = first;
    if (first.tag == TAG_CA_PUBS_f && !element_f(first.after, repMessage.after, &responses))
        return false;
    if (responses.tag != UTL_ASN1_SEQUENCE || !inside_f(responses, UTL_ASN1_SEQUENCE, &response) ||
        !inside_f(response, UTL_ASN1_INTEGER, &requestId) ||
        !element_f(requestId.after, response.after, &status) || status.tag != UTL_ASN1_SEQUENCE ||
        !inside_f(status, UTL_ASN1_INTEGER, &statusValue))
        return false;
    const int32_t granted = utlAsn1IntValueDecode(statusValue.content, statusValue.length);
    if (granted < 0 || static_cast<uint32_t>(granted) > STATUS_GRANTED_WITH_MODS_f) {
        mcmpTrace(pkiTraceKindT::ERROR, " Certificate request refused by the CA (status %u). Req: %s",
                  static_cast<uint32_t>(granted), name);
        return false;
    }
    if (!element_f(status.after, response.after, &keyPair) || keyPair.tag != UTL_ASN1_SEQUENCE ||
        !inside_f(keyPair, TAG_CERTIFICATE_f, &choice) || !inside_f(choice, UTL_ASN1_SEQUENCE, &cert))
        return false;
    *certificate = choice.content;
    *length = static_cast<uint32_t>(cert.after - choice.content);
    return true;
}

// 1 when the certificate's public key is that of the stored key pair.
uint32_t keyMatches_f(const switchPktT *der, uint32_t keyPair)
{
    pkiX509T *handle = pkiX509CertParse(der);
    if (handle == nullptr)
        return 0;
    auto *key = static_cast<encoKeyRsaBodyT *>(monoAppBufferTryGet());
    uint32_t algorithm = 0;
    uint32_t keyId = 0;
    const uint32_t matched = key != nullptr && pkiX509PublicKeyAlgGet(handle, &algorithm) != 0 &&
                             pkiX509PublicKeyGet(handle, key, algorithm) != 0 &&
                             pkiEncoKeyMatch(key, algorithm, &keyId) != 0 && keyId == keyPair;
    if (key != nullptr)
        monoAppBufferFree(key);
    pkiX509CertFree(handle);
    return matched;
}

}  // namespace

uint32_t mcmpIssuedCertificateStore(pkimRequestT *request)
{
    uint32_t total = 0;
    const uint8_t *message = mcmpReceivedView(request, &total);
    const uint8_t *header = nullptr;
    const uint8_t *body = nullptr;
    uint32_t headerLength = 0;
    uint32_t bodyLength = 0;
    const uint8_t *certificate = nullptr;
    uint32_t certificateLength = 0;
    if (message == nullptr ||
        utlAsn1Scan(message, total, "{rr", &header, &headerLength, &body, &bodyLength) == nullptr ||
        !certificateFind_f(body, bodyLength, &certificate, &certificateLength, request->name)) {
        mcmpTrace(pkiTraceKindT::ERROR, " No certificate in the response. Req: %s", request->name);
        return 0;
    }
    switchPktT *der = nullptr;
    if (!pkimtcpChainAppend(&der, certificate, certificateLength)) {
        if (der != nullptr)
            monoAppBufferChainFree(der);
        return 0;
    }
    if (keyMatches_f(der, request->keyPair) == 0) {
        mcmpTrace(pkiTraceKindT::ERROR, " The certificate issued is not for key pair %u. Req: %s", request->keyPair,
                  request->name);
        monoAppBufferChainFree(der);
        return 0;
    }
    pkiCertT *existing = nullptr;
    const int32_t added = pkiCertAdd(request->name, der, PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_MGMT_PROT,
                                     request->transactionId, nullptr, nullptr, 0, &existing);
    if (added == 0) {
        mcmpTrace(pkiTraceKindT::ERROR, " The certificate issued could not be added. Req: %s", request->name);
        return 0;
    }
    mcmpTrace(pkiTraceKindT::INFO, " Certificate %s added to the database.", request->name);
    return 1;
}
