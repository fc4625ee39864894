// The kit's OS layer: memory, the DMA area and address translation, the
// interrupt operations through the chip layer, and the semaphore, task,
// output and time calls that have nothing to do on this system.
#include "pssVekOs.h"

#include <cstdlib>
#include <cstring>

#include "mono.h"
#include "pssVekHost.h"
#include "swmx.h"
#include "switchkit_os.h"
#include "sys.h"
#include "utl_memory.h"
#include "utl_trap.h"
#include "utlprint.h"

pssVekOsStateT pssVekOsState_g{};

namespace {

constexpr char SOURCE_FILE[] = "driver/switch/pss/pssVekOs.cpp";
constexpr uint32_t FATAL_ERROR_LINE = 142;
constexpr char FATAL_ERROR_BANNER[] = "------------ Fatal Error ------------\n";
constexpr uint32_t LOCK_MODE_LOCK = 0;
constexpr uint32_t LOCK_MODE_UNLOCK = 1;
constexpr uint32_t TICKS_PER_SECOND = 100;
constexpr uint32_t MICROSECONDS_PER_MILLISECOND = 1000;
constexpr uint32_t RANDOM_UNREDUCED = 0xFFFFFFFF;
constexpr uintptr_t PCI_WINDOW_FIRST = 0x80000000;
constexpr uintptr_t PCI_WINDOW_LAST = 0x9FFFFFFF;

bool InPciWindow(uintptr_t address)
{
    return address >= PCI_WINDOW_FIRST && address <= PCI_WINDOW_LAST;
}

// The DMA area: the start of the region "bufferPool", up to its buffers.
uintptr_t DmaAreaFirst()
{
    return monoAppBufferPool_g.totalCount != 0 ? monoAppBufferPool_g.regionFirst : 0;
}

uint32_t DmaAreaSize()
{
    return monoAppBufferPool_g.totalCount != 0 ? PSS_VEK_OS_DMA_AREA_SIZE : 0;
}

// The interrupt lock held around one chip-layer call.
class lockScopeT {
  public:
    lockScopeT() { monoAppIntLock(); }
    lockScopeT(const lockScopeT &) = delete;
    lockScopeT &operator=(const lockScopeT &) = delete;
    ~lockScopeT() { monoAppIntUnlock(); }
};

}  // namespace

GT_STATUS pssVekOsInit()
{
    if (pssVekOsState_g.initialised != 0)
        return GT_OK;
    pssVekOsState_g.initialised = 1;
    pssVekHostInstall();
    coreOsMemPoolInit(PSS_VEK_OS_KIT_MEMORY_POOL);
    return GT_OK;
}

GT_STATUS pssVekOsStart()
{
    return GT_OK;
}

GT_STATUS pssVekOsMemInit(uint32_t size, uint32_t reallocAllowed)
{
    return coreOsMemInit(size, reallocAllowed);
}

void pssVekOsFatalError(uint32_t, const char *text)
{
    utlPrintDirect("%s", FATAL_ERROR_BANNER);
    utlPrintDirect("%s", text != nullptr ? text : "");
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE_FILE, FATAL_ERROR_LINE);
    std::abort();  // the fatal assertion parks the task; never reached
}

uint16_t pssVekOsHtons(uint32_t value)
{
    return static_cast<uint16_t>(value);
}

uint16_t pssVekOsNtohs(uint32_t value)
{
    return static_cast<uint16_t>(value);
}

uint32_t pssVekOsHtonl(uint32_t value)
{
    return value;
}

uint32_t pssVekOsNtohl(uint32_t value)
{
    return value;
}

void *pssVekOsMalloc(uint32_t size)
{
    return UtlMalloc(size);
}

void *pssVekOsStaticMalloc(uint32_t size)
{
    return UtlMalloc(size);
}

void pssVekOsFree(void *pointer)
{
    UtlFree(pointer);
}

void *pssVekOsRealloc(void *pointer, uint32_t size)
{
    void *moved = std::realloc(pointer, size);
    if (moved == nullptr)
        UtlTrap(UTL_TRAP_NO_MEMORY);
    return moved;
}

void *pssVekOsDmaMalloc(uint32_t size)
{
    if (size > DmaAreaSize() - pssVekOsState_g.dmaUsed)
        UtlTrap(UTL_TRAP_NO_MEMORY);
    void *memory = reinterpret_cast<void *>(DmaAreaFirst() + pssVekOsState_g.dmaUsed);
    pssVekOsState_g.dmaUsed += size;
    return memory;
}

void pssVekOsDmaFree(void *)
{
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
}

GT_STATUS pssVekOsVirtToPhys(uintptr_t address, uint32_t *physical)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    if (pool.totalCount != 0 && address >= pool.regionFirst && address <= pool.regionLast) {
        *physical = static_cast<uint32_t>(address - pool.regionFirst + pool.physFirst);
        return GT_OK;
    }
    if (InPciWindow(address)) {
        *physical = static_cast<uint32_t>(address);
        return GT_OK;
    }
    *physical = static_cast<uint32_t>(address);
    ++pssVekOsState_g.virtToPhysFailures;
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
    return GT_FAIL;
}

GT_STATUS pssVekOsPhysToVirt(uint32_t physical, uintptr_t *address)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    if (pool.totalCount != 0 && physical >= pool.physFirst && physical <= pool.physLast) {
        *address = physical - pool.physFirst + pool.regionFirst;
        return GT_OK;
    }
    if (InPciWindow(physical)) {
        *address = physical;
        return GT_OK;
    }
    *address = physical;
    ++pssVekOsState_g.physToVirtFailures;
    UtlTrap(UTL_TRAP_ASSERTION_FAILED);
    return GT_FAIL;
}

