// The transfer's status as the loader sees it: every change of the load
// status, the sizes and the end of a transfer the loader started.
#include "loader_transfer.h"
#include "sshscpint.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char DISCONNECTED_f[] = "SCP session disconnected";

// The reason the loader is told when the close gave none: the session's
// last client error, else that the session went.
const char *reasonFallback_f(const scpInfoT *scp)
{
    const uint32_t error = scp->session->lastError;
    if (error != 0)
        return utlMsgTextGet(utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SSH_MODULE_ID, error));
    return DISCONNECTED_f;
}

}  // namespace

void sshScpLoadStatusSet(scpInfoT *scp, uint32_t status)
{
    scp->loadStatus = status;
    if (scp->loader == nullptr || status < SCP_LOAD_IN_PROGRESS)
        return;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP updating load status : %u\r\n", status);
    scp->loader->loadStatus = static_cast<uint16_t>(status);
}

void sshScpLoaderTotalSet(scpInfoT *scp, uint32_t total)
{
    if (scp->loader == nullptr)
        return;
    sshDebugPrint(SSH_DEBUG_SCP, "SCP updating load totalSize=%u\r\n", total);
    scp->loader->totalSize = total;
}

void sshScpLoaderProgressSet(scpInfoT *scp, uint32_t done)
{
    if (scp->loader != nullptr)
        scp->loader->bytesDone = done;
}

void sshScpLoaderEnd(scpInfoT *scp, uint32_t statusBefore, const char *reason)
{
    loaderTransferT *loader = scp->loader;
    if (loader == nullptr)
        return;
    if (scp->loadStatus == SCP_LOAD_COMPLETED) {
        loaderTransferReport(loader, LOADER_MSG_TRANSFER_OK, nullptr);
    } else {
        const char *text = reason != nullptr && reason[0] != '\0' ? reason : reasonFallback_f(scp);
        loaderTransferReport(loader, statusBefore < SCP_LOAD_IN_PROGRESS ? LOADER_MSG_NOT_STARTED : LOADER_MSG_ABORTED,
                             text);
    }
    loader->sshSession = 0;
    scp->loader = nullptr;
}

void sshScpLoaderStderr(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    if (scp->loader == nullptr || sshDebugOn(SSH_DEBUG_SCP) == 0)
        return;
    const uint32_t handle = scp->loader->outputHandle;
    for (uint32_t at = 0; at < length; ++at) {
        const uint8_t c = data[at];
        if (c == '\n')
            utlPrint(handle, "\r\n");
        else
            utlPrint(handle, "%c", c >= 0x20 && c < 0x7F ? c : '.');
    }
}
