// Renewal of the server key: every key-lifetime seconds while the server is
// enabled the engine generates a new RSA pair of the same size into the
// server key's number. Sessions in progress keep the key they read; later
// ones read the new key from the store.
#include <cstring>

#include "encokey.h"
#include "log.h"
#include "mono.h"
#include "sshint.h"
#include "sshkexint.h"
#include "sshkeyint.h"
#include "utl_memory.h"
#include "utlstr.h"

namespace {

constexpr char SERVER_KEY_DESCRIPTION[] = "SSH Server Key";
// The log's type MSG and its subtype INFO.
constexpr uint32_t LOG_TYPE_MSG = 21;
constexpr uint32_t LOG_SUBTYPE_INFO = 1;
constexpr uint16_t GENERATE_PRIORITY = 1;

// The generation's completion on the main loop: the new pair replaces the
// stored key while that number is still the server key's (a key the
// server no longer names is left alone); a failed generation leaves the
// key as it was.
void generated_f(uint32_t keyId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                 encoPacketT *param)
{
    if (event == ENCO_EVENT_ENCODE_DONE && keyId == sshServer_g.serverKeyId && output != nullptr &&
        output->next == nullptr && output->length == ENCO_KEY_GEN_PACKET) {
        auto *record = static_cast<encoKeyRecordT *>(monoAppBufferGet());
        utlMemZero(record, sizeof *record);
        std::memcpy(record, output->data, ENCO_KEY_GEN_PACKET);
        record->keyId = keyId;
        record->type = ENCO_KEY_TYPE_RSA_PRIVATE;
        record->digest = encoKeyDigest(record);
        encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, record, 0);
        sshKeyFree(record);
    }
    sshHandedFree(input, output, param);
}

// Asks the engine for a new server key; a refused request is dropped.
void generateStart_f()
{
    encoKeyRecordT request{};
    request.keyId = sshServer_g.serverKeyId;
    request.type = ENCO_KEY_TYPE_RSA_PRIVATE;
    request.keyLength = sshServer_g.serverKeyBits;
    std::memcpy(request.description, SERVER_KEY_DESCRIPTION, sizeof SERVER_KEY_DESCRIPTION);
    request.module = SSH_MODULE_ID;
    request.family = ENCO_KEY_FAMILY_IPV4;
    request.body.rsa.nCount = sshServer_g.serverKeyBits / 32;
    encoPacketT *packet = encoPacketGet(0);
    std::memcpy(packet->data, &request, ENCO_KEY_GEN_PACKET);
    packet->length = ENCO_KEY_GEN_PACKET;
    packet->priority = GENERATE_PRIORITY;
    if (encoKeyRsaGenerate(packet, sshServer_g.serverKeyId, generated_f) == 0)
        encoPacketChainFree(packet);
}

}  // namespace

void sshKeyTimerInit()
{
    // A module started again stops a renewal that was timed before.
    if (sshServer_g.regenerateTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&sshServer_g.regenerateTimer);
    utlTimerInit(&sshServer_g.regenerateTimer, UTL_TIMER_TICK_1S, sshServerKeyRegenerate, SSH_SESSION_TAG);
}

void sshKeyTimerStop() { utlTimerStop(&sshServer_g.regenerateTimer); }

void sshKeyTimerRestart()
{
    utlTimerStop(&sshServer_g.regenerateTimer);
    if (sshServer_g.keyLifetime == 0)
        return;
    utlTimerTimeoutSet(&sshServer_g.regenerateTimer, sshServer_g.keyLifetime);
    utlTimerStart(&sshServer_g.regenerateTimer);
}

void sshServerKeyRegenerate(uintptr_t argument)
{
    if (argument == SSH_SESSION_TAG) {
        generateStart_f();
        sshCount(nullptr, &sshCountersT::serverKeyReGenerated);
        logMessageGenerate("sshmain", __LINE__, SSH_MODULE_ID, LOG_TYPE_MSG, LOG_SUBTYPE_INFO, SSH_LOG_SEVERITY,
                           nullptr, 0, 0, "Started re-generation of SSH Server key");
    }
    sshKeyTimerRestart();
}
