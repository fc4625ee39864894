// The process of the storage-server tests plays the kernel: a unit id and
// board directory of its own (removed at the end), the broker and the three
// start-up semaphores, the board's flash model backed by the directory's
// flash.bin with the flash driver started on the board's record, a stand-in
// time service, the framework with the real fallback and hardware-database
// servers on the file-system thread, both clients initialised and the main
// thread a non-framework thread. A helper child, forked before any thread
// exists, plays a client AddressSpace that opens the fallback image and can
// be killed.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/drflsmtd_test_board.h"
#include "fallback_server.h"
#include "hwdb_server.h"
#include "storage_test_thread.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "time_interface.h"
#include "utl_wire.h"

// Where the areas lie on the board's flash with a one-block fallback area.
inline constexpr uint32_t STORAGE_TEST_DATABASE = FLASH_TEST_DATABASE;
inline constexpr uint32_t STORAGE_TEST_DATABASE_BLOCK = FLASH_TEST_DATABASE / FLASH_TEST_BLOCK;
inline constexpr uint32_t STORAGE_TEST_FALLBACK = FLASH_TEST_DATABASE - FLASH_TEST_BLOCK;
inline constexpr uint32_t STORAGE_TEST_FALLBACK_DATA = STORAGE_TEST_FALLBACK + 8;
inline constexpr uint32_t STORAGE_TEST_IMAGE = STORAGE_TEST_FALLBACK_DATA + FALLBACK_AREA_HEADER_SIZE;
inline constexpr uint32_t STORAGE_TEST_CAPACITY = FLASH_TEST_BLOCK - 16 - FALLBACK_AREA_HEADER_SIZE;

// The time the stand-in time service tells.
inline constexpr utlCalendarTimeT STORAGE_TEST_NOW = {0, 13, 14, 15, 3, 4, 0, 2026, 3};

// The stand-in "TimeService": primitives 1 and 3 answer STORAGE_TEST_NOW.
inline const svrApiV1T *&storageTestTimeApi()
{
    static const svrApiV1T *api = nullptr;
    return api;
}

inline void storageTestTimeAnswer(svrHandleT transaction, svrHandleT request)
{
    const svrApiV1T *api = storageTestTimeApi();
    api->messages.MsgClose(request);
    uint8_t image[TIME_RECORD_SIZE];
    TimeRecordEncode(&STORAGE_TEST_NOW, image);
    svrHandleT reply = 0;
    api->messages.MsgCreate(&reply);
    api->messages.MsgAddStructure(reply, image, sizeof image);
    api->messages.MsgAddValue(reply, TIME_SUCCESS);
    api->MsgSend(transaction, reply);
    api->transactions.TransactionStop(transaction);
}

inline svrHandleT &storageTestTimeComponent()
{
    static svrHandleT component = 0;
    return component;
}

inline void storageTestTimeStartup(const void *serverApi)
{
    storageTestTimeApi() = static_cast<const svrApiV1T *>(serverApi);
    for (const uint16_t primitive : {TIME_PRIM_SYSTEM_TIME_GET, TIME_PRIM_LOCAL_TIME_GET})
        storageTestTimeApi()->transactions.TransactionRegisterTwoWay(
            storageTestTimeComponent(), primitive, storageTestTimeAnswer);
}

inline const svrRequiredInterfaceT storageTestTimeInterface = {storageTestTimeStartup, nullptr,
                                                               nullptr, nullptr, nullptr};

// The helper child: on a command byte (a fallback open mode) it starts as a
// client AddressSpace, opens image "abc" in that mode and answers the
// status byte; it ends when the command pipe closes or it is killed.
[[noreturn]] inline void StorageTestClientChildRun(int commands, int answers)
{
    BOOL started = FALSE;
    uint8_t mode = 0;
    while (read(commands, &mode, 1) == 1) {
        if (!started) {
            started = SvrInitialise(1) && (SvrIfaceInitialise(), FallbackInterfaceInitialise()) &&
                              SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) == SVR_STATUS_SUCCESS
                          ? TRUE
                          : FALSE;
            SvrNonFrameworkThreadInitialised();
        }
        fallbackHandleT handle{};
        const uint8_t status = started ? static_cast<uint8_t>(FallbackIfaceOpen(
                                             FALLBACK_AREA, "abc", mode, &handle))
                                       : 0xFF;
        if (write(answers, &status, 1) != 1)
            break;
    }
    _exit(0);
}

