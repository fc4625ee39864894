// Memory regions backed by a file: the file is opened once and its
// descriptor travels to other processes, each of which maps it shared.
#include "os_region.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "os.h"

namespace {

// The size of a region file: IllegalDescriptor unless it is a non-empty
// regular file whose size a mapping can cover.
osErrorT RegionSizeGet(int file, size_t *size)
{
    struct stat status;
    if (::fstat(file, &status) != 0) {
        return OsErrorFromErrno(errno);
    }
    if (!S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > SIZE_MAX) {
        return IllegalDescriptor;
    }
    *size = static_cast<size_t>(status.st_size);
    return Success;
}

}  // namespace

osMemoryRegionRecordT::~osMemoryRegionRecordT()
{
    if (base != nullptr) {
        ::munmap(base, size);
    }
}

osErrorT OsMemoryRegionImport(osFdT file, std::shared_ptr<osRecordT> *record)
{
    auto region = std::make_shared<osMemoryRegionRecordT>();
    osErrorT error = RegionSizeGet(file.Get(), &region->size);
    if (error != Success) {
        return error;
    }
    region->file = std::move(file);
    *record = std::move(region);
    return Success;
}

osErrorT OsMemoryRegionOpen(const char *path, osObjectT *region)
{
    if (path == nullptr || region == nullptr) {
        return IllegalParameter;
    }
    osFdT file(::open(path, O_RDWR | O_CLOEXEC));
    if (!file.Valid()) {
        return OsErrorFromErrno(errno);
    }
    std::shared_ptr<osRecordT> record;
    osErrorT error = OsMemoryRegionImport(std::move(file), &record);
    if (error != Success) {
        return error;
    }
    return OsObjectInstall(std::move(record), region);
}

osErrorT OsMemoryRegionMap(osObjectT region, void **base, size_t *size)
{
    if (base == nullptr || size == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osMemoryRegionRecordT> record;
    osErrorT error = OsObjectFindKind(region, osKindT::MemoryRegion, &record);
    if (error != Success) {
        return error;
    }
    std::lock_guard guard(record->mapLock);
    if (record->base == nullptr) {
        void *mapped = ::mmap(nullptr, record->size, PROT_READ | PROT_WRITE, MAP_SHARED,
                              record->file.Get(), 0);
        if (mapped == MAP_FAILED) {
            return OsErrorFromErrno(errno);
        }
        record->base = mapped;
    }
    *base = record->base;
    *size = record->size;
    return Success;
}
