// The user-based security model's work on a message: msgSecurityParameters
// decoded and encoded, the checks of an incoming message in the order that
// verifies the digest before the time window, the scopedPDU's privacy, the
// outgoing digest, and the six usmStats counters.
#pragma once

#include <cstdint>

#include "snmp_request.h"

struct usmStatsT {
    uint32_t unsupportedSecLevels;
    uint32_t notInTimeWindows;
    uint32_t unknownUserNames;
    uint32_t unknownEngineIds;
    uint32_t wrongDigests;
    uint32_t decryptionErrors;
};
extern usmStatsT usmStats_g;
void usmStatsClear();

// Seconds either way the sender's engine time may differ from ours.
inline constexpr uint32_t USM_TIME_WINDOW = 150;
// Results of the privacy operations.
inline constexpr uint32_t USM_CRYPT_DONE = 0x37;
inline constexpr uint32_t USM_CRYPT_PENDING = 0x38;

// Decodes msgSecurityParameters at the request's decode position, and with
// the privacy flag the encryptedPDU's header; records the scopedPDU's place.
// 1 decoded, 0 malformed (a length beyond a field's limit included).
uint32_t usmSecurityParametersDecode(snmpRequestT *request);
// The checks of an incoming message; 1 when processing goes on (the two
// discovery cases included), 0 when it failed. Sets error bits and counts.
uint32_t usmIncomingMsgCheck(snmpRequestT *request);
// Decrypts the scopedPDU in place: USM_CRYPT_DONE, or 0 (counted as a
// decryption error when the length or the privacy parameters are wrong).
uint32_t usmScopedPduDecrypt(snmpRequestT *request);
// Pads and encrypts the outgoing scopedPDU in v3Buffer with a new salt:
// USM_CRYPT_DONE, or 0.
uint32_t usmScopedPduEncrypt(snmpRequestT *request);
// Writes msgSecurityParameters (and with privacy the encryptedPDU header)
// in front of v3Buffer's data; 1, or 0 without room.
uint32_t usmSecurityParametersEncode(snmpRequestT *request);
// The digest of the finished outgoing message into its authentication
// parameters.
void usmOutgoingAuthenticate(snmpRequestT *request);
