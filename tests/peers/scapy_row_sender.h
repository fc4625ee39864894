// A scapy sender in a host that holds a table of frame rows and sends one
// row at a time on command, so that a check of many rows pays scapy's start
// once. The script (the test's own) gets a FIFO's path as argv[1], prints
// "ready" before it opens it for reading, and for each line "row first"
// that it reads sends the row's frames and prints "sent first".
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_netns.h"
#include "test_unit.h"

struct scapyRowSenderT {
    std::unique_ptr<TestProcess> process;
    int commands = -1;  // the FIFO's writing end
};

// Makes the FIFO at `fifo` and starts the script in the host: empty when
// the sender reads its commands, else why not.
inline std::string ScapyRowSenderStart(scapyRowSenderT &s, const TestNetns &host, const std::string &fifo,
                                       const std::string &script)
{
    using namespace std::chrono_literals;
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return "no command FIFO";
    s.process = std::make_unique<TestProcess>(std::vector<std::string>{"/usr/bin/python3", "-c", script, fifo}, &host);
    if (!s.process->WaitForOutput("ready", 30s))
        return "no sender in " + host.Name();
    // The sender opens the FIFO for reading after "ready": open it here
    // once it has (bounded).
    TestWaitUntil(
        [&] {
            s.commands = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            return s.commands >= 0;
        },
        10s, 100ms);
    return s.commands < 0 ? "the sender does not read its commands" : "";
}

// Has the sender send row `row` with `first` as its first mark, and waits
// for it to say so: whether it did.
inline bool ScapyRowSenderSend(scapyRowSenderT &s, uint32_t row, uint32_t first)
{
    const std::string command = std::to_string(row) + " " + std::to_string(first) + "\n";
    return write(s.commands, command.data(), command.size()) == static_cast<ssize_t>(command.size()) &&
           s.process->WaitForOutput("sent " + std::to_string(first) + "\n", std::chrono::seconds(20));
}

inline void ScapyRowSenderEnd(scapyRowSenderT &s)
{
    if (s.commands >= 0)
        close(s.commands);
    s.commands = -1;
    s.process.reset();
}
