// The kernel's own AddressSpace "system": the resource broker of the unit,
// the thread monitor through the boot table, the framework with the
// kernel-space services each on its own thread in a fixed order, the
// clients kernel-space code calls and the banner. The software manager
// starts the application. The main thread then watches the AddressSpaces it
// started, reports the end of one, and serves its own framework events.
#include "board_model.h"
#include "board_onewire.h"
#include "board_services.h"
#include "char_session.h"
#include "file_server.h"
#include "kernel.h"
#include "kernel_int.h"
#include "kernel_syscall.h"
#include "os.h"
#include "os_debug_agent.h"
#include "pci_config.h"
#include "pci_server.h"
#include "sms_server.h"
#include "svr_config.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "uart_server.h"
#include "utl_trap.h"
#include "vek_memtest.h"

static constexpr char utlSourceName_f[] = "kernelmain";

namespace {

constexpr uint32_t KERNEL_THREAD_COUNT = 1;
constexpr uint32_t KERNEL_WATCH_POLL_US = 100 * 1000;
constexpr uint32_t KERNEL_EVENTS_PER_PASS = 16;

// The AddressSpaces the kernel started, to name them when they end.
struct kernelStartedT {
    uint32_t threadMonitor;
};

void ConsolePrint(const char *format, uint32_t value, uint32_t status)
{
    charSessionT session{};
    CharSessionOpenStartup(&session);
    CharSessionPrintfDirect(&session, format, value, status);
    CharSessionClose(&session);
}

void EndedReport(kernelStartedT *started)
{
    BOOL ended = FALSE;
    uint32_t addressSpace = 0;
    uint32_t status = 0;
    while (OsBootAddressSpaceEndedCheck(&ended, &addressSpace, &status) == Success && ended) {
        if (addressSpace == started->threadMonitor) {
            started->threadMonitor = 0;
            ConsolePrint("system: thread monitor ended (AddressSpace %u, status %u)\r\n",
                         addressSpace, status);
        }
    }
}

// Takes the main task's pending framework events, a bounded number a pass.
void EventsServe()
{
    uint32_t handled = 1;
    for (uint32_t pass = 0; handled != 0 && pass < KERNEL_EVENTS_PER_PASS; ++pass) {
        handled = 0;
        SvrNonFrameworkThreadPoll(&handled);
    }
}

// The kernel-space services, each on its own framework thread, in the
// table's order. The UART service first: its thread is the task the
// character sessions halt, and it publishes the console they use.
void ServicesCreate()
{
    uint32_t thread = 0;
    UTL_ASSERT_SVR(KernelThreadRowCreate(KERNEL_ROW_UART, &thread));
    UTL_ASSERT_SVR(UartThreadPublish(thread));
    UTL_ASSERT_TRUE(CharSessionInitialise());
    UTL_ASSERT_SVR(KernelThreadRowCreate(KERNEL_ROW_SOFTWARE_MANAGER, &thread));
    for (uint32_t row = KERNEL_ROW_UNIT_INFORMATION; row < KERNEL_ROW_COUNT; ++row)
        UTL_ASSERT_SVR(KernelThreadRowCreate(row, &thread));
}

}  // namespace

void KernelSystemMain()
{
    kernelStartedT started{};
    UTL_ASSERT_OS(OsBrokerStart());
    // The software manager's utilisation monitor asks it for its listings.
    UTL_ASSERT_OS(OsDebugAgentStart(SvrResourcePasswordGet()));
    BoardInitialise();
    // The board's PCI devices become linkable, for every AddressSpace.
    UTL_ASSERT_TRUE(PciResourcesPublish());
    // The first handler of the unit stays; a refusal changes nothing here.
    OsSystemCallHandlerInstall(KernelSystemCallHandler);
    // The scratch area before the thread monitor asks for it; a board
    // without one leaves the unit without a download area, nothing more.
    SmsEarlyInitialise();
    UTL_ASSERT_OS(OsBootAddressSpaceStart(KERNEL_THREAD_MONITOR_ENTRY, &started.threadMonitor));
    SvrIfaceInitialise();
    UTL_ASSERT_TRUE(SvrInitialise(KERNEL_THREAD_COUNT));
    // The 1-Wire line's timing, before the unit discovery service reads a PPROM.
    OneWireTimingDefaultsSet();
    ServicesCreate();
    // The file server starts the storage drivers and the file systems on
    // its own thread, before it serves anything.
    FileSystemStartEnable();
    const fileMemoryTestsT memoryTests = {flashMemoryTest, nvsMemoryTest};
    FileMemoryTestsSet(&memoryTests);
    // The thread monitor waits for the services above before it publishes
    // "TmsService", which the first registration waits for.
    KernelClientsRegister();
    UTL_ASSERT_SVR(SvrStartThreads());
    SvrNonFrameworkThreadRegister(0, 0, 0, nullptr);
    KernelBannerPrint();
    SvrNonFrameworkThreadInitialised();
    uint8_t latencyBefore = 0;
    uint8_t latencyAfter = 0;
    PciHostBridgeLatencySet(BOARD_PCI_BASE, &latencyBefore, &latencyAfter);

    // The main task stays a non-framework thread of the unit: it serves its
    // framework events, its unload event among them, between its watches.
    // Until its start-up line is out its watches come every 100 ms and as
    // soon as a start-up count moves, so that the line follows the
    // start-up's completion at once; after it, as soon as an AddressSpace it
    // started ends or a framework event comes, with no wake-up between.
    BOOL reported = FALSE;
    for (;;) {
        svrStartupCountsT counts{};
        SvrStartupCountsGet(&counts);
        KernelStartupCompleteCheck(&reported);
        EndedReport(&started);
        EventsServe();
        if (reported)
            UTL_ASSERT_OS(OsBootAddressSpaceEndWait());
        else
            SvrStartupChangeWait(&counts, KERNEL_WATCH_POLL_US);
    }
}
