// The PIM header with its checksum, the message type table, and the
// bounded byte writer and reader every PIM message is built and read with.
#include "ipgbytes.h"
#include "ipgutl.h"
#include "pim4msg.h"

namespace {

struct pim4TypeInfoT {
    const char *name;
    uint32_t minBody;
    uint32_t counterIndex;
};

constexpr pim4TypeInfoT pim4Types_f[PIM4_TYPE_COUNT] = {
    {"Hello", 0, 0},       {"Register", 4, 1},   {"RegisterStop", 14, 2}, {"JoinPrune", 10, 3},
    {"Bootstrap", 10, 4},  {"Assert", 22, 5},    {"Graft", 10, 6},        {"GraftAck", 10, 7},
    {"CRPAdv", 10, 9},     {"StateRefresh", 32, 8},
};

constexpr uint32_t PIM4_CHECKSUM_OFFSET = 2;

}  // namespace

const char *pim4MsgTypeName(uint32_t type)
{
    return type < PIM4_TYPE_COUNT ? pim4Types_f[type].name : "unknown";
}

uint32_t pim4MsgMinBody(uint32_t type)
{
    return type < PIM4_TYPE_COUNT ? pim4Types_f[type].minBody : 0;
}

uint32_t pim4MsgCounterIndex(uint32_t type)
{
    return type < PIM4_TYPE_COUNT ? pim4Types_f[type].counterIndex : 0;
}

void pim4WriterInit(pim4WriterT *writer, uint8_t *buffer, uint32_t size)
{
    writer->msg = buffer;
    writer->size = size;
    writer->bodyLength = 0;
    writer->noRoom = size < PIM4_HDR_LEN;
}

static uint8_t *pim4WriterRoom_f(pim4WriterT *writer, uint32_t length)
{
    if (writer->noRoom || writer->size - PIM4_HDR_LEN - writer->bodyLength < length) {
        writer->noRoom = 1;
        return nullptr;
    }
    uint8_t *at = writer->msg + PIM4_HDR_LEN + writer->bodyLength;
    writer->bodyLength += length;
    return at;
}

void pim4Put8(pim4WriterT *writer, uint32_t value)
{
    if (uint8_t *at = pim4WriterRoom_f(writer, 1))
        at[0] = static_cast<uint8_t>(value);
}

void pim4Put16(pim4WriterT *writer, uint32_t value)
{
    if (uint8_t *at = pim4WriterRoom_f(writer, 2))
        ipPut16(at, value);
}

void pim4Put32(pim4WriterT *writer, uint32_t value)
{
    if (uint8_t *at = pim4WriterRoom_f(writer, 4))
        ipPut32(at, value);
}

void pim4MsgCountUp(pim4WriterT *writer, uint32_t offset)
{
    if (writer->noRoom || offset >= PIM4_HDR_LEN + writer->bodyLength || writer->msg[offset] == UINT8_MAX) {
        writer->noRoom = 1;
        return;
    }
    ++writer->msg[offset];
}

pim4MsgStatusT pim4MsgFinish(pim4WriterT *writer, uint32_t type, uint32_t *length)
{
    if (writer->noRoom)
        return PIM4_MSG_NO_ROOM;
    if (type >= PIM4_TYPE_COUNT)
        return PIM4_MSG_BAD_TYPE;
    const uint32_t total = PIM4_HDR_LEN + writer->bodyLength;
    uint8_t *msg = writer->msg;
    msg[0] = static_cast<uint8_t>(PIM4_VERSION << 4 | type);
    msg[1] = 0;
    ipPut16(msg + PIM4_CHECKSUM_OFFSET, 0);
    uint32_t covered = total;
    if (type == PIM4_TYPE_REGISTER && covered > PIM4_REGISTER_CHECKSUM_LEN)
        covered = PIM4_REGISTER_CHECKSUM_LEN;
    ipPut16(msg + PIM4_CHECKSUM_OFFSET, ipChecksum(msg, covered));
    *length = total;
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4HdrParse(const uint8_t *msg, uint32_t length, uint32_t *type, const uint8_t **body,
                            uint32_t *bodyLength)
{
    if (length < PIM4_HDR_LEN)
        return PIM4_MSG_SHORT;
    if (msg[0] >> 4 != PIM4_VERSION)
        return PIM4_MSG_BAD_VERSION;
    const uint32_t msgType = msg[0] & 0x0F;
    if (msgType >= PIM4_TYPE_COUNT)
        return PIM4_MSG_BAD_TYPE;
    // A sum over bytes holding their own right checksum comes to 0.
    bool good = ipChecksum(msg, length) == 0;
    if (!good && msgType == PIM4_TYPE_REGISTER && length >= PIM4_REGISTER_CHECKSUM_LEN)
        good = ipChecksum(msg, PIM4_REGISTER_CHECKSUM_LEN) == 0;
    if (!good)
        return PIM4_MSG_BAD_CHECKSUM;
    *type = msgType;
    *body = msg + PIM4_HDR_LEN;
    *bodyLength = length - PIM4_HDR_LEN;
    return PIM4_MSG_OK;
}

void pim4ReaderInit(pim4ReaderT *reader, const uint8_t *body, uint32_t length)
{
    reader->at = body;
    reader->left = length;
}

static const uint8_t *pim4ReaderTake_f(pim4ReaderT *reader, uint32_t length)
{
    if (reader->left < length)
        return nullptr;
    const uint8_t *at = reader->at;
    reader->at += length;
    reader->left -= length;
    return at;
}

pim4MsgStatusT pim4Get8(pim4ReaderT *reader, uint32_t *value)
{
    const uint8_t *at = pim4ReaderTake_f(reader, 1);
    if (at == nullptr)
        return PIM4_MSG_SHORT;
    *value = at[0];
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4Get16(pim4ReaderT *reader, uint32_t *value)
{
    const uint8_t *at = pim4ReaderTake_f(reader, 2);
    if (at == nullptr)
        return PIM4_MSG_SHORT;
    *value = ipGet16(at);
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4Get32(pim4ReaderT *reader, uint32_t *value)
{
    const uint8_t *at = pim4ReaderTake_f(reader, 4);
    if (at == nullptr)
        return PIM4_MSG_SHORT;
    *value = ipGet32(at);
    return PIM4_MSG_OK;
}

pim4MsgStatusT pim4Skip(pim4ReaderT *reader, uint32_t length)
{
    return pim4ReaderTake_f(reader, length) == nullptr ? PIM4_MSG_SHORT : PIM4_MSG_OK;
}
