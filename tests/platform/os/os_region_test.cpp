// Memory regions backed by a board file, shared between processes through
// the broker, and robust semaphores whose holder dies while holding them.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>

#include "os.h"
#include "os_test_wait.h"
#include "os_unit_child.h"

namespace {

constexpr char PASSWORD[] = "regionPassword";

// A temporary directory holding one sparse region file of `size` bytes.
class RegionFile {
public:
    explicit RegionFile(off_t size)
    {
        char pattern[] = "/tmp/os-region-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        path_ = directory_ + "/scratch.bin";
        int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) {
            if (::ftruncate(fd, size) != 0) {
                path_.clear();
            }
            ::close(fd);
        }
    }
    ~RegionFile() { std::filesystem::remove_all(directory_); }
    const std::string &Path() const { return path_; }
    const std::string &Directory() const { return directory_; }

private:
    std::string directory_;
    std::string path_;
};

// Waits at most 5 s for one byte on a pipe.
bool PipeByteRead(int fd)
{
    pollfd ready = {fd, POLLIN, 0};
    char byte;
    return ::poll(&ready, 1, 5000) == 1 && ::read(fd, &byte, 1) == 1;
}

}  // namespace

TEST(OsMemoryRegion, OnlyANonEmptyRegularFileMakesARegion)
{
    RegionFile empty(0);
    osObjectT region = 0;
    EXPECT_EQ(OsMemoryRegionOpen(empty.Path().c_str(), &region), IllegalDescriptor);
    EXPECT_NE(OsMemoryRegionOpen(empty.Directory().c_str(), &region), Success);
    EXPECT_NE(OsMemoryRegionOpen((empty.Directory() + "/missing.bin").c_str(), &region), Success);
    EXPECT_EQ(OsMemoryRegionOpen(nullptr, &region), IllegalParameter);
    EXPECT_EQ(region, 0u);

    osObjectT semaphore = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&semaphore), Success);
    void *base = nullptr;
    size_t size = 0;
    EXPECT_EQ(OsMemoryRegionMap(semaphore, &base, &size), IllegalObjectType);
    OsObjectClose(semaphore);
}

TEST(OsMemoryRegion, MappedBytesAreTheFilesAndStayPut)
{
    RegionFile file(8192);
    osObjectT region = 0;
    ASSERT_EQ(OsMemoryRegionOpen(file.Path().c_str(), &region), Success);
    void *base = nullptr;
    size_t size = 0;
    ASSERT_EQ(OsMemoryRegionMap(region, &base, &size), Success);
    EXPECT_EQ(size, 8192u);
    void *again = nullptr;
    ASSERT_EQ(OsMemoryRegionMap(region, &again, &size), Success);
    EXPECT_EQ(again, base);
    auto *bytes = static_cast<uint8_t *>(base);
    EXPECT_EQ(bytes[0], 0u);
    std::memcpy(bytes + 8188, "tail", 4);
    OsObjectClose(region);

    std::ifstream stored(file.Path(), std::ios::binary);
    std::array<char, 4> tail{};
    stored.seekg(8188);
    stored.read(tail.data(), tail.size());
    EXPECT_EQ(std::string(tail.data(), tail.size()), "tail");
}

