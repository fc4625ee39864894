// The server's half of the key exchange: the public-key message with the
// server key, the host key and the cookie, then the client's session key,
// which two RSA decryptions on the engine open (the host key's outer layer,
// then the server key's), before the session's cipher channel is attached
// with it. While a decryption runs the session reads nothing.
#include <cstring>

#include "encorsa.h"
#include "sshint.h"
#include "sshkexint.h"
#include "utl_memory.h"

namespace {

// Which layer a session-key job opens, in the job's third user word.
constexpr uint32_t LAYER_HOST = 1;
constexpr uint32_t LAYER_SERVER = 2;

// A key as the public-key message carries it: bits, exponent, modulus.
uint32_t keyPut_f(encoPacketT *buffer, const encoKeyRsaBodyT &key)
{
    uint8_t bytes[ENCO_KEY_RSA_WORDS * 4];
    if (key.nCount == 0 || key.nCount > ENCO_KEY_RSA_WORDS || key.eCount > ENCO_KEY_RSA_WORDS)
        return 0;
    if (sshPutU32(buffer, 32 * key.nCount) == 0)
        return 0;
    uint32_t length = sshRsaNumberBytes(key.e, key.eCount, bytes, sizeof bytes);
    if (sshPutMpint(buffer, bytes, length) == 0)
        return 0;
    length = sshRsaNumberBytes(key.n, key.nCount, bytes, sizeof bytes);
    return sshPutMpint(buffer, bytes, length);
}

// The key, or null (counted) when it is missing or holds no private key.
encoKeyRecordT *privateKeyRead_f(sshSessionT *session, uint32_t keyId)
{
    encoKeyRecordT *record = sshKeyRead(keyId);
    if (record != nullptr && record->type == ENCO_KEY_TYPE_RSA_PRIVATE)
        return record;
    sshKeyFree(record);
    if (keyId == sshServer_g.hostKeyId)
        sshCount(session, &sshCountersT::getHostKeyFail);
    else
        sshCount(session, &sshCountersT::getServerKeyFail);
    return nullptr;
}

// The session key could not be had: the client is told, the session ends
// and reads nothing more.
void sessionKeyFail_f(sshSessionT *session)
{
    session->rxEnabled = 0;
    sshAnswerSend(session, SSH_SMSG_FAILURE);
    sshCount(session, &sshCountersT::decodeSKFail);
    sshConnectionClose(session);
}

void decodeDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                  encoPacketT *param);

// One layer's decryption with the stored key.
void layerStart_f(sshSessionT *session, uint32_t keyId, uint32_t layer, const uint8_t *data, uint32_t length)
{
    encoKeyRecordT *record = privateKeyRead_f(session, keyId);
    if (record == nullptr) {
        sessionKeyFail_f(session);
        return;
    }
    session->rxEnabled = 0;
    const uint32_t started = sshRsaJobStart(session, &record->body.rsa, ENCO_RSA_MODE_PRIVATE, ENCO_OP_DECODE, data,
                                            length, layer, decodeDone_f);
    sshKeyFree(record);
    if (started == 0)
        sessionKeyFail_f(session);
}

// The opened session key: the identifier of the exchange, the key the
// client meant, and the channel that enciphers from now on.
void sessionKeyTake_f(sshSessionT *session, uint8_t (&key)[SSH_SESSION_KEY_BYTES])
{
    encoKeyRecordT *host = privateKeyRead_f(session, sshServer_g.hostKeyId);
    encoKeyRecordT *server = host != nullptr ? privateKeyRead_f(session, sshServer_g.serverKeyId) : nullptr;
    const uint32_t made =
        server != nullptr && sshKexSessionId(&host->body.rsa, &server->body.rsa, session->cookie, session->sessionId);
    sshKeyFree(host);
    sshKeyFree(server);
    if (made == 0) {
        sessionKeyFail_f(session);
        return;
    }
    for (uint32_t index = 0; index < SSH_SESSION_ID_BYTES; ++index)
        key[index] ^= session->sessionId[index];
    sshCount(session, &sshCountersT::decodeSKSuccess);
    sshChannelAttach(session, key);
}

void decodeDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                  encoPacketT *param)
{
    sshSessionT *session = sshRsaJobSession(userId, input);
    // A disconnect begun while the job ran (the login timer) stands.
    if (session == nullptr || session->serverRole == 0 || session->protocolState != SSH_STATE_STARTING ||
        session->disconnecting != 0) {
        sshHandedFree(input, output, param);
        return;
    }
    const uint32_t layer = input->user[2];
    const uint32_t length = output != nullptr ? encoPacketLength(output) : 0;
    if (event != ENCO_EVENT_DECODE_DONE || length == 0 || length > output->length) {
        sshHandedFree(input, output, param);
        sessionKeyFail_f(session);
        return;
    }
    if (length > SSH_SESSION_KEY_BYTES) {
        // The outer layer is open; the server key's layer is inside. The
        // server key's own result must be the key itself.
        if (layer == LAYER_HOST)
            layerStart_f(session, sshServer_g.serverKeyId, LAYER_SERVER, output->data, length);
        else
            sessionKeyFail_f(session);
        sshHandedFree(input, output, param);
        return;
    }
    // A key with leading zero bytes arrives shorter, as a number would.
    uint8_t key[SSH_SESSION_KEY_BYTES] = {};
    std::memcpy(key + SSH_SESSION_KEY_BYTES - length, output->data, length);
    sshHandedFree(input, output, param);
    sessionKeyTake_f(session, key);
    UtlMemWipe(key, sizeof key);
}

}  // namespace

void sshKexPublicKeySend(sshSessionT *session)
{
    encoKeyRecordT *server = privateKeyRead_f(session, sshServer_g.serverKeyId);
    encoKeyRecordT *host = server != nullptr ? privateKeyRead_f(session, sshServer_g.hostKeyId) : nullptr;
    encoPacketT *buffer = host != nullptr ? sshPacketBufferGet() : nullptr;
    const uint32_t built = buffer != nullptr && sshPutBytes(buffer, session->cookie, SSH_COOKIE_BYTES) &&
                           keyPut_f(buffer, server->body.rsa) && keyPut_f(buffer, host->body.rsa) &&
                           sshPutU32(buffer, sshServer_g.protocolFlags) && sshPutU32(buffer, sshServer_g.ciphersMask) &&
                           sshPutU32(buffer, sshServer_g.authsMask);
    sshKeyFree(server);
    sshKeyFree(host);
    if (built == 0) {
        encoPacketChainFree(buffer);
        session->rxEnabled = 0;
        sshConnectionClose(session);
        return;
    }
    sshPacketSend(session, SSH_SMSG_PUBLIC_KEY, buffer);
    sshCount(session, &sshCountersT::txSMSGPublicKey);
    session->protocolState = SSH_STATE_STARTING;
}

void sshKexSessionKey(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxCMSGSessionKey);
    // Only once, on the server, after the public key: a second one that
    // came in the same read as the first finds the cipher taken.
    if (session->serverRole == 0 || session->protocolState != SSH_STATE_STARTING ||
        session->cipher != SSH_CIPHER_NONE || session->channel != SSH_CHANNEL_NONE)
        return;
    uint8_t cipher = 0;
    uint8_t cookie[SSH_COOKIE_BYTES];
    if (sshReadU8(message, &cipher) == 0) {
        sessionKeyFail_f(session);
        return;
    }
    session->cipher = cipher;
    if (cipher >= 32 || (sshServer_g.ciphersMask & (1u << cipher)) == 0) {
        session->cipher = SSH_CIPHER_NONE;
        sshDisconnect(session, "cipher not available");
        return;
    }
    if (sshReadBytes(message, cookie, sizeof cookie) == 0 || std::memcmp(cookie, session->cookie, sizeof cookie) != 0) {
        sshDisconnect(session, "invalid cookie");
        return;
    }
    uint8_t *encrypted = nullptr;
    uint32_t length = 0;
    uint32_t bits = 0;
    if (sshReadMpint(message, &encrypted, &length, &bits) == 0) {
        sessionKeyFail_f(session);
        return;
    }
    layerStart_f(session, sshServer_g.hostKeyId, LAYER_HOST, encrypted, length);
}
