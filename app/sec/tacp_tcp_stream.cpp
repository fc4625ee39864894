// The byte stream of each connection cut into packets: TCP keeps no packet
// boundaries, so the header's length field says where each packet ends,
// whether it arrives over several reads or several arrive in one. Sessions
// that share a connection share its reassembly buffer, one per connection.
#include <cstring>

#include "mono.h"
#include "tacpint.h"
#include "tcp.h"
#include "utl_wire.h"
#include "utlfree.h"

namespace {

constexpr uint32_t LENGTH_OFFSET_f = 8;

// A connection's buffer; the TCB id tells a reused TCB from the one the
// buffer was made for.
struct streamSlotT {
    utlQueueT links;
    tcpTcbT *connection;
    uint32_t tcbId;
    tacpStreamT *stream;
};

utlQueueT slots_f;
utlFreeListT slotRecords_f;

streamSlotT *slotFind_f(const tcpTcbT *connection)
{
    if (slots_f.next == nullptr)
        return nullptr;
    for (utlQueueT *link = slots_f.next; link != &slots_f; link = link->next) {
        auto *slot = reinterpret_cast<streamSlotT *>(link);
        if (slot->connection == connection)
            return slot;
    }
    return nullptr;
}

void slotFree_f(streamSlotT *slot)
{
    utlQueueRemove(&slot->links);
    if (slot->stream->feeding != 0)
        slot->stream->closed = 1;
    else
        tacpStreamFree(slot->stream);
    utlFreeListPut(&slotRecords_f, slot);
}

// Moves bytes into the buffer until it holds `upTo`: 1 when it does.
uint32_t take_f(tacpStreamT *pending, uint32_t upTo, const uint8_t *bytes, uint32_t length, uint32_t &at)
{
    if (pending->length >= upTo)
        return 1;
    uint32_t take = upTo - pending->length;
    if (take > length - at)
        take = length - at;
    std::memcpy(pending->data + pending->length, bytes + at, take);
    pending->length += take;
    at += take;
    return pending->length == upTo ? 1 : 0;
}

}  // namespace

tacpStreamT *tacpStreamOf(tcpTcbT *connection)
{
    if (slotRecords_f.magic == 0) {
        utlFreeListCreate(&slotRecords_f, sizeof(streamSlotT));
        utlQueueInitNoLock(&slots_f);
    }
    streamSlotT *slot = slotFind_f(connection);
    if (slot != nullptr && slot->tcbId != connection->tcbId) {
        slotFree_f(slot);
        slot = nullptr;
    }
    if (slot == nullptr) {
        static_assert(sizeof(tacpStreamT) <= MONO_APP_BUFFER_USER_SIZE);
        slot = static_cast<streamSlotT *>(utlFreeListGetZeroed(&slotRecords_f));
        slot->connection = connection;
        slot->tcbId = connection->tcbId;
        slot->stream = static_cast<tacpStreamT *>(monoAppBufferGet());
        slot->stream->length = 0;
        slot->stream->feeding = 0;
        slot->stream->closed = 0;
        utlQueueAppend(&slots_f, &slot->links);
    }
    return slot->stream;
}

void tacpStreamRelease(tcpTcbT *connection)
{
    if (streamSlotT *slot = slotFind_f(connection))
        slotFree_f(slot);
}

void tacpStreamFree(tacpStreamT *stream)
{
    monoAppBufferFree(stream);
}

uint32_t tacpStreamFeed(tacpServerT *server, tcpTcbT *connection, tacpStreamT *pending, const uint8_t *bytes,
                        uint32_t length)
{
    uint32_t at = 0;
    for (;;) {
        if (take_f(pending, TACP_HEADER_SIZE, bytes, length, at) == 0)
            return 1;
        const uint32_t bodyLength = UtlWireGetU32(pending->data + LENGTH_OFFSET_f);
        if (bodyLength > TACP_PACKET_MAX - TACP_HEADER_SIZE) {
            pending->length = 0;
            return 0;
        }
        const uint32_t whole = TACP_HEADER_SIZE + bodyLength;
        if (take_f(pending, whole, bytes, length, at) == 0)
            return 1;
        pending->length = 0;
        tacpPacketDeliver(server, connection, pending->data, whole);
        if (pending->closed != 0 || (connection != nullptr && connection->userData != server))
            return 1;
    }
}