class StorageTestUnit : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/quillon-storage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Directory() = pattern;
        setenv("QUILLON_BOARD_DIR", pattern, 1);
        setenv("QUILLON_UNIT_ID", ("storage" + std::to_string(getpid())).c_str(), 1);
        ClientChildFork();
        ASSERT_EQ(OsBrokerStart(), Success);
        FlashStart();
        ASSERT_TRUE(TestFrameworkStart([] {
            std::error_code error;
            std::filesystem::remove_all(Directory(), error);
        }));
        ASSERT_EQ(StorageTestThreadCreate(
                      {{FallbackGetComponentName, FallbackGetVersion, FallbackGetRequiredInterface,
                        FallbackComponentHandleSet},
                       {HwdbGetComponentName, HwdbGetVersion, HwdbGetRequiredInterface,
                        HwdbComponentHandleSet}}),
                  SVR_STATUS_SUCCESS);
        uint32_t timeThread = 0;
        ASSERT_EQ(SvrThreadCreate("Time_Service", 100, 0x4000, 0, 10, 50, &timeThread),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreate(timeThread, TIME_INTERFACE_NAME, TIME_INTERFACE_VERSION,
                                     &storageTestTimeInterface, &storageTestTimeComponent()),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_TRUE(FallbackInterfaceInitialise());
        ASSERT_TRUE(HwdbInterfaceInitialise());
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
        ASSERT_EQ(TimeInitialise(), TIME_SUCCESS);
    }

    static std::string &Directory()
    {
        static std::string directory;
        return directory;
    }

    // ---------------------------------------------------------------- the flash

    // The board's flash, blank but for the frame of a one-block fallback
    // area, and the driver started on the board's record.
    static void FlashStart()
    {
        const boardModelConfigT board{8};
        ASSERT_TRUE(BoardModelInitialise(&board));
        const std::string path = Directory() + "/" + BOARD_FLASH_FILE_NAME;
        const boardModelFlashConfigT flash{path.c_str(), 2, 0};
        ASSERT_TRUE(BoardModelFlashAttach(&flash));
        FramePut();
        fsPortTableT table{};
        table.size = FS_PORT_TABLE_BYTES;
        table.print = flashTestPrint;
        table.printToBuffer = UtlStringVprintf;
        table.assertFailed = flashTestAssertFailed;
        table.watchdogKick = flashTestKick;
        table.elapsedMs = flashTestClock;
        table.delayUs = flashTestDelay;
        ASSERT_TRUE(portTableInstall(&table));
        FlashRestart(FlashTestBoardConfig());
    }

    // The fallback frame of the board generator: header and trailer of a
    // one-block area below the database area.
    static void FramePut()
    {
        FlashWordPut(STORAGE_TEST_FALLBACK, 0x46424153);
        FlashWordPut(STORAGE_TEST_FALLBACK + 4, FLASH_TEST_BLOCK);
        FlashWordPut(FLASH_TEST_DATABASE - 8, FLASH_TEST_BLOCK);
        FlashWordPut(FLASH_TEST_DATABASE - 4, 0x45414246);
    }

    // Starts the driver again (on the server's thread's behalf: the tests
    // call it only while no request runs).
    static void FlashRestart(const flashConfigT &config)
    {
        ASSERT_EQ(flashMtdInitialise(&config, FALSE), 0u);
    }

    // Bytes of flash.bin at a flash offset, as a host tool sees them.
    static std::vector<uint8_t> FlashRead(uint32_t offset, uint32_t length)
    {
        std::vector<uint8_t> bytes(length);
        const int fd = open((Directory() + "/" + BOARD_FLASH_FILE_NAME).c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(pread(fd, bytes.data(), length, offset), static_cast<ssize_t>(length));
        close(fd);
        return bytes;
    }

    static void FlashPut(uint32_t offset, const std::vector<uint8_t> &bytes)
    {
        const int fd = open((Directory() + "/" + BOARD_FLASH_FILE_NAME).c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset),
                  static_cast<ssize_t>(bytes.size()));
        close(fd);
    }

    // Overwrites a big-endian word at a flash offset.
    static void FlashWordPut(uint32_t offset, uint32_t value)
    {
        std::vector<uint8_t> bytes(4);
        UtlWirePutU32(bytes.data(), value);
        FlashPut(offset, bytes);
    }

    // ---------------------------------------------------------------- the client child

    // The helper child's answer to an open in mode: its status, or -1 when
    // the child does not answer.
    static int ChildOpen(uint32_t mode)
    {
        const uint8_t command = static_cast<uint8_t>(mode);
        uint8_t status = 0;
        if (write(ChildCommands(), &command, 1) != 1 || read(ChildAnswers(), &status, 1) != 1)
            return -1;
        return status;
    }

    // Kills the helper child, as a client AddressSpace that ends without
    // closing what it opened.
    static void ChildKill()
    {
        kill(ChildPid(), SIGKILL);
        waitpid(ChildPid(), nullptr, 0);
    }

private:
    static pid_t &ChildPid()
    {
        static pid_t pid = -1;
        return pid;
    }
    static int &ChildCommands()
    {
        static int fd = -1;
        return fd;
    }
    static int &ChildAnswers()
    {
        static int fd = -1;
        return fd;
    }

    static void ClientChildFork()
    {
        int commands[2];
        int answers[2];
        ASSERT_EQ(pipe2(commands, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(answers, O_CLOEXEC), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(commands[1]);
            close(answers[0]);
            StorageTestClientChildRun(commands[0], answers[1]);
        }
        close(commands[0]);
        close(answers[1]);
        ChildPid() = pid;
        ChildCommands() = commands[1];
        ChildAnswers() = answers[0];
    }
};

// Registered once for the test program, whichever test file comes first.
inline ::testing::Environment *const storageTestUnit_g =
    ::testing::AddGlobalTestEnvironment(new StorageTestUnit);
