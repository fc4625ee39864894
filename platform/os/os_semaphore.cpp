// Binary and counting semaphores on a shared page.
#include "os_semaphore.h"

#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "os.h"
#include "os_connection.h"
#include "os_futex.h"

namespace {

constexpr size_t OS_SEMAPHORE_PAGE_SIZE = 4096;
constexpr uint32_t OS_SEMAPHORE_COUNT_MAX = 0x7FFFFFFF;
constexpr int OS_SEMAPHORE_SEALS = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

static_assert(sizeof(osSemaphorePageT) <= OS_SEMAPHORE_PAGE_SIZE);

osErrorT MapPage(osSemaphoreRecordT &record)
{
    void *address = ::mmap(nullptr, OS_SEMAPHORE_PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED,
                           record.memory.Get(), 0);
    if (address == MAP_FAILED) {
        return OsErrorFromErrno(errno);
    }
    record.page = static_cast<osSemaphorePageT *>(address);
    return Success;
}

osErrorT SemaphoreCreate(uint32_t initial, uint32_t limit, osObjectT *semaphore)
{
    if (semaphore == nullptr || initial > limit) {
        return IllegalParameter;
    }
    auto record = std::make_shared<osSemaphoreRecordT>();
    record->memory = osFdT(::memfd_create("semaphore", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    record->doorbell = osFdT(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!record->memory.Valid() || !record->doorbell.Valid()) {
        return OsErrorFromErrno(errno);
    }
    // The seals let a receiver trust that the page stays mapped in full.
    if (::ftruncate(record->memory.Get(), OS_SEMAPHORE_PAGE_SIZE) != 0 ||
        ::fcntl(record->memory.Get(), F_ADD_SEALS, OS_SEMAPHORE_SEALS) != 0) {
        return OsErrorFromErrno(errno);
    }
    osErrorT error = MapPage(*record);
    if (error != Success) {
        return error;
    }
    record->page->limit.store(limit);
    record->page->waiters.store(0);
    record->page->watchers.store(0);
    record->page->valueWaiters.store(0);
    record->page->count.store(initial);
    return OsObjectInstall(std::move(record), semaphore);
}

osErrorT FindSemaphore(osObjectT semaphore, std::shared_ptr<osSemaphoreRecordT> *record)
{
    return OsObjectFindKind(semaphore, osKindT::Semaphore, record);
}

}  // namespace

osSemaphoreRecordT::~osSemaphoreRecordT()
{
    if (page != nullptr) {
        ::munmap(page, OS_SEMAPHORE_PAGE_SIZE);
    }
}

bool OsSemaphoreTake(osSemaphoreRecordT &semaphore)
{
    std::atomic<uint32_t> &count = semaphore.page->count;
    uint32_t value = count.load();
    while (value > 0) {
        if (count.compare_exchange_weak(value, value - 1)) {
            return true;
        }
    }
    return false;
}

void OsSemaphoreDoorbellDrain(osSemaphoreRecordT &semaphore)
{
    eventfd_t value;
    ::eventfd_read(semaphore.doorbell.Get(), &value);
}

void OsSemaphoreDoorbellRing(osSemaphoreRecordT &semaphore)
{
    ::eventfd_write(semaphore.doorbell.Get(), 1);
}

void OsSemaphoreWatchBegin(osSemaphoreRecordT &semaphore)
{
    semaphore.page->watchers.fetch_add(1);
}

void OsSemaphoreWatchEnd(osSemaphoreRecordT &semaphore)
{
    semaphore.page->watchers.fetch_sub(1);
}

osErrorT OsSemaphoreImport(osFdT memory, osFdT doorbell, std::shared_ptr<osRecordT> *record)
{
    struct stat status;
    if (::fstat(memory.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < static_cast<off_t>(OS_SEMAPHORE_PAGE_SIZE) ||
        (::fcntl(memory.Get(), F_GET_SEALS) & F_SEAL_SHRINK) == 0) {
        return IllegalDescriptor;
    }
    auto semaphore = std::make_shared<osSemaphoreRecordT>();
    semaphore->memory = std::move(memory);
    semaphore->doorbell = std::move(doorbell);
    osErrorT error = MapPage(*semaphore);
    if (error != Success) {
        return error;
    }
    uint32_t limit = semaphore->page->limit.load();
    if (limit == 0 || limit > OS_SEMAPHORE_COUNT_MAX) {
        return IllegalDescriptor;
    }
    *record = std::move(semaphore);
    return Success;
}

osErrorT OsSemaphoreCreateBinary(osObjectT *semaphore)
{
    return SemaphoreCreate(1, 1, semaphore);
}

osErrorT OsSemaphoreCreateCounting(uint32_t initial, osObjectT *semaphore)
{
    return SemaphoreCreate(initial, OS_SEMAPHORE_COUNT_MAX, semaphore);
}

osErrorT OsSemaphoreWait(osObjectT semaphore)
{
    std::shared_ptr<osSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    osSemaphorePageT *page = record->page;
    while (!OsSemaphoreTake(*record)) {
        OsConnectionAnswerRelease();
        page->waiters.fetch_add(1);
        OsFutexWait(&page->count, 0, true);
        page->waiters.fetch_sub(1);
    }
    return Success;
}

osErrorT OsSemaphoreTryWait(osObjectT semaphore)
{
    std::shared_ptr<osSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    return OsSemaphoreTake(*record) ? Success : WouldBlock;
}

osErrorT OsSemaphoreGive(osSemaphoreRecordT &semaphore)
{
    osSemaphorePageT *page = semaphore.page;
    uint32_t limit = page->limit.load();
    uint32_t value = page->count.load();
    do {
        if (value >= limit) {
            // A binary semaphore stays at 1; a counting one cannot go on.
            return limit == 1 ? Success : SemaphoreOverflow;
        }
    } while (!page->count.compare_exchange_weak(value, value + 1));
    if (page->valueWaiters.load() != 0) {
        OsFutexWakeAll(&page->count, true);
    } else if (page->waiters.load() != 0) {
        OsFutexWake(&page->count, 1, true);
    }
    if (page->watchers.load() != 0) {
        OsSemaphoreDoorbellRing(semaphore);
    }
    return Success;
}

osErrorT OsSemaphoreRelease(osObjectT semaphore)
{
    std::shared_ptr<osSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    return OsSemaphoreGive(*record);
}

osErrorT OsSemaphoreGetValue(osObjectT semaphore, uint32_t *value)
{
    if (value == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    *value = record->page->count.load();
    return Success;
}

osErrorT OsSemaphoreValuesWait(const osObjectT *semaphores, const uint32_t *values,
                               uint32_t count, uint32_t microseconds)
{
    if (semaphores == nullptr || values == nullptr || count == 0 ||
        count > OS_SEMAPHORE_VALUES_WAIT_MAX) {
        return IllegalParameter;
    }
    std::shared_ptr<osSemaphoreRecordT> records[OS_SEMAPHORE_VALUES_WAIT_MAX];
    futex_waitv words[OS_SEMAPHORE_VALUES_WAIT_MAX] = {};
    for (uint32_t i = 0; i < count; ++i) {
        osErrorT error = FindSemaphore(semaphores[i], &records[i]);
        if (error != Success) {
            return error;
        }
        words[i].val = values[i];
        words[i].uaddr = reinterpret_cast<uintptr_t>(&records[i]->page->count);
        words[i].flags = FUTEX_32;
    }
    timespec deadline;
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    const uint64_t nanoseconds = deadline.tv_nsec + static_cast<uint64_t>(microseconds) * 1000;
    deadline.tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);

    OsConnectionAnswerRelease();
    // Counted before the kernel compares the words, and a release looks
    // after it has counted: either the wait sees the new count or the
    // release wakes it.
    for (uint32_t i = 0; i < count; ++i) {
        records[i]->page->valueWaiters.fetch_add(1);
    }
    const long slept = ::syscall(SYS_futex_waitv, words, count, 0, &deadline, CLOCK_MONOTONIC);
    const bool unsupported = slept < 0 && errno == ENOSYS;
    for (uint32_t i = 0; i < count; ++i) {
        records[i]->page->valueWaiters.fetch_sub(1);
    }
    // A host without the vectored wait sleeps the whole time.
    if (unsupported) {
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
    }
    return Success;
}
