// Application start: security mode, every module's initialiser in the init
// order under the interrupt lock, what cut configuration writes left, the
// boot configuration, then the buffer pool's start-up reserve back and the
// start-up log message.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_interface.h"
#include "ipgigmp.h"
#include "log.h"
#include "mono.h"
#include "mono_app_main.h"
#include "scr.h"
#include "sho.h"
#include "shim_file_replace.h"
#include "sms_interface.h"
#include "sysmod.h"
#include "utlprof.h"

volatile uint32_t monoAppModuleInitialising_g = 0;
volatile uint32_t monoAppSecurityMode_g = 0;
volatile uint32_t monoAppVerboseStartup_g = 0;
volatile uint32_t monoAppStartupTrace_g = 0;

namespace {

// Files that only security mode keeps: removed at every start without it.
constexpr std::array<const char *, 3> SECURITY_FILES = {"flash:/*.ddo", "flash:/*.ukf",
                                                        "flash:/*.stk"};

void securityModeApply_f()
{
    if (SmsSecurityModeGet()) {
        monoAppSecurityMode_g = 1;
        return;
    }
    for (const char *pattern : SECURITY_FILES) {
        uint32_t errorWord = 0;
        FileIfaceDeleteMatching(pattern, &errorWord);
    }
    monoAppSecurityMode_g = 0;
}

// QUILLON_TEST_INIT_TRACE=1 names each module on standard error as its
// initialiser returns, so a test sees the init order from outside.
constexpr char INIT_TRACE_VARIABLE[] = "QUILLON_TEST_INIT_TRACE";

void moduleInitialisedTrace_f(uint32_t module)
{
    std::fprintf(stderr, "quillon: module %u %s initialised\n", module,
                 moduleNames_g[module] != nullptr ? moduleNames_g[module] : "");
}

moduleInitialisedT initTraceGet_f()
{
    const char *value = std::getenv(INIT_TRACE_VARIABLE);
    return value != nullptr && std::strcmp(value, "1") == 0 ? moduleInitialisedTrace_f : nullptr;
}

// QUILLON_TEST_STARTUP_TRACE=1 turns the start-up trace flag on.
constexpr char STARTUP_TRACE_VARIABLE[] = "QUILLON_TEST_STARTUP_TRACE";

uint32_t startupTraceGet_f()
{
    const char *value = std::getenv(STARTUP_TRACE_VARIABLE);
    return value != nullptr && std::strcmp(value, "1") == 0 ? 1 : 0;
}

// Configuration scripts whose replacement a power cut may have left half
// done (CREATE CONFIG and the editor write through a temporary sibling).
constexpr std::array<const char *, 4> CONFIGURATION_FILES = {"flash:/*.cfg", "flash:/*.scp", "nvs:/*.cfg",
                                                             "nvs:/*.scp"};
constexpr char LEFTOVER_RESTORED[] = "Restored %s from the complete copy a cut write left";
constexpr char LEFTOVER_REMOVED[] = "Removed %s, left by a cut write";

void leftoverLog_f(const char *name, fileLeftoverT what)
{
    logTextGenerate(1, what == fileLeftoverT::Restored ? LEFTOVER_RESTORED : LEFTOVER_REMOVED, name);
}

void configurationLeftoversSettle_f()
{
    for (const char *pattern : CONFIGURATION_FILES)
        fileReplaceLeftoversSettle(pattern, leftoverLog_f);
}

void bootConfigurationRun_f()
{
    scrStartupConfigStarted_g = 1;
    std::array<char, MONO_APP_BOOT_CONFIG_NAME_SIZE> name{};
    if (SmsNameQuery(name.data(), name.size(), TRUE) != SMS_STATUS_SUCCESS)
        return;
    name.back() = '\0';
    if (name[0] != '\0')
        scrBootConfigSelect(name.data());
}

}  // namespace

void monoAppInitialise()
{
    monoAppModuleInitialising_g = 1;
    monoAppVerboseStartup_g = SmsStartupVerboseGet() ? 1 : 0;
    monoAppStartupTrace_g = startupTraceGet_f();
    securityModeApply_f();
    monoAppIntLock();
    moduleInitialisersRun(moduleTable_g, initTraceGet_f());
    monoAppIntUnlock();
    monoAppModuleInitialising_g = 0;
    configurationLeftoversSettle_f();
    bootConfigurationRun_f();
    monoAppBufferReserveRelease();
    shoStartupLog();
    utlProfileInit();
    igmpStaticRefreshStart();
}
