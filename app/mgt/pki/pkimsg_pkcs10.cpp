// The PKCS #10 certificate request of a manual enrollment: the system
// distinguished name, the key pair's public key and, when a
// subjectAltName is set, an extensionRequest naming it; signed with the
// key pair and given out as DER, PEM or bare Base64.
#include <arpa/inet.h>

#include <cstring>

#include "pkienco.h"
#include "pkimsgint.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"
#include "utlbase64.h"

namespace {

constexpr uint8_t INTEGER_ZERO[] = {0x00};
constexpr uint8_t EMPTY_NAME[] = {0x30, 0x00};
constexpr const char PEM_BEGIN[] = "-----BEGIN CERTIFICATE REQUEST-----\r\n";
constexpr const char PEM_END[] = "\r\n-----END CERTIFICATE REQUEST-----\r\n";

// The one GeneralName of the subjectAltName text: a dotted IPv4 address,
// a distinguished name, an e-mail address, else a host name.
uint32_t generalName_f(uint8_t *buffer, uint32_t size, const char *text)
{
    const auto length = static_cast<uint32_t>(std::strlen(text));
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) == 1)
        return pkiX509TaggedEncode(buffer, size, PKI_X509_ALT_IP, reinterpret_cast<const uint8_t *>(&address), 4, 0);
    if (utlAsn1DnAttrT *list = utlAsn1DnParse(text, length); list != nullptr) {
        uint8_t name[1024];
        const uint32_t nameLength = utlAsn1DnEncode(name, sizeof name, list);
        utlAsn1DnFree(list);
        return nameLength == 0 ? 0 : pkiX509TaggedEncode(buffer, size, PKI_X509_ALT_DIRNAME, name, nameLength, 1);
    }
    const uint32_t kind = std::strchr(text, '@') != nullptr ? PKI_X509_ALT_RFC822 : PKI_X509_ALT_DNS;
    return pkiX509TaggedEncode(buffer, size, kind, reinterpret_cast<const uint8_t *>(text), length, 0);
}

// attributes [0] { extensionRequest { Extensions { subjectAltName } } }.
uint32_t attributes_f(uint8_t *buffer, uint32_t size, const char *altName)
{
    uint8_t generalName[1100];
    const uint32_t generalNameLength = generalName_f(generalName, sizeof generalName, altName);
    uint8_t generalNames[1110];
    const uint32_t generalNamesLength =
        generalNameLength == 0 ? 0
                               : utlAsn1Build(generalNames, sizeof generalNames, "{r}", generalName, generalNameLength);
    uint8_t request[UTL_ASN1_OID_MAX];
    uint8_t altNameOid[UTL_ASN1_OID_MAX];
    const uint32_t requestLength = utlAsn1OidCopy(request, PKIMSG_OID_EXTENSION_REQUEST);
    const uint32_t altNameOidLength = utlAsn1OidCopy(altNameOid, PKI_X509_OID_SUBJ_ALT_NAME);
    if (generalNamesLength == 0)
        return 0;
    const uint32_t length = utlAsn1Build(buffer, size, "{{o[{{os}}]}}", request, requestLength, altNameOid,
                                         altNameOidLength, generalNames, generalNamesLength);
    if (length != 0)
        buffer[0] = static_cast<uint8_t>(PKIMSG_CONTEXT | UTL_ASN1_CONSTRUCTED | 0);
    return length;
}

// The DER of the CertificationRequest in the request's format.
void output_f(pkimRequestT *request, const uint8_t *der, uint32_t length)
{
    if (request->format != PKIM_FORMAT_PEM && request->format != PKIM_FORMAT_BASE64) {
        pkimsgFinish(request, der, length);
        return;
    }
    char *text = reinterpret_cast<char *>(pkimsgArea(3));
    uint32_t used = 0;
    if (request->format == PKIM_FORMAT_PEM) {
        std::memcpy(text, PEM_BEGIN, sizeof PEM_BEGIN - 1);
        used = sizeof PEM_BEGIN - 1;
    }
    const int32_t encoded =
        utlBase64Encode(der, length, text + used, PKIMSG_AREA_SIZE - used - sizeof PEM_END, UTL_BASE64_LINE_PEM);
    if (encoded <= 0) {
        pkimsgFail(request);
        return;
    }
    used += static_cast<uint32_t>(encoded);
    // A text whose last line is full ends in a line break already.
    if (used >= 2 && text[used - 2] == '\r' && text[used - 1] == '\n')
        used -= 2;
    if (request->format == PKIM_FORMAT_PEM) {
        std::memcpy(text + used, PEM_END, sizeof PEM_END - 1);
        used += sizeof PEM_END - 1;
    }
    pkimsgFinish(request, reinterpret_cast<const uint8_t *>(text), used);
}

