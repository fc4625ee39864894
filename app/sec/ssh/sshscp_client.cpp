// SCP as the loader's client: the SSH client session opened for a
// transfer, and the "scp" command sent once it has logged in.
#include <cstring>

#include "loader_transfer.h"
#include "mono.h"
#include "sshscpint.h"
#include "utl_string.h"
#include "utlmsg.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

constexpr char NVS_PREFIX_f[] = "nvs:";
constexpr uint32_t COMMAND_MAX_f = 2 * FILE_NAME_MAX;

uint32_t clientFail_f(sshSessionT *session, uint32_t error, const char *format, const char *name)
{
    sshScpLog(SCP_LOG_CLIFL, SCP_LOG_SEVERITY_FAILURE, format, sshScpErrorText(error), name);
    sshScpClose(session, error, nullptr);
    return 0;
}

// The local file of the transfer with its device; false for a name that
// does not fit the record or a device that is not valid.
bool localFile_f(scpInfoT *scp)
{
    const loaderTransferT *loader = scp->loader;
    char name[FILE_NAME_MAX + 1] = "";
    if (scp->direction == SCP_UPLOAD && loader->localDevice == LOADER_DEVICE_NVS) {
        utlSnprint(name, sizeof name, "%s%s", NVS_PREFIX_f, loader->localName);
        scp->device = SCP_DEVICE_NVS;
    } else if (scp->direction == SCP_UPLOAD && loader->localDevice == LOADER_DEVICE_FLASH) {
        UtlStringCopyBounded(name, loader->localName, FILE_NAME_MAX);
        scp->device = SCP_DEVICE_FLASH;
    } else if (scp->direction == SCP_DOWNLOAD) {
        UtlStringCopyBounded(name, loader->localName, FILE_NAME_MAX);
        scp->device = sshScpDeviceGet(name);
    }
    UtlStringCopyBounded(scp->fileName, name, SCP_NAME_MAX);
    return std::strlen(name) <= SCP_NAME_MAX && scp->device != SCP_DEVICE_NONE;
}

uint32_t commandSend_f(scpInfoT *scp)
{
    char command[COMMAND_MAX_f + 1];
    const uint32_t length =
        utlSnprint(command, sizeof command, "scp %s%s%s%s", sshScp_g.preserve != 0 ? "-p " : "",
                   sshDebugOn(SSH_DEBUG_SCP) != 0 ? "-v " : "", scp->direction == SCP_DOWNLOAD ? "-f " : "-t ",
                   scp->loader->remoteName);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP sending SCP command: %s\r\n", command);
    encoPacketT *buffer = sshPacketBufferGet();
    if (buffer == nullptr)
        return 0;
    if (sshPutString(buffer, reinterpret_cast<const uint8_t *>(command), length) == 0) {
        monoAppBufferFree(buffer);
        return 0;
    }
    return sshPacketSend(scp->session, SSH_CMSG_EXEC_CMD, buffer);
}

}  // namespace

uint32_t sshScpStart(loaderTransferT *loader)
{
    const uint32_t family = loader->ipv6 != 0 ? SSH_FAMILY_IPV6 : SSH_FAMILY_IPV4;
    uint8_t address[16] = {};
    if (loader->ipv6 != 0)
        std::memcpy(address, loader->ipv6Address, sizeof address);
    else
        utlBytesPutU32(address, loader->ipv4Address);
    const uint32_t method = loader->keyNumber != LOADER_KEY_NONE ? SSH_AUTH_RSA : SSH_AUTH_PASSWORD;
    if (loader->ipv6 != 0)
        sshDebugPrint(SSH_DEBUG_SCP, "SCP start %s ip=%I6 auth(%s)\r\n", loader->upload != 0 ? "Uploading" : "Loading",
                      address, method == SSH_AUTH_RSA ? "RSA" : "Password");
    else
        sshDebugPrint(SSH_DEBUG_SCP, "SCP start %s ip=%I auth(%s)\r\n", loader->upload != 0 ? "Uploading" : "Loading",
                      loader->ipv4Address, 0, method == SSH_AUTH_RSA ? "RSA" : "Password");
    uint32_t error = 0;
    sshSessionT *session =
        sshClientConnect(loader->outputHandle, family, address, loader->ipv6Interface, loader->userName, method,
                         loader->password, loader->keyNumber, "", 0, &error);
    if (session == nullptr) {
        loaderTransferReset(loader, LOADER_MSG_NOT_STARTED,
                            utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, error)));
        return 0;
    }
    scpInfoT *scp = sshScpRecordTake(session);
    scp->direction = loader->upload != 0 ? SCP_UPLOAD : SCP_DOWNLOAD;
    scp->loader = loader;
    loader->sshSession = session->number;
    return 1;
}

void sshScpAbort(loaderTransferT *loader)
{
    sshSessionT *session = loader->sshSession != 0 ? sshSessionGet(loader->sshSession) : nullptr;
    loader->sshSession = 0;
    if (session == nullptr || session->scp == nullptr || session->scp->loader != loader)
        return;
    session->scp->loader = nullptr;
    sshScpClose(session, SCP_ERR_CLIENT, "transfer aborted by the loader");
}

uint32_t sshScpClientRun(sshSessionT *session)
{
    scpInfoT *scp = session->scp;
    // A transfer given up while its session was connecting leaves the
    // session nothing to do.
    if (scp == nullptr || scp->loader == nullptr) {
        sshScpCleanup(session, nullptr);
        sshDisconnect(session, "no SCP transfer");
        return 0;
    }
    if (scp->direction == SCP_UPLOAD)
        ++sshScp_g.counters.uploadTotal;
    else
        ++sshScp_g.counters.downloadTotal;
    sshScpLoadStatusSet(scp, SCP_LOAD_STARTED);
    if (!localFile_f(scp))
        return clientFail_f(session, SCP_ERR_NAME, "%s - %s", scp->fileName);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP run client: id(%u) - %s src(%s) dest(%s)\r\n", session->number,
                  scp->direction == SCP_UPLOAD ? "Upload" : "Download",
                  scp->direction == SCP_UPLOAD ? scp->fileName : scp->loader->remoteName,
                  scp->direction == SCP_UPLOAD ? scp->loader->remoteName : scp->fileName);
    if (const uint32_t error = sshScpFileCheck(scp); error != SCP_ERR_NONE)
        return clientFail_f(session, error, "%s - %s", scp->fileName);
    if (commandSend_f(scp) == 0) {
        sshScpLog(SCP_LOG_CLIFL, SCP_LOG_SEVERITY_FAILURE, "Failed to send scp command");
        sshScpClose(session, SCP_ERR_INTERNAL, nullptr);
        return 0;
    }
    return sshScpTransferStart(scp);
}
