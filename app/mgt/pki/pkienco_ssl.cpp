// The certificate database's services for SSL: a peer's certificate
// entered and validated on its behalf (the verdict relayed back later),
// the certificate of the unit's own key, and a certificate's public key.
#include <cstdio>
#include <cstring>

#include "pkicert.h"
#include "pkienco.h"
#include "pkipeer.h"
#include "pkix509.h"
#include "sslhs.h"
#include "utlsha1.h"

namespace {

// The location a peer's certificate is recorded with.
bool peerLocation_f(uint32_t moduleId, const pkiPeerAddressT *peer, pkiLocationT *location)
{
    *location = {};
    if (moduleId == PKI_PEER_MODULE_SSL)
        location->type = PKI_LOCATION_SSL;
    else if (moduleId == PKI_PEER_MODULE_ISAKMP)
        location->type = PKI_LOCATION_ISAKMP;
    else
        return false;
    if (peer == nullptr)
        return true;
    switch (peer->kind) {
    case PKI_PEER_ADDR_IPV4:
        location->addressType = PKI_ADDR_IPV4;
        location->address.ipv4 = peer->ipv4;
        break;
    case PKI_PEER_ADDR_IPV6:
        location->addressType = PKI_ADDR_IPV6;
        std::memcpy(location->address.ipv6, peer->ipv6, sizeof peer->ipv6);
        break;
    case PKI_PEER_ADDR_NAME:
    case PKI_PEER_ADDR_DN:
        if (peer->text == nullptr)
            break;
        location->addressType = peer->kind == PKI_PEER_ADDR_NAME ? PKI_ADDR_NAME : PKI_ADDR_DN;
        std::snprintf(location->address.text, sizeof location->address.text, "%.*s",
                      static_cast<int>(PKI_LOCATION_TEXT_MAX), peer->text);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace

uint32_t pkiCertPeerAdd(switchPktT *der, uint32_t moduleId, uint32_t requesterId, const pkiPeerAddressT *peer)
{
    pkiLocationT location;
    if (!peerLocation_f(moduleId, peer, &location)) {
        monoAppBufferChainFree(der);
        return PKI_PEER_NOT_ADDED;
    }
    char name[PKI_CERT_NAME_SIZE];
    std::snprintf(name, sizeof name, "u%u", pkiPeerCertNameCounter_g++);
    const uint32_t source = moduleId == PKI_PEER_MODULE_SSL ? PKI_CERT_SOURCE_SSL : PKI_CERT_SOURCE_UM_ISAKMP;
    const int32_t added =
        pkiCertAdd(name, der, PKI_CERT_TYPE_EE, 0, source, requesterId, &location, nullptr, 0, nullptr);
    if (added == 0 || added == -2)
        return PKI_PEER_NOT_ADDED;
    if (added == -1)
        return PKI_PEER_TRUSTED;
    return PKI_PEER_VALIDATING;
}

void pkiSslValidationResult(uint32_t result, uint32_t requester, uint32_t requesterId, uintptr_t /*argument*/,
                            pkiCertT *cert)
{
    if (requester != PKI_CERT_SOURCE_SSL)
        return;
    sslCertificateResult(requesterId, result == 1 ? 1 : 0, cert);
}

const switchPktT *pkiCertFindByKey(const encoKeyRsaBodyT *key, uint32_t keyKind)
{
    if (keyKind != PKI_CERT_KEY_KIND_RSA || key == nullptr)
        return nullptr;
    uint8_t fingerprint[UTL_SHA1_DIGEST_SIZE];
    utlSha1Digest(reinterpret_cast<const uint8_t *>(key), PKI_X509_RSA_KEY_RECORD_SIZE, fingerprint);
    const pkiCertT *cert =
        pkiCertFindTrusted(PKI_CRTDB_BY_KEY_FINGERPRINT, reinterpret_cast<uintptr_t>(fingerprint));
    return cert != nullptr ? cert->der : nullptr;
}

uint32_t pkiCertPublicKeyGet(const switchPktT *der, encoKeyRsaBodyT *key, uint32_t *algorithm)
{
    if (der == nullptr || key == nullptr || algorithm == nullptr)
        return 0;
    pkiX509T *handle = pkiX509CertParse(der);
    if (handle == nullptr)
        return 0;
    uint32_t index = 0;
    const uint32_t read =
        pkiX509PublicKeyAlgGet(handle, &index) == 1 && pkiX509PublicKeyGet(handle, key, index) == 1 ? 1 : 0;
    pkiX509CertFree(handle);
    if (read == 1)
        *algorithm = index;
    return read;
}

const switchPktT *pkiCertDerGet(const char *name)
{
    if (name == nullptr)
        return nullptr;
    const pkiCertT *cert = pkiCertFind(name);
    return cert != nullptr ? cert->der : nullptr;
}
