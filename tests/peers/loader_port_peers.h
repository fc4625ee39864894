// Serial port 1 of a booted unit as the far end's file programs use it:
// lrzsz's sz and rz run with the port's pty as their standard input and
// output, in a directory of the test's own, while the test's own reader of
// the port (systemPortT) holds the pty open but reads nothing; host files
// made and compared byte for byte; messages awaited on the console from a
// given point of its output. Every wait is bounded. Host files are
// written and read with loader_servers.h's LoaderFilePut and LoaderFileBytes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "loader_servers.h"
#include "system_port.h"
#include "system_session.h"
#include "system_unit.h"
#include "test_netns.h"
#include "test_unit.h"

// The pty behind the board directory's "uart1"; empty when there is none.
inline std::string LoaderPortPty(const std::string &board)
{
    std::error_code error;
    const std::filesystem::path slave = std::filesystem::read_symlink(board + "/uart1", error);
    return error ? std::string() : slave.string();
}

// Runs `program` (sz or rz with its arguments, each a plain word) in `dir`
// with the pty of port 1 as its standard input and output; its own words
// (stderr) are what the process collects.
inline std::unique_ptr<TestProcess> LoaderPortProgram(const std::string &board, const std::string &dir,
                                                      const std::vector<std::string> &program)
{
    const std::string pty = LoaderPortPty(board);
    std::string line = "cd '" + dir + "' && exec";
    for (const std::string &word : program)
        line += " '" + word + "'";
    line += " <'" + pty + "' >'" + pty + "'";
    return std::make_unique<TestProcess>(std::vector<std::string>{"sh", "-c", line});
}

// `size` bytes of every value (a fixed seed: a failure repeats).
inline std::string LoaderBinaryBytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// Whether one line of the text holds both parts.
inline bool LoaderLineHolds(const std::string &text, const std::string &first, const std::string &second)
{
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(first) != std::string::npos && line.find(second) != std::string::npos)
            return true;
        start = end + 1;
    }
    return false;
}

// Waits until the console shows `text` at or after `from`.
inline bool LoaderConsoleWait(systemProcessT *console, const std::string &text, size_t from,
                              std::chrono::milliseconds limit)
{
    return TestWaitUntil([&] { return SystemOutputGet(console).find(text, from) != std::string::npos; }, limit,
                         std::chrono::milliseconds(100));
}

inline constexpr char LOADER_ZMODEM_BANNER[] = "\r\n\r\nRouter ready to begin ZMODEM file transfers ... \r\n";

// LOAD by ZMODEM into flash typed at the console, the ready banner awaited
// on port 1.
inline ::testing::AssertionResult LoaderZmodemLoadStart(systemProcessT *console, systemPortT *port,
                                                        std::chrono::milliseconds limit)
{
    SystemPortRead(port);
    const size_t from = port->text.size();
    const std::string shown = SystemCommand(console, "load method=zmodem asyn=1 destination=flash", limit);
    if (!SystemPortWait(port, LOADER_ZMODEM_BANNER, from, limit))
        return ::testing::AssertionFailure() << "no ZMODEM banner on port 1 after:\n"
                                             << shown << "\nport 1:\n"
                                             << port->text.substr(from);
    return ::testing::AssertionSuccess();
}

// sz sends the files of `dir` in one batch over port 1 (its log of the
// headers it sends and takes in *words); its exit status
// (-1 when it did not end within the limit).
inline int LoaderZmodemSend(const std::string &board, const std::string &dir, const std::vector<std::string> &names,
                            std::chrono::milliseconds limit, std::string *words)
{
    std::vector<std::string> program = {"sz", "-b", "-vvv"};
    program.insert(program.end(), names.begin(), names.end());
    auto sender = LoaderPortProgram(board, dir, program);
    int status = -1;
    sender->Wait(limit, &status, words);
    return status;
}

// Port 1's terminal session answers a carriage return with its login
// prompt (the port is a terminal again after a transfer).
inline ::testing::AssertionResult LoaderPortLoginAnswers(systemPortT *port, std::chrono::milliseconds limit)
{
    SystemPortRead(port);
    const size_t from = port->text.size();
    if (!SystemPortWrite(port, "\r") || !SystemPortWait(port, "login: ", from, limit))
        return ::testing::AssertionFailure() << "no login prompt on port 1:\n" << port->text.substr(from);
    return ::testing::AssertionSuccess();
}
