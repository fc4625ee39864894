// The bounded reader of message fields: every field is taken only when
// the bytes it claims are inside the message, so no parser reads past a
// packet whatever its length fields say.
#include "sshpktint.h"

namespace {

bool has_f(const sshReaderT *reader, uint32_t count)
{
    return reader->offset <= reader->length && reader->length - reader->offset >= count;
}

}  // namespace

void sshReaderInit(sshReaderT *reader, uint8_t *data, uint32_t length)
{
    reader->data = data;
    reader->length = data != nullptr ? length : 0;
    reader->offset = 0;
}

uint32_t sshReadLeft(const sshReaderT *reader)
{
    return has_f(reader, 0) ? reader->length - reader->offset : 0;
}

uint32_t sshReadBytes(sshReaderT *reader, uint8_t *out, uint32_t count)
{
    if (!has_f(reader, count))
        return 0;
    for (uint32_t index = 0; index < count; ++index)
        out[index] = reader->data[reader->offset + index];
    reader->offset += count;
    return 1;
}

uint32_t sshReadU8(sshReaderT *reader, uint8_t *value)
{
    return sshReadBytes(reader, value, 1);
}

uint32_t sshReadU16(sshReaderT *reader, uint16_t *value)
{
    uint8_t bytes[2];
    if (sshReadBytes(reader, bytes, sizeof bytes) == 0)
        return 0;
    *value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return 1;
}

uint32_t sshReadU32(sshReaderT *reader, uint32_t *value)
{
    if (!has_f(reader, 4))
        return 0;
    *value = sshPacketBe32(reader->data + reader->offset);
    reader->offset += 4;
    return 1;
}

uint32_t sshReadString(sshReaderT *reader, uint8_t **bytes, uint32_t *length)
{
    if (!has_f(reader, 4))
        return 0;
    const uint32_t claimed = sshPacketBe32(reader->data + reader->offset);
    if (reader->length - reader->offset - 4 < claimed)
        return 0;
    *bytes = reader->data + reader->offset + 4;
    *length = claimed;
    reader->offset += 4 + claimed;
    return 1;
}

uint32_t sshReadMpint(sshReaderT *reader, uint8_t **bytes, uint32_t *length, uint32_t *bits)
{
    if (!has_f(reader, 2))
        return 0;
    const uint32_t claimed = (static_cast<uint32_t>(reader->data[reader->offset]) << 8) |
                             reader->data[reader->offset + 1];
    const uint32_t count = (claimed + 7) / 8;
    if (reader->length - reader->offset - 2 < count)
        return 0;
    *bytes = reader->data + reader->offset + 2;
    *length = count;
    *bits = claimed;
    reader->offset += 2 + count;
    return 1;
}
