// The host table: a list of (name, address) entries in the order they were
// added, taken from the IP module's host free list.
#include "ipghost.h"

#include <strings.h>

#include <cstring>

#include "ipg.h"
#include "ipghostint.h"
#include "utlcmdquote.h"
#include "utlfree.h"
#include "utlprint.h"

ipHostTableT ipHostTable_g{};

namespace {

utlFreeListT hostFree_f{};

}  // namespace

void ipHostTableFlush()
{
    ipHostEntryT *entry = ipHostTable_g.first;
    while (entry != nullptr) {
        ipHostEntryT *next = entry->next;
        utlFreeListPut(&hostFree_f, entry);
        entry = next;
    }
    ipHostTable_g.first = nullptr;
}

void ipHostTableInit()
{
    // Entries come from the bounded pool: the table grows by command, so a
    // pool at its record floor refuses the entry instead of ending the unit.
    // A second start-up of the module gives the old entries back first.
    if (hostFree_f.magic == UTL_FREE_MAGIC)
        ipHostTableFlush();
    else
        utlFreeListCreateBounded(&hostFree_f, sizeof(ipHostEntryT));
    ipHostTable_g.first = nullptr;
}

ipHostEntryT *ipHostEntryFind(const char *name, uint32_t exact)
{
    for (ipHostEntryT *entry = ipHostTable_g.first; entry != nullptr; entry = entry->next) {
        const int differs = exact != 0 ? std::strcmp(entry->name, name) : strcasecmp(entry->name, name);
        if (differs == 0)
            return entry;
    }
    return nullptr;
}

ipHostEntryT *ipHostEntryAppend(const char *name, uint32_t address)
{
    auto *entry = static_cast<ipHostEntryT *>(utlFreeListGetZeroed(&hostFree_f));
    if (entry == nullptr)
        return nullptr;
    std::strncpy(entry->name, name, IP_HOST_NAME_MAX);
    entry->name[IP_HOST_NAME_MAX] = '\0';
    entry->address = address;
    ipHostEntryT **link = &ipHostTable_g.first;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = entry;
    return entry;
}

void ipHostEntryRemove(ipHostEntryT *target)
{
    for (ipHostEntryT **link = &ipHostTable_g.first; *link != nullptr; link = &(*link)->next) {
        if (*link == target) {
            *link = target->next;
            utlFreeListPut(&hostFree_f, target);
            return;
        }
    }
}

uint32_t ipHostTableFind(const char *name, uint32_t *address)
{
    if (ipGlobal_g.enabled == 0 || name == nullptr)
        return 0;
    const ipHostEntryT *entry = ipHostEntryFind(name, 0);
    if (entry == nullptr)
        return 0;
    if (address != nullptr)
        *address = entry->address;
    return 1;
}

void ipHostConfigWrite(uint32_t handle)
{
    for (const ipHostEntryT *entry = ipHostTable_g.first; entry != nullptr; entry = entry->next) {
        const char *quote = utlCmdQuote(entry->name);
        utlPrint(handle, "add ip host=%s%s%s ipaddress=%I\r\n", quote, entry->name, quote, entry->address, 0u);
    }
}
