// A whole, clear packet checked (its length against the bytes received,
// its CRC) and handed to the dispatcher with a bounded reader over the
// message; and the data of an input message handed on to a TTY.
#include "enco.h"
#include "mono.h"
#include "sshpktint.h"
#include "tty.h"
#include "utlpkt.h"

namespace {

void refuse_f(sshSessionT *session, encoPacketT *chain, const char *reason)
{
    encoPacketChainFree(chain);
    session->rxEnabled = 0;
    sshDisconnect(session, reason);
}

}  // namespace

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
    if (sshDispatch(session, type, &reader, chain) == 0)
        encoPacketChainFree(chain);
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
