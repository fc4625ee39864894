// SCP as server: the "scp" command a host's client runs in a logged-in
// session, and the data the host sends for it.
#include <cstring>

#include "mono_app_main.h"
#include "sshscpint.h"
#include "user.h"
#include "utl_string.h"

namespace {

constexpr uint32_t PREFIX_LENGTH_f = 4;  // "scp "

// Copying files takes a security officer, or a manager while the switch
// is not in secure mode.
bool permitted_f(const sshSessionT *session)
{
    const userRecordT *user = userFindByName(session->userName);
    if (user == nullptr)
        return false;
    if (user->securityOfficer != 0)
        return true;
    return user->manager != 0 && monoAppSecurityMode_g == 0;
}

uint32_t refuse_f(sshSessionT *session, uint32_t error, const char *what)
{
    sshScpLog(SCP_LOG_SERFL, SCP_LOG_SEVERITY_FAILURE, "%s - %s", sshScpErrorText(error), what);
    sshScpClose(session, error, nullptr);
    return 0;
}

}  // namespace

uint32_t sshScpServerCommand(sshSessionT *session, const char *command)
{
    sshDebugPrint(SSH_DEBUG_SCP, "SCP \r\nRun server command: id(%u) cmd(%s)\r\n", session->number, command);
    scpInfoT *scp = sshScpRecordTake(session);
    scpCommandT parsed{};
    if (sshScpCommandParse(command + PREFIX_LENGTH_f, &parsed) == 0)
        return refuse_f(session, SCP_ERR_COMMAND, command);
    scp->options = parsed.options;
    if ((parsed.options & SCP_OPTION_T) != 0) {
        scp->direction = SCP_DOWNLOAD;
        ++sshScp_g.counters.downloadTotal;
    } else {
        scp->direction = SCP_UPLOAD;
        ++sshScp_g.counters.uploadTotal;
    }
    sshScpLoadStatusSet(scp, SCP_LOAD_STARTED);
    if (!permitted_f(session))
        return refuse_f(session, SCP_ERR_PERMISSION, session->userName);
    // A name is never cut to fit: a shorter one would name another file.
    UtlStringCopyBounded(scp->fileName, parsed.fileName, SCP_NAME_MAX);
    scp->device = sshScpDeviceGet(parsed.fileName);
    if (std::strlen(parsed.fileName) > SCP_NAME_MAX || scp->device == SCP_DEVICE_NONE)
        return refuse_f(session, SCP_ERR_NAME, parsed.fileName);
    if (const uint32_t error = sshScpFileCheck(scp); error != SCP_ERR_NONE)
        return refuse_f(session, error, scp->fileName);
    return sshScpTransferStart(scp);
}

uint32_t sshScpTransferStart(scpInfoT *scp)
{
    sshScpStateSet(scp, SCP_STATE_INIT);
    if (scp->direction == SCP_DOWNLOAD)
        return sshScpSink(scp->session, nullptr, 0);
    return sshScpSource(scp->session, nullptr, 0);
}

uint32_t sshScpData(sshSessionT *session, uint32_t type, const uint8_t *data, uint32_t length)
{
    scpInfoT *scp = session->scp;
    if (scp == nullptr)
        return 0;
    if (session->serverRole != 0 ? type != SSH_CMSG_STDIN_DATA : type != SSH_SMSG_STDOUT_DATA) {
        if (session->serverRole == 0 && type == SSH_SMSG_STDERR_DATA) {
            sshScpLoaderStderr(scp, data, length);
            return 1;
        }
        return 0;
    }
    if (scp->direction == SCP_DOWNLOAD)
        sshScpSink(session, data, length);
    else
        sshScpSource(session, data, length);
    return 1;
}
