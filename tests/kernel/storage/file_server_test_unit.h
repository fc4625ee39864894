// The unit the file-server tests run on, started once per test program by
// whichever suite comes first: the process plays the kernel (a board
// directory of its own, removed at exit; the board model with flash.bin and
// nvs.bin blank at first; the file-system start-up, which formats and
// mounts "nvs" and "flash" and registers "card" without a card; the file
// server on the file-system thread, stand-ins for the other two servers the
// file client looks up) and its main thread is the file client.
//
// Start() makes a unit of the one process, whose character sessions print
// on the console (standard error). StartWithClients() makes a unit with a
// unit id and the broker, so that other AddressSpaces reach its server:
// fresh runs of the test program that execute only
// FileServerClient.OpensAndWaits (ClientStart). A program has one
// framework, so every suite of the program starts its unit through these,
// and a program starts one kind.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apiinit.h"
#include "board_model.h"
#include "board_model_flash.h"
#include "board_model_nvs.h"
#include "char_session.h"
#include "drflsmtd.h"
#include "fallback_interface.h"
#include "fat.h"
#include "file_interface.h"
#include "file_server.h"
#include "hwdb_interface.h"
#include "startup/startup_test_board.h"
#include "storage_test_thread.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "vek_memtest.h"

extern char **environ;

namespace fileservertest {

// The board's configuration records and the drives, as the file-system
// start-up tests have them.
inline constexpr const auto &FLASH_WORDS = STARTUP_FLASH_WORDS;
inline constexpr const auto &NVS_WORDS = STARTUP_NVS_WORDS;
inline constexpr int32_t FLASH_DRIVE = STARTUP_FLASH_DRIVE;
inline constexpr int32_t NVS_DRIVE = STARTUP_NVS_DRIVE;

// The environment variables that make a run of the program a client
// AddressSpace or a unit with clients, and the descriptor a client answers
// on.
inline constexpr char CLIENT_VARIABLE[] = "FILE_SERVER_TEST_CLIENT";
inline constexpr char CLIENTS_UNIT_VARIABLE[] = "FILE_SERVER_TEST_CLIENTS_UNIT";
inline constexpr int CLIENT_ANSWER_FD = 3;

template <size_t wordCount>
std::vector<uint8_t> Record(const uint32_t (&words)[wordCount])
{
    return StartupRecord(words);
}

// What the storage drivers print through the porting layer.
inline std::string &PortConsole() { return StartupConsole(); }
inline constexpr auto PortPuts = StartupConsolePuts;
inline constexpr auto PortPrint = StartupPrint;

inline void NothingOnStartup(const void *) {}
inline const svrRequiredInterfaceT placeholderInterface = {NothingOnStartup, nullptr, nullptr,
                                                           nullptr, nullptr};

class Unit {
public:
    // Start the unit the first time; later calls only tell whether it
    // started.
    static ::testing::AssertionResult Start()
    {
        static const ::testing::AssertionResult started = StartOnce(false);
        return started;
    }
    static ::testing::AssertionResult StartWithClients()
    {
        static const ::testing::AssertionResult started = StartOnce(true);
        return started;
    }

    static const std::filesystem::path &Directory() { return DirectoryKept(); }
    static std::filesystem::path Medium(const char *name) { return Directory() / name; }
    // Where the flash volume begins in flash.bin.
    static uint32_t FlashArea() { return FlashAreaKept(); }
    // The mtools image argument of the flash volume.
    static std::string FlashImage()
    {
        return Medium(BOARD_FLASH_FILE_NAME).string() + "@@" + std::to_string(FlashArea());
    }

    // Starts a client AddressSpace and waits until it answered how many
    // files it opened; its pid (or -1).
    static pid_t ClientStart(uint32_t *opened)
    {
        int answer[2];
        if (pipe(answer) != 0)
            return -1;
        const pid_t pid = ProgramSpawn("FileServerClient.OpensAndWaits", CLIENT_VARIABLE, answer[1],
                                       "/dev/null");
        close(answer[1]);
        uint8_t count = 0;
        *opened = pid > 0 && read(answer[0], &count, 1) == 1 ? count : 0;
        close(answer[0]);
        return pid;
    }

