// The source: the unit sends a file. On each OK of the peer it sends the
// next step: the time line (when asked for), the file line, then the
// file's bytes in data messages and an end byte, keeping the session's
// transmit queue short.
#include <cstring>

#include "sshscpint.h"
#include "utldate.h"

namespace {

constexpr uint32_t FILE_MODE_f = 0666;
constexpr uint32_t FILE_MODE_DIGITS_f = 4;
constexpr uint8_t END_BYTE_f = 0;

// The name the peer is told: the file's name without its device.
const char *peerName_f(const scpInfoT *scp)
{
    const char *separator = std::strchr(scp->fileName, ':');
    return separator != nullptr ? separator + 1 : scp->fileName;
}

bool timeWanted_f(const scpInfoT *scp)
{
    if (scp->session->serverRole != 0)
        return (scp->options & SCP_OPTION_P) != 0;
    return sshScp_g.preserve != 0;
}

uint32_t timeLineSend_f(scpInfoT *scp)
{
    const uint32_t seconds = sshScpSourceFileTime(scp);
    utlDateTimeT when{};
    utlDateTimeFromEpoch(seconds, &when);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP sending timestamp: timestamp(%D %T) seconds(%u)\r\n", &when, &when, seconds);
    sshScpVerbose(scp, "sending file timestamp: %D %T\n", &when, &when);
    return sshScpSendText(scp, "T%u 0 %u 0\n", seconds, seconds);
}

uint32_t fileLineSend_f(scpInfoT *scp)
{
    sshScpVerbose(scp, "sending file control: size=%u\n", scp->fileSize);
    return sshScpSendText(scp, "C%o %u %s\n", FILE_MODE_f, FILE_MODE_DIGITS_f, scp->fileSize, peerName_f(scp));
}

// All bytes sent: the end byte follows, and the peer's answer to it
// decides the transfer.
uint32_t sourceComplete_f(scpInfoT *scp)
{
    scp->moreToSend = 0;
    if (sshScpSendBytes(scp, &END_BYTE_f, 1) == 0) {
        sshScpSourceFail(scp, SCP_ERR_SEND, nullptr);
        return 0;
    }
    sshScpStateSet(scp, SCP_STATE_WAITCLOSED);
    return 1;
}

// The peer's answer to the end byte: only an OK completes the transfer.
uint32_t sourceFinal_f(scpInfoT *scp, const scpResponseT *response)
{
    if (response->kind != SCP_RESPONSE_OK) {
        const bool remote = sshScpResponseIsRemoteError(response);
        sshScpSourceFail(scp, remote ? SCP_ERR_NONE : SCP_ERR_CLIENT, remote ? response : nullptr);
        return 0;
    }
    sshScpLoadStatusSet(scp, SCP_LOAD_COMPLETED);
    sshDebugPrint(SSH_DEBUG_SCP, "SCP  scpSource completed (id=%u)\r\n", scp->session->number);
    ++sshScp_g.counters.uploadSuccess;
    sshScpVerbose(scp, "data transfer completed (%u bytes)\n", scp->bytesTransferred);
    sshScpClose(scp->session, SCP_ERR_NONE, nullptr);
    return 0;
}

// Sends file data while the transmit queue has room: nothing while more
// than SCP_QUEUE_PAUSE buffers wait, else up to SCP_QUEUE_MAX queued.
uint32_t sourceSend_f(scpInfoT *scp)
{
    // Cleared while sending, so that a transmit resume from within a send
    // does not send in its middle.
    scp->moreToSend = 0;
    const uint32_t queued = scp->session->txCount;
    if (queued > SCP_QUEUE_PAUSE) {
        scp->moreToSend = 1;
        return 1;
    }
    uint8_t chunk[SCP_DATA_MAX];
    for (uint32_t sent = queued; sent < SCP_QUEUE_MAX && scp->bytesTransferred < scp->fileSize; ++sent) {
        const uint32_t left = scp->fileSize - scp->bytesTransferred;
        uint32_t count = 0;
        if (const uint32_t error = sshScpSourceFileRead(scp, chunk, left < SCP_DATA_MAX ? left : SCP_DATA_MAX, &count);
            error != SCP_ERR_NONE) {
            sshScpSourceFail(scp, error, nullptr);
            return 0;
        }
        if (sshScpSendBytes(scp, chunk, count) == 0) {
            sshScpSourceFail(scp, SCP_ERR_SEND, nullptr);
            return 0;
        }
        scp->bytesTransferred += count;
        sshScpLoaderProgressSet(scp, scp->bytesTransferred);
    }
    if (scp->bytesTransferred < scp->fileSize) {
        scp->moreToSend = 1;
        return 1;
    }
    return sourceComplete_f(scp);
}

uint32_t sourceStart_f(scpInfoT *scp)
{
    sshScpLoadStatusSet(scp, SCP_LOAD_IN_PROGRESS);
    const uint32_t error = sshScpSourceFileOpen(scp);
    sshScpVerbose(scp, "file open is %s (filename=%s:%s)\n", error == SCP_ERR_NONE ? "successful" : "failed",
                  scp->device == SCP_DEVICE_NVS ? "nvs" : "flash", peerName_f(scp));
    if (error != SCP_ERR_NONE) {
        sshScpSourceFail(scp, error, nullptr);
        return 0;
    }
    sshScpStateSet(scp, SCP_STATE_OPEN);
    return 1;
}

// The step after an OK in the states that wait for one.
uint32_t sourceNext_f(scpInfoT *scp)
{
    uint32_t sent = 1;
    switch (scp->state) {
    case SCP_STATE_OPEN:
        if (timeWanted_f(scp)) {
            sent = timeLineSend_f(scp);
            sshScpStateSet(scp, SCP_STATE_CONTROL);
        } else {
            sent = fileLineSend_f(scp);
            sshScpStateSet(scp, SCP_STATE_READY);
        }
        break;
    case SCP_STATE_CONTROL:
        sent = fileLineSend_f(scp);
        sshScpStateSet(scp, SCP_STATE_READY);
        break;
    default:  // Ready
        sshScpVerbose(scp, "received response_ok - ready to send data\n");
        sshScpLoaderTotalSet(scp, scp->fileSize);
        scp->progressSize = scp->fileSize;
        sshScpStateSet(scp, SCP_STATE_TXDATA);
        return sourceSend_f(scp);
    }
    if (sent == 0) {
        sshScpSourceFail(scp, SCP_ERR_SEND, nullptr);
        return 0;
    }
    return 1;
}

}  // namespace

