// Enrollment messages: the CMP PKIMessages the switch sends to a
// certification authority (initialization request IR, key update request
// KUR, confirmation Conf; pvno 1), the PKCS #10 certificate request of a
// manual enrollment, and the decoding and verification of the authority's
// answers.
//
// Builders and the verification work on a management request record
// (pkim.h). What they need of it beyond the operator's data lives in the
// request's `msg` field, a pkimsgWorkT, which only this unit reads and
// writes; the management unit zeroes it at creation and calls
// pkimsgWorkRelease when it releases the request.
//
// Signatures are engine jobs, so every builder and the verification of a
// signed answer end later, in a completion on the main loop that finds its
// request again by the transaction id; a request released meanwhile is
// noticed there and only the job's buffers are freed.
//
// Secret values, reference numbers, salts and derived MAC keys are never
// traced and are cleared from the stack and buffers once used.
#pragma once

#include <cstdint>

#include "enco.h"
#include "pkicert.h"
#include "utlpkt.h"

struct pkimRequestT;

// Status of a builder's completion.
inline constexpr uint32_t PKIMSG_BUILT = 0;
inline constexpr uint32_t PKIMSG_FAILED = 1;
// completion(status, request): status PKIMSG_BUILT means the message is in
// request->msg.outgoing.
using pkimsgDoneFnT = void (*)(uint32_t status, pkimRequestT *request);

// Result of a verification: 1 verified, 0 refused; request is the matched
// request or nullptr when none matched.
using pkimsgVerifyFnT = void (*)(uint32_t result, pkimRequestT *request);

// Body choice tags of a received PKIMessage (constructed bit cleared).
inline constexpr uint8_t PKIMSG_BODY_IP = 0x81;
inline constexpr uint8_t PKIMSG_BODY_KUP = 0x88;
inline constexpr uint8_t PKIMSG_BODY_ERROR = 0x97;

inline constexpr uint32_t PKIMSG_NONCE_SIZE = 16;
inline constexpr uint32_t PKIMSG_SALT_SIZE = 20;
inline constexpr uint32_t PKIMSG_KEY_ID_MAX = 64;
// The longest header a received message may have (tag, length and content).
inline constexpr uint32_t PKIMSG_HEADER_MAX = 2032;

// The unit's working state inside a request.
struct pkimsgWorkT {
    pkimsgDoneFnT done;          // builder's completion
    switchPktT *outgoing;        // the finished message (PKCS #10: DER, PEM or BASE64 text); the
                                 // caller takes it from here after PKIMSG_BUILT
    uint8_t senderKid[PKIMSG_KEY_ID_MAX];  // signature protection: the old certificate's key id
    uint32_t senderKidLength;
    uint8_t recipientNonce[PKIMSG_NONCE_SIZE];  // the last verified answer's senderNonce
    uint32_t recipientNonceSet;
    uint8_t answerNonce[PKIMSG_NONCE_SIZE];     // the senderNonce of the answer being verified

    // Verification of a received answer.
    switchPktT *received;        // the matched answer; freed by pkimsgWorkRelease or the caller
    uint8_t bodyTag;             // PKIMSG_BODY_* or another choice tag
    uint32_t protectionAlg;      // known-identifier index of protectionAlg
    pkimsgVerifyFnT verifyDone;  // continuation of a signature check in progress
    char signingCert[PKI_CERT_NAME_SIZE];  // name of the authority's certificate in the database
};

// Builders. Each calls done(status, request) exactly once, possibly before
// it returns.
void CreateIR(pkimRequestT *request, pkimsgDoneFnT done);
void CreateKUR(pkimRequestT *request, pkimsgDoneFnT done);
void CreateConf(pkimRequestT *request, pkimsgDoneFnT done);
// The CertificationRequest signed with the request's key pair, in the
// request's format (2 PEM, 3 BASE64, any other value DER).
void CreatePKCS10(pkimRequestT *request, pkimsgDoneFnT done);

// Decodes one received PKIMessage (the chain, taken in every case), finds
// its request by transaction id and verifies version, nonce and
// protection; calls done(result, request) exactly once, possibly later.
// After a match the chain is request->msg.received.
void DecodeAndVerify(switchPktT *received, pkimsgVerifyFnT done);
// The certificate database's verdict on the authority's certificate
// (requester MGMT_PROT; the requester argument of pkiCertAdd).
void DecodeAndVerifyCB(uint32_t transactionId, uint32_t result);
// The engine's verdict on the signature (pkiEncoVerifySignature's completion).
void DecodeAndVerifyCB2(uint32_t transactionId, uint32_t result, encoPacketT *tbs, encoPacketT *signature);

// `count` contiguous bytes from `offset` of the chain: a pointer into the
// chain when they lie in one buffer, else a copy in the unit's scratch
// buffer (valid until the next call); nullptr when the chain ends first or
// count exceeds the scratch buffer.
const uint8_t *pkiChainView(const switchPktT *chain, uint32_t offset, uint32_t count);

// Releases everything the unit holds for the request (work buffer,
// outgoing and received chains) and clears its key material.
void pkimsgWorkRelease(pkimRequestT *request);
// The extra-certificate name counter ("m%u") back to 0.
void pkimsgInit();
