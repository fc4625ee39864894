// The system scratch area over a region file in a temporary board
// directory: its header, the reason word kept from one start to the next,
// the published names, and the thread monitor's side in another process,
// which waits for the kernel and still gets the lock when the kernel dies
// holding it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>

#include "../../platform/os/os_test_wait.h"
#include "../../platform/os/os_unit_child.h"
#include "board_scratch.h"
#include "svr_config.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t REGION_SIZE = 65536;
constexpr uint32_t REASON_RESTART = 0xAE6721FC;
constexpr uint32_t REASON_STARTUP_FAILED = 0x768BED2F;

// A temporary board directory set as the unit's, with a sparse scratch file
// of `size` bytes (none for 0) whose first word is `reason`.
class ScratchBoard {
public:
    ScratchBoard(uint32_t size, uint32_t reason)
    {
        char pattern[] = "/tmp/board-scratch-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        ::setenv("QUILLON_BOARD_DIR", directory_.c_str(), 1);
        if (size == 0)
            return;
        std::ofstream file(Path(), std::ios::binary);
        std::array<uint8_t, 4> word{};
        UtlWirePutU32(word.data(), reason);
        file.write(reinterpret_cast<const char *>(word.data()), word.size());
        file.close();
        std::filesystem::resize_file(Path(), size);
    }
    ~ScratchBoard()
    {
        ::unsetenv("QUILLON_BOARD_DIR");
        std::filesystem::remove_all(directory_);
    }
    std::string Path() const { return directory_ + "/" + SYSTEM_SCRATCH_AREA_FILE_NAME; }
    // `count` bytes of the file from `offset`, as a reader after a reset sees them.
    std::string Bytes(uint32_t offset, uint32_t count) const
    {
        std::ifstream file(Path(), std::ios::binary);
        std::string bytes(count, '\0');
        file.seekg(offset);
        file.read(bytes.data(), count);
        return bytes;
    }

private:
    std::string directory_;
};

bootRecordT Release()
{
    bootRecordT record{};
    record.major = 4;
    record.minor = 2;
    record.maintenance = 1;
    record.build = 77;
    record.kind = BOOT_RELEASE_KIND_RELEASE;
    record.built.year = 2025;
    record.built.month = 12;
    record.built.day = 16;
    return record;
}

std::string Encoded(const bootRecordT &record)
{
    std::array<uint8_t, BOOT_RECORD_SIZE> bytes{};
    BootRecordEncode(&record, bytes.data());
    return std::string(bytes.begin(), bytes.end());
}

std::string Word(uint32_t value)
{
    std::array<uint8_t, 4> bytes{};
    UtlWirePutU32(bytes.data(), value);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(SystemScratchArea, WithoutAUsableRegionTheWorkAreaIsZero)
{
    ::unsetenv("QUILLON_UNIT_ID");
    const bootRecordT record = Release();
    for (uint32_t size : {0u, SCRATCH_WORK_AREA_OFFSET}) {
        ScratchBoard board(size, 0);
        uintptr_t workArea = 1;
        uintptr_t last = 0;
        EXPECT_EQ(SystemScratchAreaInitialise(&record, &workArea, &last), FALSE) << size;
        EXPECT_EQ(workArea, 0u) << size;
    }
}

TEST(SystemScratchArea, HeaderIsWrittenAndTheReasonKeptFromStartToStart)
{
    ::unsetenv("QUILLON_UNIT_ID");
    ScratchBoard board(REGION_SIZE, REASON_RESTART);
    const bootRecordT record = Release();
    uintptr_t workArea = 0;
    uintptr_t last = 0;
    ASSERT_EQ(SystemScratchAreaInitialise(&record, &workArea, &last), TRUE);
    EXPECT_EQ(last - workArea + 1, REGION_SIZE - SCRATCH_WORK_AREA_OFFSET);
    EXPECT_EQ(SystemScratchAreaBootRecordGet() + BOOT_RECORD_SIZE,
              reinterpret_cast<uint8_t *>(workArea));
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), REASON_RESTART);
    EXPECT_EQ(board.Bytes(SCRATCH_BOOT_RECORD_OFFSET, BOOT_RECORD_SIZE), Encoded(record));

    SystemScratchAreaRebootReasonSet(REASON_STARTUP_FAILED);
    EXPECT_EQ(board.Bytes(SCRATCH_REASON_OFFSET, 4), Word(REASON_STARTUP_FAILED));

    // The next start finds the reason where it was and publishes afresh.
    ASSERT_EQ(SystemScratchAreaInitialise(&record, &workArea, &last), TRUE);
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), REASON_STARTUP_FAILED);
    osObjectT object = 0;
    EXPECT_EQ(OsResourceRequest(SYSTEM_SCRATCH_AREA_NAME, nullptr, &object), PermissionDenied);
    ASSERT_EQ(OsResourceRequest(SYSTEM_SCRATCH_AREA_NAME, SvrResourcePasswordGet(), &object),
              Success);
    OsObjectClose(object);
    ASSERT_EQ(OsResourceRequest(SYSTEM_SCRATCH_AREA_LOCK_NAME, nullptr, &object), Success);
    OsObjectClose(object);

    EXPECT_EQ(SystemScratchAreaLockGet(), TRUE);
    EXPECT_EQ(SystemScratchAreaLockPut(), TRUE);
    EXPECT_EQ(SystemScratchAreaLockPut(), FALSE);
}

TEST(SystemScratchArea, ThreadMonitorWaitsForTheKernelAndOutlivesADeadHolder)
{
    TestUnit unit("scratch");
    ScratchBoard board(REGION_SIZE, 0);
    int taken[2];
    ASSERT_EQ(::pipe2(taken, O_CLOEXEC), 0);
    // The kernel publishes late, stores a reason, takes the lock and holds it.
    TestChild kernel([&taken] {
        std::this_thread::sleep_for(100ms);
        const bootRecordT record = Release();
        uintptr_t workArea = 0;
        uintptr_t last = 0;
        if (OsBrokerStart() != Success ||
            SystemScratchAreaInitialise(&record, &workArea, &last) != TRUE) {
            return 2;
        }
        SystemScratchAreaRebootReasonSet(REASON_RESTART);
        char byte = 1;
        if (SystemScratchAreaLockGet() != TRUE || ::write(taken[1], &byte, 1) != 1)
            return 3;
        for (int i = 0; i < 3000; ++i)
            std::this_thread::sleep_for(10ms);
        return 0;
    });

    BOOL mapped = FALSE;
    uintptr_t workArea = 0;
    uintptr_t last = 0;
    ASSERT_TRUE(
        RunBounded([&] { mapped = SystemScratchAreaInitialiseInVirtualSpace(&workArea, &last); }));
    ASSERT_EQ(mapped, TRUE);
    EXPECT_EQ(last - workArea + 1, REGION_SIZE - SCRATCH_WORK_AREA_OFFSET);
    pollfd ready = {taken[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 5000), 1);
    EXPECT_EQ(SystemScratchAreaRebootReasonGet(), REASON_RESTART);
    const std::string stored(reinterpret_cast<const char *>(SystemScratchAreaBootRecordGet()),
                             BOOT_RECORD_SIZE);
    EXPECT_EQ(stored, Encoded(Release()));

    kernel.Kill();
    BOOL locked = FALSE;
    ASSERT_TRUE(RunBounded([&] {
        locked = SystemScratchAreaLockGet();
        SystemScratchAreaLockPut();
    }));
    EXPECT_EQ(locked, TRUE);
    ::close(taken[0]);
    ::close(taken[1]);
}
