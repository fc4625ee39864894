// SHOW PIM DEBUG, the names of the debug options, and the PIM part of the
// common debug display and switch-off.
#include <algorithm>
#include <cstring>

#include "pim4cmd.h"
#include "pim4int.h"


namespace {

constexpr uint32_t DEVELOP_AND_ALL_f = PIM4_DEBUG_ALL | PIM4_DEBUG_DEVELOP;
constexpr int32_t MODULE_RULE_f = 76;

struct optionNameT {
    uint32_t bits;
    const char *shown;       // SHOW PIM DEBUG
    const char *moduleLine;  // the common debug display
};

// In display order; REGISTER is either of its two bits.
constexpr optionNameT OPTIONS_f[] = {
    {PIM4_DEBUG_HELLO, "Hello", "hello"},
    {PIM4_DEBUG_REGISTER, "Register", "register"},
    {PIM4_DEBUG_JOIN, "Join", "join"},
    {PIM4_DEBUG_ASSERT, "Assert", "assert"},
    {PIM4_DEBUG_C_RP_ADV, "C_RP_Adv", "c-rp-adv"},
    {PIM4_DEBUG_BSR, "BSR", "bsr"},
    {PIM4_DEBUG_GRAFT, "Graft", "graft"},
    {PIM4_DEBUG_STATE_REFRESH, "StateRefresh", "state refresh"},
    {PIM4_DEBUG_MROUTE, nullptr, "mroute"},
    {PIM4_DEBUG_DEVELOP, "Develop", "developer"},
};

}  // namespace

uint32_t pim4DebugNamesFormat(char *buffer, uint32_t size, uint32_t flags)
{
    const char *whole = nullptr;
    if ((flags & DEVELOP_AND_ALL_f) == PIM4_DEBUG_ALL)
        whole = "All";
    else if ((flags & DEVELOP_AND_ALL_f) == DEVELOP_AND_ALL_f)
        whole = "All + Develop";
    else if (flags == 0)
        whole = "None";
    if (size == 0)
        return 0;
    buffer[0] = 0;
    uint32_t length = 0;
    const auto append = [&](const char *text) {
        const uint32_t room = size - 1 - length;
        const uint32_t take = std::min<uint32_t>(room, static_cast<uint32_t>(std::strlen(text)));
        std::memcpy(buffer + length, text, take);
        length += take;
        buffer[length] = 0;
    };
    if (whole != nullptr) {
        append(whole);
        return length;
    }
    for (const optionNameT &option : OPTIONS_f) {
        if (option.shown == nullptr || (flags & option.bits) == 0)
            continue;
        if (length != 0)
            append(", ");
        append(option.shown);
    }
    return length;
}

void pim4ShowDebug(utlPrintHandleT out)
{
    char names[160];
    pim4DebugNamesFormat(names, sizeof names, pim4Global_g.debugFlags);
    const uint32_t logTrap = pim4Global_g.logTrapOptions;
    pim4ShowTitle(out, "PIM4 Debug Options");
    utlPrint(out, "\r\nDebug Options Enabled   : %s \r\n", names);
    utlPrint(out, "\r\nLogging Options Enabled : %s\r\n", pim4LogOptionName(logTrap & 0xFF));
    utlPrint(out, "\r\nTrapping Options Enabled: %s\r\n", pim4LogOptionName(logTrap >> PIM4_TRAP_SHIFT & 0xFF));
}

uint32_t pim4DebugModuleShow(uint32_t handle)
{
    const uint32_t flags = pim4Global_g.debugFlags;
    if (flags == 0)
        return 0;
    utlPrint(handle, "\r\n  PIM4\r\n");
    utlPrint(handle, "  %r\r\n", '-', MODULE_RULE_f);
    utlPrint(handle, "    PIM4 Debug Options Enabled: \r\n");
    if ((flags & PIM4_DEBUG_ALL) == PIM4_DEBUG_ALL) {
        utlPrint(handle, "      all\r\n");
        return 1;
    }
    for (const optionNameT &option : OPTIONS_f)
        if ((flags & option.bits) != 0)
            utlPrint(handle, "      %s\r\n", option.moduleLine);
    return 1;
}

void pim4DebugModuleOff()
{
    pim4Global_g.debugFlags = 0;
    pim4Global_g.debugDevelop = 0;
}
