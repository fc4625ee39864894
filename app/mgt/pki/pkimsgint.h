// What the enrollment message files share: the scratch areas, the chain
// and element helpers, the header and PKIMessage assembly and the
// password-based MAC.
#pragma once

#include <cstdint>

#include "enco.h"
#include "pki.h"
#include "pkienco.h"
#include "pkim.h"
#include "pkimsg.h"
#include "pkix509.h"
#include "utlpkt.h"

// Bytes of the unit's assembly areas: a whole message with a 2048-bit key
// and two names of eight attributes fits.
inline constexpr uint32_t PKIMSG_AREA_SIZE = 4096;

// Traces of the unit (MP_TRACE, unit MMSG); the text brings its own blank.
#define PKIMSG_ERROR(...) pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMSG, pkiTraceKindT::ERROR, __VA_ARGS__)
#define PKIMSG_INFO(...) pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMSG, pkiTraceKindT::INFO, __VA_ARGS__)

// Context tags as the builder's '<' letter takes them (constructed is added).
inline constexpr uint32_t PKIMSG_CONTEXT = 0x80;
// Body choice numbers of the messages sent.
inline constexpr uint32_t PKIMSG_BODY_IR_NUMBER = 0;
inline constexpr uint32_t PKIMSG_BODY_KUR_NUMBER = 7;
inline constexpr uint32_t PKIMSG_BODY_CONF_NUMBER = 19;

// Known-identifier indexes used by the messages.
inline constexpr uint32_t PKIMSG_OID_EXTENSION_REQUEST = 30;
inline constexpr uint32_t PKIMSG_OID_PASSWORD_BASED_MAC = 64;
inline constexpr uint32_t PKIMSG_OID_HMAC_SHA1 = 68;
inline constexpr uint32_t PKIMSG_OID_PUBLICATION_INFO = 84;
inline constexpr uint32_t PKIMSG_OID_OLD_CERT_ID = 86;

// The unit's assembly areas (main loop only; each builder step uses them
// and leaves nothing in them between steps).
uint8_t *pkimsgArea(uint32_t which);  // which 0..3

// A new pool-buffer chain holding the bytes (switchPktT, totalLength in
// the first); nullptr when the pool runs dry (nothing kept then).
switchPktT *pkimsgChainFromBytes(const uint8_t *bytes, uint32_t length);
// The same as an engine packet chain; nullptr when the pool runs dry.
encoPacketT *pkimsgPacketFromBytes(const uint8_t *bytes, uint32_t length);
// Copies an engine packet chain's bytes into `buffer` of `size`; its
// length, 0 when it does not fit.
uint32_t pkimsgPacketCopy(const encoPacketT *packet, uint8_t *buffer, uint32_t size);

// The GeneralName [4] directoryName of a name list (an empty Name when
// the list is null or empty); its length, 0 when it does not fit.
uint32_t pkimsgDirectoryName(uint8_t *buffer, uint32_t size, const utlAsn1DnAttrT *list);
// A DER INTEGER of a magnitude (a 0 octet added when its top bit is set).
uint32_t pkimsgInteger(uint8_t *buffer, uint32_t size, const uint8_t *magnitude, uint32_t length);
// The subjectPublicKeyInfo { rsaEncryption, BIT STRING } of a key body
// (the public part is read); its length, 0 when it does not fit.
uint32_t pkimsgPublicKeyInfo(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key);
// The AlgorithmIdentifier { sha1WithRSAEncryption, NULL }.
uint32_t pkimsgSha1RsaAlgId(uint8_t *buffer, uint32_t size);
// A BIT STRING of the bytes with a leading 0 octet.
uint32_t pkimsgBitString(uint8_t *buffer, uint32_t size, const uint8_t *bytes, uint32_t length);

