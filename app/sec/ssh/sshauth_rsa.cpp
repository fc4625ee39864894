// RSA login on the server: the challenge, 32 random bytes enciphered with
// the user's stored public key on the engine, and the client's answer,
// which must be MD5 over those bytes and the session identifier. A
// challenge is good for one answer from the user it was made for.
#include <cstring>

#include "encorsa.h"
#include "sshint.h"
#include "sshkexint.h"
#include "utl_memory.h"
#include "utlmd5.h"
#include "utlrandom.h"

namespace {

// Equal over all 16 bytes, whatever the first difference.
bool digestEqual_f(const uint8_t *a, const uint8_t *b)
{
    uint8_t difference = 0;
    for (uint32_t index = 0; index < UTL_MD5_DIGEST_SIZE; ++index)
        difference = static_cast<uint8_t>(difference | (a[index] ^ b[index]));
    return difference == 0;
}

void challengeDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                     encoPacketT *param)
{
    sshSessionT *session = sshRsaJobSession(userId, input);
    if (session == nullptr || session->serverRole == 0 || session->protocolState != SSH_STATE_AUTHEN) {
        sshHandedFree(input, output, param);
        return;
    }
    // The client may have named another user while the job ran: the
    // challenge then answers for a key that is not that user's. A user
    // disabled meanwhile gets none either.
    const sshUserT *user = sshUserFind(session->userName);
    const bool entitled = user != nullptr && user->status != 0 && static_cast<uint32_t>(user->keyId) == input->user[2];
    if (event != ENCO_EVENT_ENCODE_DONE || !entitled) {
        sshHandedFree(input, output, param);
        UtlMemWipe(session->challenge, sizeof session->challenge);
        if (event != ENCO_EVENT_ENCODE_DONE)
            sshCount(session, &sshCountersT::encodeRSAChallengeFail);
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    encoPacketT *buffer = sshPacketBufferGet();
    if (sshPutMpint(buffer, output->data, output->length) == 0) {
        encoPacketChainFree(buffer);
        sshHandedFree(input, output, param);
        sshCount(session, &sshCountersT::encodeRSAChallengeFail);
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    sshHandedFree(input, output, param);
    sshPacketSend(session, SSH_SMSG_AUTH_RSA_CHALLENGE, buffer);
    sshCount(session, &sshCountersT::txSMSGAuthRSAChallenge);
    sshCount(session, &sshCountersT::encodeRSAChallengeGood);
}

// A refused answer counts as a failed login of the user.
void responseRefused_f(sshSessionT *session, sshUserT *user)
{
    const uint32_t justLocked = sshUserFailure(session, user);
    sshLoginRefused(session, user, justLocked, "invalid response to challenge");
    sshAnswerSend(session, SSH_SMSG_FAILURE);
}

}  // namespace

void sshAuthRsaChallengeSend(sshSessionT *session, const encoKeyRecordT *userKey)
{
    // The challenge comes from the application's random pool: it must not
    // be foreseeable from earlier sessions.
    utlRandomBytesGet(session->challenge, sizeof session->challenge);
    if (sshRsaJobStart(session, &userKey->body.rsa, ENCO_RSA_MODE_PUBLIC, ENCO_OP_ENCODE, session->challenge,
                       sizeof session->challenge, userKey->keyId, challengeDone_f) == 0) {
        UtlMemWipe(session->challenge, sizeof session->challenge);
        sshCount(session, &sshCountersT::encodeRSAChallengeFail);
        sshAnswerSend(session, SSH_SMSG_FAILURE);
    }
}

void sshAuthRsaResponseMsg(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxCMSGAuthRSAResponse);
    if (session->serverRole == 0)
        return;
    sshUserT *user = sshUserFind(session->userName);
    if (user == nullptr || session->protocolState != SSH_STATE_AUTHEN ||
        session->lastMsgSent != SSH_SMSG_AUTH_RSA_CHALLENGE) {
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    uint8_t expected[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, session->challenge, sizeof session->challenge);
    utlMd5Update(&context, session->sessionId, sizeof session->sessionId);
    utlMd5Final(expected, &context);
    UtlMemWipe(session->challenge, sizeof session->challenge);
    uint8_t response[UTL_MD5_DIGEST_SIZE];
    const bool good = sshReadBytes(message, response, sizeof response) != 0 && digestEqual_f(response, expected);
    UtlMemWipe(expected, sizeof expected);
    if (!good) {
        responseRefused_f(session, user);
    } else if (user->status == 0) {
        // Disabled (locked out, or by command) since its challenge went.
        sshLoginRefused(session, user, 0, "a disabled user");
        sshAnswerSend(session, SSH_SMSG_FAILURE);
    } else {
        sshLoginAccept(session);
    }
}
