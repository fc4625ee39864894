// RSA work of the key exchange and the RSA login on the engine's utility
// path: the key numbers as protocol bytes, the session identifier, and the
// one-off RSA jobs with a copy of a stored key. A job's input packet
// carries the session's cookie in its first two user words, so that a
// completion finds the session it was started for: a session freed while
// its job ran, or a new session in the same slot, does not match.
#include <cstring>

#include "encorsa.h"
#include "mono.h"
#include "sshint.h"
#include "sshkexint.h"
#include "utl_memory.h"
#include "utlmd5.h"

namespace {

// The utility jobs' channel values.
constexpr uint32_t RSA_JOB_DATA_MAX = 1584;
constexpr uint32_t RSA_JOB_OVERHEAD = 16;

}  // namespace

uint32_t sshRsaNumberBytes(const uint32_t *words, uint32_t count, uint8_t *out, uint32_t size)
{
    uint32_t length = 0;
    for (uint32_t index = count; index-- > 0;) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            const auto byte = static_cast<uint8_t>(words[index] >> shift);
            if (length == 0 && byte == 0)
                continue;
            if (length == size)
                return 0;
            out[length++] = byte;
        }
    }
    return length;
}

uint32_t sshRsaBodyModulusBytes(const encoKeyRsaBodyT *key, uint8_t *out, uint32_t size)
{
    if (key->nCount > ENCO_KEY_RSA_WORDS)
        return 0;
    return sshRsaNumberBytes(key->n, key->nCount, out, size);
}

uint32_t sshKexSessionId(const encoKeyRsaBodyT *host, const encoKeyRsaBodyT *server, const uint8_t cookie[8],
                         uint8_t out[16])
{
    uint8_t modulus[ENCO_KEY_RSA_WORDS * 4];
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context;
    utlMd5Init(&context);
    const uint32_t hostLength = sshRsaBodyModulusBytes(host, modulus, sizeof modulus);
    if (hostLength == 0)
        return 0;
    utlMd5Update(&context, modulus, hostLength);
    const uint32_t serverLength = sshRsaBodyModulusBytes(server, modulus, sizeof modulus);
    if (serverLength == 0) {
        utlMd5Final(digest, &context);
        return 0;
    }
    utlMd5Update(&context, modulus, serverLength);
    utlMd5Update(&context, cookie, SSH_COOKIE_BYTES);
    utlMd5Final(digest, &context);
    std::memcpy(out, digest, sizeof digest);
    return 1;
}

uint32_t sshRsaJobStart(sshSessionT *session, const encoKeyRsaBodyT *key, uint32_t mode, uint32_t operation,
                        const uint8_t *data, uint32_t length, uint32_t mark, encoCallbackT done)
{
    if (length == 0 || length > RSA_JOB_DATA_MAX)
        return 0;
    // The RSA configuration takes this buffer and clears it when the job's
    // configuration ends. Jobs come from what the wire asks for: an empty
    // pool refuses the job.
    auto *copy = static_cast<uint8_t *>(monoAppBufferTryGet());
    encoPacketT *packet = copy != nullptr ? encoPacketTryGet(0) : nullptr;
    if (packet == nullptr) {
        if (copy != nullptr)
            monoAppBufferFree(copy);
        return 0;
    }
    std::memcpy(copy, key, sizeof *key);
    std::memcpy(packet->data, data, length);
    packet->length = static_cast<uint16_t>(length);
    packet->totalLength = length;
    std::memcpy(packet->user, session->cookie, SSH_COOKIE_BYTES);
    packet->user[2] = mark;

    encoChannelConfigT request{};
    request.user = SSH_MODULE_ID;
    request.userId = session->number;
    request.maxDataLength = RSA_JOB_DATA_MAX;
    request.overhead = RSA_JOB_OVERHEAD;
    request.channelType = operation;
    request.callback = done;
    request.processId = ENCO_PROCESS_RSA;
    const encoRsaRequestT part{mode, copy};
    std::memcpy(request.process, &part, sizeof part);
    if (encoUtilityCode(&request, packet, nullptr) == 1)
        return 1;
    UtlMemWipe(copy, ENCO_KEY_RECORD_BYTES);
    monoAppBufferFree(copy);
    encoPacketChainFree(packet);
    return 0;
}

sshSessionT *sshRsaJobSession(uint32_t userId, const encoPacketT *input)
{
    sshSessionT *session = sshSessionGet(userId);
    if (session == nullptr || input == nullptr || std::memcmp(input->user, session->cookie, SSH_COOKIE_BYTES) != 0)
        return nullptr;
    return session;
}

void sshHandedFree(encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    for (encoPacketT *packet : {input, output}) {
        for (encoPacketT *buffer = packet; buffer != nullptr; buffer = buffer->next)
            UtlMemWipe(buffer->data, buffer->length);
        encoPacketChainFree(packet);
    }
    encoParamFree(param);
}
