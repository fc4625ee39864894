// Physical regions: memory regions that stand for a range of the board's
// physical address space, and the process's numbered virtual regions they
// are mapped into. A physical region is a sealed, sparse memfd whose last
// page describes it (its physical first address and its size), so the
// description travels with the descriptor to every process that requests
// the region. Each process maps it once per virtual region number and
// keeps an attribute word per mapping.
#include <array>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os.h"
#include "os_region.h"
#include "os_wire.h"

namespace {

constexpr uint32_t DESCRIPTION_MAGIC = 0x50485952;  // "PHYR"
constexpr size_t DESCRIPTION_SIZE = 16;             // magic, physical first, size (64 bits)
constexpr uint64_t PHYSICAL_LIMIT = uint64_t{1} << 32;
constexpr int REGION_SEALS = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

// What the description page says of a region.
struct descriptionT {
    uint32_t physicalFirst;
    uint64_t size;
};

struct virtualRegionT {
    std::shared_ptr<osMemoryRegionRecordT> region;  // keeps the mapping for good
    dev_t device;                                   // the region file's identity
    ino_t inode;
    uintptr_t first;
    uintptr_t last;
    uint32_t attributes;
};

std::mutex virtualLock_f;
std::array<virtualRegionT, OS_VIRTUAL_REGIONS> virtualRegions_f{};

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

// Where the description page starts for a region of `size` bytes.
uint64_t DescriptionOffset(uint64_t size)
{
    const uint64_t page = PageSize();
    return (size + page - 1) / page * page;
}

osErrorT DescriptionWrite(int file, const descriptionT &description)
{
    std::array<uint8_t, DESCRIPTION_SIZE> bytes{};
    OsPutU32(bytes.data(), DESCRIPTION_MAGIC);
    OsPutU32(bytes.data() + 4, description.physicalFirst);
    OsPutU32(bytes.data() + 8, static_cast<uint32_t>(description.size >> 32));
    OsPutU32(bytes.data() + 12, static_cast<uint32_t>(description.size));
    const off_t offset = static_cast<off_t>(DescriptionOffset(description.size));
    if (::pwrite(file, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) {
        return OsErrorFromErrno(errno);
    }
    return Success;
}

// The description of a region file; OS_ILLEGAL_MEMORY_REGION unless the
// last page holds one that matches the file's size and the physical space.
osErrorT DescriptionRead(const osMemoryRegionRecordT &record, descriptionT *description)
{
    const size_t page = PageSize();
    if (record.size <= page) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    std::array<uint8_t, DESCRIPTION_SIZE> bytes{};
    const off_t offset = static_cast<off_t>(record.size - page);
    if (::pread(record.file.Get(), bytes.data(), bytes.size(), offset) !=
            static_cast<ssize_t>(bytes.size()) ||
        OsGetU32(bytes.data()) != DESCRIPTION_MAGIC) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    description->physicalFirst = OsGetU32(bytes.data() + 4);
    description->size = uint64_t{OsGetU32(bytes.data() + 8)} << 32 | OsGetU32(bytes.data() + 12);
    if (description->size == 0 || description->size > PHYSICAL_LIMIT - description->physicalFirst ||
        DescriptionOffset(description->size) != record.size - page) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    return Success;
}

osErrorT FindPhysical(osObjectT region, std::shared_ptr<osMemoryRegionRecordT> *record,
                      descriptionT *description)
{
    osErrorT error = OsObjectFindKind(region, osKindT::MemoryRegion, record);
    if (error != Success) {
        return error;
    }
    return DescriptionRead(**record, description);
}

// Maps the region file in full and keeps the description page read-only in
// this process, so a write past the region's end cannot change it.
osErrorT MapWhole(osObjectT region, const descriptionT &description, uintptr_t *first)
{
    void *base = nullptr;
    size_t size = 0;
    osErrorT error = OsMemoryRegionMap(region, &base, &size);
    if (error != Success) {
        return error;
    }
    auto *page = static_cast<uint8_t *>(base) + DescriptionOffset(description.size);
    if (::mprotect(page, PageSize(), PROT_READ) != 0) {
        return OsErrorFromErrno(errno);
    }
    *first = reinterpret_cast<uintptr_t>(base);
    return Success;
}

}  // namespace

osErrorT OsPhysicalRegionCreate(uint32_t physicalFirst, size_t size, osObjectT *region)
{
    if (region == nullptr || size == 0 || size > PHYSICAL_LIMIT - physicalFirst) {
        return IllegalParameter;
    }
    const descriptionT description{physicalFirst, size};
    osFdT file(::memfd_create("physical-region", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file.Valid()) {
        return OsErrorFromErrno(errno);
    }
    // The seals let every process that maps it trust its size.
    const off_t fileSize = static_cast<off_t>(DescriptionOffset(size) + PageSize());
    if (::ftruncate(file.Get(), fileSize) != 0) {
        return OsErrorFromErrno(errno);
    }
    osErrorT error = DescriptionWrite(file.Get(), description);
    if (error != Success) {
        return error;
    }
    if (::fcntl(file.Get(), F_ADD_SEALS, REGION_SEALS) != 0) {
        return OsErrorFromErrno(errno);
    }
    std::shared_ptr<osRecordT> record;
    error = OsMemoryRegionImport(std::move(file), &record);
    if (error != Success) {
        return error;
    }
    return OsObjectInstall(std::move(record), region);
}

osErrorT OsPhysicalRegionBoundsGet(osObjectT region, uint32_t *physicalFirst,
                                   uint32_t *physicalLast)
{
    if (physicalFirst == nullptr || physicalLast == nullptr) {
        return IllegalParameter;
    }
    std::shared_ptr<osMemoryRegionRecordT> record;
    descriptionT description{};
    osErrorT error = FindPhysical(region, &record, &description);
    if (error != Success) {
        return error;
    }
    *physicalFirst = description.physicalFirst;
    *physicalLast = static_cast<uint32_t>(description.physicalFirst + description.size - 1);
    return Success;
}

osErrorT OsPhysicalRegionMap(osObjectT region, uint32_t number, uintptr_t *virtualFirst,
                             uintptr_t *virtualLast)
{
    if (virtualFirst == nullptr || virtualLast == nullptr) {
        return IllegalParameter;
    }
    if (number >= OS_VIRTUAL_REGIONS) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    std::shared_ptr<osMemoryRegionRecordT> record;
    descriptionT description{};
    osErrorT error = FindPhysical(region, &record, &description);
    if (error != Success) {
        return error;
    }
    struct stat identity;
    if (::fstat(record->file.Get(), &identity) != 0) {
        return OsErrorFromErrno(errno);
    }
    std::lock_guard guard(virtualLock_f);
    virtualRegionT &slot = virtualRegions_f[number];
    if (slot.region != nullptr) {
        // The same region requested again has a descriptor of its own, but
        // the same file.
        if (slot.device != identity.st_dev || slot.inode != identity.st_ino) {
            return OS_MEMORY_REGION_BUSY;
        }
    } else {
        uintptr_t first = 0;
        error = MapWhole(region, description, &first);
        if (error != Success) {
            return error;
        }
        slot = virtualRegionT{record, identity.st_dev, identity.st_ino, first,
                              first + static_cast<uintptr_t>(description.size) - 1, 0};
    }
    *virtualFirst = slot.first;
    *virtualLast = slot.last;
    return Success;
}

osErrorT OsVirtualRegionAttributesGet(uint32_t number, uint32_t *attributes)
{
    if (attributes == nullptr) {
        return IllegalParameter;
    }
    std::lock_guard guard(virtualLock_f);
    if (number >= OS_VIRTUAL_REGIONS || virtualRegions_f[number].region == nullptr) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    *attributes = virtualRegions_f[number].attributes;
    return Success;
}

osErrorT OsVirtualRegionAttributesSet(uint32_t number, uint32_t attributes)
{
    std::lock_guard guard(virtualLock_f);
    if (number >= OS_VIRTUAL_REGIONS || virtualRegions_f[number].region == nullptr) {
        return OS_ILLEGAL_MEMORY_REGION;
    }
    virtualRegions_f[number].attributes = attributes;
    return Success;
}
