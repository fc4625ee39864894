// What the supplicant PAE's files share: the credentials a port answers
// with, the response to a saved EAP Request, and the OTP challenge parser.
#pragma once

#include <cstdint>

#include "paeapol.h"
#include "paint.h"
#include "skey/skey.h"

// EAP header and type byte.
inline constexpr uint32_t PA_EAP_TYPE_HEADER_SIZE = 5;
inline constexpr uint32_t PA_MD5_VALUE_SIZE = 16;
// The longest response: an MD5 response with the longest name.
inline constexpr uint32_t PA_SUPP_RESPONSE_MAX = PA_EAP_TYPE_HEADER_SIZE + 1 + PA_MD5_VALUE_SIZE + PA_USER_NAME_MAX;

// The credentials in use: the port's when its user name is set, else the
// global ones, all four together.
struct paSuppCredT {
    const char *userName;
    const char *password;
    uint8_t method;  // PA_METHOD_*
    uint8_t otpHash; // PA_OTP_*
};
void paSuppCredGet(const paPortT *port, paSuppCredT *cred);
// The user name as the log may show it: the default credential (which is
// the default password too) is masked.
const char *paSuppLogUserName(const paPortT *port);

// An OTP challenge, as text: the sequence number and the seed (lower case
// untouched) after the first "otp-" word.
struct paOtpChallengeT {
    uint32_t sequence;
    char seed[SKEY_SEED_LENGTH_MAX + 1];
};
// Outcomes of paOtpChallengeParse and paSuppResponseBuild.
inline constexpr uint32_t PA_SUPP_OK = 0;
inline constexpr uint32_t PA_SUPP_NO_CHALLENGE = 1;   // no "otp-" word
inline constexpr uint32_t PA_SUPP_BAD_SEQUENCE = 2;   // missing, 0 or above SKEY_SEQUENCE_MAX
inline constexpr uint32_t PA_SUPP_BAD_SEED = 3;       // missing, too long or not letters and digits
inline constexpr uint32_t PA_SUPP_MALFORMED = 4;      // the request's own fields overrun it
inline constexpr uint32_t PA_SUPP_DIGEST_FAILED = 5;  // the MD5 routine refused the input
// Parses `length` bytes of challenge text (any bytes; no terminator needed).
uint32_t paOtpChallengeParse(const uint8_t *text, uint32_t length, paOtpChallengeT *challenge);
// Builds the response to the EAP Request `request` (its own length field
// already checked against what was received) into `out` (at least
// PA_SUPP_RESPONSE_MAX bytes), identifier `identifier`: MD5 response, OTP
// response, or a Nak proposing the credentials' method. Writes the EAP
// length to *length; returns PA_SUPP_OK, or with nothing to send
// PA_SUPP_MALFORMED (an MD5-Challenge whose value overruns it) or
// PA_SUPP_DIGEST_FAILED. Every buffer that held the password is cleared.
uint32_t paSuppResponseBuild(const paSuppCredT *cred, const uint8_t *request, uint8_t identifier, uint8_t *out,
                             uint32_t *length);

// The supplicant's timers: authPeriod, heldPeriod (0 sets the expired flag
// at once), startPeriod.
void paAuthWhileStart(paPortT *port);
void paHeldWhileStart(paPortT *port);
void paStartWhenStart(paPortT *port);
