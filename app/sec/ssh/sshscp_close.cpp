// The end of a transfer: every failure ends the SSH session, whose
// disconnect reason tells the peer the cause; a completed transfer ends
// with the SCP end message. The cleanup releases the transfer's file and
// record and tells the loader, from every close and from the session's end.
#include "sshscpint.h"
#include "utl_string.h"

void sshScpClose(sshSessionT *session, uint32_t error, const char *reason)
{
    scpInfoT *scp = session->scp;
    const char *text = reason;
    if (scp != nullptr && scp->loader != nullptr && reason != nullptr) {
        UtlStringCopyBounded(sshScp_g.reason, reason, SCP_REASON_SIZE - 1);
        text = sshScp_g.reason;
    } else if (text == nullptr && error != SCP_ERR_NONE) {
        text = sshScpErrorText(error);
    }
    sshDebugPrint(SSH_DEBUG_SCP,
                  "SCP close session (id=%u): sshstate(%u) scpstate(%u,%u) errno(%u:%s) reason(%s)\r\n",
                  session->number, session->protocolState, scp != nullptr ? scp->state : 0,
                  scp != nullptr ? scp->loadStatus : 0, error, sshScpErrorText(error),
                  text != nullptr ? text : "");
    // Before the key exchange there is nothing to tell the peer: the
    // connection is closed as it stands.
    if (session->protocolState == SSH_STATE_INITIAL) {
        sshScpCleanup(session, text);
        sshConnectionClose(session);
        return;
    }
    if (scp != nullptr && scp->loadStatus == SCP_LOAD_COMPLETED) {
        if (sshScpSendEnd(scp) == 0)
            sshConnectionClose(session);
    } else if (session->protocolState >= SSH_STATE_AUTHEN) {
        sshDisconnect(session, text != nullptr ? text : "");
    } else {
        sshConnectionClose(session);
    }
    sshScpCleanup(session, text);
}

void sshScpCleanup(sshSessionT *session, const char *reason)
{
    scpInfoT *scp = session->scp;
    if (scp == nullptr)
        return;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP cleanup session (id=%u): reason(%s)\r\n", session->number,
                  reason != nullptr ? reason : "");
    const uint32_t before = scp->loadStatus;
    if (before == SCP_LOAD_STARTED || before == SCP_LOAD_IN_PROGRESS) {
        if (scp->direction == SCP_UPLOAD)
            ++sshScp_g.counters.uploadFailed;
        else
            ++sshScp_g.counters.downloadFailed;
    }
    if (before != SCP_LOAD_COMPLETED)
        sshScpLoadStatusSet(scp, SCP_LOAD_FAILED);
    sshScpLoaderEnd(scp, before, reason);
    sshScpFileRelease(scp);
    sshScpRecordGive(scp);
}
