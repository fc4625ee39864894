// A unit's console in a real terminal: the launcher runs in a tmux pane of
// exactly 80 x 24 on a private tmux server, keys are typed with send-keys,
// the screen is read back with capture-pane (text, and attributes where
// reverse video shows as ESC [ 7 m), and every byte the unit wrote to the
// terminal is kept in a log for checks of the exact sequences. Every wait
// is bounded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "system_console.h"
#include "system_unit.h"

// A unit in its pane on a private tmux server: its id, its board
// directory, the log of what it wrote to the terminal, and the server.
struct systemTmuxUnitT {
    std::string unitId = SystemUnitIdMake();
    std::string board;
    std::string log;
    std::string socket;      // the server's name
    std::string socketPath;  // the server's socket file, removed at the end
    bool started = false;    // the server was started
};

// Ends the unit's tmux server and whatever is left of the unit, and removes
// its files.
inline void SystemTmuxUnitEnd(systemTmuxUnitT *unit)
{
    if (unit->started)
        std::system(("env -u TMUX tmux -L " + unit->socket + " -f /dev/null kill-server 2>/dev/null").c_str());
    unit->started = false;
    if (!unit->socketPath.empty())
        std::filesystem::remove(unit->socketPath);
    SystemUnitKill(unit->unitId);
    if (!unit->board.empty())
        std::filesystem::remove_all(unit->board);
    if (!unit->log.empty())
        std::filesystem::remove(unit->log);
}

// The fixture of tests in a unit's pane: the test's own unit, or one its
// suite shares (tmux_ pointed at it before SetUp).
class SystemTmuxTest : public ::testing::Test {
protected:
    static constexpr size_t ROWS = 24;
    static constexpr size_t COLUMNS = 80;
    static constexpr auto WAIT_LIMIT = std::chrono::seconds(10);
    static constexpr auto STARTUP_LIMIT = std::chrono::seconds(20);
    static constexpr auto POLL_STEP = std::chrono::milliseconds(30);
    static constexpr const char *PANE = "unit";
    // What the pane shows once the launcher has ended and put the
    // terminal's settings back.
    static constexpr const char *TERMINAL_MODES = "isig icanon echo ended";

    // Makes the unit's board directory, unless it has one already.
    void SetUp() override
    {
        if (!tmux_->board.empty())
            return;
        std::string pattern = std::filesystem::temp_directory_path().string() + "/tmux-unit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        tmux_->board = pattern;
        tmux_->log = tmux_->board + ".log";
        tmux_->socket = "q" + tmux_->unitId;
    }
    // Ends the test's own unit; a suite's is ended with its suite.
    void TearDown() override
    {
        if (tmux_ == &own_)
            SystemTmuxUnitEnd(&own_);
    }

    const std::string &UnitId() const { return tmux_->unitId; }

