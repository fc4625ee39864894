// The identification exchange of a new connection (protocol state 0): the
// server reads the client's line once and accepts protocol version 1.5.
#include "sshint.h"
#include "tcp.h"

namespace {

constexpr uint32_t PEER_TEXT_f = 48;

// "SSH", any character, '1', any character, '5': the characters between
// the digits are not looked at, nor anything after them.
bool versionAccepted_f(const uint8_t *line, int32_t length)
{
    return length >= 7 && line[0] == 'S' && line[1] == 'S' && line[2] == 'H' && line[4] == '1' && line[6] == '5';
}

}  // namespace

void sshIdentReceive(sshSessionT *session)
{
    if (sshSessionValid(session) == 0 || session->tcb == nullptr || session->rxEnabled == 0)
        return;
    if (session->serverRole == 0) {
        sshCliIdentReceive(session);
        return;
    }
    uint8_t line[SSH_IDENT_READ_MAX];
    uint32_t urgent = 0;
    const int32_t length = TCP_ReceiveData(session->tcb, line, sizeof line, &urgent);
    if (length <= 0)
        return;
    sshCount(session, &sshCountersT::rxVersionID);
    sshServer_g.counters.inOctets += static_cast<uint32_t>(length);
    session->counters.inOctets += static_cast<uint32_t>(length);
    sshCount(session, &sshCountersT::rxPkt);
    sshDebugPrint(SSH_DEBUG_SSH, "SSH Client ID String = %w\r\n", line, length);
    if (versionAccepted_f(line, length)) {
        sshKexPublicKeySend(session);
        return;
    }
    char peer[PEER_TEXT_f];
    sshPeerAddressFormat(session, peer, sizeof peer);
    sshLog(SSH_LOG_RJCT, SSH_LOG_SEVERITY, "Rejecting SSH connection from %s incompatible versions", peer);
    session->rxEnabled = 0;
    sshConnectionClose(session);
}
