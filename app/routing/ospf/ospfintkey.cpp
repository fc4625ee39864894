// The MD5 key list of an OSPF interface: keys in the order they were added,
// found by key ID, their records taken from a free list of 18-byte units
// that the commands grow (none are handed out at the buffer pool's floor).
#include <cstring>

#include "ospfint.h"
#include "ospfnbr.h"

utlFreeListT ospfMd5KeyFree_g{};

static_assert(sizeof(ospfMd5KeyT) == 18);

namespace {

uint32_t keyIdMatch_f(uintptr_t keyId, uintptr_t item)
{
    return reinterpret_cast<const ospfMd5KeyT *>(item)->keyId == keyId ? UTL_LIST_MATCH : 0;
}

}  // namespace

void ospfMd5KeyFreeInit()
{
    if (ospfMd5KeyFree_g.magic != UTL_FREE_MAGIC)
        utlFreeListCreateBounded(&ospfMd5KeyFree_g, sizeof(ospfMd5KeyT));
}

ospfMd5KeyT *ospfMd5KeyFind(const ospfIfT *iface, uint32_t keyId)
{
    if (iface == nullptr || iface->md5Keys == nullptr)
        return nullptr;
    utlListIterT iter{};
    utlListIterInit(&iter, iface->md5Keys);
    for (uintptr_t item = utlListIterNext(&iter); item != 0; item = utlListIterNext(&iter)) {
        auto *key = reinterpret_cast<ospfMd5KeyT *>(item);
        if (key->keyId == keyId)
            return key;
    }
    return nullptr;
}

uint32_t ospfMd5KeyAdd(ospfIfT *iface, const char *keyText, uint32_t keyId)
{
    if (iface == nullptr || keyText == nullptr || keyId > 0xFF)
        return 0;
    auto *key = static_cast<ospfMd5KeyT *>(utlFreeListGetZeroed(&ospfMd5KeyFree_g));
    if (key == nullptr)
        return 0;
    std::strncpy(key->key, keyText, OSPF_IF_MD5_KEY_LEN);
    key->key[OSPF_IF_MD5_KEY_LEN] = '\0';
    key->keyId = static_cast<uint8_t>(keyId);
    if (utlListAddTail(iface->md5Keys, reinterpret_cast<uintptr_t>(key)) != 0) {
        utlFreeListPut(&ospfMd5KeyFree_g, key);
        return 0;
    }
    return 1;
}

uint32_t ospfMd5KeyRemove(ospfIfT *iface, uint32_t keyId)
{
    if (iface == nullptr || iface->md5Keys == nullptr)
        return 0;
    const uintptr_t item = utlListFindByFunc(iface->md5Keys, keyId, keyIdMatch_f);
    if (item == 0 || utlListRemoveCurrent(iface->md5Keys) != item)
        return 0;
    auto *key = reinterpret_cast<ospfMd5KeyT *>(item);
    // The key text is a secret: nothing of it stays in the free entry.
    std::memset(key, 0, sizeof *key);
    utlFreeListPut(&ospfMd5KeyFree_g, key);
    return 1;
}

uint32_t ospfMd5KeyInUse(const ospfIfT *iface, uint32_t keyId)
{
    if (iface == nullptr)
        return 0;
    for (const ospfNbrT *nbr = iface->nbrList; nbr != nullptr; nbr = nbr->next) {
        if (nbr->md5KeyId != 0 && nbr->md5KeyId == keyId)
            return 1;
    }
    return 0;
}

void ospfMd5KeysFree(ospfIfT *iface)
{
    if (iface->md5Keys == nullptr)
        return;
    for (uintptr_t item = utlListRemoveFirst(iface->md5Keys); item != 0; item = utlListRemoveFirst(iface->md5Keys)) {
        auto *key = reinterpret_cast<ospfMd5KeyT *>(item);
        std::memset(key, 0, sizeof *key);
        utlFreeListPut(&ospfMd5KeyFree_g, key);
    }
}
