// The command-line test driver: feeds one line to the command processor's
// step as a session would, flushes the print engine and hands back every
// chunk per TTY, every log message and the web GUI's command errors.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cmd.h"
#include "log.h"

// How the line is fed: the session's output handle (a TTY number, 16 the
// console), its privilege (0 or 2) and whether the line comes from a script;
// the line's last character ('?', TAB) decides the mode.
struct cmdDriverLineT {
    uint16_t handle = 16;
    uint8_t privilege = 2;
    bool fromScript = false;
};

// A command error the GUI listed (a numbered message of severity Error
// printed to the GUI's output handle).
struct cmdDriverGuiErrorT {
    uint32_t severity = 0;
    uint32_t number = 0;
    std::string text;
};

// What one line produced.
struct cmdDriverResultT {
    uint32_t walkResult = 0;
    std::map<uint32_t, std::vector<std::string>> chunks;  // by TTY
    std::vector<logRecordedT> logs;
    std::vector<cmdDriverGuiErrorT> guiErrors;  // the GUI's command error list, taken
    bool guiAnswered = false;                   // a numbered message reached the GUI
    std::string guiLastFailed;                  // the GUI's lastCommandFailed ("1" or "0")
    // All chunks of one TTY joined in order ("" when none).
    std::string text(uint32_t tty = 16) const;
};

// Feeds `line` (a CR is put after it by the processor step; one already in
// the text ends it), then flushes the print engine.
cmdDriverResultT cmdDriverRun(const std::string &line, const cmdDriverLineT &how = {});
// Flushes the print engine and takes what it delivered, without a line.
cmdDriverResultT cmdDriverCollect();
// Drops everything recorded so far (chunks, logs, GUI command errors,
// datagrams).
void cmdDriverDiscard();

// A fixture that creates the buffer pool and runs sysInitialise once per
// program, and starts each test with empty records, stacking off, host id 0
// and no command in progress.
class cmdDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