GT_STATUS pssVekOsIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter)
{
    lockScopeT lock;
    return swmxIntConnect(vector, routine, parameter) ? GT_OK : GT_FAIL;
}

GT_STATUS pssVekOsIntEnable(uint32_t vector)
{
    lockScopeT lock;
    swmxIntEnable(vector);
    return GT_OK;
}

void pssVekOsIntDisable(uint32_t vector)
{
    lockScopeT lock;
    swmxIntDisable(vector);
}

uint32_t pssVekOsIntLockUnlock(uint32_t mode, uint32_t *key)
{
    lockScopeT lock;
    const uint32_t previous = pssVekOsState_g.lockMode;
    pssVekOsState_g.lockMode = mode;
    if (mode == LOCK_MODE_LOCK) {
        swmxIntLock();
        if (key != nullptr)
            *key = 0;
    } else if (mode == LOCK_MODE_UNLOCK) {
        swmxIntUnlock();
    }
    return previous;
}

GT_STATUS pssVekOsSemCreate(const char *, uint32_t, uint32_t *handle)
{
    if (handle != nullptr)
        *handle = 0;
    return GT_OK;
}

GT_STATUS pssVekOsSemWait(uint32_t, uint32_t)
{
    return GT_OK;
}

GT_STATUS pssVekOsSemSignal(uint32_t)
{
    return GT_OK;
}

GT_STATUS pssVekOsSemDelete(uint32_t)
{
    return GT_OK;
}

GT_STATUS pssVekOsRwLockCreate(const char *name, pssVekOsRwLockT **lock)
{
    if (lock == nullptr)
        return GT_FAIL;
    auto *record = static_cast<pssVekOsRwLockT *>(UtlMallocNoTrap(sizeof(pssVekOsRwLockT)));
    if (record == nullptr)
        return GT_FAIL;
    // The semaphores are named from the lock's name through the kit's
    // buffer print, which does not format: the names are the formats.
    char semName[32];
    record->readers = 0;
    pssVekOsSprintf(semName, "%s-cntSem", name);
    GT_STATUS status = pssVekOsSemCreate(semName, 1, &record->countSem);
    pssVekOsSprintf(semName, "%s-wrSem", name);
    if (status == GT_OK)
        status = pssVekOsSemCreate(semName, 1, &record->writerSem);
    if (status == GT_OK)
        status = pssVekOsSemCreate(semName, 1, &record->thirdSem);
    if (status != GT_OK) {
        UtlFree(record);
        return GT_FAIL;
    }
    *lock = record;
    return GT_OK;
}

GT_STATUS pssVekOsRwLockAcquire(pssVekOsRwLockT *lock, uint32_t mode, uint32_t timeout)
{
    if (mode == 0) {
        pssVekOsSemWait(lock->writerSem, timeout);
        pssVekOsSemWait(lock->countSem, timeout);
        ++lock->readers;
        pssVekOsSemSignal(lock->countSem);
        pssVekOsSemSignal(lock->writerSem);
    } else {
        pssVekOsSemWait(lock->writerSem, timeout);
        pssVekOsSemWait(lock->thirdSem, timeout);
    }
    return GT_OK;
}

GT_STATUS pssVekOsRwLockRelease(pssVekOsRwLockT *lock, uint32_t mode)
{
    if (mode == 0) {
        pssVekOsSemWait(lock->countSem, 0);
        if (lock->readers > 0)
            --lock->readers;
        pssVekOsSemSignal(lock->countSem);
    }
    return GT_OK;
}

GT_STATUS pssVekOsRwLockDelete(pssVekOsRwLockT *lock)
{
    pssVekOsSemDelete(lock->countSem);
    pssVekOsSemDelete(lock->writerSem);
    pssVekOsSemDelete(lock->thirdSem);
    return GT_OK;
}

GT_STATUS pssVekOsTaskCreate(const char *, uint32_t, uint32_t, void (*)(void *), void *, uint32_t *taskId)
{
    if (taskId != nullptr)
        *taskId = 1;
    return GT_OK;
}

GT_STATUS pssVekOsTaskLock()
{
    return GT_OK;
}

GT_STATUS pssVekOsTaskUnlock()
{
    return GT_OK;
}

GT_STATUS pssVekOsTaskPrioritySet(uint32_t, uint32_t, uint32_t *oldPriority)
{
    if (oldPriority != nullptr)
        *oldPriority = 0;
    return GT_OK;
}

GT_STATUS pssVekOsTaskIdSelf(uint32_t *taskId)
{
    if (taskId != nullptr)
        *taskId = 1;
    return GT_OK;
}

int32_t pssVekOsPrintf(const char *, ...)
{
    return 0;
}

int32_t pssVekOsSprintf(char *buffer, const char *format, ...)
{
    const size_t length = std::strlen(format);
    std::memcpy(buffer, format, length + 1);
    return static_cast<int32_t>(length);
}

uint32_t pssVekOsRand()
{
    return sysRandomGet(RANDOM_UNREDUCED);
}

uint32_t pssVekOsTime()
{
    return sysUptimeTicksGet() / TICKS_PER_SECOND;
}

GT_STATUS pssVekOsTimerWkAfter(uint32_t milliseconds)
{
    for (uint32_t i = 0; i < milliseconds; ++i)
        sysDelayMicroseconds(MICROSECONDS_PER_MILLISECOND);
    return GT_OK;
}
