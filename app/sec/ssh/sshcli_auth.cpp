// The client's login and requests: the server's SUCCESS and FAILURE
// answered by what was sent last (user name, password or RSA key, pty,
// shell or command), and the RSA challenge decrypted with the client's own
// private key on the engine's utility path.
#include <cstring>

#include "enco.h"
#include "encorsa.h"
#include "mono.h"
#include "sshcliint.h"
#include "sshkexint.h"
#include "utlmd5.h"
#include "utlstr.h"

namespace {

constexpr uint32_t CHALLENGE_BYTES = 32;

void send_f(sshSessionT *session, uint32_t type, encoPacketT *buffer, sshCounterT counter)
{
    sshPacketSend(session, type, buffer);
    sshCount(session, counter);
}

void userSend_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutString(buffer, reinterpret_cast<const uint8_t *>(session->userName),
                 static_cast<uint32_t>(std::strlen(session->userName)));
    send_f(session, SSH_CMSG_USER, buffer, &sshCountersT::txCMSGUser);
}

// The password goes out once; the session keeps no copy of it after.
void passwordSend_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutString(buffer, reinterpret_cast<const uint8_t *>(session->password),
                 static_cast<uint32_t>(std::strlen(session->password)));
    utlMemZero(session->password, sizeof session->password);
    send_f(session, SSH_CMSG_AUTH_PASSWORD, buffer, &sshCountersT::txCMSGAuthPassword);
}

// CMSG_AUTH_RSA with the modulus of the client's own key; nothing when the
// key cannot be read.
void rsaSend_f(sshSessionT *session)
{
    encoKeyRecordT *key = session->keyId >= 0 ? sshKeyRead(static_cast<uint32_t>(session->keyId)) : nullptr;
    if (key == nullptr) {
        sshCount(session, &sshCountersT::getUserKeyFail);
        return;
    }
    uint8_t modulus[ENCO_KEY_RSA_WORDS * 4];
    const uint32_t length = sshRsaBodyModulusBytes(&key->body.rsa, modulus, sizeof modulus);
    sshKeyFree(key);
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutMpint(buffer, modulus, length);
    send_f(session, SSH_CMSG_AUTH_RSA, buffer, &sshCountersT::txCMSGAuthRSA);
}

void ptyRequest_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutString(buffer, reinterpret_cast<const uint8_t *>(SSH_CLI_TERMINAL), sizeof SSH_CLI_TERMINAL - 1);
    sshPutU32(buffer, SSH_CLI_ROWS);
    sshPutU32(buffer, SSH_CLI_COLUMNS);
    sshPutU32(buffer, 0);
    sshPutU32(buffer, 0);
    sshPutU8(buffer, 0);  // no terminal modes
    send_f(session, SSH_CMSG_REQUEST_PTY, buffer, &sshCountersT::txCMSGReqPty);
}

void maxPacketRequest_f(sshSessionT *session)
{
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutU32(buffer, SSH_CLI_MAX_PACKET);
    sshPacketSend(session, SSH_CMSG_MAX_PACKET_SIZE, buffer);
}

void shellStart_f(sshSessionT *session)
{
    if (sshCliTtyStart(session) == 0)
        return;
    send_f(session, SSH_CMSG_EXEC_SHELL, nullptr, &sshCountersT::txCMSGExecShell);
    session->protocolState = SSH_STATE_OPEN;
}

// After the packet-size request, whatever its answer: SCP runs its
// transfer, any other session its command.
void serviceStart_f(sshSessionT *session)
{
    if (session->serviceMode == SSH_MODE_SCP) {
        if (sshScpClientRun(session) != 0)
            session->protocolState = SSH_STATE_OPEN;
        return;
    }
    if (sshCliTtyStart(session) == 0)
        return;
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutString(buffer, reinterpret_cast<const uint8_t *>(session->command),
                 static_cast<uint32_t>(std::strlen(session->command)));
    send_f(session, SSH_CMSG_EXEC_CMD, buffer, &sshCountersT::txCMSGExecCmd);
    session->protocolState = SSH_STATE_OPEN;
}

