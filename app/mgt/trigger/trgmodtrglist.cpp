// The module lists under CREATE and SET TRIGGER MODULE=, the owning
// modules' registrations, and the calls into their trigger handlers.
#include <array>

#include "sysmod.h"
#include "trgmodtrg.h"

namespace {

// One owning module: its list position, keyword and help text.
struct ownerT {
    uint32_t moduleId;
    const char *keyword;  // count byte, upper-case keyword
    const char *help;
};
constexpr std::array<ownerT, 4> owners_f = {{
    {TRG_OWNER_BGP, "\003BGP", "BGP-4 memory and peer state changes"},
    {TRG_OWNER_PING, "\004PING", "PING polling"},
    {TRG_OWNER_SWITCH, "\003SWITCH", "Switch port link status events"},
    {TRG_OWNER_VRRP, "\004VRRP", "Virtual Router Redundancy Protocol events"},
}};

std::array<trgModuleHandlerT, owners_f.size()> handlers_f{};

// A module that has not registered its tables stays hidden: its keyword
// is refused as an unknown value and help does not list it.
constexpr uint8_t ACCESS_HIDDEN = UTL_CMD_LEVEL_MASK;
constexpr uint8_t ACCESS_OPEN = 0;

constexpr utlCmdEntryT ownerEntry_f(const ownerT &owner)
{
    return {owner.keyword, 1, ACCESS_HIDDEN, UTL_CMD_KIND_TABLE, 0, owner.help, nullptr};
}

// The list position of a module, or owners_f.size().
size_t ownerIndex_f(uint32_t moduleId)
{
    size_t i = 0;
    while (i < owners_f.size() && owners_f[i].moduleId != moduleId)
        ++i;
    return i;
}

trgModuleHandlerT handler_f(uint32_t moduleId)
{
    const size_t i = ownerIndex_f(moduleId);
    if (i < owners_f.size() && handlers_f[i] != nullptr)
        return handlers_f[i];
    if (moduleId > MODULE_ID_MAX)
        return nullptr;
    return moduleTable_g[moduleId].trigger;
}

}  // namespace

utlCmdEntryT trgModuleCreateList_g[] = {
    ownerEntry_f(owners_f[0]), ownerEntry_f(owners_f[1]), ownerEntry_f(owners_f[2]), ownerEntry_f(owners_f[3]),
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};
utlCmdEntryT trgModuleSetList_g[] = {
    ownerEntry_f(owners_f[0]), ownerEntry_f(owners_f[1]), ownerEntry_f(owners_f[2]), ownerEntry_f(owners_f[3]),
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

uint32_t trgModuleRegister(uint32_t moduleId, const utlCmdEntryT *createTable, const utlCmdEntryT *setTable,
                           trgModuleHandlerT handler)
{
    const size_t i = ownerIndex_f(moduleId);
    if (i == owners_f.size())
        return 0;
    trgModuleCreateList_g[i].target = createTable;
    trgModuleCreateList_g[i].access = createTable != nullptr ? ACCESS_OPEN : ACCESS_HIDDEN;
    trgModuleSetList_g[i].target = setTable;
    trgModuleSetList_g[i].access = setTable != nullptr ? ACCESS_OPEN : ACCESS_HIDDEN;
    handlers_f[i] = handler;
    return 1;
}

void trgModuleRegistrationsClear()
{
    for (size_t i = 0; i < owners_f.size(); ++i)
        trgModuleRegister(owners_f[i].moduleId, nullptr, nullptr, nullptr);
}

const char *trgModuleKeywordGet(uint32_t moduleId)
{
    const size_t i = ownerIndex_f(moduleId);
    return i < owners_f.size() ? utlCmdKeywordText(owners_f[i].keyword) : nullptr;
}

uint32_t trgModuleEventNameGet(uint32_t moduleId, uint32_t event, uint32_t n, char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    buffer[0] = '\0';
    const trgModuleHandlerT handler = handler_f(moduleId);
    if (handler == nullptr)
        return 0;
    const uint32_t done = handler(TRG_HANDLER_EVENT_NAME, event, n, buffer, static_cast<uint32_t>(size));
    buffer[size - 1] = '\0';
    return done;
}

uint32_t trgModuleParamsShow(utlPrintHandleT out, uint32_t moduleId, uint32_t event, uint32_t n)
{
    const trgModuleHandlerT handler = handler_f(moduleId);
    return handler != nullptr ? handler(TRG_HANDLER_SHOW_PARAMS, out, event, n) : 0;
}

uint32_t trgModuleParamsWrite(utlPrintHandleT out, uint32_t moduleId, uint32_t event, uint32_t n)
{
    const trgModuleHandlerT handler = handler_f(moduleId);
    return handler != nullptr ? handler(TRG_HANDLER_WRITE_PARAMS, out, event, n) : 0;
}
