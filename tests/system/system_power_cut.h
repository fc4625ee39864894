// Power cuts while a unit writes its flash, for the system test and the
// long run of the bench: a round boots the unit in package mode on a board
// directory that lasts from round to round, saves files at the console (a
// copy of the release package, a configuration), starts more writes (a
// DELETE, a COPY of the package, a CREATE CONFIG) and cuts the power at a
// random moment of them: SIGKILL of the launcher, SIGKILL of the kernel or
// "boardctl power-off". Then the unit is booted once and powered off: an
// interrupted flash rewrite left by the cut is completed, in turn by the
// host file tool (which does it before it opens the volume) and by that
// boot (whose console says so), and the boot's volume check mends what a
// write cut between two blocks left (a FAT copy behind the other, a lost
// chain). After it the image passes `fsck.fat -n` and every file saved so
// far reads back byte for byte. No gtest here: the caller judges.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board_generator.h"
#include "board_model_flash.h"
#include "fat_journal.h"
#include "system_boardctl.h"
#include "system_unit.h"

enum class powerCutT { LauncherKilled, KernelKilled, PowerOff };

inline const char *PowerCutName(powerCutT cut)
{
    switch (cut) {
    case powerCutT::LauncherKilled:
        return "launcher killed";
    case powerCutT::KernelKilled:
        return "kernel killed";
    default:
        return "boardctl power-off";
    }
}

// What one round found; problems is empty when the round survived.
struct powerCutRoundT {
    bool pending = false;          // the cut left a rewrite to complete
    bool completedByHost = false;  // ... and the host file tool completed it
    bool completedByBoot = false;  // ... and the next boot completed it
    std::string mended;            // what the boot's volume check reported
    std::string console;           // of the boot the cut ended
    bool fsckClean = false;
    uint32_t filesChecked = 0;
    std::vector<std::string> lostFiles;
    std::vector<std::string> problems;
};

// The board of the rounds: its directory and the files saved on it with
// their contents ("" until first read back, for a configuration).
struct powerCutBoardT {
    std::string unitId;
    std::string directory;
    uint32_t round = 0;
    uint32_t pendingSeen = 0;
    std::map<std::string, std::string> saved;
};

