// The signature check of fetched lists. Neither HTTP nor LDAP protects a
// list on its way, so a fetched list is put in force only once its
// signature verifies, on the engine, with the key of a TRUSTED certificate
// of its issuer. Until then the record is NOTVALIDATED and the list in
// force before stays in force; a list whose issuer has no TRUSTED
// certificate yet waits for one (crliCertTrusted).
#include <cstring>

#include "encokey.h"
#include "mono.h"
#include "pkicrli.h"
#include "pkicrliint.h"
#include "pkienco.h"
#include "pkix509.h"

namespace {

// Bytes of list data put into one engine buffer.
constexpr uint32_t PACKET_CHUNK_f = 1024;

uint32_t nextReference_f = 0;

uint32_t referenceNext_f()
{
    if (++nextReference_f == 0)
        nextReference_f = 1;
    return nextReference_f;
}

struct issuerSearchT {
    const utlAsn1DnAttrT *issuer;
    uint32_t skip;
    const pkiCertT *found;
};

void issuerVisit_f(void *entry, uintptr_t argument)
{
    auto *search = reinterpret_cast<issuerSearchT *>(argument);
    const auto *cert = static_cast<const pkiCertT *>(entry);
    if (cert == nullptr || search->found != nullptr || cert->state != PKI_CERT_STATE_TRUSTED ||
        pkiCrtdbMatch(cert, PKI_CRTDB_BY_SUBJECT, reinterpret_cast<uintptr_t>(search->issuer)) == 0)
        return;
    if (search->skip == 0)
        search->found = cert;
    else
        --search->skip;
}

// The n-th (from 0, newest first) TRUSTED certificate whose subject is the
// issuer. A walk without the database's cursor, so that a caller of the
// database that is itself walking it is not disturbed.
const pkiCertT *trustedIssuer_f(const utlAsn1DnAttrT *issuer, uint32_t skip)
{
    issuerSearchT search{issuer, skip, nullptr};
    pkiCrtdbTraverse(issuerVisit_f, reinterpret_cast<uintptr_t>(&search));
    return search.found;
}

// `length` bytes of the chain from `offset` as an engine packet chain;
// nullptr when the chain ends first or the pool is short.
encoPacketT *packetCopy_f(const switchPktT *chain, uint32_t offset, uint32_t length)
{
    encoPacketT *first = nullptr;
    encoPacketT *last = nullptr;
    for (uint32_t done = 0; done < length;) {
        const uint32_t chunk = length - done < PACKET_CHUNK_f ? length - done : PACKET_CHUNK_f;
        encoPacketT *packet = encoPacketTryGet(0);
        if (packet == nullptr || pkiX509ChainCopy(packet->data, chain, offset + done, chunk) == 0) {
            if (packet != nullptr)
                encoPacketChainFree(packet);
            if (first != nullptr)
                encoPacketChainFree(first);
            return nullptr;
        }
        packet->length = static_cast<uint16_t>(chunk);
        if (first == nullptr)
            first = packet;
        else
            last->next = packet;
        last = packet;
        done += chunk;
    }
    if (first != nullptr)
        first->totalLength = length;
    return first;
}

// The to-be-signed part and the signature value of a list, as the engine
// takes them; 0 when the list does not give them.
uint32_t signedParts_f(switchPktT *der, encoPacketT **tbs, encoPacketT **signature)
{
    pkiX509T *parsed = pkiX509CrlParse(der);
    if (parsed == nullptr)
        return 0;
    uint32_t tbsOffset = 0;
    uint32_t tbsLength = 0;
    uint8_t value[PKI_X509_SIGNATURE_MAX];
    uint32_t valueLength = 0;
    const uint32_t found = pkiX509CrlTbsGet(parsed, &tbsOffset, &tbsLength) != 0 &&
                           pkiX509CrlSignatureGet(parsed, value, &valueLength) != 0 && valueLength != 0 &&
                           valueLength <= PKI_X509_SIGNATURE_MAX;
    pkiX509CrlFree(parsed);
    if (found == 0)
        return 0;
    *tbs = packetCopy_f(der, tbsOffset, tbsLength);
    if (*tbs == nullptr)
        return 0;
    *signature = encoPacketTryGet(0);
    if (*signature == nullptr) {
        encoPacketChainFree(*tbs);
        return 0;
    }
    memcpy((*signature)->data, value, valueLength);
    (*signature)->length = static_cast<uint16_t>(valueLength);
    (*signature)->totalLength = valueLength;
    return 1;
}

// The certificate's RSA public key in a pool buffer laid out as the
// engine's key body, as pkiEncoVerifySignature takes it; nullptr when the
// certificate has none.
uint8_t *keyBufferOf_f(const pkiCertT *cert)
{
    auto *key = static_cast<uint8_t *>(monoAppBufferTryGet());
    if (key == nullptr)
        return nullptr;
    memset(key, 0, sizeof(encoKeyRsaBodyT));
    pkiX509T *parsed = pkiX509CertParse(cert->der);
    uint32_t algorithm = 0;
    const bool got = parsed != nullptr && pkiX509PublicKeyAlgGet(parsed, &algorithm) != 0 &&
                     pkiX509PublicKeyGet(parsed, reinterpret_cast<encoKeyRsaBodyT *>(key), algorithm) != 0;
    if (parsed != nullptr)
        pkiX509CertFree(parsed);
    if (!got) {
        monoAppBufferFree(key);
        return nullptr;
    }
    return key;
}

// Puts the checked candidate in force and lets the certificate database
// look at once for certificates the new list revokes.
void candidatePromote_f(pkiCrlT *crl)
{
    crliListClear(crl, &crl->inForce);
    crl->inForce = crl->candidate;
    crl->candidate = {};
    crl->checkReference = 0;
    ++pkiCrliCounters_g.checkGood;
    crliTraceInfo(" checkGood: name %s", crl->name);
    if (crl->state == PKI_CRL_STATE_NOTVALIDATED)
        crliStateSet(crl, PKI_CRL_STATE_UPTODATE);
    pkiCertValidityCheckNow();
}

void checkDone_f(uint32_t reference, uint32_t result, encoPacketT *tbs, encoPacketT *signature)
{
    if (tbs != nullptr)
        encoPacketChainFree(tbs);
    if (signature != nullptr)
        encoPacketChainFree(signature);
    pkiCrlT *crl = crliFindByCheck(reference);
    if (crl == nullptr || crl->candidate.der == nullptr) {
        ++pkiCrliCounters_g.checkStale;
        crliTraceError(" checkStale: ref %u", reference);
        return;
    }
    crl->checkReference = 0;
    if (result != 0) {
        candidatePromote_f(crl);
        return;
    }
    // Another TRUSTED certificate of the same subject may hold the key.
    ++crl->issuersTried;
    crliCandidateCheck(crl);
}

}  // namespace

