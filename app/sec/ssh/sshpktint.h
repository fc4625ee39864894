// The packet layer's own constants and helpers, shared by its files.
#pragma once

#include <cstdint>

#include "sshint.h"

struct encoPacketT;

// Fields of a binary packet around the message: the length field in
// front, the type byte, the check behind, padding to whole 8-byte blocks.
inline constexpr uint32_t SSH_PKT_LENGTH_BYTES = 4;
inline constexpr uint32_t SSH_PKT_TYPE_BYTES = 1;
inline constexpr uint32_t SSH_PKT_CHECK_BYTES = 4;
inline constexpr uint32_t SSH_PKT_BLOCK = 8;
inline constexpr uint32_t SSH_PKT_PADDING_MAX = 8;
// What framing puts in front of a message's data.
inline constexpr uint32_t SSH_PKT_FRONT_BYTES = SSH_PKT_LENGTH_BYTES + SSH_PKT_PADDING_MAX + SSH_PKT_TYPE_BYTES;
// Buffer priorities: prepared by the module, handed to the engine.
inline constexpr uint16_t SSH_PKT_PRIORITY_PREPARED = 2;
inline constexpr uint16_t SSH_PKT_PRIORITY_ENGINE = 3;
// An SCP source is asked for more while fewer buffers than this wait.
inline constexpr uint32_t SSH_SCP_QUEUE_LOW = 2;

// The reasons the packet layer ends a session with.
inline constexpr char SSH_REASON_FRAME_TOO_BIG[] = "frame too big";
inline constexpr char SSH_REASON_INSERTION[] = "possible insertion attack";
inline constexpr char SSH_REASON_CHECK_SUM[] = "check sum error";

// Adds n to a counter globally and in the session.
inline void sshCountAdd(sshSessionT *session, sshCounterT counter, uint32_t n)
{
    sshServer_g.counters.*counter += n;
    session->counters.*counter += n;
}

// The padding of a packet whose length field is L: 8 - (L mod 8), 1 to 8.
uint32_t sshPacketPadding(uint32_t length);
// The big-endian 32-bit value at the bytes.
uint32_t sshPacketBe32(const uint8_t *at);
// Copies n bytes after skip out of a chain: 1, or 0 when it is shorter.
uint32_t sshPacketCopyOut(const encoPacketT *chain, uint32_t skip, uint8_t *out, uint32_t n);
// Puts the length field that went around the engine in the third user
// word back in front of an output: 1, or 0 when there is no room for it.
uint32_t sshPacketLengthRestore(encoPacketT *packet);
// Gives a deciphered chain back to the pool wiped: it may hold a password.
void sshPacketWipeFree(encoPacketT *chain);