    // Starts the launcher in the pane and logs in as manager at its console.
    // The pane's shell waits for a line before it starts the launcher, so
    // that the log holds the terminal's bytes from the first on. The
    // terminal keeps its own settings (Ctrl+C its interrupt character): the
    // launcher passes every key to the unit. Once the launcher has ended,
    // the shell shows the terminal's local modes (TERMINAL_MODES) and waits.
    void LaunchAndLogin()
    {
        const std::string launch = "read -r go; env " + std::string("QUILLON_UNIT_ID=") +
                                   Quote(tmux_->unitId) + " QUILLON_BOARD_DIR=" + Quote(tmux_->board) + " " +
                                   Quote(VORNAK_PATH) + " --unit " + Quote(tmux_->unitId) + " --app " +
                                   Quote(QUILLON_PATH) +
                                   "; stty -a | tr ' ;' '\\n\\n' | grep -x -e isig -e icanon "
                                   "-e echo | tr '\\n' ' '; echo ended; read -r end";
        tmux_->started = true;
        Tmux("new-session -d -x " + std::to_string(COLUMNS) + " -y " + std::to_string(ROWS) +
             " -s " + PANE + " " + Quote(launch) + " \\; set-option -g status off");
        std::string &socketPath = tmux_->socketPath;
        socketPath = Pane("display-message -p", " '#{socket_path}'");
        if (!socketPath.empty() && socketPath.back() == '\n')
            socketPath.pop_back();
        ASSERT_EQ(Pane("display-message -p", " '#{pane_width}x#{pane_height}'"), "80x24\n");
        Pane("pipe-pane -o", " " + Quote("cat >> " + Quote(tmux_->log)));
        Keys({"Enter"});
        // The kernel and the thread monitor announce the whole unit's
        // start a moment later; those lines must not land on an editor's
        // screen.
        for (const char *line : {" Switch startup complete", "system: start-up complete",
                                 "Thread_Monitor: start-up complete"})
            ASSERT_TRUE(Shows(line, 0, STARTUP_LIMIT));
        ASSERT_TRUE(Shows("login: ", 0));
        size_t from = Mark();
        Text("manager");
        Keys({"Enter"});
        ASSERT_TRUE(Shows("Password: ", from));
        from = Mark();
        Text(SYSTEM_MANAGER_PASSWORD);
        Keys({"Enter"});
        ASSERT_TRUE(Shows(SYSTEM_MANAGER_PROMPT, from));
    }

