// The hand-off's five client tables: registration takes the first free
// entry, deregistration closes the gap so the entries stay packed.
#include "paeapol.h"

#include <cstring>

userEapolFrameHandlersT userEapolFrameTable_g[USER_EAPOL_CLIENT_MAX];
userEapolCodeHandlersT userEapolCodeTable_g[USER_EAPOL_CLIENT_MAX];
userEapolTypeHandlersT userEapolRequestTable_g[USER_EAPOL_CLIENT_MAX];
userEapolTypeHandlersT userEapolResponseTable_g[USER_EAPOL_CLIENT_MAX];
userEapolBackendHandlersT userEapolBackendTable_g[USER_EAPOL_CLIENT_MAX];
userEapolDropCountsT userEapolDropCounts_g;

namespace {

template <typename T>
uint32_t register_f(T (&table)[USER_EAPOL_CLIENT_MAX], const T *handlers)
{
    if (handlers == nullptr || handlers->key == 0)
        return 0;
    for (T &entry : table) {
        if (entry.key == handlers->key)
            return 1;
        if (entry.key == 0) {
            entry = *handlers;
            return 1;
        }
    }
    return 0;
}

template <typename T>
uint32_t deregister_f(T (&table)[USER_EAPOL_CLIENT_MAX], uint32_t key)
{
    if (key == 0)
        return 1;
    for (uint32_t i = 0; i < USER_EAPOL_CLIENT_MAX; ++i) {
        if (table[i].key != key)
            continue;
        for (uint32_t j = i; j + 1 < USER_EAPOL_CLIENT_MAX; ++j)
            table[j] = table[j + 1];
        table[USER_EAPOL_CLIENT_MAX - 1] = T{};
        break;
    }
    return 1;
}

}  // namespace

void userEapolTablesInit()
{
    std::memset(userEapolFrameTable_g, 0, sizeof userEapolFrameTable_g);
    std::memset(userEapolCodeTable_g, 0, sizeof userEapolCodeTable_g);
    std::memset(userEapolRequestTable_g, 0, sizeof userEapolRequestTable_g);
    std::memset(userEapolResponseTable_g, 0, sizeof userEapolResponseTable_g);
    std::memset(userEapolBackendTable_g, 0, sizeof userEapolBackendTable_g);
    userEapolDropCounts_g = {};
}

uint32_t userEapolFrameRegister(const userEapolFrameHandlersT *handlers)
{
    return register_f(userEapolFrameTable_g, handlers);
}

uint32_t userEapolCodeRegister(const userEapolCodeHandlersT *handlers)
{
    return register_f(userEapolCodeTable_g, handlers);
}

uint32_t userEapolRequestRegister(const userEapolTypeHandlersT *handlers)
{
    if (handlers == nullptr)
        return 0;
    // A Nak is never a Request: the entry's Nak stays empty.
    userEapolTypeHandlersT taken = *handlers;
    taken.nak = nullptr;
    return register_f(userEapolRequestTable_g, &taken);
}

uint32_t userEapolResponseRegister(const userEapolTypeHandlersT *handlers)
{
    return register_f(userEapolResponseTable_g, handlers);
}

uint32_t userEapolBackendRegister(const userEapolBackendHandlersT *handlers)
{
    return register_f(userEapolBackendTable_g, handlers);
}

uint32_t userEapolFrameDeregister(uint32_t key)
{
    return deregister_f(userEapolFrameTable_g, key);
}

uint32_t userEapolCodeDeregister(uint32_t key)
{
    return deregister_f(userEapolCodeTable_g, key);
}

uint32_t userEapolRequestDeregister(uint32_t key)
{
    return deregister_f(userEapolRequestTable_g, key);
}

uint32_t userEapolResponseDeregister(uint32_t key)
{
    return deregister_f(userEapolResponseTable_g, key);
}

uint32_t userEapolBackendDeregister(uint32_t key)
{
    return deregister_f(userEapolBackendTable_g, key);
}