namespace powerCut {

using namespace std::chrono_literals;

inline constexpr auto BOOT_LIMIT = 30s;
inline constexpr auto COMMAND_LIMIT = 60s;
inline constexpr auto END_LIMIT = 15s;
inline constexpr int CUT_WINDOW_MS = 1500;
inline constexpr uint32_t PACKAGE_COPIES_KEPT = 2;  // the volume is 31 MB
inline constexpr char PROMPT[] = "\r\nManager ";
// What the kernel's mount and the launcher's package install (the host
// tool's volume access) say when they complete an interrupted rewrite.
inline constexpr char REPLAYED[] = "completed the write of block ";

inline std::string FileRead(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs a shell command; its exit status (-1 when it did not exit) and its
// standard output and error.
inline int Shell(const std::string &command, std::string *output)
{
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    output->clear();
    char chunk[512];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output->append(chunk, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Files(const powerCutBoardT &board, const std::string &arguments)
{
    return std::string(QUILLON_FILES_PATH) + " --board '" + board.directory + "' " + arguments;
}

// True when the flash image holds a sound journal record not marked done.
inline bool JournalPending(const powerCutBoardT &board)
{
    const std::string image = FileRead(board.directory + "/" + BOARD_FLASH_FILE_NAME);
    const size_t at = BOARD_FLASH_SIZE - BOARD_GENERATOR_RESERVED_SIZE;
    if (image.size() != BOARD_FLASH_SIZE)
        return false;
    const auto *journal = reinterpret_cast<const uint8_t *>(image.data()) + at;
    fatJournalHeaderT header{};
    return fatJournalHeaderDecode(journal, &header) &&
           !fatJournalDone(journal + FAT_JOURNAL_DONE_AT) &&
           fatJournalHeaderFits(header, BOARD_FLASH_SIZE / BOARD_FLASH_BLOCK_SIZE,
                                BOARD_FLASH_BLOCK_SIZE) &&
           fatJournalDataSound(header, journal + FAT_JOURNAL_DATA_AT);
}

inline bool Start(powerCutBoardT &board, systemProcessT *launcher)
{
    return SystemProcessStart(launcher, {VORNAK_PATH, "--unit", board.unitId}, board.unitId,
                              {"QUILLON_BOARD_DIR=" + board.directory});
}

inline bool Login(systemProcessT *launcher)
{
    return SystemOutputWait(launcher, " Switch startup complete", BOOT_LIMIT) &&
           SystemOutputWait(launcher, "login: ", BOOT_LIMIT) &&
           SystemInputWrite(launcher, "manager\r") &&
           SystemOutputWait(launcher, "Password: ", BOOT_LIMIT) &&
           SystemInputWrite(launcher, "friend\r") &&
           SystemOutputWait(launcher, PROMPT, BOOT_LIMIT);
}

// Types a command and waits for the prompt after it; what it showed, ""
// when no prompt came.
inline std::string Command(systemProcessT *launcher, const std::string &line)
{
    const size_t prompts = SystemOutputCount(launcher, PROMPT);
    const size_t from = SystemOutputGet(launcher).size();
    if (!SystemInputWrite(launcher, line + "\r") ||
        !SystemOutputWait(launcher, PROMPT, COMMAND_LIMIT, prompts + 1))
        return "";
    return SystemOutputGet(launcher).substr(from);
}

// Waits for the launcher's end and for every process of the unit to go.
inline bool End(powerCutBoardT &board, systemProcessT *launcher)
{
    int status = 0;
    const bool ended = SystemProcessSignalWait(launcher, 0, END_LIMIT, &status);
    SystemUnitKill(board.unitId);
    return ended;
}

inline bool PowerOff(powerCutBoardT &board, systemProcessT *launcher)
{
    const boardctlRunT run = Boardctl({"--board", board.directory, "power-off"});
    return End(board, launcher) && run.status == 0;
}

inline void Cut(powerCutBoardT &board, systemProcessT *launcher, powerCutT cut)
{
    switch (cut) {
    case powerCutT::LauncherKilled:
        kill(launcher->pid, SIGKILL);
        break;
    case powerCutT::KernelKilled: {
        std::ifstream children("/proc/" + std::to_string(launcher->pid) + "/task/" +
                               std::to_string(launcher->pid) + "/children");
        pid_t kernel = 0;
        if (children >> kernel)
            kill(kernel, SIGKILL);
        break;
    }
    default:
        Boardctl({"--board", board.directory, "power-off"});
        break;
    }
    End(board, launcher);
}

// The saving part of a round: a package copy and a configuration, each
// finished before the cut; the oldest package copy goes.
inline bool Save(powerCutBoardT &board, systemProcessT *launcher, powerCutRoundT *found)
{
    const std::string round = std::to_string(board.round);
    if (board.round >= PACKAGE_COPIES_KEPT) {
        const std::string old = "k" + std::to_string(board.round - PACKAGE_COPIES_KEPT) + ".pkg";
        if (Command(launcher, "delete file=flash:" + old).empty()) {
            found->problems.push_back("DELETE FILE of " + old + " brought no prompt");
            return false;
        }
        board.saved.erase(old);
    }
    const std::string copy = "k" + round + ".pkg";
    std::string shown = Command(launcher, "copy flash:quillon.pkg flash:" + copy);
    if (shown.find("Operation successful") == std::string::npos) {
        found->problems.push_back("COPY to " + copy + " failed: " + shown);
        return false;
    }
    board.saved[copy] = FileRead(QUILLON_PKG_PATH);
    const std::string config = "c" + round + ".cfg";
    shown = Command(launcher, "create config=flash:" + config);
    if (shown.find("Operation successful") == std::string::npos) {
        found->problems.push_back("CREATE CONFIG of " + config + " failed: " + shown);
        return false;
    }
    board.saved[config] = "";
    return true;
}

// The writes the cut falls into: typed ahead, each after the one before.
inline void WritesStart(powerCutBoardT &board, systemProcessT *launcher)
{
    const std::string round = std::to_string(board.round);
    const std::string previous = std::to_string(board.round == 0 ? 0 : board.round - 1);
    SystemInputWrite(launcher, "delete file=flash:t" + previous + ".pkg\r"
                               "copy flash:quillon.pkg flash:t" + round + ".pkg\r"
                               "create config=flash:x" + round + ".cfg\r"
                               "copy flash:quillon.pkg flash:u" + round + ".pkg\r"
                               "delete file=flash:u" + round + ".pkg\r");
}

// Completes a pending rewrite with the host file tool, which does it
// before it opens the volume, and says so.
inline void CompleteByHost(powerCutBoardT &board, powerCutRoundT *found)
{
    std::string output;
    if (powerCut::Shell(Files(board, "ls flash:"), &output) != 0 ||
        output.find("flash.bin: completed the write of block ") == std::string::npos ||
        JournalPending(board))
        found->problems.push_back("quillon-files did not complete the pending write: " + output);
    found->completedByHost = true;
}

// The boot after the cut: the launcher's package install or the kernel's
// mount completes a rewrite still pending, the mount checks the volumes,
// the console reports both; then a power-off of the idle unit.
inline void RecoveryBoot(powerCutBoardT &board, powerCutRoundT *found)
{
    const bool pending = JournalPending(board);
    systemProcessT launcher;
    if (!Start(board, &launcher) ||
        !SystemOutputWait(&launcher, " Switch startup complete", BOOT_LIMIT)) {
        found->problems.push_back("the boot after the cut did not complete:\n" +
                                  SystemOutputGet(&launcher));
    } else {
        const std::string console = SystemOutputGet(&launcher);
        if (pending && console.find(REPLAYED) == std::string::npos)
            found->problems.push_back("the boot after the cut did not report the completed write");
        found->completedByBoot = pending;
        const size_t check = console.find(": the volume check found ");
        if (check != std::string::npos)
            found->mended = console.substr(check, console.find('\r', check) - check);
    }
    if (!PowerOff(board, &launcher))
        found->problems.push_back("the power-off after the boot failed");
    SystemProcessEnd(&launcher);
    if (JournalPending(board))
        found->problems.push_back("a rewrite is still pending after the boot and its power-off");
}

// The powered-off board: the image is sound, the saved files are there and
// nothing a replacement cut short left is.
inline void Check(powerCutBoardT &board, powerCutRoundT *found)
{
    std::string output;
    found->fsckClean =
        Shell("fsck.fat -n '" + board.directory + "/" + BOARD_FLASH_FILE_NAME + "'", &output) == 0;
    if (!found->fsckClean)
        found->problems.push_back("fsck.fat -n: " + output);
    // The boot after the cut removed what a cut configuration write left
    // beside its file.
    if (Shell(Files(board, "ls flash:"), &output) == 0 && output.find("$$") != std::string::npos)
        found->problems.push_back("a replacement's temporary file stayed: " + output);
    const std::string back = board.directory + "/read-back";
    for (auto &[name, contents] : board.saved) {
        ++found->filesChecked;
        std::filesystem::remove(back);
        if (Shell(Files(board, "get flash:" + name + " '" + back + "'"), &output) != 0) {
            found->lostFiles.push_back(name);
            continue;
        }
        const std::string read = FileRead(back);
        if (contents.empty() && !read.empty())
            contents = read;
        else if (read != contents)
            found->lostFiles.push_back(name);
    }
    std::filesystem::remove(back);
    for (const std::string &name : found->lostFiles)
        found->problems.push_back(name + " did not read back as saved");
}

}  // namespace powerCut

// One round: boot, save, write, cut, then check the powered-off board.
inline powerCutRoundT PowerCutRound(powerCutBoardT &board, powerCutT cut, std::mt19937 &random)
{
    powerCutRoundT found;
    systemProcessT launcher;
    if (!powerCut::Start(board, &launcher) || !powerCut::Login(&launcher)) {
        found.problems.push_back("no login after the boot:\n" + SystemOutputGet(&launcher));
    } else if (powerCut::Save(board, &launcher, &found)) {
        powerCut::WritesStart(board, &launcher);
        std::uniform_int_distribution<int> moment(0, powerCut::CUT_WINDOW_MS);
        // The cut's moment within the writes is what the round varies.
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        powerCut::Cut(board, &launcher, cut);
    }
    powerCut::End(board, &launcher);
    found.console = SystemOutputGet(&launcher);
    SystemProcessEnd(&launcher);
    found.pending = powerCut::JournalPending(board);
    // A power-off lets the rewrite in progress finish before the unit ends.
    if (found.pending && cut == powerCutT::PowerOff)
        found.problems.push_back("the power-off left a rewrite unfinished");
    if (found.pending && board.pendingSeen++ % 2 == 0)
        powerCut::CompleteByHost(board, &found);
    powerCut::RecoveryBoot(board, &found);
    powerCut::Check(board, &found);
    ++board.round;
    return found;
}
