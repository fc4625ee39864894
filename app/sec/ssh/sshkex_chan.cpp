// The session's cipher channel on the encryption engine, for server and
// client sessions alike: its configuration from the session key (single
// DES, or triple DES with three keys in inner CBC, chaining carried from
// packet to packet in each direction) and the engine's events on it.
#include <cstring>

#include "encodes.h"
#include "sshint.h"
#include "sshkexint.h"
#include "utl_memory.h"

namespace {

constexpr uint32_t CHANNEL_DATA_MAX = 16384;
constexpr uint32_t CHANNEL_OVERHEAD = 16;

// The session's channel ended or never came: nothing more can be sent.
void channelLost_f(sshSessionT *session)
{
    session->channelState = SSH_CHANNEL_STATE_NONE;
    session->channel = SSH_CHANNEL_NONE;
    sshConnectionClose(session);
}

void attachDone_f(sshSessionT *session)
{
    session->channelState = SSH_CHANNEL_STATE_UP;
    // A disconnect begun while the channel attached stands: receive stays
    // off so that the close-down ends the connection.
    if (session->disconnecting != 0)
        return;
    if (session->serverRole == 0) {
        sshCliChannelReady(session);
        return;
    }
    session->rxEnabled = 1;
    session->protocolState = SSH_STATE_AUTHEN;
    sshAnswerSend(session, SSH_SMSG_SUCCESS);
    sshReceiveRun(session);
}

}  // namespace

uint32_t sshChannelAttach(sshSessionT *session, const uint8_t *key)
{
    encoDesRequestT des{};
    des.noHistory = 0;
    des.ivType = ENCO_DES_IV_SPECIFIED;
    if (session->cipher == SSH_CIPHER_3DES) {
        des.desType = ENCO_DES_TYPE_3DES_INNER;
        std::memcpy(des.encodeKeys, key, 3 * ENCO_DES_BLOCK);
    } else {
        des.desType = ENCO_DES_TYPE_DES;
        std::memcpy(des.encodeKeys, key, ENCO_DES_BLOCK);
    }
    // Both directions start from the same keys and zero IVs.
    std::memcpy(des.decodeKeys, des.encodeKeys, sizeof des.decodeKeys);

    encoChannelConfigT request{};
    request.user = SSH_MODULE_ID;
    request.userId = session->number;
    request.maxDataLength = CHANNEL_DATA_MAX;
    request.overhead = CHANNEL_OVERHEAD;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.callback = sshChannelCallback;
    request.processId = ENCO_PROCESS_DES;
    std::memcpy(request.process, &des, sizeof des);
    uint32_t channel = 0;
    const uint32_t attached = encoChannelAttach(&request, &channel);
    UtlMemWipe(&des, sizeof des);
    UtlMemWipe(&request, sizeof request);
    if (attached == 0) {
        sshCount(session, &sshCountersT::encoConfigureFail);
        channelLost_f(session);
        return 0;
    }
    session->channel = channel;
    return 1;
}

void sshChannelCallback(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                        encoPacketT *param)
{
    sshSessionT *session = sshSessionGet(userId);
    // An event of a channel the session no longer has (it ended, or the
    // slot holds a new session) is counted globally and dropped.
    if (session != nullptr && session->channel != channel)
        session = nullptr;
    auto count = [session](sshCounterT counter) { sshCount(session, counter); };
    switch (event) {
    case ENCO_EVENT_ATTACH_DONE:
        count(&sshCountersT::encoConfigured);
        // A channel whose session ended while it attached is given back.
        if (session != nullptr)
            attachDone_f(session);
        else
            encoChannelDetach(channel);
        break;
    case ENCO_EVENT_ATTACH_FAILED:
        count(&sshCountersT::encoConfigureFail);
        if (session != nullptr)
            channelLost_f(session);
        break;
    case ENCO_EVENT_DETACH_DONE:
        count(&sshCountersT::encoDetached);
        break;
    case ENCO_EVENT_ENCODE_DONE:
        count(&sshCountersT::encoEncoded);
        if (session != nullptr) {
            sshPacketEncodeDone(session, output);
            output = nullptr;
        }
        break;
    case ENCO_EVENT_ENCODE_FAILED:
        count(&sshCountersT::encoEncodeFail);
        break;
    case ENCO_EVENT_ENCODE_DISCARDED:
        count(&sshCountersT::encoEncodeDiscard);
        break;
    case ENCO_EVENT_DECODE_DONE:
        count(&sshCountersT::encoDecoded);
        if (session != nullptr) {
            sshPacketDecodeDone(session, output);
            output = nullptr;
        }
        break;
    case ENCO_EVENT_DECODE_FAILED:
        count(&sshCountersT::encoDecodeFail);
        break;
    case ENCO_EVENT_DECODE_DISCARDED:
        count(&sshCountersT::encoDecodeDiscard);
        break;
    case ENCO_EVENT_RESET_ENCODE_DONE:
        count(&sshCountersT::encoEncodeResetDone);
        break;
    case ENCO_EVENT_RESET_ENCODE_FAILED:
        count(&sshCountersT::encoEncodeResetFail);
        break;
    case ENCO_EVENT_RESET_DECODE_DONE:
        count(&sshCountersT::encoDecodeResetDone);
        break;
    case ENCO_EVENT_RESET_DECODE_FAILED:
        count(&sshCountersT::encoDecodeResetFail);
        break;
    default:
        count(&sshCountersT::encoDead);
        break;
    }
    // Outgoing packets may hold a password, so what is not passed on is
    // cleared.
    sshHandedFree(input, output, param);
}
