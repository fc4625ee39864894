// Enabling and disabling the SSH server: the keys checked and taken, the
// settings stored, the key renewal timed and the listeners opened; on
// disable the server's own connections ended and the listeners closed,
// while the unit's client sessions go on.
#include "log.h"
#include "sshint.h"
#include "sshkeyint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t COMMON_MSG_OK = 3;

// A log record of the server's state, the command's handle as reference.
void stateLog_f(uint32_t handle, uint32_t subtype, const char *text)
{
    logMessageGenerate("sshmain", __LINE__, SSH_MODULE_ID, SSH_LOG_TYPE, subtype, SSH_LOG_SEVERITY, nullptr, handle,
                       0, "%s", text);
}

}  // namespace

uint32_t sshServerEnable(uint32_t handle, uint32_t hostKey, uint32_t serverKey, uint32_t lifetime,
                         uint32_t loginTimeout, uint32_t idleTimeout, uint32_t maxSessions)
{
    sshCiphersUpdate();
    if (sshServerKeysSet(handle, hostKey, serverKey, lifetime) == 0)
        return 0;
    sshServer_g.enabled = 1;
    sshServer_g.loginTimeout = loginTimeout;
    sshIdleTimeoutApply(idleTimeout);
    sshServer_g.maxSessions = static_cast<uint16_t>(maxSessions < SSH_SESSIONS_MAX ? maxSessions : SSH_SESSIONS_MAX);
    sshKeyTimerRestart();
    sshListenersOpen();
    stateLog_f(handle, SSH_LOG_ENBLD, "Secure Shell Server has been enabled.");
    utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SSH_MODULE_ID, COMMON_MSG_OK));
    return 1;
}

void sshServerDisable(uint32_t handle)
{
    sshServer_g.enabled = 0;
    sshKeyTimerStop();
    for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot) {
        sshSessionT *session = sshSessionGet(slot);
        if (session != nullptr && session->serverRole != 0)
            sshDisconnect(session, "server disabled");
    }
    sshListenersClose();
    stateLog_f(handle, SSH_LOG_DSBLD, "Secure Shell Server has been disabled.");
}
