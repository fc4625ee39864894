// The TACACS packet as it travels in a UDP datagram: a 26-byte header of
// big-endian fields, then the user name and the password without
// terminators.
#include <cstring>

#include "user_tacacsint.h"
#include "utl_wire.h"

uint32_t tacacsPacketEncode(const tacacsPacketT *packet, uint8_t *out)
{
    const uint32_t nameLength = packet->nameLength > USER_NAME_MAX ? USER_NAME_MAX : packet->nameLength;
    const uint32_t passwordLength =
        packet->passwordLength > USER_AUTH_PASSWORD_MAX ? USER_AUTH_PASSWORD_MAX : packet->passwordLength;
    out[0] = packet->version;
    out[1] = packet->type;
    UtlWirePutU16(out + 2, packet->nonce);
    out[4] = static_cast<uint8_t>(nameLength);
    out[5] = static_cast<uint8_t>(passwordLength);
    out[6] = packet->response;
    out[7] = packet->reason;
    UtlWirePutU32(out + 8, packet->result1);
    UtlWirePutU32(out + 12, packet->destinationHost);
    UtlWirePutU16(out + 16, packet->destinationPort);
    UtlWirePutU16(out + 18, packet->line);
    UtlWirePutU32(out + 20, packet->result2);
    UtlWirePutU16(out + 24, packet->result3);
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
    packet->nonce = UtlWireGetU16(data + 2);
    packet->nameLength = data[4];
    packet->passwordLength = data[5];
    packet->response = data[6];
    packet->reason = data[7];
    packet->result1 = UtlWireGetU32(data + 8);
    packet->destinationHost = UtlWireGetU32(data + 12);
    packet->destinationPort = UtlWireGetU16(data + 16);
    packet->line = UtlWireGetU16(data + 18);
    packet->result2 = UtlWireGetU32(data + 20);
    packet->result3 = UtlWireGetU16(data + 24);
    packet->name = data + TACACS_HEADER_SIZE;
    packet->password = data + TACACS_HEADER_SIZE + packet->nameLength;
    return 1;
}
