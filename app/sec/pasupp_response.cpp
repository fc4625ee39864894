// The supplicant's answers to an authenticator's EAP Request: the MD5
// response of RFC 3748 to an MD5-Challenge, the six-word one-time password
// of RFC 2289 to an OTP challenge, and a Nak proposing the configured
// method to anything else or to a challenge that cannot be answered
// soundly. The credentials are the port's own or the global ones.
#include <cstring>

#include "pasuppint.h"
#include "pastate_int.h"
#include "utl_memory.h"
#include "utlmd5.h"
#include "utlstr.h"

namespace {

constexpr char OTP_PREFIX_f[] = "otp-";
constexpr uint32_t OTP_PREFIX_LENGTH_f = 4;

bool blank_f(uint8_t c)
{
    return c == ' ' || c == '\t';
}

bool alnum_f(uint8_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the first "otp-" (any case) starts, or length when none.
uint32_t prefixFind_f(const uint8_t *text, uint32_t length)
{
    for (uint32_t at = 0; at + OTP_PREFIX_LENGTH_f <= length; ++at)
        if (utlStrNCaseCmp(reinterpret_cast<const char *>(text + at), OTP_PREFIX_f, OTP_PREFIX_LENGTH_f) == 0)
            return at;
    return length;
}

void header_f(uint8_t *out, uint8_t identifier, uint32_t length, uint8_t type)
{
    out[0] = PA_EAP_CODE_RESPONSE;
    out[1] = identifier;
    out[2] = static_cast<uint8_t>(length >> 8);
    out[3] = static_cast<uint8_t>(length);
    out[4] = type;
}

uint32_t nak_f(const paSuppCredT *cred, uint8_t identifier, uint8_t *out)
{
    header_f(out, identifier, PA_EAP_TYPE_HEADER_SIZE + 1, USER_EAP_TYPE_NAK);
    out[5] = cred->method == PA_METHOD_OTP ? USER_EAP_TYPE_OTP : USER_EAP_TYPE_MD5;
    return PA_EAP_TYPE_HEADER_SIZE + 1;
}

// The MD5 response: value-size 16, MD5(identifier, password, challenge),
// then the user name.
uint32_t md5_f(const paSuppCredT *cred, const uint8_t *request, uint8_t identifier, uint8_t *out,
               uint32_t *outLength)
{
    const uint32_t dataLength = paEapLength(request) - PA_EAP_TYPE_HEADER_SIZE;
    const uint8_t *data = request + PA_EAP_TYPE_HEADER_SIZE;
    const uint32_t valueSize = dataLength > 0 ? data[0] : 0;
    if (valueSize == 0 || 1 + valueSize > dataLength)
        return PA_SUPP_MALFORMED;
    const uint32_t passwordLength = static_cast<uint32_t>(strnlen(cred->password, PA_PASSWORD_MAX));
    uint8_t input[1 + PA_PASSWORD_MAX + 255];
    input[0] = identifier;
    std::memcpy(input + 1, cred->password, passwordLength);
    std::memcpy(input + 1 + passwordLength, data + 1, valueSize);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    const uint32_t done = utlMd5Digest(input, 1 + passwordLength + valueSize, digest);
    UtlMemWipe(input, sizeof input);
    if (done == 0)
        return PA_SUPP_DIGEST_FAILED;
    const uint32_t nameLength = static_cast<uint32_t>(strnlen(cred->userName, PA_USER_NAME_MAX));
    const uint32_t length = PA_EAP_TYPE_HEADER_SIZE + 1 + PA_MD5_VALUE_SIZE + nameLength;
    header_f(out, identifier, length, USER_EAP_TYPE_MD5);
    out[5] = PA_MD5_VALUE_SIZE;
    std::memcpy(out + 6, digest, PA_MD5_VALUE_SIZE);
    UtlMemWipe(digest, sizeof digest);
    std::memcpy(out + 6 + PA_MD5_VALUE_SIZE, cred->userName, nameLength);
    *outLength = length;
    return PA_SUPP_OK;
}

// The OTP response, or 0 when the challenge is not one this supplicant
// computes with (nothing truncated or guessed).
uint32_t otp_f(const paSuppCredT *cred, const uint8_t *request, uint8_t identifier, uint8_t *out)
{
    paOtpChallengeT challenge;
    if (paOtpChallengeParse(request + PA_EAP_TYPE_HEADER_SIZE, paEapLength(request) - PA_EAP_TYPE_HEADER_SIZE,
                            &challenge) != PA_SUPP_OK)
        return 0;
    char text[SKEY_OTP_TEXT_SIZE];
    const char *otp = skeyOtpCompute(text, challenge.sequence, challenge.seed, cred->password,
                                     cred->otpHash == PA_OTP_MD5 ? 1 : 0);
    uint32_t length = 0;
    if (otp != nullptr) {
        const uint32_t textLength = static_cast<uint32_t>(strnlen(text, SKEY_OTP_TEXT_SIZE - 1));
        length = PA_EAP_TYPE_HEADER_SIZE + textLength;
        header_f(out, identifier, length, USER_EAP_TYPE_OTP);
        std::memcpy(out + PA_EAP_TYPE_HEADER_SIZE, text, textLength);
    }
    UtlMemWipe(text, sizeof text);
    return length;
}

}  // namespace

void paSuppCredGet(const paPortT *port, paSuppCredT *cred)
{
    if (port->userName[0] != '\0') {
        *cred = {port->userName, port->password, port->passwordMethod, port->otpHash};
        return;
    }
    const paModuleT &module = paModule_g;
    *cred = {module.suppUserName, module.suppPassword, module.suppPasswordMethod, module.suppOtpEncryption};
}

const char *paSuppLogUserName(const paPortT *port)
{
    paSuppCredT cred;
    paSuppCredGet(port, &cred);
    return std::strcmp(cred.userName, paSuppCredentialDefaultGet()) == 0 ? "********" : cred.userName;
}

uint32_t paOtpChallengeParse(const uint8_t *text, uint32_t length, paOtpChallengeT *challenge)
{
    challenge->sequence = 0;
    challenge->seed[0] = '\0';
    uint32_t at = prefixFind_f(text, length);
    if (at == length)
        return PA_SUPP_NO_CHALLENGE;
    // The algorithm's name ends the word.
    at += OTP_PREFIX_LENGTH_f;
    while (at < length && !blank_f(text[at]))
        ++at;
    while (at < length && blank_f(text[at]))
        ++at;
    uint32_t sequence = 0;
    uint32_t digits = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        sequence = sequence * 10 + (text[at] - '0');
        if (sequence > SKEY_SEQUENCE_MAX)
            return PA_SUPP_BAD_SEQUENCE;
    }
    if (digits == 0 || sequence == 0 || (at < length && !blank_f(text[at])))
        return PA_SUPP_BAD_SEQUENCE;
    while (at < length && blank_f(text[at]))
        ++at;
    uint32_t seedLength = 0;
    for (; at < length && alnum_f(text[at]); ++at) {
        if (seedLength == SKEY_SEED_LENGTH_MAX)
            return PA_SUPP_BAD_SEED;
        challenge->seed[seedLength++] = static_cast<char>(text[at]);
    }
    challenge->seed[seedLength] = '\0';
    // The seed ends at a blank, a line end or the text's end; anything
    // else in it is not a seed of RFC 2289.
    const bool ended = at == length || blank_f(text[at]) || text[at] == '\r' || text[at] == '\n' || text[at] == '\0';
    if (seedLength == 0 || !ended)
        return PA_SUPP_BAD_SEED;
    challenge->sequence = sequence;
    return PA_SUPP_OK;
}

uint32_t paSuppResponseBuild(const paSuppCredT *cred, const uint8_t *request, uint8_t identifier, uint8_t *out,
                             uint32_t *length)
{
    *length = 0;
    const uint8_t type = paEapLength(request) > PA_EAP_HEADER_SIZE ? request[PA_EAP_HEADER_SIZE] : 0;
    if (cred->method == PA_METHOD_STANDARD && type == USER_EAP_TYPE_MD5)
        return md5_f(cred, request, identifier, out, length);
    if (cred->method == PA_METHOD_OTP && type == USER_EAP_TYPE_OTP)
        *length = otp_f(cred, request, identifier, out);
    if (*length == 0)
        *length = nak_f(cred, identifier, out);
    return PA_SUPP_OK;
}