void decryptDone_f(uint32_t userId, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output,
                   encoPacketT *param)
{
    sshSessionT *session = sshRsaJobSession(userId, input);
    if (session == nullptr || session->serverRole != 0 || session->lastMsgSent != SSH_CMSG_AUTH_RSA) {
        sshHandedFree(input, output, param);
        return;
    }
    if (event != ENCO_EVENT_DECODE_DONE || output == nullptr || output->length > CHALLENGE_BYTES) {
        sshHandedFree(input, output, param);
        sshCount(session, &sshCountersT::decodeRSAChallengeFail);
        sshDisconnect(session, "failed to decrypt challenge");
        return;
    }
    // The challenge as 32 bytes (a leading zero may have been left out),
    // then the session identifier.
    uint8_t answer[CHALLENGE_BYTES + SSH_SESSION_ID_BYTES] = {};
    std::memcpy(answer + CHALLENGE_BYTES - output->length, output->data, output->length);
    std::memcpy(answer + CHALLENGE_BYTES, session->sessionId, SSH_SESSION_ID_BYTES);
    sshHandedFree(input, output, param);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(answer, sizeof answer, digest);
    utlMemZero(answer, sizeof answer);
    sshCount(session, &sshCountersT::decodeRSAChallengeGood);
    encoPacketT *buffer = sshPacketBufferGet();
    sshPutBytes(buffer, digest, sizeof digest);
    send_f(session, SSH_CMSG_AUTH_RSA_RESPONSE, buffer, &sshCountersT::txCMSGAuthRSAResponse);
}

}  // namespace

void sshCliAuthenticated(sshSessionT *session)
{
    sshLoginTimerStop(session);
    if (session->serviceMode == SSH_MODE_SHELL)
        ptyRequest_f(session);
    else
        maxPacketRequest_f(session);
}

void sshCliAnswer(sshSessionT *session, uint32_t type)
{
    const bool success = type == SSH_SMSG_SUCCESS;
    sshCount(session, success ? &sshCountersT::rxSMSGSuccess : &sshCountersT::rxSMSGFailure);
    switch (session->lastMsgSent) {
    case SSH_CMSG_SESSION_KEY:
        if (success)
            userSend_f(session);
        return;
    case SSH_CMSG_USER:
        if (success)
            sshCliAuthenticated(session);
        else if (session->method == SSH_AUTH_PASSWORD)
            passwordSend_f(session);
        else
            rsaSend_f(session);
        return;
    case SSH_CMSG_AUTH_PASSWORD:
    case SSH_CMSG_AUTH_RSA:
    case SSH_CMSG_AUTH_RSA_RESPONSE:
        if (success)
            sshCliAuthenticated(session);
        else
            sshDisconnect(session, "Authentication failed");
        return;
    case SSH_CMSG_REQUEST_PTY:
        if (success)
            shellStart_f(session);
        else
            sshDisconnect(session, "PTY not available");
        return;
    case SSH_CMSG_MAX_PACKET_SIZE:
        serviceStart_f(session);
        return;
    default:
        return;
    }
}

void sshCliRsaChallenge(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxSMSGAuthRSAChallenge);
    uint8_t *challenge = nullptr;
    uint32_t length = 0;
    uint32_t bits = 0;
    if (session->serverRole != 0 || session->lastMsgSent != SSH_CMSG_AUTH_RSA ||
        sshReadMpint(message, &challenge, &length, &bits) == 0 || length == 0)
        return;
    encoKeyRecordT *key = session->keyId >= 0 ? sshKeyRead(static_cast<uint32_t>(session->keyId)) : nullptr;
    if (key == nullptr || key->type != ENCO_KEY_TYPE_RSA_PRIVATE) {
        if (key != nullptr)
            sshKeyFree(key);
        sshCount(session, &sshCountersT::getUserKeyFail);
        return;
    }
    const uint32_t started = sshRsaJobStart(session, &key->body.rsa, ENCO_RSA_MODE_PRIVATE, ENCO_OP_DECODE,
                                            challenge, length, 0, decryptDone_f);
    sshKeyFree(key);
    if (started == 0) {
        sshCount(session, &sshCountersT::decodeRSAChallengeFail);
        sshDisconnect(session, "failed to decrypt challenge");
    }
}
