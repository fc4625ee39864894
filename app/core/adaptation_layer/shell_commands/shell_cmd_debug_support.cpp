// SHOW DEBUG without ACTIVE: the support display, a fixed sequence of other
// modules' displays for the person who supports the switch. Each section is
// a title and the display that follows it; a display this image does not
// have yet leaves its section at the title.
#include <array>

#include "log.h"
#include "mono.h"
#include "sho.h"
#include "shell_cmd_config.h"
#include "shell_cmd_debug_int.h"
#include "shell_cmd_file.h"
#include "shell_cmd_install.h"
#include "shell_cmd_interface.h"
#include "shell_cmd_package.h"
#include "shell_cmd_system.h"
#include "user.h"
#include "utlprint.h"

namespace {

using sectionShowT = void (*)(cmdContextT *context);

struct sectionT {
    const char *title;
    sectionShowT show;  // nullptr: the title alone
    bool fullOnly;      // shown only with FULL
};

void fileShow_f(cmdContextT *context)
{
    fileListShow(context->handle, nullptr, FILE_LIST_ALL_DEVICES);
}

void installShow_f(cmdContextT *context)
{
    installShow(context->handle);
}

void packageShow_f(cmdContextT *context)
{
    pkgShow(context->handle, "");
}

// The running configuration, for a security officer only; the pass
// counters live in a pool buffer while the writers run.
void configShow_f(cmdContextT *context)
{
    if (userSecurityOfficerCheck(context) == 0)
        return;
    static_assert(SHELL_CONFIG_PASS_COUNTERS <= MONO_APP_BUFFER_USER_SIZE);
    auto *counters = static_cast<uint8_t *>(monoAppBufferGet());
    shellConfigDynamicWrite(context->handle,
                            shellConfigPassCountersT(counters, SHELL_CONFIG_PASS_COUNTERS));
    monoAppBufferFree(counters);
}

void flashShow_f(cmdContextT *context)
{
    fileVolumeShow(context->handle, "flash", "Flash");
}

void nvsShow_f(cmdContextT *context)
{
    fileVolumeShow(context->handle, "nvs", "NVS");
}

// The owners of the buffers in use, then the pool's levels (this unit has
// one buffer pool, so there is no scan of a fast pool).
void bufferScanShow_f(cmdContextT *context)
{
    shoBufferScanShow(context->handle, 0, false, monoAppBufferPool_g.base,
                      monoAppBufferPool_g.touchedCount, "");
    shoBufferLevelsShow(context->handle);
}

void cpuShow_f(cmdContextT *context)
{
    shoCpuShow(context->handle);
}

void logShow_f(cmdContextT *context)
{
    logShowBothLogs(context->handle);
}

constexpr bool FULL = true;
constexpr bool ALWAYS = false;

constexpr auto sections_f = std::to_array<sectionT>({
    {"\r\nSHOW SYSTEM\r\n", sysShowSystem, ALWAYS},
    {"\r\nSHOW FILE\r\n", fileShow_f, ALWAYS},
    {"\r\nSHOW INSTALL\r\n", installShow_f, ALWAYS},
    {"\r\nSHOW SYSTEM PACKAGE\r\n", packageShow_f, ALWAYS},
    {"\r\nSHOW CONFIGURATION DYNAMIC\r\n", configShow_f, ALWAYS},
    {"\r\nSHOW INTERFACE\r\n", intShowSummary, FULL},
    {"\r\nSHOW IP INTERFACE\r\n", nullptr, FULL},
    {"\r\nSHOW IP ARP\r\n", nullptr, FULL},
    {"\r\nSHOW IP ROUTE FULL\r\n", nullptr, FULL},
    {"\r\nSHOW IP COUNT\r\n", nullptr, FULL},
    {"\r\nSHOW SWITCH\r\n", nullptr, FULL},
    {"\r\nSHOW SWITCH COUNTER\r\n", nullptr, FULL},
    {"\r\nSHOW SWITCH FDB\r\n", nullptr, FULL},
    {"\r\nSHOW FLASH\r\n", flashShow_f, FULL},
    {"\r\nSHOW NVS\r\n", nvsShow_f, FULL},
    {"\r\n\r\nSHOW SWITCH PORT=ALL\r\n", nullptr, FULL},
    {"\r\nSHOW SWITCH PORT=ALL COUNTER\r\n", nullptr, FULL},
    {"\r\nSHOW SYSTEM MEMORY\r\n", sysMemoryShow, ALWAYS},
    {"\r\nSHOW BUFFER SCAN\r\n", bufferScanShow_f, ALWAYS},
    {"\r\nSHOW SYSTEM BOARDS\r\n", sysBoardInfoShow, ALWAYS},
    {"\r\nSHOW SYSTEM CPU UTILISATION\r\n", cpuShow_f, ALWAYS},
    {"\r\nSHOW LOG\r\n", logShow_f, ALWAYS},
    {"\r\nSHOW SYSTEM COREDUMP\r\n", sysCoreDumpShow, ALWAYS},
    {"\r\nSHOW SYSTEM EXCEPTION\r\n", sysExceptionListShow, ALWAYS},
    {"\r\nSHOW SYSTEM ENVIRONMENT\r\n", sysEnvStatusShow, ALWAYS},
});

}  // namespace

void shellDebugSupportShow(cmdContextT *context, bool full)
{
    for (const sectionT &section : sections_f) {
        if (section.fullOnly && !full)
            continue;
        utlPrintString(context->handle, section.title);
        if (section.show != nullptr)
            section.show(context);
        shellDebugYield();
    }
}
