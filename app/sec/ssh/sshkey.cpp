// The server's keys from the engine's key store: each read afresh into a
// pool buffer and wiped before the buffer goes back, and the rules the host
// and server keys must meet before the server takes them.
#include "encokey.h"
#include "mono.h"
#include "sshint.h"
#include "sshkeyint.h"
#include "utl_memory.h"
#include "utlmsg.h"

namespace {

// A private key of the store within the sizes, with its bits; null when
// missing, of another type or outside them.
encoKeyRecordT *privateKeyRead_f(uint32_t keyId, uint32_t bitsMin, uint32_t bitsMax, uint32_t *bits)
{
    encoKeyRecordT *key = sshKeyRead(keyId);
    if (key == nullptr)
        return nullptr;
    *bits = sshKeyBits(key);
    if (key->type != ENCO_KEY_TYPE_RSA_PRIVATE || *bits < bitsMin || *bits > bitsMax) {
        sshKeyFree(key);
        return nullptr;
    }
    return key;
}

void refused_f(uint32_t handle, uint32_t number)
{
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, number));
}

}  // namespace

encoKeyRecordT *sshKeyRead(uint32_t keyId)
{
    // Logins ask for keys: an empty pool answers "missing", not a trap.
    auto *key = static_cast<encoKeyRecordT *>(monoAppBufferTryGet());
    if (key == nullptr)
        return nullptr;
    if (encoUserKeyGet(keyId, key) != 0)
        return key;
    sshKeyFree(key);
    return nullptr;
}

void sshKeyFree(encoKeyRecordT *key)
{
    if (key == nullptr)
        return;
    // The whole record, private parts and all.
    UtlMemWipe(key, sizeof *key);
    monoAppBufferFree(key);
}

uint32_t sshKeyBits(const encoKeyRecordT *key) { return 32 * key->body.rsa.nCount; }

uint32_t sshServerKeysSet(uint32_t handle, uint32_t hostKey, uint32_t serverKey, uint32_t lifetime)
{
    uint32_t hostBits = 0;
    encoKeyRecordT *host = privateKeyRead_f(hostKey, SSH_HOST_KEY_BITS_MIN, SSH_HOST_KEY_BITS_MAX, &hostBits);
    if (host == nullptr) {
        refused_f(handle, SSH_MSG_HOSTKEY_INVALID);
        sshCount(nullptr, &sshCountersT::getHostKeyFail);
        return 0;
    }
    sshKeyFree(host);
    uint32_t serverBits = 0;
    encoKeyRecordT *server =
        privateKeyRead_f(serverKey, SSH_SERVER_KEY_BITS_MIN, SSH_SERVER_KEY_BITS_MAX, &serverBits);
    if (server == nullptr) {
        refused_f(handle, SSH_MSG_SERVERKEY_INVALID);
        sshCount(nullptr, &sshCountersT::getServerKeyFail);
        return 0;
    }
    sshKeyFree(server);
    if (serverBits > hostBits - SSH_KEY_BITS_GAP) {
        refused_f(handle, SSH_MSG_HOSTKEY_128);
        return 0;
    }
    sshServer_g.hostKeyId = hostKey;
    sshServer_g.hostKeyBits = hostBits;
    sshServer_g.serverKeyId = serverKey;
    sshServer_g.serverKeyBits = serverBits;
    sshServer_g.keyLifetime = lifetime;
    return 1;
}
