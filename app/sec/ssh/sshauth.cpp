// User authentication on the server, once the session enciphers: the
// user name, the password and the RSA key offered by the client, each put
// to the SSH user check, and the logs of an accepted and a refused login.
// Every refusal reaches the client as the same bare FAILURE, whatever its
// cause.
#include <cstring>

#include "mono.h"
#include "sshint.h"
#include "sshkexint.h"
#include "utl_memory.h"

namespace {

// Names of this length or longer are refused outright.
constexpr uint32_t USER_NAME_LIMIT = 64;
// A password's copy with its terminator: the string lies in one buffer.
constexpr uint32_t PASSWORD_TEXT_BYTES = MONO_APP_BUFFER_USER_SIZE + 1;

}  // namespace

void sshLoginAccept(sshSessionT *session)
{
    char peer[SSH_PEER_TEXT_BYTES];
    sshPeerAddressFormat(session, peer, sizeof peer);
    sshLog(SSH_LOG_ACPT, SSH_LOG_SEVERITY, "SSH connection from %s accepted. User - %s", peer, session->userName);
    sshUserT *user = sshUserFind(session->userName);
    if (user != nullptr)
        user->consecutiveFailures = 0;
    session->protocolState = SSH_STATE_REQUEST;
    sshAnswerSend(session, SSH_SMSG_SUCCESS);
    sshLoginTimerStop(session);
}

void sshLoginRefused(const sshSessionT *session, const sshUserT *user, uint32_t justLocked, const char *reason)
{
    char peer[SSH_PEER_TEXT_BYTES];
    sshPeerAddressFormat(session, peer, sizeof peer);
    if (user != nullptr && user->status == 0 && justLocked == 0)
        sshLog(SSH_LOG_RJCT, SSH_LOG_SEVERITY_REFUSED,
               "SSH connection from %s denied maximum number of failed logins exceeded. User - %s", peer,
               session->userName);
    else
        sshLog(SSH_LOG_RJCT, SSH_LOG_SEVERITY_REFUSED,
               "SSH connection from %s failed authentication due to %s. User - %s", peer, reason, session->userName);
}

void sshAuthUserMsg(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxCMSGUser);
    if (session->serverRole == 0 || session->protocolState != SSH_STATE_AUTHEN)
        return;
    uint8_t *name = nullptr;
    uint32_t length = 0;
    if (sshReadString(message, &name, &length) == 0 || length >= USER_NAME_LIMIT ||
        std::memchr(name, 0, length) != nullptr) {
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    std::memcpy(session->userName, name, length);
    session->userName[length] = '\0';
    sshAuthCheck(session, SSH_AUTH_NONE, nullptr, 0);
}

void sshAuthPasswordMsg(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxCMSGAuthPassword);
    const bool authenticating = session->serverRole != 0 && session->protocolState == SSH_STATE_AUTHEN;
    uint8_t *password = nullptr;
    uint32_t length = 0;
    if (sshReadString(message, &password, &length) == 0) {
        // What there is of a string too long for the packet goes as well.
        UtlMemWipe(message->data + message->offset, sshReadLeft(message));
        if (authenticating)
            sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    // The text ends at its first zero byte and goes to the check with a
    // terminator; the copy and the packet's bytes are cleared after it.
    char text[PASSWORD_TEXT_BYTES];
    const bool fits = length < sizeof text;
    if (authenticating && fits) {
        std::memcpy(text, password, length);
        text[length] = '\0';
    }
    UtlMemWipe(password, length);
    if (!authenticating)
        return;
    if (!fits) {
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    sshAuthCheck(session, SSH_AUTH_PASSWORD, reinterpret_cast<const uint8_t *>(text),
                 static_cast<uint32_t>(std::strlen(text)));
    UtlMemWipe(text, sizeof text);
}

void sshAuthRsaMsg(sshSessionT *session, sshReaderT *message)
{
    sshCount(session, &sshCountersT::rxCMSGAuthRSA);
    if (session->serverRole == 0 || session->protocolState != SSH_STATE_AUTHEN)
        return;
    uint8_t *modulus = nullptr;
    uint32_t length = 0;
    uint32_t bits = 0;
    if (sshReadMpint(message, &modulus, &length, &bits) == 0) {
        sshAnswerSend(session, SSH_SMSG_FAILURE);
        return;
    }
    sshAuthCheck(session, SSH_AUTH_RSA, modulus, length);
}
