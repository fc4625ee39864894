// The connection's channel on the engine's SSL process: attaching it,
// submitting records and handshake jobs, key changes, and the callback
// that brings every result back to the connection.
#include <cstring>

#include "sslint.h"
#include "sys.h"
#include "tcp.h"

namespace {

void jobTimingEnd_f(const encoPacketT *input)
{
    if (input == nullptr || sslGlobal_g.timedJob != input)
        return;
    const uint32_t elapsed = sysMicrosecondsGet() - sslGlobal_g.timedStart;
    sslGlobal_g.lastAppDataTime = elapsed;
    if (elapsed > sslGlobal_g.maxAppDataTime)
        sslGlobal_g.maxAppDataTime = elapsed;
    sslGlobal_g.timedJob = nullptr;
}

void fatal_f(sslConnT *conn, uint8_t description)
{
    if (description == SSL_ALERT_HANDSHAKE_FAILURE)
        ++sslGlobal_g.counters.alertsSent.hanshakeFailure;
    sslAlertSend(conn, SSL_ALERT_FATAL, description);
}

// With no record encode out any more: the waiting key change goes to the
// engine, then the records held behind it, in order.
void encodeHeldRelease_f(sslConnT *conn)
{
    if (conn->encodesOutstanding != 0 || conn->encodeResetPending == 0)
        return;
    conn->encodeResetPending = 0;
    sslEngineReset(conn, SSL_DIRECTION_ENCODE);
    for (encoPacketT *record = sslHeldTake(&conn->encodeHeld); record != nullptr;
         record = sslHeldTake(&conn->encodeHeld)) {
        if (sslEngineEncode(conn, record) == 0) {
            ++sslTcpCounters().processEncoError;
            sslChainFree(record);
        }
    }
}

void recordEncodeEvent_f(sslConnT *conn, uint32_t event, encoPacketT *input, encoPacketT *output)
{
    conn->flags &= ~SSL_FLAG_ENCODE_BUSY;
    if (conn->encodesOutstanding > 0)
        --conn->encodesOutstanding;
    encodeHeldRelease_f(conn);
    if (event == ENCO_EVENT_ENCODE_DONE) {
        sslTrace(conn, "SSL(%u) TRACE: Record Encoded - Channel:%u.\r\n", conn->connId, conn->channel);
        ++sslEncoCounters().encoded;
        sslTimestamp(conn, SSL_TS_ENCODED);
        sslChainFree(input);
        sslRecordToTcp(conn, output);
        if ((conn->flags & SSL_FLAG_APP_TX_PENDING) != 0 && conn->tcb != nullptr)
            sslAppDataSend(conn->tcb);
        return;
    }
    sslChainFree(input);
    sslChainFree(output);
    if (event == ENCO_EVENT_ENCODE_FAILED) {
        sslTrace(conn, "SSL(%u) TRACE: Record Encode fail - Channel:%u.\r\n", conn->connId, conn->channel);
        ++sslEncoCounters().encodeFail;
        fatal_f(conn, SSL_ALERT_HANDSHAKE_FAILURE);
    }
}

void recordDecodeEvent_f(sslConnT *conn, uint32_t event, encoPacketT *input, encoPacketT *output)
{
    conn->flags &= ~SSL_FLAG_DECODE_BUSY;
    if (conn->decodesOutstanding > 0)
        --conn->decodesOutstanding;
    if (event == ENCO_EVENT_DECODE_DONE) {
        sslTrace(conn, "SSL(%u) TRACE: Record Decoded - Channel:%u.\r\n", conn->connId, conn->channel);
        const uint32_t credit = sslPacketCredit(input);
        sslChainFree(input);
        uint8_t type = 0;
        sslChainPeek(&type, output, 0, 1);
        if (type == SSL_CT_APPLICATION_DATA)
            sslPacketCredit(output) = credit;
        else if (conn->tcb != nullptr)
            TCP_SslRawConsumed(conn->tcb, static_cast<int32_t>(credit));
        ++sslEncoCounters().decoded;
        sslTimestamp(conn, SSL_TS_DECODED);
        if (sslRecordDispatch(conn, output) == SSL_PROCESS_DONE && conn->tcb != nullptr)
            sslRecordsProcess(conn);
        return;
    }
    sslChainFree(output);
    if (event == ENCO_EVENT_DECODE_DISCARDED || conn->tcb == nullptr) {
        sslChainFree(input);
        return;
    }
    sslTrace(conn, "SSL(%u) TRACE: Record Decode fail - Channel:%u.\r\n", conn->connId, conn->channel);
    ++sslEncoCounters().decodeFail;
    sslPkt(conn, "    Encoded Record:");
    sslPktHex(conn, input);
    sslChainFree(input);
    // A bad MAC and bad padding get the same answer, so that the peer cannot
    // tell them apart.
    ++sslGlobal_g.counters.alertsSent.decryptionFailed;
    sslAlertSend(conn, SSL_ALERT_FATAL, SSL_ALERT_BAD_RECORD_MAC);
    sslFinDeliverIfIdle(conn);
}

struct handshakeJobTextT {
    const char *done;
    const char *failed;
};
constexpr handshakeJobTextT JOB_TEXTS_f[] = {
    {"SSL(%u) TRACE: Process SKE done - Channel:%u.\r\n", "SSL(%u) TRACE: Process SKE failed - Channel:%u.\r\n"},
    {"SSL(%u) TRACE: Generate CKE done - Channel:%u.\r\n", "SSL(%u) TRACE: Generate CKE failed - Channel:%u.\r\n"},
    {"SSL(%u) TRACE: Process CKE done - Channel:%u.\r\n", "SSL(%u) TRACE: Process CKE failed - Channel:%u.\r\n"},
    {"SSL(%u) TRACE: Generate CV done - Channel:%u.\r\n", "SSL(%u) TRACE: Generate CV failed - Channel:%u.\r\n"},
    {"SSL(%u) TRACE: Process CV done - Channel:%u.\r\n", "SSL(%u) TRACE: Process CV failed - Channel:%u.\r\n"},
};

void handshakeJobEvent_f(sslConnT *conn, uint32_t job, uint32_t event, encoPacketT *input, encoPacketT *output)
{
    conn->flags &= ~(SSL_FLAG_ENCODE_BUSY | SSL_FLAG_DECODE_BUSY);
    sslTimestamp(conn, SSL_TS_JOB_DONE);
    const handshakeJobTextT &texts = JOB_TEXTS_f[job - SSL_JOB_PROCESS_SKE];
    if (event != ENCO_EVENT_ENCODE_DONE || conn->tcb == nullptr) {
        sslChainFree(input);
        sslChainFree(output);
        if (conn->tcb == nullptr)
            return;
        sslTrace(conn, texts.failed, conn->connId, conn->channel);
        ++sslEncoCounters().handshakeFail;
        fatal_f(conn, SSL_ALERT_HANDSHAKE_FAILURE);
        return;
    }
    sslTrace(conn, texts.done, conn->connId, conn->channel);
    ++sslEncoCounters().handshakeOK;
    const sslHandshakeOpsT &ops = sslHandshakeOps();
    switch (job) {
    case SSL_JOB_PROCESS_SKE:
        sslChainFree(input);
        sslChainFree(output);
        ops.skeDone(conn);
        break;
    case SSL_JOB_GENERATE_CKE:
        sslChainFree(input);
        ops.clientKeyExchangeSend(conn, output);
        break;
    case SSL_JOB_PROCESS_CKE:
        sslChainFree(input);
        sslChainFree(output);
        ops.keyExchangeDone(conn);
        break;
    case SSL_JOB_GENERATE_CV:
        sslChainFree(input);
        ops.certificateVerifySend(conn, output);
        break;
    default:
        sslChainFree(output);
        ops.certVerifyDone(conn, input);
        break;
    }
}

// No channel and no detach to come: the connection ends here.
void attachFailed_f(sslConnT *conn)
{
    ++sslEncoCounters().attachFail;
    sslLogNoResources();
    tcpTcbT *tcb = conn->tcb;
    // No session yet to keep or remove, no channel number to give back.
    conn->flags |= SSL_FLAG_CLOSE_REQUESTED;
    conn->channel = 0;
    sslConnStop(conn);
    if (tcb != nullptr)
        TCP_SslCloseDone(tcb);
}

void channelEvent_f(sslConnT *conn, uint32_t event)
{
    switch (event) {
    case ENCO_EVENT_ATTACH_DONE:
        ++sslEncoCounters().attached;
        // Records that arrived while the channel was coming up run now.
        conn->flags &= ~SSL_FLAG_DECODE_BUSY;
        if (conn->tcb != nullptr && conn->rxPending != nullptr)
            sslRecordsProcess(conn);
        break;
    case ENCO_EVENT_ATTACH_FAILED:
        attachFailed_f(conn);
        break;
    case ENCO_EVENT_DETACH_DONE:
        ++sslEncoCounters().detached;
        sslConnRelease(conn);
        break;
    case ENCO_EVENT_RESET_ENCODE_DONE:
        ++sslEncoCounters().resetEDone;
        break;
    case ENCO_EVENT_RESET_ENCODE_FAILED:
        ++sslEncoCounters().resetEFail;
        break;
    case ENCO_EVENT_RESET_DECODE_DONE:
        ++sslEncoCounters().resetDDone;
        break;
    default:
        ++sslEncoCounters().resetDFail;
        break;
    }
}

}  // namespace

