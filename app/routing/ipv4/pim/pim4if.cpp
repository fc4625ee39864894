// PIM's interface list: finding, adding and deleting PIM interfaces, a mode
// change and the re-add after an address change, and interface names.
#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgmrout.h"
#include "ipgutl.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"
#include "utlsprint.h"

pim4InterfaceT *pim4InterfaceList_g = nullptr;

namespace {

constexpr uint32_t NAME_SIZE_f = 48;

// (ifIndex, logIntNumber, dlci) compared as unsigned words: -1, 0, 1.
int32_t keyCompare_f(const pim4InterfaceT *pimInt, uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    if (pimInt->ifIndex != ifIndex)
        return pimInt->ifIndex < ifIndex ? -1 : 1;
    if (pimInt->logIntNumber != logIntNumber)
        return pimInt->logIntNumber < logIntNumber ? -1 : 1;
    if (pimInt->dlci != dlci)
        return pimInt->dlci < dlci ? -1 : 1;
    return 0;
}

void listInsert_f(pim4InterfaceT *pimInt)
{
    pim4InterfaceT **at = &pim4InterfaceList_g;
    while (*at != nullptr && keyCompare_f(*at, pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci) < 0)
        at = &(*at)->next;
    pimInt->next = *at;
    *at = pimInt;
}

void listRemove_f(const pim4InterfaceT *pimInt)
{
    for (pim4InterfaceT **at = &pim4InterfaceList_g; *at != nullptr; at = &(*at)->next) {
        if (*at == pimInt) {
            *at = pimInt->next;
            return;
        }
    }
}

uint32_t nbrOrder_f(uintptr_t key, uintptr_t item)
{
    const int32_t order = pim4AddressCompare(reinterpret_cast<const pim4NbrT *>(key)->address,
                                             reinterpret_cast<const pim4NbrT *>(item)->address);
    return order > 0 ? UTL_LIST_ORDER_AFTER : order == 0 ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

bool anyOfMode_f(uint32_t mode)
{
    for (const pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode == mode)
            return true;
    }
    return false;
}

void recordFill_f(pim4InterfaceT *pimInt, uint32_t ifIndex, const ipLogIntT *logInt, uint32_t dlci, uint32_t mode)
{
    *pimInt = pim4InterfaceT{};
    pimInt->ifIndex = ifIndex;
    pimInt->logIntNumber = logInt->number;
    pimInt->dlci = dlci;
    pimInt->address = logInt->address;
    pimInt->mode = mode;
    pimInt->generationId = pim4Random32();
    pimInt->drPriority = PIM4_DEFAULT_DR_PRIORITY;
    pimInt->iAmDr = 1;
    pimInt->helloCountdown = PIM4_DEFAULT_HELLO_INTERVAL;
    pimInt->helloInterval = PIM4_DEFAULT_HELLO_INTERVAL;
    pimInt->helloHoldtime = pim4HelloHoldtimeFor(PIM4_DEFAULT_HELLO_INTERVAL);
    pimInt->nbrList = utlListCreate(UTL_LIST_SORTED, nullptr, nbrOrder_f);
    utlTimerInit(&pimInt->helloTimer, UTL_TIMER_TICK_100MS, pim4SendHello, reinterpret_cast<uintptr_t>(pimInt));
    switchPortMapClear(&pimInt->nbrPortMap);
}

}  // namespace

uint32_t pim4InterfaceVid(const pim4InterfaceT *pimInt)
{
    const uint32_t ifId = ipIntGetIfId(pimInt->ifIndex);
    return ipIfIdType(ifId) == IP_IF_TYPE_VLAN ? ipIfIdNumber(ifId) : 0;
}

pim4InterfaceT *pim4InterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    if (pim4InterfaceList_g == nullptr)
        return nullptr;
    const bool anyDlci = dlci == PIM4_DLCI_ANY || ipIfIdType(ipIntGetIfId(ifIndex)) == IP_IF_TYPE_VLAN;
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (anyDlci) {
            if (pimInt->ifIndex == ifIndex && pimInt->logIntNumber == logIntNumber)
                return pimInt;
            continue;
        }
        const int32_t order = keyCompare_f(pimInt, ifIndex, logIntNumber, dlci);
        if (order == 0)
            return pimInt;
        if (order > 0)
            return nullptr;
    }
    return nullptr;
}

