// The client's key exchange: the server's public-key message (key sizes,
// cipher, method, known host), the session key drawn and the session's
// channel attached with it, then the key encrypted by two RSA jobs on the
// engine's utility path (server key, then host key) and sent as
// CMSG_SESSION_KEY.
#include <cstring>

#include "enco.h"
#include "encorsa.h"
#include "mono.h"
#include "sshcliint.h"
#include "sshkexint.h"
#include "tty.h"
#include "utlbn.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlrandom.h"
#include "utlstr.h"

namespace {


// A key of the message: bit count, exponent and modulus. 1 when the fields
// are there, the numbers fit the store's words and the modulus has about
// the bits the count claims.
bool keyRead_f(sshReaderT *reader, encoKeyRsaBodyT *key, uint32_t *bits)
{
    uint8_t *e = nullptr;
    uint8_t *n = nullptr;
    uint32_t eLength = 0;
    uint32_t nLength = 0;
    uint32_t eBits = 0;
    uint32_t nBits = 0;
    if (sshReadU32(reader, bits) == 0 || sshReadMpint(reader, &e, &eLength, &eBits) == 0 ||
        sshReadMpint(reader, &n, &nLength, &nBits) == 0)
        return false;
    while (eLength > 0 && e[0] == 0) {
        ++e;
        --eLength;
    }
    while (nLength > 0 && n[0] == 0) {
        ++n;
        --nLength;
    }
    if (eLength == 0 || nLength == 0 || eLength > ENCO_KEY_RSA_WORDS * 4 || nLength > ENCO_KEY_RSA_WORDS * 4)
        return false;
    std::memset(key, 0, sizeof *key);
    key->imported = 1;
    key->eCount = utlBnFromBytes(e, eLength, key->e);
    key->nCount = utlBnFromBytes(n, nLength, key->n);
    // The modulus's real size must agree with the count the checks use.
    uint32_t top = n[0];
    uint32_t realBits = (nLength - 1) * 8;
    while (top != 0) {
        ++realBits;
        top >>= 1;
    }
    return realBits + 32 > (*bits & ~31u) && realBits <= *bits + 32;
}

// Ends the exchange on the client's side: no cipher, the keys freed, the
// server told why.
void refuse_f(sshSessionT *session, const char *reason)
{
    session->cipher = SSH_CIPHER_NONE;
    sshCliKeysFree(session);
    sshDisconnect(session, reason);
}

void encryptDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param);

uint32_t encrypt_f(sshSessionT *session, const encoKeyRsaBodyT *key, const uint8_t *data, uint32_t length)
{
    return sshRsaJobStart(session, key, ENCO_RSA_MODE_PUBLIC, ENCO_OP_ENCODE, data, length, 0, encryptDone_f);
}

// CMSG_SESSION_KEY: cipher, cookie, the doubly encrypted key as an mpint
// and four zero bytes of protocol flags.
void sessionKeySend_f(sshSessionT *session, const encoPacketT *encrypted)
{
    encoPacketT *buffer = sshPacketBufferGet();
    const bool built = sshPutU8(buffer, static_cast<uint8_t>(session->cipher)) != 0 &&
                       sshPutBytes(buffer, session->cookie, sizeof session->cookie) != 0 &&
                       sshPutMpint(buffer, encrypted->data, encrypted->length) != 0 && sshPutU32(buffer, 0) != 0;
    sshCliKeysFree(session);
    if (!built) {
        encoPacketChainFree(buffer);
        sshCount(session, &sshCountersT::encodeSKFail);
        return;
    }
    sshPacketSend(session, SSH_CMSG_SESSION_KEY, buffer);
    sshCount(session, &sshCountersT::txCMSGSessionKey);
    sshCount(session, &sshCountersT::encodeSKSuccess);
    session->protocolState = SSH_STATE_AUTHEN;
}

// A session key job is done: after the server key's the host key's
// follows on its result; after the host key's the message goes out. A
// completion whose session has gone, or that waits for no job, only frees.
void encryptDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param)
{
    sshSessionT *session = sshRsaJobSession(userId, input);
    const bool waiting = session != nullptr && session->serverRole == 0 &&
                         session->protocolState == SSH_STATE_STARTING && session->cliHostKey != nullptr;
    if (!waiting || event != ENCO_EVENT_ENCODE_DONE || output == nullptr) {
        sshHandedFree(input, output, param);
        if (waiting) {
            sshCount(session, &sshCountersT::encodeSKFail);
            sshCliKeysFree(session);
        }
        return;
    }
    sshHandedFree(input, nullptr, param);
    if (session->cliServerKey != nullptr) {
        // The server key's layer is on: the host key's goes round it.
        sshCount(session, &sshCountersT::encodeSKSuccess);
        utlMemZero(session->cliServerKey, sizeof *session->cliServerKey);
        monoAppBufferFree(session->cliServerKey);
        session->cliServerKey = nullptr;
        if (encrypt_f(session, session->cliHostKey, output->data, output->length) == 0) {
            sshCount(session, &sshCountersT::encodeSKFail);
            sshCliKeysFree(session);
        }
        sshHandedFree(nullptr, output, nullptr);
        return;
    }
    sessionKeySend_f(session, output);
    sshHandedFree(nullptr, output, nullptr);
}

}  // namespace