// Header layouts.
enum class pkimsgHeaderKindT : uint8_t { REQUEST, CONF };
struct pkimsgHeaderT {
    pkimsgHeaderKindT kind;
    const utlAsn1DnAttrT *sender;
    const utlAsn1DnAttrT *recipient;
    const uint8_t *protectionAlg;  // the whole AlgorithmIdentifier
    uint32_t protectionAlgLength;
    const uint8_t *senderKid;      // nullptr: no senderKID
    uint32_t senderKidLength;
    uint32_t transactionId;
    const uint8_t *senderNonce;    // 16 bytes
    const uint8_t *recipNonce;     // 16 bytes or nullptr (Conf only)
};
// A header of the kind for the request: its transaction and sender nonce;
// sender, recipient and protection are left to the protection's step.
pkimsgHeaderT pkimsgHeaderOf(const pkimRequestT *request, pkimsgHeaderKindT kind);
// The PKIHeader; its length, 0 when it does not fit.
uint32_t pkimsgHeaderBuild(uint8_t *buffer, uint32_t size, const pkimsgHeaderT &header);
// ProtectedPart { header, [number] body }.
uint32_t pkimsgProtectedPartBuild(uint8_t *buffer, uint32_t size, const uint8_t *header, uint32_t headerLength,
                                  uint32_t bodyNumber, const uint8_t *body, uint32_t bodyLength);
// The PKIMessage of a ProtectedPart's content and the protection bytes
// (MAC or signature) as [0] { BIT STRING }.
uint32_t pkimsgMessageBuild(uint8_t *buffer, uint32_t size, const uint8_t *protectedPart,
                            uint32_t protectedPartLength, const uint8_t *protection, uint32_t protectionLength);

// Password-based MAC protection: a fresh salt into `salt` and the
// protectionAlg { PasswordBasedMac, PBMParameter } naming it into `buffer`.
uint32_t pkimsgPbmAlgId(uint8_t *buffer, uint32_t size, uint8_t (&salt)[PKIMSG_SALT_SIZE]);
// The MAC over `data` keyed by SHA-1(secret || salt); 20 bytes into mac.
void pkimsgPbmMac(const char *secret, const uint8_t (&salt)[PKIMSG_SALT_SIZE], const uint8_t *data,
                  uint32_t length, uint8_t (&mac)[20]);

// The finished message into the request's outgoing chain and the
// completion called; PKIMSG_FAILED when the pool runs dry.
void pkimsgFinish(pkimRequestT *request, const uint8_t *message, uint32_t length);
// The completion called with PKIMSG_FAILED.
void pkimsgFail(pkimRequestT *request);

// The old certificate's parts used by a key update and its Conf.
struct pkimsgOldCertT {
    utlAsn1DnAttrT *subject;   // owned: pkimsgOldCertRelease
    utlAsn1DnAttrT *issuer;
    encoKeyRsaBodyT *publicKey;  // a pool buffer
    uint8_t keyId[PKIMSG_KEY_ID_MAX];
    uint32_t keyIdLength;      // 0: the certificate has no subject key identifier
    uint8_t serial[PKI_X509_SERIAL_MAX];
    uint32_t serialLength;
};
// Reads the request's old certificate; false when it is missing or a part
// cannot be read (everything released then).
bool pkimsgOldCertRead(const pkimRequestT *request, pkimsgOldCertT *old);
void pkimsgOldCertRelease(pkimsgOldCertT *old);
// The stored private key matching the old certificate's public key,
// loaded; nullptr with `step` traced as "No PrivateKey Match found" or
// "PrivateKey Not Found".
uint8_t *pkimsgOldKeyLoad(const pkimRequestT *request, const pkimsgOldCertT *old, const char *step);

// --- Certificate requests (IR and KUR) -------------------------------------

// certTemplate's [6] publicKey: the key's subjectPublicKeyInfo with its
// SEQUENCE tag replaced.
uint32_t pkimsgTemplateKey(uint8_t *buffer, uint32_t size, const encoKeyRsaBodyT *key);
// Starts the signature of `bytes` (a CertRequest or another to-be-signed
// part) with the key (handed over) for the request; false when refused
// (the key freed then).
bool pkimsgSignStart(const pkimRequestT *request, const uint8_t *bytes, uint32_t length, uint8_t *key,
                     pkiEncoSignFnT done);
// The request a signing completion belongs to, or nullptr when it has gone
// ("Req Not Found:") or the signature failed ("Enco Fail.", the request
// failed); the chains are freed whenever nullptr is answered.
pkimRequestT *pkimsgSignedRequest(uint32_t reference, uint32_t result, encoPacketT *message,
                                  encoPacketT *signature, const char *step);
