// Framework start-up of an AddressSpace: the start-up semaphores shared by
// the kernel image, the thread monitor and the application, and the counts
// read from them.
#include <atomic>
#include <iterator>

#include "svr_addrspace.h"
#include "svr_context.h"
#include "svr_init_int.h"
#include "utl_string.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "svr_init";

namespace {

constexpr char kernelAddressSpaceName_f[] = "system";
constexpr char registeredThreadSemName_f[] = "bPkgRegThrdCntSem";
constexpr char initialisedThreadSemName_f[] = "bPkgInitThrdCntSem";
constexpr char initialisedAddrSpaceSemName_f[] = "bPkgInitAddrSpaceCntSem";
// Counts the AddressSpaces that have printed their start-up line. Only the
// kernel image publishes it; a unit a test plays without it has no lines
// to wait for.
constexpr char startupReportedSemName_f[] = "bPkgStartupRptSem";
// The system has exactly three AddressSpaces: kernel, thread monitor, application.
constexpr uint32_t addressSpaceCount_f = 3;
constexpr uint32_t procureRetryMicroseconds_f = 20000;
constexpr uint32_t procureWaitMs_f = 1000;

std::atomic<BOOL> initialised_f{FALSE};
utlContainerT *pendingThreads_f = nullptr;
std::atomic<BOOL> threadsStarted_f{FALSE};
uint32_t expectedRegistrations_f = 0;
std::atomic<uint32_t> registrations_f{0};
std::atomic<BOOL> startupCompleteSeen_f{FALSE};

osObjectT svrBasePkgRegisteredThreadCountSem_f = 0;
osObjectT svrBasePkgInitialisedThreadCountSem_f = 0;
osObjectT svrBasePkgInitialisedAddrSpaceCountSem_f = 0;
osObjectT startupReportedSem_f = 0;

struct startupSemaphoreT {
    const char *name;
    osObjectT *semaphore;
};

constexpr startupSemaphoreT startupSemaphores_f[] = {
    {registeredThreadSemName_f, &svrBasePkgRegisteredThreadCountSem_f},
    {initialisedThreadSemName_f, &svrBasePkgInitialisedThreadCountSem_f},
    {initialisedAddrSpaceSemName_f, &svrBasePkgInitialisedAddrSpaceCountSem_f},
};

// The kernel image creates the semaphores and publishes them by name.
BOOL semaphoresPublish()
{
    for (const startupSemaphoreT &entry : startupSemaphores_f) {
        if (OsSemaphoreCreateCounting(0, entry.semaphore) != Success)
            return FALSE;
        if (OsResourceRegisterLinkable(entry.name, *entry.semaphore, nullptr) != Success)
            return FALSE;
    }
    return OsSemaphoreCreateCounting(0, &startupReportedSem_f) == Success &&
           OsResourceRegisterLinkable(startupReportedSemName_f, startupReportedSem_f, nullptr) ==
               Success;
}

// The start-up line count, procured on first use; FALSE without one.
BOOL startupReportedProcure()
{
    return startupReportedSem_f != 0 ||
           OsResourceRequest(startupReportedSemName_f, nullptr, &startupReportedSem_f) == Success;
}

// The other AddressSpaces wait until the kernel has published them: each
// ask waits for the name's registration and ends as it is made; the step
// between asks only paces them while the unit has no broker yet.
BOOL semaphoresProcure()
{
    for (const startupSemaphoreT &entry : startupSemaphores_f) {
        osErrorT error =
            OsResourceRequestWait(entry.name, nullptr, procureWaitMs_f, entry.semaphore);
        while (error == ResourceNotAvailable) {
            OsSleepMicroseconds(procureRetryMicroseconds_f);
            error = OsResourceRequestWait(entry.name, nullptr, procureWaitMs_f, entry.semaphore);
        }
        if (error != Success)
            return FALSE;
    }
    return TRUE;
}

void countSignal(osObjectT semaphore)
{
    if (SvrAddressSpaceCountsStartup())
        OsSemaphoreRelease(semaphore);
}

}  // namespace

BOOL SvrInitialise(uint32_t threadCount)
{
    if (initialised_f)
        return FALSE;
    // Exceptions and faults of this AddressSpace reach the unit's thread
    // monitor under its name.
    OsAddressSpaceNameSet(SvrGetAddressSpaceName());
    if (OsUnitIdGet()[0] != '\0' && OsFaultHandlingStart() != Success)
        return FALSE;
    pendingThreads_f = UtlContainerSortedCreate(SvrContextCompare);
    if (pendingThreads_f == nullptr)
        return FALSE;

    const BOOL published = UtlStringCaseEqual(SvrGetAddressSpaceName(), kernelAddressSpaceName_f)
                               ? semaphoresPublish()
                               : semaphoresProcure();
    if (!published)
        return FALSE;

    for (uint32_t thread = 0; thread < threadCount; ++thread)
        countSignal(svrBasePkgRegisteredThreadCountSem_f);
    expectedRegistrations_f = threadCount;
    initialised_f = TRUE;
    return TRUE;
}

BOOL SvrFrameworkInitialised() { return initialised_f; }
BOOL SvrThreadsStarted() { return threadsStarted_f; }
utlContainerT *SvrPendingThreadsGet() { return pendingThreads_f; }

