// The editor's component tests: a console session (TTY 16) owned by a
// recording terminal, on the file server's real flash and NVS volumes in the
// test process. Commands are typed at the session as an operator types
// them, keys go through the TTY layer's receive path, and everything the
// session prints is fed to an 80 x 24 VT100 screen model that the tests
// read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "edit_int.h"
#include "edit_screen_model.h"
#include "file_test_unit.h"

class editUnitTest : public fileUnitTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the line and a CR at the command line; the text printed.
    std::string Command(const std::string &line);
    // Delivers the bytes as one received buffer; the text printed.
    std::string Keys(const std::string &bytes);
    // Makes the file with these lines, each ended by CR LF, and starts the
    // editor on it; the test fails when the editor did not start.
    void EditLines(const std::string &name, const std::vector<std::string> &lines);
    // Starts the editor on an untitled text and types the lines into it,
    // Enter between them, then goes to the start of the file (Ctrl+B); the
    // text is modified.
    void TypeLines(const std::vector<std::string> &lines);
    // The editor of the session (null when none runs).
    editSessionT *Editor() const;
    // The text as lines, in order.
    std::vector<std::string> Text() const;

    // Pool counts seen by the editor's buffer checks: the free count is
    // lowered by taking `keepFree`-leaving buffers out of the pool until
    // Release (TearDown releases too).
    void PoolLeaveFree(uint32_t keepFree);
    void PoolRelease();

    uint32_t tty_ = 0;
    editScreenModelT screen_;  // everything printed since SetUp

private:
    std::vector<void *> held_;
};

// The line with that number (1 = the first) of the editor's text, found
// with editLineWalk; null outside 1..lineCount.
editLineT *editLineAt(editSessionT *ed, uint32_t number);

// Named keys as bytes.
namespace editKeys {
inline std::string Ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1f)); }
inline const std::string UP = "\x1b[A";
inline const std::string DOWN = "\x1b[B";
inline const std::string RIGHT = "\x1b[C";
inline const std::string LEFT = "\x1b[D";
inline const std::string ENTER = "\r";
inline const std::string DEL = "\x7f";
inline const std::string ESC = "\x1b";
// The keys `count` times over.
inline std::string Repeat(const std::string &keys, int count)
{
    std::string all;
    for (int i = 0; i < count; ++i)
        all += keys;
    return all;
}
// "line 1" to "line N".
inline std::vector<std::string> NumberedLines(int count)
{
    std::vector<std::string> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back("line " + std::to_string(n));
    return lines;
}
}  // namespace editKeys
