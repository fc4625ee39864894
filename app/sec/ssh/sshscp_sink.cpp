// The sink: the unit receives a file. The peer sends an optional time
// line, the file line with the size, the file's bytes and an end byte;
// the sink answers each step with OK. The size must fit the device before
// the first byte is accepted, and the file takes its name only once the
// source's end byte confirms it.
#include <cstring>

#include "sshscpint.h"

namespace {

constexpr uint64_t SIZE_MAX_f = 0xFFFFFFFFu;

// Gathers a time or file line into the record, up to its line feed (not
// kept; other bytes outside the printable ones kept as '.'): the bytes of
// the piece taken, and whether the line is complete.
uint32_t lineGather_f(scpInfoT *scp, const uint8_t *data, uint32_t length, bool *complete)
{
    *complete = false;
    uint32_t at = 0;
    while (at < length && scp->lineLength < SCP_LINE_MAX) {
        const uint8_t c = data[at++];
        if (c == '\n') {
            *complete = true;
            break;
        }
        scp->line[scp->lineLength++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    scp->line[scp->lineLength] = '\0';
    return at;
}

// Text-type files take text only; the check judges a bounded stretch at a
// time.
bool binaryIn_f(const uint8_t *data, uint32_t length)
{
    for (uint32_t at = 0; at < length; at += FILE_DATA_CHECK_MAX) {
        const uint32_t part = length - at < FILE_DATA_CHECK_MAX ? length - at : FILE_DATA_CHECK_MAX;
        if (fileDataTextCheck(data + at, part) == FILE_DATA_NOT_TEXT)
            return true;
    }
    return false;
}

// The decimal number at the start of the text; false when there is none.
bool decimalRead_f(const uint8_t *data, uint32_t length, uint64_t *value)
{
    *value = 0;
    uint32_t at = 0;
    for (; at < length && data[at] >= '0' && data[at] <= '9'; ++at) {
        *value = *value * 10 + (data[at] - '0');
        if (*value > SIZE_MAX_f + 1)
            *value = SIZE_MAX_f + 1;
    }
    return at > 0;
}

// The source's end byte after the data: only an OK gives the file its
// name and counts the transfer; a remote error or any other byte leaves no
// file.
uint32_t sinkFinal_f(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    if (length == 0)
        return 1;
    scpResponseT response{};
    sshScpResponseRead(data, length, &response);
    if (response.kind != SCP_RESPONSE_OK) {
        const scpResponseT *remote = sshScpResponseIsRemoteError(&response) ? &response : nullptr;
        sshScpSinkFail(scp, remote != nullptr ? SCP_ERR_NONE : SCP_ERR_CLIENT, remote);
        return 0;
    }
    sshDebugPrint(SSH_DEBUG_SCP, "SCP load completed (%s): Tx(%u), written(%u)\r\n", scp->fileName,
                  scp->bytesTransferred, scp->bytesWritten);
    if (const uint32_t error = sshScpSinkFileFinish(scp); error != SCP_ERR_NONE) {
        sshScpSinkFail(scp, error, nullptr);
        return 0;
    }
    sshScpLoadStatusSet(scp, SCP_LOAD_COMPLETED);
    ++sshScp_g.counters.downloadSuccess;
    // The end byte is acknowledged as every other step is.
    sshScpSendOk(scp);
    sshScpClose(scp->session, SCP_ERR_NONE, nullptr);
    return 0;
}

uint32_t sinkComplete_f(scpInfoT *scp, const uint8_t *rest, uint32_t restLength)
{
    sshScpVerbose(scp, "data receiving completed (%u bytes)\n", scp->bytesTransferred);
    sshScpStateSet(scp, SCP_STATE_WAITCLOSED);
    return sinkFinal_f(scp, rest, restLength);
}

uint32_t sinkData_f(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    const uint32_t wanted = scp->fileSize - scp->bytesTransferred;
    const uint32_t take = length < wanted ? length : wanted;
    if (take > 0) {
        if (scp->textCheck != 0 && binaryIn_f(data, take)) {
            sshScpSinkFail(scp, SCP_ERR_BINARY, nullptr);
            return 0;
        }
        if (const uint32_t error = sshScpSinkFileWrite(scp, data, take); error != SCP_ERR_NONE) {
            sshScpSinkFail(scp, error, nullptr);
            return 0;
        }
        scp->bytesTransferred += take;
        sshScpLoaderProgressSet(scp, scp->bytesWritten);
    }
    if (scp->bytesTransferred < scp->fileSize)
        return 1;
    return sinkComplete_f(scp, data + take, length - take);
}

// The file line "C<mode> <size> <name>": only the size is used; the file
// keeps the name it was given. The bytes after the line are file data.
uint32_t sinkFileLine_f(scpInfoT *scp, const uint8_t *rest, uint32_t restLength)
{
    sshDebugPrint(SSH_DEBUG_SCP, "SCP received control-C: \"%s\"\r\n", scp->line);
    sshScpStateSet(scp, SCP_STATE_CONTROL);
    const auto *line = reinterpret_cast<const uint8_t *>(scp->line);
    const auto *blank = static_cast<const uint8_t *>(std::memchr(line, ' ', scp->lineLength));
    uint64_t size = 0;
    const bool sized =
        blank != nullptr && decimalRead_f(blank + 1, scp->lineLength - static_cast<uint32_t>(blank + 1 - line), &size);
    scp->lineLength = 0;
    if (!sized) {
        sshScpSinkFail(scp, SCP_ERR_CLIENT, nullptr);
        return 0;
    }
    if (size > SIZE_MAX_f) {
        sshScpSinkFail(scp, SCP_ERR_SPACE, nullptr);
        return 0;
    }
    scp->fileSize = static_cast<uint32_t>(size);
    scp->progressSize = scp->fileSize;
    if (const uint32_t error = sshScpSinkFileOpen(scp); error != SCP_ERR_NONE) {
        sshScpSinkFail(scp, error, nullptr);
        return 0;
    }
    if (sshScpSendOk(scp) == 0) {
        sshScpSinkFail(scp, SCP_ERR_SEND, nullptr);
        return 0;
    }
    sshScpStateSet(scp, SCP_STATE_RXDATA);
    sshScpVerbose(scp, "ready to receive data (%u bytes)\n", scp->fileSize);
    sshScpLoaderTotalSet(scp, scp->fileSize);
    return sinkData_f(scp, rest, restLength);
}

// The time line "T<seconds> 0 <seconds> 0": the first number is kept.
uint32_t sinkTimeLine_f(scpInfoT *scp)
{
    sshDebugPrint(SSH_DEBUG_SCP, "SCP received control-T: \"%s\"\r\n", scp->line);
    sshScpVerbose(scp, "received timestamp: %s\n", scp->line);
    uint64_t seconds = 0;
    decimalRead_f(reinterpret_cast<const uint8_t *>(scp->line) + 1, scp->lineLength - 1, &seconds);
    scp->modificationTime = seconds <= SIZE_MAX_f ? static_cast<uint32_t>(seconds) : 0;
    scp->lineLength = 0;
    if (sshScpSendOk(scp) == 0) {
        sshScpSinkFail(scp, SCP_ERR_SEND, nullptr);
        return 0;
    }
    sshScpStateSet(scp, SCP_STATE_CONTROL);
    return 1;
}

// Anything but a time or file line is read as a response: a warning or
// error ends the transfer, other bytes are ignored.
uint32_t sinkResponse_f(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    scpResponseT response{};
    sshScpResponseRead(data, length, &response);
    if (!sshScpResponseIsRemoteError(&response))
        return 1;
    sshScpSinkFail(scp, SCP_ERR_NONE, &response);
    return 0;
}

// Open and Control: a time line (in Open) or a file line, gathered to its
// line feed; anything else is read as a response.
uint32_t sinkLine_f(scpInfoT *scp, const uint8_t *data, uint32_t length)
{
    if (length == 0)
        return 1;
    if (scp->lineLength == 0 && data[0] != 'C' && (data[0] != 'T' || scp->state != SCP_STATE_OPEN))
        return sinkResponse_f(scp, data, length);
    bool complete = false;
    const uint32_t taken = lineGather_f(scp, data, length, &complete);
    if (!complete) {
        if (scp->lineLength < SCP_LINE_MAX)
            return 1;
        scp->lineLength = 0;
        sshScpSinkFail(scp, SCP_ERR_CLIENT, nullptr);
        return 0;
    }
    if (scp->line[0] == 'T')
        return sinkTimeLine_f(scp);
    return sinkFileLine_f(scp, data + taken, length - taken);
}

uint32_t sinkStart_f(scpInfoT *scp)
{
    sshScpLoadStatusSet(scp, SCP_LOAD_IN_PROGRESS);
    if (sshScpSendOk(scp) == 0) {
        sshScpSinkFail(scp, SCP_ERR_SEND, nullptr);
        return 0;
    }
    sshScpVerbose(scp, "file sink is open\n");
    sshScpStateSet(scp, SCP_STATE_OPEN);
    return 1;
}

}  // namespace

uint32_t sshScpSink(sshSessionT *session, const uint8_t *data, uint32_t length)
{
    scpInfoT *scp = session->scp;
    if (scp == nullptr) {
        sshDebugPrint(SSH_DEBUG_SCP, "SCP sshScpSink(): scpInfo is NULL\r\n");
        return 0;
    }
    switch (scp->state) {
    case SCP_STATE_INIT:
        return sinkStart_f(scp);
    case SCP_STATE_OPEN:
    case SCP_STATE_CONTROL:
        return sinkLine_f(scp, data, length);
    case SCP_STATE_RXDATA:
        return sinkData_f(scp, data, length);
    case SCP_STATE_WAITCLOSED:
        return sinkFinal_f(scp, data, length);
    default:
        return 1;
    }
}

void sshScpSinkFail(scpInfoT *scp, uint32_t error, const scpResponseT *remote)
{
    sshScpLoadStatusSet(scp, SCP_LOAD_FAILED);
    ++sshScp_g.counters.downloadFailed;
    if (remote != nullptr) {
        sshScpLog(SCP_LOG_DNLFL, SCP_LOG_SEVERITY_FAILURE, "Remote error - %s", remote->text);
        sshScpClose(scp->session, SCP_ERR_NONE, remote->text);
    } else {
        sshScpLog(SCP_LOG_DNLFL, SCP_LOG_SEVERITY_FAILURE, "%s", sshScpErrorText(error));
        sshScpClose(scp->session, error, nullptr);
    }
}
