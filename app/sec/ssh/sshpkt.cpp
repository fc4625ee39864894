// Building SSH 1.5 binary packets: prepared buffers, the field writers,
// the CRC over a chain and the framing of a message (length, padding,
// type, data, check), which then goes to the session's cipher channel or
// straight to the transmit queue.
#include <cstring>

#include "enco.h"
#include "mono.h"
#include "sshpktint.h"
#include "sys.h"
#include "utlcrc.h"

namespace {

// Room a prepared buffer leaves in front of its data: the length field, up
// to 8 padding bytes and the type byte (13), rounded up to keep the data
// word-aligned.
constexpr uint32_t HEADROOM = 16;

// Bytes a writer may still put at the end of a buffer, keeping the 4 bytes
// of the check that framing appends.
uint32_t room_f(const encoPacketT *packet)
{
    const auto *base = reinterpret_cast<const uint8_t *>(packet);
    const uint8_t *end = packet->data + packet->length;
    const uint32_t used = static_cast<uint32_t>(end - base);
    return used + SSH_PKT_CHECK_BYTES >= MONO_APP_BUFFER_USER_SIZE
               ? 0
               : MONO_APP_BUFFER_USER_SIZE - used - SSH_PKT_CHECK_BYTES;
}

void putBe32_f(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// A buffer from elsewhere may lack the room framing needs in front of or
// behind its data: its data moves to where a prepared buffer has it.
bool framingRoom_f(encoPacketT *packet)
{
    auto *first = reinterpret_cast<uint8_t *>(packet + 1);
    const auto *base = reinterpret_cast<const uint8_t *>(packet);
    const auto end = static_cast<uint32_t>(packet->data + packet->length - base);
    if (packet->data >= first + SSH_PKT_FRONT_BYTES && end + SSH_PKT_CHECK_BYTES <= MONO_APP_BUFFER_USER_SIZE)
        return true;
    if (packet->length + sizeof *packet + HEADROOM + SSH_PKT_CHECK_BYTES > MONO_APP_BUFFER_USER_SIZE)
        return false;
    std::memmove(first + HEADROOM, packet->data, packet->length);
    packet->data = first + HEADROOM;
    return true;
}

// Step 1 to 5 of framing, in place: type, padding and length in front, the
// check behind.
void frame_f(const sshSessionT *session, encoPacketT *packet, uint32_t type)
{
    const uint32_t dataLength = packet->length;
    const uint32_t length = dataLength + SSH_PKT_TYPE_BYTES + SSH_PKT_CHECK_BYTES;
    const uint32_t padding = sshPacketPadding(length);
    *--packet->data = static_cast<uint8_t>(type);
    packet->data -= padding;
    for (uint32_t index = 0; index < padding; ++index)
        packet->data[index] = session->cipher != SSH_CIPHER_NONE ? static_cast<uint8_t>(sysRandomGet(255)) : 0;
    packet->data -= SSH_PKT_LENGTH_BYTES;
    putBe32_f(packet->data, length);
    const uint32_t covered = padding + SSH_PKT_TYPE_BYTES + dataLength;
    const uint32_t crc = encoCrc32(packet->data + SSH_PKT_LENGTH_BYTES, covered, 0);
    putBe32_f(packet->data + SSH_PKT_LENGTH_BYTES + covered, crc);
    packet->length = static_cast<uint16_t>(SSH_PKT_LENGTH_BYTES + covered + SSH_PKT_CHECK_BYTES);
    packet->totalLength = packet->length;
}

// Step 6: the framed packet without its length field to the cipher
// channel; a packet the channel cannot take is wiped and dropped.
void encipher_f(sshSessionT *session, encoPacketT *packet)
{
    packet->user[2] = sshPacketBe32(packet->data);
    packet->data += SSH_PKT_LENGTH_BYTES;
    packet->length = static_cast<uint16_t>(packet->length - SSH_PKT_LENGTH_BYTES);
    packet->totalLength = packet->length;
    packet->priority = SSH_PKT_PRIORITY_ENGINE;
    if (session->channelState == SSH_CHANNEL_STATE_UP && encoEncode(session->channel, packet, nullptr) == 1) {
        sshCount(session, &sshCountersT::encoEncodeStart);
        return;
    }
    std::memset(packet->data, 0, packet->length);
    sshCount(session, &sshCountersT::encoEncodeFail);
    monoAppBufferFree(packet);
}

}  // namespace

uint32_t sshPacketPadding(uint32_t length)
{
    return SSH_PKT_BLOCK - length % SSH_PKT_BLOCK;
}

uint32_t sshPacketBe32(const uint8_t *at)
{
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | at[3];
}

encoPacketT *sshPacketBufferGet()
{
    auto *packet = static_cast<encoPacketT *>(monoAppBufferTryGet());
    if (packet == nullptr)
        return nullptr;
    std::memset(packet, 0, sizeof *packet);
    packet->data = reinterpret_cast<uint8_t *>(packet + 1) + HEADROOM;
    packet->priority = SSH_PKT_PRIORITY_PREPARED;
    return packet;
}

uint32_t sshPutBytes(encoPacketT *packet, const uint8_t *bytes, uint32_t length)
{
    if (packet == nullptr || length > room_f(packet) || (length != 0 && bytes == nullptr))
        return 0;
    if (length != 0)
        std::memcpy(packet->data + packet->length, bytes, length);
    packet->length = static_cast<uint16_t>(packet->length + length);
    packet->totalLength = packet->length;
    return 1;
}

uint32_t sshPutU8(encoPacketT *packet, uint8_t value)
{
    return sshPutBytes(packet, &value, 1);
}

uint32_t sshPutU16(encoPacketT *packet, uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return sshPutBytes(packet, bytes, sizeof bytes);
}

uint32_t sshPutU32(encoPacketT *packet, uint32_t value)
{
    uint8_t bytes[4];
    putBe32_f(bytes, value);
    return sshPutBytes(packet, bytes, sizeof bytes);
}

uint32_t sshPutString(encoPacketT *packet, const uint8_t *bytes, uint32_t length)
{
    if (packet == nullptr || length > room_f(packet) || room_f(packet) - length < 4)
        return 0;
    return sshPutU32(packet, length) & sshPutBytes(packet, bytes, length);
}

uint32_t sshPutMpint(encoPacketT *packet, const uint8_t *bigEndian, uint32_t length)
{
    while (length != 0 && *bigEndian == 0) {
        ++bigEndian;
        --length;
    }
    if (packet == nullptr || length > room_f(packet) || room_f(packet) - length < 2)
        return 0;
    return sshPutU16(packet, static_cast<uint16_t>(length * 8)) & sshPutBytes(packet, bigEndian, length);
}

uint32_t sshPacketCrc(const encoPacketT *chain, uint32_t skip, uint32_t length, uint32_t *crc)
{
    uint32_t value = 0;
    for (const encoPacketT *buffer = chain; buffer != nullptr && length != 0; buffer = buffer->next) {
        if (skip >= buffer->length) {
            skip -= buffer->length;
            continue;
        }
        const uint32_t take = buffer->length - skip < length ? buffer->length - skip : length;
        value = encoCrc32(buffer->data + skip, take, value);
        length -= take;
        skip = 0;
    }
    *crc = value;
    return length == 0 ? 1 : 0;
}

uint32_t sshPacketCopyOut(const encoPacketT *chain, uint32_t skip, uint8_t *out, uint32_t length)
{
    for (const encoPacketT *buffer = chain; buffer != nullptr && length != 0; buffer = buffer->next) {
        if (skip >= buffer->length) {
            skip -= buffer->length;
            continue;
        }
        const uint32_t take = buffer->length - skip < length ? buffer->length - skip : length;
        std::memcpy(out, buffer->data + skip, take);
        out += take;
        length -= take;
        skip = 0;
    }
    return length == 0 ? 1 : 0;
}

uint32_t sshPacketLengthRestore(encoPacketT *packet)
{
    // The length field went around the engine in the third user word; the
    // channel's overhead leaves room for it in front of the output.
    const auto *first = reinterpret_cast<const uint8_t *>(packet + 1);
    if (packet->data < first + SSH_PKT_LENGTH_BYTES)
        return 0;
    const bool single = packet->next == nullptr;
    packet->data -= SSH_PKT_LENGTH_BYTES;
    putBe32_f(packet->data, packet->user[2]);
    packet->length = static_cast<uint16_t>(packet->length + SSH_PKT_LENGTH_BYTES);
    packet->totalLength = single ? packet->length : packet->totalLength + SSH_PKT_LENGTH_BYTES;
    return 1;
}

uint32_t sshPacketSend(sshSessionT *session, uint32_t type, encoPacketT *packet)
{
    session->lastMsgSent = type;
    if (packet == nullptr)
        packet = sshPacketBufferGet();
    if (packet == nullptr) {
        sshCount(session, &sshCountersT::encoEncodeFail);
        return 0;
    }
    // A message is one buffer: anything chained to it is not part of it.
    encoPacketChainFree(packet->next);
    packet->next = nullptr;
    if (!framingRoom_f(packet)) {
        std::memset(packet->data, 0, packet->length);
        sshCount(session, &sshCountersT::encoEncodeFail);
        monoAppBufferFree(packet);
        return 0;
    }
    frame_f(session, packet, type);
    if (session->protocolState >= SSH_STATE_AUTHEN && session->cipher != SSH_CIPHER_NONE)
        encipher_f(session, packet);
    else
        sshPacketQueue(session, packet);
    return 1;
}

void sshAnswerSend(sshSessionT *session, uint32_t type)
{
    sshPacketSend(session, type, nullptr);
    sshCount(session, type == SSH_SMSG_SUCCESS ? &sshCountersT::txSMSGSuccess : &sshCountersT::txSMSGFailure);
}
