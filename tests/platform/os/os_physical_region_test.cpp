// Physical regions: published by one process of the unit and mapped by
// another into a numbered virtual region with their physical bounds, and
// region files whose description cannot be trusted.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_unit_child.h"

namespace {

constexpr char PASSWORD[] = "physicalPassword";
constexpr uint32_t CCSR_FIRST = 0xFF700000;
constexpr size_t CCSR_SIZE = 0x100000;

// Each test maps into virtual regions of its own: the table is the
// process's, and the tests may share a process.
constexpr uint32_t REGION_SHARED = 15;
constexpr uint32_t REGION_LARGE = 16;

size_t PageSize()
{
    return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

void PutU32(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// A plain region file of `pages` pages whose last page starts with the
// given description words (magic, physical first, size high, size low).
class CraftedRegion {
public:
    CraftedRegion(size_t pages, std::array<uint32_t, 4> words)
    {
        char pattern[] = "/tmp/os-physical-XXXXXX";
        const int fd = ::mkstemp(pattern);
        path_ = pattern;
        std::vector<uint8_t> bytes(pages * PageSize());
        if (pages > 0) {
            for (size_t i = 0; i < words.size(); ++i)
                PutU32(bytes.data() + bytes.size() - PageSize() + 4 * i, words[i]);
        }
        written_ = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(fd);
    }
    ~CraftedRegion() { ::unlink(path_.c_str()); }
    bool Open(osObjectT *region) const
    {
        return written_ && OsMemoryRegionOpen(path_.c_str(), region) == Success;
    }

private:
    std::string path_;
    bool written_ = false;
};

}  // namespace

TEST(OsPhysicalRegion, RefusesBadRangesNumbersAndObjects)
{
    osObjectT region = 0;
    EXPECT_EQ(OsPhysicalRegionCreate(0x1000, 0, &region), IllegalParameter);
    EXPECT_EQ(OsPhysicalRegionCreate(0xFFFFF000, 0x1001, &region), IllegalParameter);
    EXPECT_EQ(OsPhysicalRegionCreate(1, SIZE_MAX, &region), IllegalParameter);
    EXPECT_EQ(OsPhysicalRegionCreate(0x1000, 0x1000, nullptr), IllegalParameter);
    EXPECT_EQ(region, 0u);

    // The highest page of the physical space is a valid region.
    ASSERT_EQ(OsPhysicalRegionCreate(0xFFFFF000, 0x1000, &region), Success);
    uintptr_t first = 0;
    uintptr_t last = 0;
    EXPECT_EQ(OsPhysicalRegionMap(region, OS_VIRTUAL_REGIONS, &first, &last),
              OS_ILLEGAL_MEMORY_REGION);
    uint32_t attributes = 0;
    EXPECT_EQ(OsVirtualRegionAttributesGet(OS_VIRTUAL_REGIONS - 1, &attributes),
              OS_ILLEGAL_MEMORY_REGION);
    EXPECT_EQ(OsVirtualRegionAttributesSet(OS_VIRTUAL_REGIONS, 1), OS_ILLEGAL_MEMORY_REGION);
    OsObjectClose(region);

    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    EXPECT_EQ(OsPhysicalRegionMap(semaphore, 0, &first, &last), IllegalObjectType);
    OsObjectClose(semaphore);
}

// A region file that does not describe itself truthfully is not a physical
// region: nothing of it is mapped or believed.
TEST(OsPhysicalRegion, RegionFilesWithoutATrueDescriptionAreRefused)
{
    constexpr uint32_t MAGIC = 0x50485952;
    const auto page = static_cast<uint32_t>(PageSize());
    struct caseT {
        const char *what;
        size_t pages;
        std::array<uint32_t, 4> words;
        osErrorT expected;
    };
    const caseT cases[] = {
        {"one page only", 1, {MAGIC, 0x1000, 0, 16}, OS_ILLEGAL_MEMORY_REGION},
        {"no description", 3, {0, 0, 0, 0}, OS_ILLEGAL_MEMORY_REGION},
        {"size 0", 2, {MAGIC, 0x1000, 0, 0}, OS_ILLEGAL_MEMORY_REGION},
        {"larger than the file", 2, {MAGIC, 0x1000, 0, page + 1}, OS_ILLEGAL_MEMORY_REGION},
        {"size above 4 GB", 2, {MAGIC, 0x1000, 1, 16}, OS_ILLEGAL_MEMORY_REGION},
        {"largest size", 2, {MAGIC, 1, 0xFFFFFFFF, 0xFFFFFFFF}, OS_ILLEGAL_MEMORY_REGION},
        {"past the physical space", 2, {MAGIC, 0xFFFFFFF0, 0, 32}, OS_ILLEGAL_MEMORY_REGION},
        {"true", 3, {MAGIC, 0x2000, 0, 2 * page - 8}, Success},
    };
    uint32_t number = 0;
    for (const caseT &c : cases) {
        CraftedRegion file(c.pages, c.words);
        osObjectT region = 0;
        ASSERT_TRUE(file.Open(&region)) << c.what;
        uint32_t physicalFirst = 0;
        uint32_t physicalLast = 0;
        EXPECT_EQ(OsPhysicalRegionBoundsGet(region, &physicalFirst, &physicalLast), c.expected)
            << c.what;
        uintptr_t first = 0;
        uintptr_t last = 0;
        EXPECT_EQ(OsPhysicalRegionMap(region, number, &first, &last), c.expected) << c.what;
        if (c.expected == Success) {
            EXPECT_EQ(physicalFirst, 0x2000u);
            EXPECT_EQ(physicalLast, 0x2000u + 2 * page - 9);
            EXPECT_EQ(last - first + 1, 2 * page - 8);
            ++number;
        }
        OsObjectClose(region);
    }
}

TEST(OsPhysicalRegion, PublishedByOneProcessMappedByAnotherWithItsBounds)
{
    TestUnit unit("physical");
    TestChild publisher(BrokerChild([] {
        osObjectT region = 0;
        uintptr_t first = 0;
        uintptr_t last = 0;
        if (OsPhysicalRegionCreate(CCSR_FIRST, CCSR_SIZE, &region) != Success ||
            OsPhysicalRegionMap(region, REGION_SHARED, &first, &last) != Success)
            return 2;
        std::memcpy(reinterpret_cast<void *>(last - 3), "last", 4);
        return OsResourceRegister("ccsrbar", region, PASSWORD) == Success ? 0 : 3;
    }));
    osObjectT region = 0;
    ASSERT_EQ(RequestWhenAvailable("ccsrbar", PASSWORD, &region), Success);
    osObjectT refused = 0;
    EXPECT_EQ(OsResourceRequest("ccsrbar", "wrong", &refused), PermissionDenied);

    uint32_t physicalFirst = 0;
    uint32_t physicalLast = 0;
    ASSERT_EQ(OsPhysicalRegionBoundsGet(region, &physicalFirst, &physicalLast), Success);
    EXPECT_EQ(physicalFirst, CCSR_FIRST);
    EXPECT_EQ(physicalLast, 0xFF7FFFFFu);
    uintptr_t first = 0;
    uintptr_t last = 0;
    ASSERT_EQ(OsPhysicalRegionMap(region, REGION_SHARED, &first, &last), Success);
    EXPECT_EQ(last - first + 1, CCSR_SIZE);
    EXPECT_EQ(first % PageSize(), 0u);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void *>(last - 3), "last", 4), 0);

