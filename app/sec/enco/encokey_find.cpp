// Looking keys up by RSA modulus, address, digest or description: the first key file of
// the walk that matches, with the owning module when one is asked for.
#include <cstring>

#include "encokeyint.h"
#include "utlbn.h"

namespace {

struct findT {
    uint32_t module;
    uint32_t type;
    const encoKeyRsaBodyT *key;
    uint32_t ipv4;
    const uint8_t *ipv6;
    uint32_t digest;
    const char *description;
};

bool moduleMatches_f(const encoKeyRecordT *record, const findT *find)
{
    return find->module == 0 || record->module == find->module;
}

uint32_t byModulus_f(const encoKeyRecordT *record, uint32_t, void *context)
{
    const auto *find = static_cast<const findT *>(context);
    const encoKeyRsaBodyT &rsa = record->body.rsa;
    const bool same = record->type == find->type && rsa.nCount == find->key->nCount &&
                      utlBnEqual(rsa.n, find->key->n, rsa.nCount) != 0;
    return same && moduleMatches_f(record, find) ? record->keyId : 0;
}

uint32_t byAddress_f(const encoKeyRecordT *record, uint32_t, void *context)
{
    const auto *find = static_cast<const findT *>(context);
    bool same = false;
    if (record->family == ENCO_KEY_FAMILY_IPV4)
        same = find->ipv4 != 0 && record->ipv4 == find->ipv4;
    else if (record->family == ENCO_KEY_FAMILY_IPV6)
        same = find->ipv6 != nullptr && std::memcmp(record->ipv6, find->ipv6, sizeof record->ipv6) == 0;
    return same && moduleMatches_f(record, find) ? record->keyId : 0;
}

uint32_t byDigest_f(const encoKeyRecordT *record, uint32_t, void *context)
{
    const auto *find = static_cast<const findT *>(context);
    return record->digest == find->digest && moduleMatches_f(record, find) ? record->keyId : 0;
}

uint32_t byDescription_f(const encoKeyRecordT *record, uint32_t, void *context)
{
    const auto *find = static_cast<const findT *>(context);
    const bool same = record->type == find->type &&
                      std::strncmp(record->description, find->description, sizeof record->description) == 0;
    return same && moduleMatches_f(record, find) ? record->keyId : 0;
}

uint32_t answer_f(uint32_t found, uint32_t *keyId)
{
    if (found == 0)
        return 0;
    *keyId = found;
    return 1;
}

}  // namespace

uint32_t encoKeyFindByModulus(const encoKeyRsaBodyT *key, uint32_t type, uint32_t *keyId, uint32_t module)
{
    if (key == nullptr || key->nCount == 0 || key->nCount > ENCO_KEY_RSA_WORDS ||
        (type != ENCO_KEY_TYPE_RSA_PUBLIC && type != ENCO_KEY_TYPE_RSA_PRIVATE))
        return 0;
    findT find{module, type, key, 0, nullptr, 0, nullptr};
    return answer_f(encoKeyFilesWalk(byModulus_f, &find), keyId);
}

uint32_t encoKeyFindByAddress(uint32_t ipv4, uint32_t *keyId, uint32_t module, const uint8_t *ipv6)
{
    findT find{module, 0, nullptr, ipv4, ipv6, 0, nullptr};
    return answer_f(encoKeyFilesWalk(byAddress_f, &find), keyId);
}

uint32_t encoKeyFindByDigest(uint32_t digest, uint32_t *keyId, uint32_t module)
{
    findT find{module, 0, nullptr, 0, nullptr, digest, nullptr};
    return answer_f(encoKeyFilesWalk(byDigest_f, &find), keyId);
}

uint32_t encoKeyFindByDescription(const char *description, uint32_t type, uint32_t *keyId, uint32_t module)
{
    if (description == nullptr || description[0] == 0)
        return 0;
    findT find{module, type, nullptr, 0, nullptr, 0, description};
    return answer_f(encoKeyFilesWalk(byDescription_f, &find), keyId);
}
