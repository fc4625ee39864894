// The keys the SSL process's RSA work runs on (the connection's own key
// pair, the peer certificate's key, a new key packet for the server's
// temporary export key) and one RSA job through the RSA process.
#include <cstring>

#include "encorsa.h"
#include "encorsaint.h"
#include "encosslint.h"
#include "pkienco.h"

namespace {

// The key body's public part copied out of its buffer.
encoKeyRsaBodyT publicPart_f(const uint8_t *body)
{
    encoKeyRsaBodyT key{};
    std::memcpy(&key, body, ENCO_KEY_BODY_RSA_PUBLIC);
    return key;
}

}  // namespace

encoPacketT *encoSslKeyPacket()
{
    encoPacketT *packet = encoPacketTryGet(0);
    if (packet != nullptr) {
        std::memset(packet->data, 0, sizeof(encoKeyRsaBodyT));
        packet->length = sizeof(encoKeyRsaBodyT);
    }
    return packet;
}

bool encoSslLocalKey(const sslConnT *conn, encoSslKeyT *key)
{
    encoPacketT *buffer = sslConnKeyBuffer(conn);
    if (buffer == nullptr || buffer->data == nullptr || buffer->length < sizeof(encoKeyRsaBodyT))
        return false;
    uint32_t dCount = 0;
    std::memcpy(&dCount, buffer->data + offsetof(encoKeyRsaBodyT, dCount), sizeof dCount);
    if (dCount == 0)
        return false;
    *key = {buffer->data, nullptr};
    return true;
}

bool encoSslPeerKey(const sslConnT *conn, encoSslKeyT *key)
{
    if (conn->peerCertificate == nullptr)
        return false;
    encoPacketT *packet = encoSslKeyPacket();
    if (packet == nullptr)
        return false;
    encoKeyRsaBodyT publicKey{};
    uint32_t algorithm = 0;
    if (pkiCertPublicKeyGet(reinterpret_cast<const switchPktT *>(conn->peerCertificate), &publicKey, &algorithm) ==
            0 ||
        algorithm != PKI_X509_OID_RSA_ENCRYPTION) {
        encoParamFree(packet);
        return false;
    }
    std::memcpy(packet->data, &publicKey, ENCO_KEY_BODY_RSA_PUBLIC);
    *key = {packet->data, packet};
    return true;
}

uint32_t encoSslKeyBytes(const encoSslKeyT &key)
{
    const encoKeyRsaBodyT publicKey = publicPart_f(key.body);
    return encoRsaModulusBytes(&publicKey);
}

encoSslRsaOutcomeT encoSslRsaRun(uint32_t mode, const encoSslKeyT &key, uint32_t operation, encoPacketT *input,
                                 encoPacketT *output)
{
    encoChannelConfigT request{};
    request.user = SSL_MODULE_ID;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.processId = ENCO_PROCESS_RSA;
    const encoRsaRequestT part = {mode, key.body};
    std::memcpy(request.process, &part, sizeof part);
    void *config = nullptr;
    if (!encoSslSubConfigure(&request, &config)) {
        encoParamFree(key.owned);
        return ENCO_SSL_RSA_CONFIG_FAILED;
    }
    const bool good = encoSslSubJob(ENCO_PROCESS_RSA, operation, config, input, output, nullptr);
    // The connection's key pair outlives the configuration.
    if (key.owned == nullptr)
        static_cast<encoRsaConfigT *>(config)->key = nullptr;
    encoSslSubDestroy(ENCO_PROCESS_RSA, config);
    return good ? ENCO_SSL_RSA_DONE : ENCO_SSL_RSA_JOB_FAILED;
}
