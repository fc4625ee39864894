// CREATE PKI CERTIFICATE: an X.509 v3 certificate for one of the switch's
// RSA key pairs, issued in the system distinguished name and signed with
// the key pair's own private key. This half builds the TBSCertificate and
// starts the signature job; the job's completion (pkimcert_sign.cpp)
// writes the certificate file.
//
// Every INTEGER is minimal DER (version a0 03 02 01 02), the validity runs
// one calendar year, and no extensions are written.
#include <array>
#include <cstring>

#include "pki.h"
#include "pkienco.h"
#include "pkimcertint.h"
#include "pkimint.h"
#include "pkix509.h"
#include "shell_cmd_system_settings.h"
#include "utlasn1.h"

namespace {

constexpr uint32_t CERT_VERSION_3_f = 2;
constexpr uint32_t VERSION_TAG_f = 0;
// Room of each field's work area: a Name holds at most 8 attributes of
// 64-byte values; an RSA key at most 2048 bits.
constexpr uint32_t SMALL_FIELD_f = 32;
constexpr uint32_t NAME_FIELD_f = 800;
constexpr uint32_t KEY_FIELD_f = 320;

// The context lies between the packet header and the data.
constexpr uint32_t CONTEXT_SPACE_f = (sizeof(mmanCertContextT) + 3) / 4 * 4;

// What the TBSCertificate is made of.
struct tbsInputT {
    uint32_t serial;
    const utlAsn1DnAttrT *issuer;
    const utlAsn1DnAttrT *subject;
    utlDateTimeT notBefore;
    utlDateTimeT notAfter;
    const encoKeyRsaBodyT *publicKey;
};

uint32_t validityEncode_f(uint8_t *buffer, uint32_t size, const tbsInputT &input)
{
    std::array<uint8_t, SMALL_FIELD_f> notBefore;
    std::array<uint8_t, SMALL_FIELD_f> notAfter;
    const uint32_t beforeLength = mmanCertTimeEncode(notBefore.data(), notBefore.size(), &input.notBefore);
    const uint32_t afterLength = mmanCertTimeEncode(notAfter.data(), notAfter.size(), &input.notAfter);
    if (beforeLength == 0 || afterLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{rr}", notBefore.data(), beforeLength, notAfter.data(), afterLength);
}

uint32_t publicKeyInfoEncode_f(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key)
{
    std::array<uint8_t, SMALL_FIELD_f> algorithm;
    std::array<uint8_t, KEY_FIELD_f> bits;
    const uint32_t algorithmLength =
        pkiX509AlgIdEncode(algorithm.data(), algorithm.size(), PKI_X509_OID_RSA_ENCRYPTION, nullptr, 0);
    const uint32_t bitsLength = pkiX509RsaKeyEncode(bits.data(), bits.size(), key, PKI_X509_OID_RSA_ENCRYPTION);
    if (algorithmLength == 0 || bitsLength == 0)
        return 0;
    return utlAsn1Build(buffer, size, "{rr}", algorithm.data(), algorithmLength, bits.data(), bitsLength);
}

// The DER TBSCertificate into `buffer`; its length, 0 when a field cannot
// be encoded or the whole does not fit.
uint32_t tbsEncode_f(uint8_t *buffer, uint32_t size, const tbsInputT &input)
{
    std::array<uint8_t, SMALL_FIELD_f> versionNumber;
    std::array<uint8_t, SMALL_FIELD_f> version;
    std::array<uint8_t, SMALL_FIELD_f> serial;
    std::array<uint8_t, SMALL_FIELD_f> signature;
    std::array<uint8_t, NAME_FIELD_f> issuer;
    std::array<uint8_t, SMALL_FIELD_f * 2> validity;
    std::array<uint8_t, NAME_FIELD_f> subject;
    std::array<uint8_t, KEY_FIELD_f + SMALL_FIELD_f> publicKey;
    const uint32_t numberLength = pkiX509IntegerEncode(versionNumber.data(), versionNumber.size(), CERT_VERSION_3_f);
    const uint32_t lengths[] = {
        pkiX509TaggedEncode(version.data(), version.size(), VERSION_TAG_f, versionNumber.data(), numberLength, 1),
        pkiX509IntegerEncode(serial.data(), serial.size(), input.serial),
        pkiX509AlgIdEncode(signature.data(), signature.size(), PKI_X509_OID_SHA1_WITH_RSA, nullptr, 0),
        pkiX509NameEncode(issuer.data(), issuer.size(), input.issuer),
        validityEncode_f(validity.data(), validity.size(), input),
        pkiX509NameEncode(subject.data(), subject.size(), input.subject),
        publicKeyInfoEncode_f(publicKey.data(), publicKey.size(), input.publicKey),
    };
    for (uint32_t length : lengths)
        if (length == 0)
            return 0;
    return utlAsn1Build(buffer, size, "{rrrrrrr}", version.data(), lengths[0], serial.data(), lengths[1],
                        signature.data(), lengths[2], issuer.data(), lengths[3], validity.data(), lengths[4],
                        subject.data(), lengths[5], publicKey.data(), lengths[6]);
}

// Builds the TBSCertificate into a new packet that also carries the
// context, and hands it with the signing key to the engine. 1 when the job
// was accepted (the key is the engine's then), 0 otherwise (key still the
// caller's).
uint32_t mmanCertTbsBuild(uint32_t terminal, uint32_t format, const char *name, const tbsInputT &input,
                          uint8_t *signingKey)
{
    encoPacketT *packet = encoPacketGet(CONTEXT_SPACE_f);
    mmanCertContextT *context = mmanCertContextOf(packet);
    context->terminal = terminal;
    context->format = format;
    std::strncpy(context->name, name, PKIM_NAME_MAX);
    context->name[PKIM_NAME_MAX] = '\0';
    const auto *end = reinterpret_cast<const uint8_t *>(packet) + MONO_APP_BUFFER_USER_SIZE;
    const uint32_t length = tbsEncode_f(packet->data, static_cast<uint32_t>(end - packet->data), input);
    if (length == 0) {
        encoPacketChainFree(packet);
        return 0;
    }
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    if (pkiEncoSign(packet, 0, mmanCertSignDone, signingKey, PKI_ENCO_ALG_SHA1_RSA) == 0) {
        utlPrint(terminal, "ERROR: Error signing certificate \"%s\".\r\n", context->name);
        encoPacketChainFree(packet);
        return 0;
    }
    return 1;
}

uint32_t failed_f(uint32_t terminal, const char *name)
{
    pkimResultReport(terminal, name, PKIM_RESULT_FAILED);
    return 0;
}

}  // namespace

mmanCertContextT *mmanCertContextOf(encoPacketT *packet)
{
    return reinterpret_cast<mmanCertContextT *>(reinterpret_cast<uint8_t *>(packet) + sizeof(encoPacketT));
}

uint32_t mmanCertCreate(uint32_t terminal, const char *name, uint32_t serial, const char *subject,
                        uint32_t keyPair, uint32_t format)
{
    uint8_t *key = pkiEncoKeyLoad(keyPair, PKI_ENCO_KEY_PRIVATE);
    if (key == nullptr) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " Could not load ENCO key: %u", keyPair);
        return failed_f(terminal, name);
    }
    tbsInputT input{};
    input.serial = serial;
    input.issuer = sysDistNameGet();
    if (input.issuer == nullptr) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " System distinguised name not set.");
        pkiEncoKeyFree(key);
        return failed_f(terminal, name);
    }
    utlAsn1DnAttrT *parsed = nullptr;
    if (subject != nullptr && subject[0] != '\0') {
        parsed = utlAsn1DnParse(subject, static_cast<uint32_t>(std::strlen(subject)));
        if (parsed == nullptr) {
            pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " Invalid subject name.");
            pkiEncoKeyFree(key);
            return failed_f(terminal, name);
        }
    }
    input.subject = parsed != nullptr ? parsed : input.issuer;
    pkiNowUtc(&input.notBefore);
    mmanValidityEnd(&input.notBefore, &input.notAfter);
    // The public half is encoded before the key goes to the engine, so one
    // loaded key serves both.
    input.publicKey = reinterpret_cast<const encoKeyRsaBodyT *>(key);
    const uint32_t started = mmanCertTbsBuild(terminal, format, name, input, key);
    if (parsed != nullptr)
        utlAsn1DnFree(parsed);
    if (started == 0) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " Create X509 certificate failed.");
        pkiEncoKeyFree(key);
        return failed_f(terminal, name);
    }
    return 1;
}
