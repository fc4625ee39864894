// The transmit side of a session: enciphered packets back from the engine,
// the queue of buffers waiting for TCP, and the routine that feeds TCP as
// it has room.
#include "enco.h"
#include "mono.h"
#include "sshpktint.h"
#include "tcp.h"

namespace {

constexpr const char *TRACE_PARTIAL = "\r\nSSH txd - packet length = %u\r\n";
constexpr const char *TRACE_SENT = "\r\nSSH txd - packet length = %u\r\n";

// The first user word of a queued buffer: 1 when a packet ends with it.
constexpr uint32_t PACKET_END = 1;

// One buffer to the end of the queue.
void append_f(sshSessionT *session, encoPacketT *buffer)
{
    buffer->next = nullptr;
    buffer->totalLength = buffer->length;
    if (session->txQueue == nullptr) {
        session->txQueue = buffer;
    } else {
        encoPacketT *last = session->txQueue;
        while (last->next != nullptr)
            last = last->next;
        last->next = buffer;
    }
    ++session->txCount;
}

}  // namespace

void sshPacketQueue(sshSessionT *session, encoPacketT *chain)
{
    if (session->tcb == nullptr) {
        encoPacketChainFree(chain);
        return;
    }
    const bool idle = session->txCount == 0;
    // A chain (an engine output longer than one buffer) queues as its
    // buffers, each sent and freed on its own.
    while (chain != nullptr) {
        encoPacketT *following = chain->next;
        chain->user[0] = following == nullptr ? PACKET_END : 0;
        append_f(session, chain);
        chain = following;
    }
    if (idle)
        sshTransmitRun(session);
}

void sshTransmitRun(sshSessionT *session)
{
    while (session->txQueue != nullptr && session->tcb != nullptr) {
        encoPacketT *buffer = session->txQueue;
        const int32_t sent = TCP_SendData(session->tcb, buffer->data, buffer->length, 0);
        const uint32_t accepted = sent > 0 ? static_cast<uint32_t>(sent) : 0;
        sshCountAdd(session, &sshCountersT::outOctets, accepted);
        if (accepted < buffer->length) {
            if (accepted == 0)
                break;
            sshDebugPrint(SSH_DEBUG_SSH, TRACE_PARTIAL, accepted);
            buffer->data += accepted;
            buffer->length = static_cast<uint16_t>(buffer->length - accepted);
            break;
        }
        session->txQueue = buffer->next;
        --session->txCount;
        sshDebugPrint(SSH_DEBUG_SSH, TRACE_SENT, buffer->totalLength);
        const bool end = buffer->user[0] == PACKET_END;
        buffer->next = nullptr;
        monoAppBufferFree(buffer);
        if (end)
            sshCount(session, &sshCountersT::txPkt);
    }
    if (session->serviceMode == SSH_MODE_SCP && session->txCount < SSH_SCP_QUEUE_LOW)
        sshScpTransmitResume(session);
}

void sshTransmit(tcpTcbT *tcb)
{
    auto *session = static_cast<sshSessionT *>(tcb->userData);
    if (session == nullptr || sshSessionValid(session) == 0 || session->tcb != tcb)
        return;
    sshTransmitRun(session);
}

void sshPacketEncodeDone(sshSessionT *session, encoPacketT *output)
{
    if (output == nullptr)
        return;
    if (sshPacketLengthRestore(output) == 0) {
        encoPacketChainFree(output);
        sshCount(session, &sshCountersT::encoEncodeFail);
        return;
    }
    sshPacketQueue(session, output);
}

void sshPacketStateFree(sshSessionT *session)
{
    encoPacketChainFree(session->rxFrame);
    session->rxFrame = nullptr;
    session->rxExpected = 0;
    encoPacketChainFree(session->txQueue);
    session->txQueue = nullptr;
    session->txCount = 0;
}
