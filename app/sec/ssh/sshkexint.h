// What the key-exchange and login files share among themselves: sizes of
// the exchange and the RSA jobs on the engine's utility path.
#pragma once

#include <cstdint>

#include "enco.h"
#include "encokey.h"

struct sshSessionT;

inline constexpr uint32_t SSH_COOKIE_BYTES = 8;
inline constexpr uint32_t SSH_SESSION_ID_BYTES = 16;
inline constexpr uint32_t SSH_SESSION_KEY_BYTES = 32;
// Room for a peer address as "%I6" text.
inline constexpr uint32_t SSH_PEER_TEXT_BYTES = 48;
// Authentication refusals are logged one step above the module's severity.
inline constexpr uint32_t SSH_LOG_SEVERITY_REFUSED = 4;

// The number's big-endian bytes without leading zeros: their count, 0 for
// zero or when they do not fit in size.
uint32_t sshRsaNumberBytes(const uint32_t *words, uint32_t count, uint8_t *out, uint32_t size);
// Starts an RSA job of the session on the utility path with a copy of the
// key body: mode ENCO_RSA_MODE_PUBLIC or _PRIVATE, operation ENCO_OP_ENCODE
// or _DECODE, `mark` in the input's third user word for the completion.
// 1 started, 0 refused (nothing of the caller's is kept).
uint32_t sshRsaJobStart(sshSessionT *session, const encoKeyRsaBodyT *key, uint32_t mode, uint32_t operation,
                        const uint8_t *data, uint32_t length, uint32_t mark, encoCallbackT done);
// The session a job's completion belongs to, found by its number and the
// cookie its input carries; null when that session has gone.
sshSessionT *sshRsaJobSession(uint32_t userId, const encoPacketT *input);
// Clears and frees the packets an engine event handed over.
void sshHandedFree(encoPacketT *input, encoPacketT *output, encoPacketT *param);
