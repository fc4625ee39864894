// The login check the key exchange's message handlers call: the decision
// taken, then acted on. An accepted password (or user name) logs the user
// in, a matching RSA key gets the challenge; a refusal is logged, except
// at the user-name step, and the client gets the same bare FAILURE for
// every cause.
#include "sshint.h"
#include "sshkexint.h"
#include "sshkeyint.h"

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
        sshLoginRefused(session, check.user, check.justLocked, check.reason);
    sshAnswerSend(session, SSH_SMSG_FAILURE);
    return 0;
}