void pkcs10Signed_f(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature)
{
    pkimRequestT *request = pkimsgSignedRequest(reference, result, message, signature, "CreatePKCS10EncoCallback");
    if (request == nullptr)
        return;
    uint8_t *info = pkimsgArea(0);
    const uint32_t infoLength = pkimsgPacketCopy(message, info, PKIMSG_AREA_SIZE);
    uint8_t signatureBytes[PKI_X509_SIGNATURE_MAX];
    const uint32_t signatureLength = pkimsgPacketCopy(signature, signatureBytes, sizeof signatureBytes);
    encoPacketChainFree(message);
    encoPacketChainFree(signature);
    uint8_t algorithm[32];
    const uint32_t algorithmLength = pkimsgSha1RsaAlgId(algorithm, sizeof algorithm);
    uint8_t bits[PKI_X509_SIGNATURE_MAX + 8];
    const uint32_t bitsLength = pkimsgBitString(bits, sizeof bits, signatureBytes, signatureLength);
    uint8_t *der = pkimsgArea(1);
    const uint32_t derLength = infoLength == 0 || signatureLength == 0 || algorithmLength == 0 || bitsLength == 0
                                   ? 0
                                   : utlAsn1Build(der, PKIMSG_AREA_SIZE, "{rrr}", info, infoLength, algorithm,
                                                  algorithmLength, bits, bitsLength);
    if (derLength == 0) {
        pkimsgFail(request);
        return;
    }
    output_f(request, der, derLength);
}

}  // namespace

void CreatePKCS10(pkimRequestT *request, pkimsgDoneFnT done)
{
    request->msg.done = done;
    uint8_t *key = pkiEncoKeyLoad(request->keyPair, PKI_ENCO_KEY_PRIVATE);
    if (key == nullptr) {
        PKIMSG_ERROR(" CreatePKCS10: KeyNotFound. Req: %s", request->name);
        pkimsgFail(request);
        return;
    }
    uint8_t subject[1024];
    uint32_t subjectLength = 0;
    if (const utlAsn1DnAttrT *systemName = sysDistNameGet(); systemName != nullptr)
        subjectLength = utlAsn1DnEncode(subject, sizeof subject, systemName);
    if (subjectLength == 0) {
        std::memcpy(subject, EMPTY_NAME, sizeof EMPTY_NAME);
        subjectLength = sizeof EMPTY_NAME;
    }
    uint8_t publicKey[640];
    const uint32_t publicKeyLength =
        pkimsgPublicKeyInfo(publicKey, sizeof publicKey, reinterpret_cast<const encoKeyRsaBodyT *>(key));
    // attributes is not optional: without a subjectAltName it is an empty [0].
    uint8_t attributes[1400] = {PKIMSG_CONTEXT | UTL_ASN1_CONSTRUCTED, 0x00};
    uint32_t attributesLength = 2;
    if (pkiGlobalParams_g.subjectAltName[0] != '\0')
        attributesLength = attributes_f(attributes, sizeof attributes, pkiGlobalParams_g.subjectAltName);
    uint8_t *info = pkimsgArea(0);
    uint32_t infoLength = 0;
    if (publicKeyLength != 0 && attributesLength != 0)
        infoLength = utlAsn1Build(info, PKIMSG_AREA_SIZE, "{irrr}", INTEGER_ZERO, 1u, subject, subjectLength,
                                  publicKey, publicKeyLength, attributes, attributesLength);
    if (infoLength == 0) {
        pkiEncoKeyFree(key);
        pkimsgFail(request);
        return;
    }
    if (!pkimsgSignStart(request, info, infoLength, key, pkcs10Signed_f)) {
        PKIMSG_ERROR("  CreatePKCS10: Enco Fail. Req: %s", request->name);
        pkimsgFail(request);
    }
}
