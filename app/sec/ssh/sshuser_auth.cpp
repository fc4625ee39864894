// The login check the key exchange's message handlers call: the decision
// taken, then acted on. An accepted password (or user name) logs the user
// in, a matching RSA key gets the challenge; a refusal is logged, except
// at the user-name step, and the client gets the same bare FAILURE for
// every cause.
#include "sshint.h"
#include "sshkeyint.h"

namespace {

// Refusals are logged one step above the module's severity.
constexpr uint32_t REFUSED_SEVERITY = 4;
// Room for a peer address as "%I6" text.
constexpr uint32_t PEER_TEXT_BYTES = 48;

void refusalLog_f(const sshSessionT *session, const sshUserCheckT &check)
{
    char peer[PEER_TEXT_BYTES];
    sshPeerAddressFormat(session, peer, sizeof peer);
    if (check.user != nullptr && check.user->status == 0 && check.justLocked == 0)
        sshLog(SSH_LOG_RJCT, REFUSED_SEVERITY,
               "SSH connection from %s denied maximum number of failed logins exceeded. User - %s", peer,
               session->userName);
    else
        sshLog(SSH_LOG_RJCT, REFUSED_SEVERITY, "SSH connection from %s failed authentication due to %s. User - %s",
               peer, check.reason, session->userName);
}

}  // namespace

uint32_t sshAuthCheck(sshSessionT *session, uint32_t method, const uint8_t *data, uint32_t length)
{
    sshUserCheckT check;
    if (sshUserCheck(session, method, data, length, &check) != 0) {
        if (method == SSH_AUTH_RSA) {
            sshAuthRsaChallengeSend(session, check.userKey);
            sshKeyFree(check.userKey);
        } else {
            sshLoginAccept(session);
        }
        return 1;
    }
    if (method != SSH_AUTH_NONE)
        refusalLog_f(session, check);
    sshPacketSend(session, SSH_SMSG_FAILURE, nullptr);
    sshCount(session, &sshCountersT::txSMSGFailure);
    return 0;
}
