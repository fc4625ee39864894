// The client's checks of a server's keys: the size rules, the cipher both
// sides have, and whether the key store knows the host key of this peer.
#include <cstdio>
#include <cstring>

#include "encokey.h"
#include "mono.h"
#include "sshcliint.h"
#include "utlbn.h"
#include "utlstr.h"

namespace {

// The IPv4 address of the first four bytes (network order) as a number.
uint32_t ipv4Of_f(const uint8_t *address)
{
    uint32_t value = 0;
    utlBytesGetU32(address, &value);
    return value;
}

// Sizes as the checks count them: the bit count rounded down to 32.
uint32_t checkedBits_f(uint32_t bits) { return bits & ~31u; }

// 1 when the record is a public key stored for this peer: its description
// is the peer's address text (as the client writes ssh.key) or its header
// carries the peer's address.
bool forPeer_f(const encoKeyRecordT *record, const char *peerText, uint32_t family, const uint8_t *address)
{
    if (std::strncmp(record->description, peerText, ENCO_KEY_DESCRIPTION_SIZE) == 0)
        return true;
    if (family == SSH_FAMILY_IPV4 && record->family == ENCO_KEY_FAMILY_IPV4)
        return record->ipv4 != 0 && record->ipv4 == ipv4Of_f(address);
    return family == SSH_FAMILY_IPV6 && record->family == ENCO_KEY_FAMILY_IPV6 &&
           std::memcmp(record->ipv6, address, sizeof record->ipv6) == 0;
}

bool sameKey_f(const encoKeyRsaBodyT *stored, const encoKeyRsaBodyT *host)
{
    return stored->nCount == host->nCount && stored->eCount == host->eCount &&
           utlBnEqual(stored->n, host->n, host->nCount) != 0 && utlBnEqual(stored->e, host->e, host->eCount) != 0;
}

// Reads key `keyId` into the record: 1 when it is an RSA public key.
bool publicKeyRead_f(uint32_t keyId, encoKeyRecordT *record)
{
    return encoUserKeyGet(keyId, record) != 0 && record->type == ENCO_KEY_TYPE_RSA_PUBLIC;
}

}  // namespace

uint32_t sshCliKeySizesGood(uint32_t hostBits, uint32_t serverBits)
{
    const uint32_t host = checkedBits_f(hostBits);
    const uint32_t server = checkedBits_f(serverBits);
    const bool good = host >= SSH_CLI_HOST_BITS_MIN && host <= SSH_CLI_HOST_BITS_MAX &&
                      server >= SSH_CLI_SERVER_BITS_MIN && server <= SSH_CLI_SERVER_BITS_MAX &&
                      server + SSH_CLI_KEY_MARGIN_BITS <= host;
    return good ? 1 : 0;
}

uint32_t sshCliCipherChoose(uint32_t serverMask, uint32_t haveDes, uint32_t have3Des)
{
    if ((serverMask & (1u << SSH_CIPHER_3DES)) != 0 && have3Des != 0)
        return SSH_CIPHER_3DES;
    if ((serverMask & (1u << SSH_CIPHER_DES)) != 0 && haveDes != 0)
        return SSH_CIPHER_DES;
    return SSH_CIPHER_NONE;
}

// The store is asked by modulus first: a public key with this modulus that
// belongs to this peer and has the same exponent makes the host known. A
// key that merely shares a value with the host key (another server's, a
// user's) never does. Then for any public key of this peer, by its
// description or its address: the same key makes the host known, another
// key means the host key changed, which is refused without touching
// ssh.key.
sshCliHostT sshCliHostLookup(const encoKeyRsaBodyT *host, const char *peerText, uint32_t family,
                             const uint8_t *address, uint32_t *storedId)
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferGet());
    std::memset(record, 0, sizeof *record);
    encoKeyRsaBodyT *probe = &record->body.rsa;
    probe->nCount = host->nCount;
    utlBnCopy(probe->n, host->n, host->nCount);
    sshCliHostT result = SSH_CLI_HOST_UNKNOWN;
    uint32_t keyId = 0;
    if (encoKeyFindByModulus(probe, ENCO_KEY_TYPE_RSA_PUBLIC, &keyId, 0) != 0 && publicKeyRead_f(keyId, record) &&
        forPeer_f(record, peerText, family, address) && sameKey_f(&record->body.rsa, host)) {
        result = SSH_CLI_HOST_KNOWN;
    } else {
        const uint32_t ipv4 = ipv4Of_f(address);
        const bool found = encoKeyFindByDescription(peerText, ENCO_KEY_TYPE_RSA_PUBLIC, &keyId, 0) != 0 ||
                           (family == SSH_FAMILY_IPV6 ? encoKeyFindByAddress(0, &keyId, 0, address) != 0
                                                      : encoKeyFindByAddress(ipv4, &keyId, 0, nullptr) != 0);
        if (found && publicKeyRead_f(keyId, record))
            result = sameKey_f(&record->body.rsa, host) ? SSH_CLI_HOST_KNOWN : SSH_CLI_HOST_CHANGED;
    }
    if (result != SSH_CLI_HOST_UNKNOWN)
        *storedId = keyId;
    utlMemZero(record, sizeof *record);
    monoAppBufferFree(record);
    return result;
}

uint32_t sshCliHostKeySave(const encoKeyRsaBodyT *host, const char *peerText, uint32_t family,
                           const uint8_t *address, uint32_t handle)
{
    auto *record = static_cast<encoKeyRecordT *>(monoAppBufferGet());
    std::memset(record, 0, sizeof *record);
    record->version = 1;
    record->type = ENCO_KEY_TYPE_RSA_PUBLIC;
    record->keyLength = host->nCount * 32;
    std::snprintf(record->description, sizeof record->description, "%.*s", static_cast<int>(ENCO_KEY_DESCRIPTION_MAX),
                  peerText);
    if (family == SSH_FAMILY_IPV6) {
        record->family = ENCO_KEY_FAMILY_IPV6;
        std::memcpy(record->ipv6, address, sizeof record->ipv6);
    } else {
        record->family = ENCO_KEY_FAMILY_IPV4;
        record->ipv4 = ipv4Of_f(address);
    }
    record->body.rsa.imported = 1;
    record->body.rsa.nCount = host->nCount;
    utlBnCopy(record->body.rsa.n, host->n, host->nCount);
    record->body.rsa.eCount = host->eCount;
    utlBnCopy(record->body.rsa.e, host->e, host->eCount);
    const uint32_t written =
        encoKeyTextWrite(1, record, SSH_CLI_HOST_KEY_FILE, sizeof SSH_CLI_HOST_KEY_FILE - 1, ENCO_KEY_FORMAT_SSH, 1,
                         handle);
    utlMemZero(record, sizeof *record);
    monoAppBufferFree(record);
    return written;
}
