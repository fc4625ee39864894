// Binary and counting semaphores on a shared page.
#include "os_semaphore.h"

#include <fcntl.h>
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
    if (page->waiters.load() != 0) {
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