// CertReqMessages { CertReqMsg { certReq, [1] POPOSigningKey } } of the
// signed CertRequest.
uint32_t pkimsgBodyBuild(uint8_t *buffer, uint32_t size, const encoPacketT *certReq, const encoPacketT *signature);
// The request of a signed CertRequest's completion with its body built
// into pkimsgArea(0) (`*bodyLength`); the chains are freed. Nullptr when
// the request is gone or failed (also when the body cannot be built).
pkimRequestT *pkimsgSignedBody(uint32_t reference, uint32_t result, encoPacketT *message, encoPacketT *signature,
                               const char *step, uint8_t **body, uint32_t *bodyLength);

// The controls of a CertRequest start with PKIPublicationInfo
// { pleasePublish }: this writes that AttributeTypeAndValue.
uint32_t pkimsgPublicationControl(uint8_t *buffer, uint32_t size);
// Protects a ProtectedPart with the request's password-based MAC and
// finishes the request with the PKIMessage (IR and its Conf); the header's
// sender, recipient and senderKID (the reference number) come from the
// request.
void pkimsgMacFinish(pkimRequestT *request, pkimsgHeaderT header, uint32_t bodyNumber, const uint8_t *body,
                     uint32_t bodyLength);
// Builds header and ProtectedPart with signature protection by the old
// certificate's key and starts that signature; `done` gets the
// ProtectedPart back as its message. The header's sender (and with
// `toIssuer` its recipient) and senderKID come from the old certificate.
// The request is failed when the signature cannot start: `step` traces a
// missing old certificate or key, `signStep` a refusal of the engine.
void pkimsgSignatureProtect(pkimRequestT *request, pkimsgHeaderT header, bool toIssuer, uint32_t bodyNumber,
                            const uint8_t *body, uint32_t bodyLength, const char *step, const char *signStep,
                            pkiEncoSignFnT done);
// The PKIMessage of a signed ProtectedPart: the request finished (or
// failed when the message cannot be built).
void pkimsgSignatureFinish(pkimRequestT *request, encoPacketT *protectedPart, encoPacketT *signature);

// --- Verification --------------------------------------------------------------

// The longest received message the unit reads.
inline constexpr uint32_t PKIMSG_RECEIVED_MAX = 32768;

// Where the parts of a received PKIMessage lie in its contiguous copy.
struct pkimsgParsedT {
    const uint8_t *header;          // whole elements (tag, length, content)
    uint32_t headerLength;
    const uint8_t *body;
    uint32_t bodyLength;
    const uint8_t *protection;      // [0] { BIT STRING }, nullptr when absent
    uint32_t protectionLength;
    const uint8_t *extraCerts;      // [1] { SEQUENCE OF Certificate }, nullptr when absent
    uint32_t extraCertsLength;
    const uint8_t *pvno;            // INTEGER content
    uint32_t pvnoLength;
    const uint8_t *protectionAlg;   // the AlgorithmIdentifier element
    uint32_t protectionAlgLength;
    const uint8_t *transactionId;   // OCTET STRING contents, nullptr when absent
    uint32_t transactionIdLength;
    const uint8_t *senderNonce;
    uint32_t senderNonceLength;
    const uint8_t *recipNonce;
    uint32_t recipNonceLength;
};
// Parses the contiguous message; nullptr when it is well formed as far as
// these fields go, else the refusal's trace text.
const char *pkimsgParse(const uint8_t *message, uint32_t length, pkimsgParsedT *parsed);
// ProtectedPart { header, body } of a parsed message into `buffer`; its
// length, 0 when it does not fit.
uint32_t pkimsgProtectedPartOf(const pkimsgParsedT &parsed, uint8_t *buffer, uint32_t size);
// The protection's bits (the BIT STRING's leading octet dropped); nullptr
// with the refusal's kind: 1 the element does not scan, 2 it is not [0].
const uint8_t *pkimsgProtectionBits(const pkimsgParsedT &parsed, uint32_t *length, uint32_t *failure);
// The password-based MAC check; 1 verified, 0 refused (traced).
uint32_t pkimsgMacVerify(const pkimRequestT *request, const pkimsgParsedT &parsed, const uint8_t *parameters,
                         uint32_t parametersLength);
// Starts the signature check by the first extra certificate; the request's
// continuation is called with the outcome, now or later.
void pkimsgSignatureVerify(pkimRequestT *request, const pkimsgParsedT &parsed);
// The outcome of a matched message to its continuation; a verified one
// keeps the answer's sender nonce for the Conf.
void pkimsgVerified(pkimRequestT *request, uint32_t result);
