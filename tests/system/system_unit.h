// System-test harness: runs a program of the unit (the launcher, or an image
// on its own) with its own unit id, gathers its console output, and ends it
// with everything it started. Every wait is bounded.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct systemProcessT {
    pid_t pid = -1;
    int output = -1;  // read end of the child's standard output and error
    int input = -1;   // write end of the child's standard input
    std::thread reader;
    std::atomic<bool> stopReading{false};
    // While nonzero the reader sleeps this many milliseconds after each read
    // of at most 4 KB: a slow reader of the console.
    std::atomic<int> readPauseMs{0};
    std::mutex lock;
    std::string text;  // everything read so far
    bool ended = false;
    int status = 0;
    std::string boardDirectory;  // made for the process unless the caller gave one
};

// A unit id of this test process, distinct for each call.
std::string SystemUnitIdMake();

// Starts `argv` (argv[0] is the path) with QUILLON_UNIT_ID set to unitId and
// the extra "NAME=value" variables, in a process group of its own. Unless the
// variables name one, QUILLON_BOARD_DIR is a fresh temporary directory that
// SystemProcessEnd removes.
bool SystemProcessStart(systemProcessT *process, const std::vector<std::string> &argv,
                        const std::string &unitId,
                        const std::vector<std::string> &environment = {});

// Writes the text to the process's standard input; false when it failed.
bool SystemInputWrite(systemProcessT *process, const std::string &text);

// Waits until the output holds `text` at least `count` times.
bool SystemOutputWait(systemProcessT *process, const std::string &text,
                      std::chrono::milliseconds limit, size_t count = 1);
size_t SystemOutputCount(systemProcessT *process, const std::string &text);
std::string SystemOutputGet(systemProcessT *process);

// True once the process has ended (it is reaped here, its status kept).
bool SystemProcessEnded(systemProcessT *process);

// Sends a signal and waits for the process to end; false when it did not.
bool SystemProcessSignalWait(systemProcessT *process, int signal,
                             std::chrono::milliseconds limit, int *status);

// Ends the process (SIGKILL to its group when it is still there), reaps it,
// joins the reader and removes the board directory it made. Safe to call
// again.
void SystemProcessEnd(systemProcessT *process);

// The processes of this user whose environment holds QUILLON_UNIT_ID=unitId.
std::vector<pid_t> SystemUnitProcesses(const std::string &unitId);

// A process of a unit by name: the boot-table entry it runs ("--boot-entry
// NAME"), else the base name of its program; "pid N" when it has gone.
std::string SystemProcessName(pid_t pid);

// Kills every process of the unit and waits (bounded) until none is left;
// the number found on the first look.
size_t SystemUnitKill(const std::string &unitId);