TEST(OsMemoryRegion, ProcuredByAnotherProcessOfTheUnitSharesTheBytes)
{
    TestUnit unit("region");
    RegionFile file(65536);
    const std::string path = file.Path();
    TestChild publisher(BrokerChild([path] {
        osObjectT region = 0;
        void *base = nullptr;
        size_t size = 0;
        if (OsMemoryRegionOpen(path.c_str(), &region) != Success ||
            OsMemoryRegionMap(region, &base, &size) != Success) {
            return 2;
        }
        auto *bytes = static_cast<volatile uint8_t *>(base);
        bytes[100] = 0x5A;
        if (OsResourceRegister("systemRegion", region, PASSWORD) != Success) {
            return 3;
        }
        // The requester's write shows here without a call; the answer goes
        // back the same way.
        for (int i = 0; i < 500 && bytes[200] != 0xA5; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        bytes[300] = bytes[200];
        return 0;
    }));
    osObjectT region = 0;
    ASSERT_EQ(RequestWhenAvailable("systemRegion", PASSWORD, &region), Success);
    osObjectT refused = 0;
    EXPECT_EQ(OsResourceRequest("systemRegion", "other", &refused), PermissionDenied);
    void *base = nullptr;
    size_t size = 0;
    ASSERT_EQ(OsMemoryRegionMap(region, &base, &size), Success);
    EXPECT_EQ(size, 65536u);
    auto *bytes = static_cast<volatile uint8_t *>(base);
    EXPECT_EQ(bytes[100], 0x5A);
    bytes[200] = 0xA5;
    EXPECT_TRUE(WaitUntil([bytes] { return bytes[300] == 0xA5; }));
    OsObjectClose(region);
}

TEST(OsRobustSemaphore, TakenOnceAndGivenBackOnlyByItsHolder)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsRobustSemaphoreCreate(&semaphore), Success);
    EXPECT_EQ(OsRobustSemaphoreRelease(semaphore), PermissionDenied);
    BOOL recovered = TRUE;
    ASSERT_EQ(OsRobustSemaphoreWait(semaphore, &recovered), Success);
    EXPECT_EQ(recovered, FALSE);
    EXPECT_EQ(OsRobustSemaphoreWait(semaphore, nullptr), Failure);
    std::atomic<osErrorT> other{Success};
    ASSERT_TRUE(RunBounded([&] { other = OsRobustSemaphoreRelease(semaphore); }));
    EXPECT_EQ(other.load(), PermissionDenied);
    EXPECT_EQ(OsRobustSemaphoreRelease(semaphore), Success);

    osObjectT plain = 0;
    ASSERT_EQ(OsSemaphoreCreateBinary(&plain), Success);
    EXPECT_EQ(OsRobustSemaphoreWait(plain, nullptr), IllegalObjectType);
    OsObjectClose(plain);
    OsObjectClose(semaphore);
}

TEST(OsRobustSemaphore, ATaskThatEndsHoldingItHandsItToTheNextTaker)
{
    osObjectT semaphore = 0;
    ASSERT_EQ(OsRobustSemaphoreCreate(&semaphore), Success);
    std::thread holder([semaphore] { OsRobustSemaphoreWait(semaphore, nullptr); });
    holder.join();
    // Taken over once; after it is given back it is an ordinary take again.
    std::array<BOOL, 2> recovered = {FALSE, TRUE};
    ASSERT_TRUE(RunBounded([&] {
        for (BOOL &each : recovered) {
            ASSERT_EQ(OsRobustSemaphoreWait(semaphore, &each), Success);
            ASSERT_EQ(OsRobustSemaphoreRelease(semaphore), Success);
        }
    }));
    EXPECT_EQ(recovered[0], TRUE);
    EXPECT_EQ(recovered[1], FALSE);
    OsObjectClose(semaphore);
}

TEST(OsRobustSemaphore, AProcessKilledWhileHoldingItDoesNotBlockTheOthers)
{
    TestUnit unit("robust");
    TestChild broker(BrokerChild([] {
        osObjectT lock = 0;
        if (OsRobustSemaphoreCreate(&lock) != Success ||
            OsResourceRegisterLinkable("systemLock", lock, nullptr) != Success) {
            return 2;
        }
        return 0;
    }));
    int taken[2];
    ASSERT_EQ(::pipe2(taken, O_CLOEXEC), 0);
    TestChild holder([&taken] {
        osObjectT lock = 0;
        if (RequestWhenAvailable("systemLock", nullptr, &lock) != Success ||
            OsRobustSemaphoreWait(lock, nullptr) != Success) {
            return 2;
        }
        char byte = 1;
        if (::write(taken[1], &byte, 1) != 1) {
            return 3;
        }
        for (int i = 0; i < 3000; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    });
    osObjectT lock = 0;
    ASSERT_EQ(RequestWhenAvailable("systemLock", nullptr, &lock), Success);
    ASSERT_TRUE(PipeByteRead(taken[0]));

    std::atomic<bool> got{false};
    BOOL recovered = FALSE;
    std::thread waiter([&] {
        if (OsRobustSemaphoreWait(lock, &recovered) == Success) {
            got = true;
        }
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(got.load());  // the holder still lives
    holder.Kill();
    EXPECT_TRUE(WaitUntil([&] { return got.load(); }));
    if (!got.load()) {
        broker.Kill();  // the waiter cannot be left blocked: nothing more to learn
        waiter.detach();
    } else {
        waiter.join();
        EXPECT_EQ(recovered, TRUE);
    }
    ::close(taken[0]);
    ::close(taken[1]);
}