    // Runs tmux on the private server; its standard output.
    std::string Tmux(const std::string &arguments)
    {
        const std::string command =
            "env -u TMUX tmux -L " + tmux_->socket + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char chunk[4096];
            for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) != 0;)
                output.append(chunk, got);
            pclose(pipe);
        }
        return output;
    }

    // Presses keys by their tmux names: "C-k", "Escape", "Enter", "Left",
    // "BSpace" (DEL) and the like.
    void Keys(const std::vector<std::string> &names)
    {
        std::string arguments;
        for (const std::string &name : names)
            arguments += " " + name;
        Pane("send-keys", arguments);
    }
    // Types the text as it stands.
    void Text(const std::string &literal) { Pane("send-keys", " -l -- " + Quote(literal)); }
    // Sends the bytes themselves.
    void Bytes(const std::string &bytes)
    {
        std::string arguments = " -H";
        for (const char c : bytes) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            arguments += std::string(" ") + hex;
        }
        Pane("send-keys", arguments);
    }

    // The screen as 24 rows of 80 characters.
    std::vector<std::string> Screen()
    {
        std::istringstream text(Pane("capture-pane -p -N", ""));
        std::vector<std::string> rows;
        for (std::string row; rows.size() < ROWS && std::getline(text, row);)
            rows.push_back(Padded(row));
        rows.resize(ROWS, std::string(COLUMNS, ' '));
        return rows;
    }
    // Row 1..24 as 80 characters.
    std::string Row(int row) { return Screen()[row - 1]; }
    // Row 1..24 with its attributes as escape sequences (ESC [ 7 m for
    // reverse video, ESC [ 1 m for bold).
    std::string Attributes(int row)
    {
        const std::string line = std::to_string(row - 1);
        std::string text = Pane("capture-pane -p -e", " -S " + line + " -E " + line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // The cursor as "row,column", both from 1.
    std::string Cursor()
    {
        int row = 0;
        int column = 0;
        std::istringstream(Pane("display-message -p", " '#{cursor_y} #{cursor_x}'")) >> row >>
            column;
        return std::to_string(row + 1) + "," + std::to_string(column + 1);
    }

    // Waits until the row reads exactly `text` (padded to 80 columns).
    ::testing::AssertionResult RowIs(int row, const std::string &text)
    {
        const std::string wanted = Padded(text);
        return Until([&] { return Row(row) == wanted; },
                     [&] { return "row " + std::to_string(row) + " is not \"" + text + "\""; });
    }
    // Waits until the row with its attributes (see Attributes) holds `text`.
    ::testing::AssertionResult AttributesHave(int row, const std::string &text)
    {
        return Until([&] { return Attributes(row).find(text) != std::string::npos; },
                     [&] { return "row " + std::to_string(row) + " " + Visible(Attributes(row)); });
    }
    // Waits until some row of the screen holds `text`.
    ::testing::AssertionResult ScreenHas(const std::string &text)
    {
        return Until(
            [&] {
                for (const std::string &row : Screen())
                    if (row.find(text) != std::string::npos)
                        return true;
                return false;
            },
            [&] { return "no \"" + text + "\" on the screen"; });
    }
    // Waits until the cursor stands at "row,column".
    ::testing::AssertionResult CursorAt(const std::string &where)
    {
        return Until([&] { return Cursor() == where; },
                     [&] { return "the cursor is at " + Cursor() + ", not " + where; });
    }

    // How much the unit has written so far (a CR at the end may still turn
    // out to be part of a line end, and is not counted).
    size_t Mark()
    {
        const std::string written = Output();
        return written.size() - (!written.empty() && written.back() == '\r' ? 1 : 0);
    }
    // Everything the unit wrote to the terminal. The launcher keeps output
    // processing on, so the pane's terminal turned each LF into CR LF; that
    // CR is taken out again.
    std::string Output()
    {
        std::ifstream file(tmux_->log, std::ios::binary);
        const std::string received((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        std::string written;
        for (size_t at = 0; at < received.size(); ++at)
            if (received[at] != '\r' || at + 1 == received.size() || received[at + 1] != '\n')
                written += received[at];
        return written;
    }
    // Waits until the terminal has received `text` at or after `from`.
    ::testing::AssertionResult Shows(const std::string &text, size_t from,
                                     std::chrono::milliseconds limit = WAIT_LIMIT)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Output().find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return ::testing::AssertionFailure()
                       << "the terminal did not get \"" << Visible(text) << "\"; it got:\n"
                       << Visible(Output().substr(std::min(from, Output().size())));
            std::this_thread::sleep_for(POLL_STEP);  // the poll's step
        }
        return ::testing::AssertionSuccess();
    }
    // Runs a command line at the prompt: what the terminal received up to
    // the prompt after it ("" when none came).
    std::string Command(const std::string &line)
    {
        const size_t from = Mark();
        Text(line);
        Keys({"Enter"});
        if (!Shows(line + "\r\n", from) || !Shows(SYSTEM_MANAGER_PROMPT, from + line.size()))
            return "";
        return Output().substr(from);
    }

    // Control characters written as escapes, for failure messages.
    static std::string Visible(const std::string &text)
    {
        std::string shown;
        for (const char c : text) {
            if (c == '\n')
                shown += "\\n\n";
            else if (c == '\r')
                shown += "\\r";
            else if (c == 0x1b)
                shown += "\\e";
            else if (static_cast<unsigned char>(c) < 0x20)
                shown += "^" + std::string(1, static_cast<char>(c + '@'));
            else
                shown += c;
        }
        return shown;
    }

    systemTmuxUnitT own_;
    systemTmuxUnitT *tmux_ = &own_;  // the unit the test works on

private:
    // A tmux command on the unit's pane: the command, the pane, the rest.
    std::string Pane(const std::string &command, const std::string &rest)
    {
        return Tmux(command + " -t " + PANE + rest);
    }
    // The row padded with blanks to 80 columns.
    static std::string Padded(const std::string &row)
    {
        return row + std::string(COLUMNS > row.size() ? COLUMNS - row.size() : 0, ' ');
    }
    // The text as one shell word.
    static std::string Quote(const std::string &text)
    {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    template <typename Check, typename Describe>
    ::testing::AssertionResult Until(Check check, Describe describe)
    {
        const auto deadline = std::chrono::steady_clock::now() + WAIT_LIMIT;
        while (!check()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                std::string screen;
                for (const std::string &row : Screen())
                    screen += "|" + row + "|\n";
                return ::testing::AssertionFailure() << describe() << "; the screen:\n" << screen;
            }
            std::this_thread::sleep_for(POLL_STEP);  // the poll's step
        }
        return ::testing::AssertionSuccess();
    }
};