void SvrRegisteredThreadSignal() { countSignal(svrBasePkgRegisteredThreadCountSem_f); }
void SvrRegisteredThreadWithdraw()
{
    if (SvrAddressSpaceCountsStartup())
        OsSemaphoreTryWait(svrBasePkgRegisteredThreadCountSem_f);
}
void SvrInitialisedThreadSignal() { countSignal(svrBasePkgInitialisedThreadCountSem_f); }

void SvrInitialisedAddrSpaceSignal()
{
    if (!SvrAddressSpaceCountsStartup())
        return;
    OsSemaphoreRelease(svrBasePkgInitialisedAddrSpaceCountSem_f);
    uint32_t initialisedAddrSpaceCount = 0;
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgInitialisedAddrSpaceCountSem_f, &initialisedAddrSpaceCount ));
    if (initialisedAddrSpaceCount > addressSpaceCount_f)
        UTL_ASSERT_TRUE(0);
}

BOOL SvrNonFrameworkRegistrationCount()
{
    const uint32_t count = registrations_f.fetch_add(1) + 1;
    return count == expectedRegistrations_f && !threadsStarted_f;
}

svrStatusT SvrStartThreads()
{
    if (!initialised_f)
        return SVR_STATUS_FRAMEWORK_ERROR;
    if (threadsStarted_f)
        return SVR_STATUS_FUNCTION_CAN_ONLY_BE_CALLED_ONCE;
    while (UtlContainerSortedCount(pendingThreads_f) != 0) {
        auto *context = static_cast<svrThreadContextT *>(UtlContainerSortedRemoveFirst(pendingThreads_f));
        if (OsTaskRun(context->task) != Success)
            return SVR_STATUS_OS_ERROR;
    }
    UtlContainerSortedDestroy(pendingThreads_f);
    pendingThreads_f = nullptr;
    threadsStarted_f = TRUE;
    SvrInitialisedAddrSpaceSignal();
    return SVR_STATUS_SUCCESS;
}

BOOL SvrThreadsAllInitialised()
{
    if (!initialised_f)
        return FALSE;
    uint32_t initialisedThreadCount = 0;
    uint32_t registeredThreadCount = 0;
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgInitialisedThreadCountSem_f, &initialisedThreadCount ));
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgRegisteredThreadCountSem_f, &registeredThreadCount ));
    return initialisedThreadCount == registeredThreadCount;
}

// The start-up completes once: the counts move on after it (threads made
// later register before they are initialised), so an AddressSpace that
// looks at a moment of difference, or only after one that never ends,
// still finds it complete once it has seen it so, or once another
// AddressSpace has printed its start-up line, which it does only on seeing
// the start-up complete.
BOOL SvrStartupComplete()
{
    if (!initialised_f)
        return FALSE;
    if (startupCompleteSeen_f)
        return TRUE;
    uint32_t initialisedAddrSpaceCount = 0;
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgInitialisedAddrSpaceCountSem_f, &initialisedAddrSpaceCount ));
    uint32_t reported = 0;
    const BOOL peerReported = startupReportedProcure() &&
                              OsSemaphoreGetValue(startupReportedSem_f, &reported) == Success &&
                              reported != 0;
    if (peerReported || (initialisedAddrSpaceCount == addressSpaceCount_f && SvrThreadsAllInitialised()))
        startupCompleteSeen_f = TRUE;
    return startupCompleteSeen_f;
}

void SvrStartupCountsGet(svrStartupCountsT *counts)
{
    *counts = {};
    if (!initialised_f)
        return;
    for (size_t index = 0; index < std::size(startupSemaphores_f); ++index)
        UTL_ASSERT_OS(OsSemaphoreGetValue( *startupSemaphores_f[index].semaphore, &counts->values[index] ));
}

void SvrStartupChangeWait(const svrStartupCountsT *counts, uint32_t microseconds)
{
    if (!initialised_f) {
        OsSleepMicroseconds(microseconds);
        return;
    }
    osObjectT semaphores[std::size(startupSemaphores_f)];
    for (size_t index = 0; index < std::size(startupSemaphores_f); ++index)
        semaphores[index] = *startupSemaphores_f[index].semaphore;
    UTL_ASSERT_OS(OsSemaphoreValuesWait( semaphores, counts->values, std::size(semaphores), microseconds ));
}

void SvrStartupReportedSignal()
{
    if (initialised_f && startupReportedProcure())
        OsSemaphoreRelease(startupReportedSem_f);
}

BOOL SvrPeersStartupReported()
{
    uint32_t reported = 0;
    if (!initialised_f || !startupReportedProcure() ||
        OsSemaphoreGetValue(startupReportedSem_f, &reported) != Success)
        return TRUE;
    return reported >= addressSpaceCount_f - 1;
}

void SvrInitialisedAddrSpaceWithdraw()
{
    if (initialised_f && svrBasePkgInitialisedAddrSpaceCountSem_f != 0)
        OsSemaphoreTryWait(svrBasePkgInitialisedAddrSpaceCountSem_f);
}

BOOL SvrPeerAddrSpaceInitialised()
{
    if (!initialised_f)
        return FALSE;
    uint32_t initialisedAddrSpaceCount = 0;
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgInitialisedAddrSpaceCountSem_f, &initialisedAddrSpaceCount ));
    return initialisedAddrSpaceCount >= 2;
}

uint32_t SvrRegisteredThreadCountGet()
{
    if (!initialised_f)
        return 0;
    uint32_t registeredThreadCount = 0;
    UTL_ASSERT_OS(OsSemaphoreGetValue( svrBasePkgRegisteredThreadCountSem_f, &registeredThreadCount ));
    return registeredThreadCount;
}
