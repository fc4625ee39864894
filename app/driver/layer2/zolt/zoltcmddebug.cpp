// The module's part in SHOW DEBUG and in switching all debugging off: the
// two callbacks the module registers with the shell.
#include "utltimer.h"
#include "zoltcmdint.h"

namespace {

constexpr uint32_t NAME_COLUMN = 19;
constexpr uint32_t MODES_SIZE = 32;

}  // namespace

uint32_t zoltDebugShow(uint32_t handle)
{
    bool printed = false;
    utlListIterT iterator{};
    utlListIterInit(&iterator, zoltDomainList_f);
    while (utlListIterValid(&iterator)) {
        const auto *domain = reinterpret_cast<const zoltDomainT *>(utlListIterNext(&iterator));
        if (domain->debugFlags == 0)
            continue;
        if (!printed) {
            utlPrint(handle, "\r\n  ZOLT\r\n");
            utlPrint(handle, "  %r\r\n", '-', 76);
            utlPrint(handle, "    ZOLT Name          Enabled Debug Modes\r\n");
            utlPrint(handle, "    %r\r\n", '-', 68);
        }
        printed = true;
        char modes[MODES_SIZE];
        zoltCmdDebugModesText(domain->debugFlags, ",", modes, sizeof modes);
        utlPrint(handle, "    %w%s\r\n", domain->name, NAME_COLUMN, modes);
    }
    if (printed)
        utlPrint(handle, "    %r\r\n", '-', 68);
    return printed ? 1 : 0;
}

void zoltDebugDisableAll()
{
    utlListIterT iterator{};
    utlListIterInit(&iterator, zoltDomainList_f);
    while (utlListIterValid(&iterator)) {
        auto *domain = reinterpret_cast<zoltDomainT *>(utlListIterNext(&iterator));
        if (domain->debugFlags == 0)
            continue;
        utlTimerStop(&domain->debugTimer);
        domain->debugFlags = 0;
        domain->debugOutput = ZOLT_DEBUG_OUTPUT_DEFAULT;
        domain->debugTimeout = 0;
    }
}
