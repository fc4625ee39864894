// Creating a key from the random pool: secret keys at once, RSA keys by a
// key generation on the engine, which keeps the creation in progress until
// its completion comes back on the main loop.
#include <cstring>
#include <initializer_list>

#include "encokeyint.h"
#include "encomsg.h"
#include "utlrandom.h"
#include "utlstr.h"

namespace {

// The RSA process's part of a key generation request.
struct rsaGenerateT {
    uint32_t mode;
    uint32_t reserved;
};
static_assert(sizeof(rsaGenerateT) <= ENCO_CONFIG_PROCESS_BYTES);

constexpr uint32_t GENERATE_USER = 75;
constexpr uint32_t GENERATE_MAX_DATA = 1540;
constexpr uint16_t GENERATE_PRIORITY = 1;

void creationEnd_f()
{
    encoKeyRecordFree(encoKeyStore_g.record);
    encoKeyStore_g = {};
}

// The generation's completion: the generated key written on flash under the
// id of the creation in progress and told to the session that started it;
// the creation ends either way. A completion whose creation has gone (the
// store was started again) only frees what it was handed.
void generated_f(uint32_t keyId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                 encoPacketT *param)
{
    const uint32_t handle = encoKeyStore_g.handle;
    const bool ours = encoKeyStore_g.creating != 0 && encoKeyStore_g.keyId == keyId;
    if (ours && event == ENCO_EVENT_ENCODE_DONE && output != nullptr && output->next == nullptr &&
        output->length == ENCO_KEY_GEN_PACKET) {
        encoKeyRecordT *record = encoKeyRecordGet();
        std::memcpy(record, output->data, ENCO_KEY_GEN_PACKET);
        record->keyId = keyId;
        record->type = ENCO_KEY_TYPE_RSA_PRIVATE;
        record->digest = encoKeyDigest(record);
        if (encoKeyFileWrite(record->keyId, ENCO_KEY_DEVICE_FLASH, record, handle) != 0)
            encoMsgInfo(handle, ENCO_MSG_KEY_GEN_DONE);
        else
            encoMsgError(handle, ENCO_MSG_KEY_CREATE_ERROR);
        encoKeyRecordFree(record);
    }
    if (ours)
        creationEnd_f();
    for (encoPacketT *packet : {input, output}) {
        for (encoPacketT *piece = packet; piece != nullptr; piece = piece->next)
            utlMemZero(piece->data, piece->length);
        encoPacketChainFree(packet);
    }
    encoParamFree(param);
}

void rsaStart_f(uint32_t handle, const encoKeyArgsT *args)
{
    if (args->length < ENCO_KEY_RSA_BITS_MIN || args->length > ENCO_KEY_RSA_BITS_MAX) {
        encoMsgError(handle, ENCO_MSG_KEY_BAD_LENGTH);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    encoKeyHeaderFill(record, args, ENCO_KEY_TYPE_RSA_PRIVATE);
    record->keyLength = args->length;
    record->body.rsa.nCount = (args->length + 31) / 32;
    encoPacketT *packet = encoPacketGet(0);
    std::memcpy(packet->data, record, ENCO_KEY_GEN_PACKET);
    packet->length = ENCO_KEY_GEN_PACKET;
    packet->priority = GENERATE_PRIORITY;
    encoKeyStore_g = {1, args->keyId, ENCO_KEY_TYPE_RSA_PRIVATE, record, handle};
    if (encoKeyRsaGenerate(packet, args->keyId, generated_f) == 0) {
        encoPacketChainFree(packet);
        creationEnd_f();
        encoMsgError(handle, ENCO_MSG_KEY_CREATE_ERROR);
        return;
    }
    encoMsgInfo(handle, ENCO_MSG_KEY_GEN_STARTED);
}

}  // namespace

uint32_t encoKeyRsaGenerate(encoPacketT *packet, uint32_t keyId, encoCallbackT callback)
{
    encoChannelConfigT request{};
    request.user = GENERATE_USER;
    request.userId = keyId;
    request.maxDataLength = GENERATE_MAX_DATA;
    request.overhead = 0;
    request.channelType = ENCO_OP_ENCODE;
    request.callback = callback;
    request.processId = ENCO_PROCESS_RSA;
    const rsaGenerateT generate{ENCO_RSA_MODE_KEYGEN, 0};
    std::memcpy(request.process, &generate, sizeof generate);
    return encoUtilityCode(&request, packet, nullptr);
}

void encoKeyCreateRandom(uint32_t handle, const encoKeyArgsT *args)
{
    if (encoKeyCreateRefused(handle, args->keyId) != 0)
        return;
    if (args->type == ENCO_KEY_TYPE_RSA_PRIVATE) {
        rsaStart_f(handle, args);
        return;
    }
    uint32_t length = encoKeySecretLength(args->type);
    if (args->type == ENCO_KEY_TYPE_GENERAL) {
        // A general secret is 2 to 64 bytes, whatever LENGTH allows.
        if (args->length < ENCO_KEY_GENERAL_MIN || args->length > ENCO_KEY_GENERAL_MAX) {
            encoMsgError(handle, ENCO_MSG_KEY_BAD_LENGTH);
            return;
        }
        length = args->length;
    }
    if (length == 0) {
        encoMsgError(handle, ENCO_MSG_KEY_TYPE);
        return;
    }
    encoKeyRecordT *record = encoKeyRecordGet();
    encoKeyHeaderFill(record, args, args->type);
    record->keyLength = length;
    utlRandomBytesGet(record->body.bytes, static_cast<uint16_t>(length));
    encoKeyCreatedWrite(handle, record);
    encoKeyRecordFree(record);
}