void sshCliPublicKey(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxSMSGPublicKey);
    if (session->serverRole != 0 || session->protocolState != SSH_STATE_STARTING || session->cliHostKey != nullptr)
        return;
    encoKeyRsaBodyT *server = static_cast<encoKeyRsaBodyT *>(monoAppBufferGet());
    encoKeyRsaBodyT *host = static_cast<encoKeyRsaBodyT *>(monoAppBufferGet());
    session->cliServerKey = server;
    session->cliHostKey = host;
    uint32_t serverBits = 0;
    uint32_t hostBits = 0;
    uint32_t flags = 0;
    uint32_t ciphers = 0;
    uint32_t auths = 0;
    const bool read = sshReadBytes(message, session->cookie, sizeof session->cookie) != 0 &&
                      keyRead_f(message, server, &serverBits) && keyRead_f(message, host, &hostBits) &&
                      sshReadU32(message, &flags) != 0 && sshReadU32(message, &ciphers) != 0 &&
                      sshReadU32(message, &auths) != 0;
    if (!read || sshCliKeySizesGood(hostBits, serverBits) == 0) {
        refuse_f(session, "RSA keys invalid");
        return;
    }
    const uint32_t cipher = sshCliCipherChoose(ciphers, encoProcessAvailable(ENCO_PROCESS_DES),
                                               encoProcessAvailable(ENCO_PROCESS_3DES));
    if (cipher == SSH_CIPHER_NONE) {
        refuse_f(session, "cipher not available");
        return;
    }
    if ((auths & (1u << session->method)) == 0) {
        refuse_f(session, "authentication not available");
        return;
    }
    char peer[SSH_PEER_TEXT_BYTES];
    sshPeerAddressFormat(session, peer, sizeof peer);
    peer[ENCO_KEY_DESCRIPTION_MAX] = 0;
    uint32_t storedId = 0;
    const sshCliHostT known = sshCliHostLookup(host, peer, session->family, session->address, &storedId);
    const uint32_t origin = session->originTty & 0xFFFF;
    if (known == SSH_CLI_HOST_CHANGED) {
        // Another key than the one stored for this server: refused, and
        // ssh.key is left as it is.
        ttyPromptModeSet(session->originTty, TTY_PROMPT_RESTORE);
        utlPrint(static_cast<utlPrintHandleT>(origin),
                 "\r\nSSH. Host key of %s differs from stored key %u - connection refused\r\n", peer, storedId);
        refuse_f(session, "host key not recognised");
        return;
    }
    if (known == SSH_CLI_HOST_UNKNOWN) {
        sshCliHostKeySave(host, peer, session->family, session->address, origin);
        ttyPromptModeSet(session->originTty, TTY_PROMPT_RESTORE);
        utlPrint(static_cast<utlPrintHandleT>(origin), "\r\n%s\r\n",
                 utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SSH_MODULE_ID, SSH_MSG_HOSTKEY_SAVED)));
        session->lastError = SSH_MSG_HOSTKEY_SAVED;
        refuse_f(session, "host key not recognised");
        return;
    }
    auto *key = static_cast<uint8_t *>(monoAppBufferGet());
    utlRandomBytesGet(key, SSH_CLI_SESSION_KEY_BYTES);
    session->cliSessionKey = key;
    session->cipher = cipher;
    if (sshChannelAttach(session, key) == 0)
        sshCliKeysFree(session);
}

// The channel runs with the session key: the key, its first half XORed
// with the session identifier, is encrypted with the server key first.
void sshCliChannelReady(sshSessionT *session)
{
    if (session->cliSessionKey == nullptr || session->cliServerKey == nullptr || session->cliHostKey == nullptr)
        return;
    sshKexSessionId(session->cliHostKey, session->cliServerKey, session->cookie, session->sessionId);
    uint8_t *key = session->cliSessionKey;
    for (uint32_t i = 0; i < sizeof session->sessionId; ++i)
        key[i] ^= session->sessionId[i];
    const uint32_t started = encrypt_f(session, session->cliServerKey, key, SSH_CLI_SESSION_KEY_BYTES);
    utlMemZero(key, SSH_CLI_SESSION_KEY_BYTES);
    if (started == 0) {
        sshCount(session, &sshCountersT::encodeSKFail);
        sshCliKeysFree(session);
    }
}
