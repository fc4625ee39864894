// The task "Main": the framework and every client library in their fixed
// order, the memory regions the drivers need, the interrupt task, the
// switch-chip model, then application start and the main loop.
#include "mono_app_main.h"

#include "char_session.h"
#include "event_interface.h"
#include "file_interface.h"
#include "i2c_interface.h"
#include "mono.h"
#include "mono_app_int.h"
#include "mono_app_steps.h"
#include "mono_app_switchkit.h"
#include "os.h"
#include "pci_interface.h"
#include "register_interface.h"
#include "shim_filestk.h"
#include "shim_thread.h"
#include "sms_interface.h"
#include "svr_context.h"
#include "svr_device.h"
#include "svr_interface.h"
#include "time_interface.h"
#include "tms_api.h"
#include "uis_interface.h"
#include "utl_trap.h"

namespace {

constexpr uint32_t MAIN_TASK_PRIORITY = 127;
constexpr size_t MAIN_TASK_STACK = 64 * 1024;
// The threads that register with the framework: Main, the interrupt task,
// "CLI_Shell", "OSPF_Application", "Encryption_Service" and "GUI_Agent".
// Each further application thread adds itself here when its module comes: a
// thread left out is initialised without being counted as registered, and
// the unit's start-up counts then agree only for the moment before its
// initialisation.
constexpr uint32_t MAIN_FRAMEWORK_THREADS = 6;
constexpr uint32_t MAIN_WATCHDOG_S = 300;
constexpr uint32_t MAIN_QUEUE_LENGTH = 512;
constexpr uint32_t MAIN_OVERFLOW_LIMIT = 10;
// The unit information item Main waits for before it maps the regions.
constexpr uint32_t MAIN_UIS_READY_ITEM = 3;

// Region numbers of the AddressSpace's virtual region objects.
constexpr uint32_t REGION_PCI = 16;
constexpr uint32_t REGION_CCSRBAR = 15;
constexpr uint32_t REGION_PLD = 11;
constexpr uint32_t CCSRBAR_ATTRIBUTE = 0x100;

svrUnloadCallbackT unloadCallback_f = nullptr;
uint32_t watchdogSeconds_f = MAIN_WATCHDOG_S;
void (*testHook_f)() = nullptr;

bool regionsMap_f()
{
    monoAppRegionT region{};
    monoAppRegionMap("pci", REGION_PCI, &region);
    // The processor's register block stays known: the switch chip kit's
    // host layer drives its DMA channel there.
    monoAppRegionMap("ccsrbar", REGION_CCSRBAR, &monoAppCcsrbarRegion_g);
    monoAppRegionAttributesSet(&monoAppCcsrbarRegion_g,
                               monoAppRegionAttributesGet(&monoAppCcsrbarRegion_g) | CCSRBAR_ATTRIBUTE);
    monoAppRegionMap("pld_registers", REGION_PLD, &monoAppPldRegion_g);
    return true;
}

constexpr monoAppMainStepT steps_f[] = {
    {"SvrInterfaceListInitialise", 0, MONO_APP_STEP_NONE,
     [] {
         SvrInterfaceListInitialise();
         return true;
     }},
    {"SvrInitialise( 4 )", 370, MONO_APP_STEP_ASSERT,
     [] { return SvrInitialise(MAIN_FRAMEWORK_THREADS) != FALSE; }},
    {"CharSessionInitialise()", 374, MONO_APP_STEP_ASSERT,
     [] { return CharSessionInitialise() != FALSE; }},
    {"TmsApiAuxInitialise()", 375, MONO_APP_STEP_ASSERT,
     [] { return TmsApiAuxInitialise() != FALSE; }},
    {"UisInterfaceInitialise()", 376, MONO_APP_STEP_ASSERT,
     [] { return UisInterfaceInitialise() != FALSE; }},
    {"UisTestInitialise()", 377, MONO_APP_STEP_ASSERT,
     [] { return UisTestInitialise() != FALSE; }},
    {"SmsInterfaceInitialise()", 378, MONO_APP_STEP_ASSERT,
     [] { return SmsInterfaceInitialise() != FALSE; }},
    {"FileInterfaceInitialise()", 379, MONO_APP_STEP_ASSERT,
     [] { return FileInterfaceInitialise() != FALSE; }},
    {"I2cApiAuxInitialise() == I2C_STATUS_SUCCESS", 380, MONO_APP_STEP_ASSERT,
     [] { return I2cApiAuxInitialise() == I2C_STATUS_SUCCESS; }},
    // The register-driver interface asserts by itself.
    {"RegisterDriverInitialise()", 0, MONO_APP_STEP_NONE,
     [] {
         RegisterDriverInitialise();
         return true;
     }},
    {"EventApiAuxInitialise()", 382, MONO_APP_STEP_ASSERT,
     [] { return EventApiAuxInitialise() != FALSE; }},
    {"SvrNonFrameworkThreadRegister( 300, 512, 10 )", 0, MONO_APP_STEP_HALT,
     [] {
         return SvrNonFrameworkThreadRegister(watchdogSeconds_f, MAIN_QUEUE_LENGTH,
                                              MAIN_OVERFLOW_LIMIT,
                                              unloadCallback_f) == SVR_STATUS_SUCCESS;
     }},
    {"PciDeviceChannelsOpen()", 0, MONO_APP_STEP_HALT,
     [] { return PciDeviceChannelsOpen() == SVR_STATUS_SUCCESS; }},
    // Its result is not checked.
    {"TimeInterfaceInitialise()", 0, MONO_APP_STEP_NONE,
     [] {
         TimeInterfaceInitialise();
         return true;
     }},
    {"UisReadyWait( 3 )", 0, MONO_APP_STEP_NONE,
     [] {
         UisReadyWait(MAIN_UIS_READY_ITEM);
         return true;
     }},
    // Each region that cannot be had halts Main inside the mapping.
    {"regions pci, ccsrbar, pld_registers", 0, MONO_APP_STEP_NONE, regionsMap_f},
    {"monoAppInterruptTaskStart()", 0, MONO_APP_STEP_NONE,
     [] {
         monoAppInterruptTaskStart();
         return true;
     }},
    {"fileStkInitialise()", 0, MONO_APP_STEP_NONE,
     [] {
         fileStkInitialise();
         return true;
     }},
    // The switch chips are a model hosted here; it runs before application
    // start, whose switch module brings the chips up through the kit.
    {"monoAppSwitchKitStart()", 0, MONO_APP_STEP_NONE, monoAppSwitchKitStart},
};

}  // namespace