uint32_t sshScpSource(sshSessionT *session, const uint8_t *data, uint32_t length)
{
    scpInfoT *scp = session->scp;
    if (scp == nullptr) {
        sshDebugPrint(SSH_DEBUG_SCP, "SCP sshScpSource(): scpInfo is NULL\r\n");
        return 0;
    }
    if (scp->state == SCP_STATE_INIT)
        return sourceStart_f(scp);
    if (scp->state == SCP_STATE_TXDATA)
        return 1;
    scpResponseT response{};
    sshScpResponseRead(data, length, &response);
    if (scp->state == SCP_STATE_WAITCLOSED)
        return length > 0 ? sourceFinal_f(scp, &response) : 1;
    if (scp->state != SCP_STATE_OPEN && scp->state != SCP_STATE_CONTROL && scp->state != SCP_STATE_READY)
        return 1;
    if (response.kind == SCP_RESPONSE_OK)
        return sourceNext_f(scp);
    // In Ready every other response ends the transfer; before it only a
    // warning or an error does.
    if (scp->state == SCP_STATE_READY || sshScpResponseIsRemoteError(&response)) {
        sshScpSourceFail(scp, SCP_ERR_NONE, &response);
        return 0;
    }
    return 1;
}

void sshScpTransmitResume(sshSessionT *session)
{
    scpInfoT *scp = session->scp;
    if (scp == nullptr || scp->direction != SCP_UPLOAD || scp->state != SCP_STATE_TXDATA ||
        scp->moreToSend == 0)
        return;
    sourceSend_f(scp);
}

void sshScpSourceFail(scpInfoT *scp, uint32_t error, const scpResponseT *remote)
{
    sshScpLoadStatusSet(scp, SCP_LOAD_FAILED);
    ++sshScp_g.counters.uploadFailed;
    if (remote != nullptr) {
        sshScpLog(SCP_LOG_UPLFL, SCP_LOG_SEVERITY_FAILURE, "Remote error - %s", remote->text);
        sshScpClose(scp->session, SCP_ERR_LOAD_FAILED, remote->text);
    } else {
        sshScpLog(SCP_LOG_UPLFL, SCP_LOG_SEVERITY_FAILURE, "%s", sshScpErrorText(error));
        sshScpClose(scp->session, SCP_ERR_LOAD_FAILED, nullptr);
    }
}