pim4InterfaceT *pim4InterfaceAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci, uint32_t mode)
{
    const ipLogIntT *logInt = ipLogIntGet(ifIndex, logIntNumber);
    if (pim4InterfaceCount_g >= PIM4_INTERFACE_MAX || ifIndex == 0 || logInt == nullptr)
        return nullptr;
    for (const pim4InterfaceT *other = pim4InterfaceList_g; other != nullptr; other = other->next) {
        if (keyCompare_f(other, ifIndex, logIntNumber, dlci) == 0)
            return nullptr;
    }
    auto *pimInt = static_cast<pim4InterfaceT *>(utlFreeListGet(&pim4Global_g.interfaceFree));
    if (pimInt == nullptr)
        return nullptr;
    recordFill_f(pimInt, ifIndex, logInt, dlci, mode);
    listInsert_f(pimInt);
    ++pim4InterfaceCount_g;
    if (pim4Enabled_g == 0)
        return pimInt;
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    ipMcastHwRoutingUpdate(1);
    if (mode == PIM4_MODE_SPARSE) {
        pim4RPListAddInt(pimInt);
        pim4StarGListAddInt(pimInt);
    } else {
        pim4dmInterfaceAdded(pimInt);
    }
    pim4InterfaceUp(pimInt);
    return pimInt;
}

void pim4InterfaceDelete(pim4InterfaceT *pimInt)
{
    pim4InterfaceDown(pimInt);
    if (pimInt->mode == PIM4_MODE_SPARSE)
        pim4SmInterfaceDelete(pimInt);
    else
        pim4dmInterfaceDeleted(pimInt);
    while (pim4NbrT *nbr = reinterpret_cast<pim4NbrT *>(utlListGetFirst(pimInt->nbrList)))
        pim4NbrDelete(nbr);
    utlTimerStop(&pimInt->helloTimer);
    utlListDestroy(pimInt->nbrList);
    listRemove_f(pimInt);
    --pim4InterfaceCount_g;
    const uint32_t mode = pimInt->mode;
    utlFreeListPut(&pim4Global_g.interfaceFree, pimInt);
    ipMcastHwRoutingUpdate(0);
    if (mode == PIM4_MODE_SPARSE && !anyOfMode_f(PIM4_MODE_SPARSE))
        pim4smInteropUnregister();
    if (mode == PIM4_MODE_DENSE && !anyOfMode_f(PIM4_MODE_DENSE))
        pim4dmInteropUnregister();
}

pim4InterfaceT *pim4InterfaceModeChange(pim4InterfaceT *pimInt, uint32_t mode)
{
    const uint32_t ifIndex = pimInt->ifIndex;
    const uint32_t logIntNumber = pimInt->logIntNumber;
    const uint32_t dlci = pimInt->dlci;
    pim4InterfaceDelete(pimInt);
    return pim4InterfaceAdd(ifIndex, logIntNumber, dlci, mode);
}

void pim4InterfaceReAdd(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    pim4InterfaceT *pimInt = pim4InterfaceFind(ifIndex, logIntNumber, dlci);
    if (pimInt != nullptr)
        pim4InterfaceModeChange(pimInt, pimInt->mode);
}

uint32_t pim4IntNameFormat(char *buffer, uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci)
{
    const interfaceIdT ifId = ipIntGetIfId(ifIndex);
    if (ipIfIdType(ifId) == IP_IF_TYPE_FR)
        return utlSprint(buffer, "%j(dlc=%u)", ifId, logIntNumber, 0, dlci);
    return utlSprint(buffer, "%j", ifId, logIntNumber, 0);
}

const char *pim4IntName(const pim4InterfaceT *pimInt)
{
    static char name[NAME_SIZE_f];
    pim4IntNameFormat(name, pimInt->ifIndex, pimInt->logIntNumber, pimInt->dlci);
    return name;
}

bool pim4IsOwnAddress(uint32_t address)
{
    return ipAddressIsOwn(address) != 0;
}
