// The PCI host table: one record per host the board describes, taken from
// an arena of its own so that a new set-up gives the old records back at
// once.
#include <array>
#include <cstring>

#include "adpt_pciconfig.h"
#include "utlfree.h"

namespace {

utlFreeArenaT arena_f{};
std::array<pciHostT *, PCI_HOST_COUNT> hosts_f{};

void tableClear_f()
{
    hosts_f = {};
    if (arena_f.magic != UTL_FREE_MAGIC)
        utlFreeArenaInit(&arena_f);
    else
        utlFreeArenaClear(&arena_f);
}

// One described host into the table: FALSE when its index is bad or taken,
// or no record could be had.
BOOL hostAdd_f(const pciHostDescT &desc, pciHostT **added)
{
    if (desc.index >= PCI_HOST_COUNT || hosts_f[desc.index] != nullptr)
        return FALSE;
    auto *host =
        static_cast<pciHostT *>(utlFreeArenaGetZeroed(&arena_f, PCI_HOST_RECORD_BYTES));
    if (host == nullptr)
        return FALSE;
    std::memcpy(&host->desc, &desc, sizeof desc);
    hosts_f[desc.index] = host;
    *added = host;
    return TRUE;
}

}  // namespace

BOOL pciHostsSetUp(const pciHostDescT *hosts, uint32_t count)
{
    tableClear_f();
    if (hosts == nullptr)
        return count == 0 ? TRUE : FALSE;
    BOOL allSetUp = TRUE;
    for (uint32_t i = 0; i < count; ++i) {
        pciHostT *host = nullptr;
        if (!hostAdd_f(hosts[i], &host)) {
            allSetUp = FALSE;
            continue;
        }
        if (host->desc.initialise != nullptr && !host->desc.initialise(host))
            allSetUp = FALSE;
    }
    return allSetUp;
}

const pciHostT *pciHostGet(uint32_t index)
{
    return index < PCI_HOST_COUNT ? hosts_f[index] : nullptr;
}
