// The decision of an SSH login for the session's user: the user found by
// name, its address restriction, its state and method, then the password's
// digest or the client's RSA modulus against the stored key. Every failed
// address, password or key check counts towards the lock-out.
#include <cstring>

#include "encokey.h"
#include "sshint.h"
#include "sshkeyint.h"
#include "utl_memory.h"
#include "utlmd5.h"
#include "utlstr.h"

namespace {

constexpr uint32_t MODULUS_BYTES_MAX = ENCO_KEY_RSA_WORDS * 4;

uint32_t be32_f(const uint8_t *bytes)
{
    uint32_t value = 0;
    utlBytesGetU32(bytes, &value);
    return value;
}

// Equal over every byte, whatever the first difference.
bool bytesEqual_f(const uint8_t *a, const uint8_t *b, uint32_t length)
{
    uint8_t difference = 0;
    for (uint32_t index = 0; index < length; ++index)
        difference = static_cast<uint8_t>(difference | (a[index] ^ b[index]));
    return difference == 0;
}

// The session's peer is one the user's restriction lets in.
bool addressAllowed_f(const sshSessionT *session, const sshUserT *user)
{
    switch (user->address.family) {
    case SSH_FAMILY_IPV4:
        return session->family == SSH_FAMILY_IPV4 &&
               (be32_f(session->address) & user->mask) == (be32_f(user->address.address) & user->mask);
    case SSH_FAMILY_IPV6:
        return session->family == SSH_FAMILY_IPV6 &&
               std::memcmp(session->address, user->address.address, sizeof session->address) == 0;
    default:
        return true;
    }
}

uint32_t refused_f(sshSessionT *session, sshUserCheckT *result, const char *reason, bool counts)
{
    result->reason = reason;
    if (counts)
        result->justLocked = sshUserFailure(session, result->user);
    return 0;
}

bool passwordMatches_f(const sshUserT *user, const uint8_t *text)
{
    const char *password = reinterpret_cast<const char *>(text);
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, text, static_cast<uint32_t>(std::strlen(password)));
    utlMd5Final(digest, &context);
    const bool same = bytesEqual_f(digest, user->digest, sizeof digest);
    UtlMemWipe(digest, sizeof digest);
    return same;
}

// The client's modulus (its bytes as sent) is the stored key's.
bool modulusMatches_f(const encoKeyRecordT *key, const uint8_t *data, uint32_t length)
{
    while (length != 0 && *data == 0) {
        ++data;
        --length;
    }
    uint8_t stored[MODULUS_BYTES_MAX];
    const uint32_t count = sshRsaBodyModulusBytes(&key->body.rsa, stored, sizeof stored);
    return count != 0 && count == length && bytesEqual_f(stored, data, count);
}

uint32_t rsaCheck_f(sshSessionT *session, const uint8_t *data, uint32_t length, sshUserCheckT *result)
{
    encoKeyRecordT *key = sshKeyRead(static_cast<uint32_t>(result->user->keyId));
    if (key == nullptr || key->type != ENCO_KEY_TYPE_RSA_PUBLIC) {
        sshKeyFree(key);
        sshCount(session, &sshCountersT::getUserKeyFail);
        return refused_f(session, result, "client RSA key does not exist", false);
    }
    if (data == nullptr || !modulusMatches_f(key, data, length)) {
        sshKeyFree(key);
        return refused_f(session, result, "incorrect client RSA key", true);
    }
    result->userKey = key;
    return 1;
}

}  // namespace

uint32_t sshUserCheck(sshSessionT *session, uint32_t method, const uint8_t *data, uint32_t length,
                      sshUserCheckT *result)
{
    *result = {sshUserFind(session->userName), "", 0, nullptr};
    if (result->user == nullptr)
        return refused_f(session, result, "invalid user id", false);
    if (!addressAllowed_f(session, result->user)) {
        refused_f(session, result, "invalid IP address", true);
        result->user = nullptr;
        return 0;
    }
    if (result->user->status == 0 || result->user->method != method)
        return refused_f(session, result, "invalid authentication method", false);
    switch (method) {
    case SSH_AUTH_NONE:
        return 1;
    case SSH_AUTH_PASSWORD:
        if (data != nullptr && passwordMatches_f(result->user, data))
            return 1;
        return refused_f(session, result, "invalid password", true);
    case SSH_AUTH_RSA:
        return rsaCheck_f(session, data, length, result);
    default:
        return refused_f(session, result, "invalid authentication method", false);
    }
}