    // The attribute word is the mapping's own: 0 when mapped, then as set.
    uint32_t attributes = 99;
    ASSERT_EQ(OsVirtualRegionAttributesGet(REGION_SHARED, &attributes), Success);
    EXPECT_EQ(attributes, 0u);
    ASSERT_EQ(OsVirtualRegionAttributesSet(REGION_SHARED, attributes | 0x100), Success);
    ASSERT_EQ(OsVirtualRegionAttributesGet(REGION_SHARED, &attributes), Success);
    EXPECT_EQ(attributes, 0x100u);

    // Requested again, the same region maps to the same place; another
    // region cannot take its number.
    osObjectT again = 0;
    ASSERT_EQ(OsResourceRequest("ccsrbar", PASSWORD, &again), Success);
    uintptr_t againFirst = 0;
    uintptr_t againLast = 0;
    ASSERT_EQ(OsPhysicalRegionMap(again, REGION_SHARED, &againFirst, &againLast), Success);
    EXPECT_EQ(againFirst, first);
    EXPECT_EQ(againLast, last);
    osObjectT other = 0;
    ASSERT_EQ(OsPhysicalRegionCreate(CCSR_FIRST, CCSR_SIZE, &other), Success);
    EXPECT_EQ(OsPhysicalRegionMap(other, REGION_SHARED, &againFirst, &againLast),
              OS_MEMORY_REGION_BUSY);
    OsObjectClose(other);
    OsObjectClose(again);
    // The mapping outlives the object.
    OsObjectClose(region);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const void *>(last - 3), "last", 4), 0);
}

// The PCI window is 512 MB: the region costs only the pages touched.
TEST(OsPhysicalRegion, LargeRegionIsSparse)
{
    constexpr size_t PCI_SIZE = 0x20000000;
    osObjectT region = 0;
    ASSERT_EQ(OsPhysicalRegionCreate(0x80000000, PCI_SIZE, &region), Success);
    uintptr_t first = 0;
    uintptr_t last = 0;
    ASSERT_EQ(OsPhysicalRegionMap(region, REGION_LARGE, &first, &last), Success);
    EXPECT_EQ(last - first + 1, PCI_SIZE);
    auto *bytes = reinterpret_cast<volatile uint8_t *>(first);
    bytes[0] = 1;
    bytes[PCI_SIZE - 1] = 2;
    EXPECT_EQ(bytes[PCI_SIZE / 2], 0u);
    // Only the two touched pages (and the description) are resident.
    std::vector<unsigned char> map((PCI_SIZE + PageSize() - 1) / PageSize());
    ASSERT_EQ(::mincore(reinterpret_cast<void *>(first), PCI_SIZE, map.data()), 0);
    size_t touched = 0;
    for (unsigned char page : map)
        touched += page & 1;
    EXPECT_LE(touched, 8u);
    OsObjectClose(region);
}