void crliCandidateCheck(pkiCrlT *crl)
{
    for (;;) {
        const pkiCertT *issuer = trustedIssuer_f(crl->candidate.issuer, crl->issuersTried);
        if (issuer == nullptr) {
            if (crl->issuersTried == 0) {
                // Kept: a certificate of the issuer may become TRUSTED.
                ++pkiCrliCounters_g.checkNoTrustedIssuer;
                crliTraceError(" checkNoTrustedIssuer: name %s", crl->name);
                return;
            }
            ++pkiCrliCounters_g.checkBadSignature;
            crliTraceError(" checkBadSignature: name %s", crl->name);
            crliListClear(crl, &crl->candidate);
            return;
        }
        uint8_t *key = keyBufferOf_f(issuer);
        if (key == nullptr) {
            ++crl->issuersTried;
            continue;
        }
        encoPacketT *tbs = nullptr;
        encoPacketT *signature = nullptr;
        if (signedParts_f(crl->candidate.der, &tbs, &signature) == 0) {
            monoAppBufferFree(key);
            ++pkiCrliCounters_g.checkStartFail;
            crliTraceError(" checkStartFail: name %s", crl->name);
            crliListClear(crl, &crl->candidate);
            return;
        }
        crl->checkReference = referenceNext_f();
        if (pkiEncoVerifySignature(tbs, crl->checkReference, checkDone_f, key, crl->candidate.signatureAlg,
                                   signature) == 0) {
            crl->checkReference = 0;
            encoPacketChainFree(tbs);
            encoPacketChainFree(signature);
            monoAppBufferFree(key);
            ++pkiCrliCounters_g.checkStartFail;
            crliTraceError(" checkStartFail: name %s sigalg %u", crl->name, crl->candidate.signatureAlg);
            crliListClear(crl, &crl->candidate);
            return;
        }
        crliTraceInfo(" checkStarted: name %s with %s", crl->name, issuer->name);
        return;
    }
}

void crliCertTrusted(const pkiCertT *cert)
{
    if (pkiCrliList_g == nullptr || cert == nullptr || cert->subject == nullptr)
        return;
    utlListIterT iter{};
    utlListIterInit(&iter, pkiCrliList_g);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        auto *crl = reinterpret_cast<pkiCrlT *>(item);
        if (crl->candidate.der == nullptr || crl->checkReference != 0 || crl->issuersTried != 0)
            continue;
        if (utlAsn1DnCompare(crl->candidate.issuer, cert->subject) != 0)
            crliCandidateCheck(crl);
    }
}
