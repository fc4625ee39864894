// Robust semaphores: the lock that guards a region shared between
// processes. The page holds a process-shared robust mutex; the host keeps a
// list of the robust mutexes each thread owns and, when the thread ends,
// marks every one it still holds, so the next taker learns that the owner
// died and takes it over instead of waiting for ever.
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "os.h"
#include "os_region.h"

namespace {

constexpr size_t OS_ROBUST_PAGE_SIZE = 4096;
constexpr uint32_t OS_ROBUST_PAGE_MAGIC = 0x52534D31;
constexpr int OS_ROBUST_PAGE_SEALS = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

static_assert(sizeof(osRobustPageT) <= OS_ROBUST_PAGE_SIZE);

osErrorT MapPage(osRobustSemaphoreRecordT &record)
{
    void *address = ::mmap(nullptr, OS_ROBUST_PAGE_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED,
                           record.memory.Get(), 0);
    if (address == MAP_FAILED) {
        return OsErrorFromErrno(errno);
    }
    record.page = static_cast<osRobustPageT *>(address);
    return Success;
}

// The mutex: shared between processes, robust, and refusing a second take
// by its owner (a binary semaphore taken twice by one task would hang it).
osErrorT MutexInitialise(pthread_mutex_t *mutex)
{
    pthread_mutexattr_t attributes;
    if (::pthread_mutexattr_init(&attributes) != 0) {
        return HostCallFailed;
    }
    bool made = ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
                ::pthread_mutex_init(mutex, &attributes) == 0;
    ::pthread_mutexattr_destroy(&attributes);
    return made ? Success : HostCallFailed;
}

osErrorT FindSemaphore(osObjectT semaphore, std::shared_ptr<osRobustSemaphoreRecordT> *record)
{
    return OsObjectFindKind(semaphore, osKindT::RobustSemaphore, record);
}

}  // namespace

osRobustSemaphoreRecordT::~osRobustSemaphoreRecordT()
{
    if (page != nullptr) {
        ::munmap(page, OS_ROBUST_PAGE_SIZE);
    }
}

osErrorT OsRobustSemaphoreCreate(osObjectT *semaphore)
{
    if (semaphore == nullptr) {
        return IllegalParameter;
    }
    auto record = std::make_shared<osRobustSemaphoreRecordT>();
    record->memory = osFdT(::memfd_create("robust-semaphore", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!record->memory.Valid()) {
        return OsErrorFromErrno(errno);
    }
    // The seals let a receiver trust that the page stays mapped in full.
    if (::ftruncate(record->memory.Get(), OS_ROBUST_PAGE_SIZE) != 0 ||
        ::fcntl(record->memory.Get(), F_ADD_SEALS, OS_ROBUST_PAGE_SEALS) != 0) {
        return OsErrorFromErrno(errno);
    }
    osErrorT error = MapPage(*record);
    if (error == Success) {
        error = MutexInitialise(&record->page->mutex);
    }
    if (error != Success) {
        return error;
    }
    record->page->magic = OS_ROBUST_PAGE_MAGIC;
    return OsObjectInstall(std::move(record), semaphore);
}

osErrorT OsRobustSemaphoreImport(osFdT memory, std::shared_ptr<osRecordT> *record)
{
    struct stat status;
    if (::fstat(memory.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != static_cast<off_t>(OS_ROBUST_PAGE_SIZE) ||
        (::fcntl(memory.Get(), F_GET_SEALS) & F_SEAL_SHRINK) == 0) {
        return IllegalDescriptor;
    }
    auto semaphore = std::make_shared<osRobustSemaphoreRecordT>();
    semaphore->memory = std::move(memory);
    osErrorT error = MapPage(*semaphore);
    if (error != Success) {
        return error;
    }
    if (semaphore->page->magic != OS_ROBUST_PAGE_MAGIC) {
        return IllegalDescriptor;
    }
    *record = std::move(semaphore);
    return Success;
}

osErrorT OsRobustSemaphoreWait(osObjectT semaphore, BOOL *recovered)
{
    std::shared_ptr<osRobustSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    pthread_mutex_t *mutex = &record->page->mutex;
    int result = ::pthread_mutex_lock(mutex);
    bool ownerDied = result == EOWNERDEAD;
    if (ownerDied) {
        // The holder ended while holding it: this task takes it over.
        result = ::pthread_mutex_consistent(mutex);
    }
    if (result != 0) {
        return Failure;
    }
    if (recovered != nullptr) {
        *recovered = ownerDied ? TRUE : FALSE;
    }
    return Success;
}

osErrorT OsRobustSemaphoreRelease(osObjectT semaphore)
{
    std::shared_ptr<osRobustSemaphoreRecordT> record;
    osErrorT error = FindSemaphore(semaphore, &record);
    if (error != Success) {
        return error;
    }
    return ::pthread_mutex_unlock(&record->page->mutex) == 0 ? Success : PermissionDenied;
}