    // Runs the test program for one test with the variable set, its output
    // to a file: its pid, or -1. answerFd, when not -1, is its descriptor
    // CLIENT_ANSWER_FD.
    static pid_t ProgramSpawn(const char *test, const char *variable, int answerFd,
                              const char *output)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (answerFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, answerFd, CLIENT_ANSWER_FD);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output,
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        std::string filter = std::string("--gtest_filter=") + test;
        char *argv[] = {exe.data(), filter.data(), nullptr};
        setenv(variable, "1", 1);
        pid_t pid = -1;
        const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
        unsetenv(variable);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0 ? pid : -1;
    }

private:
    static std::filesystem::path &DirectoryKept()
    {
        static std::filesystem::path directory;
        return directory;
    }
    static uint32_t &FlashAreaKept()
    {
        static uint32_t area = 0;
        return area;
    }

    static ::testing::AssertionResult StartOnce(bool clients)
    {
        char pattern[] = "/tmp/file-server-test-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return ::testing::AssertionFailure() << "no board directory";
        DirectoryKept() = pattern;
        setenv("QUILLON_BOARD_DIR", pattern, 1);
        if (clients) {
            setenv("QUILLON_UNIT_ID", ("fileserver" + std::to_string(getpid())).c_str(), 1);
            if (OsBrokerStart() != Success)
                return ::testing::AssertionFailure() << "broker";
        }
        if (::testing::AssertionResult board = FileSystemStart(); !board)
            return board;
        if (::testing::AssertionResult framework = TestFrameworkStart([] {
                std::error_code error;
                std::filesystem::remove_all(Directory(), error);
            });
            !framework)
            return framework;
        if (!clients && !CharSessionInitialise())
            return ::testing::AssertionFailure() << "character sessions";
        if (StorageTestThreadCreate({{FileGetComponentName, FileGetVersion,
                                      FileGetRequiredInterface, FileComponentHandleSet}}) !=
            SVR_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "file-system thread";
        uint32_t thread = 0;
        svrHandleT component = 0;
        if (SvrThreadCreate("Placeholders", 100, 0, 0, 0, 0, &thread) != SVR_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "placeholder thread";
        for (const char *name : {FALLBACK_INTERFACE_NAME, HWDB_INTERFACE_NAME})
            if (SvrComponentCreate(thread, name, 1, &placeholderInterface, &component) !=
                SVR_STATUS_SUCCESS)
                return ::testing::AssertionFailure() << name;
        if (SvrStartThreads() != SVR_STATUS_SUCCESS || !FileInterfaceInitialise() ||
            SvrNonFrameworkThreadRegister(0, 0, 0, nullptr) != SVR_STATUS_SUCCESS)
            return ::testing::AssertionFailure() << "threads and file client";
        return ::testing::AssertionSuccess();
    }

    // The kernel's file-system start-up on the blank board, before the
    // server's thread starts (only it enters the FAT layer afterwards).
    static ::testing::AssertionResult FileSystemStart()
    {
        const boardModelConfigT config{8};
        const std::string flash = Medium(BOARD_FLASH_FILE_NAME).string();
        const boardModelFlashConfigT flashConfig{flash.c_str(), 2, 0};
        if (!BoardModelInitialise(&config) || !BoardModelFlashAttach(&flashConfig) ||
            !BoardModelNvsAttach(Medium(BOARD_NVS_FILE_NAME).c_str()))
            return ::testing::AssertionFailure() << "board model";
        fsPortTableT port{};
        port.size = FS_PORT_TABLE_BYTES;
        port.consolePuts = PortPuts;
        port.print = PortPrint;
        const std::vector<uint8_t> flashRecord = Record(FLASH_WORDS);
        const std::vector<uint8_t> nvsRecord = Record(NVS_WORDS);
        if (!fsFileSystemStart(&port, flashRecord.data(), static_cast<uint32_t>(flashRecord.size()),
                               nvsRecord.data(), static_cast<uint32_t>(nvsRecord.size())))
            return ::testing::AssertionFailure() << "file system: " << PortConsole();
        FlashAreaKept() = flashInstanceGet()->filesystemStartOffset;
        // The NVS memory test is quick on the model; the flash's is not run.
        const fileMemoryTestsT memoryTests = {nullptr, nvsMemoryTest};
        FileMemoryTestsSet(&memoryTests);
        if (!fatDriveFlush(FLASH_DRIVE))
            return ::testing::AssertionFailure() << "flash flush";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace fileservertest
