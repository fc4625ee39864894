// Reading another process's memory: the child's own bytes, a range that
// runs into unmapped memory cut where it does, and the refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <sys/prctl.h>

#include "os.h"
#include "os_exception_test_unit.h"

namespace {

constexpr size_t PAGE = 4096;

// Two pages mapped before the fork, so the child has them at the same
// address; the child writes its pattern and unmaps the second page.
struct Pages {
    Pages()
    {
        void *mapped = ::mmap(nullptr, 2 * PAGE, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(mapped, MAP_FAILED);
        base = static_cast<uint8_t *>(mapped);
    }
    ~Pages() { ::munmap(base, 2 * PAGE); }
    Pages(const Pages &) = delete;
    Pages &operator=(const Pages &) = delete;

    uint64_t At(size_t offset) const { return reinterpret_cast<uintptr_t>(base + offset); }

    uint8_t *base = nullptr;
};

void ChildPattern(const Pages &pages, const WordPipe &ready)
{
    for (size_t i = 0; i < PAGE; ++i) {
        pages.base[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    ::munmap(pages.base + PAGE, PAGE);
    ready.Put(1);
}

}  // namespace

TEST(OsFaultMemory, ReadsTheChildsBytesUpToUnmappedMemory)
{
    Pages pages;
    WordPipe ready;
    TestChild child([&] { ChildPattern(pages, ready); });
    uint32_t word = 0;
    ASSERT_TRUE(ready.Get(&word));

    uint8_t buffer[PAGE] = {};
    size_t copied = 0;
    ASSERT_EQ(OsProcessMemoryRead(child.Pid(), pages.At(100), buffer, 1000, &copied), Success);
    EXPECT_EQ(copied, 1000u);
    for (size_t i = 0; i < copied; ++i) {
        ASSERT_EQ(buffer[i], static_cast<uint8_t>((100 + i) * 7 + 3)) << i;
    }
    EXPECT_EQ(pages.base[100], 0) << "the parent's copy is untouched";

    // Across the end of the mapping: the bytes before it.
    ASSERT_EQ(OsProcessMemoryRead(child.Pid(), pages.At(PAGE - 96), buffer, 200, &copied),
              Success);
    EXPECT_EQ(copied, 96u);
    EXPECT_EQ(buffer[95], static_cast<uint8_t>((PAGE - 1) * 7 + 3));

    // Nothing readable at the start, nothing to read, no such process.
    copied = 1;
    EXPECT_EQ(OsProcessMemoryRead(child.Pid(), pages.At(PAGE), buffer, 16, &copied),
              IllegalParameter);
    EXPECT_EQ(copied, 0u);
    EXPECT_EQ(OsProcessMemoryRead(child.Pid(), pages.At(0), buffer, 0, &copied), Success);
    EXPECT_EQ(copied, 0u);
    EXPECT_EQ(OsProcessMemoryRead(child.Pid(), pages.At(0), nullptr, 16, &copied),
              IllegalParameter);
    EXPECT_EQ(OsProcessMemoryRead(0x7ffffff0, pages.At(0), buffer, 16, &copied),
              AddressSpaceNotFound);
}

// A process that may not be read (not dumpable, read by another user)
// gives PermissionDenied.
TEST(OsFaultMemory, RefusedReadIsPermissionDenied)
{
    Pages pages;
    WordPipe ready;
    TestChild target([&] {
        ::prctl(PR_SET_DUMPABLE, 0);
        ChildPattern(pages, ready);
    });
    uint32_t word = 0;
    ASSERT_TRUE(ready.Get(&word));
    const uint32_t targetPid = target.Pid();
    WordPipe result;
    TestChild reader([&] {
        constexpr uid_t NOBODY = 65534;
        if (::geteuid() == 0 && ::setresuid(NOBODY, NOBODY, NOBODY) != 0) {
            result.Put(0xFFFFFFFF);
            return;
        }
        uint8_t buffer[16];
        size_t copied = 0;
        result.Put(static_cast<uint32_t>(
            OsProcessMemoryRead(targetPid, pages.At(0), buffer, sizeof buffer, &copied)));
    });
    uint32_t status = 0;
    ASSERT_TRUE(result.Get(&status));
    EXPECT_EQ(status, static_cast<uint32_t>(PermissionDenied));
}