uint32_t sslEngineAttach(sslConnT *conn)
{
    encoChannelConfigT request{};
    request.user = conn->tcb->ownerModule;
    request.userId = conn->handle;
    request.maxDataLength = SSL_ENGINE_MAX_DATA;
    request.overhead = SSL_ENGINE_OVERHEAD;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.callback = sslEngineCallback;
    request.processId = ENCO_PROCESS_SSL;
    // The SSL process works on the connection record itself.
    std::memcpy(request.process, &conn, sizeof conn);
    return encoChannelAttach(&request, &conn->channel);
}

uint32_t sslEngineEncode(sslConnT *conn, encoPacketT *record)
{
    sslPacketJob(record) = SSL_JOB_RECORD;
    record->priority = SSL_PRIORITY_RECORD;
    if (encoEncode(conn->channel, record, nullptr) == 0)
        return 0;
    conn->flags |= SSL_FLAG_ENCODE_BUSY;
    ++conn->encodesOutstanding;
    ++sslEncoCounters().encode;
    sslTrace(conn, "SSL(%u) TRACE: Encoding Record - Channel:%u.\r\n", conn->connId, conn->channel);
    sslTimestamp(conn, SSL_TS_ENCODE_SUBMITTED);
    uint8_t type = 0;
    sslChainPeek(&type, record, 0, 1);
    if (type == SSL_CT_APPLICATION_DATA && sslGlobal_g.timedJob == nullptr) {
        sslGlobal_g.timedJob = record;
        sslGlobal_g.timedStart = sysMicrosecondsGet();
    }
    return 1;
}

