// A whole, clear packet checked (its length against the bytes received,
// its CRC) and handed to the dispatcher with a bounded reader over the
// message; and the data of an input message handed on to a TTY.
#include "enco.h"
#include "mono.h"
#include "sshpktint.h"
#include "tty.h"
#include "utl_memory.h"
#include "utlpkt.h"

namespace {

void refuse_f(sshSessionT *session, encoPacketT *chain, const char *reason)
{
    sshPacketWipeFree(chain);
    session->rxEnabled = 0;
    sshDisconnect(session, reason);
}

}  // namespace

void sshPacketWipeFree(encoPacketT *chain)
{
    for (encoPacketT *buffer = chain; buffer != nullptr; buffer = buffer->next)
        UtlMemWipe(buffer->data, buffer->length);
    encoPacketChainFree(chain);
}

void sshMessageProcess(sshSessionT *session, encoPacketT *chain)
{
    sshCount(session, &sshCountersT::rxPkt);
    const uint32_t total = encoPacketLength(chain);
    uint8_t field[SSH_PKT_LENGTH_BYTES];
    if (sshPacketCopyOut(chain, 0, field, sizeof field) == 0) {
        refuse_f(session, chain, SSH_REASON_INSERTION);
        return;
    }
    // The frame must be exactly what its length field says: anything more
    // or less was put in or cut out on the way.
    const uint32_t length = sshPacketBe32(field);
    const uint32_t padding = sshPacketPadding(length);
    if (length < SSH_PKT_TYPE_BYTES + SSH_PKT_CHECK_BYTES ||
        static_cast<uint64_t>(length) + padding + SSH_PKT_LENGTH_BYTES != total) {
        refuse_f(session, chain, SSH_REASON_INSERTION);
        return;
    }
    const uint32_t covered = length + padding - SSH_PKT_CHECK_BYTES;
    uint32_t crc = 0;
    uint8_t check[SSH_PKT_CHECK_BYTES];
    sshPacketCrc(chain, SSH_PKT_LENGTH_BYTES, covered, &crc);
    sshPacketCopyOut(chain, SSH_PKT_LENGTH_BYTES + covered, check, sizeof check);
    if (crc != sshPacketBe32(check)) {
        sshCount(session, &sshCountersT::rxPktCheckFail);
        refuse_f(session, chain, SSH_REASON_CHECK_SUM);
        return;
    }
    // Handlers read their fields from the first buffer: the reader ends
    // at the message's end or the buffer's, whichever comes first.
    const uint32_t typeAt = SSH_PKT_LENGTH_BYTES + padding;
    uint8_t type = 0;
    sshPacketCopyOut(chain, typeAt, &type, 1);
    const uint32_t dataLength = length - SSH_PKT_TYPE_BYTES - SSH_PKT_CHECK_BYTES;
    sshReaderT reader;
    sshReaderInit(&reader, nullptr, 0);
    if (chain->length > typeAt + 1) {
        const uint32_t inFirst = chain->length - typeAt - 1;
        sshReaderInit(&reader, chain->data + typeAt + 1, inFirst < dataLength ? inFirst : dataLength);
    }
    reader.messageLength = dataLength;
    if (sshDispatch(session, type, &reader, chain) == 0)
        sshPacketWipeFree(chain);
}

uint32_t sshReadStringChain(sshReaderT *message, encoPacketT *chain, uint32_t *length)
{
    const uint32_t start = message->offset;
    uint32_t claimed = 0;
    if (chain == nullptr || start > message->messageLength || message->data < chain->data ||
        message->data + message->length > chain->data + chain->length || sshReadU32(message, &claimed) == 0)
        return 0;
    if (message->messageLength - start - 4 < claimed) {
        message->offset = start;
        return 0;
    }
    // The string's bytes begin inside the first buffer, right after its
    // length; the rest of them are in the buffers that follow.
    uint8_t *bytes = message->data + message->offset;
    chain->length = static_cast<uint16_t>(chain->length - (bytes - chain->data));
    chain->data = bytes;
    chain->totalLength = claimed;
    message->offset = message->length;
    *length = claimed;
    return 1;
}

void sshTtyDeliver(sshSessionT *session, uint32_t tty, encoPacketT *chain)
{
    uint32_t remaining = chain != nullptr ? chain->totalLength : 0;
    while (chain != nullptr) {
        encoPacketT *buffer = chain;
        chain = chain->next;
        buffer->next = nullptr;
        if (buffer->length > remaining) {
            // Only the check's 4 bytes may trail the data.
            if (buffer->length - remaining > SSH_PKT_CHECK_BYTES)
                sshCount(session, &sshCountersT::rxPktDataLengthInvalid);
            buffer->length = static_cast<uint16_t>(remaining);
        }
        remaining -= buffer->length;
        buffer->totalLength = buffer->length;
        if (buffer->length == 0)
            monoAppBufferFree(buffer);
        else
            ttyReceive(tty, reinterpret_cast<switchPktT *>(buffer));
    }
}
