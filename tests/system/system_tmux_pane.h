// A host program in a real terminal beside a unit: it runs in an 80 x 24
// tmux pane on a private tmux server, keys are typed with send-keys and
// every byte the program writes to the terminal is kept in a log. The pane
// stays open after the program ends (its shell waits), so its last words
// can still be read. The server and the log go with the object. Every wait
// is bounded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "system_console.h"

class systemTmuxPaneT {
public:
    // The server is named with `tag` (the unit id), so parallel tests never
    // share one.
    explicit systemTmuxPaneT(const std::string &tag)
        : socket_("p" + tag), log_(std::filesystem::temp_directory_path().string() + "/tmux-pane-" + tag + ".log")
    {
    }
    ~systemTmuxPaneT()
    {
        if (started_)
            Tmux("kill-server");
        if (!socketPath_.empty())
            std::filesystem::remove(socketPath_);
        std::filesystem::remove(log_);
    }
    systemTmuxPaneT(const systemTmuxPaneT &) = delete;
    systemTmuxPaneT &operator=(const systemTmuxPaneT &) = delete;

    // Starts the shell command line in the pane, its output logged from the
    // first byte on (the shell waits for a line before it runs it); once it
    // has ended the pane shows "pane: ended" and waits.
    void Start(const std::string &command)
    {
        std::filesystem::remove(log_);
        started_ = true;
        Tmux("new-session -d -x 80 -y 24 -s pane " + Quote("read -r go; " + command + "; echo pane: ended; read -r end") +
             " \\; set-option -g status off");
        socketPath_ = Tmux("display-message -p -t pane '#{socket_path}'");
        if (!socketPath_.empty() && socketPath_.back() == '\n')
            socketPath_.pop_back();
        Tmux("pipe-pane -o -t pane " + Quote("cat >> " + Quote(log_)));
        Keys("Enter");
    }
    // Types the text as it stands.
    void Text(const std::string &literal) { Tmux("send-keys -t pane -l -- " + Quote(literal)); }
    // Presses keys by their tmux names ("Enter", "C-d").
    void Keys(const std::string &names) { Tmux("send-keys -t pane " + names); }
    // Types the line and Enter.
    void Line(const std::string &line)
    {
        Text(line);
        Keys("Enter");
    }

    // Everything the program wrote to the terminal.
    std::string Output()
    {
        std::ifstream file(log_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    size_t Mark() { return Output().size(); }
    // Waits until the terminal has received `text` at or after `from`.
    ::testing::AssertionResult Shows(const std::string &text, size_t from = 0,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Output().find(text, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                const std::string output = Output();
                return ::testing::AssertionFailure() << "the pane did not show \"" << text << "\"; it got:\n"
                                                     << output.substr(std::min(from, output.size()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the poll's step
        }
        return ::testing::AssertionSuccess();
    }

    // A telnet client's session: waits for the unit's login prompt and logs
    // in as manager with the default password, up to the manager's prompt.
    ::testing::AssertionResult ManagerLogin() { return Login("manager", SYSTEM_MANAGER_PASSWORD); }
    // The same with the user and password given, waiting `limit` for the
    // login prompt.
    ::testing::AssertionResult Login(const std::string &user, const std::string &password,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        if (auto shown = Shows(" login: ", 0, limit); !shown)
            return shown;
        size_t from = Mark();
        Line(user);
        if (auto shown = Shows("Password: ", from); !shown)
            return shown;
        from = Mark();
        Line(password);
        return Shows("Manager > ", from);
    }

private:
    std::string Tmux(const std::string &arguments)
    {
        const std::string command = "env -u TMUX tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null";
        std::string output;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char chunk[4096];
            for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) != 0;)
                output.append(chunk, got);
            pclose(pipe);
        }
        return output;
    }
    static std::string Quote(const std::string &text)
    {
        std::string quoted = "'";
        for (const char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    std::string socket_;
    std::string log_;
    std::string socketPath_;  // the server's socket file, removed at the end
    bool started_ = false;
};
