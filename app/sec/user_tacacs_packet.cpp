// The TACACS packet as it travels in a UDP datagram: a 26-byte header of
// big-endian fields, then the user name and the password without
// terminators.
#include <cstring>

#include "user_tacacsint.h"

namespace {

void put16_f(uint8_t *at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void put32_f(uint8_t *at, uint32_t value)
{
    put16_f(at, static_cast<uint16_t>(value >> 16));
    put16_f(at + 2, static_cast<uint16_t>(value));
}

uint16_t get16_f(const uint8_t *at)
{
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

uint32_t get32_f(const uint8_t *at)
{
    return static_cast<uint32_t>(get16_f(at)) << 16 | get16_f(at + 2);
}

}  // namespace

uint32_t tacacsPacketEncode(const tacacsPacketT *packet, uint8_t *out)
{
    const uint32_t nameLength = packet->nameLength > USER_NAME_MAX ? USER_NAME_MAX : packet->nameLength;
    const uint32_t passwordLength =
        packet->passwordLength > USER_AUTH_PASSWORD_MAX ? USER_AUTH_PASSWORD_MAX : packet->passwordLength;
    out[0] = packet->version;
    out[1] = packet->type;
    put16_f(out + 2, packet->nonce);
    out[4] = static_cast<uint8_t>(nameLength);
    out[5] = static_cast<uint8_t>(passwordLength);
    out[6] = packet->response;
    out[7] = packet->reason;
    put32_f(out + 8, packet->result1);
    put32_f(out + 12, packet->destinationHost);
    put16_f(out + 16, packet->destinationPort);
    put16_f(out + 18, packet->line);
    put32_f(out + 20, packet->result2);
    put16_f(out + 24, packet->result3);
    if (nameLength > 0)
        std::memcpy(out + TACACS_HEADER_SIZE, packet->name, nameLength);
    if (passwordLength > 0)
        std::memcpy(out + TACACS_HEADER_SIZE + nameLength, packet->password, passwordLength);
    return TACACS_HEADER_SIZE + nameLength + passwordLength;
}

uint32_t tacacsPacketDecode(const uint8_t *data, uint32_t length, tacacsPacketT *packet)
{
    if (data == nullptr || length < TACACS_HEADER_SIZE)
        return 0;
    if (TACACS_HEADER_SIZE + static_cast<uint32_t>(data[4]) + data[5] > length)
        return 0;
    packet->version = data[0];
    packet->type = data[1];
    packet->nonce = get16_f(data + 2);
    packet->nameLength = data[4];
    packet->passwordLength = data[5];
    packet->response = data[6];
    packet->reason = data[7];
    packet->result1 = get32_f(data + 8);
    packet->destinationHost = get32_f(data + 12);
    packet->destinationPort = get16_f(data + 16);
    packet->line = get16_f(data + 18);
    packet->result2 = get32_f(data + 20);
    packet->result3 = get16_f(data + 24);
    packet->name = data + TACACS_HEADER_SIZE;
    packet->password = data + TACACS_HEADER_SIZE + packet->nameLength;
    return 1;
}