uint32_t sslEngineDecode(sslConnT *conn, encoPacketT *record)
{
    sslPacketJob(record) = SSL_JOB_RECORD;
    record->priority = SSL_PRIORITY_RECORD;
    if (encoDecode(conn->channel, record, nullptr) == 0)
        return 0;
    conn->flags |= SSL_FLAG_DECODE_BUSY;
    ++conn->decodesOutstanding;
    ++sslEncoCounters().decode;
    sslTimestamp(conn, SSL_TS_DECODE_SUBMITTED);
    return 1;
}

void sslEngineReset(sslConnT *conn, uint32_t direction)
{
    if (direction == SSL_DIRECTION_ENCODE && conn->encodesOutstanding != 0) {
        // Records protected under the old keys are still out.
        conn->encodeResetPending = 1;
        return;
    }
    if (direction == SSL_DIRECTION_ENCODE) {
        ++sslEncoCounters().resetE;
        std::memset(conn->writeSequence, 0, sizeof conn->writeSequence);
    } else {
        ++sslEncoCounters().resetD;
        std::memset(conn->readSequence, 0, sizeof conn->readSequence);
    }
    encoChannelReset(direction, conn->channel, nullptr);
}

uint32_t sslEngineJob(sslConnT *conn, uint32_t job, encoPacketT *buffer)
{
    if (buffer == nullptr) {
        buffer = sslBufferGet(SSL_PRIORITY_MESSAGE);
        if (buffer == nullptr) {
            ++sslTcpCounters().processEncoError;
            return 0;
        }
        std::memset(buffer->data, 0, 8);
        buffer->length = 8;
        buffer->totalLength = 8;
    }
    sslPacketJob(buffer) = job;
    if (job < SSL_JOB_PROCESS_SKE || job > SSL_JOB_PROCESS_CV || encoEncode(conn->channel, buffer, nullptr) == 0) {
        ++sslTcpCounters().processEncoError;
        sslChainFree(buffer);
        return 0;
    }
    conn->flags |= SSL_FLAG_ENCODE_BUSY | SSL_FLAG_DECODE_BUSY;
    ++sslEncoCounters().handshake;
    sslTimestamp(conn, SSL_TS_JOB_SUBMITTED);
    return 1;
}

void sslEngineCallback(uint32_t userHandle, uint32_t event, uint32_t channel, encoPacketT *input,
                       encoPacketT *output, encoPacketT *param)
{
    encoParamFree(param);
    sslConnT *conn = sslConnOfHandle(userHandle);
    if (conn == nullptr) {
        ++sslEncoCounters().callbackNoConnection;
        sslTrace(nullptr, "SSL(%u) TRACE: No SSL connection - Channel:%u.\r\n", 0u, channel);
        sslChainFree(input);
        sslChainFree(output);
        return;
    }
    jobTimingEnd_f(input);
    if (event <= ENCO_EVENT_DETACH_DONE || event >= ENCO_EVENT_RESET_ENCODE_DONE) {
        channelEvent_f(conn, event);
        return;
    }
    const uint32_t job = input != nullptr ? sslPacketJob(input) : SSL_JOB_RECORD;
    if (job == SSL_JOB_RECORD) {
        if (event <= ENCO_EVENT_ENCODE_DISCARDED)
            recordEncodeEvent_f(conn, event, input, output);
        else
            recordDecodeEvent_f(conn, event, input, output);
        return;
    }
    if (job >= SSL_JOB_PROCESS_SKE && job <= SSL_JOB_PROCESS_CV) {
        handshakeJobEvent_f(conn, job, event, input, output);
        return;
    }
    conn->flags &= ~(SSL_FLAG_ENCODE_BUSY | SSL_FLAG_DECODE_BUSY);
    sslTrace(conn, "SSL(%u) TRACE: Unknown operation completed - Channel:%u.\r\n", conn->connId, channel);
    sslChainFree(input);
    sslChainFree(output);
}