monoAppRegionT monoAppCcsrbarRegion_g{};
monoAppRegionT monoAppPldRegion_g{};

const std::span<const monoAppMainStepT> monoAppMainSteps_g = steps_f;

void monoAppMainUnloadCallbackSet(svrUnloadCallbackT callback)
{
    unloadCallback_f = callback;
}

void monoAppMainWatchdogSet(uint32_t seconds)
{
    watchdogSeconds_f = seconds;
}

void monoAppMainTestHookSet(void (*hook)())
{
    testHook_f = hook;
}

void monoAppMainTaskStart()
{
    osObjectT task = 0;
    if (OsTaskCreate(monoAppMain, 0, MAIN_TASK_PRIORITY, MAIN_TASK_STACK, "Main", &task) != Success ||
        OsTaskRun(task) != Success)
        monoAppHalt();
}

void monoAppMain(uintptr_t)
{
    // Low memory stays unmapped: a null access faults and reaches the thread
    // monitor rather than reading a pattern.
    if (monoAppMainTaskSet() == FALSE)
        monoAppHalt();
    monoAppMainStepsRun(monoAppMainSteps_g);
    monoAppRun();
}

void monoAppRun()
{
    monoAppInitialise();
    SvrNonFrameworkThreadInitialised();
    if (testHook_f != nullptr)
        testHook_f();
    monoAppMainLoop();
}
